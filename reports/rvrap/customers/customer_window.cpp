/*
 * Declares the customer reports' window as data: six tabs of rows whose controls are bound to the
 * fields of RAP, each tab with its own print step. The family kit runs the declaration, calls
 * opened to put in the firm's words and set which fields are enabled, and passes events on to keep
 * that state right. A print step either starts a report by name or picks one from an option code.
 * Several tabs are bound to the same RAP fields, so a year, period or range set on one is also the
 * value behind the others.
 */
#include "reports/rvrap/customers/customer_window.h"

#include <string>

#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/storage/view.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using namespace kit;

namespace {

using Choices = std::vector<std::pair<std::string, std::string>>;
// Radios whose texts come from the firm's words at open.
constexpr const char* kAssignmentLevel = "Oppdrag";
// Both the declared text of the radio and the last part of the name by which opened finds it, so
// the two uses must stay the same constant.
constexpr const char* kNumberLabels = "Kundenummer på etikett";

// The lambda reads the BRA buffer and gives the number to store and the name to show for the row
// that codeRows stands on.
bool tradeRows(rv::ui::DropList& l) {
    return codeRows(l, BRANSJE, BRANSJE_Fields::Key_Bransje, "BRANSJE",
                    [] { return std::pair{static_cast<long>(BRA.BRANSJENR), BRA.BRANSJENAVN.clip()}; });
}
// Works as tradeRows does, on the KTYP buffer.
bool typeRows(rv::ui::DropList& l) {
    return codeRows(l, KUNTYP, KUNTYP_Fields::Key_Typenr, "KUNTYP",
                    [] { return std::pair{static_cast<long>(KTYP.TYPENR), KTYP.TYPEBESKRIVELSE.clip()}; });
}

// Binds the controls to RAP itself and not to a copy, so what is typed is at once what the print
// steps read. The texts given here are defaults, and opened replaces those that take the firm's
// words.
FamilyDecl declare() {
    Selection& s = RAP;
    FamilyDecl d;
    d.name = "RAPKUNDEWIN";
    d.title = "Rapporter kunde";
    d.family = 3;
    d.tables = {ANSKART, BRANSJE, BRUDDTXT, Distrikt, KUNKART, KUNTYP, OPPDRAG, RapDef};
    // The ranges that are held to the user's own number at level 1: the person and the customer's
    // responsible, both ends of each, so that a range cannot be widened from one side.
    d.ownNumber = {rv::ui::bindTo(s.AnsattnrFra), rv::ui::bindTo(s.AnsattnrTil), rv::ui::bindTo(s.KunAnsvnrFra),
                   rv::ui::bindTo(s.KunAnsvnrTil)};
    d.tabChangeClearsDates = true;

    Tab trans{"&Transaksjoner"};
    // The names "years", "periods" and "dates" are what the date box below refers to; a row
    // renamed here must be renamed there too.
    trans.rows = {
        {"", {label("Kunde:", "BEKUNDE_PROMPT"), checked("Kundenr", s.Kundenr, "@n_6", Register::Customer, s.KUNDENAVN),
              lookup(Register::Customer, "Kundenr", "AarFra"), shows(s.KUNDENAVN, "@s40")}},
        headings(),
        {"years", {label("År:"), entry("AarFra", s.AarFra, "@n_4"), entry("AarTil", s.AarTil, "@n_4")}},
        {"periods", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3"), entry("PeriodeTil", s.PeriodeTil, "@n_3")}},
        {"dates", {label("Dato:"), date("DatoFra", s.DatoFra, DateRole::From, "Dato fra"), date("DatoTil", s.DatoTil, DateRole::To, "Dato til")}, true},
        {"", {check("FILTER_VALG", "Utvalg fra/til dato", s.FILTER_VALG)}},
        pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "SumlinjenrFra", true, true),
        pairRow("Akt.område:", "", Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3", "UTSKRIFTSNIVAA", false,
                 false),
        {"", {label("Rapportinnhold")}},
        {"", {option("UTSKRIFTSNIVAA", "Spesifikasjonsnivå", s.UTSKRIFTSNIVAA, Choices{{"Transaksjon", "T"}, {"Aktivitet/utlegg", "A"}, {"Akt.område", "S"}}),
              option("KOLONNE", "Kolonner", s.KOLONNE, Choices{{"Timer", "T"}, {"Timer/beløp", "B"}, {"Beløp/bidrag", "D"}})}},
        {"", {option("TYPE", "Transaksjonstype", s.TYPE, Choices{{"Timer", "T"}, {"Utlegg", "M"}, {"Begge", "B"}}),
              option("FAKT_FILTER", "Ta med ", s.FAKT_FILTER, Choices{{"Alle", "A"}, {"Fakturerte", "F"}, {"Ikke fakturerte", "I"}})}},
    };
    // The check FILTER_VALG chooses between the year and period rows on one side and the date row
    // on the other. Both year fields are part of what is switched, so the dates may span several
    // years.
    trans.dates = DateBox{"FILTER_VALG", {"years", "periods"}, "dates", DateBox::Form::YearRange, ""};
    trans.print = [](FamilyWindow&) { KJOR_KUNDETRANS(); };

    Tab budget{"&Budsjett"};
    // The option letters are the ones RAPKUNDEBUDSJETT tests, so a letter changed here must be
    // changed there. Unit "M" is neither "T" nor "B" and gives a list without a heading over the
    // accrued column.
    budget.rows = {
        headings(),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "KunAnsvnrFra", false, true),
        pairRow("Ansvarlig kunde:", "BEKUNDEANSVARLIG_PROMPT", Register::Person, s.KunAnsvnrFra, s.KunAnsvnrTil, "KunAnsvnrFra", "KunAnsvnrTil", "@n_4",
                 "Aar", true, true),
        {"", {label("Hente transaksjoner fra år:"), entry("Aar", s.Aar, "@n_4")}},
        {"", {label("Hente transaksjoner til og med periode:"), entry("PeriodeTil", s.PeriodeTil, "@n_3")}},
        {"", {label("Rapportinnhold")}},
        {"", {option("ANSATT", "Personalnivå", s.ANSATT, Choices{{"Medarbeider", "M"}, {"Leder", "A"}, {"Begge", "B"}}),
              option("BUDSJETT", "Budsjett", s.BUDSJETT, Choices{{"Busjett 1", "1"}, {"Budsjett 2", "2"}, {"Sum 1 og 2", "B"}})}},
        {"", {option("TYPETRANS", "Budsjettenhet", s.TYPETRANS, Choices{{"Timer", "T"}, {"Beløp", "B"}, {"Med bare budsjett", "M"}}),
              option("KATEGORIKUNDE", "Status kunde", s.KATEGORIKUNDE, Choices{{"Aktive", "K"}, {"Alle", "A"}})}},
    };
    budget.print = [](FamilyWindow&) { rvint::callByName("KJOR_KUNDEBUDSJETT"); };
    // Asked of RAP when the kit calls it, not settled when the declaration is built. The tab keeps
    // its number 2 even when hidden.
    budget.hiddenWhen = [] { return RAP.BRUK_BUDSJETT.clip().empty(); };

    Tab proposal{"Fakturafors&lag"};
    // The level is the same field as on the first tab, but the codes differ: "O" is offered only
    // here and "A" only there, while "T" and "S" are common to both.
    proposal.rows = {
        {"", {label("År:"), entry("Aar", s.Aar, "@n_4")}},
        headings(),
        {"", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode")}},
        pairRow("Ansvarlig:", "", Register::Person, s.KunAnsvnrFra, s.KunAnsvnrTil, "KunAnsvnrFra", "KunAnsvnrTil", "@n_4", "AnsattnrFra", true, true),
        pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "KundenrFra", true, true),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "OppdragnrFra", false, true),
        pairRow("Oppdrag:", "BEOPPDRAG_PROMPT", Register::Assignment, s.OppdragnrFra, s.OppdragnrTil, "OppdragnrFra", "OppdragnrTil", "@n_10",
                "SumlinjenrFra", false, false),
        pairRow("Akt.område:", "", Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3", "UTSKRIFTSNIVAA", false,
                 false),
        {"", {label("Rapportinnhold")}},
        {"", {option("UTSKRIFTSNIVAA", "Spesifikasjonsnivå", s.UTSKRIFTSNIVAA, Choices{{"Transaksjon", "T"}, {"Akt.område", "S"}, {kAssignmentLevel, "O"}}),
              label("Ta med..."), check("EKSTRATEKST", "Ekstra Tekst", s.EKSTRATEKST, "")}},
    };
    proposal.print = [](FamilyWindow&) { KJOR_KUNDEFAKTURAFORSLAG(); };

    Tab stats{"S&tatistikk"};
    stats.rows = {
        {"", {label("År:"), entry("Aar", s.Aar, "@n_4")}},
        headings(),
        {"periods", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3"), entry("PeriodeTil", s.PeriodeTil, "@n_3")}},
        {"dates", {label("Dato:"), date("DatoFra", s.DatoFra, DateRole::From, "Dato fra"), date("DatoTil", s.DatoTil, DateRole::To, "Dato til")}, true},
        {"", {check("FILTER_VALG", "Utvalg fra/til dato", s.FILTER_VALG)}},
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "SPES_PR_ART", false, true),
        {"", {label("Rapportinnhold")}},
        {"", {option("SPES_PR_ART", "Spesifikasjonsnivå", s.SPES_PR_ART, Choices{{"Aktivitet", "J"}, {"Totalt", "N"}})}},
    };
    // Only the period row is switched here. The year row has no name and stays in use with either
    // choice, as the dates are taken within the year in "Aar".
    stats.dates = DateBox{"FILTER_VALG", {"periods"}, "dates", DateBox::Form::InYear, "Aar"};
    stats.print = [](FamilyWindow&) { KJOR_KUNDESTATISTIKK(); };
    // No person range: its figures are every employee's hours on the customers, not for level 1.
    stats.hiddenAtLevel1 = true;

    Tab deviation{"Avvik sats"};
    // Made apart from the rows because its message has to be set before it is put into one. The
    // letters "N" and "J" are those RAPAVVIK_KUNDE tests.
    Item deviationsOnly = option("NEI_JA", "Ta kun med de med avvik ?", s.NEI_JA, Choices{{"Nei", "N"}, {"Ja", "J"}});
    deviationsOnly.message = "Valg av Nei eller Ja";
    deviation.rows = {
        {"", {label("År :"), entry("Aar", s.Aar, "@n_4")}},
        headings(),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "PeriodeFra", false, false,
                 false),
        {"", {label("Periode"), entry("PeriodeFra", s.PeriodeFra, "@n_3", "Fra periode"), entry("PeriodeTil", s.PeriodeTil, "@n_3", "Til periode")}},
        {"", {label("Rapportinnhold")}},
        {"", {deviationsOnly}},
    };
    deviation.print = [](FamilyWindow&) { rvint::callByName("RAPAVVIK_KUNDE"); };
    deviation.disabledAtLevel1 = true;

    Tab various{"&Diverse"};
    // The third status is stored as the whole word "Alle", not as a letter like the other two. Of
    // the report kinds only "N" uses the extra text fields at the bottom, which are disabled for
    // the rest.
    various.rows = {
        headings(),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "KunAnsvnrFra", false, true),
        pairRow("Ansvarlig", "", Register::Person, s.KunAnsvnrFra, s.KunAnsvnrTil, "KunAnsvnrFra", "KunAnsvnrTil", "@n_4", "KUNANSV2NRFRA", true, false),
        pairRow("Ansvarlig 2", "", Register::Person, s.KUNANSV2NRFRA, s.KUNANSV2NRTIL, "KUNANSV2NRFRA", "KUNANSV2NRTIL", "@n_4", "BRANSJENR", false, false),
        {"", {label("Rapportinnhold")}},
        {"", {label("Bransje:"), list("BRANSJENR", s.BRANSJENR, tradeRows)}},
        {"", {label("Type:"), list("KUNTYPENR", s.KUNTYPENR, typeRows)}},
        {"", {label("Distrikt:"), checked("DISTRIKT_NR", s.DISTRIKT_NR, "@s5", Register::District), lookup(Register::District, "DISTRIKT_NR", "", "", "")}},
        {"", {option("KUNDESTATUS", "Status", s.KUNDESTATUS, Choices{{"Aktive", "A"}, {"Passive", "P"}, {"Alle", "Alle"}})}},
        {"", {option("DIVRAP_KUNDE", "Velg type rapport", s.DIVRAP_KUNDE,
                     Choices{{"Etiketter", "E"}, {kNumberLabels, "N"}, {"Oversikt i nummerrekkef.", "K"}, {"Oversikt alfabetisk rekkefølge", "A"}})}},
        {"", {label("Ekstratekst:", "MERTEKST_PROMPT")}},
        {"", {imageText(entry("MERTEKST", s.MERTEKST, "@s10")), imageText(entry("MERTEKST1", s.MERTEKST1, "@s10")),
              imageText(entry("MERTEKST2", s.MERTEKST2, "@s10"))}},
    };
    various.print = [](FamilyWindow&) { rvint::callByName("KJOR_KUNDEDIVERSE"); };

    // The order gives the tabs their numbers 1 to 6, and opened and event look controls up by
    // them: 2 is the budget, 3 the invoice proposal, 6 the various reports. A tab put in between
    // moves those after it, and the numbers below must follow.
    d.tabs = {trans, budget, proposal, stats, deviation, various};

    // Runs with the stored selection already in RAP. Each control is tested for null before use,
    // so one that is not found is passed over.
    d.opened = [](FamilyWindow& w, bool) {
        // An empty status matches none of the radios; "Alle" marks one and restricts nothing.
        if (RAP.KUNDESTATUS.clip().empty()) RAP.KUNDESTATUS = "Alle";
        // With "Klient" as the customer word the title becomes "Rapporter Klient", the prompts
        // "Klient:" and the label radio "Klientnummer på etikett".
        const std::string customer = rv::shownTerm(RAP.BEKUNDE), assignment = rv::shownTerm(RAP.BEOPPDRAG);
        w.window().setTitle("Rapporter " + customer);
        for (int tab = 1; tab <= 6; ++tab)
            if (auto* c = w.control("BEKUNDE_PROMPT", tab)) c->setText(customer + ":");
        if (auto* c = w.control("BEOPPDRAG_PROMPT", 3)) c->setText(assignment + ":");
        if (auto* c = w.control("BEKUNDEANSVARLIG_PROMPT", 2)) c->setText("Ansvarlig " + customer + ":");
        if (auto* c = w.control("KATEGORIKUNDE", 2)) c->setText("Status " + customer);
        // A radio is found by its option's name, a slash and its declared text, so the lookup uses
        // "Oppdrag" whatever word is then shown.
        if (auto* c = w.control(std::string("UTSKRIFTSNIVAA/") + kAssignmentLevel, 3)) c->setText(assignment);
        if (auto* c = w.control(std::string("DIVRAP_KUNDE/") + kNumberLabels, 6)) c->setText(customer + "nummer på etikett");
        // Sets the state for the level stored from before; the event handler repeats the rule at
        // each new choice, and the two must agree.
        if (auto* c = w.control("EKSTRATEKST", 3)) c->enable(RAP.UTSKRIFTSNIVAA.clip() != "S");
        const bool labels = RAP.DIVRAP_KUNDE.clip() == "N";
        for (const char* name : {"MERTEKST_PROMPT", "MERTEKST", "MERTEKST1", "MERTEKST2"})
            if (auto* c = w.control(name, 6)) c->enable(labels);
    };
    // Answers true for the two option boxes it deals with and false for everything else. RAP is
    // read after the choice is accepted, so it holds the new code.
    d.event = [](FamilyWindow& w, const rv::ui::Event& e) {
        if (rv::ui::Control* level = w.control("UTSKRIFTSNIVAA", 3); level && e.accepted(*level)) {
            // "Ekstra Tekst" with the levels that print lines; disabled it keeps its value.
            if (auto* c = w.control("EKSTRATEKST", 3)) c->enable(RAP.UTSKRIFTSNIVAA.clip() != "S");
            return true;
        }
        // The prompt and the three text fields follow the report kind together. Only their
        // enabling changes here; the texts in RAP are left as they are.
        if (rv::ui::Control* kind = w.control("DIVRAP_KUNDE", 6); kind && e.accepted(*kind)) {
            const bool labels = RAP.DIVRAP_KUNDE.clip() == "N";
            for (const char* name : {"MERTEKST_PROMPT", "MERTEKST", "MERTEKST1", "MERTEKST2"})
                if (auto* c = w.control(name, 6)) c->enable(labels);
            return true;
        }
        return false;
    };
    return d;
}

}  // namespace

// Built at the first call and kept, so later calls give the same object. What depends on the firm
// or the user therefore belongs in opened or in a lambda, not in declare.
const FamilyDecl& customerWindow() {
    static const FamilyDecl d = declare();
    return d;
}

void RAPKUNDEWIN() { runFamily(customerWindow()); }

// The code must match an entry exactly: "A" starts RAPKUNDEAKTIVITET, while "O", which can be left
// from the invoice proposal, matches none and prints nothing.
void KJOR_KUNDETRANS() {
    dispatch(RAP.UTSKRIFTSNIVAA.clip(), {{"T", "RAPKUNDETRANS"}, {"A", "RAPKUNDEAKTIVITET"}, {"S", "RAPKUNDEAKTOMRADE"}});
}

// Here "A" is the code without an entry, as that level belongs to the transactions tab.
void KJOR_KUNDEFAKTURAFORSLAG() {
    dispatch(RAP.UTSKRIFTSNIVAA.clip(), {{"T", "RAPFAKTSPESTRANS"}, {"S", "RAPFAKTSPESAKTOMRADE"}, {"O", "RAPFAKTSPESKUNDEOPPDRAG"}});
}

void KJOR_KUNDESTATISTIKK() { dispatch(RAP.SPES_PR_ART.clip(), {{"J", "RAPKUNDESTATAKTIVITET"}, {"N", "RAPKUNDESTATISTIKK"}}); }

}  // namespace rvrap
