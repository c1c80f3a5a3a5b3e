#pragma once
// Writes of one table in batches: each batch one transaction of at most `limit` writes (50 unless
// given), and never left open while a progress window waits for its next tick (the caller ends
// each tick with `flush`). Writes that fail are counted, those of a batch whose commit fails too,
// so that a run can tell them once at its end.

#include <functional>
#include <string>

#include "data/integrity/helpers.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvobjects {

class BatchedWrites {
public:
    explicit BatchedWrites(rv::storage::Table& table, int limit = 50) : t_(table), limit_(limit) {}
    ~BatchedWrites() { flush(); }
    BatchedWrites(const BatchedWrites&) = delete;
    BatchedWrites& operator=(const BatchedWrites&) = delete;

    // The current record written back, or deleted.
    void put() { write([this] { return t_.put(); }); }
    void erase() { write([this] { return t_.erase(); }); }
    // The buffer added as a new record under an id that `setId` draws, drawn again while the id's
    // key holds it (rvint::addWithFreshId).
    void add(int idKey, const std::function<void()>& setId) {
        write([&] { return rvint::addWithFreshId(t_, idKey, setId); });
    }
    // The current record written back under a new id that `setId` draws, drawn again while the
    // id's key holds it.
    void putWithFreshId(int idKey, const std::function<void()>& setId) {
        write([&] {
            const rv::storage::TableDef& def = t_.def();
            const std::string idKeyName = def.prefix + ":" + def.keys[static_cast<size_t>(idKey)].name;
            int rc = 0;
            for (int i = 0; i < 20; ++i) {
                setId();
                rc = t_.put();
                if (rc != rv::err::DuplicateKey || t_.duplicateKey() != idKeyName) break;
            }
            return rc;
        });
    }
    // A record the run meant to write could not be (it was gone when read again).
    void lost() { ++failed_; }
    // One record of a progress run handled: a run's tick of `perTick` records ends the batch.
    void handled(int perTick) {
        if (++handled_ % perTick == 0) flush();
    }
    void flush() {
        if (batch_ == 0) return;
        if (rv::storage::commitTransaction() != 0) failed_ += written_;
        batch_ = written_ = 0;
    }
    // The writes that did not reach the table so far.
    long failed() const { return failed_; }

private:
    template <class Write>
    void write(Write w) {
        const bool own = batch_ > 0 || rv::storage::beginTransaction({&t_}) == 0;
        // Without a batch (another writer holds the folder): on its own.
        if (w() != 0) ++failed_;
        else if (own) ++written_;
        if (own && ++batch_ == limit_) flush();
    }

    rv::storage::Table& t_;
    int limit_;
    int batch_ = 0, written_ = 0, handled_ = 0;
    long failed_ = 0;
};

}  // namespace rvobjects
