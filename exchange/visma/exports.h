#pragma once
// RVVISMA's exports to Visma: the "@Actor" customer records, and the "@WaBnd" batch with its
// "@WaVo" vouchers (one per invoice and department, a rounding voucher, one per ledger group), each
// a step into the calling thread's TransferRun, so that one Start writes every step's lines and
// marks together or nothing. Values are quoted and separated by one space, in code page 865.
//
// Where the exports differ from the letter of their old procedures:
// - a '"' in a text ended its value early and shifted every later field: it is written as a blank,
//   named before anything is written, with the choice to stop;
// - the ledger groups break on the accounting year and period too;
// - a customer number wider than CustNo's six places refuses the run, naming the record;
// - R7 of an invoice whose customer is missing is "0", named before anything is written;
// - a due date of day 0 is "0", as the other zero values of a voucher; a blank line is empty;
// - "Avbryt" or a failure in any step writes nothing and marks nothing (a failure to add a line
//   went unreported).

#include "runtime/storage/lineformat.h"

namespace rvfakt {
struct JournalFormat;
}

namespace rvexchange {

void VISMA_KUNDER();    // "@Actor": customers of category "A", ordinary, untagged (or all); all but 99999 tagged 1
void VISMA_FAKTURA();   // the batch's header lines, then one voucher per invoice and department, and the rounding
void VISMA_HOVEDBOK();  // the ledger vouchers in the same section; the invoice lines get "Ja"

// The voucher line: 17 values, 18 with R7 when departments are in use.
const rv::storage::LineLayout& vismaVoucherLayout(bool departments);

// The parameter record of the journal, for the firm's switches of the program's copy.
const rvfakt::JournalFormat& vismaJournal();

}  // namespace rvexchange
