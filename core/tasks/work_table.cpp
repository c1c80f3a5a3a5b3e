/*
 * Keeps a private TMP_TAS for one report run, fills it, reads it back in sorted order, and runs
 * the three task-type rows of the report dialogs. A run is made first and must outlive the feeds
 * that refer to it; the fill writes rows through it, and the report then reads them. Writes gather
 * in one open transaction, which is committed before rows are counted or first read. The row
 * travels in the shared TTAS buffer, so the group keys hold for the row read last. The task-type
 * rows stand apart and work on the three type tables through field and key names.
 */
#include "core/tasks/work_table.h"

#include <cctype>

#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using rv::report::RecordFeed;
using rv::report::RunOptions;
using rv::report::RunOutcome;

namespace {

constexpr int kRowsPerTick = 25;
// Head of this thread's chain of live runs, linked through outer_. Runs must end in the reverse
// order of their start, or the chain is left pointing at the wrong one.
thread_local WorkTableRun* innermost = nullptr;

}  // namespace

std::string WorkTableRun::parent() {
    const std::string own = GLO.UserTmpDir.clip();
    return own.empty() ? rv::joinPath(rv::workingFolder(), "systmp") : own;
}

WorkTableRun* WorkTableRun::current() { return innermost; }

// outer_ takes the previous run before innermost is replaced. This happens for a failed run too,
// as the destructor restores the chain either way.
WorkTableRun::WorkTableRun()
    : tables_(std::make_unique<rv::storage::PrivateTables>(parent(), std::vector<rv::storage::Table*>{&TMP_TAS.table()})), outer_(innermost) {
    innermost = this;
    rv::storage::Table& t = TMP_TAS.table();
    // Each step is tried only when the one before it succeeded. On failure ok_ stays false and
    // folder_ empty, so rows() gives 0 and the feed's first read returns an error.
    if (!tables_->ok() || t.create() != 0 || t.open() != 0) {
        rvint::STANDARDWARNING(36, "TMP_TAS");
        return;
    }
    // Without the cut, the parent of "/u/run/" would come out as "/u/run" instead of "/u". The
    // size test leaves a bare "/" alone.
    folder_ = rv::storage::locateTable(t.diskName()).folder;
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    t.clearRecord();
    ok_ = true;
}

// The order matters: open writes are rolled back while the table is still open, and the table is
// closed before its folder is removed.
WorkTableRun::~WorkTableRun() {
    innermost = outer_;
    if (writing_) rv::storage::rollbackTransaction();
    TMP_TAS.table().close();
    tables_.reset();  // the table named back, the folder and its database gone
}

int WorkTableRun::write(bool put) {
    rv::storage::Table& t = TMP_TAS.table();
    // The first write opens the transaction. If that fails, the row is still written and the next
    // write tries again.
    if (!writing_ && rv::storage::beginTransaction({&t}) == 0) writing_ = true;
    return put ? t.put() : t.add();
}

int WorkTableRun::flush() {
    if (!writing_) return 0;
    // Cleared before the commit, so after a failed commit, rolled back here, the destructor
    // doesn't roll back a second time.
    writing_ = false;
    if (const int rc = rv::storage::commitTransaction()) {
        rv::storage::rollbackTransaction();
        return rc;
    }
    return 0;
}

int WorkTableRun::rows() {
    if (!ok_) return 0;
    flush();
    return TMP_TAS.table().records();
}

RunOutcome fillWorkTable(const RecordFeed& feed) {
    RunOptions options;
    options.caption = "Processing Records";
    options.startText = "0% Completed";
    options.endText = "Process Completed";
    options.total = [] { return int64_t{0}; };  // not counted beforehand: the start text stays
    options.perTick = kRowsPerTick;
    return rv::report::run(feed, options);
}

RecordFeed workTableRows(WorkTableRun& run, std::string tableName, WorkTableOrder order) {
    rv::storage::Table& t = TMP_TAS.table();
    t.clearRecord();
    bool placed = false;
    const int key = order == WorkTableOrder::Priority ? TMP_TAS_Fields::PrioritetKey : TMP_TAS_Fields::SortIdKey;
    RecordFeed feed;
    feed.read = [&t, &run, placed, key]() mutable {
        if (!run.ok()) return static_cast<int>(rv::err::RecordNotAvailable);
        // Placing waits for the first read, so that rows written after the feed was made are
        // committed and included.
        if (!placed) {
            placed = true;
            run.flush();
            if (const int rc = t.set(key)) return rc;
        }
        if (const int e = rv::faultAt(kWorkTableReadFault)) return e;
        return t.next();
    };
    feed.readError = [tableName = std::move(tableName)](int) { rvint::STANDARDWARNING(35, tableName); };
    return feed;
}

rv::report::RunResult runWorkTableReport(rv::report::Report& report, const RecordFeed& feed, WorkTableRun& run) {
    RunOptions options;
    options.caption = "Genererer rapport";
    options.total = [&run] { return int64_t{run.rows()}; };
    options.perTick = kRowsPerTick;
    return rv::report::runPreviewed(report, feed, options);
}

std::function<std::string()> workTableGroup(WorkTableLevel level) {
    const int n = static_cast<int>(level);
    return [n] {
        // Both lists are indexed by the WorkTableLevel value and must keep its order. They are
        // built at each call, so the key follows the row now in the buffer.
        const rv::String<20>* sorts[] = {&TTAS.MET_SORT, &TTAS.TN1_SORT, &TTAS.TN2_SORT, &TTAS.TN3_SORT, &TTAS.TAS_SORT};
        const rv::Decimal<15, 0>* ids[] = {&TTAS.MET_ID, &TTAS.TN1_ID, &TTAS.TN2_ID, &TTAS.TN3_ID, &TTAS.TAS_ID};
        std::string key = sorts[n]->clip();
        // Folded to upper case because the table's order ignores case: "b" and "B" with one id
        // must not split a group. The unsigned cast keeps toupper defined for letters outside
        // ASCII.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The separator keeps text and id apart: without it "B1" with id 2 and "B" with id 12
        // would both give "B12".
        return key + '\x1f' + std::to_string(rv::Dec(*ids[n]).toInt());
    };
}

// The task-type rows.

namespace {

const rv::storage::TableRef& typeTable(int n) {
    static const rv::storage::TableRef tables[] = {TaskTyp1, TaskTyp2, TaskTyp3};
    return tables[n];
}

}  // namespace

void TaskTypeRows::declare(rv::ui::Container& into) {
    const rv::String<12>* captions[] = {&GLOP.F.BETTY1, &GLOP.F.BETTY2, &GLOP.F.BETTY3};
    const rv::String<1>* used[] = {&GLOP.F.BRUKTTY1, &GLOP.F.BRUKTTY2, &GLOP.F.BRUKTTY3};
    for (int n = 0; n < 3; ++n) {
        Row& r = rows_[n];
        rv::ui::Container& row = into.group("").sideBySide();
        r.caption = &row.prompt(captions[n]->clip());
        // The entries are bound to code and name in rows_, so this object must live as long as the
        // window.
        r.entry = &row.entry(r.code, "@s5");
        r.lookup = &row.button("...");
        r.lookup->setTip("Velg " + captions[n]->clip());
        row.entry(r.name, "@s40").setReadOnly();
        if (used[n]->blank()) {
            r.entry->hide();
            r.lookup->hide();
        }
    }
}

// The entry's text may carry trailing blanks: "12   " gives "12", and an entry of blanks gives "",
// which counts as no code.
std::string TaskTypeRows::code(int n) const {
    std::string c = rows_[n].code;
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c.substr(0, 5);
}

void TaskTypeRows::showNames() {
    for (int n = 0; n < 3; ++n) {
        Row& r = rows_[n];
        // Cleared first, so an empty or unknown code doesn't keep the name of the code before it.
        r.name.clear();
        const std::string c = code(n);
        if (c.empty()) continue;
        rv::storage::Table& t = typeTable(n).table();
        t.clearRecord();
        rvforms::setFieldText(t, rvforms::fieldIndex(t.def(), "NR"), c);
        if (t.get(t.def().keyIndex("NrKey")) == 0) r.name = rvforms::fieldText(t, rvforms::fieldIndex(t.def(), "NAVN")).substr(0, 40);
    }
}

// The picker starts from the code placed in the table's buffer and leaves its choice there, from
// where it is read back. A cancel returns false with the row's code unchanged.
bool TaskTypeRows::pick(int n) {
    rv::storage::Table& t = typeTable(n).table();
    t.clearRecord();
    rvforms::setFieldText(t, rvforms::fieldIndex(t.def(), "NR"), code(n));
    static const char* const pickers[] = {"TBL_TASKTYP1", "TBL_TASKTYP2", "TBL_TASKTYP3"};
    if (!rvint::selectByName(pickers[n])) return false;
    rows_[n].code = rvforms::fieldText(t, rvforms::fieldIndex(t.def(), "NR"));
    return true;
}

bool TaskTypeRows::handle(rv::ui::Window& w, const rv::ui::Event& e) {
    for (int n = 0; n < 3; ++n) {
        Row& r = rows_[n];
        if (e.accepted(*r.entry)) {
            const std::string c = code(n);
            if (!c.empty()) {
                rv::storage::Table& t = typeTable(n).table();
                t.clearRecord();
                rvforms::setFieldText(t, rvforms::fieldIndex(t.def(), "NR"), c);
                // The picker opens only when the lookup fails. An emptied entry skips both and
                // goes on to showNames(), which blanks the name.
                if (t.get(t.def().keyIndex("NrKey")) != 0 && !pick(n)) {
                    w.select(*r.entry);  // cancelled: the typed text stays, and nothing more
                    return true;
                }
            }
            showNames();
            return true;
        }
        if (e.accepted(*r.lookup)) {
            pick(n);
            showNames();
            return true;
        }
    }
    return false;
}

}  // namespace rvtasks
