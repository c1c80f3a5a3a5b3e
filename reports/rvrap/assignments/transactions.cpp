/*
 * Prints the transactions or totals of one chosen assignment at three levels of detail.
 * assignmentReport fills a description with headings, columns, tables and callbacks and hands it
 * to kit::transactionReport, which does the printing. Rows are chosen in two stages:
 * assignmentRows narrows the view by key, access and ranges, and assignmentRowAccepted then tests
 * the row in the TRA buffer.
 */
#include "reports/rvrap/assignments/transactions.h"

#include <string>

#include "data/integrity/access.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/transaction_report.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/view.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;

namespace {

// Joins the two ends with a hyphen, so 2010 and 2012 become "2010-2012". Equal ends are written
// twice, as in "5-5".
std::string range(const Dec& from, const Dec& to) { return from.toString() + "-" + to.toString(); }

void assignmentReport(kit::Level level) {
    // Several callbacks below refer to this local copy, so the report has to be finished before
    // the function returns. The call at the end does that.
    const Selection s = runSelection(true);
    const std::string word = rv::shownTerm(s.BEOPPDRAG);
    kit::TransactionReport d;
    d.level = level;
    d.mode = kit::CoverageMode::of(s);
    d.title = "Pr. " + word;
    // The view holds a single assignment, so grouping by its number gives one group around the
    // whole report.
    d.wholeGroup = [](rv::report::Report& r) -> rv::report::Group& { return r.group(TRA.TRAOPPDRAG); };
    d.area = {500, 1900, 7300, 9300};
    d.header = {500, 300, 7300, 1550};
    d.heading = [&s, word](Band& h, const kit::CoverageValues& v) {
        h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
        h.computed([&v] { return v.TYPEVALG; }, {4600, 0, 2700, 0}).right();
        h.computed([p = "Pr. " + word + ":"] { return p; }, {0, 220, 1200, 0}).bold();
        // The text is put together once, when the heading is declared, because the selection copy
        // does not change during the run.
        h.computed([t = s.Oppdragnr.value().toString() + " " + s.OPPDRAGNAVN.clip() + "  " + s.KUNDENAVN.clip()] { return t; }, {1250, 220, 5000, 0});
        h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 220, 1000, 0}).right();
        h.computed([t = "År: " + range(Dec(s.AarFra), Dec(s.AarTil)) + "  Periode: " + range(Dec(s.PeriodeFra), Dec(s.PeriodeTil)) + "  Ansatt: " +
                        range(Dec(s.AnsattnrFra), Dec(s.AnsattnrTil)) + "  Sumlinje: " + range(Dec(s.SumlinjenrFra), Dec(s.SumlinjenrTil))] { return t; },
                   {0, 440, 6200, 0});
        h.pageNumber({6300, 440, 1000, 0}).right();
    };
    d.barY = 1150;
    // The levels without lines head only their first column.
    if (level == kit::Level::Transaction) d.bar = {{"Dato", 0}, {"Ansatt", kit::kTextX}, {"Gjelder", kit::kSubjectX}};
    else d.bar = {{level == kit::Level::Activity ? "Art" : "Sumlinje", 0}};
    d.lineSubject = [] { return ANS.ANSKORTNVN.clip(); };
    // The width is what remains to the right of the text column, so the block ends at the report's
    // right edge, 7300.
    d.textBlock = {kit::kTextX, 200, 7300 - kit::kTextX, 400};
    d.totalCaption = "Totalt for " + word;
    d.rows.view = [&s](rv::storage::View& view) { assignmentRows(view, s); };
    d.rows.accepted = [&s] { return assignmentRowAccepted(s); };
    // Only the transaction level prints lines with long texts. This flag therefore adds TRANTEXT
    // to the tables and, further down, the matching lookup; the two have to go together.
    const bool lines = level == kit::Level::Transaction;
    d.rows.tables = lines ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, OPPDRAG, TRAKART, TRANTEXT}
                          : std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, TRAKART};
    d.rows.tableName = lines ? "TRANTEXT" : "TRAKART";
    d.rows.related = {kit::kEmployeeOfLine, kit::kActivityOfLine, kit::kAreaOfLine};
    if (lines) d.rows.related.push_back(kit::kTextOfLine);
    kit::transactionReport(d);
}

}  // namespace

void assignmentRows(rv::storage::View& view, const Selection& s) {
    // The key buffer is cleared and given the assignment number before range(1) is set below,
    // which holds the view to the first key field. The person and area ranges go along as
    // conditions with bound parameters.
    TRAKART.clearRecord();
    TRA.TRAOPPDRAG = s.Oppdragnr.value();
    // Of an assignment the user may open (its access list) only.
    const rvint::Condition rows = rvint::allOf(
        rvint::openableByUser(rvint::AccessOwner::Assignment, TRAKART.table(), TRAKART.def().fieldIndex("TRAOPPDRAG")),
        {"\"TRAANSATTNR\" >= ? AND \"TRAANSATTNR\" <= ? AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?",
         {int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}, int64_t{s.SumlinjenrFra}, int64_t{s.SumlinjenrTil}}});
    view.order(TRAKART_Fields::KEY_L4).range(1).where(rows.sql, rows.params);
}

bool assignmentRowAccepted(const Selection& s) {
    // The tests stop at the first failure. The period test takes year and period together: from
    // period 11 of 2019 to period 2 of 2020 includes period 12 of 2019, though 12 is above 2.
    return kit::typeAccepts(kit::code(s.TYPE.clip()), TRA.TRAKAT.clip() == "K") &&
           kit::inPeriodSpan(s.AarFra, s.PeriodeFra, s.AarTil, s.PeriodeTil, TRA.TRAAAR, TRA.TRAPERIODE) &&
           kit::invoicedAccepts(kit::code(s.FAKT_FILTER.clip()), TRA.TRAFANR);
}

// The three entry points differ in the level alone, which decides the columns, tables and lookups.
void RAPOPPDRAGTRANS() { assignmentReport(kit::Level::Transaction); }
void RAPOPPDRAGAKTIVITET() { assignmentReport(kit::Level::Activity); }
void RAPOPPDRAGAKTOMRADE() { assignmentReport(kit::Level::Area); }

}  // namespace rvrap
