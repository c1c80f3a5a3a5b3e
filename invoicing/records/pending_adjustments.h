#pragma once
// The changes to transactions that wait in the person's drafts (TRAUTJ, prefix TRJ, beside TRAOPD):
// the adjustment hours and the short text that the form behind a line (UPDATETRAOPD) changed. Until
// posting, TRAKART and Utjevn stay as they are, so that drafts imported again find the transactions
// as they were and a draft dropped leaves nothing behind; the list behind a line and its totals show
// the waiting values.
//
// One row per transaction (key Key_Trans on TRJ:TRANSNR; Key_Ref on TRJ:REF, the line):
//   TRJ:UTJEVN 1   the hours were changed: TRJ:ANTALL is the adjustment the transaction is to have
//                  (UTJ:ANTALL) and TRJ:TRABELOP its amount with them (TRA:TRABELOP);
//   TRJ:TEKST 1    the short text was changed: TRJ:TRATXT is the transaction's new TRA:TRATXT.
// "&Utsett" and "&Nullstill" drop the row with the reference's invoicing. An import empties the
// table with the drafts; posting applies the rows inside its own transaction and then removes the
// table with the other work tables:
//
//   beginTransaction({..., &TRAKART.table(), &Utjevn.table(), &TRAUTJ.table()});
//   if (applyPendingAdjustments() != 0) rollback...
//
// Every function opens the tables it uses through the thread's use counters.

#include "runtime/base/decimal.h"

namespace rvfakt {

// Reads the waiting change of transaction `transaction` into TRJ's buffer: true when there is one
// (else the buffer is cleared, with TRJ:TRANSNR set).
bool readPendingAdjustment(long transaction);

// Writes TRJ's buffer as the waiting change of its transaction (added, or put over the one there).
// 0, or the failing write's code.
int storePendingAdjustment();

// Drops the waiting change of `transaction`; none is no fault. 0, or the erase's code.
int dropPendingAdjustment(long transaction);

// Posting: writes every waiting change into its transaction (TRA:TRABELOP and TRA:TRATXT as the row
// says) and its adjustment (UTJ:ANTALL put into the transaction's Utjevn row, or a new row with an
// id one above the highest, drawn again while another station holds it), inside the caller's write
// transaction, which must take TRAKART, Utjevn and TRAUTJ. A transaction that is gone is passed
// over. Returns 0, or the first failing write's code (nothing more is written; the caller rolls
// back). The rows stay: the posting removes the table with the drafts.
int applyPendingAdjustments();

// The id of a new Utjevn row: one above the highest stored (Utjevn's buffer stays as it is).
long nextAdjustmentId();

}  // namespace rvfakt
