#pragma once
// The list of stored report definitions TBLRAPDEF ("&Lagrede rapporter" of the frame) and the form
// ENDRERAPDEFWIN that renames, deletes or shows one. The list shows RVRAP's definitions ("Vis":
// the user's own, or everybody's; never another program's), starts a definition's family window
// with its selection restored ("&Gå til"), renames ("&Endre navn") and deletes ("&Slett", only the
// owner's own). Definitions are made only by the family windows' "&Lagre" (stored.h).

#include "data/forms/browse.h"
#include "data/forms/form.h"

namespace rvrap {

const rvforms::BrowseDecl& definitionList();  // TBLRAPDEF
const rvforms::FormDecl& definitionForm();    // ENDRERAPDEFWIN

void TBLRAPDEF();
// GlobalRequest 2 change (the name), 3 delete, 6 view, on the RapDef buffer of the thread;
// GlobalResponse 1 done, 2 cancelled.
void ENDRERAPDEFWIN();

// "&Gå til" on the definition in the RapDef buffer: a definition of a family restores its image
// into the program-wide selection and starts the family's window with it; false when nothing
// started (no family, or its window not in this build: told).
bool goToDefinition();

inline constexpr const char* kNotOwnerDelete =
    " Du står ikke som \"eier\" av denne rapportdefinisjon, og får derfor ikke slette denne ";

}  // namespace rvrap
