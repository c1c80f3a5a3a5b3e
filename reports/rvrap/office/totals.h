#pragma once
// The office totals' transaction reports over TRAKART in TRA:KEY_L5 (year, activity area,
// activity, date), each on the copy of the selection its run takes as it starts (at level 1 the
// user's own number): RAPKONTORTRANS every transaction with its person and customer, then the
// activity, activity-area and year totals; RAPKONTORAKTIVITET one line per activity;
// RAPKONTORAKTOMRADE one line per activity area. The columns and ratios are the coverage core's
// (kit/coverage.h), the ratios restarting with each year, area and activity.
//
// The three levels of one selection agree: each spans from period PeriodeFra of year Aar to
// period PeriodeTil of year AarTil (every period of a year between), and the dates narrow them
// only while "Utvalg fra/til dato" is ticked (FILTER_VALG), an unset date an open end. The
// assignment range starts open. A transaction whose activity, person, customer or area is not
// in its register counts as it is (its activity taken as invoiceable) and shows those names blank.

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

void RAPKONTORTRANS();
void RAPKONTORAKTIVITET();
void RAPKONTORAKTOMRADE();

// The rows the three read, as a view over the thread's TRAKART: the years Aar to AarTil within
// the customer, activity-area, person and assignment ranges.
void officeRows(rv::storage::View& view, const Selection& s);
// Whether the thread's TRA row passes the accept rules, in their order (the main group's
// assignment read through `groupOf`, asked only while a main group is chosen).
bool officeRowAccepted(const Selection& s, int64_t (*groupOf)());

}  // namespace rvrap
