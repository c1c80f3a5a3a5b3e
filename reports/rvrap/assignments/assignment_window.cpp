/*
 * Describes a six-tab report window as data, bound to the shared selection RAP, and runs it
 * through runFamily. Small helpers build the range rows that several tabs repeat; since they bind
 * the same RAP fields, a value entered on one tab is also the value on the others. On opening, the
 * captions get the installation's own terms, a fresh selection gets its defaults, and then the
 * texts and enabling that depend on the selection are worked out. The event callback repeats that
 * last work when a controlling choice changes. The print steps call reports by name.
 */
#include "reports/rvrap/assignments/assignment_window.h"

#include <algorithm>

#include "data/integrity/by_name.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
#include "runtime/base/dates.h"
#include "runtime/base/strings.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/view.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvrap {

using namespace rvdb;
using namespace kit;

namespace {

using Choices = std::vector<std::pair<std::string, std::string>>;
using Groups = std::vector<std::pair<std::string, long>>;

// The main group's text the Diverse combo shows and is typed into; the window's own.
thread_local rv::String<35> HGRPNAVN;

// One list for the budget, deviation and Diverse tabs, which all bind STATUSOPPDRAG, so a code
// means the same on each of them.
const Choices& statuses() {
    static const Choices c{{"Aktive", "K"}, {"Passive", "P"}, {"Arkiverte", "F"}, {"Alle", "A"}};
    return c;
}

// The Diverse combo: the rows by text, each storing its text.
Groups groupsByText() {
    Groups g = mainGroups();
    // Sorting starts at the second row, so the row for all groups stays on top; mainGroups always
    // supplies that row, so begin() + 1 is valid. The sort is stable, so groups with equal texts
    // stay in number order: with the same text on 3 and 8, a search by text finds 3.
    std::stable_sort(g.begin() + 1, g.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return g;
}
// The combo hands back a text, not a number; the event callback turns it into HGRPNR_DIVERSE.
bool comboRows(rv::ui::DropList& list) {
    list.fill(groupsByText(), [](const auto& g) { return rv::ui::DropRow{{g.first}, g.first}; });
    return true;
}
// The reverse of the lookup by text in the event callback. Number 0 matches the first row, and a
// number without a group also gives the text for all rows.
std::string groupText(long number) {
    for (const auto& [text, n] : mainGroups())
        if (n == number) return text;
    return kAllRows;
}

// The label name comes before the prompt here but after it in pairRow. Both are plain strings, so
// the compiler does not catch a swap. The argument then is the name of the next input on the tab
// in each use below, so moving a row means changing the name given in the row before it.
Row rangeOf(const char* labelName, const char* prompt, Register r, rv::Long& from, rv::Long& to, const char* fromName, const char* toName,
            const char* picture, const char* then, bool persons, bool checkedEntries, const char* tip = "Oppslag") {
    return pairRow(prompt, labelName, r, from, to, fromName, toName, picture, then, persons, checkedEntries, true, tip);
}
// Goes to pairRow directly and leaves out the last two arguments that rangeOf passes.
Row assignmentRange(const char* then, bool checkedEntries) {
    Selection& s = RAP;
    return pairRow("Oppdrag:", "BEOPPDRAG_PROMPT", Register::Assignment, s.OppdragnrFra, s.OppdragnrTil, "OppdragnrFra", "OppdragnrTil", "@n_10", then,
                    false, checkedEntries);
}
// The label name varies because the opening step fills labels by name: BEKUNDE_PROMPT gets the
// customer term with a colon, CUSTOMER_WORD the bare term used on the statistics tab.
Row customerRange(const char* labelName, const char* then, bool checkedEntries) {
    Selection& s = RAP;
    return rangeOf(labelName, "Kunde:", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", then, false, checkedEntries);
}
Row customerResponsible(const char* then, bool checkedEntries) {
    Selection& s = RAP;
    return rangeOf("BEKUNDEANSVARLIG_PROMPT", "Ansvarlig kunde:", Register::Person, s.KunAnsvnrFra, s.KunAnsvnrTil, "KunAnsvnrFra", "KunAnsvnrTil", "@n_4",
                   then, true, checkedEntries);
}
Row assignmentResponsible(const char* then, bool checkedEntries) {
    Selection& s = RAP;
    return rangeOf("BEOPPDRAGSANSVARLIG_PROMPT", "Ansvarlig oppdrag:", Register::Person, s.OPDANSVNRFRA, s.OPDANSVNRTIL, "OPDANSVNRFRA", "OPDANSVNRTIL",
                   "@n_4", then, true, checkedEntries);
}
Row areaRange(const char* prompt, const char* then) {
    Selection& s = RAP;
    Row r = rangeOf("", prompt, Register::Area, s.SumlinjenrFra, s.SumlinjenrTil, "SumlinjenrFra", "SumlinjenrTil", "@n_3", then, false, false);
    return r;
}
Row years(const char* prompt = "År:", const char* fromMessage = "", const char* toMessage = "") {
    Selection& s = RAP;
    return {"", {label(prompt), entry("AarFra", s.AarFra, "@n_4", fromMessage), entry("AarTil", s.AarTil, "@n_4", toMessage)}};
}
Item typeOption() {
    return option("TYPE", "Transaksjonstype", RAP.TYPE, Choices{{"Timer", "T"}, {"Utlegg", "M"}, {"Begge", "B"}});
}

// Oppdragnr's text and its customer, from the assignment finally in the entry.
void assignmentNames() {
    // Uses the OPP and KUN record buffers, so whatever record a caller had in them is gone
    // afterwards.
    Selection& s = RAP;
    OPPDRAG.clearRecord();
    // The key is set after clearRecord, which would otherwise wipe it before the read.
    OPP.OPPDRAGNR = s.Oppdragnr.value();
    // Number 0 means no assignment and is not looked up. Then found is false, both names become
    // empty and Kundenr becomes 0, so no text from an earlier assignment is left standing.
    const bool found = !s.Oppdragnr.value().isZero() && OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
    s.OPPDRAGNAVN = found ? OPP.OPPDRAGTXT.clip() : std::string();
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = found ? static_cast<int32_t>(OPP.OPPDRKND) : 0;
    // The customer is read only for a found assignment. If the customer record is missing, the
    // assignment's name stays while the customer name is emptied and Kundenr is 0.
    const bool customer = found && KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0;
    s.KUNDENAVN = customer ? KUN.KUNDENAVN.clip() : std::string();
    s.Kundenr = customer ? static_cast<int32_t>(KUN.KUNDENUMMER) : 0;
}

// The Fakturaforslag tab's enabling rules: "Ekstra Tekst" only at "Transaksjon"; the sorting
// enables the level and the columns.
void invoiceRules(FamilyWindow& w) {
    // The rules look at values in RAP, so they must run again after each change of SORT_VALG or
    // UTSKRIFTSNIVAA. With Dato the level is disabled and the columns are enabled; with Saldoliste
    // both are disabled.
    const std::string sort = RAP.SORT_VALG.clip();
    if (auto* c = w.control("UTSKRIFTSNIVAA", 3)) c->enable(sort == "Aktivitet");
    if (auto* c = w.control("KOLONNE", 3)) c->enable(sort != "Saldoliste");
    // Depends on the level's value, not on whether the level can be changed: with sorting Dato and
    // level T the extra text is still enabled.
    if (auto* c = w.control("EKSTRATEKST", 3)) c->enable(RAP.UTSKRIFTSNIVAA.clip() == "T");
}
// The Diverse tab: the archived lists take the archived assignments only.
void listRules(FamilyWindow& w, bool chosen) {
    // The argument chosen tells a user's pick from the opening of the window. On opening, the
    // status is only locked or unlocked and its value is left as it was.
    const std::string list = RAP.DIVRAP_OPPDRAG.clip();
    const bool archived = list == "X" || list == "W";
    // The budget and deviation tabs bind the same field, so F applies there too. Going back to
    // another list unlocks the status but leaves it at F.
    if (archived && chosen) RAP.STATUSOPPDRAG = "F";
    if (auto* c = w.control("STATUSOPPDRAG", 6)) c->enable(!archived);
}

FamilyDecl declare() {
    Selection& s = RAP;
    FamilyDecl d;
    d.name = "RAPOPPDRAGWIN";
    d.title = "Rapporter oppdrag";
    d.family = 4;
    d.tables = {ANSKART, BRUDDTXT, Distrikt, KUNKART, OPDHGRP, OPDUGRP, OPPDRAG, RapDef};
    // Both ends of the person, customer responsible, assignment responsible and second responsible
    // ranges. A further person range on a tab must be added here as well, or it would stay open
    // for a user who is held to the own number.
    d.ownNumber = {rv::ui::bindTo(s.AnsattnrFra),   rv::ui::bindTo(s.AnsattnrTil),   rv::ui::bindTo(s.KunAnsvnrFra),  rv::ui::bindTo(s.KunAnsvnrTil),
                   rv::ui::bindTo(s.OPDANSVNRFRA),  rv::ui::bindTo(s.OPDANSVNRTIL),  rv::ui::bindTo(s.OPDANSV2NRFRA), rv::ui::bindTo(s.OPDANSV2NRTIL)};

    Tab trans{"&Transaksjoner"};
    trans.rows = {
        {"", {label("Oppdrag:", "BEOPPDRAG_PROMPT"), checked("Oppdragnr", s.Oppdragnr, "@n_10", Register::Assignment, s.OPPDRAGNAVN),
              lookup(Register::Assignment, "Oppdragnr", "AarFra"), shows(s.OPPDRAGNAVN, "@s30")}},
        {"", {label(""), shows(s.KUNDENAVN, "@s30")}},
        headings(),
        years(),
        periodRow(),
        rangeOf("", "Person:", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "SumlinjenrFra", true, true),
        areaRange("Akt.område:", "UTSKRIFTSNIVAA"),
        {"", {label("Rapportinnhold")}},
        {"", {option("UTSKRIFTSNIVAA", "Spesifikasjonsivå", s.UTSKRIFTSNIVAA, Choices{{"Transaksjon", "T"}, {"Aktivitet/utlegg", "A"}, {"Akt.område", "S"}}),
              option("KOLONNE", "Kolonner", s.KOLONNE, Choices{{"Timer", "T"}, {"Timer/beløp", "B"}, {"Beløp/bidrag", "D"}})}},
        {"", {typeOption(), option("FAKT_FILTER", "Ta med ", s.FAKT_FILTER, Choices{{"Alle", "A"}, {"Fakturerte", "F"}, {"Ikke fakturerte", "I"}})}},
    };
    trans.print = [](FamilyWindow&) { KJOR_OPPDRAGTRANS(); };

    Tab budget{"&Budsjett"};
    budget.rows = {
        headings(),
        customerRange("BEKUNDE_PROMPT", "OppdragnrFra", true),
        assignmentRange("KunAnsvnrFra", true),
        customerResponsible("OPDANSVNRFRA", true),
        assignmentResponsible("DatoFra", true),
        {"", {label("Frist dato:"), entry("DatoFra", s.DatoFra, "@d6.B"), entry("DatoTil", s.DatoTil, "@d6.B")}},
        {"", {label("Grupper oppdrag:", "KATEGORIOPPDRAG_PROMPT"),
              list("KategoriOppdrag", s.KategoriOppdrag, [](rv::ui::DropList& l) { return mainGroupRows(l); }),
              list("UGRPNR", s.UGRPNR, [](rv::ui::DropList& l) { return subGroupRows(l, RAP.KategoriOppdrag); })}},
        {"", {label("Hente transaksjoner til og med"), label("År:"), entry("AarTil", s.AarTil, "@n_4"), label("Periode:"),
              entry("PeriodeTil", s.PeriodeTil, "@n_3")}},
        {"", {label("Rapportinnhold")}},
        {"", {option("ANSATT", "Personalnivå", s.ANSATT, Choices{{"Medarbeider", "M"}, {"Ansvarlig", "A"}, {"Begge", "B"}}),
              option("BUDSJETT", "Budsjettalt.", s.BUDSJETT, Choices{{"Budsjett 1", "1"}, {"Budsjett 2", "2"}, {"Sum 1 og 2", "B"}}),
              option("TYPETRANS", "Budsjettenhet", s.TYPETRANS, Choices{{"Timer", "T"}, {"Beløp", "B"}, {"Med bare budsjett", "M"}})}},
        {"", {option("STATUSOPPDRAG", "Status oppdrag", s.STATUSOPPDRAG, statuses()),
              option("SORTERT", "Sortert ", s.SORTERT, Choices{{"På oppdrag", "O"}, {"På kunde", "K"}}),
              option("NEI_JA", "Beløpsverdi", s.NEI_JA, Choices{{"Belastet", "N"}, {"Oppnådd", "J"}})}},
    };
    // Reaches the last item of the last row, here NEI_JA. A row or item added after it would take
    // the message instead.
    budget.rows.back().items.back().message = "Valg av Nei eller Ja";
    budget.print = [](FamilyWindow&) { rvint::callByName("KJOR_BUDSJETTLISTE"); };
    // A function rather than a stored flag, because the declaration is built once while the
    // setting is read when the function is called.
    budget.hiddenWhen = [] { return GLOP.F.BRUK_BUDSJETT.blank(); };

    // Shares UTSKRIFTSNIVAA and KOLONNE with the first tab but offers other codes: the activity
    // area is O here and S there, and B stands for amount here and for hours with amount there. A
    // code therefore has to be read together with the tab that prints.
    Tab invoice{"Fakturafors&lag"};
    invoice.rows = {
        {"", {label("Alle ufakturerte poster f.o.m."), entry("SISTEFAKTDATO", s.SISTEFAKTDATO, "@d6.B", "Siste faktureringsdato oppdrag"), label("t.om."),
              entry("FAKTURERINGSDATO_TOM", s.FAKTURERINGSDATO_TOM, "@d6.B"), label("skrives ut på listen")}},
        headings(),
        assignmentRange("KunAnsvnrFra", false),
        customerResponsible("OPDANSVNRFRA", false),
        assignmentResponsible("OPDANSV2NRFRA", false),
        rangeOf("BEOPPDRAGSANSV2_PROMPT", "Ansvarlig 2 oppdrag:", Register::Person, s.OPDANSV2NRFRA, s.OPDANSV2NRTIL, "OPDANSV2NRFRA", "OPDANSV2NRTIL",
                "@n_4", "SumlinjenrFra", true, false, ""),
        areaRange("Akt. område:", "SORT_VALG"),
        {"", {label("Rapportinnhold")}},
        {"", {option("SORT_VALG", "Velg sortering ", s.SORT_VALG, Choices{{"Aktivitet", "Aktivitet"}, {"Dato", "Dato"}, {"Saldoliste", "Saldoliste"}}),
              option("UTSKRIFTSNIVAA", "Spesifikasjonsnivå", s.UTSKRIFTSNIVAA, Choices{{"Transaksjon", "T"}, {"Aktivitet/utlegg", "A"}, {"Aktivitetsområde", "O"}}),
              option("KOLONNE", "Kolonner", s.KOLONNE, Choices{{"Timer", "T"}, {"Beløp", "B"}, {"Ingen", "O"}})}},
        {"", {typeOption(), label("Ta med..."), check("EKSTRATEKST", "Ekstra Tekst", s.EKSTRATEKST)}},
    };
    {  // the messages of the area pair
        // Row 6, counted from 0, is the area range: dates, headings, assignment, three responsible
        // ranges, then area. Items 1 and 3 are its two entries, so a row inserted above or a new
        // layout in pairRow means changing these indexes.
        std::vector<Item>& items = invoice.rows[6].items;
        items[1].message = "Sumlinjenr Fra";
        items[3].message = "Sumlinjenr Til";
    }
    invoice.print = [](FamilyWindow&) { rvint::callByName("RAPFAKTFORSLAG"); };

    Tab stats{"Statistikk"};
    stats.rows = {
        headings(),
        years("År:", "Fra år", "Til år"),
        periodRow("", "Fra periode", "Til periode"),
        customerRange("CUSTOMER_WORD", "OppdragnrFra", false),
        assignmentRange("KunAnsvnrFra", false),
        customerResponsible("OPDANSVNRFRA", false),
        assignmentResponsible("STAT_VALG_1", false),
        {"", {label("Rapportinnhold")}},
        {"", {option("STAT_VALG_1", "Nivå ", s.STAT_VALG_1,
                     Choices{{"Pr. oppdrag", "1"}, {"Pr. oppdrag/person", "2"}, {"Pr. oppdrag/aktivitet", "3"}, {"Pr. oppdrag/person/aktivitet", "4"}}),
              typeOption()}},
    };
    // The last item is the one from typeOption, so it must stay last in the row.
    stats.rows.back().items.back().message = "Type";
    stats.print = [](FamilyWindow&) { rvint::callByName("RAPSTATISTIKK"); };

    Tab deviation{"Avvik sats"};
    deviation.rows = {headings(), assignmentRange("STATUSOPPDRAG", false), {"", {label("Rapportinnhold")}},
                      {"", {option("STATUSOPPDRAG", "Status oppdrag", s.STATUSOPPDRAG, statuses())}}};
    deviation.print = [](FamilyWindow&) { rvint::callByName("RAPAVVIKOPPDRAG"); };

    Tab various{"&Diverse"};
    various.rows = {
        headings(),
        customerRange("BEKUNDE_PROMPT", "KunAnsvnrFra", true),
        customerResponsible("OPDANSVNRFRA", true),
        assignmentResponsible("AarFra", true),
        years("Startår", "Fra år", "Til år"),
        {"", {label("Distrikt:"), entry("DISTRIKT_NR", s.DISTRIKT_NR, "@s5"), lookup(Register::District, "DISTRIKT_NR", "")}},
        {"", {label("Rapportinnhold")}},
        {"", {option("STATUSOPPDRAG", "Status oppdrag", s.STATUSOPPDRAG, statuses()), label("Velg hovedgruppe"),
              combo(list("HGRPNAVN", HGRPNAVN, comboRows))}},
        {"", {option("DIVRAP_OPPDRAG", "Velg type rapport", s.DIVRAP_OPPDRAG,
                     Choices{{"Oppdrag pr. kunde i nr.rekkef.", "K"}, {"Oppdrag i nummerrekkef.", "N"}, {"Oppdrag pr. kunde i alfabetisk rekkef.", "A"},
                             {"Oversikt pr gruppe", "G"}, {"Oversikt arkiverte i arkivnrrekkef.", "X"}, {"Oversikt arkiverte i alfabet.rekkef.", "W"}})}},
    };
    various.print = [](FamilyWindow&) { rvint::callByName("RAPOPPDRAGDIVERSE"); };

    // This order gives the tab numbers, counted from 1, that the callbacks pass to control:
    // invoice is 3 and various is 6. Reordering the tabs means changing those numbers too.
    d.tabs = {trans, budget, invoice, stats, deviation, various};

    // The order matters towards the end: defaults go in first, and the names and enabling rules
    // are then worked out from the final selection, whether stored or fresh.
    d.opened = [](FamilyWindow& w, bool stored) {
        Selection& s = RAP;
        const std::string K = rv::shownTerm(s.BEKUNDE), T = rv::shownTerm(s.BEOPPDRAG);
        w.window().setTitle("Rapporter " + T);
        // Tries the name on all six tabs, since the shared rows put the same label on several of
        // them; a tab without it gives null and is skipped.
        const auto text = [&](const char* name, const std::string& t) {
            for (int tab = 1; tab <= 6; ++tab)
                if (auto* c = w.control(name, tab)) c->setText(t);
        };
        text("BEKUNDE_PROMPT", K + ":");
        text("CUSTOMER_WORD", K);
        text("BEOPPDRAG_PROMPT", T + ":");
        text("BEKUNDEANSVARLIG_PROMPT", "Ansvarlig " + K + ":");
        text("BEOPPDRAGSANSVARLIG_PROMPT", "Ansvarlig " + T + ":");
        text("KATEGORIOPPDRAG_PROMPT", "Grupper " + T + ":");
        text("BEOPPDRAGSANSV2_PROMPT", "Ansvarlig 2 " + T + ":");
        text("STATUSOPPDRAG", "Status " + T);
        // The part after the first slash repeats the choice's text as declared above. Changing
        // that text in the declaration without changing it here would leave the choice without the
        // installation's term.
        text("SORTERT/På oppdrag", "På " + T);
        text("SORTERT/På kunde", "På " + K);
        text("STAT_VALG_1/Pr. oppdrag", "Pr. " + T);
        text("STAT_VALG_1/Pr. oppdrag/person", "Pr. " + T + "/person");
        text("STAT_VALG_1/Pr. oppdrag/aktivitet", "Pr. " + T + "/aktivitet");
        text("STAT_VALG_1/Pr. oppdrag/person/aktivitet", "Pr. " + T + "/person/aktivitet");
        text("DIVRAP_OPPDRAG/Oppdrag pr. kunde i nr.rekkef.", T + " pr. " + K + " i nr.rekkef.");
        text("DIVRAP_OPPDRAG/Oppdrag i nummerrekkef.", T + " i nummerrekkef.");
        text("DIVRAP_OPPDRAG/Oppdrag pr. kunde i alfabetisk rekkef.", T + " pr. " + K + " i alfabetisk rekkef.");
        if (!stored) {
            s.KOLONNE = "B";
            s.AarFra = s.AarTil = rv::yearOf(rv::today());
            // The deadline range starts open: a range left by another window would drop
            // assignments unseen.
            s.DatoFra = s.DatoTil = 0;
        }
        assignmentNames();
        // HGRPNAVN is not part of RAP, so its text is rebuilt from the number on each opening.
        HGRPNAVN = groupText(s.HGRPNR_DIVERSE);
        invoiceRules(w);
        // Passing false keeps the status that came with the selection, even when an archived list
        // is selected.
        listRules(w, false);
    };
    // The names beside the number are worked out, not bound to it, so they are read again and
    // redrawn when Oppdragnr is filled.
    d.filled = [](FamilyWindow& w, std::string_view entry) {
        if (entry == "Oppdragnr") {
            assignmentNames();
            w.window().display();
        }
    };
    d.event = [](FamilyWindow& w, const rv::ui::Event& e) {
        Selection& s = RAP;
        // True when the control exists on that tab and the event is its acceptance; a null control
        // counts as no match.
        const auto is = [&](const char* name, int tab) {
            auto* c = w.control(name, tab);
            return c && e.accepted(*c);
        };
        if (is("KategoriOppdrag", 2)) {
            s.UGRPNR = 0;  // a new main group takes any of its sub groups
            // The rows depend on KategoriOppdrag, so the list is filled again for the new main
            // group.
            w.refill("UGRPNR", 2);
        } else if (is("HGRPNAVN", 6)) {
            const std::string typed = HGRPNAVN.clip();
            const Groups g = groupsByText();
            // The whole text must match, and the list is read anew, so the combo's order and this
            // search agree. The text for all rows gives 0.
            const auto row = std::find_if(g.begin(), g.end(), [&](const auto& r) { return r.first == typed; });
            if (row == g.end()) {
                // The control is not null here, since the test that led to this branch found it.
                // HGRPNR_DIVERSE keeps its former number, and true marks the event as handled.
                w.window().select(*w.control("HGRPNAVN", 6));  // no such group: the focus stays
                return true;
            }
            s.HGRPNR_DIVERSE = static_cast<int32_t>(row->second);
        } else if (is("UTSKRIFTSNIVAA", 3) || is("SORT_VALG", 3)) {
            invoiceRules(w);
        } else if (is("DIVRAP_OPPDRAG", 6)) {
            // This is a pick by the user, so an archived list also sets the status to F.
            listRules(w, true);
        } else {
            return false;
        }
        w.window().display();
        return true;
    };
    return d;
}

}  // namespace

// The result is never empty, because the row for all groups goes in before the table is read;
// groupsByText relies on that. If the view cannot be set, that row is all the caller gets.
Groups mainGroups() {
    Groups g{{kAllRows, 0}};
    rv::storage::View v(OPDHGRP.table());
    // Key order gives the number order that the stable sort by text builds on.
    v.order(OPDHGRP_Fields::HGRPNR_KEY);
    if (v.set() == 0)
        while (v.next() == 0) g.emplace_back(HGR.HGRPTEKST.clip(), static_cast<long>(HGR.HGRPNR.value().toInt()));
    v.close();
    return g;
}

const FamilyDecl& assignmentWindow() {
    // The bindings and callbacks are set up at the first call, and the same object is returned
    // after that.
    static const FamilyDecl d = declare();
    return d;
}

void RAPOPPDRAGWIN() { runFamily(assignmentWindow()); }

// The level chosen on the first tab picks the report: A, for instance, calls RAPOPPDRAGAKTIVITET.
void KJOR_OPPDRAGTRANS() {
    dispatch(RAP.UTSKRIFTSNIVAA.clip(), {{"T", "RAPOPPDRAGTRANS"}, {"A", "RAPOPPDRAGAKTIVITET"}, {"S", "RAPOPPDRAGAKTOMRADE"}});
}

}  // namespace rvrap
