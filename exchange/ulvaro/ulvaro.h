#pragma once
// KOPIER and CLONERX: the daily exchange with the Ulvaro accounting product through the text files
// of the folders that KOPIER.INI [kopierfra] names. A run writes the customers (ulvakun.txt) and
// the assignments (ulvasak.txt) whole, appends the time and expense lines not yet sent
// (ulvatran.txt) and marks them sent, reads the economic information per assignment back
// (ulvaimp.txt), and records what it did in ulvamel.txt, printed as "Rapport over overføringer";
// timer and autostart runs log their stages in ulvafeil.txt. CLONERX is the same program without
// the time and expense lines and without the customer-category filter (Variant::Clonerx).
//
// Where this differs from the letter of the old programs:
// - a folder setting left empty (which named the root folder) refuses the run with a message;
// - ulvakun.txt, ulvasak.txt and ulvatran.txt with the transfer dates of the lines sent are one
//   export unit (runtime/storage/exportunit.h): all of them and the marks, or none; a failure is
//   told in ulvamel.txt and the report, never passed over;
// - ulvaimp.txt goes through the one import path (invoicing/journal/import_path.h): claimed, read
//   strictly (a blank amount is 0, anything else not a number makes the file a bad one), written
//   in one transaction, removed only after its commit, and given back otherwise (it was removed
//   even when OPPDRAG could not be opened); the same contents again are imported again;
// - the report goes to the printer, or, with none, into ulvamel.pdf in `dataplass`;
// - an unattended run (Autostart "Ja") opens no window and ends with exit code 0, or 1 when the
//   run was refused or something in it failed (told on standard error);
// - a day's timer run comes once even if the clock is set back into the start window;
// - the desktop's window-dragging setting has no counterpart here: nothing is switched.

#include <functional>
#include <string>
#include <vector>

#include "exchange/balance_claim.h"
#include "runtime/base/decimal.h"

namespace rvexchange {

enum class Variant { Kopier, Clonerx };

struct UlvaroDecl {
    Variant variant;
    const char* program;    // "kopier"
    const char* title;
    const char* placeIni;   // the window position's file ([overfor])
    const char* extraLabel;  // "" none
    bool transactions;      // the time and expense step
    bool activeOnly;        // customers of category "A" only
};
const UlvaroDecl& ulvaroDecl(Variant v);

// KOPIER.INI [kopierfra] of the workstation's settings folder (both programs read it).
struct UlvaroSettings {
    std::string fraulva, tilulva, dataplass, start_kopi, Autostart;
    bool autostart() const { return Autostart == "Ja"; }
};
UlvaroSettings readUlvaroSettings();
// Why a run cannot go ahead ("" when it can): a folder setting left empty.
std::string ulvaroRefusal(const UlvaroSettings& s);
// The file `name` in the folder setting `folder`: the folder without trailing blanks, "\" and the
// name, as a path of this host.
std::string ulvaroFile(const std::string& folder, const char* name);

// The start of the daily run as a clock value: start_kopi "hh:mm:ss" or "hh:mm"; empty (or not a
// time) is midnight.
int32_t ulvaroStart(const std::string& start_kopi);
// Whether `now` lies, to the second, in the start window: from the start to ten seconds after it.
bool inStartWindow(int32_t start, int32_t now);

enum class RunMode { Timer, Autostart, Manual };

// A line of ulvamel.txt.
struct MessageLine {
    std::string date, time;   // dd/mm/yyyy, hh:mm
    std::string count;        // digits, "" for a line with a remark only
    std::string hours, rates, amounts;  // the transaction line's sums, else ""
    std::string remark;
};

struct UlvaroRun {
    std::string refusal;            // the run was refused: nothing done
    std::vector<MessageLine> messages;
    std::vector<std::string> failures;  // what failed, for standard error and the exit code
    long customers = 0, assignments = 0, transactions = 0, imported = 0;
    bool failed() const { return !refusal.empty() || !failures.empty(); }
};

// OVERFORING(mode): one run, with its report. `status` shows the window's status texts (none:
// nothing shown).
UlvaroRun OVERFORING(const UlvaroDecl& decl, RunMode mode, const std::function<void(const std::string&)>& status = {});
// LOGG_STEG(stage): one ulvafeil.txt line for the stage ("" for a stage that has none).
std::string stageText(int stage);
void LOGG_STEG(const UlvaroSettings& s, int stage);
// SKRIV_MELDING: the report of the run's ulvamel lines, on the printer or, with none, into
// ulvamel.pdf in `dataplass`: "" or what failed.
std::string SKRIV_MELDING(const UlvaroSettings& s, const std::vector<MessageLine>& lines);
// TEKST_TIL_LINJE: the long text of a transaction (line breaks CR LF) as one line.
std::string TEKST_TIL_LINJE(const std::string& text);

// OVERFOR: the main window, its daily timing, "Begynn" and "Lukk"; with Autostart the one
// unattended run instead. The exit code of an unattended run: 0, or 1 (refused or failed).
void OVERFOR(const UlvaroDecl& decl);
int ulvaroUnattended(const UlvaroDecl& decl);

// Registers OVERFOR (KOPIER's window) and CLONERX_OVERFOR by name.
void registerUlvaro();

// The clock the daily timing and the run's wait go by (tests step it); nullptr the real one.
void setUlvaroClock(ClaimClock (*clock)());

// The names of the files in their folders.
inline constexpr const char* kUlvaKun = "ulvakun.txt";
inline constexpr const char* kUlvaSak = "ulvasak.txt";
inline constexpr const char* kUlvaTran = "ulvatran.txt";
inline constexpr const char* kUlvaImp = "ulvaimp.txt";
inline constexpr const char* kUlvaMel = "ulvamel.txt";
inline constexpr const char* kUlvaFeil = "ulvafeil.txt";
inline constexpr const char* kUlvaPdf = "ulvamel.pdf";

}  // namespace rvexchange
