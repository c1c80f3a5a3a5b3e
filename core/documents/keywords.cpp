// The keyword form over STIKKORD: a keyword is added to the customer, assignment and document the
// caller names in the new-keyword presets, or deleted; never changed in place.

#include "core/documents/documents.h"
#include "core/frame/session.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;

const FormDecl& keywordForm() {
    static const FormDecl d = [] {
        FormDecl f(STIKKORD, "UPD_STI", "Nytt stikkord");
        f.fields = {{"STI:STIKKORD", "Stikkord:", "@s30"}};
        FormLookup keyword{"STI:STIKKORD", Stikart, "STK:Key_Stikkord", "STK:STIKKORD", [] { rvint::selectByName("TBLSTIKART"); }, {}};
        f.lookups = {keyword};
        f.freshId = {"STI:ID", "STI:STI_IDKey", {}};
        f.prime = [] {
            STI.KUNDE = rvframe::GLO_NyKunde;
            STI.OPPDRAG = rvframe::GLO_NyOppdrag;
            STI.DOKTELLER = rvframe::GLO_NyDokTeller;
        };
        return f;
    }();
    return d;
}

void UPD_STI() {
    if (GlobalRequest == 2) {
        GlobalRequest = 0;
        rvint::STANDARDWARNING(20);
        GlobalResponse = 2;
        return;
    }
    runForm(keywordForm());
}

}  // namespace rvdocuments
