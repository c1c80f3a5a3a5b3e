#pragma once
// The assignment window's transaction reports over TRAKART, for the one assignment Oppdragnr from
// period PeriodeFra of AarFra to period PeriodeTil of AarTil, on the copy of the selection the
// run takes as it starts (at level 1 the user's own number in the person range), built on the
// coverage report of kit/transaction_report.h:
// - RAPOPPDRAGTRANS: every transaction with its long text, then activity, area and assignment totals;
// - RAPOPPDRAGAKTIVITET: one line per activity; RAPOPPDRAGAKTOMRADE: one line per activity area.
// An assignment without an accepted transaction opens no preview.

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

void RAPOPPDRAGTRANS();
void RAPOPPDRAGAKTIVITET();
void RAPOPPDRAGAKTOMRADE();

// The assignment's rows in TRA:KEY_L4 within the person and area ranges, and whether the thread's
// TRA row passes TYPE, the year-period span and FAKT_FILTER, in that order.
void assignmentRows(rv::storage::View& view, const Selection& s);
bool assignmentRowAccepted(const Selection& s);

}  // namespace rvrap
