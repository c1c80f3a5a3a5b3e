#pragma once
// Rows made on a thread of their own and taken, a batch at a time, by the thread that started it:
// a long run split between its reading (a walk and what each row is made of) and its writing or
// printing, the two going on at once. The making thread has its own per-thread state (tables,
// buffers, connections), so that nothing of it is used by two threads; the rows go over as bytes.
//
//   rv::RowsAhead rows(sizeof(Row), 4096, [&](rv::RowsAhead& out) {
//       ... for (each row) if (!out.put(&row)) return 0;   // false: the taker stopped it
//       return 0;                                         // or an error code, its error state set
//   });
//   while (const char* row = rows.next()) ... rows.rowSize() bytes ...
//   if (int rc = rows.result()) ...                       // the maker's failure, its error state here
//
// The maker runs ahead by `rowsAhead` rows at most. The thread's end hooks run when it ends (its
// connections let go); the destructor stops it at its next put and waits for it. The maker does
// not take the runtime lock (runtime_lock.h): it touches its own thread's state and the storage
// layer alone, never a process-wide global of the procedures, nor a window.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/errors.h"

namespace rv {

class RowsAhead {
public:
    using Make = std::function<int(RowsAhead&)>;
    RowsAhead(size_t rowSize, size_t rowsAhead, Make make);
    ~RowsAhead();
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;

    size_t rowSize() const { return rowSize_; }

    // On the making thread: a row of rowSize() bytes; false when the taker has stopped (the maker
    // then ends).
    bool put(const void* row);
    // On the making thread, for a maker whose clean-up after a failure changes the thread's error
    // state (tables closed): the state as it is now kept for result(); gives `rc` back.
    int failed(int rc);

    // On the taking thread: the next row (rowSize() bytes, kept until the next call), or nullptr
    // once the maker has ended and every row is taken.
    const char* next();
    // The maker stopped at its next put, and waited for.
    void stop();
    // After next() gave nullptr (or stop()): 0, or the maker's error code, its error state made the
    // calling thread's.
    int result();

private:
    bool hand();
    bool take();
    void run(const Make& make);

    const size_t rowSize_;
    const size_t rowsABatch_;
    const size_t batchesAhead_;
    std::string batch_;  // the maker's, filling
    std::mutex m_;
    std::condition_variable changed_;
    std::deque<std::string> ready_;
    std::vector<std::string> spare_;
    bool ended_ = false, stopped_ = false;
    int rc_ = 0;
    ErrorState error_;
    bool errorKept_ = false;  // error_ taken by failed()
    std::string taken_;       // the taker's batch, and where next() is in it
    size_t at_ = 0;
    std::thread thread_;  // last: started when the rest is made
};

}  // namespace rv
