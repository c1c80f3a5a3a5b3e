#pragma once
// UPDFAKT, "Ajourhold fakturakladd": one invoice draft, its head and, on the tab "Linjer", its
// lines with the line form, the account distribution of a line (TBL_KONTLIN, on a thread of its
// own), the split (SPLITTFAKTWIN, on a thread of its own) and, for a new credit note, the fetch of
// the invoice it credits ("Hent inn").
//
// Every write one answer makes is one transaction (draft_writes.h): a line deleted with its
// distribution rows and its references (dropped, or kept at 0 to be written off at posting), a
// changed amount with the line's rows and references scaled exactly to it, the credit note whole.
// While a line's distribution window is open the form neither changes, rescales nor deletes that
// line. A new draft that has lines cannot be cancelled (its lines were written before its head).

namespace rvfakt {

void UPDFAKT();

}  // namespace rvfakt
