#pragma once
// The transfer to accounting: the window "Overføring Regnskap" (OVERFREGNSKAPWIN) and what its
// Start button shares with every format's steps.
//
// The Start button makes one TransferRun and calls its format's steps by name, in order; each step
// reads its records in its progress window and builds every line and mark in memory, in the run's
// export unit (runtime/storage/exportunit.h). "Avbryt" or a read error in any step drops the whole
// run, and the steps after it do nothing. After the last step the unit writes the file and the
// marks together, or nothing.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "invoicing/journal/journal.h"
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

// The run of one Start (TransferRun) and the steps' driver: invoicing/journal/journal.h.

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
// failure is told. What the run came to; `written`, when given, the lines the file got.
rv::storage::ExportRun::Outcome runTransfer(const TransferFormat& format, size_t* written = nullptr);
// What a Start did, as the window's status line tells it ("4 linjer skrevet til X.TXT"); "" for
// an outcome already told by a message.
std::string transferSummary(rv::storage::ExportRun::Outcome outcome, size_t lines, const std::string& file);

void OVERFREGNSKAPWIN();

// The Standard format's steps (standard.cpp), each into currentTransfer().
void OVERF_STD_OPPDRAG();
void OVERF_STD_KUNDER();
void OVERF_STD_JOURNAL();

// The accounting formats' steps on the journal driver (formats.cpp, journal.h).
void OVERF_COM_KUNDER();
void OVERF_COM_FAKTURA();
void OVERF_COM_HOVEDBOK();
void OVERF_COM_OPPDRAG();
void OVERF_COM_MOTPART();
void OVERF_GLOB_FAKTURA();
void OVERF_GLOB_HOVEDBOK();
void OVERF_RUB_FAKTURA();
void OVERF_RUB_HOVEDBOK();
void OVERF_NAV_KUNDER();
void OVERF_NAV_OPPDRAG();
void OVERF_NAV_FAKTURA();
void OVERF_NAV_HOVEDBOK();
void OVERF_DI_KUNDER();
void OVERF_DI_OPPDRAG();
void OVERF_DI_FAKTURA();
void OVERF_DI_HOVEDBOK();
void OVERF_FACTS_KUNDER();
void OVERF_FACTS_OPPDRAG();
void OVERF_FACTS_FAKTURA();
void OVERF_FACTS_HOVEDBOK();

// Every step of every format by its name, for the register and the tests.
struct NamedStep {
    const char* name;
    void (*step)();
};
const std::vector<NamedStep>& transferSteps();

// The balance import from FACTS (balance.cpp): the window "Hent økonomisk informasjon fra FACTS"
// and the import of the file named by [OKO] UniSPara.
void HENTFACTSWIN();
void HENTSALDI_FACTS();
// The import without its window: what HENTSALDI_FACTS does, with what it would tell.
struct BalanceImport {
    bool done = false;  // committed
    int imported = 0;   // the lines imported
    std::vector<std::string> told;
};
BalanceImport importBalanceFile();
// The file's "2" lines, each read strictly: its assignment, balance and date, or why it cannot be
// read ("Linje 3: for kort"); the other lines are passed over.
struct BalanceLine {
    int line = 0;
    int64_t assignment = 0;
    rv::Dec amount;
    int32_t date = 0;
};
struct BalanceLines {
    std::vector<BalanceLine> balances;
    std::vector<std::string> bad;
};
BalanceLines readBalanceLines(std::istream& in);
BalanceLines readBalanceLines(const std::vector<std::string>& lines);  // the file's lines, without their line ends
// The import goes importFile (invoicing/journal/import_path.h), whose fault points it has.

}  // namespace rvfakt
