/*
 * Keeps one process-wide list of hooks, without duplicates, and runs them in the order they were
 * added.
 */
#include "runtime/base/thread_end.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace rv {
namespace {

std::mutex mutex;
std::vector<ThreadEndHook>& hooks() {
    static std::vector<ThreadEndHook> list;
    return list;
}

}  // namespace

void addThreadEndHook(ThreadEndHook hook) {
    std::lock_guard lk(mutex);
    if (std::find(hooks().begin(), hooks().end(), hook) == hooks().end()) hooks().push_back(hook);
}

void runThreadEndHooks() {
    // The hooks run from a copy, outside the lock, so a hook may itself call addThreadEndHook.
    std::vector<ThreadEndHook> now;
    {
        std::lock_guard lk(mutex);
        now = hooks();
    }
    for (ThreadEndHook h : now) h();
}

}  // namespace rv
