// The selections through which other registers pick an assignment: of one status and one
// responsible (or all), in three orders; or an active assignment of one customer.

#include <string>
#include <vector>

#include "core/assignments/assignment_rules.h"
#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/frame/session.h"
#include "core/lookups/assignment_drop.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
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

// The choice of the overview selection: the responsible ("E" own, "A" all, "F" one chosen), the
// number the responsible orders keep to, and the status shown.
struct Overview {
    // TESTFILTER and ATEST are bound to the window's option groups, so a click changes them
    // directly; their letters must match the values given to addChoices in VELGOPPDRAG3.
    std::string TESTFILTER = "E", ATEST = "A";
    // Has no effect while TESTFILTER is "A", since the order without a range then applies.
    long Resultatansatt = 0;
    std::string ANAVN;  // the employee shown in the drop list (the number as text)
};
// Points at the Overview on the stack of the VELGOPPDRAG3 running on this thread, null when none
// runs. The shared declaration reads the choices through it, so each lambda there needs a fallback
// for null.
thread_local Overview* overview = nullptr;

// A tab of the overview: its order over every responsible, and (variant 1) the same order within
// the responsible's own assignments.
BrowseTab overviewTab(const char* own, const char* responsible, const char* locatorField, Stops stops) {
    // The caption stays blank here because two of the three depend on the firm's own terms, known
    // only when the window opens.
    BrowseTab t("", own, Locator::Entry, stops);
    t.locatorField = locatorField;
    BrowseTab mine("", responsible, Locator::Entry, Stops::Fixed);
    mine.locatorField = locatorField;
    // The range limits the order to one employee number. It is read through the pointer at call
    // time, so a new choice takes effect without rebuilding the tab.
    mine.rangeField = "OPP:OPPANSVAR";
    mine.rangeValue = [] { return std::to_string(overview ? overview->Resultatansatt : 0); };
    t.variants = {mine};
    return t;
}

}  // namespace

// Built once and shared by later calls, so nothing belonging to one window may be stored in it;
// what varies is read through the overview pointer or set on a copy.
const BrowseDecl& assignmentOverview() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "VELGOPPDRAG3", "Oppdragoversikt...");
        b.openable = rvint::AccessOwner::Assignment;
        b.rows = 12;
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}}, {ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}}};
        b.tabs = {overviewTab("OPP:OPPDRTXT_KEY", "OPP:OPPDRTXT_KEY1", "OPP:OPPDRAGTXT", Stops::Text),
                  overviewTab("OPP:OPPKORT_KEY", "OPP:OPPKORT_KEY1", "OPP:OPPKORT", Stops::Text),
                  overviewTab("OPP:OPPDRAG_KEY", "OPP:OPPDRAG_KEY1", "OPP:OPPDRAGNR", Stops::Number)};
        b.tabs[2].caption = "Sort pr nr";
        // "E" and "F" both give variant 1 and differ only in the number the range compares with;
        // "A" gives 0, the order over everyone.
        b.variant = [](int) { return overview && overview->TESTFILTER != "A" ? 1 : 0; };
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_11.0", 44, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40", 113},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s40", 95},
                     {"OPP:OPPSLUTT", "Est.ferdigdato", "@D6", 49},
                     {"OPP:OPPFRIST", "Fristdato", "@D6", 47},
                     {"ANS:ANSKORTNVN", "Ansvarlig oppdrag", "@s15", 64},
                     {"OPP:OPPKORT", "Sort./søk", "@s9", 43},
                     {"OPP:OPPGMLNR", "Tidligere id", "@s12", 48},
                     {"OPP:OPPARKIVNR", "Arkivnr.", "@N_9.0", 36, Align::Right}};
        b.where = "\"OPPSTATUS\" = ?";
        // One parameter for the one placeholder above: the first character of the status, or "A"
        // (active) when no window runs.
        b.whereParams = [] { return std::vector<SqlValue>{overview ? overview->ATEST.substr(0, 1) : std::string("A")}; };
        // The numbers are positions in the columns above, so they must follow when a column is
        // moved or inserted: 3 (estimated finish), 7 and 8 keep their normal colour.
        b.rowStyle = [](rv::ui::ListRow& row) { markUrgent(row, {0, 1, 2, 4, 5, 6}); };
        b.selectOnly = true;
        return b;
    }();
    return d;
}

const BrowseDecl& customerAssignmentSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "VELGOPPDRAG", "Velg oppdrag");
        b.openable = rvint::AccessOwner::Assignment;
        BrowseTab tab("", "OPP:OPPDRAG_KEY2", Locator::FirstChar, Stops::Fixed);
        tab.rangeField = "OPP:OPPDRKND";
        // Read when the range is needed, not when the declaration is built, so the caller must set
        // the customer before VELGOPPDRAG opens the window.
        tab.rangeValue = [] { return std::to_string(static_cast<long>(rvframe::GLO_VelgKunde)); };
        b.tabs = {tab};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_11.0", 0, Align::Right}, {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40"}};
        b.where = rvlookup::kActiveAssignment;
        b.selectOnly = true;
        b.selectTip = "Velger oppdrag";
        return b;
    }();
    return d;
}

// Starts from the same stored choice of responsible as the assignment list, "E" when none is
// stored, and with the logged-in employee's number. The status always starts as active.
void VELGOPPDRAG3() {
    Overview o;
    o.TESTFILTER = rvlookup::keyValue(rvlookup::empkey::TBLOpp_VisA);
    if (o.TESTFILTER.empty()) o.TESTFILTER = "E";
    o.Resultatansatt = static_cast<long>(GLO.LogAns);
    // Every active employee, by name; the drop list shows the one the orders keep to, else the first.
    std::vector<Employee> employees;
    // A failed read ends the call before the overview pointer is changed, so there is nothing to
    // restore; response 2 tells the caller that no assignment was chosen.
    if (!readEmployees(ANSKART, ANSKART_Fields::ANSATT_KEY, kActiveEmployees, true, employees)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        return;
    }
    if (employeeOf(employees, o.Resultatansatt)) o.ANAVN = std::to_string(o.Resultatansatt);
    else if (!employees.empty()) o.ANAVN = std::to_string(employees.front().number);
    Overview* outer = overview;
    // Must be set before runBrowse, whose orders and condition read it.
    overview = &o;

    // A copy, because the headings and the lambdas below, which refer to locals of this call, must
    // not reach the shared declaration.
    BrowseDecl b = assignmentOverview();
    const std::string assignments = rv::shownTerm(GLO.Beoppdrag), customers = rv::shownTerm(GLO.Bekunde);
    b.title = assignments + "oversikt...";
    b.tabs[0].caption = "Sort pr. navn " + assignments;
    b.tabs[1].caption = "Sort pr. navn " + customers;
    b.columns[2].heading = customers + "navn";
    b.columns[5].heading = "Ansvarlig " + assignments;
    Option *status = nullptr, *responsible = nullptr;
    DropList* chosen = nullptr;
    b.declare = [&](Container& where) {
        Container& below = where.group("").sideBySide();
        status = &addChoices(below.option("Vis", o.ATEST), {{"Aktive", "A"}, {"Passive", "P"}, {"Arkiverte", "F"}});
        responsible = &addChoices(below.option("Ansvarlig", o.TESTFILTER), {{"Egne", "E"}, {"Alle", "A"}, {"For èn ansv.", "F"}});
        chosen = &below.dropList(o.ANAVN).fill(employeeRows(employees), [](const rv::ui::DropRow& r) { return r; });
        chosen->disable();
    };
    b.event = [&](const Event& e) {
        if (e.accepted(*status)) return true;
        if (e.accepted(*responsible)) {
            chosen->enable(o.TESTFILTER == "F");
            // Going back to "E" must restore the own number, since a choice under "F" may have
            // replaced it: with login 12 and 40 chosen, the range would otherwise stay on 40.
            if (o.TESTFILTER == "E") o.Resultatansatt = static_cast<long>(GLO.LogAns);
            return true;
        }
        // The blank test also protects std::stol, which throws on an empty string.
        if (e.accepted(*chosen) && !o.ANAVN.empty()) {
            o.Resultatansatt = std::stol(o.ANAVN);
            return true;
        }
        return false;
    };
    runBrowse(b);
    // Puts back the pointer of an enclosing call, or null, before o goes out of scope.
    overview = outer;
}

// Needs no state of its own: the customer comes from the global and the status condition is fixed,
// so only the wording is set on the copy.
void VELGOPPDRAG() {
    BrowseDecl b = customerAssignmentSelection();
    b.title = "Velg " + rv::shownTerm(GLO.Beoppdrag);
    b.declare = [](Container& where) { where.prompt("Aktive for valgt " + rv::shownTerm(GLO.Bekunde)); };
    runBrowse(b);
}

}  // namespace rvassignments
