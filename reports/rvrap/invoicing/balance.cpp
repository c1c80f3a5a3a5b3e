// The balance list ("-- Saldoliste ---"): per selected assignment the period's amounts of every
// activity area by TYPE, and the part of them not yet invoiced; a line only when that is not 0.

#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "reports/rvrap/invoicing/invoice_details.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Report;

namespace {
constexpr const char* kAmount = "@n-15_`2";
// The right edges are 4900 + 1100 = 6000 and 6200 + 1100 = 7300, the latter being the full width
// of the bands.
constexpr int kTotX = 4900, kRestX = 6200, kAmountW = 1100;
}  // namespace

// Reads in two levels: the view supplies the assignments, and for each one run.row walks its
// transactions and adds them up. The fields are bound to the local variables and to the record
// buffers, so these must hold their values before report.print is called.
void RAPSALDOLISTE() {
    Selection s = runSelection(true);
    rv::Decimal<11, 2> TOTBELOP, GJENBELOP, SUMBELOP, SUMGJEN;
    rv::Long DATO{s.DAGENSDATO};

    Report report(rv::report::kA4);
    report.title("Saldoliste").font({"Arial", 9}).area({500, 1500, 7300, 9600});
    Band& h = report.pageHeader({500, 300, 7300, 1150});
    h.box({0, 0, 7300, 800});
    h.field(s.FIRMA, "@s40", {100, 60, 5000, 0}).size(12).bold().italic();
    h.label("-- Saldoliste ---", {100, 330, 0, 0}).size(12).italic();
    h.label("Kjøredato :", {4900, 560, 0, 0}).size(10);
    h.field(DATO, "@d6.", {5900, 560, 1000, 0}).size(10);
    h.label(rv::shownTerm(s.BEOPPDRAG), {0, 880, 0, 0});
    h.label(rv::shownTerm(s.BEKUNDE), {2700, 880, 0, 0});
    h.label("Tot.påløpt", {kTotX, 880, kAmountW, 0}).right();
    // Starts 300 further left and is 300 wider than its column, so the longer caption still ends
    // at 7300 above the amounts.
    h.label("Gj.stående til fakt.", {kRestX - 300, 880, kAmountW + 300, 0}).right();
    h.line({0, 1100, 7300, 0});

    Band& line = report.detail(190);
    line.field(OPP.OPPDRAGNR, "@n_10", {0, 0, 650, 0}).right();
    line.field(OPP.OPPDRAGTXT, "@s30", {700, 0, 1950, 0});
    line.field(OPP.OPPDRKND, "@n_6", {2700, 0, 450, 0}).right();
    line.field(KUN.KUNDENAVN, "@s30", {3200, 0, 1700, 0});
    line.field(TOTBELOP, kAmount, {kTotX, 0, kAmountW, 0}).right();
    line.field(GJENBELOP, kAmount, {kRestX, 0, kAmountW, 0}).right();

    // Printed once after the last line, and only after a printed line.
    Band& closing = report.group([] { return std::string("all"); }).footer(380);  // one group: the whole list
    closing.line({0, 40, 7300, 0});
    closing.label("Totalt :", {700, 100, 0, 0}).bold();
    closing.field(SUMBELOP, kAmount, {kTotX, 100, kAmountW, 0}).right().bold();
    closing.field(SUMGJEN, kAmount, {kRestX, 100, kAmountW, 0}).right().bold();
    closing.line({0, 340, 7300, 0});
    report.pageFooter({500, 11200, 7300, 200}).pageNumber({6300, 0, 1000, 0}).right();

    rv::storage::View view(OPPDRAG.table());
    selectedAssignments(view, s);
    rvforms::ReportRun run = viewRun();
    run.estimate = 2000;
    run.tables = {KUNKART, OPPDRAG, TRAKART};
    run.tableName = "KUNKART";
    run.view = &view;
    run.start = [&] { OPP.OPPDRAGNR = s.OppdragnrFra; };
    // The number range is already in the view; this tests the ranges of responsible persons, which
    // need both the assignment and its customer.
    run.test = [&] { return assignmentSelected(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    std::vector<rv::storage::SqlValue> params;
    // Invoiced transactions must be read too, since they belong to the accrued amount; hence kept
    // is false. The text and params are used by reference in run.row and must live until runReport
    // returns.
    const std::string counted = transactionCondition(s, false, false, params);
    run.row = [&] {
        Dec accrued, outstanding;
        const Dec nr = OPP.OPPDRAGNR.value();
        // Clearing before the number is set leaves the rest of the key at its lowest, so the
        // reading begins at the assignment's first transaction.
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = nr;
        // A failed read ends the data there: the assignment's part sums print nowhere.
        if (!rvforms::eachOf(TRAKART, TRAKART_Fields::KEY_OPPDRAG, "TRAKART", [&] { return TRA.TRAOPPDRAG.value() == nr; }, [&] {
                // Tests the same period and type as the SQL condition; a change to one has to be
                // made in the other.
                if (!inPeriodAndType(s)) return;
                accrued += TRA.TRABELOP.value();
                // A transaction with invoice number 0 counts in both sums: 1000 invoiced and 400
                // not invoiced give 1400 accrued and 400 outstanding.
                if (TRA.TRAFANR == 0) outstanding += TRA.TRABELOP.value();
            }, counted, params))
            return;
        // The test is on the sum, so open amounts of 300 and -300 cancel out and the assignment
        // gets no line.
        if (outstanding.isZero()) return;
        TOTBELOP = accrued;
        GJENBELOP = outstanding;
        // Added after the zero test, so the totals match the printed lines: an assignment with
        // 5000 accrued and nothing outstanding adds to neither.
        SUMBELOP = SUMBELOP.value() + accrued;
        SUMGJEN = SUMGJEN.value() + outstanding;
        report.print(line);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
