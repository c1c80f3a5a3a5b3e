#pragma once
// RVSCENARIO's exports to Scenario: customers (all, or those not yet transferred), the
// customer-ledger lines of the journal's invoices with their rounding line, and the general-ledger
// lines, each a step into the calling thread's TransferRun, so that one Start writes every step's
// lines and marks together or nothing. Every line is one posting of 433 characters (the customer
// line uses only its name and address), in Windows-1252.
//
// Where the exports differ from the letter of their old procedures:
// - a line is its 433 characters, never the 700 of the old record;
// - an invoice whose customer is missing gets a blank name and address, named before anything is
//   written, with the choice to stop;
// - an account wider than its eight positions refuses the run, naming the record;
// - the ledger groups break on the VAT code and on the accounting year and period (a group took
//   the VAT code of its last line, and lines of two periods made one posting in the last line's);
// - "Avbryt" or a failure in any step writes nothing and marks nothing (a failure to add a line
//   went unreported).

#include "runtime/storage/lineformat.h"

namespace rvfakt {
struct JournalFormat;
}

namespace rvexchange {

void SCENARIO_KUNDER();     // every customer but 99999 tagged 1; lines for category "A", ordinary
void SCENARIO_NYEKUNDER();  // a line for every untagged customer; tagged 1
void SCENARIO_FAKTURA();    // one line per invoice and department of JourNr, and a rounding line
void SCENARIO_HOVEDBOK();   // the general-ledger lines; the invoice lines get "Ja"

const rv::storage::LineLayout& scenarioLayout();

// The parameter record of the journal, for the firm's switches of the program's copy.
const rvfakt::JournalFormat& scenarioJournal();

}  // namespace rvexchange
