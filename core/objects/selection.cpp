// "Velg objekt": the object a form links to, chosen from the name register.

#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;

const BrowseDecl& objectSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objekt_Vis, "SELECTOBJEKT2", "Velg objekt");
        b.tabs = {{"Sort/søk", "OBJ2:SortKey", Locator::Entry, Stops::Text}, {"Navn", "OBJ2:NavnKey", Locator::Entry, Stops::Text}};
        b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 120},         {"OBJ2:SORT", "Sort", "@s10", 40},
                     {"OBJ2:TLF", "Tlf", "@s20", 44},           {"OBJ2:MOBTLF", "Mobtlf", "@s20", 40},
                     {"OBJ2:EPOST", "Epost", "@s60", 111},      {"OBJ2:ATT", "Att", "@s40", 140},
                     {"OBJ2:FAX", "Fax", "@s20", 44},           {"OBJ2:ADR2", "Besøksadresse", "@s40", 100},
                     {"OBJ2:ADR1", "Postadresse", "@s40", 100}, {"OBJ2:ADR3", "Postadresse2", "@s40", 100},
                     {"OBJ2:POSTNR", "Postnr", "@s10", 16},     {"OBJ2:POSTSTED", "Poststed", "@s35", 140}};
        b.where = "\"SORT\" <> ''";  // an object without a sort name is no one to choose
        b.selectOnly = true;
        return b;
    }();
    return d;
}

// The callers leave only the id: the object's sort name is read for the list's first order.
void SELECTOBJEKT2() {
    if (GlobalRequest == 4 && !rv::Dec(OBJ2.ID).isZero()) {
        rvint::TableUse use{Objekt_Vis};
        const rv::Dec id = rv::Dec(OBJ2.ID);
        if (use.ok() && Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) {
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = id;
        }
    }
    runBrowse(objectSelection());
}

}  // namespace rvobjects
