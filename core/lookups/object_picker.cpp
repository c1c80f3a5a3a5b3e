// "Velg objekt": an object of the name register chosen for the caller, in its sort name's or its
// name's order, with its contact columns.

#include "core/lookups/pickers.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvlookup {

using namespace rvdb;
using namespace rvforms;

BrowseDecl objectPickList(bool atCallersObject) {
    BrowseDecl b(Objekt_Vis, "SELECTOBJ2", "Velg objekt");
    // The incremental search starts every order from an empty text, so the list opens at the first
    // object; a caller's object is found through the locator entries instead.
    const Locator l = atCallersObject ? Locator::Entry : Locator::Incremental;
    b.tabs = {{"Sort/søk", "OBJ2:SortKey", l, Stops::Text}, {"Navn", "OBJ2:NavnKey", l, Stops::Text}};
    b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 120},         {"OBJ2:SORT", "Sort", "@s10", 40},
                 {"OBJ2:TLF", "Tlf", "@s20", 44},           {"OBJ2:MOBTLF", "Mobtlf", "@s20", 40},
                 {"OBJ2:EPOST", "Epost", "@s60", 111},      {"OBJ2:ATT", "Att", "@s40", 140},
                 {"OBJ2:FAX", "Fax", "@s20", 44},           {"OBJ2:ADR2", "Besøksadresse", "@s40", 100},
                 {"OBJ2:ADR1", "Postadresse", "@s40", 100}, {"OBJ2:ADR3", "Postadresse2", "@s40", 100},
                 {"OBJ2:POSTNR", "Postnr", "@s10", 16},     {"OBJ2:POSTSTED", "Poststed", "@s35", 140}};
    b.fixedColumns = 2;  // the name and the sort name stay while the list scrolls sideways
    b.where = "\"SORT\" <> ''";  // an object without a sort name is no one to choose
    b.selectOnly = true;
    return b;
}

const BrowseDecl& objectPicker() {
    static const BrowseDecl d = objectPickList(false);
    return d;
}

void SELECTOBJ2() {
    Objekt_Vis.table().clearRecord();  // the caller's id does not place the list
    runBrowse(objectPicker());
}

}  // namespace rvlookup
