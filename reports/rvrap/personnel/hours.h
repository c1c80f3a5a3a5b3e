#pragma once
// One employee's hours by hour type (TRA:TRAKAT): the summary of a span of periods and of the
// year up to its last period, and the list of one period's lines with a column per type. Both read
// the copy of the selection the run takes as it starts (Ansattnr, ANSNAVN, Aar, PeriodeFra,
// PeriodeTil or Periode; at level 1 the user's own number).

#include <string_view>

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

// RAPTIMESAMMENDRAG ("Timesammendrag for"): the year's transactions of `Ansattnr` up to
// `PeriodeTil`, summed per type "Periode" (from `PeriodeFra`) and "Hittil i år".
void RAPTIMESAMMENDRAG();

// RAPTIMELISTE ("Timeliste for"): the period's lines in date order (the id on one date), expense
// lines ("K") left out; "S" and "R" under "Vanlig"; a customer that is not found prints blank.
void RAPTIMELISTE();

// The rows each report reads, as a view over the thread's TRAKART (its buffer then holds the
// values the view seeks): the summary's in the order of TRA:KEY_L8, the list's in TRA:DATO_KEY.
void summaryRows(rv::storage::View& view, const Selection& s);
void listRows(rv::storage::View& view, const Selection& s);

// The row of the summary a type counts in (0 "V" .. 6 "R"), or -1 for any other type.
int summaryRow(std::string_view type);

}  // namespace rvrap
