// The on-account types: the browse TBL_AKTYPE and the form UPD_AKTYPE over AkntoTyp. A type names
// the text line its earlier on-account invoices are reversed against at the settlement. Its number
// is unique and never 0; it cannot be changed while on-account lines carry it (they would keep the
// old number) nor deleted while they name it: both are the relation rule's, checked inside the
// write's own transaction.

#include "invoicing/onaccount/onaccount.h"

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;

const BrowseDecl& typeBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(AkntoTyp, "TBL_AKTYPE", "Viser akontotyper....");
        // A digit typed steps through the numbers beginning with it, else to the first from it.
        b.tabs = {{"", "AKN:Key_TypeNr", Locator::FirstChar, Stops::Number}};
        b.columns = {{"AKN:TYPENR", "Akonto Type Nr", "@N_3.0", 56, rv::ui::Align::Right},
                     {"AKN:BESKRIVELSE", "Beskrivelse", "@s35", 140}};
        b.noSelect = true;
        b.popupText = [](bool hasRows, bool) {
            return std::string(hasRows ? "&Ny|Å&pne|&Slett|-|~&Velg" : "&Ny|~Å&pne|~&Slett|-|~&Velg");
        };
        b.form = UPD_AKTYPE;
        return b;
    }();
    return d;
}

const FormDecl& typeForm() {
    static const FormDecl d = [] {
        FormDecl f(AkntoTyp, "UPD_AKTYPE", "Post legges til", "Post blir endret");
        FormField number{"AKN:TYPENR", "Nr :", "@N_5.0"};
        number.required = true;
        f.fields = {number, {"AKN:BESKRIVELSE", "Beskrivelse:", "@s35"}};
        f.keys = {{"AKN:Key_TypeNr", "AKN:Key_TypeNr"}};
        f.addFailFocus = "AKN:TYPENR";
        // The text line, 0 included: a number without a line opens the list; "..." takes a line
        // only when one was chosen, and the focus goes on to OK.
        FormLookup item{"AKN:VARENR", VAREKART, "VAR:KEY_VARENR", "VAR:VARENR", [] { rvint::selectByName("TBL_VARE"); },
                        {{"VAR:VARENAVN", "@s30"}}};
        item.required = true;
        item.after = [](FormWindow& fw, bool fromButton) {
            if (fromButton && fw.okButton()) fw.focus(*fw.okButton());
        };
        f.lookups = {item};
        f.declare = [](FormWindow& fw) {
            rv::ui::Container& g = fw.window().group("Tekstlinje");
            g.prompt("Tekstlinjenr for avregning:");
            fw.entry(g, "AKN:VARENR", "@N_10.0");
            if (rv::ui::Control* b = fw.lookupButton("AKN:VARENR")) b->setTip("Oppslag i tekstlinjekartoteket");
            g.prompt("Her angis hvilken tekstlinje som tidligere akonto");
            g.prompt("fakturaer skal tilbakeføres mot.");
        };
        return f;
    }();
    return d;
}

void TBL_AKTYPE() { runBrowse(typeBrowse()); }
void UPD_AKTYPE() { runForm(typeForm()); }

}  // namespace rvfakt
