#include "runtime/ui/threads.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <thread>

#include "runtime/base/runtime_lock.h"
#include "runtime/base/thread_end.h"
#include "runtime/ui/ui_state.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace detail {
namespace {

// Every thread stays findable by its number (a record of a thread that has ended is small); the
// ones that have not ended are also listed, for whoever looks at them all. The threads startThread
// began keep their handles until they are joined.
struct Registry {
    std::map<int, std::shared_ptr<UiThread>> byNumber;
    std::vector<std::shared_ptr<UiThread>> live;  // in the order they came
    std::map<int, std::thread> handles;
    int next = 1;

    void add(const std::shared_ptr<UiThread>& t) {
        t->number = next++;
        byNumber[t->number] = t;
        live.push_back(t);
    }
};

// Never destroyed, like the mutex: a thread still ending, or one never joined (still waiting when
// the process ends), finds it there.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

thread_local std::shared_ptr<UiThread> self;

}  // namespace

// Never destroyed: a procedure thread still waiting when the process ends (a test that failed
// with a window open) must not keep the exit waiting for it.
std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::condition_variable& settling() {
    static auto* cv = new std::condition_variable;
    return *cv;
}

UiThread& current() {
    if (!self) {
        self = std::make_shared<UiThread>();
        registry().add(self);
    }
    return *self;
}

UiThread* find(int number) {
    auto& t = registry().byNumber;
    auto it = t.find(number);
    return it == t.end() ? nullptr : it->second.get();
}

const std::vector<std::shared_ptr<UiThread>>& threads() { return registry().live; }

bool hasEventFor(const UiThread& t, uint64_t window) {
    for (const Pending& p : t.queue)
        if (p.window == window) return true;
    return false;
}

bool settled(const UiThread& t) {
    switch (t.state) {
        case UiThread::State::Done:
        case UiThread::State::Blocked: return true;
        case UiThread::State::Running: return false;
        case UiThread::State::Waiting: return t.windows.empty() || !hasEventFor(t, t.windows.back()->serial());
    }
    return true;
}

bool settled() {
    for (const auto& t : registry().live)
        if (t != self && !settled(*t)) return false;  // the thread asking is not waiting for itself
    return true;
}

bool post(int thread, const Pending& p) {
    UiThread* t;
    {
        std::lock_guard lk(mutex());
        t = find(thread);
        if (!t) return false;
        t->queue.push_back(p);
    }
    t->wake.notify_one();  // a thread stays registered by its number: t stays
    return true;
}

}  // namespace detail

using detail::UiThread;

namespace {

HaltHandler haltHandler = nullptr;

void finishThread(const std::shared_ptr<UiThread>& t) {
    {
        std::lock_guard lk(detail::mutex());
        t->state = UiThread::State::Done;
        t->queue.clear();
        std::erase(detail::registry().live, t);
    }
    detail::notifySettling();
}

}  // namespace

int startThread(std::function<void()> procedure, std::string name, int /*stackHint*/) {
    // A thread that has ended keeps its stack until it is joined: a long session joins them as it
    // starts new ones.
    joinEndedThreads();
    auto t = std::make_shared<UiThread>();
    t->name = std::move(name);
    std::lock_guard lk(detail::mutex());  // the new thread waits for its handle to be kept
    detail::registry().add(t);
    detail::registry().handles.emplace(t->number, std::thread([t, procedure = std::move(procedure)] {
        {
            std::lock_guard lk(detail::mutex());
            detail::self = t;
        }
        {
            RuntimeLock::Hold running;
            try {
                procedure();
            } catch (const Halted&) {
                // a test's halt handler ended this procedure
            }
            runThreadEndHooks();
        }
        finishThread(t);
    }));
    return t->number;
}

void joinEndedThreads() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lk(detail::mutex());
        auto& handles = detail::registry().handles;
        for (auto it = handles.begin(); it != handles.end();) {
            UiThread* t = detail::find(it->first);
            if (t && t->state == UiThread::State::Done && it->second.get_id() != std::this_thread::get_id()) {
                ended.push_back(std::move(it->second));
                it = handles.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::thread& t : ended) t.join();  // what is left of them: their thread-local state
}

int thisThread() {
    std::lock_guard lk(detail::mutex());
    return detail::current().number;
}

bool proceduresSettled() {
    std::lock_guard lk(detail::mutex());
    return detail::settled();
}

bool threadRunning(int number) {
    std::lock_guard lk(detail::mutex());
    UiThread* t = detail::find(number);
    return t && t->state != UiThread::State::Done;
}

bool postToThread(int thread, EventKind kind, int number, int controlId) {
    UiThread* t;
    {
        std::lock_guard lk(detail::mutex());
        t = detail::find(thread);
        if (!t || t->state == UiThread::State::Done || t->windows.empty()) return false;
        t->queue.push_back({t->windows.back()->serial(), kind, controlId, number, false});
    }
    t->wake.notify_one();
    return true;
}

bool tellFrame(const std::string& text) {
    Window* frame = nullptr;
    {
        std::lock_guard lk(detail::mutex());
        for (const auto& t : detail::threads())
            for (Window* w : t->windows)
                if (w->isApplicationFrame()) frame = w;
    }
    if (!frame) return false;
    if (frame->statusZones().empty()) frame->setStatusZones({0});
    frame->setStatus(1, text);
    return true;
}

void setHaltHandler(HaltHandler handler) { haltHandler = handler; }

void halt(int code, const std::string& message) {
    if (haltHandler) {
        haltHandler(code, message);
    }
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    // Other threads may be anywhere: end at once, without running static destructors under them.
    _exit(code);
}

}  // namespace rv::ui
