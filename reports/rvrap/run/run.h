#pragma once
// How RVRAP's reports run: the shared report run (data/forms/report_run.h) with the program's
// settings, and the page picture of its hours.

#include "data/forms/report_run.h"

namespace rvrap {

// Hours with two decimals, a comma, a space between thousands, blank when 0.
inline constexpr const char* kHours = "@n-12_`2B";

// The grey of the reports' heading bars and rules.
inline constexpr int kGrey = 0xC0C0C0;

// A run over a filtered view: the percentage against 10000 rows, 25 rows a tick, and the thread's
// GlobalResponse 1 after every completed run (printed or not).
rvforms::ReportRun viewRun();

}  // namespace rvrap
