#pragma once
// Writes of one table in batches: each batch one transaction of at most `limit` writes (50 unless
// given). A progress run ends each of its ticks with `tick`, which commits a batch that has been
// open kHeldAtMost or longer: a batch may span the ticks of a fast run (its timer's slices come
// one after the other), but never holds the folder's write lock much longer than that, whatever
// the pace of the ticks, and a commit per tick (two lines of a line file) is not paid. What a batch
// wrote is lost whole if the program dies before its commit; the runs that batch so find their
// work again when run anew (an import finds the lines' records by their numbers, the link search
// the objects no draft suggests yet). Writes that fail are counted, those of a batch whose commit
// fails too, so that a run can tell them once at its end.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>

#include "data/integrity/helpers.h"
#include "runtime/base/faults.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvint {

class BatchedWrites {
public:
    explicit BatchedWrites(rv::storage::Table& table, int limit = 50) : t_(table), limit_(limit) {}
    ~BatchedWrites() { flush(); }
    BatchedWrites(const BatchedWrites&) = delete;
    BatchedWrites& operator=(const BatchedWrites&) = delete;

    // The current record written back, or deleted.
    void put() { write([this] { return t_.put(); }); }
    // The current record written back, only its fields that differ from `before` (its bytes as
    // read) and the keys made of them (Table::putChanged): a record of many keys whose run changes
    // a few fields rewrites those keys' index entries alone.
    void putChanged(const void* before) { write([&] { return t_.putChanged(static_cast<const unsigned char*>(before)); }); }
    // The current record written back, only the fields named (Table::putFields).
    void putFields(std::initializer_list<int> fields) { write([&] { return t_.putFields(fields); }); }
    void erase() { write([this] { return t_.erase(); }); }
    // The buffer added as a new record under an id that `setId` draws, drawn again while the id's
    // key holds it (addWithFreshId).
    void add(int idKey, const std::function<void()>& setId) {
        write([&] { return addWithFreshId(t_, idKey, setId); });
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
    // One record of a progress run handled: a run's tick of `perTick` records ends with tick().
    void handled(int perTick) {
        if (++handled_ % perTick == 0) tick();
    }
    // A progress run's tick ends: the batch is committed when it has been open kHeldAtMost.
    void tick() {
        if (batch_ > 0 && std::chrono::steady_clock::now() - begun_ >= kHeldAtMost) flush();
    }
    void flush() {
        if (batch_ == 0) return;
        if (rv::faultAt("integrity.batch.commit") != 0 || rv::storage::commitTransaction() != 0) failed_ += written_;
        batch_ = written_ = 0;
    }
    // How long a batch may hold the write lock before a tick commits it: another workstation's
    // save waits that long at most (it waits seconds before it gives up).
    static constexpr std::chrono::milliseconds kHeldAtMost{100};
    // The writes that did not reach the table so far.
    long failed() const { return failed_; }

    // Any other write of the table, `w` returning its result: a rule that looks up and writes
    // on its own (rvlookup::addOrCompleteLine) runs inside the batch's transaction.
    template <class Write>
    void write(Write w) {
        const bool begun = batch_ == 0 && rv::storage::beginTransaction({&t_}) == 0;
        if (begun) begun_ = std::chrono::steady_clock::now();
        const bool own = batch_ > 0 || begun;
        // Without a batch (another writer holds the folder): on its own.
        if (w() != 0) ++failed_;
        else if (own) ++written_;
        (void)rv::faultAt("integrity.batch.written");
        if (own && ++batch_ == limit_) flush();
    }

private:
    rv::storage::Table& t_;
    int limit_;
    int batch_ = 0, written_ = 0, handled_ = 0;
    long failed_ = 0;
    std::chrono::steady_clock::time_point begun_;  // when the open batch began
};

}  // namespace rvint
