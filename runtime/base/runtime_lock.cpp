/*
 * One mutex with a per-thread depth: only the outermost Hold locks and unlocks it, while a Yield
 * releases it at whatever depth and restores that depth afterwards.
 */
#include "runtime/base/runtime_lock.h"

#include <mutex>

namespace rv {
namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

thread_local int depth = 0;  // nested holds of this thread

}  // namespace

RuntimeLock::Hold::Hold() {
    if (depth++ == 0) lock().lock();
}

RuntimeLock::Hold::~Hold() {
    if (--depth == 0) lock().unlock();
}

RuntimeLock::Yield::Yield() : depth_(depth) {
    if (depth_ > 0) {
        // A Hold made during the Yield thus starts from 0 and takes the lock itself.
        depth = 0;
        lock().unlock();
    }
}

RuntimeLock::Yield::~Yield() {
    if (depth_ > 0) {
        lock().lock();
        depth = depth_;
    }
}

bool RuntimeLock::heldByThisThread() { return depth > 0; }

}  // namespace rv
