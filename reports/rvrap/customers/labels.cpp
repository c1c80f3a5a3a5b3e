/*
 * Prints two kinds of customer label sheet by repeating one small detail band across and down the
 * page. Both share the same row source, a view over KUNKART limited to the number range and to
 * customers the user may open, with customerPasses as the row test. Each report then adds its own
 * row step, which prints the cell once or several times.
 */
#include "reports/rvrap/customers/labels.h"

#include "data/forms/report_run.h"
#include "data/integrity/access.h"
#include "reports/rvrap/customers/lists.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::report::Band;
using rv::report::mm;
using rv::report::Report;

namespace {

// The customers of the number range the user may open, in number order, through the rules.
rvforms::ReportRun labelRun(const Selection& s, rv::storage::View& customers) {
    const rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Customer, KUNKART.table()),
                                               {"\"KUNDENUMMER\" >= ? AND \"KUNDENUMMER\" <= ?", {int64_t{s.KundenrFra}, int64_t{s.KundenrTil}}});
    customers.order(KUNKART_Fields::KUNDENR_KEY).where(rows.sql, rows.params);
    rvforms::ReportRun run;
    run.estimate = 2000;
    run.completedAnswers = true;
    run.tables = {KUNKART};
    run.tableName = "KUNKART";
    run.view = &customers;
    run.start = [&s] { KUN.KUNDENUMMER = s.KundenrFra; };
    // The callbacks keep a reference to the selection and the run a pointer to the view, so both
    // must belong to the caller and outlive runReport.
    run.test = [&s] { return customerPasses(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    return run;
}

}  // namespace

void RAPKUNDEETIKETTER() {
    const Selection s = runSelection(true);
    rv::String<45> POSTADR;
    Report report(rv::report::kA4);
    report.title("Etiketter").font({"Arial", 8}).area({-10, 115, 8219, 11552});
    // A cell of 2.250 by 1.365, each 0.313 across and 0.010 down from the one before.
    Band& label = report.detail({313, 10, 2250, 1365}).across();
    label.field(KUN.KUNDENAVN, "@s30", {104, 458, 2188, 0});
    label.field(KUN.KUNADR1, "@s25", {104, 667, 1875, 0});
    label.field(KUN.KUNADR2, "@s25", {104, 875, 1875, 0});
    label.field(POSTADR, "@s45", {104, 1052, 2063, 0});

    rv::storage::View customers(KUNKART.table());
    rvforms::ReportRun run = labelRun(s, customers);
    run.row = [&] {
        // Filled before the print because the label's last field is bound to this string. Postcode
        // "0150" and place "Oslo" give "0150 Oslo".
        POSTADR = KUN.KUNPOSTNR.clip() + " " + KUN.KUNPOSSTED.clip();
        report.print(label);
    };
    rvforms::runReport(report, run);
}

void RAPKUNDENR_ETIKETT() {
    Selection s = runSelection(true);  // its extra texts print through the label's fields
    Report report(rv::report::kA4, rv::report::Orientation::Landscape);
    report.title("Etiketter").font({"Arial", 8}).area({0, mm(3), mm(289), mm(205)});
    // A cell of 32 by 67 mm, each 3 mm across from the one before.
    Band& label = report.detail({mm(3), 0, mm(32), mm(67)}).across();
    label.field(KUN.KUNDENUMMER, "@n_6", {mm(6), mm(15), mm(20), 0}).font("Arial", 16).bold().italic().right();
    label.field(s.MERTEKST, "@s10", {mm(4), mm(27), mm(27), mm(6)}).size(12).center();
    label.field(s.MERTEKST1, "@s10", {mm(4), mm(33), mm(27), mm(6)}).size(12).center();
    label.field(s.MERTEKST2, "@s10", {mm(4), mm(40), mm(27), mm(6)}).size(12).center();

    rv::storage::View customers(KUNKART.table());
    rvforms::ReportRun run = labelRun(s, customers);
    const int copies = s.KundenrFra == s.KundenrTil ? 24 : 1;  // one customer: a full page of his
    run.row = [&] {
        for (int i = 0; i < copies; ++i) report.print(label);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
