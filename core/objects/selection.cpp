// "Velg objekt": the object a form links to, chosen from the name register.

#include "core/lookups/pickers.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;

// The declaration of the lookup library's SELECTOBJ2, opened at the caller's object.
const BrowseDecl& objectSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b = rvlookup::objectPickList(true);
        b.name = "SELECTOBJEKT2";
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
