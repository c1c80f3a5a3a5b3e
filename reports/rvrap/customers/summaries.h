#pragma once
// The customer window's transaction reports over TRAKART, each on the copy of the selection its run
// takes as it starts, declared on the kit's report shapes (kit/transaction_report.h) and the
// coverage core:
// - RAPKUNDETRANS: one customer's (Kundenr) transactions with their long texts, then activity,
//   activity-area and customer totals; RAPKUNDEAKTIVITET one line per activity; RAPKUNDEAKTOMRADE
//   one line per activity area. The columns follow KOLONNE.
// - RAPKUNDESTATAKTIVITET and RAPKUNDESTATISTIKK ("Statistikk pr. <customer word>"): a range of
//   customers in the year Aar, per customer and employee one line per activity, or one per
//   employee. They narrow by dates only while "Utvalg fra/til dato" is ticked.

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

void RAPKUNDETRANS();
void RAPKUNDEAKTIVITET();
void RAPKUNDEAKTOMRADE();
void RAPKUNDESTATAKTIVITET();
void RAPKUNDESTATISTIKK();

// The rows each family reads, as a view over the thread's TRAKART: one customer's in TRA:KEY_L2
// within the person and area ranges; one year's in TRA:KEY_L12 within the period and customer
// ranges.
void customerRows(rv::storage::View& view, const Selection& s);
void customerStatisticsRows(rv::storage::View& view, const Selection& s);
// Whether the thread's TRA row passes the statistics' accept rule (the dates, while ticked).
bool customerStatisticsAccepted(const Selection& s);

}  // namespace rvrap
