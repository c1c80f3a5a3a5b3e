#pragma once
// Writes of one table in batches: each batch one transaction of at most 50 writes, and never left
// open while a progress window waits for its next tick (the caller ends each tick with `flush`).

#include "runtime/storage/table.h"

namespace rvobjects {

class BatchedWrites {
public:
    explicit BatchedWrites(rv::storage::Table& table) : t_(table) {}
    ~BatchedWrites() { flush(); }
    BatchedWrites(const BatchedWrites&) = delete;
    BatchedWrites& operator=(const BatchedWrites&) = delete;

    // The current record written back, or deleted.
    void put() { write(false); }
    void erase() { write(true); }
    // One record of a progress run handled: a run's tick of `perTick` records ends the batch.
    void handled(int perTick) {
        if (++handled_ % perTick == 0) flush();
    }
    void flush() {
        if (batch_ == 0) return;
        rv::storage::commitTransaction();
        batch_ = 0;
    }

private:
    void write(bool erase) {
        const bool own = batch_ > 0 || rv::storage::beginTransaction({&t_}) == 0;
        erase ? t_.erase() : t_.put();  // without a batch (another writer holds the folder): on its own
        if (own && ++batch_ == 50) flush();
    }

    rv::storage::Table& t_;
    int batch_ = 0, handled_ = 0;
};

}  // namespace rvobjects
