#pragma once
// RVRAP's application frame "Rapporter Revikon": its menu and toolbar as one table of rows, each
// family window and the stored definitions started by name on a thread of its own (a new instance
// every time), the printer set-up, the documentation and the about window.

#include <vector>

#include "runtime/ui/control.h"

namespace rvrap {

inline constexpr int kToolbar = -1000;  // the parent of the toolbar's rows

struct RapMenuRow {
    int id;
    int parent;  // 0: the menu bar, kToolbar: the toolbar
    const char* text;  // a toolbar row: its tip
    const char* message = "";
    const char* target = nullptr;  // the window started on a new thread
    rv::ui::StandardAction standard = rv::ui::StandardAction::None;
    bool submenu = false;
    const char* icon = "";
};

namespace rapmenu {
enum : int { Customers = -4, Assignments = -5, PrintSetup = -20, Exit = -22, Documentation = -41, About = -42,
             CustomersButton = -54, AssignmentsButton = -55, Select = -59 };
}

const std::vector<RapMenuRow>& rapMenu();

void RAPMAIN();
void RAPOMWIN();

// Starts the procedure `name` on a new thread (25000-byte stack) without waiting; a procedure
// this build does not have is told.
void startOnNewThread(const char* name);

}  // namespace rvrap
