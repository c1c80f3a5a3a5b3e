#pragma once
// RVEASY's exports to EasyRegn/InfoEasy: the customers, the journal's customers, the assignments,
// the customer-ledger lines of the journal's invoices and their general-ledger lines, each a step
// into the calling thread's TransferRun (invoicing/journal/journal.h), so that one Start writes
// every step's lines and marks together or nothing.
//
// The layouts are EasyExp1 (a ledger or customer-ledger line, 247), EasyExp (a customer, 489) and
// the assignment line, in code page 865, each line ending at its last non-blank character.
//
// Where the exports differ from the letter of their old procedures:
// - the ledger groups break on the accounting year and period too (lines of one account in two
//   periods made one posting, in the first line's period);
// - "Avbryt" or a failure in any step writes nothing and marks nothing (a cancelled invoice step
//   wrote a partial line and the ledger step still ran, so the file did not balance);
// - a customer number or an account wider than its six positions refuses the run, naming the
//   record (the first six digits named another customer or account);
// - an assignment of a status other than blank, "A", "P" or "F" is named before anything is
//   written and gets a blank status (it took the previous line's character);
// - the gross amount of a line is held with two decimals, half away from zero, and the rounding to
//   whole kroner is half away from zero; the zero test is on the total before the rounding;
// - the journal's customer lines are not written once every line of the journal has gone ("Ja"):
//   nothing marks them, and every Start after a committed one wrote them again; the Start says
//   so instead ("Journal 7 er overført før. Kundene i journalen skrives ikke på nytt.").

#include "runtime/storage/lineformat.h"

namespace rvfakt {
struct Posting;
struct JournalFormat;
}

namespace rvexchange {

void EASY_SAMLEKUNDER();    // collects the customers of journal JourNr (any mark), none once it has gone
void EASY_JOURNALKUNDER();  // one customer line for each of them, tags unchanged
void EASY_KUNDER();         // customer lines of category "A", ordinary, untagged (or all); tagged 1
void EASY_OPPDRAG();        // assignment lines, untagged (or all); tagged 1
void EASY_FAKTURA();        // one customer-ledger line per invoice of JourNr, and a rounding line
void EASY_HOVEDBOK();       // the general-ledger lines; the invoice lines get "Ja"

const rv::storage::LineLayout& easyPostingLayout();   // EasyExp1
const rv::storage::LineLayout& easyCustomerLayout();  // EasyExp
const rv::storage::LineLayout& easyAssignmentLayout();

// What RVUNI writes as RVEASY does, with its differences when `uni`: the EasyExp1 line of a
// posting, the customer line of the customer in KUN, positions 1-42 of the assignment line of OPP.
void easyPosting(rv::storage::LineBuilder& b, const rvfakt::Posting& p, bool uni);
void easyCustomerLine(rv::storage::LineBuilder& b);
void easyAssignmentHead(rv::storage::LineBuilder& b);

// The rules the exchange programs' journals share, for the firm's switches: rounding when an
// invoice closes; ledger groups broken on the department (the switch on), the VAT code, the year
// and period, and on the assignment when `byAssignment`; with `invoiceByDepartment` and the switch
// on, a customer posting per invoice and department. The progress texts and estimate likewise.
void exchangeRules(rvfakt::JournalFormat& f, bool byAssignment, bool invoiceByDepartment);

// The parameter record of RVEASY's journal, for the firm's switches of the program's copy.
const rvfakt::JournalFormat& easyJournal();

}  // namespace rvexchange
