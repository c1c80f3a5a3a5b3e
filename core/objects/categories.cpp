// The object categories: their list and form, and the window in which one object's categories are
// chosen (a link record per object and category).

#include <string>

#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The object whose categories the link window shows (its thread's own).
thread_local rv::Dec activeObject;

}  // namespace

const BrowseDecl& categoryBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objkat, "TBLOBJKAT", "Kategorier objekt");
        b.tabs = {{"Etter sort", "OBA:SortKey"}, {"Etter navn", "OBA:NavnKey"}};
        b.columns = {{"OBA:SORT", "Sort", "@s10", 44}, {"OBA:NAVN", "Navn", "@s40", 160}};
        b.form = UPDATEOBJKAT;
        return b;
    }();
    return d;
}

const FormDecl& categoryForm() {
    static const FormDecl d = [] {
        FormDecl f(Objkat, "UPDATEOBJKAT", "Legger til en kategori", "Endrer en kategori");
        FormField code{"OBA:SORT", "Sort:", "@s10", "Unik sortering"};
        code.message = "Unik sortering";
        FormField name{"OBA:NAVN", "Navn:", "@s40"};
        name.message = "Navn";
        f.fields = {code, name};
        // The name first: a name taken in any letter case is named before a code taken.
        f.keys = {{"OBA:NavnKey", "OBA:NavnKey"}, {"OBA:SortKey", "OBA:SortKey"}};
        return f;
    }();
    return d;
}

// Every category by code, showing its name; the locator works on the code.
const BrowseDecl& allCategories() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objkat);
        b.name = "Objkat";
        b.tabs = {{"", "OBA:SortKey", Locator::FirstChar, Stops::Fixed}};
        b.columns = {{"OBA:NAVN", "Alle kategorier", "@s40", 160}};
        b.selectOnly = true;
        b.noSelect = true;
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

// The active object's links by code, each with its category's name (blank when the category is gone).
const BrowseDecl& objectCategories() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Obakobl);
        b.name = "Obakobl";
        BrowseTab tab("", "OBB:Vis_OBJKey", Locator::FirstChar, Stops::Fixed);
        tab.rangeField = "OBB:OBJ_ID";
        tab.rangeValue = [] { return activeObject.toString(); };
        b.tabs = {tab};
        b.joins = {{Objkat, "OBA:SortKey", {{0, "OBB:OBA_SORT"}}, false}};
        b.columns = {{"OBA:NAVN", "Benyttede kategorier", "@s40", 160}};
        b.selectOnly = true;
        b.noSelect = true;
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

void TBLOBJKAT() { runBrowse(categoryBrowse()); }
void UPDATEOBJKAT() { runForm(categoryForm()); }

namespace {

// ">": the highlighted category becomes one of the object's. Only a link the object already has is
// "Finnes fra før"; any other failed write is told as the write error it is.
void addLink(BrowseList& all) {
    if (!all.current()) return;
    const std::string code = OBA.SORT.clip();
    rv::storage::Table& t = Obakobl.table();
    t.clearRecord();
    OBB.OBJ_ID = activeObject;
    OBB.OBA_SORT = code;
    const int rc = rvint::addWithFreshId(t, Obakobl_Fields::OBB_IDKey, [] { OBB.ID = newGuid(); });
    if (rc == rv::err::DuplicateKey) rv::ui::message("Finnes fra før");
    else if (rc != 0) rvint::STANDARDWARNING(14);
}

// "<": the highlighted link, looked up again by object and code, is deleted when it is still there.
void removeLink(BrowseList& used) {
    if (!used.current()) {
        rv::ui::message("Ingen post å fjerne");
        return;
    }
    const std::string code = OBB.OBA_SORT.clip();
    used.pause();
    rv::storage::Table& t = Obakobl.table();
    t.clearRecord();
    OBB.OBJ_ID = activeObject;
    OBB.OBA_SORT = code;
    if (t.get(Obakobl_Fields::Vis_OBJKey) == 0 && t.erase() != 0) rvint::STANDARDWARNING(14);
}

}  // namespace

void LEGGTIL_OBAKOBL() {
    GlobalResponse = 2;
    if (GLO.ReadOnly) {
        rvint::READONLYMESSAGE();
        return;
    }
    activeObject = rv::Dec(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    rvint::TableUse use{Objkat, Obakobl};
    if (!use.ok()) return;
    rv::ui::Window w("Kobling kategori/objekt");
    rv::ui::Container& sides = w.group("").sideBySide();
    BrowseList all(allCategories(), w, sides.group(""));
    rv::ui::Container& middle = sides.group("");
    rv::ui::Button& add = middle.button(">");
    rv::ui::Button& remove = middle.button("<");
    BrowseList used(objectCategories(), w, sides.group(""));
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow) || e.is(EventKind::GainFocus)) {
            all.refresh(true);
            used.refresh(true);
        } else if (e.accepted(add)) {
            addLink(all);
            all.refresh(true);
            used.refresh(true);
        } else if (e.accepted(remove)) {
            removeLink(used);
            used.refresh(true);
        } else if (!all.handle(e)) {
            used.handle(e);
        }
    }
    GlobalResponse = 2;
}

}  // namespace rvobjects
