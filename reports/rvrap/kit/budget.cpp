/*
 * Picks the budget, tells whose work counts and reckons what is left; nothing is kept between
 * calls.
 */
#include "reports/rvrap/kit/budget.h"

#include "reports/rvrap/kit/coverage.h"

namespace rvrap::kit {

using rv::Dec;

Dec chosenBudget(char which, const Dec& one, const Dec& two) { return which == '2' ? two : which == 'B' ? one + two : one; }

bool staffCounts(char staff, bool responsibles) { return !((staff == 'M' && responsibles) || (staff == 'A' && !responsibles)); }

BudgetLine budgetLine(char unit, const Dec& budget, const Dec& hours, const Dec& amount) {
    BudgetLine l;
    l.budget = budget;
    if (unit == 'T') {
        l.hours = hours;
        l.rest = budget - hours;
    } else if (unit != 'M') {
        l.amount = amount;
        l.rest = budget - amount;
    }
    // In hours, a budget of 200 with 150 worked leaves 50, or 25 per cent; under 'M' the rest is
    // still 0.
    l.restPercent = percent(l.rest, l.budget);
    return l;
}

}  // namespace rvrap::kit
