#pragma once
// The amount reports 1-4: what the archived assignments of the basis claimed and were awarded,
// added up per responsible, year and period (1), per responsible (2), per year, period and
// responsible (3) and per year and period (4). One procedure over a table of four rows: title,
// read order, group levels with their headers and footers, and the rule above the totals.

#include "reports/rapp/run.h"

namespace rapp {

// Whether the letter ('1'-'4') is one of the amount reports.
bool isAmountReport(char letter);
// The report of `letter` over `start`, on the calling thread (to its preview).
void runAmountReport(char letter, const RunStart& start);

void Rap_OPP1_1();
void Rap_OPP1_2();
void Rap_OPP1_3();
void Rap_OPP1_4();

}  // namespace rapp
