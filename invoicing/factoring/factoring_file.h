#pragma once
// The factoring file: the posted invoices of a range of journals handed to a factoring company as
// fixed records of 255 characters, CR LF after each, in Windows-1252 (the line file FactFil,
// written at its full length).
//
// First the bundle record "N54" with the sum of the invoices (total 0 or more) and the sum of the
// credit notes (total below 0); then one "N55" (invoice) or "N56" (credit note) per invoice in
// journal and invoice order. Number fields are right-aligned and zero-filled, amounts in øre with
// the minus in the field's first position, dates DDMMYY; every other position is blank. The
// history is read twice in HIS:Key_JourFakt order from the first line of the first journal: the
// sums, then the records. An invoice's customer, dates and number come from its first line; its
// total is the sum of its lines with their VAT (invoice_totals.h).
//
// The records are built by the line engine and the file is written whole through the export unit
// (runtime/storage/lineformat.h, exportunit.h): into a temporary file in the target folder, renamed
// over the name at the end, so a run that fails or stops leaves no file and an existing file as it was. An existing file is
// replaced only when the user says so; a name in the data folder (the working folder) is refused.
// A read or write error stops the run with a message; so does a value longer than its field
// (a customer or invoice number above 9999999, a client number above 9999, an amount beyond its
// field), naming the invoice. Only the company with id 2 has a record format: for id 3
// (FinansCredit) and any other the user is told and no file is made.

#include <string>

#include "runtime/base/decimal.h"

namespace rvfakt {

// The window's values, process-wide: the journal range, the chosen company (0 none) and the file.
struct FactoringValues {
    long fromJournal = 0;
    long toJournal = 0;
    long company = 0;
    std::string fileName;
    // What the last run found, for its report: the two sums and whether the file was written.
    rv::Dec invoiceSum, creditSum;
    bool written = false;
};
inline FactoringValues FACTORING;

// The record formats of company 2.
struct FactoringInvoice {
    long customer = 0;
    long number = 0;
    long invoiceDate = 0;  // date numbers
    long dueDate = 0;
    rv::Dec total;
};
std::string bundleRecord(long client, long exportDate, const rv::Dec& invoiceSum, const rv::Dec& creditSum);
std::string invoiceRecord(long client, long exportDate, const FactoringInvoice& invoice);

// The export of FACTORING's journals to its company's file, with its messages; the transfer report
// is printed after a written file.
void DANN_FACTFIL();

}  // namespace rvfakt
