#pragma once
// The factoring files of an invoice number range: SG Factoring's two XML files (invoices and their
// customers) and FakturaPartner's "L" lines (ExportFactoringWin). The files of a run are one
// export unit, built whole in memory first and written only when every line could be made: a run
// that stops (a missing customer, an unknown company code) leaves the old files as they were, and
// SG's two files are replaced in one transaction, both or neither, whatever moment the process
// dies at (what a killed run left is put in place by the next run or the program's start).
//
// SG's files declare iso-8859-1 over the office's Windows-1252 text: the characters of
// 0x80-0x9F ("€", "–") are written as character references, control characters are dropped. A
// ";" in FakturaPartner's text would shift the fields: it is written as ",". Amounts including
// VAT are the line's amount × (1 + rate / 100) held with two decimals, half away from zero (the
// invoicing journal's gross rule); a value below 1 keeps its "0"; SG's credit note amount is
// unsigned (the transaction code 9 marks it).

#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvtm {

struct FactoringSettings {
    std::string company, client, folder, invoiceFile, customerFile;
};
// The system-wide "Factoring" row; false when there is none.
bool readFactoringSettings(FactoringSettings& s);

// A number in its shortest decimal form: 1250, 99.5, 0.4, -12.25.
std::string plainNumber(const rv::Dec& d);

struct FactoringRun {
    bool done = false;
    std::string told;  // what stopped it ("" none)
    long invoices = 0, customers = 0, lines = 0;
};
// The files of the range for the settings' company ("SG" or "FP"), without the windows.
FactoringRun exportFactoring(const FactoringSettings& s, long from, long to);

void ExportFactoringWin();
void ExportFactSGWin();
void ExportFactFPWin();

}  // namespace rvtm
