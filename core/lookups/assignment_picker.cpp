// "Velg <assignment>": an active assignment chosen through its customer (a customer list driving
// an assignment list), or among all active assignments when the customer level is switched off.

#include <string>

#include "core/lookups/assignment_drop.h"
#include "core/lookups/pickers.h"
#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// Given to the declarations as a function, not as a value: they are built once, and the user's
// number is asked for when a range needs it.
std::string loggedIn() { return std::to_string(static_cast<long>(GLO.LogAns)); }

// The switches of one call.
struct Switches {
    // These defaults give order 3: the customer level on, and the customer's active assignments
    // whoever is responsible for them.
    std::string useCustomer = "1", ownCustomers = "0", ownAssignments = "0";
    // The assignment order (1-4) the switches choose.
    int order() const {
        // With the customer level on, "Egne" picks 2 over 3; with it off, 1 over 4. So useCustomer
        // "0" and ownAssignments "1" give order 1, the user's own assignments across customers.
        const bool use = useCustomer == "1", own = ownAssignments == "1";
        return use ? (own ? 2 : 3) : (own ? 1 : 4);
    }
};
// The pick lists are static and shared by all calls, so their callbacks find the switches of the
// running call through this pointer. It is per thread, and null outside SELECTOPPWIN, where the
// callbacks fall back to fixed orders.
thread_local const Switches* current = nullptr;

}  // namespace

// The order numbers count the tabs from 1: `own` is 1, limited to customers whose KUNANSVAR is the
// logged-in user, and `all` is 2. Adding or moving a tab means changing orderChoice with it.
const BrowseDecl& customerPickList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Kun_oppslag, "SELECTOPPWIN_KUNDE", "");
        b.openable = rvint::AccessOwner::Customer;
        BrowseTab own("", "KUN1:KUNSORT_KEY1", Locator::Entry, Stops::Fixed);
        own.rangeField = "KUN1:KUNANSVAR";
        own.rangeValue = loggedIn;
        own.locatorField = "KUN1:KUNDESORT";
        BrowseTab all("", "KUN1:KUNSORT_KEY", Locator::Entry, Stops::Fixed);
        all.locatorField = "KUN1:KUNDESORT";
        b.tabs = {own, all};
        b.orderChoice = [] { return current && current->ownCustomers == "1" ? 1 : 2; };
        b.where = "\"KUNKATEGORI\" = 'A'";
        b.columns = {{"KUN1:KUNDENAVN", "Navn", "@s30", 100}, {"KUN1:KUNDESORT", "Sort", "@s10", 40}};
        b.selectOnly = true;
        b.noSelect = true;
        b.insert = b.change = b.remove = false;
        b.toolbar.inForm = true;  // the frame's navigation buttons work the customer list
        b.toolbar.insert = b.toolbar.change = b.toolbar.remove = b.toolbar.select = false;
        return b;
    }();
    return d;
}

// The four tabs stand in the sequence that Switches::order() numbers. OPPANSVAR is no column, but
// the filter compares it, so it has to stay among the extra fields read.
const BrowseDecl& assignmentPickList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Oppdrag_Vis, "SELECTOPPWIN", "");
        b.openable = rvint::AccessOwner::Assignment;
        BrowseTab mine("", "OPP1:OPPDRAG_KEY1", Locator::FirstChar, Stops::Fixed);  // 1: the user's, by number
        mine.rangeField = "OPP1:OPPANSVAR";
        mine.rangeValue = loggedIn;
        mine.locatorField = "OPP1:OPPDRAGNR";
        BrowseTab ofCustomer("", "OPP1:OPPDRAG_KEY3", Locator::FirstChar, Stops::Fixed);  // 2 and 3
        ofCustomer.rangeField = "OPP1:OPPDRKND";
        // The range follows whatever customer is in the KUN1 buffer, so the highlighted customer
        // must be loaded before this list is refreshed; `follow` in SELECTOPPWIN does that.
        ofCustomer.rangeValue = [] { return std::to_string(static_cast<long>(KUN1.KUNDENUMMER)); };
        ofCustomer.locatorField = "OPP1:OPPDRAGTXT";
        BrowseTab all("", "OPP1:OPPDRTXT_KEY", Locator::Incremental, Stops::Text);  // 4: every active one
        all.locatorField = "OPP1:OPPDRAGTXT";
        // ofCustomer stands twice on purpose: orders 2 and 3 share key and range, and differ only
        // in the filter, which lets just the user's own through in order 2.
        b.tabs = {mine, ofCustomer, ofCustomer, all};
        b.orderChoice = [] { return current ? current->order() : 3; };
        b.where = kActiveAssignment;
        // Order 2 lists the customer's assignments of which the user is the responsible person.
        b.filter = [] { return !current || current->order() != 2 || OPP1.OPPANSVAR == GLO.LogAns; };
        // A page reads the three shown fields (and the keys'), not the whole assignment.
        b.reads = std::vector<std::string>{"OPP1:OPPANSVAR"};
        b.columns = {{"OPP1:OPPDRAGTXT", "Beskrivelse", "@s40", 120},
                     {"OPP1:OPPDRAGNR", "Nr", "@N_10.0", 40, rv::ui::Align::Right},
                     {"OPP1:TXT2", "Beskrivelse 2", "@s40", 120}};
        b.selectOnly = true;
        b.noSelect = true;
        b.insert = b.change = b.remove = false;
        // The customer list works the navigation buttons, so this second list in the same window
        // leaves them alone.
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

// Runs the window as a selection when GlobalRequest is 4, otherwise for browsing only. The request
// is used up at once. GlobalResponse ends as 1 after a choice, with the chosen records left in the
// OPP1 and KUN1 buffers, and as 2 when the window is left otherwise or the tables do not open.
void SELECTOPPWIN() {
    const bool selecting = GlobalRequest == 4;
    GlobalRequest = 0;
    GlobalResponse = 0;
    int response = 2;
    {
        rvint::TableUse use{Kun_oppslag, Oppdrag_Vis};
        if (use.ok()) {
            // The caller's customer, where a selection opens.
            const RecordImage callers = RecordImage::of(Kun_oppslag.table());
            // Must be settled before the lists start reading, since they share the KUN1 buffer
            // with the caller.
            const bool atCustomer = selecting && !KUN1.KUNDESORT.clip().empty();
            Switches s;
            const Switches* outer = current;
            // Set before the lists are built, as their callbacks read it. The outer call's pointer
            // is kept, so that a picker opened from within another gives it back its own switches.
            current = &s;
            rv::ui::Window w("Velg " + rv::shownTerm(GLO.Beoppdrag));
            rv::ui::Container& top = w.group("").sideBySide();
            auto& useCustomer = top.check("&Bruk " + rv::shownTerm(GLO.Bekunde), s.useCustomer).values("1", "0");
            rv::ui::Container& lists = w.group("").sideBySide();
            rv::ui::Container& left = lists.group("");
            auto& ownCustomers = left.check("Egne", s.ownCustomers).values("1", "0");
            BrowseList customers(customerPickList(), w, left);
            rv::ui::Container& right = lists.group("");
            auto& ownAssignments = right.check("Egne", s.ownAssignments).values("1", "0");
            BrowseList assignments(assignmentPickList(), w, right);
            auto& velg = w.button("&Velg");
            velg.setTip("Select the Record").setMessage("Select the Record");
            // Without a selection there is nothing to return, so the button goes, and the double
            // click below is likewise tested only when selecting.
            if (selecting) velg.isDefault();
            else velg.hide().disable();
            // The assignments of the highlighted customer (its record in the buffer for their range).
            auto follow = [&](bool force) {
                // With no customer listed the buffer is cleared, or the assignments would still be
                // ranged by the customer last read.
                if (customers.rows() > 0) customers.current();
                else Kun_oppslag.clearRecord();
                assignments.refresh(force);
            };
            // The customer level on or off: the customer list and its switch shown or hidden.
            auto arrange = [&] {
                const bool on = s.useCustomer == "1";
                left.hide(!on);
                // The highlight moves to a list that is still shown, as the customer list may just
                // have been hidden.
                w.select(on ? customers.list() : assignments.list());
            };
            w.open();
            for (const Event& e : w.events()) {
                if (e.is(EventKind::OpenWindow)) {
                    // The list is filled first and the caller's record put back after it, so that
                    // locate() works from the caller's customer and not from one read during the
                    // filling. The assignments come last, since they depend on where the customer
                    // list ends up.
                    customers.refresh(true);
                    if (atCustomer) {
                        callers.restore(Kun_oppslag.table());
                        customers.locate();
                    }
                    follow(true);
                    arrange();
                    continue;
                }
                if (e.is(EventKind::GainFocus) || e.is(EventKind::Sized)) {
                    // Forced, so that records changed while another window was in front show up in
                    // both lists.
                    customers.refresh(true);
                    follow(true);
                    continue;
                }
                if (e.accepted(velg) || (selecting && e.alertKey(assignments.list(), rv::ui::key::DoubleClick))) {
                    // An empty list leaves its buffer cleared, yet the response is still 1; a
                    // caller recognises an empty choice by the blank record.
                    if (assignments.rows() > 0) assignments.current();
                    else Oppdrag_Vis.clearRecord();
                    if (customers.rows() > 0) customers.current();
                    else Kun_oppslag.clearRecord();
                    response = 1;
                    break;
                }
                // The switch also changes the assignment order (3 to 4, or 2 to 1), so the
                // assignments are refilled even though the highlighted customer stays the same.
                if (e.accepted(useCustomer)) {
                    arrange();
                    customers.refresh();
                    follow(false);
                    continue;
                }
                if (e.accepted(ownCustomers)) {
                    customers.refresh();
                    w.select(customers.list());
                    follow(false);
                    continue;
                }
                // Only the assignment order depends on this switch, so the customer list is left
                // as it stands.
                if (e.accepted(ownAssignments)) {
                    assignments.refresh();
                    w.select(assignments.list());
                    continue;
                }
                // The customer list is offered the event first; what it does not take goes on to
                // the assignments.
                if (customers.handle(e)) {
                    follow(false);  // a new customer refills the assignments
                    continue;
                }
                assignments.handle(e);
            }
            // `s` ends with this block, so the pointer must be back at the outer call's switches
            // before then.
            current = outer;
        }
    }
    GlobalResponse = response;
}

}  // namespace rvlookup
