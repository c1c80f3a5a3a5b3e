#pragma once
// The one frame of the exchange programs RVEASY, RVUNI, RVSCENARIO and RVVISMA: the start-up check
// against the firm record, the main window with its person list and options, and "&Start", with
// what differs per program as data (programDecl).
//
// Where the frame differs from the letter of its old programs:
// - the user and the read-only right come from the single-use start of the frame or RV-FAKT
//   ([RvEasy] …, core/handover/start_token.h), not from [RV] Bruker, a file the user can write; a
//   read-only user's "&Start" gives the read-only notice and writes nothing;
// - a blank export file name refuses "&Start" (the exports ran with an empty name);
// - the name splits on the file name itself (a "." in a folder never splits), and a base name not
//   of eight characters is warned about;
// - RVUNI's accounting year is the journal's own first line's, else this year (the first line at or
//   after the journal could be the next journal's);
// - the window-dragging setting of the desktop has no counterpart here: nothing is switched.

#include <string>
#include <vector>

#include "runtime/storage/exportunit.h"

namespace rvexchange {

enum class Program { Easy, Uni, Scenario, Visma };

// One option of "&Start" and the procedures it runs, in order.
struct StartStep {
    enum Option { Customers, Assignments, Invoices, Expenses, Balances, Internal } option;
    std::vector<const char*> procedures;
};

struct ProgramDecl {
    Program program;
    const char* name;        // "RVEASY": its folder and process name
    const char* section;     // its hand-over section ("RvEasy")
    const char* mainProc;    // "EASY_OVERFORING"
    const char* checkProc;   // "EASY_OPPSTART", "" for none (RVUNI checks in its window's opening)
    const char* title;
    const char* firmLine;    // before EASYFIRMA
    bool firmName;           // OPL.FIRMA (bold) above it
    const char* importGroup;  // "" hidden
    bool expenses, balances, internal;  // the import checks shown
    const char* exportGroup;
    bool assignments;        // assignments with "Alle"
    bool account;            // RVSCENARIO's customer account
    bool bookingDate;        // RVVISMA's booking date
    bool folderLine;         // "Katalog for InfoEasy :" + PATHNAVN
    bool fileEntry;          // "Filnavn :" on EXT_Filnavn
    bool personName;         // ANSNAVN at the top
    bool personList;         // the list control in the person group
    bool easyLonn;           // the EasyLønn line (shown, disabled)
    bool help;
    bool preset;             // customers, assignments and invoices checked at opening
    bool sqlLabel;           // "SQL" when the office is on SQL
    bool splitAtDot;         // PATHNAVN and MOTTAKNAVN from the file name (RVUNI: the folder only)
    const char* firmWarning;  // EASYFIRMA 0 at start
    const char* closeText;
    const char* version;
    std::vector<StartStep> steps;
};
const ProgramDecl& programDecl(Program p);

// The export file name split: the folder with its closing separator, and the base name (the file
// name up to its first "."); `eight` false when the base name is not of eight characters.
struct SplitName {
    std::string folder, base;
    bool eight = true;
};
SplitName splitExportName(const std::string& name);

// The person list: the active employees (not "P"), by number.
struct Person {
    long number;
    std::string name;
};
std::vector<Person> personList();

// The programs' procedures.
void EASY_OPPSTART();
void SCENARIO_OPPSTART();
void VISMA_OPPSTART();
void EASY_OVERFORING();
void UNI_OVERFORING();
void SCENARIO_OVERFORING();
void VISMA_OVERFORING();

// A program's start: the hand-over of its section (or the start message and a halt), then its
// main window.
void startProgram(Program p);

// What "&Start" of RVEASY's exports came to: the run's outcome, and whether any export ran.
struct ExportsDone {
    rv::storage::ExportRun::Outcome outcome = rv::storage::ExportRun::Nothing;
    bool ran = false;
    bool stopped = false;  // cancelled, dropped, or stopped at a question with lines or marks in hand
};
// The export options of a program's "&Start", in its order, into one unit over EKSPFILNAVN.
ExportsDone runExports(const ProgramDecl& decl);

// An outside program (MottakDKT.exe, RevSaldo.exe, UNI's): the [Programs] entry of the program-path
// file by its name, else the name itself when it is an absolute path; started with an argument list,
// never a shell, without waiting. False when it cannot be started.
bool startOutsideProgram(const std::string& name, const std::vector<std::string>& args);

// RVUNI: the accounting year of journal `journal`, HIS.REGNSKAR of its own first line in journal and
// invoice order, else this year; and the arguments UNI's program gets: the export file, the firm
// number, that year, and "U" when expenses are fetched.
std::string uniAccountingYear(long journal);
std::vector<std::string> uniArguments();

// The clock RVEASY's balance step waits by (tests step it); nullptr the real one.
struct ClaimClock;
void setClaimClock(ClaimClock (*clock)());

// Registers the procedures by name.
void registerProcedures();

}  // namespace rvexchange
