// The invoice text lines: the list SELECT_VARE, which the activity form opens for a text line
// number, and the form UPDVARE of core/lookups/text_lines.h with this library's options.

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/lookups/text_lines.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"

namespace rvauxiliaries {

using namespace rvforms;

const BrowseDecl& textLineSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(rvdb::VAREKART, "SELECT_VARE", "Velg tekstlinje");
        b.tabs = {{"", "VAR:KEY_VARENR", Locator::FirstChar, Stops::Number}};
        b.columns = {{"VAR:VARENR", "Nr", "@n_10", 0, rv::ui::Align::Right}, {"VAR:VARENAVN", "Beskrivelse", "@s50"}};
        b.form = UPDVARE;
        return b;
    }();
    return d;
}

const FormDecl& textLineForm() {
    static const FormDecl d = rvlookup::textLineForm({"UPDVARE", "Mulig å overstyre kontonummer", "", 3, false});
    return d;
}

void SELECT_VARE() { runBrowse(textLineSelection()); }
void UPDVARE() { runForm(textLineForm()); }

}  // namespace rvauxiliaries
