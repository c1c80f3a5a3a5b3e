#pragma once
// The run every previewed report over one view goes through (RV-FAKT's report set, RVRAP's
// reports): its tables opened through the use
// counters for the run, the rows of one view read a slice at a time under the progress window
// ("Genererer rapport", "0% ferdig", a text line of "Skriver rapport...." or none, "Avbryt"), each
// row through the report's row test (accepted, filtered, or the end), its related rows looked up
// (a missing one leaves its buffers cleared, memos too, so its fields print blank; each key value
// is read once for the run, readRelated), the report's
// own work for the row (which prints its detail, prints it under a condition, or prints an
// invisible detail that only feeds the sums), and the pages shown in the print preview.
//
//   ReportSelection s = takeSelection();                  // first of all: the report's values
//   rv::storage::View view(OPPDRAG.table());
//   view.order(OPPDRAG_Fields::OPPDRAG_KEY).where("\"OPPDRKND\" <> ?", {int64_t{99999}});
//   ReportRun run;
//   run.tables = {OPPDRAG, KUNKART};
//   run.tableName = "OPPDRAG";
//   run.view = &view;
//   run.start = [&] { OPP.OPPDRAGNR = s.FraOppdrag; };    // none: from the start of the key
//   run.test = [&] { return inRange() ? RowTest::Accepted : RowTest::Filtered; };
//   run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = OPP.OPPDRKND; }}};
//   run.opened = [&] { heading = "..."; };                 // when the first row is accepted
//   run.row = [&] { compute(); report.print(detail); };
//   runReport(report, run);
//
// No row accepted: the progress window closes at once and nothing is shown or told. "Avbryt"
// stops the run: nothing is shown. A view that cannot be opened is message 36 and the run ends as
// when nothing is found; a read error other than the end is message 35 with the table's name,
// and the pages made so far are previewed. The thread's GlobalResponse is 1 when the user printed
// the pages from the preview, else 2. The old file driver's read-ahead switch for a scan
// ("QUICKSCAN=on" and "off") has no counterpart: the storage layer's walks read ahead by
// themselves.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/tableref.h"

namespace rv::storage {
class View;
}

namespace rvforms {

enum class RowTest {
    Accepted,  // the row is processed
    Filtered,  // passed over; reading goes on
    End,       // reading stops as at the end of the data
};

// A row of another table read for each accepted row by a unique key: `setKey` puts the key's
// fields from the current row into the table's buffer. With `keyValue` (the key's value in the
// current row) a report run reads it only when that value differs from the row's before: rows that
// come in its order (an invoice's rows, of one customer) keep what the first of them read, since
// nothing else of the run changes the table's buffer.
struct RelatedRow {
    rv::storage::TableRef table;
    int key;
    std::function<void()> setKey;
    std::function<int64_t()> keyValue = {};
};

// `r`'s row into its table's buffer as rvforms::readOrClear leaves it (a missing one clears the
// buffer, memos too), and the thread's error state as the read left it; true when found. A key
// value read before in the run is answered from what the table kept of it (Table::getKept), so a
// row's work reads its related rows and does not put, erase or take positions of them.
bool readRelated(const RelatedRow& r);

struct ReportRun {
    // Opened for the run (created when missing) unless the thread holds them open already.
    std::vector<rv::storage::TableRef> tables;
    std::string tableName;  // the table message 35 names

    // The rows: a view the report has built (order, joins, condition), opened as the progress
    // window opens; `start` puts a start value into its primary's buffer (the view then starts at
    // it), without `start` it starts at the beginning of its key. Or, for rows that are not one
    // view's, `open` (0, or an error for message 36) and `read` (0, 33 at the end, or an error).
    rv::storage::View* view = nullptr;
    std::function<void()> start;
    std::function<int()> open;
    std::function<int()> read;

    std::function<RowTest()> test;  // none: every row is accepted
    std::vector<RelatedRow> related;  // read through readRelated
    std::function<void()> opened;   // the run's headings, set as the first row is accepted
    std::function<void()> row;      // the row's work: it prints what it prints
    // When the rows end (their end, the row test's End or a read error) after a row was accepted:
    // what prints once after the last row's work, before the last page ends (a total line of
    // values the rows went on changing after the last detail printed, which a footer would miss).
    std::function<void()> ended;

    // The rows the percentage counts against: a fixed number, or `total` asked as the run starts
    // (the record count of the table read, sizeOf).
    int64_t estimate = 500;
    std::function<int64_t()> total;
    // A fixed estimate of 0 gives "0% ferdig" for the whole run, as a total of 0 does (else 100 %).
    bool zeroEstimateGivesZero = false;
    bool writingLine = false;  // the text line "Skriver rapport...." (else empty)
    int perTick = 25;          // rows printed per timer event of the progress window
    // GlobalResponse 1 after a completed run also when the preview closes unprinted.
    bool completedAnswers = false;
    // The progress window's stop button and its tip ("Cancel", "Cancel Report").
    std::string cancel = "Avbryt";
    std::string cancelTip;
};

// The record count of a table, for ReportRun::total (the table is open by then).
std::function<int64_t()> sizeOf(rv::storage::TableRef table);

// From a row's work: a read of another table failed (its code in the thread's error state). The
// run ends there as after a read error of its own rows: message 35 names `table`, and the pages
// made so far are previewed.
void failRead(const std::string& table);

// From a row's work: the records of `table` whose `key` starts with the value the buffer holds,
// one after the other through `each`, while `same` says the record read still belongs (or the
// row's work wants more). The walk is a view held to the key's first component (View::range), read
// ahead 500 records at a time: it costs the reads of those records. A read error other than the
// end is failRead(name) and gives false. `where` (the program's own SQL over the table's columns,
// '?' bound to `params`) leaves out, in the database, records that `each` would pass over anyway.
// `components`: the key's first components the walk is held to (a year and a customer), each
// of them in the buffer.
bool eachOf(rv::storage::TableRef table, int key, const char* name, const std::function<bool()>& same,
            const std::function<void()>& each, const std::string& where = {}, const std::vector<rv::storage::SqlValue>& params = {},
            int components = 1);

// Runs the report to its preview (see above); GlobalResponse is set.
rv::report::RunResult runReport(rv::report::Report& report, const ReportRun& run);

// For tests: what adds a batch's row in place of the table's own add (nullptr: back to it).
void setBatchRowAdd(int (*add)());

// How a BatchAdd writes its rows. EachRow: each add() adds its row at once (Table::add), so that a
// row its unique key refused is the caller's to judge. Queued: add() keeps the row and the batch
// writes them as INSERTs of many rows (Table::queueAdd, addQueued), as many at a time as the
// table queues, inside the batch's transaction: a write error (a refused key among them) comes
// from the add() that wrote them or from flush(), and fails the batch. For a work table the run fills anew, whose
// rows none refuses (numbered within the run). Loaded: as Queued, into a run's own table emptied
// for it (HelperTables, a PrivateFolder's): the key indexes are left out while a transaction's
// rows go in; as it is flushed, before its commit, the unique keys' are made, each other key's
// when the table is first read by it (Table::deferIndexes, deferIndexesToUse: the readers of a
// work table go by few of its keys). A failed or dropped batch brings the indexes back with its
// rollback. For a batch of the whole run (batch INT_MAX).
enum class BatchWrite { EachRow, Queued, Loaded };

// Rows added to a table (open) in batches of `batch` a transaction: a run's helper table in a
// database of its own, so no writer of the data folder waits for it. add() and flush() give 0 or
// the error; a failed add leaves the batch open (a row its unique key refused is the caller's to
// judge), a failed flush rolls it back. An open batch is committed by flush() and rolled back at
// the end.
class BatchAdd {
public:
    explicit BatchAdd(rv::storage::TableRef table, int batch = 100, BatchWrite write = BatchWrite::EachRow)
        : table_(table), batch_(batch), write_(write) {}
    ~BatchAdd();
    BatchAdd(const BatchAdd&) = delete;
    BatchAdd& operator=(const BatchAdd&) = delete;
    // The row in the buffer (through the stand-in of setBatchRowAdd while a test has one).
    int add();
    int flush();

private:
    int writeQueued();
    rv::storage::TableRef table_;
    int batch_;
    BatchWrite write_;
    int pending_ = 0;
    bool open_ = false;
};

}  // namespace rvforms
