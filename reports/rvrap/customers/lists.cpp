/*
 * Prints the customer register as a list, in number order or in sort-name order, and holds the
 * customer rules that the label sheets share. One routine serves both orders: it declares the
 * page, picks the key and the row limits, and supplies the callbacks that load the header names
 * and print each customer. The rules and the small text helpers work on the customer now in the
 * KUN buffer, so a row has to be loaded before they are called. A separate entry step picks a list
 * or label report from a one-letter choice.
 */
#include "reports/rvrap/customers/lists.h"

#include "data/forms/report_run.h"
#include "data/integrity/access.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::report::Band;
using rv::report::Report;

// Reads no table and stops at the first rule that fails. With KUNDESTATUS "A", a customer whose
// KUNKATEGORI is "P" is dropped at once, while "Alle" lets both kinds go on to the range checks.
bool customerPasses(const Selection& s) {
    const std::string status = s.KUNDESTATUS.clip();
    if (status != "Alle" && KUN.KUNKATEGORI.clip() != status) return false;
    if (!kit::within(KUN.KUNANSVAR, s.KunAnsvnrFra, s.KunAnsvnrTil)) return false;
    if (!kit::within(KUN.KUNREGNSKAPF, s.KUNANSV2NRFRA, s.KUNANSV2NRTIL)) return false;
    if (s.BRANSJENR != 0 && KUN.KUNBRANSJE != s.BRANSJENR) return false;
    if (s.KUNTYPENR != 0 && KUN.KUNTYPE != s.KUNTYPENR) return false;
    // A blank choice accepts any district, including customers who have none.
    return s.DISTRIKT_NR.blank() || KUN.DIS_NR == s.DISTRIKT_NR;
}

// A blank or unknown category also reads "Passiv", since just "A" is singled out.
std::string statusText() { return KUN.KUNKATEGORI.clip() == "A" ? "Aktiv" : "Passiv"; }

// The separators stay when a field is empty, so the position shows which field a text came from:
// "x", blank and "z" give "x//z".
std::string freeFields() { return KUN.FRIFELT1.clip() + "/" + KUN.FRIFELT2.clip() + "/" + KUN.FRIFELT3.clip(); }

namespace {

constexpr int kWidth = 7300;

// The list in number order, or in sort-name order over the whole register.
void customerList(bool alphabetical) {
    const Selection s = runSelection(true);
    // These three strings are bound to report fields below and refilled as the run goes on, so
    // they must live until runReport returns.
    rv::String<10> STATUSS;
    rv::String<32> FRIE_FELT;
    rv::String<40> DIS_NAVN;
    const char* trade = alphabetical ? "Bransje :" : "Bransje:";
    const char* mail = alphabetical ? "e-post:" : "e-post :";

    Report report(rv::report::kA4);
    report.title(rv::shownTerm(s.BEKUNDE)).font({"Arial", 7}).area({500, 1750, kWidth, 9300});
    Band& h = report.pageHeader({500, 300, kWidth, 1400});
    h.computed([w = rv::shownTerm(s.BEKUNDE)] { return w; }, {0, 0, kWidth, 0}).font("Arial", 18).bold().italic().center();
    auto& subtitle = h.label(alphabetical ? "Alfabetisk rekkefølge" : "Nummer rekkefølge", {0, 420, kWidth, 0}).size(10).center();
    if (alphabetical) subtitle.italic();
    h.label(trade, {4300, 700, 700, 0}).size(8);
    h.field(BRA.BRANSJENAVN, "@s35", {5000, 700, 2300, 0}).size(8);
    h.label("Type :", {4300, 860, 700, 0}).size(8);
    h.field(KTYP.TYPEBESKRIVELSE, "@s35", {5000, 860, 2300, 0}).size(8);
    h.field(DIS_NAVN, "@s40", {5000, 1020, 2300, 0}).size(8);
    h.box({0, 1200, kWidth, 180}).fill(kGrey);
    for (auto [text, x] : {std::pair{"Nr", 0}, std::pair{"Navn", 500}, std::pair{"Adresse ", 2300}, std::pair{"Postnr/sted", 3900},
                           std::pair{"Telefon", 5400}, std::pair{"Fax", 6050}, std::pair{"Status", 6700}})
        h.label(text, {x, 1210, 0, 0}).bold();
    report.pageFooter({500, 11200, kWidth, 200}).pageNumber({6300, 0, 1000, 0}).right().size(8);

    Band& d = report.detail(560);
    d.field(KUN.KUNDENUMMER, "@n_6", {0, 0, 420, 0}).right();
    d.field(KUN.KUNDENAVN, "@s30", {500, 0, 1750, 0});
    d.field(KUN.KUNADR1, "@s25", {2300, 0, 1550, 0});
    d.field(KUN.KUNPOSTNR, "@s10", {3900, 0, 400, 0});
    d.field(KUN.KUNPOSSTED, "@s35", {4300, 0, 1050, 0});
    d.field(KUN.KUNTLF, "@s11", {5400, 0, 640, 0});
    d.field(KUN.KUNFAX, "@s11", {6050, 0, 640, 0});
    d.field(STATUSS, "@s10", {6700, 0, 600, 0});
    d.label("Ansvarlig :", {500, 160, 0, 0});
    d.field(ANS.ANSATTNAVN, "@s30", {1150, 160, 1100, 0});
    d.field(KUN.KUNADR2, "@s25", {2300, 160, 1550, 0});
    d.label(mail, {3900, 160, 0, 0});
    d.field(KUN.KUNDLEM, "@s40", {4400, 160, 2900, 0});
    d.label("Frie felt:", {500, 320, 0, 0});
    d.field(FRIE_FELT, "@s32", {1150, 320, 2500, 0});
    d.line({0, 510, kWidth, 0}).lineWidth(5);

    // One group over the whole run: its footer, the count, once at the end.
    auto& firm = report.group([f = s.FIRMA.clip()] { return f; });
    Band& f = firm.footer(300);
    f.label("Totalt antall :", {0, 80, 0, 0}).size(9).bold();
    f.total(report.count(), "@n_6", {1100, 80, 500, 0}).size(9).bold();

    rv::storage::View customers(KUNKART.table());
    rvint::Condition rows = rvint::openableByUser(rvint::AccessOwner::Customer, KUNKART.table());
    // In number order the range is part of the view. In sort-name order the view covers the whole
    // register and the row test applies the range instead, so the register's size can serve as the
    // total set further down.
    if (!alphabetical)
        rows = rvint::allOf(rows, {"\"KUNDENUMMER\" >= ? AND \"KUNDENUMMER\" <= ?", {int64_t{s.KundenrFra}, int64_t{s.KundenrTil}}});
    customers.order(alphabetical ? KUNKART_Fields::KUNSORT_KEY : KUNKART_Fields::KUNDENR_KEY).where(rows.sql, rows.params);

    rvforms::ReportRun run;
    run.estimate = 500;
    if (alphabetical) run.total = rvforms::sizeOf(KUNKART);
    run.completedAnswers = true;
    run.tables = {ANSKART, BRANSJE, Distrikt, KUNKART, KUNTYP};
    run.tableName = "ANSKART";
    run.view = &customers;
    if (!alphabetical) run.start = [&] { KUN.KUNDENUMMER = s.KundenrFra; };
    run.test = [&] {
        // Makes up for the limit that the sort-name view leaves out. With the range 100 to 200,
        // customer 250 is still read in that order but filtered here.
        if (alphabetical && !kit::within(KUN.KUNDENUMMER, s.KundenrFra, s.KundenrTil)) return rvforms::RowTest::Filtered;
        return customerPasses(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered;
    };
    // Looks up the responsible employee by the customer's KUNANSVAR, so ANS.ANSATTNAVN on the
    // second line of the detail belongs to the customer being printed.
    run.related = {{ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = KUN.KUNANSVAR; }}};
    // Loads the names for the page header once, from the chosen numbers and not from the rows. The
    // trade and type records are cleared first, since their buffers are shared and could hold
    // something from earlier work. The district name is copied to a local string when its read
    // succeeds; otherwise DIS_NAVN stays as it was constructed.
    run.opened = [&] {
        // The header's names, blank for a number no row has (0 chooses none).
        BRANSJE.clearRecord();
        if (s.BRANSJENR != 0) rvforms::readRelated({BRANSJE, BRANSJE_Fields::Key_Bransje, [&] { BRA.BRANSJENR = static_cast<int16_t>(s.BRANSJENR); }});
        KUNTYP.clearRecord();
        if (s.KUNTYPENR != 0) rvforms::readRelated({KUNTYP, KUNTYP_Fields::Key_Typenr, [&] { KTYP.TYPENR = static_cast<int16_t>(s.KUNTYPENR); }});
        if (!s.DISTRIKT_NR.blank() && rvforms::readRelated({Distrikt, Distrikt_Fields::NrKey, [&] { DIS.NR = s.DISTRIKT_NR; }}))
            DIS_NAVN = DIS.NAVN;
    };
    // The two joined texts are worked out before the print because the detail fields read them
    // from these locals.
    run.row = [&] {
        STATUSS = statusText();
        FRIE_FELT = freeFields();
        report.print(d);
    };
    rvforms::runReport(report, run);
}

}  // namespace

void RAPKUNDELISTE_NR() { customerList(false); }
void RAPKUNDELISTE_ALFA() { customerList(true); }

// Takes the choice from the live RAP record and not from a run's selection copy, because no report
// has started yet. The reports are given by name, so renaming one of those functions means
// changing its string here as well.
void KJOR_KUNDEDIVERSE() {
    kit::dispatch(RAP.DIVRAP_KUNDE.clip(),
                  {{"E", "RAPKUNDEETIKETTER"}, {"K", "RAPKUNDELISTE_NR"}, {"A", "RAPKUNDELISTE_ALFA"}, {"N", "RAPKUNDENR_ETIKETT"}});
}

}  // namespace rvrap
