// The text-line register of the invoicing program: the browse TBL_VARE and its form UPDVARE.

#include "invoicing/registers/text_lines.h"

#include <string>

#include "core/lookups/text_lines.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/control.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

// Holds the invoice text lines' list and entry form as two constant declarations, which the run
// functions at the end hand to runBrowse and runForm. The list names UPDVARE as its form, which
// ties the two together; the form's own content comes from textLineForm, given this program's
// settings.
const BrowseDecl& itemRegister() {
    // Built on the first call and shared by all later ones, so nothing belonging to a single run
    // may be captured here; afterChoice captures nothing and reads the record buffers when it is
    // called.
    static const BrowseDecl d = [] {
        BrowseDecl b(VAREKART, "TBL_VARE", "Poster i tekstlinjekartoteket");
        BrowseTab byNumber("Sort.pr.nr", "VAR:KEY_VARENR", Locator::Entry, Stops::Number);
        byNumber.locatorPrompt = "Søk nr :";
        BrowseTab byName("Sort.pr navn", "VAR:KEY_VARENVN", Locator::Entry, Stops::Text);
        byName.locatorPrompt = "Søk navn :";
        b.tabs = {byNumber, byName};
        b.columns = {{"VAR:VARENR", "Nr", "@N_12.0", 0, Align::Right},
                     {"VAR:VARENAVN", "Beskrivelse", "@s50"},
                     {"VAR:PRIS", "Pris", "@n-13.2", 0, Align::Right}};
        b.form = UPDVARE;
        // The caller's draft line takes the chosen number (0 from an empty list).
        b.afterChoice = [] { LIN.VARENR = VAR.VARENR; };
        return b;
    }();
    return d;
}

const FormDecl& itemForm() {
    static const FormDecl d = rvlookup::textLineForm({"UPDVARE", "Mulig å fordele fakturert beløp automatisk/overstyre manuelt,",
                                                      "og å overstyre kontonummer i regnskapet", 5, true});
    return d;
}

// Runs the shared declaration itself; a caption or handler for one run would need a copy first, as
// TBL_BEH makes.
void TBL_VARE() { runBrowse(itemRegister()); }
void UPDVARE() { runForm(itemForm()); }

}  // namespace rvfakt
