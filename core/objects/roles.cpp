// "Roller": the roles of object links, which are also the positions of a customer's contacts.
// They are the office's fixed data: changing them needs the right to change fixed data (the list
// refuses Ny, Åpne and Slett, the form refuses again as its window opens). A role in use by a
// contact or a link is not deleted (the table's integrity routines, contacts tested first).

#include <string>

#include "core/frame/session.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;

namespace {
using rvframe::mayChangeFixedData;
}  // namespace

const BrowseDecl& roleList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Rolle, "TBLROLLE", "Roller");
        b.tabs = {{"", "ROL:NavnKey", Locator::FirstChar}};
        b.columns = {{"ROL:NAVN", "Beskrivelse", "@s30"}};
        b.mayChange = mayChangeFixedData;
        b.chooseNeedsRow = true;
        b.form = UPDROLLE;
        return b;
    }();
    return d;
}

// A new role's id from SET_SECID, drawn again when another station took the same one meanwhile; a
// description another role has, in any letter case, is refused by its unique key.
const FormDecl& roleForm() {
    static const FormDecl d = [] {
        FormDecl f(Rolle, "UPDROLLE", "Ny rolle", "Endre rolle");
        FormField name{"ROL:NAVN", "Beskrivelse:", "@s30"};
        name.message = "Rollenavn";
        f.fields = {name};
        f.keys = {{"ROL:NavnKey", "ROL:NavnKey"}};
        f.freshId = {"ROL:ID", "ROL:IDKey", newSecId};
        f.mayChange = mayChangeFixedData;
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void TBLROLLE() { runBrowse(roleList()); }
void UPDROLLE() { runForm(roleForm()); }

}  // namespace rvobjects
