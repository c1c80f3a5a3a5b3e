#pragma once
// The window layer's shared state: the procedure threads, their event queues and window stacks.
// Everything here is guarded by one mutex. Each thread has its own wake-up, given when an event is
// queued for it or its dialog is answered; whoever waits for the threads to settle (a test's robot)
// is woken only when a thread may have settled: it began to wait with nothing to do, entered a
// dialog, or ended.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/ui/event.h"

namespace rv::ui {
class Window;
}

namespace rv::ui::detail {

struct Pending {
    uint64_t window = 0;  // serial of the window it is for
    EventKind kind = EventKind::User;
    int control = 0;
    int number = 0;
    bool fromAcceptAll = false;
    int source = 0;  // a Dropped event's source list
};

struct UiThread {
    enum class State { Running, Waiting, Blocked, Done };
    int number = 0;
    std::string name;
    State state = State::Running;
    std::deque<Pending> queue;
    std::vector<Window*> windows;  // opened, oldest first: the last one takes input
    std::condition_variable wake;  // its next event, its dialog's answer
};

std::mutex& mutex();
// What the robot waits on: notifySettling() after a change that may have settled a thread.
std::condition_variable& settling();
inline void notifySettling() { settling().notify_all(); }
// Queues an event for a thread and wakes it (false when there is no such thread); takes mutex().
bool post(int thread, const Pending& p);
// The calling thread's record (registered on first use); the mutex must be held.
UiThread& current();
UiThread* find(int number);
const std::vector<std::shared_ptr<UiThread>>& threads();  // the threads that have not ended, oldest first
bool hasEventFor(const UiThread& t, uint64_t window);
// The thread waits for an event it has not been given yet, waits in a dialog, or is done.
bool settled(const UiThread& t);
// All procedure threads but the calling one have settled (holding mutex()).
bool settled();

}  // namespace rv::ui::detail
