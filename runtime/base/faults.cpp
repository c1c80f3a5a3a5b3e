/*
 * Keeps one table of fault points behind a mutex, plus an atomic flag that lets faultAt return
 * without the lock while the table is empty.
 */
#include "runtime/base/faults.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace rv {

namespace {

struct Fault {
    FaultAction action;
    int hit;
    int error;
    int arrivals = 0;
};

std::mutex guard;
std::map<std::string, Fault, std::less<>> faults;
std::atomic<bool> anySet{false};

}  // namespace

void setFault(std::string_view point, FaultAction action, int hit, int error) {
    std::lock_guard lock(guard);
    faults[std::string(point)] = Fault{action, hit < 1 ? 1 : hit, error};
    anySet = true;
}

void clearFault(std::string_view point) {
    std::lock_guard lock(guard);
    if (auto it = faults.find(point); it != faults.end()) faults.erase(it);
    anySet = !faults.empty();
}

void clearFaults() {
    std::lock_guard lock(guard);
    faults.clear();
    anySet = false;
}

// Setting a point again replaces its entry and restarts the count. With hit 3, the first two
// arrivals return 0 and the third and later ones return the error, until the point is cleared.
int faultAt(std::string_view point) {
    if (!anySet.load(std::memory_order_relaxed)) return 0;
    std::lock_guard lock(guard);
    auto it = faults.find(point);
    if (it == faults.end() || ++it->second.arrivals < it->second.hit) return 0;
    if (it->second.action == FaultAction::Kill) {
        ::kill(::getpid(), SIGKILL);
        ::_exit(137);  // not reached
    }
    return it->second.error;
}

}  // namespace rv
