// RAPJOURNALOVERF: the invoice journals of one accounting year that have not been transferred to
// the accounting system (or those that have), with the amount per ledger account and per journal.
// The whole history is read in journal, account and assignment order; the year and the transfer
// state are tested row by row, and the rows kept only feed the sums.

#include <cstdlib>
#include <string>

#include "data/forms/report_run.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"

namespace rvfakt {

using namespace rvdb;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

long yearOf(const rv::String<4>& text) {
    const std::string t(text.data(), 4);
    return std::strtol(t.c_str(), nullptr, 10);
}

// Kept: the row's accounting year is the year asked for, and its transfer state is the one asked
// for; a mark that is neither "Ja" nor "Nei" counts under both.
bool kept(const ReportSelection& s) {
    if (rv::Dec(yearOf(HIS.REGNSKAR)) != s.Aar.value()) return false;
    const std::string state = HIS.OVERFREGN.clip();
    if (s.VELGRAP1 == 1) return state != "Ja";
    if (s.VELGRAP1 == 2) return state != "Nei";
    return true;
}

}  // namespace

void RAPJOURNALOVERF() {
    ReportSelection s = takeSelection();
    std::string firm = FAKT.FIRMA.clip();
    std::string title;

    Report report(rv::report::kA4);
    report.title("Oversikt journaler").font({"Arial", 10}).area({500, 1550, 7300, 9600});
    Band& h = report.pageHeader({500, 400, 7300, 1100});
    h.box({0, 0, 7300, 750});
    h.field(s.Aar, "@N_4.0", {6500, 80, 700, 0}).right();
    h.field(firm, "@s100", {150, 80, 5800, 0}).font("Arial", 12).bold().italic();
    h.field(title, "@s60", {150, 420, 6000, 0}).bold();
    h.label("Konto", {300, 850, 0, 0}).font("Arial", 11).bold().italic();
    h.label("Beløp", {2400, 850, 1600, 0}).font("Arial", 11).bold().italic().right();
    h.line({0, 1080, 7300, 0});

    Group& journal = report.group(HIS.JOURNALNR);
    Band& jh = journal.header(360);
    jh.label("Journal nummer :", {0, 60, 0, 0}).font("Arial", 12).bold().italic();
    jh.field(HIS.JOURNALNR, "@N_10.0", {1800, 60, 1200, 0}).font("Arial", 12).bold().italic().right();
    jh.label("Periode :", {3600, 60, 0, 0}).font("Arial", 10).italic();
    jh.field(HIS.REGNPER, "@N_2.0", {4350, 60, 300, 0}).right();

    Group& account = report.group(HIS.KONTO);
    Band& af = account.footer(240).font("Arial", 11);
    af.field(HIS.KONTO, "@N_6.0", {300, 0, 700, 0}).right();
    af.total(report.sum(HIS.BELOP, &account), "@n-15.2", {2400, 0, 1600, 0}).right();

    Band& jf = journal.footer(420);
    jf.line({0, 30, 4100, 0});
    jf.label("Totalt journal nr :", {0, 80, 0, 0});
    jf.field(HIS.JOURNALNR, "@N_10.0", {1250, 80, 1000, 0}).right();
    jf.total(report.sum(HIS.BELOP, &journal), "@n-15.2", {2400, 80, 1600, 0}).right().italic();
    jf.line({0, 360, 4100, 0});

    // Every kept row feeds the sums of its account and journal; nothing is printed per row.
    Band& row = report.detail(0);

    rv::storage::View view(HistFakt.table());
    view.order(HistFakt_Fields::Key_Konter);
    rvforms::ReportRun run;
    run.tables = {HistFakt};
    run.tableName = "HistFakt";
    run.view = &view;
    run.test = [&] { return kept(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    run.opened = [&] {
        if (s.VELGRAP1 == 1) title = "-- Oversikt journaler ikke overført regnskap ---";
        else if (s.VELGRAP1 == 2) title = "-- Oversikt journaler overført til regnskap---";
    };
    run.row = [&] { report.print(row); };
    run.total = rvforms::sizeOf(HistFakt);
    rvforms::runReport(report, run);
}

}  // namespace rvfakt
