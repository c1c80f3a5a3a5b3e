#pragma once
// The transfer to accounting: the window "Overføring Regnskap" (OVERFREGNSKAPWIN) and what its
// Start button shares with every format's steps.
//
// The Start button makes one TransferRun and calls its format's steps by name, in order; each step
// reads its records in its progress window and builds every line and mark in memory, in the run's
// export unit (runtime/storage/exportunit.h). "Avbryt" or a read error in any step drops the whole
// run, and the steps after it do nothing. After the last step the unit writes the file and the
// marks together, or nothing.

#include <string>

#include "runtime/base/fields.h"
#include "runtime/storage/exportunit.h"

namespace rvfakt {

// The window's values, kept for the program's run (the opening recomputes JOURNR and FILNAVN).
struct TransferValues {
    std::string TESTNAVN = "Ja";  // "Ja" or "Nei": customers too
    rv::Byte OVERFBER;            // 1: assignments too
    rv::Long JOURNR;              // the journal to transfer
    std::string FILNAVN;          // the export file, the whole path
    rv::Byte OVERFALLE;           // 1: all customers and assignments, also those sent before
    std::string Skilletegn;       // the field separator of the delimited formats
    rv::Short OverfAar;           // this year, set when the window opens
};
inline TransferValues TRANSFER;

// The run of one Start: the file's lines and marks, until they are written.
struct TransferRun {
    explicit TransferRun(const std::string& fileName) : file(fileName) {}
    rv::storage::ExportRun file;
    bool dropped = false;  // a step was cancelled or could not read: nothing is written
};
// The calling thread's run while a Start runs its steps (nullptr otherwise).
TransferRun* currentTransfer();

// The format of an accounting system name ("Standard", "Nav1" ...): its shown name and steps.
struct TransferFormat {
    const char* system;      // OPL:REGNSYST, compared exactly
    const char* shownName;   // FORMATNAVN
    bool assignmentCheck;    // the assignment check is shown and set to 1
    bool customerOption;     // the customer option and "Alle" are shown
};
// nullptr for a name no format has ("Ulvaro", a longer name).
const TransferFormat* transferFormat(const std::string& system);

// Runs `format`'s steps into one run over the file of TRANSFER.FILNAVN and writes it; every
// failure is told. What the run came to.
rv::storage::ExportRun::Outcome runTransfer(const TransferFormat& format);

void OVERFREGNSKAPWIN();

// The Standard format's steps (standard.cpp), each into currentTransfer().
void OVERF_STD_OPPDRAG();
void OVERF_STD_KUNDER();
void OVERF_STD_JOURNAL();

}  // namespace rvfakt
