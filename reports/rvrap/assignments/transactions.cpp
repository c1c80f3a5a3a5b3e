#include "reports/rvrap/assignments/transactions.h"

#include <string>

#include "data/integrity/access.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/personnel/transactions.h"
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

std::string range(const Dec& from, const Dec& to) { return from.toString() + "-" + to.toString(); }

void assignmentReport(TransactionLevel level) {
    const Selection s = runSelection(true);
    const std::string word = rv::shownTerm(s.BEOPPDRAG);
    const std::string typeText = typeChoiceText(kit::CoverageMode::of(s).type);
    TransactionSubject subject;
    subject.title = "Pr. " + word;
    subject.heading = [&](Band& h) {
        h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
        h.computed([typeText] { return typeText; }, {4600, 0, 2700, 0}).right();
        h.computed([p = "Pr. " + word + ":"] { return p; }, {0, 220, 1200, 0}).bold();
        h.computed([t = s.Oppdragnr.value().toString() + " " + s.OPPDRAGNAVN.clip() + "  " + s.KUNDENAVN.clip()] { return t; }, {1250, 220, 5000, 0});
        h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 220, 1000, 0}).right();
        h.computed([t = "År: " + range(Dec(s.AarFra), Dec(s.AarTil)) + "  Periode: " + range(Dec(s.PeriodeFra), Dec(s.PeriodeTil)) + "  Ansatt: " +
                        range(Dec(s.AnsattnrFra), Dec(s.AnsattnrTil)) + "  Sumlinje: " + range(Dec(s.SumlinjenrFra), Dec(s.SumlinjenrTil))] { return t; },
                   {0, 440, 6200, 0});
        h.pageNumber({6300, 440, 1000, 0}).right();
    };
    subject.secondColumn = "Ansatt";
    subject.stripOnlyLevel = true;
    subject.second = [](Band& d, rv::report::Rect at) { d.field(ANS.ANSKORTNVN, "@s15", at); };
    subject.group = [](rv::report::Report& r) -> rv::report::Group& { return r.group(TRA.TRAOPPDRAG); };
    subject.totalText = "Totalt for " + word;
    subject.tables = level == TransactionLevel::Transaction
                         ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, OPPDRAG, TRAKART}
                         : std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, TRAKART};
    subject.related = {{ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = TRA.TRAANSATTNR; }}};
    subject.rows = [&](rv::storage::View& view) { assignmentRows(view, s); };
    subject.accepted = [&] { return assignmentRowAccepted(s); };
    transactionReport(level, subject, s);
}

}  // namespace

void assignmentRows(rv::storage::View& view, const Selection& s) {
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
    return kit::typeAccepts(kit::code(s.TYPE.clip()), TRA.TRAKAT.clip() == "K") &&
           kit::inPeriodSpan(s.AarFra, s.PeriodeFra, s.AarTil, s.PeriodeTil, TRA.TRAAAR, TRA.TRAPERIODE) &&
           kit::invoicedAccepts(kit::code(s.FAKT_FILTER.clip()), TRA.TRAFANR);
}

void RAPOPPDRAGTRANS() { assignmentReport(TransactionLevel::Transaction); }
void RAPOPPDRAGAKTIVITET() { assignmentReport(TransactionLevel::Activity); }
void RAPOPPDRAGAKTOMRADE() { assignmentReport(TransactionLevel::Area); }

}  // namespace rvrap
