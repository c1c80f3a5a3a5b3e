#pragma once
// The application frame's record toolbar: one row of buttons (insert, change, delete, select, the
// page and record steps, locate, history, help) that works the list of whichever window has the
// focus now, on whatever thread that window runs.
//
// The frame declares the buttons (recordButton). A window that a toolbar can drive offers what the
// buttons do there (offerRecords): which of them are enabled, their tips, and the control that
// their presses go to. The offer of the window that last gained the focus (the frame itself
// aside) is the one the buttons show; a window that offers nothing leaves them disabled. A press
// of an enabled button becomes a RecordPress event for the offering window, its number the
// RecordAction, its control the offer's target; it reaches the window also while the frame's own
// thread is busy in it (a list the frame called on its own thread), since the press never waits
// in the frame's queue. A closing window's offer goes with it.
//
// All of it runs under the runtime lock (procedure threads, and backends acting for the user).

#include <array>
#include <string>

namespace rv::ui {

class Button;
class Control;
class Window;

enum class RecordAction {
    Insert,
    Change,
    Delete,
    Select,
    LastPage,
    FirstPage,
    NextPage,
    PriorPage,
    NextRecord,
    PriorRecord,
    Locate,
    History,
    Help,
};
inline constexpr int kRecordActions = 13;

struct RecordOffer {
    const Control* target = nullptr;  // a control of the offering window: the presses' events name it
    std::array<bool, kRecordActions> enabled{};
    std::array<std::string, kRecordActions> tips;  // "" leaves the button's own tip
    bool operator==(const RecordOffer&) const = default;

    bool& on(RecordAction a) { return enabled[static_cast<int>(a)]; }
    std::string& tip(RecordAction a) { return tips[static_cast<int>(a)]; }
};

// The frame: the button stands for the action from now on (disabled until a window offers it).
Button& recordButton(Button& b, RecordAction a);
// The action a button stands for, or -1.
int recordActionOf(const Control& c);

// A window's offer, taken whenever the window is the one that has the focus; made again whenever
// what it offers changes. Withdrawing leaves the window offering nothing.
void offerRecords(Window& w, const RecordOffer& offer);
void withdrawRecords(Window& w);

namespace detail {
// The window layer's side: the window that has the focus now (the frame's gaining it changes
// nothing); a press of a record button, routed to the window that offers it (true: it was a
// record button, whether or not anyone took it); a window that leaves.
void recordsFocus(Window& w);
bool routeRecordPress(const Control& c);
void recordsForget(Window& w);
}  // namespace detail

}  // namespace rv::ui
