#pragma once
// The window layer's shared state: the procedure threads, their event queues and window stacks.
// Everything here is guarded by one mutex; its condition variable wakes whoever waits for a change
// (a thread for its next event, a test for the threads to settle).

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
};

struct UiThread {
    enum class State { Running, Waiting, Blocked, Done };
    int number = 0;
    std::string name;
    State state = State::Running;
    std::deque<Pending> queue;
    std::vector<Window*> windows;  // opened, oldest first: the last one takes input
};

std::mutex& mutex();
std::condition_variable& changed();
// The calling thread's record (registered on first use); the mutex must be held.
UiThread& current();
UiThread* find(int number);
std::vector<std::shared_ptr<UiThread>> threads();
bool hasEventFor(const UiThread& t, uint64_t window);
// All procedure threads but the calling one are waiting for an event, in a dialog, or done
// (holding mutex()).
bool settled();

}  // namespace rv::ui::detail
