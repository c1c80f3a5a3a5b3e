// "Velg objekt": the object a form links to, chosen from the name register, with a new one made on
// the spot; and "Søk objekt": an object found by parts of its name, postcode and postal place.

#include <string>

#include "core/lookups/pickers.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/text.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;

namespace {

// The object of that id into the Objekt_Vis buffer; a missing one leaves only the id there.
void readObject(const rv::Dec& id) {
    Objekt_Vis.clearRecord();
    OBJ2.ID = id;
    if (!id.isZero() && Objekt_Vis.get(Objekt_Vis_Record::IDKey) != 0) {
        Objekt_Vis.clearRecord();
        OBJ2.ID = id;
    }
}

// The filters of "Søk objekt", empty at each open.
thread_local rv::String<40> filterName;
thread_local rv::String<10> filterPostcode;
thread_local rv::String<35> filterPlace;

// Whether the record's value, upper-cased, holds the filter's anywhere (an empty filter: always).
bool holds(const std::string& value, const std::string& filter) {
    return filter.empty() || rv::upperText(value).find(rv::upperText(filter)) != std::string::npos;
}

}  // namespace

// The declaration of the lookup library's SELECTOBJ2, opened at the caller's object, with "&Ny":
// the quick new object, whose new object is then the highlighted row.
const BrowseDecl& objectSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b = rvlookup::objectPickList(true);
        b.name = "SELECTOBJEKT2";
        b.selectOnly = false;
        b.change = false;
        b.remove = false;
        b.newIcon = "newx.ico";
        b.form = [] {
            const rv::Dec before = rv::Dec(GLO.TMP_ID);
            rvint::callByName("FRMOBJEKT1");
            const bool made = GLO.TMP_S2.clip() == "OK" && !rv::Dec(GLO.TMP_ID).isZero();
            readObject(made ? rv::Dec(GLO.TMP_ID) : before);
            GlobalResponse = made ? 1 : 2;
        };
        return b;
    }();
    return d;
}

// The callers leave only the id: the object's sort name is read for the list's first order.
void SELECTOBJEKT2() {
    if (GlobalRequest == 4 && !rv::Dec(OBJ2.ID).isZero()) {
        rvint::TableUse use{Objekt_Vis};
        if (use.ok()) readObject(rv::Dec(OBJ2.ID));
    }
    runBrowse(objectSelection());
}

const BrowseDecl& objectSearch() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objekt_Vis, "SEARCHWINOBJ", "Søk objekt");
        b.mdiChild = false;
        b.tabs = {{"", "OBJ2:SortKey", Locator::FirstChar, Stops::Text}};
        b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 159},
                     {"OBJ2:ADR2", "Besøksadresse", "@s40", 97},
                     {"OBJ2:ADR1", "Postadresse", "@s40", 100},
                     {"OBJ2:POSTNR", "Postnr", "@s10", 41},
                     {"OBJ2:POSTSTED", "Poststed", "@s35", 140}};
        b.where = "\"SORT\" <> ''";  // an object without a sort name is no one to choose
        b.selectOnly = true;
        // The filters are the record test of every record read, never part of the view's text.
        b.filter = [] {
            return holds(OBJ2.NAVN.clip(), filterName.clip()) && holds(OBJ2.POSTNR.clip(), filterPostcode.clip()) &&
                   holds(OBJ2.POSTSTED.clip(), filterPlace.clip());
        };
        b.afterChoice = [] { GLO.TMP_ID = OBJ2.ID; };
        b.declare = [](rv::ui::Container& c) {
            rv::ui::Container& row = c.group("").sideBySide();
            row.prompt("Filter:");
            row.field("Navn", filterName, "@s40");
            row.field("Postnr", filterPostcode, "@s10");
            row.field("Poststed", filterPlace, "@s35");
            row.button("S&øk").setIcon("search1.ico");
            c.button("&Avbryt").setIcon("cancel1.ico");
        };
        b.event = [](const rv::ui::Event& e) {
            if (e.kind() != rv::ui::EventKind::Accepted || !e.control()) return false;
            const std::string caption = e.control()->text();
            if (caption == "&Avbryt") {
                e.control()->window().close();
                return false;
            }
            return caption == "S&øk";
        };
        return b;
    }();
    return d;
}

void SEARCHWINOBJ() {
    filterName.clear();
    filterPostcode.clear();
    filterPlace.clear();
    GlobalRequest = 4;  // "&Velg" whatever the caller asked
    runBrowse(objectSearch());
    GlobalRequest = 0;
    GlobalResponse = 2;  // the answer is GLO:TMP_ID alone
}

}  // namespace rvobjects
