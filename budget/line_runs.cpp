/*
 * Starts, limits and writes a run over budget lines. startRun hands the run its context once the
 * tables are open, and runEvents drives its window. The user's limits pass rangesHold as a whole,
 * while Ranges::holds tests single lines; both order periods by the same number, so they agree on
 * what lies between two periods. Rows go through writeRow, which belongs inside the callback given
 * to writeRun, because writeRun alone begins, commits or rolls back. The table buffers and the row
 * writer are shared by the whole program, so runs are not independent of each other.
 */
#include "budget/line_runs.h"

#include "budget/budget.h"
#include "budget/model.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;

namespace {
constexpr int kTransactionWaitMs = 2000;

// Year and period become one sortable number: 2024 and 13 give 202413, still below 202501. This
// holds while the period stays under 100.
long long periodIndex(int year, int period) { return static_cast<long long>(year) * 100 + period; }
}  // namespace

Ranges Ranges::standard() {
    Ranges r;
    const int32_t now = rv::today();
    // From and to start out equal, so the standard limits cover a single period: in March 2025
    // both are 2024/3.
    r.yearFrom = r.yearTo = rv::yearOf(now) - 1;
    r.periodFrom = r.periodTo = rv::monthOf(now);
    return r;
}

bool Ranges::holds(int year, int period, long employee, const rv::Dec& assignment) const {
    const long long at = periodIndex(year, period);
    // The period is never compared alone, so limits may cross a year end: 2023/11 to 2024/2 holds
    // 2024/1 (202401) but not 2023/10 (202310). Both ends are included.
    if (at < periodIndex(yearFrom, periodFrom) || at > periodIndex(yearTo, periodTo)) return false;
    if (employeeFrom != 0 && employee < employeeFrom) return false;
    if (employeeTo != 0 && employee > employeeTo) return false;
    if (!assignmentFrom.isZero() && assignment < assignmentFrom) return false;
    if (!assignmentTo.isZero() && assignment > assignmentTo) return false;
    return true;
}

bool Ranges::holds(const BudLin_Fields& line) const { return holds(line.AAR, line.PERIODE, line.ANS_ID, rv::Dec(line.OPP_ID)); }

void RangeControls::declare(rv::ui::Container& where, Ranges& r, const char* assignmentPrompt) {
    rv::ui::Container& g = where.group("");
    rv::ui::Container& head = g.group("").sideBySide();
    head.prompt("");
    head.prompt("Fra");
    head.prompt("Til");
    rv::ui::Container& period = g.group("").sideBySide();
    period.prompt("År/periode:");
    yearFrom = &period.spin(r.yearFrom, "@n_4", rv::Dec(1900), rv::Dec(2999));
    period.spin(r.periodFrom, "@n_2", rv::Dec(1), rv::Dec(13));
    period.spin(r.yearTo, "@n_4", rv::Dec(1900), rv::Dec(2999));
    period.spin(r.periodTo, "@n_2", rv::Dec(1), rv::Dec(13));
    rv::ui::Container& person = g.group("").sideBySide();
    person.prompt("Person:");
    employeeFrom = std::make_unique<NumberLookup>(person, Register::Employee, r.employeeFrom, "@n_6");
    employeeTo = std::make_unique<NumberLookup>(person, Register::Employee, r.employeeTo, "@n_6");
    rv::ui::Container& assignment = g.group("").sideBySide();
    assignment.prompt(assignmentPrompt);
    assignmentFrom = std::make_unique<NumberLookup>(assignment, Register::Assignment, r.assignmentFrom, "@n_10");
    assignmentTo = std::make_unique<NumberLookup>(assignment, Register::Assignment, r.assignmentTo, "@n_10");
    group = &g;
}

bool RangeControls::handle(const rv::ui::Event& e) {
    // The first look-up that takes the event ends the search. The null test lets this be called
    // before declare has made the look-ups.
    for (NumberLookup* l : {employeeFrom.get(), employeeTo.get(), assignmentFrom.get(), assignmentTo.get()})
        if (l && l->handle(e)) return true;
    return false;
}

// Needs declare first, since the look-ups are used here without a null test.
void RangeControls::fixEmployee() {
    employeeFrom->enable(false);
    employeeTo->enable(false);
}

void RangeControls::fixAssignment() {
    assignmentFrom->enable(false);
    assignmentTo->enable(false);
}

void startRun(std::initializer_list<rv::storage::TableRef> more,
              const std::function<void(const RunContext&, const BudVer_Fields& version)>& run) {
    // Taken before the read-only test, so that a refused run has also used up its hand-over.
    const HandOver h = takeHandOver();
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{BudLin, BUL_Vis, BUV_Vis, ANSKART, OPPDRAG, Oppdrag_Vis};
    // Both table uses stay in scope until run returns, so the callback works within them.
    rvint::TableUse also(more);
    if (!use.ok() || !also.ok()) return;
    BudVer_Fields version{};
    readVersion(h.version, version);
    run({h.version, static_cast<long>(h.employee.toInt()), h.assignment}, version);
}

void runEvents(rv::ui::Window& w, const std::function<void()>& opened, const std::function<void(const rv::ui::Event&)>& event) {
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) opened();
        else event(e);
    }
}

bool rangesHold(const Ranges& r, rv::ui::Window& w, const RangeControls& c) {
    const char* text = nullptr;
    // Only the first failing check is told, a missing year before reversed limits.
    if (r.yearFrom == 0) text = " Fra År må angis.";
    else if (periodIndex(r.yearTo, r.periodTo) < periodIndex(r.yearFrom, r.periodFrom) || r.employeeTo < r.employeeFrom ||
             r.assignmentTo < r.assignmentFrom)
        text = " Til-verdien kan ikke være lavere enn Fra-verdien.";
    if (!text) return true;
    inform(text);
    if (c.yearFrom) w.select(*c.yearFrom);
    return false;
}

namespace {
// While null, writeRow goes straight to the table; setting null again restores that.
RowWriter rowWriter = nullptr;
}  // namespace

void setRowWriter(RowWriter writer) { rowWriter = writer; }

int writeRow(rv::storage::Table& table, bool remove) {
    if (rowWriter) return rowWriter(table, remove);
    return remove ? table.erase() : table.put();
}

int writeRun(const std::function<int()>& writes, int failure, const char* nothingDone) {
    if (rv::storage::beginTransaction({&BudLin.table(), &BUL_Vis.table()}, kTransactionWaitMs) != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(34, "Update", "BudLin");
        return rv::errorCode() != 0 ? rv::errorCode() : 1;
    }
    // A failed commit takes the same path as a failed write; only a commit that gives 0 counts as
    // success.
    int rc = writes();
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc == 0) return 0;
    if (rc == kRunRefused) {
        rv::storage::rollbackTransaction();
        return rc;
    }
    rvint::SAVEERRORSTATE();  // keeps the failure to tell, and rolls back
    rvint::STANDARDWARNING(failure, "BudLin");
    warn(nothingDone);
    return rc;
}

}  // namespace rvbudget
