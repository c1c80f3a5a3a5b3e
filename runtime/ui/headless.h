#pragma once
// The headless backend and the robot that tests drive it with, from their own thread.
//
//   Robot r;                                       // installs the headless backend
//   r.start(LOGGWIN);                              // the procedure runs on its own thread
//   auto w = r.window("Revikon");                  // waits until that window takes input
//   w.type(LOGANS, "12").type(PASSORD, "feil").press("OK");
//   auto m = r.nextMessage();                      // the message box the procedure shows
//   EXPECT_EQ(m.text(), " Feil brukernr eller passord!");
//   m.answer(button::Ok);
//   EXPECT_EQ(w.shown(LOGANS), "");
//
// Every action waits until the procedure threads have settled again (each is waiting for its next
// event, in a message box, or has ended), so a test reads what the procedure made of it. Actions on
// a control that cannot be reached (hidden, disabled, on another tab, in a window blocked by
// another of its thread) fail: they return false from ok() and record why in lastError().

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rv::ui {

class Robot;

class HeadlessBackend : public Backend {
public:
    struct Request {
        enum class Kind { Message, Popup, File } kind = Kind::Message;
        MessageRequest message;
        std::vector<PopupItem> items;
        FileRequest file;
        int answer = 0;
        std::optional<std::string> chosenFile;
        std::optional<std::vector<std::string>> chosenFiles;
        bool answered = false;
        int thread = 0;  // the procedure thread that waits for the answer
    };

    int message(const MessageRequest& request) override;
    int popup(const std::vector<PopupItem>& items) override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::optional<std::vector<std::string>> chooseFiles(const FileRequest& request) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() override;
    void setBusy(bool busy) override { busy_ = busy; }
    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }
    void windowChanged(Window& w) override;  // calls what whenDisplayed set
    bool busy() const { return busy_; }

private:
    friend class Robot;
    std::atomic<bool> busy_{false};
    std::shared_ptr<Request> ask(std::shared_ptr<Request> r);
    std::vector<std::shared_ptr<Request>> pending_;
    std::string clipboard_;
    std::atomic<int> beeps_{0};
};

// Called on the procedure's thread each time one of its windows shows its variables again
// (Window::display): what a run shows while it goes. Set while no procedure runs; empty: nothing.
void whenDisplayed(std::function<void(Window&)> call);

class Robot {
public:
    using Timeout = std::chrono::milliseconds;
    static constexpr Timeout kWait{5000};

    Robot();
    ~Robot();
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;

    // Starts a procedure on a new thread and waits for it to settle; returns the thread number.
    int start(std::function<void()> procedure, std::string name = {});
    bool settle(Timeout timeout = kWait);

    class WindowRef;
    // The open window with this title that takes input now (waits for it).
    WindowRef window(const std::string& title, Timeout timeout = kWait);
    std::vector<std::string> openWindows();  // titles, oldest first

    class Request {
    public:
        bool ok() const { return r_ != nullptr; }
        const std::string& text() const { return r_->message.text; }
        const std::string& caption() const { return r_->message.caption; }
        Icon icon() const { return r_->message.icon; }
        int buttons() const { return r_->message.buttons; }
        int defaultButton() const { return r_->message.defaultButton; }  // 0: the first of the buttons
        const std::vector<std::string>& buttonTexts() const { return r_->message.texts; }  // captions of its own
        const std::vector<PopupItem>& items() const { return r_->items; }
        const FileRequest& file() const { return r_->file; }
        void answer(int value);                        // a button, or a pop-up item number
        void answerFile(std::optional<std::string> path);
        // The dialog of several files: the paths picked (nothing: cancelled).
        void answerFiles(std::optional<std::vector<std::string>> paths);
        // What the dialog shows in its folder under its n-th filter (1-based; none given: every
        // file): the names of the files there that the filter's patterns match (matchesFilter,
        // without regard to case), in name order; sub-folders are not files.
        std::vector<std::string> shownFiles(int filter = 1) const;

    private:
        friend class Robot;
        void answerWith(const std::function<void(HeadlessBackend::Request&)>& set);  // a dialog's answer, the procedure woken
        Request(Robot* robot, std::shared_ptr<HeadlessBackend::Request> r) : robot_(robot), r_(std::move(r)) {}
        Robot* robot_;
        std::shared_ptr<HeadlessBackend::Request> r_;
    };
    // The next message box, pop-up menu or file dialog a procedure opened (waits for it); an empty
    // request when none came.
    Request nextMessage(Timeout timeout = kWait);
    Request nextPopup(Timeout timeout = kWait);
    Request nextFileDialog(Timeout timeout = kWait);
    bool messagePending();

    // Timers: the test clock moves on; windows whose timer is due get their timer events, one for
    // each period that passed (several periods at once: several events queued before the window's
    // thread takes the first, as the window system queues them while that thread is busy).
    void advanceClock(int hundredths);

    // Runs `procedure` on a new thread to its end, moving the test clock while it runs (the timers of
    // its progress windows) and answering each message box with `answer` of its text (OK when none
    // is given). Gives up after `steps` steps; `ended` then says false.
    struct Run {
        bool ended = false;
        std::vector<std::string> shown;  // the message texts, in order
    };
    Run runToEnd(std::function<void()> procedure, const std::function<int(const std::string&)>& answer = nullptr,
                 int steps = 10000);

    // A halt of a procedure: its exit code and message (the thread ended, the process did not).
    std::optional<int> haltCode() const;
    std::string haltMessage() const;

    const std::string& lastError() const { return lastError_; }
    HeadlessBackend& backend() { return backend_; }

private:
    friend class WindowRef;
    std::shared_ptr<HeadlessBackend::Request> next(HeadlessBackend::Request::Kind kind, Timeout timeout);
    bool settledWithDialogs() const;  // holding the threads' mutex
    HeadlessBackend backend_;
    std::string lastError_;
    std::vector<std::pair<uint64_t, int>> elapsed_;  // window serial, hundredths since its last timer
};

class Robot::WindowRef {
public:
    bool ok() const { return w_ != nullptr; }
    Window* get() const { return w_; }
    std::string title() const;

    // Finding controls: by the variable they are bound to, or by their text given as a literal (a
    // prompt's text finds the control after it).
    template <class T>
    Control* find(const T& variable) const { return findBound(&variable); }
    Control* find(const std::string& label) const;
    Control* find(const char* label) const { return find(std::string(label)); }
    Control* findKind(ControlKind kind, int nth = 1) const;  // the nth control of that kind

    // What a control shows, and whether it can be reached.
    template <class T>
    std::string shown(const T& v) const { return shownOf(findAny(v)); }
    std::string shown(const char* label) const { return shownOf(find(std::string(label))); }
    template <class T>
    bool enabled(const T& v) const { return prop(findAny(v), 0); }
    template <class T>
    bool visible(const T& v) const { return prop(findAny(v), 1); }
    // A list's cells of one column (0-based) without the blanks its picture pads them with, and
    // the selected row's cell ("" when no row is selected).
    std::vector<std::string> cells(Control* list, size_t column) const;
    std::string selectedCell(Control* list, size_t column = 0) const;

    // Typing: the text replaces what the field shows, and the field is left (Accepted, or Rejected
    // when it does not fit the picture).
    template <class T>
    WindowRef& type(const T& v, const std::string& text) { return typeInto(findAny(v), text); }
    WindowRef& press(const std::string& caption);   // a button or toolbar button
    WindowRef& press(Control* c);                   // a button, menu item, or a click on a list's row
    WindowRef& pressDefault();                      // Enter
    template <class T>
    WindowRef& tick(const T& v, bool on) { return tickCheck(findAny(v), on); }
    WindowRef& choose(const std::string& radioCaption);      // an option group's choice
    WindowRef& choose(Control* option, const std::string& radioCaption);  // that group's choice
    WindowRef& menu(const std::string& path);                // "Fil|Avslutt", captions without '&'
    WindowRef& chooseTab(const std::string& caption);
    WindowRef& chooseRow(Control* list, int row);            // a list's or drop list's row, 1-based
    WindowRef& scroll(Control* list, EventKind request, int thumb = 0);
    WindowRef& key(Control* control, int code);              // an alert key
    WindowRef& expand(Control* tree, int row);               // a tree list's open box: open the row
    WindowRef& contract(Control* tree, int row);             // and close it
    // A row of one list dragged onto another that takes drops from it (List::acceptDropsFrom).
    WindowRef& drop(Control* from, int row, Control* onto);
    WindowRef& focus(Control* control);                      // the field is entered (Selected)
    // An HTML editor's selection: the first piece of its document's text that reads `text`
    // (typing into the editor replaces the selection).
    WindowRef& selectText(Control* editor, const std::string& text);
    // A click on a link of an HTML viewer's page (html_viewer.h): the window gets the control's
    // Accepted event when the viewer keeps the address.
    WindowRef& clickLink(Control* viewer, const std::string& url);
    WindowRef& close();                                      // the window's close box
    WindowRef& activate();                                   // the window system gives it the focus
    WindowRef& postUser(int number);
    // The user drags and sizes the window to `p`; and where it stands now.
    WindowRef& moveTo(Window::Place p);
    Window::Place place() const;

private:
    friend class Robot;
    WindowRef(Robot* r, Window* w) : r_(r), w_(w) {}
    template <class T>
    Control* findAny(const T& v) const {
        if constexpr (std::is_convertible_v<const T&, const Control*>)
            return const_cast<Control*>(static_cast<const Control*>(v));
        else if constexpr (std::is_array_v<T> || std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>)
            return find(std::string(v));  // a label; a std::string is a variable
        else
            return findBound(&v);
    }
    Control* findBound(const void* address) const;
    std::string shownOf(Control* c) const;
    bool prop(Control* c, int which) const;
    WindowRef& typeInto(Control* c, const std::string& text);
    WindowRef& tickCheck(Control* c, bool on);
    WindowRef& act(Control* c, EventKind kind, int number, bool needsUsable = true);
    class Sending;
    WindowRef& sendAndSettle(Sending& out);
    bool reachable(Control* c, bool needsUsable);

    Robot* r_;
    Window* w_;
};

}  // namespace rv::ui
