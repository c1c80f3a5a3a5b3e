// The assignment list: the assignments with their main group, responsible and customer, in eight
// orders, narrowed to one responsible or second responsible and to one status, the urgent ones in
// red; its Ny, Åpne and Slett call the assignment form.

#include <string>
#include <vector>

#include "core/assignments/assignment_rules.h"
#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/assignments/list_actions.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::DropList;
using rv::ui::Event;
using rv::ui::Option;

namespace {

constexpr int kListOpens = 1029, kListCloses = 1030;  // to the frame: its assignment menu item

// A tab whose order a person filter leads: its own key without one, the responsible's (variant 1)
// and the second responsible's (variant 2), each limited to that person's number. Only the orders
// without a person may place the thumb by stops.
BrowseTab personTab(const char* caption, const char* own, const char* responsible, const char* second,
                    const char* locatorField, Locator locator, Stops stops, std::function<std::string()> ansvNr,
                    std::function<std::string()> ansv2Nr, const char* ownWhere = "", const char* personWhere = "") {
    BrowseTab t(caption, own, locator, stops);
    t.locatorField = locatorField;
    t.where = ownWhere;
    BrowseTab first("", responsible, locator, Stops::Fixed);
    first.locatorField = locatorField;
    first.rangeField = "OPP:OPPANSVAR";
    first.rangeValue = std::move(ansvNr);
    first.where = personWhere;
    BrowseTab other("", second, locator, Stops::Fixed);
    other.locatorField = locatorField;
    other.rangeField = "OPP:OPPSAKBEH";
    other.rangeValue = std::move(ansv2Nr);
    other.where = personWhere;
    t.variants = {first, other};
    return t;
}

// The filters of one list window: the responsible ("E" own, "A" all, "F" one chosen), the second
// responsible ("L" own, "A" all, "E" one chosen) and the status ("X" all, or the status shown).
struct Filters {
    std::string TESTFILTER = "E", ANSV2VALG = "A", ATEST = "A";
    long AnsvNr = 0, Ansv2Nr = 0;
    // The employees chosen in the two drop lists (their numbers as text; blank: none yet).
    std::string ANAVN, ANSV2NAVN;

    bool responsibleOn() const { return TESTFILTER != "A"; }
    bool secondOn() const { return !responsibleOn() && ANSV2VALG != "A"; }
};

// The filters the view's condition and the ranges read while a list runs; the declaration is
// resolved without one.
thread_local Filters* running = nullptr;
std::string numberOr0(long n) { return std::to_string(n); }

// Every record passes only when both persons and the status agree, whatever the order.
constexpr const char* kRecordFilter =
    "(? = 'A' OR \"OPPANSVAR\" = ?) AND (? = 'A' OR \"OPPSAKBEH\" = ?) AND (? = 'X' OR \"OPPSTATUS\" = ?)";

std::vector<SqlValue> recordFilterParams(const Filters& f) {
    return {f.TESTFILTER, int64_t{f.AnsvNr}, f.ANSV2VALG, int64_t{f.Ansv2Nr}, f.ATEST, f.ATEST.substr(0, 1)};
}

}  // namespace

const BrowseDecl& assignmentBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "TBLOPPDRAG", "Oversikt oppdrag");
        b.openable = rvint::AccessOwner::Assignment;
        b.rows = 12;
        b.joins = {{OPDHGRP, "HGR:HGRPNR_KEY", {{0, "OPP:OPPHGRPNR"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}}};
        b.keepJoined = true;  // the main groups and responsibles, and a customer's assignments in a row
        auto ansv = [] { return numberOr0(running ? running->AnsvNr : 0); };
        auto ansv2 = [] { return numberOr0(running ? running->Ansv2Nr : 0); };
        b.tabs = {
            personTab("Nummer", "OPP:OPPDRAG_KEY", "OPP:OPPDRAG_KEY1", "OPP:OPPNR_KEY_A2", "OPP:OPPDRAGNR",
                      Locator::Entry, Stops::Number, ansv, ansv2),
            personTab("Navn", "OPP:OPPDRTXT_KEY", "OPP:OPPDRTXT_KEY1", "OPP:OPPTXT_KEY_A2", "OPP:OPPDRAGTXT",
                      Locator::Entry, Stops::Text, ansv, ansv2),
            personTab("Sort./søk", "OPP:OPPKORT_KEY", "OPP:OPPKORT_KEY1", "OPP:OPPKORT_KEY_A2", "OPP:OPPKORT",
                      Locator::Entry, Stops::Text, ansv, ansv2),
            personTab("Tidligere id", "OPP:OPPGMLNR_KEY", "OPP:OPPGMLNR_KEY1", "OPP:OPPGMLNR_KEY_A2", "OPP:OPPGMLNR",
                      Locator::Entry, Stops::Fixed, ansv, ansv2),
            // A digit typed on the list steps through the deadlines' day numbers.
            personTab("Frister", "OPP:OPPFRIST_KEY", "OPP:OPPFRIST_KEY1", "OPP:OPPFRIST_KEY_A2", "OPP:OPPFRIST",
                      Locator::FirstChar, Stops::Fixed, ansv, ansv2, "\"OPPFRIST\" <> 0", "\"OPPFRIST\" <> 0"),
            // Without a person the assignments without an alternative number come first.
            personTab("Alternativt nr", "OPP:AltNr_OppNrKey", "OPP:Alt_NrKey1", "OPP:OPPALTNR_KEY_A2", "OPP:ALT_NR",
                      Locator::Entry, Stops::Fixed, ansv, ansv2, "", "\"ALT_NR\" <> ''"),
            personTab("Eksternt ref.nr", "OPP:OPPEKS_REFNRKey", "OPP:OPPEKS_REFNRKey1", "OPP:OPPEKSREFNR_KEY_A2",
                      "OPP:OPPEKS_REFNR", Locator::Entry, Stops::Fixed, ansv, ansv2),
            // No person leads this order: the record filter tests both.
            {"Arkivnr", "OPP:OPPARKIVNR_KEY", Locator::Entry, Stops::Fixed},
        };
        b.variant = [](int) { return !running ? 0 : running->responsibleOn() ? 1 : running->secondOn() ? 2 : 0; };
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 0, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40"},
                     {"OPP:TXT2", "Beskrivelse 2", "@s40"},
                     {"KUN:KUNDENUMMER", "Kunde", "@N_6.0", 0, Align::Right},
                     {"KUN:KUNDENAVN", "", "@s40"},
                     {"OPP:OPPFRIST", "Fristdato", "@d6.B"},
                     {"ANS:ANSKORTNVN", "Ansvarlig", "@s15"},
                     {"OPP:ALT_NR", "Alt.nr", "@s15"},
                     {"OPP:OPPEKS_REFNR", "Eksternt ref.nr", "@s15"},
                     {"OPP:OPPARKIVNR", "Arkivnr.", "@N_9.0B", 0, Align::Right},
                     {"OPP:OPPSLUTT", "Est.ferdigdato", "@D6.B"},
                     {"HGR:HGRPTEKST", "Hovedgruppe", "@s35"},
                     {"OPP:OPPKORT", "Sort./søk", "@s9"},
                     {"OPP:OPPGMLNR", "Tidligere id", "@s12"}};
        b.where = kRecordFilter;
        b.whereParams = [] { return running ? recordFilterParams(*running) : recordFilterParams(Filters{}); };
        // Red: the number, the descriptions, the customer's name, the deadline, the responsible and
        // the sort word.
        b.rowStyle = [](rv::ui::ListRow& row) { markUrgent(row, {0, 1, 4, 5, 6, 12}); };
        b.alsoOpens = {Tansatt};
        // The assignment list asks for a new assignment of no customer of its own.
        b.primeNew = [] { rvframe::GLO_OppLaasKunde = "N"; };
        // Only the responsible may delete where the firm record says so.
        b.form = [] {
            if (GlobalRequest == 3 && GLOP.F.SLETT_OPP == "1" && OPP.OPPANSVAR != GLO.LogAns) {
                GlobalRequest = 0;
                GlobalResponse = 2;
                rv::ui::message(" Kun ansvarlig kan slette " + rv::shownTerm(GLO.Beoppdrag), "Melding", rv::ui::Icon::Information);
                return;
            }
            UPDOPPDRAG();
        };
        return b;
    }();
    return d;
}

void TBLOPPDRAG() {
    rv::ui::postEvent(GLO.MainThreadNo, kListOpens);
    Filters f;
    f.TESTFILTER = rvlookup::keyValue(rvlookup::empkey::TBLOpp_VisA);
    if (f.TESTFILTER.empty()) f.TESTFILTER = "E";
    f.ATEST = rvlookup::keyValue(rvlookup::userkey::OPP_TBLOpp_SelStatus);
    if (f.ATEST.empty()) f.ATEST = "A";
    f.AnsvNr = static_cast<long>(GLO.LogAns);
    Filters* outer = running;
    running = &f;

    // Both lists hold the employees who may be responsible, by name, the passive ones in red.
    std::vector<Employee> first, second;
    if (!readEmployees(ANSKART, ANSKART_Fields::ANSATT_KEY, kResponsibleRoles, true, first) ||
        !readEmployees(Tansatt, ANSKART_Fields::ANSATT_KEY, kResponsibleRoles, true, second)) {
        running = outer;
        rv::ui::postEvent(GLO.MainThreadNo, kListCloses);
        return;
    }

    BrowseDecl b = assignmentBrowse();
    const std::string assignments = rv::shownTerm(GLO.Beoppdrag), customers = rv::shownTerm(GLO.Bekunde);
    b.title = "Oversikt " + assignments;
    b.columns[3].heading = customers;
    b.tabs[1].caption = "Sort pr. beskrivelse " + assignments;
    b.tabs[2].caption = "Sort pr. navn " + customers;
    if (!rvlookup::keyOn(rvlookup::syskey::OPP_Tidl_id)) b.tabs.erase(b.tabs.begin() + 3);

    ListActions actions;
    actions.responsibleFilter = &f.TESTFILTER;
    actions.statusFilter = &f.ATEST;
    actions.chosenResponsible = &f.AnsvNr;
    for (size_t i = 0; i < b.tabs.size(); ++i)
        if (b.tabs[i].caption == "Frister") actions.deadlinesTab = static_cast<int>(i);
    b.variant = [&actions, order = b.variant](int tab) {
        actions.tab = tab;
        return order(tab);
    };
    b.rowShown = [&actions](int rows) { actions.shown(rows); };
    b.locateSaved = [&actions] { return actions.locateSaved; };

    Option *status = nullptr, *responsible = nullptr, *secondResponsible = nullptr;
    DropList *chosen = nullptr, *chosenSecond = nullptr;
    rv::ui::Sheet* persons = nullptr;
    b.declare = [&](Container& where) {
        actions.declare(where);
        Container& below = where.group("").sideBySide();
        status = &addChoices(below.option("Vis", f.ATEST), {{"Alle", "X"}, {"Aktive", "A"}, {"Passive", "P"}, {"Arkiverte", "F"}});
        persons = &below.sheet();
        Container& one = persons->tab("Ansvarlig");
        responsible = &addChoices(one.option("", f.TESTFILTER), {{"Egne", "E"}, {"Alle", "A"}, {"For én ansv.", "F"}});
        chosen = &one.dropList(f.ANAVN).fill(employeeRows(first), [](const rv::ui::DropRow& r) { return r; });
        chosen->disable();
        Container& two = persons->tab("Ansvarlig 2");
        secondResponsible = &addChoices(two.option("", f.ANSV2VALG), {{"Egne", "L"}, {"Alle", "A"}, {"For én ansv.", "E"}});
        chosenSecond = &two.dropList(f.ANSV2NAVN).fill(employeeRows(second), [](const rv::ui::DropRow& r) { return r; });
        chosenSecond->disable();
        if (!rvlookup::keyOn(rvlookup::syskey::OPP_Ansv2)) two.hide();
    };
    // A choice of person sets the number its filter compares with; the list then reads the page in
    // the order that now applies.
    auto applyResponsible = [&] {
        chosen->enable(f.TESTFILTER == "F");
        if (f.TESTFILTER == "E") f.AnsvNr = static_cast<long>(GLO.LogAns);
        else if (f.TESTFILTER == "F") f.AnsvNr = f.ANAVN.empty() ? 0 : std::stol(f.ANAVN);
    };
    auto applySecond = [&] {
        chosenSecond->enable(f.ANSV2VALG == "E");
        if (f.ANSV2VALG == "L") f.Ansv2Nr = static_cast<long>(GLO.LogAns);
        else if (f.ANSV2VALG == "E") f.Ansv2Nr = f.ANSV2NAVN.empty() ? 0 : std::stol(f.ANSV2NAVN);
    };
    b.event = [&](const Event& e) {
        if (e.accepted(*status)) return true;
        if (e.accepted(*responsible) || e.accepted(*chosen)) {
            applyResponsible();
            return true;
        }
        if (e.accepted(*secondResponsible) || e.accepted(*chosenSecond)) {
            applySecond();
            return true;
        }
        if (e.newSelection(*persons)) return true;
        return actions.event(e);
    };
    runBrowse(b);
    running = outer;
    rv::ui::postEvent(GLO.MainThreadNo, kListCloses);
}

}  // namespace rvassignments
