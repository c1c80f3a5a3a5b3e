// The customer categories: words of the office's own choosing (Kaku), which a customer carries any
// number of through its links (Kakuxref). The category list and its form, the selection list the
// link form looks categories up in, and the link form the customer card adds and deletes links
// with. Categories are stored in upper case; the link names its category by its text, so a renamed
// category is carried into every link of it, and a category in use is not deleted (the tables' own
// integrity routines).

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;

namespace {

std::string customerTerm() { return rvint::termOf(rvint::AccessOwner::Customer); }

// The categories in their one order, with the "Søk:" entry that a character typed on the list
// moves into; the text is looked for as typed.
BrowseDecl categories(const char* name) {
    BrowseDecl b(Kaku, name, "");
    b.tabs = {{"", "KAK:Key_Kategori", Locator::Entry}};
    b.columns = {{"KAK:KATEGORI", "Kategori", "@s30"}};
    b.chooseNeedsRow = true;
    return b;
}

void runTitled(const BrowseDecl& d, const std::string& title) {
    BrowseDecl b = d;
    b.title = title + customerTerm();
    runBrowse(b);
}

FormField categoryEntry(const char* field) {
    FormField f{field, "Kategori:", "@s30"};
    f.required = f.upper = true;
    return f;
}

}  // namespace

const BrowseDecl& categoryList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = categories("TBLKAKU");
        b.mayChange = [] { return rvframe::TILGFASTE != 0; };
        b.form = UPDKAKU;
        return b;
    }();
    return d;
}

const FormDecl& categoryForm() {
    static const FormDecl d = [] {
        FormDecl f(Kaku, "UPDKAKU", "Ny", "Endre");
        f.fields = {categoryEntry("KAK:KATEGORI")};
        f.keys = {{"KAK:Key_Kategori", "KAK:Key_Kategori"}};
        f.mayChange = [] { return rvframe::TILGFASTE != 0; };
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

// Choosing only: Velg (the default button) and a double click; no Ny, Åpne or Slett.
const BrowseDecl& categorySelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b = categories("VELG_KAKU");
        b.selectOnly = true;
        return b;
    }();
    return d;
}

// A link is added or deleted, never changed: a change request is refused as the form opens.
const FormDecl& categoryLinkForm() {
    static const FormDecl d = [] {
        FormDecl f(Kakuxref, "UPD_KKX", "Ny", "Endre");
        f.fields = {categoryEntry("KKX:KATEGORI")};
        FormLookup category{"KKX:KATEGORI", Kaku, "KAK:Key_Kategori", "KAK:KATEGORI", VELG_KAKU, {}};
        category.required = true;
        f.lookups = {category};
        f.freshId = {"KKX:ID", "KKX:KKX_IDKey", {}};
        f.alsoOpens = {Kaku};
        f.started = [](int request) {
            if (request != 2) return true;
            rvint::STANDARDWARNING(20);
            return false;
        };
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void TBLKAKU() { runTitled(categoryList(), "Kategorier "); }
void UPDKAKU() { runForm(categoryForm()); }
void VELG_KAKU() { runTitled(categorySelection(), "Velg kategori "); }
void UPD_KKX() { runForm(categoryLinkForm()); }

}  // namespace rvauxiliaries
