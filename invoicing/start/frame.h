#pragma once
// FAKTMAIN: RV-FAKT's application frame. It runs the person choice, lays out its wallpaper, takes
// the office's words into two captions, shows its exchange items by the firm's accounting system and
// greys what a read-only user may not start; its close request is refused while the close guard
// counts (values.h) and otherwise removes the person's AKTUSER row and two work files.

#include <vector>

#include "runtime/ui/control.h"

namespace rvfakt {

// The items of the menu and the toolbar by their ids.
namespace faktmenu {
inline constexpr int PickCustomers = -9, PickAssignments = -10, Import = -7, Transfer = -19, Facts = -20,
                     ExportFactoring = -22, FactoringData = -24, PrintSetup = -25, Exit = -27, Documentation = -39,
                     Wizard = -41, Exchange = -45, AdjustmentsHidden = -28;
}

// What a row does: a procedure on a new thread (25000-byte stack, not waited for), a procedure on
// the frame's thread (waited for), a program of the system (not waited for), or the frame's own
// code.
enum class FaktAction { Thread, Frame, Run, Own };

// One row of the frame's menu and toolbar: a sub-menu (`submenu`), an item, a separator (text "-"),
// or a toolbar button (parent kToolbar: text the tip, `icon` its picture; text "-" a divider panel), under the row `parent`
// (0 the menu bar).
inline constexpr int kToolbar = 1;
struct FaktMenuRow {
    int id, parent;
    const char* text;
    const char* message;
    FaktAction action;
    const char* target = nullptr;  // the procedure or program
    rv::ui::StandardAction standard = rv::ui::StandardAction::None;
    bool submenu = false;
    const char* icon = nullptr;
};
const std::vector<FaktMenuRow>& faktMenu();

void FAKTMAIN();
// The about window: the program's name and the person invoiced for.
void OMFAKTWIN();

// The messages of a refused close.
inline constexpr const char* kDistributionOpen = "Programmet kan ikke lukkes før konteringsfordeling er ferdig !";
inline constexpr const char* kWorkFilesInUse = "Programmet kan ikke lukkes før importen er ferdig !";

// Starts the procedure of that name on a new thread (25000-byte stack), or says it is not available.
void startOnNewThread(const char* name);

}  // namespace rvfakt
