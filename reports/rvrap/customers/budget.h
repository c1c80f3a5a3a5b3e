#pragma once
// The customer window's budget list ("Budsjettliste " and the customer word), through its print
// step KJOR_KUNDEBUDSJETT: per customer of KundenrFra..KundenrTil the user may open (its
// responsible within KunAnsvnrFra..KunAnsvnrTil, with KATEGORIKUNDE "K" the active only) the
// budget BUDSJETT chose against what its lines of the year Aar up to period PeriodeTil accrued
// (read by TRA:KUNDE_KEY), in the unit TYPETRANS chose, counting by ANSATT the work of others than
// the customer's responsible ("M"), his own ("A") or both ("B"); the rest and its per cent (0 for
// a budget of 0), and the total line once at the end. Every sum is rv::Dec: a total above ten
// million stays whole, and the budget and the rest are rounded only where they print.

#include "runtime/base/decimal.h"

namespace rvrap {

struct Selection;

void KJOR_KUNDEBUDSJETT();
void RAPKUNDEBUDSJETT();

// A line of the thread's TRA row of the KUN row's customer: what it adds to his hours and amount
// (his line then kit::budgetLine against his budgets, kit/budget.h).
void accrue(const Selection& s, rv::Dec& hours, rv::Dec& amount);

}  // namespace rvrap
