#pragma once
// The lists of selection heads (the selection register and the choice of a selection) share their
// "Vis": "Egne" (E) the logged-in user's own selections, "Alle" (A) everyone's, "Egne" at every
// opening.

#include "runtime/base/strings.h"

namespace rv::ui {
class Container;
class Option;
}  // namespace rv::ui

namespace rvforms {
struct BrowseDecl;
}

namespace rvlookup {

// The list's condition on the choice, read at every reset. When the view cannot open with it
// (message 36) the list shows nothing rather than every selection.
void ownOrAllCondition(rvforms::BrowseDecl& b, const rv::String<1>& choice);
// The option "Vis" over the choice.
rv::ui::Option& ownOrAllChoice(rv::ui::Container& where, rv::String<1>& choice);

}  // namespace rvlookup
