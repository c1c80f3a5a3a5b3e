// Rows made on a thread of their own: every row comes over once and in order, however far ahead
// the maker may run; a taker that stops early ends the maker; a maker's failure comes over with
// its error state.

#include "runtime/base/rows_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace rv {
namespace {

TEST(RowsAhead, EveryRowComesOnceInOrder) {
    constexpr int64_t kRows = 3000;
    for (const size_t ahead : {size_t{1}, size_t{7}, size_t{100000}}) {
        SCOPED_TRACE(ahead);
        RowsAhead rows(2 * sizeof(int64_t), ahead, [](RowsAhead& out) {
            for (int64_t n = 1; n <= kRows; ++n) {
                const int64_t row[2] = {n, n * n};
                if (!out.put(row)) return 0;
            }
            return 0;
        });
        int64_t expected = 1;
        while (const char* bytes = rows.next()) {
            int64_t row[2];
            std::memcpy(row, bytes, sizeof row);
            ASSERT_EQ(row[0], expected);
            ASSERT_EQ(row[1], expected * expected);
            ++expected;
        }
        EXPECT_EQ(expected, kRows + 1);
        EXPECT_EQ(rows.result(), 0);
    }
}

TEST(RowsAhead, ATakerThatStopsEndsTheMaker) {
    bool ended = false;
    {
        RowsAhead rows(sizeof(int64_t), 4, [&](RowsAhead& out) {
            for (int64_t n = 0;; ++n)
                if (!out.put(&n)) break;  // without the stop, never
            ended = true;
            return 0;
        });
        ASSERT_NE(rows.next(), nullptr);
        rows.stop();
        EXPECT_TRUE(ended);
    }
}

TEST(RowsAhead, AMakersFailureComesOverWithItsError) {
    clearError();
    RowsAhead rows(sizeof(int64_t), 16, [](RowsAhead& out) {
        const int64_t n = 1;
        (void)out.put(&n);
        const int rc = out.failed(failWith(err::RecordNotFound, "OPPDRAG"));
        clearError();  // the clean-up after it, not what is told
        return rc;
    });
    while (rows.next()) {
    }
    EXPECT_EQ(errorCode(), 0);  // the maker's thread's, until result()
    EXPECT_EQ(rows.result(), err::RecordNotFound);
    EXPECT_EQ(errorCode(), err::RecordNotFound);
}

}  // namespace
}  // namespace rv
