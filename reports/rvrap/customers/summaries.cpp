/*
 * Declares the customer transaction reports and the customer statistics as descriptions that the
 * kit's two report shapes carry out. Each routine takes a copy of the selection, fills in the
 * header, the captions, the row source and the related reads, and passes the description on in its
 * last line. The callbacks refer back to that local selection, so it has to stay alive while the
 * kit runs. The row functions narrow TRAKART by key and by simple ranges, and a separate accept
 * test decides on each row.
 */
#include "reports/rvrap/customers/summaries.h"

#include <string>

#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/transaction_report.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using kit::kSubjectX;
using kit::kTextX;

namespace {

// The page header's firm and date lines, shared by both shapes.
void firmAndDate(Band& h, const Selection& s) {
    // Name and date are copied into the closures, so these two lines don't depend on the selection
    // after the header has been declared.
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right().bold();
}

// Serves the three levels of detail with one description. The level decides the column captions,
// the tables opened and whether texts and employees are read; the customer, the header and the
// accept test are the same for all three.
void customerReport(kit::Level level) {
    const Selection s = runSelection(true);
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);
    kit::TransactionReport d;
    d.level = level;
    d.mode = kit::CoverageMode::of(s);
    // Has to follow the line above, which would otherwise put the selection's own choice back.
    d.mode.typeBelop = 'F';  // the customer reports reckon the invoiceable amount only
    d.title = "Pr. " + customerWord;
    d.outer = &TRA.TRAKUNDE;
    d.area = {500, 2100, 7300, 9100};
    d.header = {500, 300, 7300, 1750};
    d.heading = [&s, customerWord](Band& h, const kit::CoverageValues& v) {
        firmAndDate(h, s);
        // Reads the kit's coverage values through a reference as the header prints, so a value set
        // after this declaration still shows.
        h.computed([&v] { return v.TYPEVALG; }, {4600, 220, 2700, 0}).right();
        h.computed([p = "Pr. " + customerWord + ":"] { return p; }, {0, 220, 1200, 0}).bold();  // PRKUNDE_PROMPT
        h.computed([k = std::to_string(s.Kundenr) + " " + s.KUNDENAVN.clip()] { return k; }, {1200, 220, 3300, 0});
        h.computed([t = kit::datesText(s.DatoFra, s.DatoTil)] { return t; }, {0, 440, 3000, 0});
        h.computed([r = kit::rangeText(s.AarFra, s.AarTil)] { return "År: " + r; }, {3100, 440, 2000, 0});
        h.computed([r = kit::rangeText(s.PeriodeFra, s.PeriodeTil)] { return "Periode: " + r; }, {0, 660, 3000, 0});
        h.computed([r = kit::rangeText(s.AnsattnrFra, s.AnsattnrTil)] { return "Ansatt: " + r; }, {3100, 660, 2000, 0});
        h.computed([r = kit::rangeText(s.SumlinjenrFra, s.SumlinjenrTil)] { return "Sumlinje: " + r; }, {0, 880, 3000, 0});
        h.pageNumber({6300, 880, 1000, 0}, "@pSide <<<#p").right();
    };
    d.barY = 1350;
    // Transaction lines need captions for date, employee and subject. The two summary levels have
    // a single first column, "Art" for activities and "Sumlinje" for areas.
    if (level == kit::Level::Transaction) d.bar = {{"Dato", 0}, {"Ansatt", kTextX}, {"Gjelder", kSubjectX}};
    else d.bar = {{level == kit::Level::Activity ? "Art" : "Sumlinje", 0}};
    d.lineSubject = [] { return ANS.ANSKORTNVN.clip(); };
    d.textBlock = {kTextX, 200, 2188, 1400};  // wrapped under "Ansatt", at most 1.4 in high
    d.textLineHeight = 380;
    d.areaRulesPerActivity = true;
    d.totalRuleAtActivity = false;
    d.totalCaption = "Totalt for " + customerWord;  // TOTALKUNDE_PROMPT
    d.rows.view = [&s](rv::storage::View& view) { customerRows(view, s); };
    d.rows.accepted = [&s] { return kit::transactionAccepted(s); };
    const bool lines = level == kit::Level::Transaction;
    d.rows.tables = lines ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, TRAKART, TRANTEXT}
                          : std::vector<rv::storage::TableRef>{ARTKART, BRUDDTXT, TRAKART};
    d.rows.tableName = lines ? "TRANTEXT" : "TRAKART";
    d.rows.related = {kit::kActivityOfLine, kit::kAreaOfLine};
    // Text and employee are needed for transaction lines alone. They go in front of the activity
    // and area reads, so the text is the first related record in the list.
    if (lines) d.rows.related.insert(d.rows.related.begin(), {kit::kTextOfLine, kit::kEmployeeOfLine});
    kit::transactionReport(d);
}

// Groups by customer and then by employee, for a range of customers in one year. perActivity
// chooses between a line per activity and a line per employee, and changes the quantity caption
// with it.
void customerStatistics(bool perActivity) {
    const Selection s = runSelection(true);
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);
    kit::StatisticsReport d;
    d.perActivity = perActivity;
    d.title = "Statistikk pr. " + customerWord;  // KUNDE_OVERSKRIFT
    d.outer = &TRA.TRAKUNDE;
    d.inner = &TRA.TRAANSATTNR;
    d.outerName = [] { return KUN.KUNDENAVN.clip(); };     // NAVN_KUNDE
    d.innerName = [] { return ANS.ANSKORTNVN.clip(); };    // ANSKORTNAVN
    d.outerTotal = "Totalt for";
    d.area = {500, 1700, 7300, 9500};
    d.header = {500, 300, 7300, 1350};
    // The title is copied into the closure because the closure is itself stored in d; a reference
    // would tie the description to its own address.
    d.heading = [&s, title = d.title, customerWord](Band& h) {
        firmAndDate(h, s);
        h.label(title, {0, 220, 0, 0}).bold();
        h.computed([y = std::to_string(s.Aar), r = kit::rangeText(s.PeriodeFra, s.PeriodeTil)] { return "År: " + y + "  Periode: " + r; },
                   {0, 440, 3500, 0});
        h.computed([p = customerWord + ":", r = kit::rangeText(s.KundenrFra, s.KundenrTil)] { return p + " " + r; }, {3600, 440, 2500, 0});
        h.computed([t = kit::datesText(s.DatoFra, s.DatoTil)] { return t; }, {0, 660, 3500, 0});
        h.pageNumber({6300, 660, 1000, 0}, "@pSide <<<#p").right();
    };
    d.barY = 950;
    d.bar = {{"Dato", 0}, {"Ansatt", kTextX}, {"Gjelder", kSubjectX}};
    d.quantityCaption = perActivity ? "Mengde" : "Utlegg";
    d.rows.view = [&s](rv::storage::View& view) { customerStatisticsRows(view, s); };
    // The view has already limited year, period and customer, so this test has just the dates left
    // to judge.
    d.rows.accepted = [&s] { return customerStatisticsAccepted(s); };
    d.rows.tables = {ANSKART, ARTKART, KUNKART, TRAKART};
    // Customer and employee are read for each row because the names of the outer and inner groups
    // come from the KUN and ANS buffers.
    d.rows.related = {kit::kEmployeeOfLine, kit::kActivityOfLine, kit::kCustomerOfLine};
    kit::statisticsReport(d);
}

}  // namespace

// Holds the view to one customer: Kundenr is set on a cleared record and range(1) matches that
// first key field. The person and area limits are inclusive and go to the where clause; what else
// a row must meet is left to kit::transactionAccepted.
void customerRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAKUNDE = s.Kundenr;
    view.order(TRAKART_Fields::KEY_L2)
        .range(1)
        .where("\"TRAANSATTNR\" >= ? AND \"TRAANSATTNR\" <= ? AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?",
               {int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}, int64_t{s.SumlinjenrFra}, int64_t{s.SumlinjenrTil}});
}

// Here the year is the fixed key field and the customers are a range, the reverse of customerRows.
// Setting TRAAAR must come after the clear, which would wipe it.
void customerStatisticsRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    view.order(TRAKART_Fields::KEY_L12)
        .range(1)
        .where("\"TRAPERIODE\" >= ? AND \"TRAPERIODE\" <= ? AND \"TRAKUNDE\" >= ? AND \"TRAKUNDE\" <= ?",
               {int64_t{s.PeriodeFra}, int64_t{s.PeriodeTil}, int64_t{s.KundenrFra}, int64_t{s.KundenrTil}});
}

bool customerStatisticsAccepted(const Selection& s) { return kit::datesAccept(s, TRA.TRADATO); }

void RAPKUNDETRANS() { customerReport(kit::Level::Transaction); }
void RAPKUNDEAKTIVITET() { customerReport(kit::Level::Activity); }
void RAPKUNDEAKTOMRADE() { customerReport(kit::Level::Area); }
void RAPKUNDESTATAKTIVITET() { customerStatistics(true); }
void RAPKUNDESTATISTIKK() { customerStatistics(false); }

}  // namespace rvrap
