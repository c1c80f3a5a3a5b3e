// The selection choice and the selection's list and labels, each a report run (runtime/report/run.h)
// over the selection's lines.

#include "core/objects/selection_reports.h"

#include <cstdint>
#include <string>

#include "core/lookups/address_labels.h"
#include "core/lookups/selection_heads.h"
#include "data/forms/browse.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::report;

namespace {

// The selection list's choice, one for the process: "E" own selections, "A" all.
rv::String<1> U_filter;
// Per thread, because the declaration in selectionChoice() is built once and shared, while each
// thread that opens the list gets an option of its own.
thread_local rv::ui::Option* shownChoice = nullptr;  // the list's "Vis" on this thread

// A report line's address, from its object or its customer.
struct LineAddress {
    // The numbering is crossed against the records: EADR1 takes ADR2 or KUNADR2 and EADR2 takes
    // ADR1 or KUNADR1. The list prints EADR1 under "Besøksadresse" and EADR2 with EADR3 under
    // "Postadresse", so a customer with "Postboks 7" in KUNADR1 gets it in the postal column.
    rv::String<40> ENAVN, EADR1, EADR2, EADR3, EATT;
    rv::String<45> POSTADR;
    rv::String<20> ETLF, EMOB;
    rv::String<60> EEPOST;

    // The line's object, or its customer when it has none; false when that record is gone.
    bool read() {
        // The object id alone decides the source. A line whose object is gone does not fall back
        // to its customer: read() returns false and leaves the fields holding the previous line's
        // values.
        if (!rv::Dec(UTL.OBJ_ID).isZero()) {
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = UTL.OBJ_ID;
            if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) return false;
            ENAVN = OBJ2.NAVN, EADR1 = OBJ2.ADR2, EADR2 = OBJ2.ADR1, EADR3 = OBJ2.ADR3;
            // Clipping drops the padding before joining, so "7010" and "TRONDHEIM" give "7010
            // TRONDHEIM"; a blank place still leaves the space after the postcode.
            POSTADR = OBJ2.POSTNR.clip() + " " + OBJ2.POSTSTED.clip();
            EATT = OBJ2.ATT, ETLF = OBJ2.TLF, EMOB = OBJ2.MOBTLF, EEPOST = OBJ2.EPOST;
            return true;
        }
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = UTL.KUNDENUMMER;
        if (Kun_oppslag.table().get(KUNKART_Fields::KUNDENR_KEY) != 0) return false;
        ENAVN = KUN1.KUNDENAVN, EADR1 = KUN1.KUNADR2, EADR2 = KUN1.KUNADR1, EADR3 = KUN1.KUNADR3;
        POSTADR = KUN1.KUNPOSTNR.clip() + " " + KUN1.KUNPOSSTED.clip();
        EATT = KUN1.KUNREVISOR, ETLF = KUN1.KUNTLF, EMOB = KUN1.KUNDLMOB, EEPOST = KUN1.KUNDLEM;
        return true;
    }
};

// Runs the selection's lines into the report's detail and answers as the run ended.
void runLines(long selection, Report& r, Band& detail, LineAddress& address) {
    rv::storage::View view(UTVLINJE.table());
    view.order(UTVLINJE_Fields::KEY_UTH_ID).where("\"UTH_ID\" = ?", {int64_t{selection}});
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "UTVLINJE"); };
    // Fills the address fields for the line just read, so it has to run before the detail is
    // printed; a false result leaves the line out.
    feed.accept = [&address] { return address.read(); };
    feed.print = [&] { r.print(detail); };
    RunOptions options;
    options.total = [] { return int64_t{0}; };  // the lines are not counted beforehand
    const RunResult result = runPreviewed(r, feed, options);
    view.close();
    // Replaces the 2 the callers set at the start; any outcome other than Complete gives 2 again.
    GlobalResponse = result.outcome == RunOutcome::Complete ? 1 : 2;
}

long takeSelection() {
    const long id = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    GLO.TMP_ID = 0;
    return id;
}

}  // namespace

const BrowseDecl& selectionChoice() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const BrowseDecl d = [] {
        BrowseDecl b(UTVHODE, "SELECT_UTVALG", "Velg utvalg");
        b.selectOnly = true;
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "UTH:ANSATTNR"}}}};
        b.tabs = {BrowseTab("", "UTH:KEY_NAVN")};
        b.columns = {{"UTH:NAVN", "Beskrivelse", "@s40", 159}, {"ANS:ANSATTNAVN", "Tilhører", "@s30", 120}};
        rvlookup::ownOrAllCondition(b, U_filter);
        b.declare = [](rv::ui::Container& where) { shownChoice = &rvlookup::ownOrAllChoice(where, U_filter); };
        // The null test covers a thread on which the list has not yet been declared.
        b.event = [](const rv::ui::Event& e) { return shownChoice && e.accepted(*shownChoice); };
        return b;
    }();
    return d;
}

void SELECT_UTVALG() {
    // U_filter outlives the window, so without this the list would open with whatever was chosen
    // last time.
    U_filter = "E";
    runBrowse(selectionChoice());
}

void UTVLISTE1() {
    // Set first so that the early return below, when the tables cannot be used, already answers 2.
    GlobalResponse = 2;
    // Taken before the tables are opened, so the id is consumed even when the report does not run.
    const long selection = takeSelection();
    rv::Long today = rv::today();
    rvint::TableUse use{KUNKART, Kun_oppslag, Objekt_Vis, UTVLINJE, UTVHODE};
    if (!use.ok()) return;
    rv::String<40> selectionName;
    UTVHODE.table().clearRecord();
    UTH.UTH_ID = selection;
    // A missing header only leaves the name blank in the page heading; the lines are still run.
    if (UTVHODE.table().get(UTVHODE_Fields::KEY_ID) == 0) selectionName = UTH.NAVN;

    LineAddress a;
    Report r;
    r.title("Utvalgsliste");
    // The bands are stacked without overlap: the header ends at 250 + 604 = 854, above the area's
    // top at 885, and the area ends at 885 + 10167 = 11052, above the footer at 11125.
    r.font({"Arial", 10}).area({240, 885, 7521, 10167});
    Band& head = r.pageHeader({240, 250, 7521, 604});
    head.field(selectionName, "@s40", {0, 0, 3906, 260}).size(12).bold();
    head.label("Navn", {0, 208, 0, 0}).bold();
    head.label("Att", {0, 365, 0, 0}).bold();
    head.label("Postadresse", {2250, 260, 0, 0}).bold();
    head.label("Besøksadresse", {4438, 208, 0, 0}).bold();
    head.label("Tlf / e-post", {4438, 375, 0, 0}).bold();
    head.label("Mobiltlf", {5688, 375, 0, 0}).bold();
    head.line({0, 208, 7500, 0});
    head.line({0, 573, 7500, 0});
    // The band is laid out once, before any line is read; its fields show what LineAddress::read()
    // last put into a. The closing rule at 365 lies on the band's lower edge.
    Band& detail = r.detail(365);
    detail.size(8);
    detail.field(a.ENAVN, "@s40", {0, 0, 2188, 0});
    detail.field(a.EATT, "@s40", {0, 156, 2188, 0});
    detail.field(a.EADR2, "@s40", {2240, 0, 2188, 0});
    detail.field(a.EADR3, "@s40", {2240, 104, 2188, 0});
    detail.field(a.POSTADR, "@s45", {2240, 208, 2188, 0});
    detail.field(a.EADR1, "@s40", {4427, 0, 2188, 0});
    detail.field(a.ETLF, "@s20", {4427, 104, 2188, 0});
    detail.field(a.EEPOST, "@s60", {4427, 208, 3073, 0});
    detail.field(a.EMOB, "@s20", {5677, 104, 2188, 0});
    detail.line({0, 365, 8177, 0});
    Band& foot = r.pageFooter({229, 11125, 7521, 219});
    foot.size(8);
    foot.field(today, "@d17", {6250, 0, 0, 0});
    foot.label("Side: ", {6927, 0, 0, 0});
    foot.pageNumber({7188, 0, 0, 0}, "@N_4.0");
    runLines(selection, r, detail, a);
}

void KUNRAP6A() {
    GlobalResponse = 2;
    const long selection = takeSelection();
    // UTVHODE is not needed here, since the labels carry no selection name.
    rvint::TableUse use{KUNKART, Kun_oppslag, Objekt_Vis, UTVLINJE};
    if (!use.ok()) return;
    LineAddress a;
    Report r;
    r.title("Etiketter");
    // The label band takes the place of the list's detail band in runLines(); attention, telephone
    // numbers and e-mail are read for each line but not passed to the label.
    Band& label = rvlookup::addressLabel(r, a.ENAVN, a.EADR1, a.EADR2, a.EADR3, a.POSTADR);
    runLines(selection, r, label, a);
}

}  // namespace rvobjects
