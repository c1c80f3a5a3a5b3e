#pragma once
// RVUNI's exports to UNI: the customers (ahead of them one lead line), the assignments, the
// customer-ledger lines of the journal's invoices and their general-ledger lines, in RVEASY's
// layouts (exchange/easy) with RVUNI's differences, each a step into the calling thread's
// TransferRun, so that one Start writes every step's lines and marks together or nothing.
//
// The firm's switches are those of the firm record as stored, read at the start of each step.
//
// Where the exports differ from the letter of their old procedures:
// - the ledger groups break on the VAT code (and the accounting year and period) as RVEASY's do: a
//   group of two VAT codes took the code of its last line, so part of its VAT was booked wrong;
// - a record that cannot be saved back after its mark fails the whole run, told, with nothing
//   written (it was passed over in silence while the run went on);
// - "Avbryt" or a failure in any step writes nothing and marks nothing.

namespace rvfakt {
struct JournalFormat;
}

namespace rvexchange {

void UNI_KUNDER();    // the lead line, then customer lines of category "A", ordinary, untagged (or all); tagged 1
void UNI_OPPDRAG();   // assignment lines of status "A", untagged (or all), with their customer; tagged 1
void UNI_FAKTURA();   // one customer-ledger line per invoice and department of JourNr, and a rounding line
void UNI_HOVEDBOK();  // the general-ledger lines; the invoice lines get "Ja"

// The parameter record of RVUNI's journal, for the firm's switches of the program's copy.
const rvfakt::JournalFormat& uniJournal();

}  // namespace rvexchange
