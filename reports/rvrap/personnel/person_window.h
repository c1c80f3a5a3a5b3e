#pragma once
// RAPPERSONWIN, "Rapporter person": the personnel reports' family window (family 2 of the stored
// definitions), declared on the family-window kit (kit/family.h) with its seven tabs, and the
// print steps its tabs run, each picking a report by its option code (an unknown code prints
// nothing). At level 1 the person controls hold the user's own number, and the tabs that show
// other employees' figures ("&Diverse", and "Periodesammenligning", which sums every employee's
// hours on the user's customers) are hidden.

namespace rvrap {

namespace kit {
struct FamilyDecl;
}

void RAPPERSONWIN();
const kit::FamilyDecl& personWindow();

void KJOR_PERSONTRANS();       // UTSKRIFTSNIVAA: T, A, S
void KJOR_TIMESAMMENDRAG();
void KJOR_TIMELISTE();
void KJOR_PERSONSTATISTIKK();  // SPES_PR_ART: J, N, L (the hours and cost per period)
void KJOR_PERSONDIVERSE();     // DIVRAP_ANSATT: O

}  // namespace rvrap
