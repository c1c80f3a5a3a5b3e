// OPPDRAGSOVERSIKT and VELGOBJEKT: the assignment overview and the object selection of the older
// mail programs, declarations on the browse in select mode (GlobalRequest 4: GlobalResponse 1 with
// the record, and for an assignment its customer and responsible, in the buffers; 2 closed).
#include <string>
#include <vector>

#include "core/lookups/pickers.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/mapi/mapi.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/ui/window.h"

namespace rvmapi {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Event;

namespace {

// "Vis" (status "A", "P", "F") and "Ansvarlig" ("E" the user's, "A" all, "F" one employee's).
struct Overview {
    // The list opens on the user's own active assignments.
    std::string status = "A", whose = "E", personText;
    long person = program().user;
    std::vector<Employee> staff;
    rv::ui::Option *shown = nullptr, *responsible = nullptr;
    rv::ui::DropList* persons = nullptr;

    // The person whose assignments are listed. "A" never needs the answer, since the browse then
    // uses the variant without a range.
    long chosen() const { return whose == "E" ? program().user : person; }

    // Needs staff to be filled already, as the combo's rows and its first text come from it. The
    // options write straight into status and whose, which the browse's conditions read.
    void declare(rv::ui::Container& where) {
        rv::ui::Container& line = where.group("").sideBySide();
        shown = &addChoices(line.option("Vis", status), {{"Aktive", "A"}, {"Passive", "P"}, {"Arkiverte", "F"}});
        responsible = &addChoices(line.option("Ansvarlig", whose), {{"Egne", "E"}, {"Alle", "A"}, {"For èn ansv.", "F"}});
        persons = &line.combo(personText).fill(employeeRows(staff), [](const rv::ui::DropRow& r) { return r; });
        persons->disable();
        const Employee* own = employeeOf(staff, person);
        // Starts at the user's own number, or at the first employee's when the user is not among
        // the staff read. The empty check guards front(), which is undefined on an empty vector.
        personText = own ? std::to_string(own->number) : staff.empty() ? std::string() : std::to_string(staff.front().number);
    }

    // True when the list is to be read again.
    bool event(const Event& e) {
        // The new status is already in the field, and whereParams picks it up on the next read.
        if (e.accepted(*shown)) return true;
        if (e.accepted(*responsible)) {
            // The combo can be used only with "F".
            persons->enable(whose == "F");
            if (whose == "E") person = program().user;
            return true;
        }
        if (e.accepted(*persons)) {
            const std::string typed = rv::clipped(personText);
            const Employee* found = nullptr;
            // Either the number or the name will do, the name in any case. The loop runs to the
            // end, so of two employees with the same name the later one in the list is taken.
            for (const Employee& s : staff)
                if (std::to_string(s.number) == typed || rv::sameNameIgnoringCase(s.name, typed)) found = &s;
            // An unknown text sends the focus back to the combo and leaves both person and the
            // list as they were.
            if (!found) {
                persons->window().select(*persons);
                return false;
            }
            person = found->number;
            return true;
        }
        return false;
    }
};
// The choices of the overview now open on this thread. The shared declaration's functions capture
// nothing and find them here; when it is null they fall back to the user's own active assignments.
thread_local Overview* overview = nullptr;

// A deadline at most two days ahead of an assignment not done: red in these columns.
constexpr int kDeadlineColumns[] = {0, 1, 2, 4, 5, 6};

BrowseTab ordered(std::string caption, std::string key, std::string field, Stops stops) {
    BrowseTab t(std::move(caption), std::move(key), Locator::Entry, stops);
    t.locatorField = std::move(field);
    return t;
}

// The tab's order, and its variant by the responsible employee (first in its key), without stops.
BrowseTab withPerson(BrowseTab all, std::string personKey) {
    // Copied before variants is set, so the variant carries none of its own. The tab itself counts
    // as variant 0 and this copy as variant 1.
    BrowseTab own = all;
    own.key = std::move(personKey);
    own.stops = Stops::Fixed;
    own.rangeField = "OPP:OPPANSVAR";
    // Worked out when the browse asks for it, so a new choice takes effect on the next read. With
    // "E" and user 7 the key is held to OPPANSVAR 7.
    own.rangeValue = [] { return std::to_string(overview ? overview->chosen() : program().user); };
    all.variants = {own};
    return all;
}

}  // namespace

// Built once, on the first call, and shared from then on. Nothing about the user or the choices is
// read while it is built, only inside its functions, so it stays valid for later calls.
const BrowseDecl& assignmentOverview() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "OPPDRAGSOVERSIKT", "oversikt...");
        b.mdiChild = false;
        b.openable = rvint::AccessOwner::Assignment;
        // The responsible's and the customer's records follow from the assignment's own fields;
        // the ANS and KUN columns below show them.
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}}};
        b.tabs = {withPerson(ordered("Sort pr nr", "OPP:OPPDRAG_KEY", "OPP:OPPDRAGNR", Stops::Number), "OPP:OPPDRAG_KEY1"),
                  withPerson(ordered("Sort pr navn", "OPP:OPPDRTXT_KEY", "OPP:OPPDRAGTXT", Stops::Text), "OPP:OPPDRTXT_KEY1"),
                  withPerson(ordered("Sort. pr. kortnavn", "OPP:OPPKORT_KEY", "OPP:OPPKORT", Stops::Text), "OPP:OPPKORT_KEY1")};
        // Only "A" lists without a range by person; "E" and "F" both take the variant by
        // responsible.
        b.variant = [](int) { return overview && overview->whose == "A" ? 0 : 1; };
        b.where = "\"OPPSTATUS\" = ?";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{overview ? overview->status : std::string("A")}; };
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@n_10", 40, Align::Right}, {"OPP:OPPDRAGTXT", "Navn", "@s40", 120},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s40", 120},        {"OPP:OPPSLUTT", "Est.ferdigdato", "@d6.B", 50, Align::Right},
                     {"OPP:OPPFRIST", "Fristdato", "@d6.B", 44, Align::Right}, {"ANS:ANSKORTNVN", "Ansvarlig", "@s15", 50},
                     {"OPP:OPPKORT", "Kortnavn", "@s9", 40},            {"OPP:OPPGMLNR", "Tidligere id", "@s15", 50},
                     {"OPP:OPPARKIVNR", "Arkivnr.", "@n_9B", 40, Align::Right}};
        b.rowStyle = [](rv::ui::ListRow& row) {
            const rv::Dec deadline(OPP.OPPFRIST);
            // Dates compare as day numbers: if today is 100, a deadline of 102 is marked and 103
            // is not. There is no lower limit, so an overdue 90 is marked too. A zero deadline
            // means none is set, and a nonzero OPPUTF leaves the row plain.
            if (deadline.isZero() || deadline > rv::Dec(rv::today() + 2) || OPP.OPPUTF != 0) return;
            // Pads the colours to one per cell, so that columns not in the list keep the default.
            row.cellFg.resize(row.cells.size(), rv::ui::kNoColor);
            for (int c : kDeadlineColumns)
                if (c < static_cast<int>(row.cellFg.size())) row.cellFg[static_cast<size_t>(c)] = rv::ui::windowsColour(255);
            row.selectedBg = rv::ui::windowsColour(12632256);
        };
        b.selectOnly = true;
        b.insert = b.change = b.remove = false;
        return b;
    }();
    return d;
}

void OPPDRAGSOVERSIKT() {
    Overview s;
    {
        rvint::TableUse use{ANSKART};
        // Only employees with ANSAKTIV 'A' are read. The table use ends with this block, before
        // the browse opens its own.
        readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", true, s.staff);
    }
    // A copy, so that the headings and the functions bound to s never reach the shared
    // declaration.
    BrowseDecl b = assignmentOverview();
    const std::string assignment = rv::shownTerm(GLO.Beoppdrag), customer = rv::shownTerm(GLO.Bekunde);
    b.title = assignment + "oversikt...";
    // The positions follow the order in assignmentOverview: column 2 is the customer's name and
    // column 5 the responsible. Moving a column there means changing the index here.
    b.columns[2].heading = customer + "navn";
    b.columns[5].heading = "Ansvarlig " + assignment;
    b.tabs[1].caption = "Sort pr. navn " + assignment;
    b.tabs[2].caption = "Sort pr. navn " + customer;
    b.declare = [&s](rv::ui::Container& where) { s.declare(where); };
    b.event = [&s](const Event& e) { return s.event(e); };
    // The previous pointer is put back after the browse, so an overview opened from within another
    // on the same thread returns to the outer one's choices, and none points at s once it is gone.
    Overview* outer = overview;
    overview = &s;
    runBrowse(b);
    overview = outer;
}

const BrowseDecl& objectSelection() {
    static const BrowseDecl d = [] {
        // Starts from the common object pick list and keeps its tabs; the columns are replaced as
        // a whole.
        BrowseDecl b = rvlookup::objectPickList(false);
        b.name = "VELGOBJEKT";
        b.mdiChild = false;
        const auto hidden = [] { return false; };
        BrowseTab nr("Nr", "OBJ2:NrKey", Locator::Incremental, Stops::Number), org("Org.Nr", "OBJ2:OrgNr_IDKey", Locator::Incremental, Stops::Text),
            pers("Personnr", "OBJ2:PersNr_IDKey", Locator::Incremental, Stops::Text);
        // Set before the insert, which copies the tabs into the list; a later change to nr, org or
        // pers would not reach it.
        for (BrowseTab* t : {&nr, &org, &pers}) t->shown = hidden;
        b.tabs.insert(b.tabs.end(), {nr, org, pers});
        b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 120},   {"OBJ2:SORT", "Sort", "@s10", 40},   {"OBJ2:TLF", "Tlf", "@s20", 44},
                     {"OBJ2:MOBTLF", "Mobtlf", "@s20", 40}, {"OBJ2:EPOST", "Epost", "@s60", 111}, {"OBJ2:ATT", "Att", "@s40", 140},
                     {"OBJ2:FAX", "Fax", "@s20", 44},       {"OBJ2:ADR2", "Adr 2", "@s40", 100}, {"OBJ2:ADR1", "Adr 1", "@s40", 100},
                     {"OBJ2:POSTNR", "Postnr", "@s10", 16}, {"OBJ2:POSTSTED", "Poststed", "@s35", 140}};
        return b;
    }();
    return d;
}

void VELGOBJEKT() {
    // Emptied first, so that an object left from earlier use is not in the buffer when the
    // selection opens.
    Objekt_Vis.table().clearRecord();
    runBrowse(objectSelection());
}

}  // namespace rvmapi
