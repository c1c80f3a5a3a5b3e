// The experience archive's result lists: the assignments and the documents its search found (the
// run's own TMP_OPP and TMP_DOK on this thread), each row joined to the register records it names.

#include <string>

#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

// Positions in b.columns, counted from 0, to be kept in step with the column lists below. The
// customer is at 2 in both lists; the assignment is at 3 in the documents list only.
constexpr int kCustomerColumn = 2, kAssignmentColumn = 3;

// The form of the row's record by name, asked to change it.
void changeIn(const char* form) {
    GlobalRequest = 2;
    rvint::callByName(form);
}

// The result list over `hits`: "Ingen ... funnet" and nothing shown when it is empty; the hits'
// table gone when the list closes, shown or not.
void showHits(const rv::storage::TableRef& hits, const BrowseDecl& decl, const std::string& none) {
    // A table that can't be opened counts as empty, so the user gets the "none found" message
    // instead of a list.
    bool empty = true;
    {
        rvint::TableUse use{hits};
        empty = !use.ok() || hits.table().records() == 0;
    }
    // Clears the caller's request before the list runs.
    GlobalRequest = 0;
    if (empty) rv::ui::message(none, "MELDING");
    else runBrowse(decl);
    // Closed first, then removed: the hits serve one showing, and the next one needs a new search.
    hits.table().close();
    (void)hits.table().removeFile();
    // Set last, so the caller gets 2 whatever the list or a form called from it left there.
    GlobalResponse = 2;
}

}  // namespace

// Built once, at the first call, and shared from then on. Callers that want other headings change
// a copy.
const BrowseDecl& archiveAssignmentsBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TMP_OPP, "ERFA_OPPDRAG2", "Erfaringsarkiv OPPDRAG");
        b.tabs = {BrowseTab("", "TOPP:Key_OppdragNr", Locator::FirstChar, Stops::Number)};
        // The order counts: the employee and the customer are found through fields of the OPP
        // record, so the assignment must be joined first.
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "TOPP:OPPDRAGNR"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}}};
        b.columns = {{"TOPP:OPPDRAGNR", "Nr", "@n_10", 40, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40", 160},
                     {"KUN:KUNDENAVN", "KUNDE", "@s30", 120},
                     {"ANS:ANSATTNAVN", "Ansvarlig", "@s30", 120}};
        // The joins need OPPANSVAR and OPPDRKND, which no column shows, so they are named here.
        b.rowFields = {"OPP:OPPDRAGNR", "OPP:OPPANSVAR", "OPP:OPPDRKND"};
        b.noSelect = true;
        b.insert = false;
        b.remove = false;
        b.form = [] { changeIn("UPDOPPDRAG"); };
        return b;
    }();
    return d;
}

const BrowseDecl& archiveDocumentsBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TMP_DOK, "ERFA_DOKUMENT2", "Erfaringsarkiv Dokumenter");
        b.tabs = {BrowseTab("", "TDOK:Key_Dato", Locator::None, Stops::Number)};
        // The hit itself names only the document; employee, assignment and customer are all found
        // through the DOK record, which therefore comes first.
        b.joins = {{DOKFIL, "DOK:KeyTeller", {{0, "TDOK:TELLER"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}},
                   {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "DOK:OPPDRAG"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}}};
        b.columns = {{"TDOK:DATO", "Dato", "@d6.B", 44, Align::Right},
                     {"DOK:BESKRIVELSE", "Dok.info", "@s100", 200},
                     {"KUN:KUNDENAVN", "KUNDE", "@s30", 120},
                     {"OPP:OPPDRAGTXT", "OPPDRAG", "@s40", 120},
                     {"ANS:ANSATTNAVN", "Dok.ansvarlig", "@s30", 100}};
        b.rowFields = {"TDOK:TELLER", "DOK:FILNAVN", "DOK:TELLER", "DOK:ANSATT", "DOK:OPPDRAG", "DOK:KUNDE"};
        b.noSelect = true;
        b.insert = false;
        b.remove = false;
        b.form = [] { changeIn("UPDDOK"); };
        return b;
    }();
    return d;
}

void ERFA_OPPDRAG2() {
    // Read at each call, so the title, the headings and the message use the term as it is now. The
    // last column is reached by back(), as it has no constant of its own.
    const std::string term = rv::shownTerm(GLO.Beoppdrag);
    BrowseDecl b = archiveAssignmentsBrowse();
    b.title = "Erfaringsarkiv " + term;
    b.columns[kCustomerColumn].heading = rv::shownTerm(GLO.Bekunde);
    b.columns.back().heading = "Ansvarlig " + term;
    showHits(TMP_OPP, b, "Ingen " + term + " funnet");
}

void ERFA_DOKUMENT2() {
    BrowseDecl b = archiveDocumentsBrowse();
    b.columns[kCustomerColumn].heading = rv::shownTerm(GLO.Bekunde);
    b.columns[kAssignmentColumn].heading = rv::shownTerm(GLO.Beoppdrag);
    // Filled when the list declares its controls, hence captured by reference; the pointer must be
    // set before the other two functions run. The local outlives them because showHits returns
    // only after the list has closed.
    rv::ui::Button* show = nullptr;
    b.declare = [&show](rv::ui::Container& where) { show = &where.button("&Vis dok."); };
    // With no rows there is no document to open.
    b.rowShown = [&show](int rows) { show->enable(rows > 0); };
    b.event = [&show](const rv::ui::Event& e) {
        // False leaves other events to the list itself.
        if (!e.accepted(*show)) return false;
        // The document as stored now: its file opened, and only an opening recorded.
        DOK.TELLER = TDOK.TELLER;
        // A document that can't be read by its number ends here: the press counts as handled, with
        // nothing opened or recorded.
        if (DOKFIL.table().get(DOKFIL_Fields::KeyTeller) != 0) return true;
        GLO.RetVal = rvint::RV_OPENFILE(DOK.FILNAVN.clip());
        if (GLO.RetVal == 1) rvint::callByName("SET_DOKOPEN");
        return true;
    };
    showHits(TMP_DOK, b, "Ingen dokumenter funnet");
}

}  // namespace rvtemplates
