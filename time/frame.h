#pragma once
// TIMEMAIN: RV-TIME's application frame. It runs the start-up window, lays out its wallpaper, shows
// and greys its items by the firm's accounting system and the user's rights, and opens the working
// window by itself; the program ends when it closes (also when the working window posts
// kCloseProgram).

#include <vector>

#include "core/frame/menu_actions.h"
#include "runtime/ui/control.h"

namespace rvtime {

inline constexpr int kCloseProgram = 1150;  // the working window is closed: the frame closes

// The frame's items by their ids.
namespace timemenu {
inline constexpr int Export = -2, Balances = -4, Settle = -5, Report = -6, PrintSetup = -7, StartWindow = -8,
                     Exit = -9, Documentation = -19, About = -20;
}

// One row of the frame's menu: a sub-menu (kind Special, no target, `submenu`), an item or a
// separator (text "-"), under the row `parent` (0 the menu bar).
struct TimeMenuRow {
    int id, parent;
    const char* text;
    const char* message;
    rvframe::MenuAction action;
    rv::ui::StandardAction standard = rv::ui::StandardAction::None;
    bool submenu = false;
};
const std::vector<TimeMenuRow>& timeMenu();

void TIMEMAIN();

// Starts the procedure of that name on a new thread (25000-byte stack), or says it is not available.
void startOnNewThread(const char* name);

}  // namespace rvtime
