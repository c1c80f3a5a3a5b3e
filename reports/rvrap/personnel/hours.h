#pragma once
// One employee's hours by hour type (TRA:TRAKAT): the summary of a span of periods and of the
// year up to its last period, and the list of one period's lines with a column per type. Both read
// the copy of the selection the run takes as it starts (Ansattnr, ANSNAVN, Aar, PeriodeFra,
// PeriodeTil or Periode; at level 1 the user's own number).

#include <string_view>

namespace rvrap {

// RAPTIMESAMMENDRAG ("Timesammendrag for"): the year's transactions of `Ansattnr` up to
// `PeriodeTil`, summed per type "Periode" (from `PeriodeFra`) and "Hittil i år".
void RAPTIMESAMMENDRAG();

// RAPTIMELISTE ("Timeliste for"): the period's lines in date order (the id on one date), expense
// lines ("K") left out; "S" and "R" under "Vanlig"; a customer that is not found prints blank.
void RAPTIMELISTE();

// The row of the summary a type counts in (0 "V" .. 6 "R"), or -1 for any other type.
int summaryRow(std::string_view type);

}  // namespace rvrap
