// The invoice text lines: the selection list that the activity form opens for a text line number.

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"

namespace rvauxiliaries {

using namespace rvforms;

const BrowseDecl& textLineSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(rvdb::VAREKART, "SELECT_VARE", "Velg tekstlinje");
        b.tabs = {{"", "VAR:KEY_VARENR", Locator::FirstChar, Stops::Number}};
        b.columns = {{"VAR:VARENR", "Nr", "@n_10", 0, rv::ui::Align::Right}, {"VAR:VARENAVN", "Beskrivelse", "@s50"}};
        b.selectOnly = true;
        return b;
    }();
    return d;
}

void SELECT_VARE() { runBrowse(textLineSelection()); }

}  // namespace rvauxiliaries
