#pragma once
// The page layout the coverage core's transaction reports share (the person's and the office's):
// four value columns after a date or number, a text and a subject, two values standing in one
// column where the column modes never fill both; the headings over them are the line's own, blank
// where the mode leaves a column empty. Amounts with two decimals and a comma, blank when 0; cost,
// contribution and the ratios signed, the ratios with one decimal.

#include <string>

#include "reports/rvrap/kit/coverage.h"
#include "runtime/report/report.h"

namespace rvrap::kit {

inline constexpr const char* kAmount = "@n_12`2B";
inline constexpr const char* kSigned = "@n-_12`2B";
inline constexpr const char* kQuantity = "@n_9`2B";
inline constexpr const char* kRatio = "@n-_6`1B";
inline constexpr int kText = 750, kSubject = 1900, kCol1 = 3000, kCol2 = 4000, kCol3 = 5000, kCol4 = 6000, kColW = 950;

// The heading of the TYPE choice: "Både mengde og timer", "Bare mengde", "Bare timer" or blank.
std::string typeHeading(char type);

// The seven value headings of `line` in the heading bar at height `y`.
void valueHeadings(rv::report::Band& h, int y, const CoverageLine& line);
// A line's six values and its ratio (the transaction's, TRANSDG) in a detail band.
void lineValues(rv::report::Band& d, int y, CoverageLine& line);
// The sums of the six values of `line` over the group `reset` (nullptr: the whole report), and
// the group's ratio beside them.
void sumValues(rv::report::Report& report, rv::report::Band& b, int y, const rv::report::Group* reset, CoverageLine& line, rv::Dec& ratio);

}  // namespace rvrap::kit
