#pragma once
// The budget lists' shared rules, the customer's and the assignment's: which budget BUDSJETT
// chose, whose work ANSATT counts, and a line's rest in the unit TYPETRANS chose. Every value is
// rv::Dec, rounded only where it prints.

#include "runtime/base/decimal.h"

namespace rvrap::kit {

// One line of a budget list: what was accrued in hours and amount, the budget, the rest and its
// per cent.
struct BudgetLine {
    rv::Dec hours, amount, budget, rest, restPercent;
};

// BUDSJETT: "2" budget II, "B" both, else budget I.
rv::Dec chosenBudget(char which, const rv::Dec& one, const rv::Dec& two);
// ANSATT: "M" counts the work of others than the responsible, "A" the responsible's own only, else
// everybody's; `responsibles` whether the line is the responsible's.
bool staffCounts(char staff, bool responsibles);
// The line from what was accrued against `budget`, by TYPETRANS: "T" hours (the amount cleared),
// "M" the budget alone (no accrual, no rest), else the amount (the hours cleared); the rest per
// cent 0 for a budget of 0.
BudgetLine budgetLine(char unit, const rv::Dec& budget, const rv::Dec& hours, const rv::Dec& amount);

}  // namespace rvrap::kit
