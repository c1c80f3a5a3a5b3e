#pragma once
// The selections of the name register: the choice of a selection, and its lines printed as a list
// or as address labels. The selections themselves are kept by the selection register.

#include "runtime/base/strings.h"

namespace rvforms {
struct BrowseDecl;
}

namespace rvobjects {

const rvforms::BrowseDecl& selectionChoice();

// "Velg utvalg": the selections with their owners, the logged-in user's own ("Egne", as it opens)
// or everyone's ("Alle"); "&Velg" leaves the header in UTVHODE and its owner in ANSKART.
void SELECT_UTVALG();
// The lines of the selection whose id the caller put into GLO:TMP_ID (set to 0 at once), previewed:
// a list with names, addresses, telephone numbers and e-mail (UTVLISTE1) or address labels three
// across and eight down (KUNRAP6A). A line with an object prints the object, else its customer; a
// line whose record is gone is left out. GlobalResponse 1 when the run reached the end of the lines,
// 2 when there were none or it was stopped.
void UTVLISTE1();
void KUNRAP6A();

}  // namespace rvobjects
