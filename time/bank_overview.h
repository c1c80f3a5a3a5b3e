#pragma once
// Within time/: the overview's title and the rows of its two tables, as the window and its print
// show them.

#include <string>
#include <vector>

#include "time/bank.h"

namespace rvtime {

// "Oversikt uttak for <nr> <name> pr. periode <period as N2>/<year as N04>".
std::string overviewTitle(long employee, const std::string& name, long period, long year);

// A row of the overview: the withdrawals of the period and of the year so far (set off, to be
// paid, paid, sum, each), and the balances (opening, registered, available, withdrawn, remaining).
struct OverviewRow {
    const char* label;
    BankHours withdrawals[8];
    BankHours balances[5];
};
std::vector<OverviewRow> overviewRows(const BankFigures& f);

}  // namespace rvtime
