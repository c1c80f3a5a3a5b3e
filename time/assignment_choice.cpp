/*
 * Runs a window with two lists over the same choice of active assignments, one by assignment and
 * one by party. The two declarations are built once and shared, so what varies from run to run,
 * such as own or all and whether choosing is allowed, lies in a Choice on the stack that the
 * filters and the pop-up menu reach through a thread-local pointer. The event loop shows the list
 * of the selected tab and hides the other. When it ends, the highlighted row gives the assignment
 * number, and the answer goes back through OPP and GlobalResponse.
 */
#include "time/assignment_choice.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/window.h"
#include "time/parties.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The window's own state, which the lists' condition and pop-up menu ask.
struct Choice {
    // True only when the caller asked with request 4. Otherwise both Velg buttons, the pop-up item
    // and the double click are off, and the answer is 2.
    bool selecting = false;
    rv::String<4> vis;  // "Egne", "Alle" or blank (all)
    bool chosen = false;
};
// Points at the Choice of the run in progress on this thread and is null outside one, which is why
// the functions below test it before use.
thread_local Choice* current = nullptr;

// A blank vis counts as all, the same as "Alle".
bool ownOnly() { return current && current->vis.clip() == "Egne"; }

std::string popupVelg(bool hasRows, bool) { return hasRows && current && current->selecting ? "&Velg" : "~&Velg"; }

// What both lists share: chosen through the window's buttons, the pop-up menu or a double click.
void asChoice(BrowseDecl& b) {
    b.selectOnly = true;
    b.noSelect = true;
    b.insert = b.change = b.remove = false;
    b.readWhenShown = true;
    b.popupText = popupVelg;
    // A choice made in the list's own handling does not pass the Velg test of the event loop, so
    // it is noted here; without this VELGOPPDRAG1 would answer 2 for it.
    b.afterChoice = [] {
        if (current) current->chosen = true;
    };
    b.toolbar.drives = false;
}

}  // namespace

const BrowseDecl& entryAssignments() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "VELGOPPDRAG1", "Kun aktive vises");
        b.openable = rvint::AccessOwner::Assignment;
        // The closing false keeps an assignment in the list when its customer is missing; the
        // customer columns then have nothing to show.
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}, false}};
        BrowseTab byShort("Sort.pr. kortnavn", "OPP:OPPKORT_KEY", Locator::Search, Stops::Text);
        byShort.locatorTip = "Sort./Søk på oppdrag";
        BrowseTab byNumber("Sort.pr.nr", "OPP:OPPDRAG_KEY", Locator::Search, Stops::Fixed);
        byNumber.locatorTip = "Oppdragsnummer (ID)";
        BrowseTab byText("Sort.pr.beskrivelse", "OPP:OPPDRTXT_KEY", Locator::Search, Stops::Fixed);
        byText.locatorTip = "Tekst til oppdrag";
        b.tabs = {byShort, byNumber, byText};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 0, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40"},
                     {"OPP:OPPKORT", "Kortnavn", "@s9"},
                     {"OPP:OPPDRKND", "Kunde", "@N_6.0", 0, Align::Right},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s40"}};
        b.where = "\"OPPSTATUS\" = 'A'";
        // The status above is fixed and can stand in the query text, while own or all can change
        // with the window open and is therefore asked through a function.
        b.filter = [] { return !ownOnly() || OPP.OPPANSVAR == TIME.LogAns; };
        asChoice(b);
        return b;
    }();
    return d;
}

const BrowseDecl& entryParties() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TMP_TIL, "VELGOPPDRAG1_PARTER", "");
        // The assignment must still be there and active; its customer and the party may be gone.
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "TTIL:TILOPPDRAG"}}, true},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}, false},
                   {Kun_oppslag, "KUN1:KUNDENR_KEY", {{0, "TTIL:TILKUNDE"}}, false}};
        BrowseTab tab("Sort. pr. partsnavn", "TTIL:SortKey", Locator::Search, Stops::Fixed);
        tab.locatorTip = "Sort./Søkkriterie";
        b.tabs = {tab};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 0, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30"},
                     {"TTIL:TILSORT", "Sort", "@s10"},
                     {"KUN1:KUNDENAVN", "Partsnavn", "@s30"},
                     {"OPP:OPPDRKND", "", "@N_6.0", 0, Align::Right},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s30"}};
        // The status is tested here because it belongs to the joined assignment, and the join only
        // demands that the assignment exists. The responsible employee is taken from the party
        // row, not from OPP.
        b.filter = [] { return OPP.OPPSTATUS == "A" && (!ownOnly() || TTIL.OPPANSVAR == TIME.LogAns); };
        asChoice(b);
        return b;
    }();
    return d;
}

void VELGOPPDRAG1() {
    Choice c;
    // Read and then cleared at once, so that nothing called further down inherits the request.
    c.selecting = GlobalRequest == 4;
    GlobalRequest = 0;
    GlobalResponse = 0;
    {  // The employee's own choice of the assignment lists: "E" own, "A" all, anything else all unmarked.
        std::string shown = rvlookup::keyValueFor(rvlookup::empkey::TBLOpp_VisA, TIME.LogAns, "").substr(0, 2);
        // Trims trailing blanks: "E " becomes "E" and selects "Egne". With blanks only,
        // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole text is erased. A
        // two-letter value such as "EX" matches neither letter and means all.
        shown.erase(shown.find_last_not_of(' ') + 1);
        c.vis = shown == "A" ? "Alle" : shown == "E" ? "Egne" : "";
    }
    // Reached through a period list before any day list named this run's party table.
    ensurePartyTable();
    rv::Dec number;
    {
        rvint::TableUse use{KUNKART, Kun_oppslag, OPPDRAG, TILKUNDE, TMP_TIL};
        // The earlier pointer is kept and put back at the end, so a run started inside another on
        // the same thread does not leave the outer one without its state.
        Choice* outer = current;
        current = &c;
        // The headings that carry the office's word for customer.
        const std::string customer = rv::shownTerm(TIME.BEKUNDE);
        // Copies, because the headings differ with the office's word while the originals are
        // shared by all threads. The headings are set by position, so moving a column in the
        // declarations means changing the indexes here.
        BrowseDecl assignmentsDecl = entryAssignments(), partiesDecl = entryParties();
        assignmentsDecl.columns[3].heading = customer;
        assignmentsDecl.columns[4].heading = customer + "navn";
        partiesDecl.columns[5].heading = customer + " (oppdragsgiver)";

        rv::ui::Window w("Kun aktive vises");
        rv::ui::Container& body = w.group("").sideBySide();
        rv::ui::Container& left = body.group("");
        auto& pickAssignment = left.button("&Velg");
        auto& pickParty = left.button("&Velg");
        auto& vis = addChoices(left.option("Vis", c.vis), {{"Egne", "Egne"}, {"Alle", "Alle"}});
        rv::ui::Container& right = body.group("");
        rv::ui::Sheet& sheet = right.sheet();
        BrowseList assignments(assignmentsDecl, w, right, sheet);
        BrowseList parties(partiesDecl, w, right, sheet);
        if (!c.selecting) {
            pickAssignment.disable();
            pickParty.disable();
        }
        // Tabs count from 1 in the order the lists were added: the assignments take 1 to 3, so the
        // parties are number 4. Another assignment tab would shift this number.
        auto onParties = [&] { return sheet.selected() == 4; };
        // The list of the shown tab with its Velg; the other one hidden.
        auto arrange = [&] {
            const bool p = onParties();
            assignments.hide(p);
            pickAssignment.hide(p);
            parties.hide(!p);
            pickParty.hide(!p);
            if (c.selecting) (p ? pickParty : pickAssignment).isDefault();
        };
        auto refresh = [&](bool force) {
            assignments.refresh(force);
            parties.refresh(force);
        };
        w.open();
        for (const Event& e : w.events()) {
            if (e.is(EventKind::OpenWindow)) {
                arrange();
                refresh(true);
                w.select(assignments.list());
                continue;
            }
            // Both lists are read again by force, so that changes made in other windows show when
            // the user comes back.
            if (e.is(EventKind::GainFocus) || e.is(EventKind::Sized)) {
                refresh(true);
                continue;
            }
            if (e.control() == &sheet) {
                if (!e.is(EventKind::NewSelection) && !e.is(EventKind::Accepted)) continue;
                arrange();
                // Built once per run: a table with rows already is left as it is.
                if (onParties() && buildPartyTable() > 0) parties.restart();
                refresh(false);
                w.select((onParties() ? parties : assignments).list());
                continue;
            }
            BrowseList& shown = onParties() ? parties : assignments;
            if (e.accepted(onParties() ? pickParty : pickAssignment) ||
                (c.selecting && e.alertKey(shown.list(), rv::ui::key::DoubleClick))) {
                if (shown.rows() == 0) continue;  // nothing to choose: the window stays
                c.chosen = true;
                break;
            }
            if (e.accepted(vis)) {
                // The hidden list is queried again too, since both filters ask the same vis;
                // otherwise a change of tab could show rows of the old choice.
                assignments.requery();
                parties.requery();
                continue;
            }
            if (!assignments.handle(e)) parties.handle(e);
        }
        // The highlighted row of the shown tab's list, read again through its view.
        if (onParties()) {
            // The party row holds the assignment number as text. Text that cannot be read as a
            // number gives 0, the same as an empty list.
            if (parties.rows() > 0 && parties.current()) number = rv::Dec::parse(TTIL.TILOPPDRAG.clip()).value_or(rv::Dec(0));
        } else if (assignments.rows() > 0 && assignments.current()) {
            number = rv::Dec(OPP.OPPDRAGNR);
        }
        current = outer;
    }
    // Set after the block, when the window, the lists and the table use have ended, so that none
    // of them can overwrite the number.
    OPP.OPPDRAGNR = number;
    GlobalResponse = c.chosen && c.selecting ? 1 : 2;
}

}  // namespace rvtime
