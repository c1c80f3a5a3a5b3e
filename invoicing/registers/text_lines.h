#pragma once
// The invoice text lines (VAREKART) as RV-FAKT keeps them: TBL_VARE, "Poster i tekstlinjekartoteket",
// by number or by name with a search entry each, and its form UPDVARE (core/lookups/text_lines.h).
// Started from the frame it maintains the register; with GlobalRequest 4 it is the item lookup of the
// draft line, on-account type and on-account forms: "&Velg" (or a double click) leaves the chosen item
// whole in VAREKART's buffer and its number in LIN:VARENR of the caller's line, GlobalResponse 1; on an
// empty list it completes with the buffer cleared and LIN:VARENR 0. Any other close answers 2.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvfakt {

const rvforms::BrowseDecl& itemRegister();
const rvforms::FormDecl& itemForm();
void TBL_VARE();
void UPDVARE();

}  // namespace rvfakt
