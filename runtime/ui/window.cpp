/*
 * Ties a window to the procedure thread that constructs it and runs that thread's accept loop.
 * Posting appends records tagged with the window's serial to the thread's queue; accept() takes
 * the oldest one with its own serial, applies it to the controls and hands it to the procedure.
 * The first accept() opens the window, and the call after a delivered CloseWindow takes it down.
 * The queue and the window stack, whose last entry is the active window, are touched only under
 * detail::mutex(), and accept() gives up the runtime lock while it waits.
 */
#include "runtime/ui/window.h"

#include <atomic>
#include <cstdio>

#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/ui_state.h"

namespace rv::ui {
namespace {

// Starts at 1, so a Pending left at its default window of 0 matches no window.
std::atomic<uint64_t> nextSerial{1};
std::atomic<bool> tipsAreOff{false};

}  // namespace

void ownControl(Window& w, std::unique_ptr<Control> c) { w.own(std::move(c)); }

void setTipsOff(bool off) { tipsAreOff = off; }
bool tipsOff() { return tipsAreOff; }

// Events are posted to the thread recorded here, while accept() reads the queue of whichever
// thread calls it, so a window must be constructed and looped over on the same thread.
Window::Window(std::string title) : Container(*this, nullptr, ControlKind::Group, std::move(title)), serial_(nextSerial++) {
    {
        std::lock_guard lk(detail::mutex());
        thread_ = detail::current().number;
    }
    auto bar = std::make_unique<Menu>(*this, this, "");
    menuBar_ = bar.get();
    ownControl(*this, std::move(bar));
    auto tools = std::make_unique<Container>(*this, this, ControlKind::Toolbar, "");
    toolbar_ = tools.get();
    ownControl(*this, std::move(tools));
}

// Usable from another thread than the window's own. The thread's record stays registered after the
// thread ends, so t remains valid once the mutex is released.
void Window::leaveThread() {
    detail::UiThread* t;
    Window* uncovered = nullptr;
    bool settling;
    {
        std::lock_guard lk(detail::mutex());
        t = detail::find(thread_);
        if (!t) return;
        bool wasActive = !t->windows.empty() && t->windows.back() == this;
        std::erase(t->windows, this);
        // No other window's loop would take events with this serial, so they would stay in the
        // queue.
        std::erase_if(t->queue, [&](const detail::Pending& p) { return p.window == serial_; });
        // The window it covered takes input again.
        if (wasActive && !t->windows.empty()) {
            uncovered = t->windows.back();
            uncovered->tellFocus(*t, true);
        }
        // Worked out while the mutex is held, notified after its release.
        settling = detail::settled(*t);  // left from another thread than its own
    }
    t->wake.notify_one();
    if (settling) detail::notifySettling();
    detail::recordsForget(*this);
    if (uncovered) detail::recordsFocus(*uncovered);
}

Window::~Window() {
    // A window destroyed before accept() finished closing it must still leave the stack, or the
    // thread would keep a dangling pointer. Its place is not stored on this path.
    if (open_ && !closed_) leaveThread();
    detail::recordsForget(*this);
    if (open_ && !closed_)
        if (Backend* b = currentBackend()) b->windowClosed(*this);
}

// The id is the position counted from 1: the first control gets 1 and sits in all_[0]. That leaves
// 0 free to mean "no control" in a queued event.
int Window::registerControl(Control* c) {
    all_.push_back(c);
    return static_cast<int>(all_.size());
}

Control* Window::control(int id) const { return id >= 1 && id <= static_cast<int>(all_.size()) ? all_[id - 1] : nullptr; }

Window& Window::setIcon(std::string icon) {
    icon_ = std::move(icon);
    touched();
    return *this;
}

Window& Window::setWallpaper(std::string file, WallpaperMode mode) {
    wallpaper_ = std::move(file);
    wallpaperMode_ = mode;
    touched();
    return *this;
}

Window& Window::mdiChild(bool on) {
    placement_ = on ? Placement::Child : Placement::Own;
    return *this;
}

void Window::setStatusZones(std::vector<int> widths) {
    statusWidths_ = std::move(widths);
    // Texts of the zones that remain are kept; going from three zones to two drops the third text.
    status_.resize(statusWidths_.size());
    touched();
}

void Window::setStatus(int zone, std::string text) {
    if (zone < 1) return;
    // Zones count from 1 and grow on demand: setting zone 3 when there is one text leaves zone 2
    // empty.
    if (static_cast<size_t>(zone) > status_.size()) status_.resize(zone);
    status_[zone - 1] = std::move(text);
    touched();
}

void Window::setTimer(int hundredths) {
    timer_ = hundredths < 0 ? 0 : hundredths;
    touched();
}

bool Window::active() const {
    std::lock_guard lk(detail::mutex());
    detail::UiThread* t = detail::find(thread_);
    return t && !t->windows.empty() && t->windows.back() == this;
}

void Window::readPlace() {
    if (placeSection_.empty()) return;
    const std::string kept = getIni(placeSection_, "Place", "", placeIni_);
    Place p;
    // All four numbers must be read: "10,20,300" gives three, and place_ stays as it was.
    if (std::sscanf(kept.c_str(), "%d,%d,%d,%d", &p.x, &p.y, &p.width, &p.height) == 4 && p.known()) place_ = p;
}

void Window::storePlace() const {
    if (placeSection_.empty() || !place_.known()) return;
    putIni(placeSection_, "Place",
           std::to_string(place_.x) + "," + std::to_string(place_.y) + "," + std::to_string(place_.width) + "," +
               std::to_string(place_.height),
           placeIni_);
}

void Window::open() {
    if (open_) return;
    open_ = true;
    readPlace();
    // A focus chosen before opening is kept; otherwise the first usable, editable field or list in
    // registration order gets it.
    if (!focus_)
        for (Control* c : all_)
            if ((c->kind() == ControlKind::Entry || c->kind() == ControlKind::Password || c->kind() == ControlKind::Text ||
                 c->kind() == ControlKind::Spin || c->kind() == ControlKind::List) && c->usable() && !c->readOnly()) {
                focus_ = c;
                break;
            }
    {
        std::lock_guard lk(detail::mutex());
        auto& t = detail::current();
        if (!t.windows.empty()) t.windows.back()->tellFocus(t, false);
        // Set directly, without queueing GainFocus: OpenWindow is the first event the window gets,
        // and a later tellFocus(true) is then a repeat that is dropped.
        focusTold_ = 1;
        t.windows.push_back(this);
        t.queue.push_back({serial_, EventKind::OpenWindow, 0, 0, false});  // for this thread: nobody to wake
    }
    detail::recordsFocus(*this);
    if (Backend* b = currentBackend()) b->windowOpened(*this);
}

void Window::close() {
    if (!open_) {
        // A window that was never opened has nothing to take down; accept() will return false at
        // once.
        closed_ = true;
        return;
    }
    post(EventKind::CloseWindow);
}

void Window::post(EventKind kind, Control* control, int number) {
    // A press that the record routing takes is not queued, so the procedure gets no Accepted event
    // for it.
    if (kind == EventKind::Accepted && control && detail::routeRecordPress(*control)) return;
    detail::post(thread_, {serial_, kind, control ? control->id() : 0, number, false});
}

void Window::postDrop(const List& target, const List& source, int row) {
    if (!target.acceptsDropsFrom(source) || row < 1) return;
    detail::post(thread_, {serial_, EventKind::Dropped, target.id(), row, false, source.id()});
}

// The caller holds the mutex and does the waking. Repeats are dropped: gaining focus twice in a
// row queues one GainFocus.
void Window::tellFocus(detail::UiThread& t, bool gained) {
    const int state = gained ? 1 : -1;
    if (focusTold_ == state) return;
    focusTold_ = state;
    t.queue.push_back({serial_, gained ? EventKind::GainFocus : EventKind::LoseFocus, 0, 0, false});
}

void Window::postFocus(bool gained) {
    detail::UiThread* t;
    {
        std::lock_guard lk(detail::mutex());
        t = detail::find(thread_);
        if (!t || !open_ || closed_) return;
        tellFocus(*t, gained);
    }
    t->wake.notify_one();
    if (gained) detail::recordsFocus(*this);
}

void Window::select(Control& c) {
    focus_ = &c;
    // Drops what is left of an acceptAll(), including its Completed, so a procedure that selects a
    // faulty field does not go on as if all fields had passed.
    stopAcceptAll();
    touched();
    post(EventKind::Selected, &c);
}

void Window::acceptAll() {
    // Held over the whole batch, so no event from another thread lands between the fields and the
    // Completed that ends them.
    std::unique_lock lk(detail::mutex());
    detail::UiThread* t = detail::find(thread_);
    if (!t) return;
    for (Control* c : all_) {
        ControlKind k = c->kind();
        bool field = k == ControlKind::Entry || k == ControlKind::Password || k == ControlKind::Text || k == ControlKind::Spin ||
                     k == ControlKind::Check || k == ControlKind::Option || k == ControlKind::DropList || k == ControlKind::Combo;
        // A check box is accepted as it stands: no tick value (0 or 1) comes with it.
        int number = k == ControlKind::Check ? -1 : 0;
        if (field && c->usable()) t->queue.push_back({serial_, EventKind::Accepted, c->id(), number, true});
    }
    t->queue.push_back({serial_, EventKind::Completed, 0, 0, true});
    acceptingAll_ = true;
    lk.unlock();
    t->wake.notify_one();
}

void Window::stopAcceptAll() {
    if (!acceptingAll_) return;
    acceptingAll_ = false;
    std::lock_guard lk(detail::mutex());
    detail::UiThread* t = detail::find(thread_);
    if (!t) return;
    // Only events from acceptAll() go; presses and posts queued in the meantime stay.
    std::erase_if(t->queue, [&](const detail::Pending& p) { return p.window == serial_ && p.fromAcceptAll; });
}

void Window::display() {
    touched();
    if (Backend* b = currentBackend()) b->windowChanged(*this);
}

void Window::toFront() {
    ++frontRequests_;
    if (Backend* b = currentBackend()) b->windowToFront(*this);
}

void Window::maximize() {
    ++maximizeRequests_;
    if (Backend* b = currentBackend()) b->windowMaximize(*this);
}

// Applies what an event means to the controls before the procedure sees it: a field's typed text
// is read back into its variable (or rejected), a choice is stored.
bool Window::prepare(Event& e) {
    Control* c = e.control();
    if (!c) return true;
    switch (e.kind()) {
        case EventKind::Accepted:
            switch (c->kind()) {
                case ControlKind::Entry:
                case ControlKind::Password:
                case ControlKind::Text:
                case ControlKind::Spin:
                    // When the typed text does not fit, the procedure sees Rejected instead of
                    // Accepted, the focus returns to the field and the rest of an acceptAll() is
                    // dropped.
                    if (!static_cast<Field*>(c)->commit()) {
                        focus_ = c;
                        stopAcceptAll();
                        e = Event(EventKind::Rejected, c);
                    }
                    break;
                case ControlKind::Check:
                    // The -1 that acceptAll() sends falls outside the range and leaves the tick
                    // alone.
                    if (e.number() >= 0 && e.number() <= 1) static_cast<Check*>(c)->setTicked(e.number() == 1);
                    break;
                default: break;
            }
            break;
        case EventKind::NewSelection:
            switch (c->kind()) {
                case ControlKind::List: static_cast<List*>(c)->select(e.number()); break;
                case ControlKind::Sheet: static_cast<Sheet*>(c)->select(e.number()); break;
                case ControlKind::DropList:
                case ControlKind::Combo: static_cast<DropList*>(c)->choose(e.number()); break;
                default: break;
            }
            break;
        case EventKind::Selected: focus_ = c; break;
        default: break;
    }
    return true;
}

// Returns true with one event in e, or false when the window is closed and the loop should end.
bool Window::accept(Event& e) {
    if (closed_) return false;
    // The procedure has handled CloseWindow by now, with the window still open. The place is
    // stored before the window leaves its thread.
    if (closing_) {
        storePlace();
        leaveThread();
        closed_ = true;
        if (Backend* b = currentBackend()) b->windowClosed(*this);
        return false;
    }
    if (!open_) open();
    for (;;) {
        // Before each wait, so that changes the procedure made for the last event are shown.
        display();
        detail::Pending p;
        {
            // Declared before lk so that it is destroyed after it: the mutex is released before
            // the runtime lock is taken back, and no thread waits for the runtime lock while
            // holding the mutex.
            RuntimeLock::Yield waiting;
            std::unique_lock lk(detail::mutex());
            auto& t = detail::current();
            t.state = detail::UiThread::State::Waiting;
            if (detail::settled(t)) {  // nothing left to do: whoever waits for that is told
                lk.unlock();
                detail::notifySettling();
                lk.lock();
            }
            // The condition is tested before sleeping, so an event posted while the mutex was
            // released above is not missed. Events for the thread's other windows do not end the
            // wait and stay queued.
            t.wake.wait(lk, [&] { return detail::hasEventFor(t, serial_); });
            for (auto it = t.queue.begin(); it != t.queue.end(); ++it)
                if (it->window == serial_) {
                    p = *it;
                    t.queue.erase(it);
                    break;
                }
            t.state = detail::UiThread::State::Running;
        }
        Control* c = p.control ? control(p.control) : nullptr;
        // An id that names no control drops the event, and the wait starts again.
        if (p.control && !c) continue;
        if (p.kind == EventKind::Completed) acceptingAll_ = false;
        Control* source = p.source ? control(p.source) : nullptr;
        if (p.source && !source) continue;
        e = Event(p.kind, c, p.number, p.fromAcceptAll, source);
        prepare(e);
        // Takes effect at the next call, so the procedure still gets this event.
        if (e.kind() == EventKind::CloseWindow) closing_ = true;
        return true;
    }
}

}  // namespace rv::ui
