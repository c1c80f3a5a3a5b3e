#include "runtime/base/rows_ahead.h"

#include <algorithm>

#include "runtime/base/thread_end.h"

namespace rv {

namespace {
// A batch of about 64 KiB: a handful of rows of a wide record, a few hundred of a narrow one.
constexpr size_t kBatchBytes = 64 * 1024;
}  // namespace

RowsAhead::RowsAhead(size_t rowSize, size_t rowsAhead, Make make)
    : rowSize_(std::max<size_t>(rowSize, 1)),
      rowsABatch_(std::clamp<size_t>(kBatchBytes / rowSize_, 1, std::max<size_t>(rowsAhead, 1))),
      batchesAhead_(std::max<size_t>(rowsAhead / rowsABatch_, 1)),
      thread_([this, make = std::move(make)] { run(make); }) {}

RowsAhead::~RowsAhead() { stop(); }

void RowsAhead::run(const Make& make) {
    const int rc = make(*this);
    if (rc != 0 && !errorKept_) error_ = errorState();
    if (rc == 0 && !batch_.empty()) (void)hand();
    runThreadEndHooks();  // its connections let go before it counts as ended
    std::lock_guard lk(m_);
    rc_ = rc;
    ended_ = true;
    changed_.notify_all();
}

bool RowsAhead::put(const void* row) {
    batch_.append(static_cast<const char*>(row), rowSize_);
    return batch_.size() < rowsABatch_ * rowSize_ || hand();
}

int RowsAhead::failed(int rc) {
    if (rc != 0) {
        error_ = errorState();  // the taker reads it only once the maker has ended
        errorKept_ = true;
    }
    return rc;
}

// Hands the filled batch over, waiting while enough are ahead; false: stopped.
bool RowsAhead::hand() {
    std::unique_lock lk(m_);
    changed_.wait(lk, [&] { return ready_.size() < batchesAhead_ || stopped_; });
    if (stopped_) return false;
    ready_.push_back(std::move(batch_));
    batch_.clear();
    if (!spare_.empty()) {
        batch_ = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
    return true;
}

const char* RowsAhead::next() {
    if (at_ == taken_.size()) {
        if (!take()) return nullptr;
        at_ = 0;
    }
    const char* row = taken_.data() + at_;
    at_ += rowSize_;
    return row;
}

// The next batch into taken_, the room of the one before given back; false at the end.
bool RowsAhead::take() {
    std::unique_lock lk(m_);
    if (taken_.capacity() > 0) {
        taken_.clear();
        spare_.push_back(std::move(taken_));
        taken_.clear();  // (moved from)
    }
    changed_.wait(lk, [&] { return !ready_.empty() || ended_; });
    if (ready_.empty()) return false;
    taken_ = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return true;
}

void RowsAhead::stop() {
    {
        std::lock_guard lk(m_);
        stopped_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int RowsAhead::result() {
    stop();
    if (rc_ != 0) restoreErrorState(error_);
    return rc_;
}

}  // namespace rv
