// "Velg person": the lists from which a form picks an employee.

#include "core/frame/staff/declarations.h"
#include "core/frame/staff/staff.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvframe {

using namespace rvdb;
using namespace rvforms;

namespace {

constexpr int kPassiveColor = 0xFF0000;  // red

// Builds both two-tab lists, by name and by number. The flag decides the declaration's name and
// how passive employees are treated: filtered out by the condition, or kept and coloured row by
// row.
BrowseDecl employeeList(bool everyone) {
    BrowseDecl b(ANSKART, everyone ? "VELGANSATT2" : "VELGANSATT1", "Velg person");
    b.tabs = {{"Navn", "ANS:KORTNVN_KEY", Locator::Entry, Stops::Text},
              {"Nr", "ANS:ANSATT_KEY", Locator::Entry, Stops::Number}};
    b.columns = {{"ANS:ANSATTNR", "Nr", "@n_4", 0, rv::ui::Align::Right},
                 {"ANS:ANSATTNAVN", "Navn", "@s40"},
                 {"ANS:ANSKORTNVN", "Sort.navn", "@s15"}};
    b.selectOnly = true;
    if (!everyone) b.where = "\"ANSAKTIV\" = 'A'";
    else
        b.rowStyle = [](rv::ui::ListRow& row) {
            // Tests the ANS buffer, not the row passed in, so it depends on the row's own record
            // being current there. Any value other than "A" counts as passive, a blank one
            // included.
            if (ANS.ANSAKTIV.clip() != "A") row.fg = kPassiveColor;  // shown and selected alike
        };
    b.alsoOpens = {CCFFG};
    return b;
}

}  // namespace

// The plainest of them: the active employees in number order, located by a number's first digit.
const BrowseDecl& staff::activeByNumber() {
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid. C++ guarantees a single initialisation even when two threads make that first
    // call together.
    static const BrowseDecl d = [] {
        BrowseDecl b(ANSKART, "VELGANS", "Velg person (kun aktive vises)");
        b.tabs = {{"", "ANS:ANSATT_KEY", Locator::FirstChar, Stops::Number}};
        b.columns = {{"ANS:ANSATTNR", "Nr", "@N_4.0", 0, rv::ui::Align::Right}, {"ANS:ANSATTNAVN", "Person", "@s40"}};
        b.selectOnly = true;
        b.where = "\"ANSAKTIV\" = 'A'";
        return b;
    }();
    return d;
}

const BrowseDecl& staff::activeEmployees() {
    // This static is separate from the one in allEmployees: each list is built once with its own
    // flag, and neither call can alter the other's declaration.
    static const BrowseDecl d = employeeList(false);
    return d;
}

const BrowseDecl& staff::allEmployees() {
    static const BrowseDecl d = employeeList(true);
    return d;
}

// The three procedures differ only in the declaration they run; request and response travel
// through the globals.
void VELGANS() { runBrowse(staff::activeByNumber()); }
void VELGANSATT1() { runBrowse(staff::activeEmployees()); }
void VELGANSATT2() { runBrowse(staff::allEmployees()); }

}  // namespace rvframe
