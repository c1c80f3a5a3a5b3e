#pragma once
// RAPAKTIVITETWIN, "Rapporter aktivitet": the activity reports' family window (family 5 of the
// stored definitions), declared on the family-window kit (kit/family.h) with its two tabs: one
// activity's transactions ("&Pr. aktivitet", printed by name through KJOR_TRANS_PRART, "not
// available" until that report is there) and the activity and area overviews ("Diverse",
// RAPAKTIVITETDIVERSE). "Hvilke aktiviteter" shows only with "Oversikt aktiviteter" and keeps its
// value while hidden. At level 1 the person range holds the user's own number and is disabled.

namespace rvrap {

namespace kit {
struct FamilyDecl;
}

void RAPAKTIVITETWIN();
const kit::FamilyDecl& activityWindow();

void KJOR_TRANS_PRART();

}  // namespace rvrap
