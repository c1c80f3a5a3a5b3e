#pragma once
// RAPKUNDEWIN, "Rapporter <customer word>": the customer reports' family window (family 3 of the
// stored definitions), declared on the family-window kit (kit/family.h) with its six tabs, numbered
// 1-6 whether or not "&Budsjett" shows (hidden for a firm without budgets), and the print steps of
// its tabs, each picking a report by its option code (an unknown code prints nothing). One
// UTSKRIFTSNIVAA stands behind the option boxes of "&Transaksjoner" and "Fakturafors&lag".
// At level 1 the person and responsible ranges hold the user's own number and cannot be changed,
// "Avvik sats" is disabled and "S&tatistikk", which has no person range and would show every
// employee's hours on the customers, is hidden. The trade and customer-type lists start with a row
// "(alle)" for the number 0 (no restriction), shown while the number is 0.

namespace rvrap {

namespace kit {
struct FamilyDecl;
}

void RAPKUNDEWIN();
const kit::FamilyDecl& customerWindow();

void KJOR_KUNDETRANS();           // UTSKRIFTSNIVAA: T, A, S
void KJOR_KUNDEFAKTURAFORSLAG();  // UTSKRIFTSNIVAA: T, S, O
void KJOR_KUNDESTATISTIKK();      // SPES_PR_ART: J, N

}  // namespace rvrap
