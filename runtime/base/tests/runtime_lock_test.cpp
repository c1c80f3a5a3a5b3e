#include "runtime/base/runtime_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace rv {
namespace {

TEST(RuntimeLock, ThreadsRunOneAtATimeAndYieldWhileWaiting) {
    int shared = 0;  // touched without a lock of its own, as the globals are
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            RuntimeLock::Hold running;
            for (int i = 0; i < 2000; ++i) {
                if (++inside > 1) overlap = true;
                ++shared;
                --inside;
                if (i % 100 == 0) {
                    RuntimeLock::Yield waiting;  // others may run now
                    EXPECT_FALSE(RuntimeLock::heldByThisThread());
                }
                EXPECT_TRUE(RuntimeLock::heldByThisThread());
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared, 8000);
    EXPECT_FALSE(overlap);

    RuntimeLock::Hold outer;
    {
        RuntimeLock::Hold nested;  // a procedure called from a procedure
    }
    EXPECT_TRUE(RuntimeLock::heldByThisThread());
}

}  // namespace
}  // namespace rv
