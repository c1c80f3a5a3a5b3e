// The access list of one customer: the employees who may open its card besides its responsible
// employee. An empty list restricts nothing.

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;

// The persons of the customer the list keeps (taken from GLO:TMP_ID when it opens), by number.
const BrowseDecl& customerAccessList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(KunUser, "TBL_KUNTILG", "Tilgang");
        BrowseTab tab("Personer med tilgang", "KUD:Key_Kombi", Locator::FirstChar, Stops::Fixed);
        tab.rangeField = "KUD:KUNDE";
        b.tabs = {tab};
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "KUD:PERSON"}}, false}};
        b.columns = {{"KUD:PERSON", "Personnr", "@N_4.0", 0, rv::ui::Align::Right}, {"ANS:ANSATTNAVN", "Navn", "@s40"}};
        b.noSelect = true;
        b.form = OPD_KUNTILG;
        return b;
    }();
    return d;
}

// A person picked by number or through the employee list; every new entry has access level 1.
const FormDecl& customerAccessForm() {
    static const FormDecl d = [] {
        FormDecl f(KunUser, "OPD_KUNTILG", "Person som skal gis tilgang...", "Person som skal gis tilgang...");
        FormField person{"KUD:PERSON", "Person:", "@N_4.0"};
        person.message = "Ansatt nummer (ID)";
        f.fields = {person};
        FormLookup employee{"KUD:PERSON", ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", [] { rvint::selectByName("VELGANS"); },
                            {{"ANS:ANSATTNAVN", "@s30"}}};
        employee.required = true;
        f.lookups = {employee};
        f.freshId = {"KUD:ID", "KUD:KUD_IDKey", {}};
        f.prime = [] { KUD.TILGANG = 1; };
        f.askSave = true;
        return f;
    }();
    return d;
}

void TBL_KUNTILG() {
    const long customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    BrowseDecl b = customerAccessList();
    b.tabs[0].rangeValue = [customer] { return std::to_string(customer); };
    runBrowse(b);
}

void OPD_KUNTILG() { runForm(customerAccessForm()); }

}  // namespace rvauxiliaries
