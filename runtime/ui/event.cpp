/*
 * Gives an event kind a printable name, spelled like its enumerator. The results are string
 * literals, so they stay valid for the whole run and no caller frees them.
 */
#include "runtime/ui/event.h"

namespace rv::ui {

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when a kind is added to the enum.
const char* eventName(EventKind kind) {
    switch (kind) {
        case EventKind::OpenWindow: return "OpenWindow";
        case EventKind::CloseWindow: return "CloseWindow";
        case EventKind::Accepted: return "Accepted";
        case EventKind::Selected: return "Selected";
        case EventKind::NewSelection: return "NewSelection";
        case EventKind::Rejected: return "Rejected";
        case EventKind::AlertKey: return "AlertKey";
        case EventKind::Timer: return "Timer";
        case EventKind::GainFocus: return "GainFocus";
        case EventKind::LoseFocus: return "LoseFocus";
        case EventKind::Sized: return "Sized";
        case EventKind::Completed: return "Completed";
        case EventKind::User: return "User";
        case EventKind::ScrollUp: return "ScrollUp";
        case EventKind::ScrollDown: return "ScrollDown";
        case EventKind::PageUp: return "PageUp";
        case EventKind::PageDown: return "PageDown";
        case EventKind::ScrollTop: return "ScrollTop";
        case EventKind::ScrollBottom: return "ScrollBottom";
        case EventKind::ScrollDrag: return "ScrollDrag";
        case EventKind::RecordPress: return "RecordPress";
        case EventKind::Expand: return "Expand";
        case EventKind::Contract: return "Contract";
        case EventKind::Dropped: return "Dropped";
    }
    // Reached only by a value outside the listed kinds, such as an integer cast to EventKind; the
    // caller still gets a string, not null.
    return "?";
}

}  // namespace rv::ui
