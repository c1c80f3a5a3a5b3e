// The code tables that classify assignments and customers: the progress statuses, the assignment
// types, the districts and the assignment categories, each a list and a form.
//
// Types, districts and categories are the office's fixed data: changing them needs the right to
// change fixed data (the list refuses Ny, Åpne and Slett, the form refuses as its window opens);
// browsing and choosing do not. Their lists open on the caller's thread in a window of their own,
// by name first, so that in select mode they open at the first record whose name is not below the
// one in the buffer (a caller's record read by its code opens at that record). The statuses need
// no such right and live inside the frame on a thread of their own; a new status takes its id from
// SET_SECID, drawn again while another status holds it.
//
// A changed code is carried into the customers and assignments that have it, and a code in use is
// not deleted: the tables' own integrity routines, in one transaction.

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using rvint::AccessOwner;

namespace {

using rvframe::mayChangeFixedData;

std::string named(const char* prefix, const char* name) { return std::string(prefix) + ":" + name; }

// A code table of code and name, each unique (the name in any letter case): by name on the first
// tab, by code on the second.
BrowseDecl codeList(rv::storage::TableRef table, const char* name, const char* prefix, const char* byName,
                    const char* byCode, void (*form)()) {
    BrowseDecl b(table, name, "");
    b.tabs = {{byName, named(prefix, "NavnKey")}, {byCode, named(prefix, "NrKey")}};
    b.columns = {{named(prefix, "NR"), "Nr", "@s5"}, {named(prefix, "NAVN"), "Navn", "@s40"}};
    b.mdiChild = false;
    b.mayChange = mayChangeFixedData;
    b.chooseNeedsRow = true;
    b.form = form;
    return b;
}

// Both fields required; a duplicate is named by the name's key first, also when the code is
// taken too.
FormDecl codeForm(rv::storage::TableRef table, const char* name, const char* prefix) {
    FormDecl f(table, name, "Ny", "Endre");
    FormField code{named(prefix, "NR"), "Nr:", "@s5"}, text{named(prefix, "NAVN"), "Navn:", "@s40"};
    code.required = text.required = true;
    f.fields = {code, text};
    f.keys = {{named(prefix, "NavnKey"), named(prefix, "NavnKey")}, {named(prefix, "NrKey"), named(prefix, "NrKey")}};
    f.mdiChild = false;
    f.mayChange = mayChangeFixedData;
    f.ditto = DittoScope::Thread;
    return f;
}

void runTitled(const BrowseDecl& d, std::string title) {
    BrowseDecl b = d;
    b.title = std::move(title);
    runBrowse(b);
}

}  // namespace

// ---- statuses --------------------------------------------------------------------------------

const BrowseDecl& assignmentStatusList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPSTAT, "TBLOPPSTAT", "");
        b.tabs = {{"Etter sortering", "OST:SortKey"}, {"Etter navn", "OST:NavnKey"}};
        b.columns = {{"OST:SORT", "Sort", "@s5"}, {"OST:NAVN", "Navn", "@s30"}};
        b.chooseNeedsRow = true;
        b.form = UPDOPPSTAT;
        return b;
    }();
    return d;
}

const FormDecl& assignmentStatusForm() {
    static const FormDecl d = [] {
        FormDecl f(OPPSTAT, "UPDOPPSTAT", "Ny", "Endre");
        FormField sort{"OST:SORT", "Sort:", "@s5", "Sortering"}, text{"OST:NAVN", "Navn:", "@s30"};
        sort.message = "Sortering";
        text.message = "Statusbeskrivelse";
        f.fields = {sort, text};
        f.freshId = {"OST:ID", "OST:IDKey", newSecId};
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void TBLOPPSTAT() { runTitled(assignmentStatusList(), "Status fremdrift " + rvint::termOf(AccessOwner::Assignment)); }
void UPDOPPSTAT() { runForm(assignmentStatusForm()); }

// ---- types, districts, categories ------------------------------------------------------------

const BrowseDecl& assignmentTypeList() {
    static const BrowseDecl d = codeList(OPPTYPE, "TBLOPPTYPE", "OTY", "Etter navn", "Etter nr", UPDOPPTYPE);
    return d;
}
const FormDecl& assignmentTypeForm() {
    static const FormDecl d = codeForm(OPPTYPE, "UPDOPPTYPE", "OTY");
    return d;
}

const BrowseDecl& districtList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = codeList(Distrikt, "TBLDISTRIKT", "DIS", "Navn", "Nr", UPDDISTRIKT);
        b.title = "Distrikter";
        return b;
    }();
    return d;
}
const FormDecl& districtForm() {
    static const FormDecl d = codeForm(Distrikt, "UPDDISTRIKT", "DIS");
    return d;
}

const BrowseDecl& assignmentCategoryList() {
    static const BrowseDecl d = codeList(OppKat, "TBLOPPKAT", "OKA", "Navn", "Nr", UPDOPPKAT);
    return d;
}
const FormDecl& assignmentCategoryForm() {
    static const FormDecl d = codeForm(OppKat, "UPDOPPKAT", "OKA");
    return d;
}

void TBLOPPTYPE() { runTitled(assignmentTypeList(), "Typer " + rvint::termOf(AccessOwner::Assignment)); }
void UPDOPPTYPE() { runForm(assignmentTypeForm()); }
void TBLDISTRIKT() { runBrowse(districtList()); }
void UPDDISTRIKT() { runForm(districtForm()); }
void TBLOPPKAT() { runTitled(assignmentCategoryList(), "Kategorier " + rvint::termOf(AccessOwner::Assignment)); }
void UPDOPPKAT() { runForm(assignmentCategoryForm()); }

}  // namespace rvauxiliaries
