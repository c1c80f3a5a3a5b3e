/*
 * Drives a report from a view or from the caller's own open and read functions, and keeps the
 * related rows it looks up on the way. The runner pulls rows through a feed: read delivers a row,
 * accept tests it, and print fills the related records before the row is printed. A failure while
 * printing is parked per thread and ends the run at the next read. GlobalResponse tells the caller
 * whether anything was printed.
 */
#include "invoicing/reports/report_run.h"

#include <algorithm>

#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace rvfakt {

namespace {
// A row's read of another table that failed: its code and the table, reported by the next read.
struct FailedRead {
    int code = 0;
    std::string table;
};
thread_local FailedRead failed;
}  // namespace

// Takes the thread's current error code, so call it before anything else resets that code; with no
// error set it counts as RecordNotFound.
void failRead(const std::string& table) { failed = {rv::errorCode() ? rv::errorCode() : rv::err::RecordNotFound, table}; }

// Clears the record, lets setKey fill the key fields, then answers from the kept rows or by a get.
// On failure the record is left blank and the result is false.
bool RelatedRows::read(const RelatedRow& r) {
    rv::storage::Table& t = r.table.table();
    t.clearRecord();
    r.setKey();
    const rv::storage::TableDef& def = t.def();
    Table* kept = nullptr;
    for (Table& k : tables_)
        if (k.def == &def && k.key == r.key) kept = &k;
    if (!kept) kept = &tables_.emplace_back(Table{&def, r.key, 0, 0, {}});
    // What was kept of a table that changed since, as this connection sees it, is gone.
    auto dropChanged = [&] {
        if (kept->writes == t.writeCount() && kept->version == t.readVersion()) return;
        kept->rows.clear();
        kept->writes = t.writeCount();
        kept->version = t.readVersion();
    };
    dropChanged();
    // A key number outside the table's keys has no value to look up by, so such a row is fetched
    // every time and not kept.
    const bool keyed = r.key >= 0 && r.key < static_cast<int>(def.keys.size());
    if (keyed) {
        rv::storage::encodeKey(def, def.keys[r.key], t.record(), value_);
        if (auto it = kept->rows.find(value_); it != kept->rows.end()) {
            const Kept& k = it->second;
            if (k.code == 0) {
                std::copy(k.record.begin(), k.record.end(), t.record());
                for (size_t m = 0; m < k.memos.size(); ++m) t.memo(static_cast<int>(m)) = k.memos[m];
                rv::succeeded();
            } else {
                t.clearRecord();
                // A kept miss sets the error state again, so the caller sees a failure just as
                // after a get.
                rv::failWith(k.code, t.openName());
            }
            return k.code == 0;
        }
    }
    ++reads_;
    const int code = t.get(r.key);
    if (code != 0) t.clearRecord();  // blank, memos too, as rvforms::readOrClear leaves it
    dropChanged();                   // the get was a read: the entries hold what it saw
    // Misses are kept as well as hits; other errors are not, so the next request tries the get
    // again.
    if (keyed && (code == 0 || code == rv::err::RecordNotFound)) {
        // At the limit the table's kept rows are all dropped at once, which bounds memory without
        // tracking their age.
        if (kept->rows.size() >= kMaxKept) kept->rows.clear();
        Kept& k = kept->rows[value_];
        k.code = code;
        if (code == 0) {
            k.record.assign(reinterpret_cast<const char*>(t.record()), def.recordSize);
            k.memos.resize(def.memos.size());
            for (size_t m = 0; m < def.memos.size(); ++m) k.memos[m] = t.memo(static_cast<int>(m));
        }
    }
    return code == 0;  // the thread's error state as the get left it
}

std::function<int64_t()> sizeOf(rv::storage::TableRef table) {
    return [table] { return static_cast<int64_t>(table.records()); };
}

rv::report::RunResult runInvoicingReport(rv::report::Report& report, const InvoicingReport& run) {
    // Stays 2 on the early return below, so a run that could not use its tables counts as not
    // printed.
    rvdb::GlobalResponse = 2;
    std::vector<const rv::storage::TableDef*> defs;
    for (const rv::storage::TableRef& t : run.tables) defs.push_back(&t.def());
    rvint::TableUse use(defs);
    if (!use.ok()) return {};

    bool opened = false, ended = false, first = true;
    std::string readTable = run.tableName;
    failed = {};
    RelatedRows related;
    rv::report::RecordFeed feed;
    feed.read = [&]() -> int {
        if (ended) return rv::err::RecordNotAvailable;
        // If printing row 5 calls failRead, the read for row 6 returns that code, and readError
        // names the failed table instead of the main one.
        if (failed.code != 0) {
            ended = true;
            readTable = failed.table;
            return rv::failWith(failed.code);
        }
        if (!opened) {
            opened = true;
            int rc = 0;
            if (run.view) {
                if (run.start) {
                    // start fills in the key fields from which setFrom positions the view, so the
                    // record must be blank first.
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
        if (run.view) return run.view->next();
        return run.read ? run.read() : rv::err::RecordNotAvailable;
    };
    feed.accept = [&] {
        const RowTest t = run.test ? run.test() : RowTest::Accepted;
        // The row that gives End is not printed, and the next read stops the run.
        if (t == RowTest::End) ended = true;
        return t == RowTest::Accepted;
    };
    feed.readError = [&](int) { rvint::STANDARDWARNING(35, readTable); };
    feed.print = [&] {
        // opened waits for the first accepted row, so it does not run for an empty report.
        if (first) {
            first = false;
            if (run.opened) run.opened();
        }
        for (const RelatedRow& r : run.related) related.read(r);
        if (run.row) run.row();
    };

    rv::report::RunOptions options;
    options.caption = "Genererer rapport";
    options.estimate = run.estimate;
    options.total = run.total;
    options.lineText = run.writingLine ? "Skriver rapport...." : "";
    const rv::report::RunResult result = rv::report::runPreviewed(report, feed, options);
    if (run.view) run.view->close();
    // Cleared again so that a failure on the last row does not stay on the thread.
    failed = {};
    rvdb::GlobalResponse = result.printed ? 1 : 2;
    return result;
}

}  // namespace rvfakt
