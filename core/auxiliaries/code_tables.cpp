// The assignment types and categories: lists by code that choose one, for the assignment form's
// type and category fields and for the frame's menu, which opens them to look the codes up.

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"

namespace rvauxiliaries {

using namespace rvforms;

namespace {

// A code table by its code, with its name beside it; Velg in select mode only.
BrowseDecl codeList(rv::storage::TableRef table, const char* name, const char* title, const char* key,
                    const char* code, const char* text) {
    BrowseDecl b(table, name, title);
    b.tabs = {{"", key, Locator::FirstChar, Stops::Fixed}};
    b.columns = {{code, "Kode", "@s5"}, {text, "Navn", "@s40"}};
    b.selectOnly = true;
    return b;
}

}  // namespace

const BrowseDecl& assignmentTypeList() {
    static const BrowseDecl d = codeList(rvdb::OPPTYPE, "TBLOPPTYPE", "Oppdragstyper", "OTY:NrKey", "OTY:NR", "OTY:NAVN");
    return d;
}

const BrowseDecl& assignmentCategoryList() {
    static const BrowseDecl d =
        codeList(rvdb::OppKat, "TBLOPPKAT", "Oppdragskategorier", "OKA:NrKey", "OKA:NR", "OKA:NAVN");
    return d;
}

void TBLOPPTYPE() { runBrowse(assignmentTypeList()); }
void TBLOPPKAT() { runBrowse(assignmentCategoryList()); }

}  // namespace rvauxiliaries
