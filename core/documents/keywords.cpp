// The keyword register (Stikart) with its list and form, and the keyword form over STIKKORD: a
// keyword is added to the customer, assignment and document the caller names in the new-keyword
// presets, or deleted; never changed in place. Keywords are stored in capitals; a line carries only
// a keyword of the register, and a rename of the register's keyword is carried into every line.

#include <string>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/text.h"
#include "runtime/ui/control.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;

namespace {

// The register's keyword or a line's: required, typed text stored in capitals.
FormField keywordField(const char* field, const char* prompt) {
    FormField f{field, prompt, "@s30"};
    f.upper = true;
    f.required = true;
    return f;
}

}  // namespace

const BrowseDecl& keywordRegisterBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Stikart, "TBLSTIKART", "Stikkord");
        // "Søk:" positions the list on the first keyword at or after the text as typed (the key
        // tells capitals from small letters, and the keywords are stored in capitals).
        b.tabs = {{"", "STK:Key_Stikkord", Locator::Entry}};
        b.columns = {{"STK:STIKKORD", "Stikkord", "@s30", 120}};
        b.form = UPDSTIKART;
        // Velg on an empty list is no choice: the caller never takes a cleared buffer for one.
        b.chooseNeedsRow = true;
        return b;
    }();
    return d;
}

const FormDecl& keywordRegisterForm() {
    static const FormDecl d = [] {
        FormDecl f(Stikart, "UPDSTIKART", "Ny", "Endre");
        f.fields = {keywordField("STK:STIKKORD", "Generelt stikkord:")};
        f.keys = {{"STK:Key_Stikkord", "STK:Key_Stikkord"}};
        return f;
    }();
    return d;
}

const FormDecl& keywordForm() {
    static const FormDecl d = [] {
        FormDecl f(STIKKORD, "UPD_STI", "Ny");
        f.fields = {keywordField("STI:STIKKORD", "Stikkord:")};
        FormLookup keyword{"STI:STIKKORD", Stikart, "STK:Key_Stikkord", "STK:STIKKORD", [] { TBLSTIKART(); }, {}};
        keyword.required = true;
        // A keyword chosen through the button: the next is OK.
        keyword.after = [](FormWindow& fw, bool fromButton) {
            if (fromButton && GlobalResponse == 1)
                if (rv::ui::Control* ok = fw.okButton()) fw.focus(*ok);
        };
        f.lookups = {keyword};
        f.keys = {{"STI:STI_IDKey", "STI:STI_IDKey"}};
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

void TBLSTIKART() { runBrowse(keywordRegisterBrowse()); }

void UPDSTIKART() {
    FormDecl f = keywordRegisterForm();
    f.fields[0].tip = "Kan legges inn på " + rv::shownTerm(GLO.Bekunde) + ", " + rv::shownTerm(GLO.Beoppdrag) +
                      " og dokument. Benyttes primært til erfaringssøk";
    runForm(f);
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
