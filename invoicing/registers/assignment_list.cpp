// OPPDRAGVALG: the browse in select mode over the active assignments with their customer. The
// customer tab keeps the customer it was set up with: the highlighted assignment's when the tab is
// brought to the front, KUNVALG's choice after its button; a cancelled choice keeps it. Characters
// typed on that tab go to the number search of the first.

#include "invoicing/registers/assignment_list.h"

#include <string>

#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

constexpr int kCustomerTab = 2;

std::string popupVelg(bool hasRows, bool selectMode) { return hasRows && selectMode ? "&Velg" : "~&Velg"; }

// The customer tab's state for one run of the list.
struct CustomerTab {
    long customer = 0;
    int lastTab = -1;
    rv::ui::Control* choose = nullptr;

    // Asked with the tab at every set-up: coming to the customer tab takes the highlighted
    // assignment's customer (the buffers hold the highlighted row).
    void setUp(int tab) {
        if (tab == kCustomerTab && lastTab != kCustomerTab && OPP.OPPDRKND != 0) customer = OPP.OPPDRKND;
        lastTab = tab;
    }
};
thread_local CustomerTab* current = nullptr;

}  // namespace

const BrowseDecl& assignmentList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "OPPDRAGVALG", "Poster i oppdragskartotek");
        b.openable = rvint::AccessOwner::Assignment;
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}, false}};
        BrowseTab byNumber("Sort pr. nr", "OPP:OPPDRAG_KEY", Locator::Entry, Stops::Number);
        byNumber.locatorPrompt = "Søk nr :";
        byNumber.locatorTip = "Oppdragsnummer (ID)";
        BrowseTab byText("Sort pr navn", "OPP:OPPDRTXT_KEY", Locator::Entry, Stops::Text);
        byText.locatorPrompt = "Søk tekst :";
        byText.locatorTip = "Tekst til oppdrag";
        BrowseTab ofCustomer("Oppdrag for en kunde", "OPP:OPPDRAG_KEY2", Locator::None, Stops::Number);
        ofCustomer.rangeField = "OPP:OPPDRKND";
        ofCustomer.locatorField = "OPP:OPPDRAGNR";
        ofCustomer.rangeValue = [] { return std::to_string(current ? current->customer : 0L); };
        ofCustomer.locatorOf = 0;
        BrowseTab byShort("Sort. pr. kortnavn", "OPP:OPPKORT_KEY", Locator::Entry, Stops::Text);
        byShort.locatorPrompt = "Sort./Søk :";
        byShort.locatorTip = "Sort./Søk på oppdrag";
        b.tabs = {byNumber, byText, ofCustomer, byShort};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 0, Align::Right},
                     {"OPP:OPPDRAGTXT", "Tekst", "@s30"},
                     {"OPP:OPPDRKND", "Kundenr", "@N_6.0", 0, Align::Right},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s30"},
                     {"OPP:OPPKORT", "Kortnavn", "@s9"}};
        b.where = "\"OPPSTATUS\" = 'A'";
        b.selectOnly = true;
        b.popupText = popupVelg;
        b.emptyChoiceStays = true;
        return b;
    }();
    return d;
}

void OPPDRAGVALG() {
    CustomerTab state;
    CustomerTab* outer = current;
    current = &state;
    BrowseDecl b = assignmentList();
    b.title = "Velg " + rv::shownTerm(GLO.Beoppdrag) + " (kun aktive vises...)";
    b.variant = [&state](int tab) {
        state.setUp(tab);
        return 0;
    };
    b.tabs[kCustomerTab].declare = [&state](rv::ui::Container& tab) {
        state.choose = &tab.button(" Velg " + GLO.Bekunde.clip());
    };
    // The customer's button: a chosen customer sets the tab up again from that customer's first
    // active assignment; a cancelled choice keeps the tab's customer.
    b.event = [&state](const rv::ui::Event& e) {
        if (!state.choose || !e.accepted(*state.choose)) return false;
        if (rvint::selectByName("KUNVALG")) state.customer = KUN.KUNDENUMMER;
        return true;
    };
    runBrowse(b);
    current = outer;
}

}  // namespace rvfakt
