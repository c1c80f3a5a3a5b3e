/*
 * Feeds the report runner with callbacks that fetch, test and print one row at a time, and adds
 * records in batched transactions. Printing a row first reads its related records; a failure
 * reported meanwhile through failRead is parked per thread, and the next fetch turns it into the
 * run's read error. eachOf parks its failures the same way. The batch part is independent: adds
 * gather in one transaction until flush writes and commits them.
 */
#include "data/forms/report_run.h"

#include <optional>

#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace rvforms {

namespace {
// A row's read of another table that failed: its code and the table, reported by the next read.
struct FailedRead {
    int code = 0;
    std::string table;
};
thread_local FailedRead failed;
}  // namespace

// With no error code set, RecordNotFound stands in, so the parked code is not 0 and the next read
// notices it. A second failure in the same row replaces the first.
void failRead(const std::string& table) { failed = {rv::errorCode() ? rv::errorCode() : rv::err::RecordNotFound, table}; }

bool readRelated(const RelatedRow& r) {
    rv::storage::Table& t = r.table.table();
    // Cleared first, so that key parts setKey leaves alone are blank and not left from the
    // previous row.
    t.clearRecord();
    r.setKey();
    const bool keyed = r.key >= 0 && r.key < static_cast<int>(t.def().keys.size());
    const int code = keyed ? t.getKept(r.key) : t.get(r.key);
    if (code != 0) t.clearRecord();  // blank, memos too, as rvforms::readOrClear leaves it
    return code == 0;                // the thread's error state as the read left it
}

std::function<int64_t()> sizeOf(rv::storage::TableRef table) {
    return [table] { return static_cast<int64_t>(table.records()); };
}

rv::report::RunResult runReport(rv::report::Report& report, const ReportRun& run) {
    // Cancelled until the run's end says otherwise, which also covers the early return when the
    // tables do not open.
    rvdb::GlobalResponse = 2;
    std::vector<const rv::storage::TableDef*> defs;
    for (const rv::storage::TableRef& t : run.tables) defs.push_back(&t.def());
    rvint::TableUse use(defs);
    if (!use.ok()) return {};

    bool opened = false, ended = false, first = true, finished = false;
    std::string readTable = run.tableName;
    failed = {};
    // The rows' end after an accepted row: what the report prints once after them.
    const auto finish = [&] {
        // Needs a printed row, so a report without rows never runs run.ended; `finished` keeps it
        // to one call, since several paths come here.
        if (finished || first || !run.ended) return;
        finished = true;
        run.ended();
    };
    rv::report::RecordFeed feed;
    feed.read = [&]() -> int {
        if (ended) return rv::err::RecordNotAvailable;
        if (failed.code != 0) {
            ended = true;
            finish();
            readTable = failed.table;
            return rv::failWith(failed.code);
        }
        // The rows are opened by the first read, not before the run; a failure is told with
        // message 36 and then ends the rows like an empty report.
        if (!opened) {
            opened = true;
            int rc = 0;
            if (run.view) {
                if (run.start) {
                    run.view->primary().clearRecord();
                    run.start();
                    rc = run.view->setFrom();
                } else {
                    rc = run.view->set();
                }
            } else if (run.open) {
                rc = run.open();
            }
            if (rc != 0) {
                rvint::STANDARDWARNING(36);
                ended = true;
                return rv::err::RecordNotAvailable;
            }
        }
        const int rc = run.view ? run.view->next() : run.read ? run.read() : rv::err::RecordNotAvailable;
        if (rc != 0) finish();
        return rc;
    };
    feed.accept = [&] {
        const RowTest t = run.test ? run.test() : RowTest::Accepted;
        if (t == RowTest::End) {
            // The row that answers End is itself not printed, and the next read stops at this
            // flag.
            ended = true;
            finish();
        }
        return t == RowTest::Accepted;
    };
    feed.readError = [&](int) { rvint::STANDARDWARNING(35, readTable); };
    // The key value each related row was last read for (RelatedRow::keyValue).
    std::vector<std::optional<int64_t>> readFor(run.related.size());
    feed.print = [&] {
        if (first) {
            first = false;
            if (run.opened) run.opened();
        }
        for (size_t i = 0; i < run.related.size(); ++i) {
            const RelatedRow& r = run.related[i];
            if (r.keyValue) {
                const int64_t value = r.keyValue();
                // An empty optional equals no number, so the first row reads even for key 0. Keys
                // 5, 5, 7 give two reads; a failed read is not repeated for the same value.
                if (readFor[i] == value) continue;
                readFor[i] = value;
            }
            readRelated(r);
        }
        if (run.row) run.row();
    };

    rv::report::RunOptions options;
    options.caption = "Genererer rapport";
    options.estimate = run.estimate;
    options.total = run.total;
    options.zeroEstimateStays = run.zeroEstimateGivesZero;
    options.lineText = run.writingLine ? "Skriver rapport...." : "";
    options.perTick = run.perTick;
    options.cancel = run.cancel;
    options.cancelTip = run.cancelTip;
    const rv::report::RunResult result = rv::report::runPreviewed(report, feed, options);
    if (run.view) run.view->close();
    failed = {};
    const bool completed = run.completedAnswers && result.outcome == rv::report::RunOutcome::Complete;
    rvdb::GlobalResponse = result.printed || completed ? 1 : 2;
    return result;
}

bool eachOf(rv::storage::TableRef table, int key, const char* name, const std::function<bool()>& same,
            const std::function<void()>& each, const std::string& where, const std::vector<rv::storage::SqlValue>& params,
            int components) {
    rv::storage::View walk(table.table());
    walk.where(where, params);  // none: every record of the range
    walk.order(key).range(components);
    int rc = walk.set();  // the range from its first record, whichever way the key's later parts run
    walk.readAhead(500);
    while (rc == 0 && (rc = walk.next()) == 0 && same()) each();
    walk.close();
    // Running out of records and `same` answering false both count as success; what `each` did
    // before a failure is not undone here.
    if (rc != 0 && rc != rv::err::RecordNotAvailable) {
        failRead(name);
        return false;
    }
    return true;
}

// Rows not flushed are lost: with a batch of 500, 1200 adds commit at 500 and 1000, and the last
// 200 need a flush before this runs.
BatchAdd::~BatchAdd() {
    if (write_ != BatchWrite::EachRow) table_.table().dropQueued();
    if (open_) rv::storage::rollbackTransaction();
}

namespace {
int (*rowAdd)() = nullptr;
}  // namespace

void setBatchRowAdd(int (*add)()) { rowAdd = add; }

int BatchAdd::writeQueued() {
    rv::storage::Table& t = table_.table();
    int rc = write_ == BatchWrite::EachRow || t.queuedAdds() == 0 ? 0 : t.addQueued();
    // A failed write empties the queue, so its rows cannot slip into a later batch.
    if (rc) t.dropQueued();
    if (rc == 0 && write_ == BatchWrite::Loaded) rc = t.deferIndexesToUse();  // each index in one pass, made now or at its first read
    return rc;
}

int BatchAdd::add() {
    if (!open_) {
        rv::storage::Table* t = &table_.table();
        if (int rc = rv::storage::beginTransaction({t})) return rc;
        // Set before the indexes are deferred: if that fails, the destructor still rolls back.
        open_ = true;
        if (write_ == BatchWrite::Loaded) {
            if (int rc = t->deferIndexes(true)) return rc;
        }
    }
    if (rowAdd) {
        if (int rc = rowAdd()) return rc;
    } else if (write_ != BatchWrite::EachRow) {
        if (int rc = table_.table().queueAdd()) {
            table_.table().dropQueued();
            return rc;
        }
    } else if (int rc = table_.add()) {
        return rc;
    }
    // The code returned may come from writing the whole batch, not from this row.
    return ++pending_ >= batch_ ? flush() : 0;
}

int BatchAdd::flush() {
    if (!open_) return 0;
    // Reset before writing, so that after a failure the destructor does not roll back a second
    // time and the next add begins a new transaction.
    open_ = false;
    pending_ = 0;
    int rc = writeQueued();
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc) {
        const rv::ErrorState kept = rv::errorState();  // the write's, not the rollback's
        rv::storage::rollbackTransaction();
        rv::restoreErrorState(kept);
        return rc;
    }
    return 0;
}

}  // namespace rvforms
