/*
 * Runs procedures and their windows without a screen, with a robot on another thread playing the
 * user. A dialog call puts a request in pending_ and sleeps until the robot marks it answered.
 * act() and its relatives check window and control under the runtime lock, let the lock go, post
 * events to the window's thread and then settle, which waits until the threads have nothing left
 * to do or sit in a registered dialog. detail::mutex() guards the thread list, pending_ and the
 * answers; where both locks are held, the runtime lock is taken first. When reachable() refuses an
 * action, lastError_ says why.
 */
#include "runtime/ui/headless.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/ui/html_editor.h"
#include "runtime/ui/html_viewer.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/ui_state.h"

namespace rv::ui {
namespace {

using detail::UiThread;

// Captions compare without the '&' that marks the hot key.
std::string plain(const std::string& caption) { return withoutHotKey(caption); }

// The last halt, written by the thread that halts and read through the robot. It has a mutex of
// its own, apart from detail::mutex().
struct HaltRecord {
    std::mutex m;
    std::optional<int> code;
    std::string message;
};

// One record for the whole process: it outlives any single robot, which is why the Robot
// constructor has to clear it.
HaltRecord& haltRecord() {
    static HaltRecord r;
    return r;
}

// The halt handler a robot installs. It notes the halt and then throws Halted, so the halting
// procedure unwinds instead of the process ending here; a later halt overwrites an earlier one.
void recordHalt(int code, const std::string& message) {
    {
        std::lock_guard lk(haltRecord().m);
        haltRecord().code = code;
        haltRecord().message = message;
    }
    throw Halted{code, message};
}

}  // namespace

// ---- the backend ----

std::shared_ptr<HeadlessBackend::Request> HeadlessBackend::ask(std::shared_ptr<Request> r) {
    // The request is registered under the mutex, with the number of the calling thread, because
    // answerWith() and the destructor use that number to find whom to wake.
    std::unique_lock lk(detail::mutex());
    auto& t = detail::current();
    r->thread = t.number;
    pending_.push_back(r);
    lk.unlock();
    // The settling condition depends on pending_, so whoever waits in settle(), window() or next()
    // must look again now that the request is in it.
    detail::notifySettling();
    lk.lock();
    // The answer may already have come while the mutex was free. The predicate is tested before
    // sleeping, so that early wake-up is not lost, and a stray wake-up does not end the dialog.
    t.wake.wait(lk, [&] { return r->answered; });
    return r;
}

namespace {
// Holds the one callback shared by all backends; a static inside the function is built on first
// use, whatever the initialisation order of other files.
std::function<void(Window&)>& displayed() {
    static std::function<void(Window&)> call;
    return call;
}
}  // namespace

// Replaces the previous callback; passing an empty function turns the notices off, since
// windowChanged() tests it before calling.
void whenDisplayed(std::function<void(Window&)> call) { displayed() = std::move(call); }

void HeadlessBackend::windowChanged(Window& w) {
    if (const auto& call = displayed()) call(w);
}

// Blocks the calling procedure until the robot answers. If the robot is destroyed first, the
// request is released with the value its answer field started with.
int HeadlessBackend::message(const MessageRequest& request) {
    auto r = std::make_shared<Request>();
    r->kind = Request::Kind::Message;
    r->message = request;
    return ask(r)->answer;
}

int HeadlessBackend::popup(const std::vector<PopupItem>& items) {
    auto r = std::make_shared<Request>();
    r->kind = Request::Kind::Popup;
    r->items = items;
    return ask(r)->answer;
}

// Shares Kind::File with chooseFiles(), so nextFileDialog() returns either. This one reads
// chosenFile, which answerFile() sets; chooseFiles() reads chosenFiles, which answerFiles() sets.
std::optional<std::string> HeadlessBackend::chooseFile(const FileRequest& request) {
    auto r = std::make_shared<Request>();
    r->kind = Request::Kind::File;
    r->file = request;
    return ask(r)->chosenFile;
}

std::optional<std::vector<std::string>> HeadlessBackend::chooseFiles(const FileRequest& request) {
    auto r = std::make_shared<Request>();
    r->kind = Request::Kind::File;
    r->file = request;
    return ask(r)->chosenFiles;
}

// The clipboard is a string of this backend, not the system's, so runs neither see nor disturb
// what the user has copied.
void HeadlessBackend::setClipboard(const std::string& text) {
    std::lock_guard lk(detail::mutex());
    clipboard_ = text;
}

std::string HeadlessBackend::clipboard() {
    std::lock_guard lk(detail::mutex());
    return clipboard_;
}

// ---- the robot ----

Robot::Robot() {
    setBackend(&backend_);
    setHaltHandler(recordHalt);
    std::lock_guard lk(haltRecord().m);
    // Clears what an earlier robot's run left behind, so that haltCode() is empty until a
    // procedure halts under this robot.
    haltRecord().code.reset();
    haltRecord().message.clear();
}

Robot::~Robot() {
    // Let go of any procedure still waiting in a dialog, so that it can end, and let the ones that
    // are ending finish: a window's last call to the backend comes after it has left its thread.
    {
        std::lock_guard lk(detail::mutex());
        for (auto& r : backend_.pending_) {
            // No answer value is set, so each dialog returns what its request was created with.
            // The request stays in pending_, but being answered it no longer counts as an open
            // dialog in settledWithDialogs().
            r->answered = true;
            if (detail::UiThread* t = detail::find(r->thread)) t->wake.notify_one();
        }
    }
    // The order matters: first wait for the released procedures, then join the threads that ended,
    // and only then take the backend away, since a closing window still calls it.
    settle();
    joinEndedThreads();
    setBackend(nullptr);
    setHaltHandler(nullptr);
}

// Returns the thread's number once the procedure has come to rest, typically with its first window
// open or a dialog waiting, or once settle() has timed out.
int Robot::start(std::function<void()> procedure, std::string name) {
    int n = startThread(std::move(procedure), std::move(name));
    settle();
    return n;
}

// Settled, and every thread in a dialog has its dialog registered: a thread counts as blocked a
// moment before the backend hears of its dialog.
bool Robot::settledWithDialogs() const {
    if (!detail::settled()) return false;
    for (const auto& t : detail::threads()) {
        if (t->state != UiThread::State::Blocked) continue;
        // An answered request does not count: its thread may still be marked Blocked although it
        // is about to run on, and settling then would be too early.
        const bool asked = std::any_of(backend_.pending_.begin(), backend_.pending_.end(),
                                       [&](const auto& r) { return r->thread == t->number && !r->answered; });
        if (!asked) return false;
    }
    return true;
}

// Returns false when the timeout runs out first. The mutex is released while waiting, so the
// procedures can go on changing their state.
bool Robot::settle(Timeout timeout) {
    std::unique_lock lk(detail::mutex());
    return detail::settling().wait_for(lk, timeout, [this] { return settledWithDialogs(); });
}

// Waits until everything has settled and a thread's topmost window has exactly this title. A
// window covered by another of its thread is not found. On timeout the reference is empty; its
// actions then do nothing but set lastError_.
Robot::WindowRef Robot::window(const std::string& title, Timeout timeout) {
    std::unique_lock lk(detail::mutex());
    Window* found = nullptr;
    detail::settling().wait_for(lk, timeout, [&] {
        if (!settledWithDialogs()) return false;
        for (const auto& t : detail::threads())
            if (t->state != UiThread::State::Done && !t->windows.empty() && t->windows.back()->title() == title) {
                found = t->windows.back();
                return true;
            }
        return false;
    });
    if (!found) lastError_ = "no window \"" + title + "\" takes input";
    return WindowRef(this, found);
}

// Lists every window of every thread, from the bottom of each thread's stack to the top, covered
// ones included. It does not settle first.
std::vector<std::string> Robot::openWindows() {
    std::lock_guard lk(detail::mutex());
    std::vector<std::string> out;
    for (const auto& t : detail::threads())
        for (Window* w : t->windows) out.push_back(w->title());
    return out;
}

// Returns the oldest unanswered request of the kind, or null on timeout. The request is not taken
// out of pending_, so asking again before answering gives the same one.
std::shared_ptr<HeadlessBackend::Request> Robot::next(HeadlessBackend::Request::Kind kind, Timeout timeout) {
    std::unique_lock lk(detail::mutex());
    std::shared_ptr<HeadlessBackend::Request> found;
    detail::settling().wait_for(lk, timeout, [&] {
        for (auto& r : backend_.pending_)
            if (!r->answered && r->kind == kind) {
                found = r;
                return true;
            }
        return false;
    });
    return found;
}

Robot::Request Robot::nextMessage(Timeout timeout) { return Request(this, next(HeadlessBackend::Request::Kind::Message, timeout)); }
Robot::Request Robot::nextPopup(Timeout timeout) { return Request(this, next(HeadlessBackend::Request::Kind::Popup, timeout)); }
Robot::Request Robot::nextFileDialog(Timeout timeout) { return Request(this, next(HeadlessBackend::Request::Kind::File, timeout)); }

// Any unanswered dialog counts, pop-up menus and file choices as well as messages.
bool Robot::messagePending() {
    std::lock_guard lk(detail::mutex());
    for (auto& r : backend_.pending_)
        if (!r->answered) return true;
    return false;
}

void Robot::Request::answer(int value) {
    answerWith([&](HeadlessBackend::Request& r) { r.answer = value; });
}

void Robot::Request::answerFile(std::optional<std::string> path) {
    answerWith([&](HeadlessBackend::Request& r) { r.chosenFile = std::move(path); });
}

void Robot::Request::answerFiles(std::optional<std::vector<std::string>> paths) {
    answerWith([&](HeadlessBackend::Request& r) { r.chosenFiles = std::move(paths); });
}

// Stores the answer before the thread can wake: value, flag and removal from pending_ happen under
// one lock, so ask() never sees answered without its value. An empty request is ignored.
void Robot::Request::answerWith(const std::function<void(HeadlessBackend::Request&)>& set) {
    if (!r_) return;
    {
        std::lock_guard lk(detail::mutex());
        set(*r_);
        r_->answered = true;
        std::erase(robot_->backend_.pending_, r_);
        // The procedure runs again from here: settling waits for its next wait.
        if (detail::UiThread* t = detail::find(r_->thread)) {
            // Set here rather than left to the woken thread, which may not get to run before
            // settle() looks at its state.
            t->state = UiThread::State::Running;
            t->wake.notify_one();
        }
    }
    // Outside the block, since settle() locks the same mutex, which the procedure also needs in
    // order to return from its wait.
    robot_->settle();
}

// Lists what a file dialog would show under filter number filter, counted from 1. An empty request
// gives an empty list.
std::vector<std::string> Robot::Request::shownFiles(int filter) const {
    std::vector<std::string> out;
    if (!r_) return out;
    // "Alle|*.*|Tekst|*.TXT": the patterns are every second part.
    std::string patterns = "*.*";
    const std::string& filters = r_->file.filters;
    size_t at = 0;
    for (int part = 1; at != std::string::npos && !filters.empty(); ++part) {
        const size_t bar = filters.find('|', at);
        const std::string piece = filters.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        // Part numbers count from 1, so filter 2 takes part 4: in the example above the parts are
        // Alle, *.*, Tekst and *.TXT, and the result is *.TXT. A number past the last filter
        // leaves the default *.*.
        if (part == 2 * filter) {
            patterns = piece;
            break;
        }
        at = bar == std::string::npos ? bar : bar + 1;
    }
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception. An empty folder name means the current directory.
    for (const auto& entry : std::filesystem::directory_iterator(r_->file.folder.empty() ? "." : r_->file.folder, ec)) {
        std::error_code kind;
        if (!entry.is_regular_file(kind)) continue;
        const std::string name = entry.path().filename().string();
        if (matchesFilter(name, patterns)) out.push_back(name);
    }
    // Directory iteration has no defined order; sorting makes the result the same on every run.
    std::sort(out.begin(), out.end());
    return out;
}

// Starts the procedure and plays a patient user for at most steps rounds: each round answers one
// open dialog or, if there is none, moves the clock on by 10 hundredths. Without an answer
// function every message gets Ok.
Robot::Run Robot::runToEnd(std::function<void()> procedure, const std::function<int(const std::string&)>& answer,
                           int steps) {
    // Shared with the procedure's thread, because that thread may still be running when the rounds
    // are used up and this function returns.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The flag is set only after a normal return. A procedure left by an exception, such as
    // Halted, does not set it, so run.ended stays false.
    start([procedure = std::move(procedure), ended] {
        procedure();
        *ended = true;
    });
    Run run;
    for (int i = 0; !*ended && i < steps; ++i) {
        if (messagePending()) {
            Request m = nextMessage();
            run.shown.push_back(m.text());
            m.answer(answer ? answer(m.text()) : button::Ok);
        } else {
            advanceClock(10);
        }
    }
    settle();
    run.ended = *ended;
    return run;
}

// Simulated time for window timers: no real time passes. Only the topmost window of each live
// thread gets it, and one without a timer is skipped, keeping whatever had run up for it.
void Robot::advanceClock(int hundredths) {
    {
        RuntimeLock::Hold gui;
        std::lock_guard lk(detail::mutex());
        for (const auto& t : detail::threads()) {
            if (t->state == UiThread::State::Done || t->windows.empty()) continue;
            Window* w = t->windows.back();
            if (w->timer() <= 0) continue;
            // The time run up is kept by the window's serial, so it carries over from one call to
            // the next.
            auto it = std::find_if(elapsed_.begin(), elapsed_.end(), [&](auto& e) { return e.first == w->serial(); });
            if (it == elapsed_.end()) it = elapsed_.insert(elapsed_.end(), {w->serial(), 0});
            it->second += hundredths;
            // One event per full period, with the rest carried over. With a timer of 25 and
            // nothing run up, 60 hundredths queue two Timer events and leave 10; another 15 then
            // bring the third.
            while (it->second >= w->timer()) {
                it->second -= w->timer();
                t->queue.push_back({w->serial(), EventKind::Timer, 0, 0, false});
            }
            t->wake.notify_one();
        }
    }
    // Both locks are released by now; the woken threads need them to handle their Timer events.
    settle();
}

std::optional<int> Robot::haltCode() const {
    std::lock_guard lk(haltRecord().m);
    return haltRecord().code;
}

std::string Robot::haltMessage() const {
    std::lock_guard lk(haltRecord().m);
    return haltRecord().message;
}

// ---- a window ----

std::string Robot::WindowRef::title() const {
    RuntimeLock::Hold gui;
    return w_ ? w_->title() : std::string();
}

// Finds the control by the address of the variable it is bound to, which works where a control has
// no text of its own. The first match wins.
Control* Robot::WindowRef::findBound(const void* address) const {
    if (!w_) return nullptr;
    RuntimeLock::Hold gui;
    for (Control* c : w_->allControls())
        if (c->binding().address == address) return c;
    return nullptr;
}

// Looks a control up by the text a user would read, ignoring the hot key mark, so "&Name" and
// "Name" are the same. The first match decides.
Control* Robot::WindowRef::find(const std::string& label) const {
    if (!w_) return nullptr;
    RuntimeLock::Hold gui;
    const auto& all = w_->allControls();
    for (size_t i = 0; i < all.size(); ++i) {
        if (plain(all[i]->text()) != plain(label)) continue;
        // A prompt only labels something, so the control meant is the next one that is not a
        // prompt. For a prompt "Name:" followed by an entry, find("Name:") gives the entry; a
        // prompt with nothing after it gives null.
        if (all[i]->kind() == ControlKind::Prompt) {
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[j]->kind() != ControlKind::Prompt) return all[j];
            return nullptr;
        }
        return all[i];
    }
    return nullptr;
}

Control* Robot::WindowRef::findKind(ControlKind kind, int nth) const {
    if (!w_) return nullptr;
    RuntimeLock::Hold gui;
    for (Control* c : w_->allControls())
        if (c->kind() == kind && --nth == 0) return c;
    return nullptr;
}

std::string Robot::WindowRef::shownOf(Control* c) const {
    if (!c) return {};
    RuntimeLock::Hold gui;
    return c->shown();
}

std::vector<std::string> Robot::WindowRef::cells(Control* list, size_t column) const {
    std::vector<std::string> out;
    if (!list || list->kind() != ControlKind::List) return out;
    RuntimeLock::Hold gui;
    for (const ListRow& r : static_cast<List*>(list)->rows()) {
        std::string s = column < r.cells.size() ? r.cells[column] : "";
        // Strips padding at both ends, so "  12 " becomes "12". For a cell of spaces alone the
        // search finds nothing and the erase empties the string; the next line then has nothing to
        // remove.
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        out.push_back(std::move(s));
    }
    return out;
}

std::string Robot::WindowRef::selectedCell(Control* list, size_t column) const {
    const std::vector<std::string> all = cells(list, column);
    // cells() returns nothing for null or for a control that is not a list, so this test also
    // guards the cast below.
    if (all.empty()) return {};
    RuntimeLock::Hold gui;
    const int row = static_cast<List*>(list)->selected();
    // The selected row counts from 1, and 0 or a number beyond the copied rows gives an empty
    // string.
    return row >= 1 && row <= static_cast<int>(all.size()) ? all[row - 1] : std::string();
}

bool Robot::WindowRef::prop(Control* c, int which) const {
    if (!c) return false;
    RuntimeLock::Hold gui;
    return which == 0 ? c->enabled() : !c->hidden();
}

// The gate in front of the actions; the caller holds the runtime lock. It clears lastError_ first,
// so an old error does not outlive the next action, and then reports the first obstacle: no
// window, a covered window, no control, an unusable control.
bool Robot::WindowRef::reachable(Control* c, bool needsUsable) {
    r_->lastError_.clear();
    if (!w_) {
        r_->lastError_ = "no window";
        return false;
    }
    // The frame's record buttons take presses while a window of the frame's thread covers it.
    if (!w_->active() && !(c && recordActionOf(*c) >= 0)) {
        r_->lastError_ = "window \"" + w_->title() + "\" is blocked by another window of its thread";
        return false;
    }
    if (!c) {
        r_->lastError_ = "no such control in \"" + w_->title() + "\"";
        return false;
    }
    if (needsUsable && !c->usable()) {
        r_->lastError_ = "control \"" + c->text() + "\" cannot be reached (hidden, disabled or on another tab)";
        return false;
    }
    return true;
}

// What the robot does for the user, given to the procedure once the robot has let go of the runtime
// lock: the thread it wakes runs at once instead of waiting for the lock. A press of a record
// button is routed at once, under the lock, as Window::post routes it.
class Robot::WindowRef::Sending {
public:
    explicit Sending(Window* w) : thread_(w ? w->thread() : 0), window_(w ? w->serial() : 0) {}
    void add(EventKind kind, Control* c, int number, Control* source = nullptr) {
        // A record press that was routed here is finished, so nothing is queued for it.
        if (kind == EventKind::Accepted && c && detail::routeRecordPress(*c)) return;
        // Window and controls travel as serial and ids, with 0 for none, not as pointers.
        events_.push_back({window_, kind, c ? c->id() : 0, number, false, source ? source->id() : 0});
    }
    // Call it only after the runtime lock has been released, or the thread it wakes has to wait
    // for it.
    void send() {
        for (const detail::Pending& p : events_) detail::post(thread_, p);
    }

private:
    int thread_;
    uint64_t window_;
    std::vector<detail::Pending> events_;
};

// The common path for one event. needsUsable is false where the target is the window itself, as in
// close() and postUser().
Robot::WindowRef& Robot::WindowRef::act(Control* c, EventKind kind, int number, bool needsUsable) {
    Sending out(w_);
    {
        RuntimeLock::Hold gui;
        if (!reachable(c, needsUsable)) return *this;
        out.add(kind, c, number);
    }
    return sendAndSettle(out);
}

Robot::WindowRef& Robot::WindowRef::sendAndSettle(Sending& out) {
    out.send();
    r_->settle();
    return *this;
}

// Changes the field's text at once, under the lock, and then sends the events of entering and
// leaving it. By the time the procedure handles Selected, the new text is therefore already there.
Robot::WindowRef& Robot::WindowRef::typeInto(Control* c, const std::string& text) {
    Sending out(w_);
    {
        RuntimeLock::Hold gui;
        if (!reachable(c, true)) return *this;
        auto k = c->kind();
        if (k == ControlKind::HtmlEditor) {
            static_cast<HtmlEditor*>(c)->typeText(text);  // at the selection; the editor tells nobody
        } else if (k != ControlKind::Entry && k != ControlKind::Password && k != ControlKind::Text && k != ControlKind::Spin) {
            if (k == ControlKind::Combo) {
                static_cast<DropList*>(c)->type(text);
                // A typed value belongs to no row, so the number is -1, where chooseRow() sends
                // the row.
                out.add(EventKind::Accepted, c, -1);
            } else {
                r_->lastError_ = "control \"" + c->text() + "\" takes no typing";
            }
        } else if (c->readOnly()) {
            r_->lastError_ = "field is read-only";
        } else {
            out.add(EventKind::Selected, c, 0);
            // The keyboard stops at what a text picture holds.
            std::string typed = text;
            // With a limit of 5, "abcdefg" goes in as "abcde"; a limit of 0 or less leaves the
            // text whole.
            if (const int limit = static_cast<Field*>(c)->typedLimit(); limit > 0) typed = firstCharacters(typed, static_cast<size_t>(limit));
            static_cast<Field*>(c)->setEditText(typed);
            out.add(EventKind::Accepted, c, 0);
        }
    }
    // Also reached after an error above; nothing is queued then, and it merely settles.
    return sendAndSettle(out);
}

// Only moves the editor's selection, where a following typeInto() puts its text. No event is sent,
// so there is nothing to settle.
Robot::WindowRef& Robot::WindowRef::selectText(Control* editor, const std::string& text) {
    RuntimeLock::Hold gui;
    if (!reachable(editor, true)) return *this;
    if (editor->kind() != ControlKind::HtmlEditor) r_->lastError_ = "not an HTML editor";
    else if (!static_cast<HtmlEditor*>(editor)->selectText(text)) r_->lastError_ = "the document has no text \"" + text + "\"";
    return *this;
}

Robot::WindowRef& Robot::WindowRef::clickLink(Control* viewer, const std::string& url) {
    {
        RuntimeLock::Hold gui;
        if (!reachable(viewer, true)) return *this;
        if (viewer->kind() != ControlKind::HtmlViewer) {
            r_->lastError_ = "not an HTML viewer";
            return *this;
        }
        // The viewer decides first: if click() returns false, the procedure gets no Accepted.
        if (!static_cast<HtmlViewer*>(viewer)->click(url)) return *this;
    }
    return act(viewer, EventKind::Accepted, 0);
}

Robot::WindowRef& Robot::WindowRef::tickCheck(Control* c, bool on) {
    if (c && c->kind() != ControlKind::Check) {
        r_->lastError_ = "not a check box";
        return *this;
    }
    // The event's number carries the new state, 1 for ticked and 0 for cleared. A null control
    // goes through as well, so that act() reports it.
    return act(c, EventKind::Accepted, on ? 1 : 0);
}

Robot::WindowRef& Robot::WindowRef::press(const std::string& caption) {
    Control* c = find(caption);
    // A match of another kind is turned into null, so act() reports it as no such control.
    if (c && c->kind() != ControlKind::Button) c = nullptr;
    return act(c, EventKind::Accepted, 0);
}

Robot::WindowRef& Robot::WindowRef::press(Control* c) {
    if (c && c->kind() != ControlKind::Button && c->kind() != ControlKind::MenuItem && c->kind() != ControlKind::List) c = nullptr;
    return act(c, EventKind::Accepted, 0);
}

Robot::WindowRef& Robot::WindowRef::pressDefault() { return act(w_ ? w_->defaultButton() : nullptr, EventKind::Accepted, 0); }

Robot::WindowRef& Robot::WindowRef::choose(const std::string& radioCaption) { return choose(nullptr, radioCaption); }

Robot::WindowRef& Robot::WindowRef::choose(Control* option, const std::string& radioCaption) {
    Control* c = nullptr;
    // Without an option the whole window is searched. With one, only its own radios are, which
    // tells apart equal captions in different groups.
    if (!option) {
        c = find(radioCaption);
    } else if (option->kind() == ControlKind::Option) {
        RuntimeLock::Hold gui;
        for (Control* r : static_cast<Option*>(option)->children())
            if (plain(r->text()) == plain(radioCaption)) c = r;
    }
    if (!c || c->kind() != ControlKind::Radio) return act(nullptr, EventKind::Accepted, 0);
    Sending out(w_);
    {
        RuntimeLock::Hold gui;
        if (!reachable(c, true)) return *this;
        auto* option = static_cast<Option*>(c->parent());
        // The choice is made before the event goes out, and the event names the option, not the
        // radio, so the procedure reads the new value from the group.
        option->choose(*static_cast<Radio*>(c));
        out.add(EventKind::Accepted, option, 0);
    }
    return sendAndSettle(out);
}

Robot::WindowRef& Robot::WindowRef::menu(const std::string& path) {
    Control* c = nullptr;
    {
        RuntimeLock::Hold gui;
        if (w_) {
            // Walks the menus one part at a time. For "File|Open" it finds the menu File on the
            // bar, goes into it, and takes Open as the last part.
            Container* level = &w_->menuBar();
            size_t start = 0;
            while (level) {
                size_t bar = path.find('|', start);
                std::string part = path.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                Control* hit = nullptr;
                for (Control* ch : level->children())
                    if (plain(ch->text()) == plain(part)) hit = ch;
                if (!hit || bar == std::string::npos) {
                    // The path must end at a menu item. A missing part, or one ending on a
                    // submenu, gives null, which act() reports.
                    c = hit && hit->kind() == ControlKind::MenuItem ? hit : nullptr;
                    break;
                }
                level = hit->kind() == ControlKind::Menu ? static_cast<Container*>(hit) : nullptr;
                start = bar + 1;
            }
        }
    }
    return act(c, EventKind::Accepted, 0);
}

Robot::WindowRef& Robot::WindowRef::chooseTab(const std::string& caption) {
    Control* tab = find(caption);
    // The exact caption, hot key mark included, then picks out the tab.
    if (tab && tab->kind() != ControlKind::Tab) {
        // A button whose caption reads the same without its hot key ("&Oppdater", "O&ppdater").
        RuntimeLock::Hold gui;
        for (Control* c : w_->allControls())
            if (c->kind() == ControlKind::Tab && c->text() == caption) tab = c;
    }
    if (!tab || tab->kind() != ControlKind::Tab) return act(nullptr, EventKind::NewSelection, 0);
    auto* sheet = static_cast<Sheet*>(tab->parent());
    int index = 0;
    {
        RuntimeLock::Hold gui;
        for (size_t i = 0; i < sheet->tabs().size(); ++i)
            if (sheet->tabs()[i] == tab) index = static_cast<int>(i) + 1;
        if (tab->hidden()) {
            r_->lastError_ = "tab is hidden";
            return *this;
        }
        if (sheet->isWizard()) {
            r_->lastError_ = "the sheet is a wizard: the program chooses its tabs";
            return *this;
        }
    }
    return act(sheet, EventKind::NewSelection, index);
}

Robot::WindowRef& Robot::WindowRef::chooseRow(Control* list, int row) {
    act(list, EventKind::NewSelection, row);
    // Dropped lists also accept the row, as a user's choice closes them. act() settles in between,
    // so the procedure has dealt with NewSelection before Accepted arrives.
    if (list && (list->kind() == ControlKind::DropList || list->kind() == ControlKind::Combo)) act(list, EventKind::Accepted, row);
    return *this;
}

Robot::WindowRef& Robot::WindowRef::scroll(Control* list, EventKind request, int thumb) { return act(list, request, thumb); }
Robot::WindowRef& Robot::WindowRef::key(Control* control, int code) { return act(control, EventKind::AlertKey, code); }
Robot::WindowRef& Robot::WindowRef::expand(Control* tree, int row) { return act(tree, EventKind::Expand, row); }
Robot::WindowRef& Robot::WindowRef::contract(Control* tree, int row) { return act(tree, EventKind::Contract, row); }
// Both lists must be reachable and the target must accept drops from the source. The event goes to
// the target, with the source list and the row dragged.
Robot::WindowRef& Robot::WindowRef::drop(Control* from, int row, Control* onto) {
    Sending out(w_);
    {
        RuntimeLock::Hold gui;
        if (!reachable(from, true) || !reachable(onto, true)) return *this;
        if (from->kind() != ControlKind::List || onto->kind() != ControlKind::List) {
            r_->lastError_ = "only a list's row is dragged onto a list";
            return *this;
        }
        if (!static_cast<List*>(onto)->acceptsDropsFrom(*from)) {
            r_->lastError_ = "the list takes no drops from that list";
            return *this;
        }
        // Rows count from 1: in a list of three, 1 to 3 pass while 0 and 4 are refused.
        if (row < 1 || row > static_cast<int>(static_cast<List*>(from)->rows().size())) {
            r_->lastError_ = "no such row to drag";
            return *this;
        }
        out.add(EventKind::Dropped, onto, row, from);
    }
    return sendAndSettle(out);
}
Robot::WindowRef& Robot::WindowRef::focus(Control* control) { return act(control, EventKind::Selected, 0); }
// The window itself is the event's control, so the usable check is left out, but a window covered
// by another of its thread still refuses.
Robot::WindowRef& Robot::WindowRef::close() { return act(w_, EventKind::CloseWindow, 0, false); }
// Does not go through reachable(), so a covered window can be activated too.
Robot::WindowRef& Robot::WindowRef::activate() {
    {
        RuntimeLock::Hold gui;
        if (!w_) {
            r_->lastError_ = "no window";
            return *this;
        }
        w_->postFocus(true);
    }
    r_->settle();
    return *this;
}

Robot::WindowRef& Robot::WindowRef::postUser(int number) { return act(w_, EventKind::User, number, false); }

// Places the window directly under the lock; it neither posts an event itself nor settles.
Robot::WindowRef& Robot::WindowRef::moveTo(Window::Place p) {
    RuntimeLock::Hold gui;
    if (!w_) r_->lastError_ = "no window";
    else w_->placed(p);
    return *this;
}

Window::Place Robot::WindowRef::place() const {
    RuntimeLock::Hold gui;
    return w_ ? w_->place() : Window::Place{};
}

}  // namespace rv::ui
