#pragma once
// The person window's transaction reports over TRAKART, each on the copy of the selection its run
// takes as it starts (at level 1 the user's own number):
// - RAPPERSONTRANS: one person's transactions with their long texts, then activity, activity-area
//   and person totals; RAPPERSONAKTIVITET one line per activity; RAPPERSONAKTOMRADE one line per
//   activity area. The columns follow KOLONNE through the coverage core (kit/coverage.h).
// - RAPPERSONSTATAKTIVITET and RAPPERSONSTATISTIKK ("Statistikk pr. ansatt"): a range of persons
//   in the year Aar, per person and customer one line per activity, or one per customer.
// The statistics reports narrow by dates only while "Utvalg fra/til dato" is ticked.

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

void RAPPERSONTRANS();
void RAPPERSONAKTIVITET();
void RAPPERSONAKTOMRADE();
void RAPPERSONSTATAKTIVITET();
void RAPPERSONSTATISTIKK();

// The rows each family reads, as a view over the thread's TRAKART (its buffer then holds the
// values the view seeks): one person's in TRA:KEY_L1 within the customer and area ranges; one
// year's in TRA:KEY_L13 within the period and person ranges.
void personRows(rv::storage::View& view, const Selection& s);
void statisticsRows(rv::storage::View& view, const Selection& s);

// Whether the thread's TRA row passes the accept rules of each family, in their order.
bool personRowAccepted(const Selection& s);
bool statisticsRowAccepted(const Selection& s);

}  // namespace rvrap
