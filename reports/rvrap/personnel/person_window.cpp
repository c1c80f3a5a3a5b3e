/*
 * Declares a tabbed report window and the print steps behind its tabs. The controls are bound to
 * the shared selection RAP, so tabs that name the same field work on the same value. A print step
 * passes no choices as arguments: it calls a report by name, in some cases picked by an option
 * code in RAP, and the report fetches the selection itself. The two prints that need a work table
 * hold it here until both build and report are done.
 */
#include "reports/rvrap/personnel/person_window.h"

#include "data/integrity/by_name.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/personnel/comparison.h"
#include "reports/rvrap/personnel/hours_cost.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvrap {

using namespace rvdb;
using namespace kit;

namespace {

using Choices = std::vector<std::pair<std::string, std::string>>;
// Also part of the option's control name, which the open handler uses to find it and replace the
// text. Both places must use this constant.
constexpr const char* kThirdLevel = "Pr. oppdrag pr. aktivitet";  // its text from the firm's word at open

// `then` is a control name, so a caller must pass one that its own tab has: AarFra for the
// transactions, Aar for the summary and the list.
Row personRow(const char* prompt, const char* then, const char* tip = "Oppslag") {
    Selection& s = RAP;
    return {"", {label(prompt), person(checked("Ansattnr", s.Ansattnr, "@n_4", Register::Person, s.ANSNAVN)),
                 person(lookup(Register::Person, "Ansattnr", then, {}, tip)), shows(s.ANSNAVN, "@s40")}};
}

void printComparison() {
    // The basis is this print's own: no other window or station builds into it, and it is gone after.
    WorkTables own({HjpRapp6});
    if (!own.ok()) return;
    // GlobalResponse is shared, and the build reports a failure by changing it. Without this reset
    // a value left by earlier code could stop a good print.
    GlobalResponse = 1;
    DANN_HJPRAPP6();
    if (GlobalResponse != 1) return;  // told: a short basis is not printed as whole
    RAPPERIODESAMMENLIGNING();
}

FamilyDecl declare() {
    Selection& s = RAP;
    FamilyDecl d;
    d.name = "RAPPERSONWIN";
    d.title = "Rapporter person";
    d.family = 2;
    d.tables = {ANSKART, ARTKART, BRUDDTXT, KUNKART, OPPDRAG, RapDef};
    // Both the single number and the from/to pair are listed because the tabs differ: the first
    // three use Ansattnr, the statistics and deviation tabs use the pair.
    d.ownNumber = {rv::ui::bindTo(s.Ansattnr), rv::ui::bindTo(s.AnsattnrFra), rv::ui::bindTo(s.AnsattnrTil)};
    // The first and fourth tabs share DatoFra and DatoTil but bound them differently, one by a
    // span of years and the other by a single year, so a range entered on one need not suit the
    // other.
    d.tabChangeClearsDates = true;

    Tab trans{"T&ransaksjoner"};
    trans.rows = {
        personRow("Person.:", "AarFra", "Oppslag..."),
        headings(),
        {"years", {label("År:"), entry("AarFra", s.AarFra, "@n_4", "Fra år"), entry("AarTil", s.AarTil, "@n_4", "Til år")}},
        {"periods", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode")}},
        {"dates", {label("Dato:"), date("DatoFra", s.DatoFra, DateRole::From, "Dato fra"), date("DatoTil", s.DatoTil, DateRole::To, "Dato til")}, true},
        {"", {check("FILTER_VALG", "Utvalg fra/til dato", s.FILTER_VALG)}},
        {"", {label("Kunde:", "BEKUNDE_PROMPT"), entry("KundenrFra", s.KundenrFra, "@n_6"), lookup(Register::Customer, "KundenrFra", "KundenrTil"),
              entry("KundenrTil", s.KundenrTil, "@n_6"), lookup(Register::Customer, "KundenrTil", "SumlinjenrFra", "KundenrFra")}},
        {"", {label("Akt.område:"), entry("SumlinjenrFra", s.SumlinjenrFra, "@n_3"), entry("SumlinjenrTil", s.SumlinjenrTil, "@n_3")}},
        {"", {label("Rapportinnhold:")}},
        {"", {option("UTSKRIFTSNIVAA", "Spesifikasjonsnivå", s.UTSKRIFTSNIVAA, Choices{{"Transaksjon", "T"}, {"Aktivitet/utlegg", "A"}, {"Akt.område", "S"}}),
              option("KOLONNE", "Kolonner", s.KOLONNE, Choices{{"Timer", "T"}, {"Timer/beløp", "B"}, {"Beløp/bidrag", "D"}}),
              option("TYPE_BELOP", "Akt.type", s.TYPE_BELOP, Choices{{"Fakturerbart", "F"}, {"Faktb./ikke faktbart", "A"}})}},
        {"", {option("TYPE", "Transaksjonstype", s.TYPE, Choices{{"Timer", "T"}, {"Utlegg", "M"}, {"Begge", "B"}}),
              option("FAKT_FILTER", "Ta med", s.FAKT_FILTER, Choices{{"Alle", "A"}, {"Fakturerte", "F"}, {"Ikke fakturerte", "I"}})}},
    };
    // The strings must match the check and the row ids above. Years and periods are tied together
    // because personRowAccepted tests either that span or the dates, not both.
    trans.dates = DateBox{"FILTER_VALG", {"years", "periods"}, "dates", DateBox::Form::YearRange, ""};
    trans.print = [](FamilyWindow&) { KJOR_PERSONTRANS(); };

    Tab summary{"Time&sammendrag"};
    summary.rows = {personRow("Person:", "Aar"), {"", {label("År:"), entry("Aar", s.Aar, "@n_4", "Fra år")}}, headings(),
                    {"", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode")}}};
    summary.print = [](FamilyWindow&) { KJOR_TIMESAMMENDRAG(); };

    // This report covers one period, so it binds Periode and leaves the PeriodeFra/PeriodeTil pair
    // of the other tabs untouched.
    Tab list{"Time&liste"};
    list.rows = {personRow("Person:", "Aar"), {"", {label("År:"), entry("Aar", s.Aar, "@n_4")}},
                 {"", {label("Periode:"), entry("Periode", s.Periode, "@n_3", "Fra periode")}}};
    list.print = [](FamilyWindow&) { KJOR_TIMELISTE(); };

    // The codes N, J and L of the last row are the ones KJOR_PERSONSTATISTIKK tests, so a new
    // choice needs an entry there too.
    Tab stats{"S&tatistikk"};
    stats.rows = {
        {"", {label("År:"), entry("Aar", s.Aar, "@n_4")}},
        headings(),
        {"periods", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode")}},
        {"dates", {label("Dato:"), date("DatoFra", s.DatoFra, DateRole::From, "Dato fra"), date("DatoTil", s.DatoTil, DateRole::To, "Dato til")}, true},
        {"", {check("FILTER_VALG", "Utvalg fra/til dato", s.FILTER_VALG)}},
        pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "KundenrTil", true, true),
        pairRow("Kunde", "CUSTOMER_WORD", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "SPES_PR_ART", false, false),
        {"", {label("Rapportinnhold")}},
        {"", {option("SPES_PR_ART", "Spesifikasjonsnivå", s.SPES_PR_ART, Choices{{"Totalt", "N"}, {"Aktivitet", "J"}, {kThirdLevel, "L"}})}},
    };
    // Only the period row is tied to the check here. The year stays in force because
    // statisticsRows seeks on Aar whether or not dates are used.
    stats.dates = DateBox{"FILTER_VALG", {"periods"}, "dates", DateBox::Form::InYear, "Aar"};
    stats.print = [](FamilyWindow&) { KJOR_PERSONSTATISTIKK(); };

    Tab deviation{"Avvik sats"};
    deviation.rows = {{"", {label("År"), entry("Aar", s.Aar, "@n_4")}}, headings(),
                      pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "PeriodeFra", true, true),
                      {"", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode")}}};
    // Called by name, so the compiler does not notice a misspelling.
    deviation.print = [](FamilyWindow&) { rvint::callByName("RAPAVVIK_PERSON"); };

    Tab various{"&Diverse"};
    various.rows = {{"", {option("DIVRAP_ANSATT", "Velg type rapport", s.DIVRAP_ANSATT, Choices{{"Oversikt personer", "O"}})}}};
    various.print = [](FamilyWindow&) { KJOR_PERSONDIVERSE(); };
    various.hiddenAtLevel1 = true;

    // AarFra and AarTil are not a span here but the year of each interval: periods 1 to 3 of
    // AarFra 2023 can be set against periods 1 to 3 of AarTil 2024. The first tab uses the same
    // two fields as a span.
    Tab compare{"Periodesammenligning"};
    compare.rows = {
        headings("FRA", "TIL"),
        pairRow("Kundeansvarlig", "KUNANSV_LABEL", Register::Person, s.KunAnsvnrFra, s.KunAnsvnrTil, "KunAnsvnrFra", "KunAnsvnrTil", "@n_4", "Artnr", false, true),
        pairRow("Aktivitet:", "", Register::Activity, s.Artnr, s.ARTNRTIL, "Artnr", "ARTNRTIL", "@n_4", "PeriodeFra", false, true),
        {"", {label("Periodeintervall 1:"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode"),
              label("For år :"), entry("AarFra", s.AarFra, "@n_4", "Fra år")}},
        {"", {label("Periodeintervall 2:"), entry("PERIODEFRA1", s.PERIODEFRA1, "@n_3", "Fra periode"), entry("PERIODETIL1", s.PERIODETIL1, "@n_3", "Til periode"),
              label(""), entry("AarTil", s.AarTil, "@n_4", "Til år")}},
    };
    compare.print = [](FamilyWindow&) { printComparison(); };
    // Its figures are every employee's hours on the user's customers: not for level 1.
    compare.hiddenAtLevel1 = true;

    // The order counts: the open handler below finds its controls by position from 1, with
    // transactions as 1, statistics as 4 and comparison as 7. Moving a tab means changing those
    // numbers.
    d.tabs = {trans, summary, list, stats, deviation, various, compare};

    // The declaration is built once, while the words for customer and assignment come from RAP, so
    // the labels are set at each opening.
    d.opened = [](FamilyWindow& w, bool stored) {
        const std::string customer = rv::shownTerm(RAP.BEKUNDE), assignment = rv::shownTerm(RAP.BEOPPDRAG);
        if (auto* c = w.control("BEKUNDE_PROMPT", 1)) c->setText(customer + ":");
        if (auto* c = w.control("CUSTOMER_WORD", 4)) c->setText(customer);
        if (auto* c = w.control("KUNANSV_LABEL", 7)) c->setText(customer + "ansvarlig");
        if (auto* c = w.control(std::string("SPES_PR_ART/") + kThirdLevel, 4)) c->setText("Pr. " + assignment + " pr. aktivitet");
        // A stored selection keeps its own value. The default is set before the next call so that
        // the call works on it.
        if (!stored) RAP.TYPE_BELOP = "F";
        amountTypeByColumns(w);
    };
    // The adjustment made at opening is repeated for window events, here with the event passed
    // along and the result handed back to the kit.
    d.event = [](FamilyWindow& w, const rv::ui::Event& e) { return amountTypeByColumns(w, &e); };
    return d;
}

}  // namespace

const FamilyDecl& personWindow() {
    // Built at the first call and kept, so the returned reference stays valid and later openings
    // reuse it.
    static const FamilyDecl d = declare();
    return d;
}

void RAPPERSONWIN() { runFamily(personWindow()); }

void KJOR_PERSONTRANS() {
    // The three names lead to the same routine, personReport, at three levels of detail.
    dispatch(RAP.UTSKRIFTSNIVAA.clip(), {{"T", "RAPPERSONTRANS"}, {"A", "RAPPERSONAKTIVITET"}, {"S", "RAPPERSONAKTOMRADE"}});
}

void KJOR_TIMESAMMENDRAG() { rvint::callByName("RAPTIMESAMMENDRAG"); }
void KJOR_TIMELISTE() { rvint::callByName("RAPTIMELISTE"); }

void KJOR_PERSONSTATISTIKK() {
    // The hours and cost per period build into a table of this print's own, gone after it.
    if (RAP.SPES_PR_ART.clip() == "L") {
        // Held around the call because DANN_TTRA uses an active table before making one of its
        // own. If it cannot be had, nothing is printed.
        WorkTables own({TMP_TRA});
        if (own.ok()) dispatch("L", {{"L", "DANN_TTRA"}});
        return;
    }
    // L has already returned above. J and N run the same statistics with and without a line per
    // activity.
    dispatch(RAP.SPES_PR_ART.clip(), {{"J", "RAPPERSONSTATAKTIVITET"}, {"N", "RAPPERSONSTATISTIKK"}});
}

void KJOR_PERSONDIVERSE() { dispatch(RAP.DIVRAP_ANSATT.clip(), {{"O", "RAPPERSONALKARTOTEK"}}); }

}  // namespace rvrap
