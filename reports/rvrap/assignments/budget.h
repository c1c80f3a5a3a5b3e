#pragma once
// RAPOPPDRAGBUDSJETT, "Budsjettliste": for each assignment of the selection (number, customer,
// responsible persons, deadline, groups, status) what was recorded on it up to period PeriodeTil
// of AarTil, in hours or amount, against its budget I, II or both, the rest in units and per cent,
// and the totals with the positive and the negative rests. Sums are rv::Dec over the whole run,
// rounded only where printed, so a list above ten million keeps its totals. The "Frist" column
// shows the deadline the range selects; a deadline range with an open end (0) is open there.
// KJOR_BUDSJETTLISTE is the assignment window's print step for it.

#include "reports/rvrap/kit/budget.h"

namespace rvrap {

struct Selection;

void RAPOPPDRAGBUDSJETT();
void KJOR_BUDSJETTLISTE();

// Whether the assignment in the thread's OPP buffer (its customer joined in KUN) passes the six
// accept rules, in order.
bool budgetAssignmentAccepted(const Selection& s);

// What one assignment counts (kit/budget.h): its hours and amount up to the selection's period,
// by TYPETRANS, ANSATT and NEI_JA, its budget by BUDSJETT and its rest. The line of the assignment in the thread's OPP buffer from its transactions; false when a read
// of them failed (the run then ends as after a read error).
bool budgetLine(const Selection& s, kit::BudgetLine& line);

}  // namespace rvrap
