#pragma once
// The writes of the draft form and the windows it starts, each what one "OK" (or one answer) makes
// and each one transaction over the person's work tables: a failure at any write rolls every
// write of it back, and the text it answers is what the window shows. "" is success.
//
// - scaledAmounts: a line's distribution rows or references scaled to a new amount, exact to the
//   cent: each row becomes new × row / old to two places (half away from zero), the first row
//   takes what is left, so the rows add up to the new amount exactly; old 0 gives all to the first.
// - rescaleLineRows: a line's distribution rows and references scaled to its new amount, inside
//   the transaction of the line's own save (the line form's), which writes the line.
// - deleteDraftLine: a line with its distribution rows, and its references dropped or kept at 0.
// - splitDraft: the old draft's negative lines, the new head and its lines.
// - fetchCreditNote: a credit note's head, lines, references and distribution from the
//   transactions of a posted invoice, after the checks that it may be made.

#include <functional>
#include <string>
#include <vector>

#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"

namespace rvfakt {

std::vector<rv::Dec> scaledAmounts(const rv::Dec& oldAmount, const rv::Dec& newAmount, const std::vector<rv::Dec>& rows);

// The rows of the line `lineId` follow its `newAmount`: its distribution rows are scaled from
// `oldDistribution` when that differs from the new amount, its references from `oldReferences`
// likewise. Only inside a write transaction that the caller opened and ends (the line form's save,
// which puts the line after it and rolls it all back on any failure). The distribution's failure
// is told as "Feil ved aut. endring av fordeling, feilkoden er : " and the code, the references'
// as "Feil ved aut. endring av transaksjoner, feilkoden er : ".
struct LineRescale {
    long lineId = 0;
    rv::Dec oldDistribution, oldReferences, newAmount;
};
std::string rescaleLineRows(const LineRescale& r);

// What becomes of a deleted line's references: dropped (the transactions wait for a later
// invoice), or kept with amount 0 under the draft (TRD:REF = −the draft number), which posting
// writes off with the draft's invoice number; until then the transactions are untouched.
enum class LineReferences { Drop, WriteOff };
std::string deleteDraftLine(long lineId, LineReferences refs);

// The references a write-off keeps under a draft: TRD:REF holds −its number.
inline long writeOffRef(long draft) { return -draft; }

struct SplitRequest {
    long oldCustomer = 0, oldDraft = 0;
    rv::Dec oldDate, oldDue;
    long newCustomer = 0;
    rv::Dec freeAmount, liableAmount;  // VAT-free and VAT-liable
    long freeItem = 0, liableItem = 0;  // OPL:SPLITTVAREFRI, OPL:SPLITTVAREPLIKTIG
    rv::Dec vatPercent;
    std::string customerWord;  // GLO:Bekunde as shown (rv::shownTerm)
};
// The new draft's number in `newDraft`.
std::string splitDraft(const SplitRequest& s, long* newDraft = nullptr);

// The checks before a fetch for the head in the HODEKART buffer (a new credit note with
// HOD:AVREGNPOSTNR): "" when it may be made, else the message (caption "FEIL!").
std::string creditNoteRefusal(const std::string& customerWord);

struct CreditNoteResult {
    std::string failure;  // "": written
    std::vector<long> withoutItem;  // transactions whose activity or item is missing (item 0)
    int lines = 0, references = 0;
};
// Adds the head in the HODEKART buffer and builds the credit note; departments as OPL:BRUKAVD
// (not blank), VAT percent for "Ja" lines.
CreditNoteResult fetchCreditNote(bool departments, const rv::Dec& vatPercent);

// Totals read through a table of their own, so that a list's walk and buffer over the same table
// stay as they are: the draft's line amounts, a line's distribution rows (and whether it has
// any), a line's references. Each answers 0 or the read's error.
int draftTotal(long draft, rv::Dec& sum, bool* any = nullptr);
int distributionTotal(long lineId, rv::Dec& sum, bool* any = nullptr);
int referenceCount(long lineId, int& count);

// Every write of these routines asks the hook first (its number from 1 within one routine call):
// a code other than 0 fails that write with it. For the tests that fail each write in turn.
void setDraftWriteFault(std::function<int(int nth)> hook);

}  // namespace rvfakt
