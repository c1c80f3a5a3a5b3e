// The access lists of one customer (KunUser) and of one assignment (OpdUser): the employees who may
// open it besides its responsible employee; an empty list restricts nothing. Each has its list
// and the form of one person; the two pairs differ only in their table, owner and texts.
//
// The lists and the forms are what the restriction is made of, so they are restricted themselves:
// a user whom the owner's list shuts out is told so before anything is shown or written, and where
// the firm record lets only the responsible change the list, a change needs the responsible (an
// assignment being made, which is not stored yet, is its creator's to change).

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using rvint::AccessOwner;

namespace {

struct AccessKind {
    AccessOwner owner;
    rv::storage::TableRef table;
    const char* list;
    const char* form;
    const char* formTitle;
    const char* prefix;  // "KUD:"
    const char* ownerField;
    const char* idKey;
    void (*formProcedure)();
};

const AccessKind& customers() {
    static const AccessKind k{AccessOwner::Customer, KunUser, "TBL_KUNTILG", "OPD_KUNTILG", "Person som skal gis tilgang...",
                              "KUD:", "KUD:KUNDE", "KUD:KUD_IDKey", OPD_KUNTILG};
    return k;
}
const AccessKind& assignments() {
    static const AccessKind k{AccessOwner::Assignment, OpdUser, "TBL_OPDTILG", "OPD_TILG", "Person som skal gis tilgang......",
                              "OPD:", "OPD:OPPDRAG", "OPD:OPD_IDKey", OPD_TILG};
    return k;
}

std::string field(const AccessKind& k, const char* name) { return std::string(k.prefix) + name; }

// The persons of the owner the list keeps, by number, each with the employee's name.
BrowseDecl accessList(const AccessKind& k) {
    BrowseDecl b(k.table, k.list, "Tilgang");
    BrowseTab tab("Personer med tilgang", field(k, "Key_Kombi"), Locator::FirstChar, Stops::Fixed);
    tab.rangeField = k.ownerField;
    b.tabs = {tab};
    b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, field(k, "PERSON")}}, false}};
    b.columns = {{field(k, "PERSON"), "Personnr", "@N_4.0", 0, rv::ui::Align::Right}, {"ANS:ANSATTNAVN", "Navn", "@s40"}};
    b.noSelect = true;
    b.form = k.formProcedure;
    return b;
}

// Whether the logged-in user may open the owner's list (and, asked to change it, change it);
// told when not.
bool mayUse(const AccessKind& k, const rv::Dec& owner, bool changing) {
    long responsible = 0;
    if (!rvint::storedResponsible(k.owner, owner, responsible)) return true;  // being made
    if (!rvint::openOrTell(k.owner, owner, responsible)) return false;
    if (changing && rvint::onlyResponsibleChangesAccess(k.owner) && responsible != GLO.LogAns) {
        rvint::tellRestricted(k.owner);
        return false;
    }
    return true;
}

// A person picked by number (any employee, a passive one too) or through the list of the active
// employees; every new entry has access level 1.
FormDecl accessForm(const AccessKind& k) {
    FormDecl f(k.table, k.form, k.formTitle, k.formTitle);
    FormField person{field(k, "PERSON"), "Person:", "@N_4.0"};
    person.message = "Ansatt nummer (ID)";
    person.required = true;
    f.fields = {person};
    FormLookup employee{field(k, "PERSON"), ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", [] { rvint::selectByName("VELGANS"); },
                        {{"ANS:ANSATTNAVN", "@s30"}}};
    employee.required = true;
    f.lookups = {employee};
    f.freshId = {field(k, "ID"), k.idKey, {}};
    const int tilgang = fieldIndex(k.table.def(), field(k, "TILGANG"));
    f.prime = [k, tilgang] { setFieldNumber(k.table.table(), tilgang, rv::Dec(1)); };
    const int owner = fieldIndex(k.table.def(), k.ownerField);
    f.started = [k, owner](int request) { return mayUse(k, fieldNumber(k.table.table(), owner), request != 6); };
    f.askSave = true;
    f.ditto = DittoScope::Thread;
    return f;
}

// The owner is taken from GLO:TMP_ID as the list opens and kept by its window.
void runAccessList(const AccessKind& k, const BrowseDecl& d) {
    const rv::Dec owner(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    if (!mayUse(k, owner, false)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        return;
    }
    BrowseDecl b = d;
    b.tabs[0].rangeValue = [owner] { return owner.toString(); };
    runBrowse(b);
}

}  // namespace

const BrowseDecl& customerAccessList() {
    static const BrowseDecl d = accessList(customers());
    return d;
}
const FormDecl& customerAccessForm() {
    static const FormDecl d = accessForm(customers());
    return d;
}
const BrowseDecl& assignmentAccessList() {
    static const BrowseDecl d = accessList(assignments());
    return d;
}
const FormDecl& assignmentAccessForm() {
    static const FormDecl d = accessForm(assignments());
    return d;
}

void TBL_KUNTILG() { runAccessList(customers(), customerAccessList()); }
void OPD_KUNTILG() { runForm(customerAccessForm()); }
void TBL_OPDTILG() { runAccessList(assignments(), assignmentAccessList()); }
void OPD_TILG() { runForm(assignmentAccessForm()); }

}  // namespace rvauxiliaries
