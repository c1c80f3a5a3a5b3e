#pragma once
// Events that a window's accept loop hands its procedure, one at a time.

#include <string>

namespace rv::ui {

class Control;

enum class EventKind {
    OpenWindow,    // the window has opened (always the first event)
    CloseWindow,   // the window is closing: the last event before accept() ends
    Accepted,      // a field left with a changed value, a button pressed, an item chosen, a check or option changed
    Selected,      // a field entered (the focus arrived)
    NewSelection,  // a list, drop list, spin or sheet has a new current row, value or tab
    Rejected,      // a typed value did not fit the field's picture; the field shows its value again
    AlertKey,      // a key on a control: double click, Insert, Delete, Ctrl+Enter, a printable key
    Timer,
    GainFocus,     // the window became the active one
    LoseFocus,
    Sized,
    Completed,     // "accept all" went through every field without being stopped
    User,          // a user event: number() says which
    ScrollUp,      // list scroll requests, which the program answers by supplying rows
    ScrollDown,
    PageUp,
    PageDown,
    ScrollTop,
    ScrollBottom,
    ScrollDrag,    // the thumb was dragged: number() is its position 0..100
    RecordPress,   // a button of the frame's record toolbar: number() is its RecordAction (record_toolbar.h)
    Expand,        // a tree list's request to open a row: number() is the row (1-based)
    Contract,      // and to close one
    Dropped,       // a row of another list was dragged onto this list: number() the row (1-based), source() that list
};

const char* eventName(EventKind kind);

// Key codes of AlertKey events.
namespace key {
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Insert = 0x2D00;
inline constexpr int Delete = 0x2E00;
inline constexpr int CtrlEnter = 0x10D;
inline constexpr int DoubleClick = 0x1002;
inline constexpr int F1 = 0x7000;
// The function keys F1 to F12.
constexpr int F(int n) { return F1 + (n - 1) * 0x100; }
inline constexpr int Backspace = 8;
inline constexpr int Space = 32;
inline constexpr int RightClick = 0x1003;  // the right mouse button on a list (its pop-up menu)
inline constexpr int CtrlQuote = 734;      // Ctrl+' in an entry: the ditto key
inline constexpr int CtrlH = 584;          // Ctrl+H (Ctrl with the key of virtual-key code 72): another form's ditto key
// The arrow and page keys, where a window takes them itself (a list turns them into scroll requests).
inline constexpr int Left = 0x2500;
inline constexpr int Up = 0x2600;
inline constexpr int Right = 0x2700;
inline constexpr int Down = 0x2800;
inline constexpr int CtrlLeft = 0x2501;   // a tree list's close key
inline constexpr int CtrlRight = 0x2701;  // and its open key
inline constexpr int PageUp = 0x2100;
inline constexpr int PageDown = 0x2200;
// A printable character is its own code (its Unicode code point, from the space up).
}  // namespace key

class Event {
public:
    Event() = default;
    Event(EventKind kind, Control* control = nullptr, int number = 0, bool fromAcceptAll = false, Control* source = nullptr)
        : kind_(kind), control_(control), number_(number), fromAcceptAll_(fromAcceptAll), source_(source) {}

    EventKind kind() const { return kind_; }
    Control* control() const { return control_; }
    int number() const { return number_; }  // user event number, key code, or thumb position
    // An Accepted or Completed of an "accept all" round (Window::acceptAll), not of the user leaving
    // a field.
    bool fromAcceptAll() const { return fromAcceptAll_; }
    // A Dropped event's list the row was dragged from.
    Control* source() const { return source_; }

    bool is(EventKind kind) const { return kind_ == kind; }
    bool is(EventKind kind, const Control& c) const { return kind_ == kind && control_ == &c; }
    bool accepted(const Control& c) const { return is(EventKind::Accepted, c); }
    bool selected(const Control& c) const { return is(EventKind::Selected, c); }
    bool newSelection(const Control& c) const { return is(EventKind::NewSelection, c); }
    bool user(int number) const { return kind_ == EventKind::User && number_ == number; }
    bool alertKey(const Control& c, int code) const { return is(EventKind::AlertKey, c) && number_ == code; }
    // A row of `from` dropped onto `onto`.
    bool dropped(const Control& onto, const Control& from) const { return is(EventKind::Dropped, onto) && source_ == &from; }

private:
    EventKind kind_ = EventKind::OpenWindow;
    Control* control_ = nullptr;
    int number_ = 0;
    bool fromAcceptAll_ = false;
    Control* source_ = nullptr;
};

}  // namespace rv::ui
