#include "reports/rvrap/personnel/transactions.h"

#include <string>

#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/transaction_report.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "rvdb/dictionary.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;

namespace {

using kit::kCol2;
using kit::kSubjectX;
using kit::kTextX;

void personReport(kit::Level level) {
    const Selection s = runSelection(true);
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);
    kit::TransactionReport d;
    d.level = level;
    d.mode = kit::CoverageMode::of(s);
    d.title = "Pr. ansatt";
    d.outer = &TRA.TRAANSATTNR;
    d.area = {500, 1900, 7300, 9300};
    d.header = {500, 300, 7300, 1550};
    d.heading = [&s](Band& h, const kit::CoverageValues& v) {
        h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
        h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right().bold();
        h.computed([who = "Pr. ansatt: " + std::to_string(s.Ansattnr) + " " + s.ANSNAVN.clip()] { return who; }, {0, 220, 4500, 0}).bold();
        h.computed([&v] { return v.TYPEVALG; }, {4600, 220, 2700, 0}).right();
        h.computed([t = kit::datesText(s.DatoFra, s.DatoTil)] { return t; }, {0, 440, 3000, 0});
        h.computed([r = kit::rangeText(s.AarFra, s.AarTil)] { return "År: " + r; }, {3100, 440, 2000, 0});
        h.computed([r = kit::rangeText(s.PeriodeFra, s.PeriodeTil)] { return "Periode: " + r; }, {0, 660, 3000, 0});
        h.computed([p = rv::shownTerm(s.BEKUNDE) + ":", r = kit::rangeText(s.KundenrFra, s.KundenrTil)] { return p + " " + r; }, {3100, 660, 2000, 0})
            .bold();
        h.computed([r = kit::rangeText(s.SumlinjenrFra, s.SumlinjenrTil)] { return "Akt.område: " + r; }, {0, 880, 3000, 0});
        h.pageNumber({6300, 880, 1000, 0}).right();
    };
    d.barY = 1150;
    const char* first = level == kit::Level::Transaction ? "Dato" : level == kit::Level::Activity ? "Art" : "Sumlinje";
    d.bar = {{first, 0}, {customerWord, kTextX}, {"Gjelder", kSubjectX}};
    d.lineSubject = [] { return KUN.KUNDESORT.clip(); };
    d.textBlock = {kTextX, 200, 7300 - kTextX, 400};
    d.totalCaption = "Totalt for ansatt";
    d.rows.view = [&s](rv::storage::View& view) { personRows(view, s); };
    d.rows.accepted = [&s] { return personRowAccepted(s); };
    const bool lines = level == kit::Level::Transaction;
    d.rows.tables = lines ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART, TRANTEXT}
                          : std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART};
    d.rows.tableName = lines ? "TRANTEXT" : "TRAKART";
    d.rows.related = {kit::kCustomerOfLine, kit::kActivityOfLine, kit::kAreaOfLine};
    if (lines) d.rows.related.push_back(kit::kTextOfLine);
    kit::transactionReport(d);
}

void statisticsReport(bool perActivity) {
    const Selection s = runSelection(true);
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);
    kit::StatisticsReport d;
    d.perActivity = perActivity;
    d.title = "Statistikk pr. ansatt";
    d.outer = &TRA.TRAANSATTNR;
    d.inner = &TRA.TRAKUNDE;
    d.outerName = [] { return ANS.ANSATTNAVN.clip(); };
    d.innerName = [] { return KUN.KUNDENAVN.clip(); };
    d.outerTotal = "Totalt for ansatt";
    d.area = {500, 1700, 7300, 9500};
    d.header = {500, 300, 7300, 1350};
    d.heading = [&s](Band& h) {
        h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
        h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right();
        h.label("Statistikk pr. ansatt", {0, 220, 0, 0}).bold();
        h.computed([y = std::to_string(s.Aar), r = kit::rangeText(s.PeriodeFra, s.PeriodeTil)] { return "År: " + y + "  Periode: " + r; },
                   {0, 440, 3500, 0});
        h.computed([r = kit::rangeText(s.AnsattnrFra, s.AnsattnrTil)] { return "Ansatt: " + r; }, {3600, 440, 2000, 0});
        h.computed([t = kit::datesText(s.DatoFra, s.DatoTil)] { return t; }, {0, 660, 3500, 0});
        h.pageNumber({6300, 660, 1000, 0}).right();
    };
    d.barY = 950;
    d.bar = {{"Dato", 0}, {customerWord, kTextX}, {"Gjelder", kSubjectX}};
    d.rows.view = [&s](rv::storage::View& view) { statisticsRows(view, s); };
    d.rows.accepted = [&s] { return statisticsRowAccepted(s); };
    d.rows.tables = {ANSKART, ARTKART, KUNKART, TRAKART};
    d.rows.related = {kit::kEmployeeOfLine, kit::kActivityOfLine, kit::kCustomerOfLine};
    kit::statisticsReport(d);
}

}  // namespace

void personRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAANSATTNR = s.Ansattnr;
    view.order(TRAKART_Fields::KEY_L1)
        .range(1)
        .where("\"TRAKUNDE\" >= ? AND \"TRAKUNDE\" <= ? AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?",
               {int64_t{s.KundenrFra}, int64_t{s.KundenrTil}, int64_t{s.SumlinjenrFra}, int64_t{s.SumlinjenrTil}});
}

void statisticsRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    view.order(TRAKART_Fields::KEY_L13)
        .range(1)
        .where("\"TRAPERIODE\" >= ? AND \"TRAPERIODE\" <= ? AND \"TRAANSATTNR\" >= ? AND \"TRAANSATTNR\" <= ?",
               {int64_t{s.PeriodeFra}, int64_t{s.PeriodeTil}, int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}});
}

bool personRowAccepted(const Selection& s) { return kit::transactionAccepted(s); }

bool statisticsRowAccepted(const Selection& s) {
    return kit::within(TRA.TRAKUNDE, s.KundenrFra, s.KundenrTil) && kit::datesAccept(s, TRA.TRADATO);
}

void RAPPERSONTRANS() { personReport(kit::Level::Transaction); }
void RAPPERSONAKTIVITET() { personReport(kit::Level::Activity); }
void RAPPERSONAKTOMRADE() { personReport(kit::Level::Area); }
void RAPPERSONSTATAKTIVITET() { statisticsReport(true); }
void RAPPERSONSTATISTIKK() { statisticsReport(false); }

}  // namespace rvrap
