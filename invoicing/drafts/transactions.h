#pragma once
// The transactions behind a draft line: the list TBL_TRANS ("Transaksjoner for tekstlinje") of the
// line's references (TRAOPD) with their transactions, adjustments and activities, without the
// references of amount 0, and the line's totals under it; the form UPDATETRAOPD ("Endre beløp") of
// one reference.
//
// The caller sets FAKT.TransLinje (the line) and FAKT.FaktType ("K": a credit note, whose
// references cannot be reset; taken when the list opens and cleared) and reads the totals the
// window showed last from FAKT.OVERBELOP, FAKT.OVERTIMER and FAKT.OVERUTJEVN.
//
// "Å&pne" changes a reference's amount, its transaction's adjustment hours and short text and its
// long text. The hours and the short text wait with the drafts (pending_adjustments.h): the
// transaction and Utjevn are written only by posting; the list and the totals show the waiting
// values. One "OK" is one write transaction (the reference and its waiting change). "&Utsett" takes
// the reference (and its waiting change) out of the drafts: the transaction stays uninvoiced.
// "&Nullstill" sets the reference's amount to 0 for good (the transaction is posted as invoiced
// with 0) and drops its waiting change. New references cannot be made here.

#include "runtime/base/decimal.h"

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvfakt {

// The totals of a line's references whose amount is not 0: their amounts, their transactions'
// hours and their adjustment hours (waiting ones before stored ones). The buffers of the tables
// read stay as they were.
struct LineTotals {
    rv::Dec amount = rv::Dec::fromUnits(0, 2);
    rv::Dec hours = rv::Dec::fromUnits(0, 2);
    rv::Dec adjustment = rv::Dec::fromUnits(0, 2);
};
LineTotals lineTransactionTotals(long line);

// The amount a transaction of `hours` at `rate` has with the adjustment `adjustment`: (hours +
// adjustment) × rate to two places (half away from zero), 0 when that is negative.
rv::Dec adjustedAmount(const rv::Dec& hours, const rv::Dec& adjustment, const rv::Dec& rate);

void TBL_TRANS();
void UPDATETRAOPD();

}  // namespace rvfakt
