/*
 * Declares the office report window: five tabs, most with entries bound to the selection RAP, each
 * with a print action. The user's choices land in RAP, and the print action reads them back, in
 * some cases calls a builder by name first, and lets dispatch match a code to a report. The
 * declaration is built once and reused, so texts that depend on the firm's own words are set when
 * the window opens. Tab numbers, control names and choice codes recur in the handlers and must be
 * kept in step with the tabs.
 */
#include "reports/rvrap/office/office_window.h"

#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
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

// Each pair is the caption shown and the code stored in RAP; the print actions compare codes,
// never captions.
const Choices kFakt{{"Alle", "A"}, {"Fakturerte", "F"}, {"Ikke fakturerte", "I"}};
const Choices kTypes{{"Begge", "B"}, {"Timer", "T"}, {"Utlegg", "M"}};
const Choices kActivityTypes{{"Begge", "B"}, {"Fakt.bare", "F"}, {"Ikke fakt.bare", "I"}};
const Choices kNoYes{{"Nei", "N"}, {"Ja", "J"}};
constexpr const char* kYesNoCaption = "Spes.pr oppdrag ?";  // its text from the firm's word at open

// A builder by name, then the report the choice picks; a builder this build lacks is told once.
void buildThen(const char* builder, std::string_view code, const std::vector<Dispatch>& rows) {
    // When the builder call does not succeed nothing is dispatched, so no report runs on rows that
    // were not built for this choice.
    if (rvint::callByName(builder)) dispatch(code, rows);
}

FamilyDecl declare() {
    // Tabs that ask for the same thing bind the same field: a person range entered on one tab also
    // holds on the others, and Aar, TYPE and NEI_JA are shared likewise.
    Selection& s = RAP;
    FamilyDecl d;
    d.name = "RAPKONTORWIN";
    d.title = "Rapporter totalt for kontoret";
    d.family = kOfficeFamily;
    d.tables = {ANSKART, BRUDDTXT, CVDet, KUNKART, OPDHGRP, OPPDRAG, RapDef};
    d.ownNumber = {rv::ui::bindTo(s.AnsattnrFra), rv::ui::bindTo(s.AnsattnrTil)};

    Tab trans{"&Transaksjoner"};
    trans.rows = {
        headings(),
        {"years", {label("År:"), entry("Aar", s.Aar, "@n_4"), entry("AarTil", s.AarTil, "@n_4", "Til år")}},
        {"", {check("FILTER_VALG", "Utvalg fra/til dato", s.FILTER_VALG)}},
        periodRow("periods"),
        {"dates", {label("Dato:"), date("DatoFra", s.DatoFra, DateRole::From, "Dato fra"), date("DatoTil", s.DatoTil, DateRole::To, "Dato til")}, true},
        pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "KundenrFra", true, true),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "OppdragnrFra", false, false),
        pairRow("Oppdrag:", "BEOPPDRAG_PROMPT", Register::Assignment, s.OppdragnrFra, s.OppdragnrTil, "OppdragnrFra", "OppdragnrTil", "@n_11",
                "SumlinjenrFra", false, true),
        pairRow("Akt.område:", "", Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3", "", false, false),
        {"", {label("Hovedgruppe oppdrag:", "BEGRUPPE_PROMPT"), list("HOVEDGRUPPENR", s.HOVEDGRUPPENR, [](rv::ui::DropList& l) { return mainGroupRows(l, false); }, 9)}},
        {"", {label("Rapportinnhold")}},
        {"", {option("FAKT_FILTER", "Ta med ", s.FAKT_FILTER, kFakt),
              option("UTSKRIFTSNIVAA", "Spesifikasjonsnivå", s.UTSKRIFTSNIVAA, Choices{{"Transaksjon", "T"}, {"Aktivitet/utlegg", "A"}, {"Akt.område", "S"}})}},
        {"", {option("KOLONNE", "Kolonner", s.KOLONNE, Choices{{"Timer", "T"}, {"Timer/beløp", "B"}, {"Beløp/bidrag", "D"}}),
              option("TYPE_BELOP", "Beløpstype", s.TYPE_BELOP, Choices{{"Fakturerbart", "F"}, {"Faktb./ikke fakturerbart", "A"}}),
              option("TYPE", "Transaksjonstype", s.TYPE, Choices{{"Timer", "T"}, {"Utlegg", "M"}, {"Begge", "B"}})}},
    };
    // The box refers to the tick and the rows by name: "years" and "periods" on one side, "dates"
    // on the other. A row renamed above must be renamed here too.
    DateBox box{"FILTER_VALG", {"years", "periods"}, "dates", DateBox::Form::YearRange, ""};
    // The first year of this tab's range is kept in Aar, which other tabs use as their only year,
    // and not in AarFra.
    box.fromYear = &s.Aar;
    box.tickOpensLastPeriod = true;
    trans.dates = box;
    trans.print = [](FamilyWindow&) { KJOR_KONTORTRANS(); };

    Tab perPerson{"Aktivitet pr. person"};
    perPerson.rows = {
        {"", {label("År:"), entry("Aar", s.Aar, "@n_4", "Årstall")}},
        headings(),
        periodRow("", "Fra periode", "Til periode"),
        pairRow("Person", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "", true, false),
        withMessages(pairRow("Akt.område:", "", Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3",
                             "HOVEDGRUPPENR", false, false),
                     "Sumlinjenr Fra", "Sumlinjenr Til"),
        {"", {label("Hovedgruppe oppdrag:", "BEGRUPPE_PROMPT"), list("HOVEDGRUPPENR", s.HOVEDGRUPPENR, [](rv::ui::DropList& l) { return mainGroupRows(l, true); }, 5)}},
        {"", {label("Rapportinnhold :")}},
        {"", {option("TYPE", "Transaksjonstyper", s.TYPE, kTypes), option("FAKT_FILTER", "Ta med", s.FAKT_FILTER, kFakt),
              option("TYPE_TRANS", "Type aktiviteter", s.TYPE_TRANS, kActivityTypes)}},
        {"", {option("NEI_JA", kYesNoCaption, s.NEI_JA, kNoYes), option("FORDELT", "Fordelt pr", s.FORDELT, Choices{{"Utførende", "Person"}, {"Ansvarlig", "Ansvarlig"}})}},
    };
    // Reaches the yes/no choice as the first item of the last row; a row added after it would get
    // the message instead.
    perPerson.rows.back().items[0].message = "Valg av Nei eller Ja";
    perPerson.print = [](FamilyWindow&) {
        const bool perAssignment = RAP.NEI_JA.clip() == "J";
        const std::string by = RAP.FORDELT.clip();
        // The two choices are joined into one code: FORDELT "Ansvarlig" with NEI_JA "N" gives
        // "AnsvarligN" and so RAPFORDELTANSVARLIGSUM. The codes of FORDELT are therefore part of
        // these keys.
        buildThen("DANN_HJPRAPP2", by + (perAssignment ? "J" : "N"),
                  {{"PersonJ", "RAPFORDELTPERSON"}, {"PersonN", "RAPFORDELTPERSONSUM"}, {"AnsvarligJ", "RAPFORDELTANSVARLIG"},
                   {"AnsvarligN", "RAPFORDELTANSVARLIGSUM"}});
    };

    Tab perGroup{"Aktivitet pr gruppe"};
    perGroup.rows = {
        {"", {label("År:"), entry("Aar", s.Aar, "@n_4")}},
        headings(),
        periodRow(),
        pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "TYPE", true, true),
        pairRow("Akt.område:", "", Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3", "TYPE", false, false),
        {"", {label("Rapportinnhold :")}},
        {"", {option("TYPE", "Transaksjonstyper", s.TYPE, kTypes), option("FAKT_FILTER", "Ta med", s.FAKT_FILTER, kFakt),
              option("TYPE_TRANS", "Type aktiviteter", s.TYPE_TRANS, kActivityTypes),
              option("FORDELT", "Fordelt pr", s.FORDELT, Choices{{"Utførende", "Person"}, {"Ansvarlg", "Ansvarlig"}})}},
    };
    perGroup.disabledAtLevel1 = true;
    perGroup.print = [](FamilyWindow&) {
        // Uses the same builder as the person tab, but whatever is not "Person", a blank included,
        // goes to the report for "A".
        buildThen("DANN_HJPRAPP2", RAP.FORDELT.clip() == "Person" ? "P" : "A", {{"P", "RAPFORDELTGRUPPEPERSON"}, {"A", "RAPFORDELTGRUPPEANSVARLIG"}});
    };

    Tab conflicts{"Konflikter"};
    conflicts.rows = {{"", {label("Rapport som viser motparter uten utført konfliktsøk")}}};
    // The tab has no entries and so no code to dispatch; the report is called directly by its
    // name.
    conflicts.print = [](FamilyWindow&) { rvint::callByName("RAPMOTPARTER"); };

    Tab degree{"Fakt.grad"};
    degree.rows = {
        {"", {label("År:"), entry("Aar", s.Aar, "@n_4", "Årstall")}},
        headings("FRA", "TIL"),
        periodRow(),
        pairRow("Ansatt", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "", true, false, true, "Oppslag", false),
        pairRow("Akt.område", "", Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3", "", false, false, true, "Oppslag", false),
        {"", {label("Rapportinnhold")}},
        {"", {option("NEI_JA", "Spes. pr timetype ?", s.NEI_JA, kNoYes)}},
    };
    degree.print = [](FamilyWindow&) {
        buildThen("DANN_FAKTGRAD", RAP.NEI_JA.clip() == "J" ? "J" : "N", {{"J", "RAPFAKTGRADSPES"}, {"N", "RAPFAKTGRAD"}});
    };

    // This order gives the tab numbers that the open handler uses, counted from 1: trans 1,
    // perPerson 2, perGroup 3. A tab put in front would shift them, and the texts would land on
    // the wrong controls.
    d.tabs = {trans, perPerson, perGroup, conflicts, degree};

    d.opened = [](FamilyWindow& w, bool stored) {
        // If the firm's word for an assignment is "Sak", the third tab reads "Aktivitet pr h.gr.
        // Sak" and the group prompt "Hovedgruppe Sak:". Each control is tested before use, as the
        // lookup can give null.
        const std::string customer = rv::shownTerm(RAP.BEKUNDE), assignment = rv::shownTerm(RAP.BEOPPDRAG);
        for (int t = 1; t <= 2; ++t)
            if (auto* c = w.control("BEGRUPPE_PROMPT", t)) c->setText("Hovedgruppe " + assignment + ":");
        if (auto* c = w.control("BEKUNDE_PROMPT", 1)) c->setText(customer + ":");
        if (auto* c = w.control("BEOPPDRAG_PROMPT", 1)) c->setText(assignment + ":");
        if (auto* c = w.control("TAB", 3)) c->setText("Aktivitet pr h.gr. " + assignment);
        if (auto* c = w.control("NEI_JA", 2)) c->setText("Spes.pr " + assignment + " ?");
        // The defaults go in only when `stored` is false, so that they do not overwrite stored
        // choices.
        if (!stored) {
            RAP.HOVEDGRUPPENR = rv::Dec();
            RAP.TYPE_BELOP = "F";
        }
        // Comes after TYPE_BELOP has its default, so it starts from the final value; the event
        // handler below calls it again with each event it gets.
        amountTypeByColumns(w);
        if (auto* c = w.control("Aar", 1)) w.window().select(*c);
    };
    d.event = [](FamilyWindow& w, const rv::ui::Event& e) { return amountTypeByColumns(w, &e); };
    return d;
}

}  // namespace

const FamilyDecl& officeWindow() {
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const FamilyDecl d = declare();
    return d;
}

void RAPKONTORWIN() { runFamily(officeWindow()); }

void KJOR_KONTORTRANS() {
    // The letters are the codes of the UTSKRIFTSNIVAA choice on the first tab; a new level needs
    // an entry in both places.
    dispatch(RAP.UTSKRIFTSNIVAA.clip(), {{"T", "RAPKONTORTRANS"}, {"A", "RAPKONTORAKTIVITET"}, {"S", "RAPKONTORAKTOMRADE"}});
}

}  // namespace rvrap
