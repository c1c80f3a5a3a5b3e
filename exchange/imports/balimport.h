#pragma once
// BALIMPORT: the Concorde files of client funds, client balances and expenses, each through the
// one import path (claimed, read strictly, one transaction, removed only after its commit,
// refused when imported before). The remarks of a run fill the log ConFeil, emptied first, in the
// order they arise, with the two total rows also when there was no expense file; the log is the
// report "---- Logg av import til RevikonKontor fra Concorde -----".
//
// Unattended (`Mode` 1 of BALIMPORT.ini [Parametre]) nothing waits: every message becomes a log
// row and a line on standard error, and the report a PDF in the data folder.

#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tableref.h"

namespace rvexchange {

// The log: one row per remark, NR its place.
struct ConFeil_Record {
    rv::Long NR;
    rv::String<150> FEIL;
    static constexpr int NrKey = 0;
};
const rv::storage::TableDef& def_ConFeil();
inline constexpr rv::storage::TableRef ConFeil{&def_ConFeil};
ConFeil_Record& buffer_ConFeil();
inline thread_local ConFeil_Record& CON4 = buffer_ConFeil();

struct ConcordeSettings {
    long mode = 0;
    std::string klimid, klisal, utlegg;  // the three files (names of this host or Windows names)
    long artNr = 0;
};
// [Parametre] of BALIMPORT.ini in the workstation's settings folder.
ConcordeSettings readConcordeSettings();

struct ConcordeRun {
    std::vector<std::string> messages;  // what would be shown (missing files, failures), in order
    std::vector<std::string> log;       // the rows of ConFeil, in order
    long expenses = 0;                  // lines with a non-negative amount
    rv::Dec total;                      // the expenses written
    bool failed = false;                // a part was not imported (bad lines, a failed write, the log)
};
// CONCORDE_IMPORT's work: the three parts in order, then the log. Nothing is shown.
ConcordeRun concordeImport(const ConcordeSettings& s);

// The log report of ConFeil as it is stored.
// Into a PDF file: false when it could not be written.
bool concordeLogPdf(const std::string& path);

void CONCORDE_IMPORTVINDU();
void CONCORDE_IMPORT();
void CONCORDE_LOGG();
// The unattended run: the import and the log as a PDF in the data folder; 0, or 1 when something
// failed (told on standard error).
int concordeUnattended(const ConcordeSettings& s);
// The PDF's name in the data folder.
inline constexpr const char* kConcordeLogPdf = "BALIMPORT-logg.pdf";

}  // namespace rvexchange
