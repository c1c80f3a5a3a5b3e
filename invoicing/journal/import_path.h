#pragma once
// The one path by which a file that an accounting system leaves is imported (the balances of
// FACTS, the expenses, balances and internal transactions of the exchange programs, the Concorde
// files of BALIMPORT):
// - the file is claimed first: renamed to a name of this host's process, never over another file,
//   so that no other station reads it at the same time and a new file under the same name is never
//   lost. The claims that processes of this host left when they ended are seen to first: the
//   removal of one whose import committed is a step of that transaction (runtime/storage/
//   exportunit.h, FileSteps), carried out now if no start did it yet; the others, whose import did
//   not commit, are taken back (a claim of another host's process waits for an import there: only
//   that host can tell whether the process still works on it);
// - every line is read strictly (a bad numeral or date makes a bad line): one bad line imports
//   nothing, the file is given back and the bad lines are named;
// - a file whose contents were imported before (by its libsodium generic hash, kept in IMPFILER
//   with its name and time) is refused, naming the earlier import;
// - the file's rows, its IMPFILER row and the removal of the claimed file are one transaction: the
//   file goes once the rows are in (after the commit, or by the next start or import when the
//   process ends first), and is given back when they are not (a cancel, a failure).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tableref.h"

namespace rvfakt {

// ---- strict fields --------------------------------------------------------------------------------

// The field without its leading and trailing blanks.
std::string trimmedField(std::string_view field);
// An amount: optional "-", digits, and "." or "," with one or two decimals; blanks around it.
std::optional<rv::Dec> strictAmount(std::string_view field);
// A whole number: digits only, blanks around them; a blank field is not one.
std::optional<int64_t> strictWhole(std::string_view field);
// A date of eight digits yyyymmdd that exists.
std::optional<int32_t> strictDate(std::string_view field);
// Lists at most 12 of `items` after `head`, each on a line of its own ("|").
std::string listedLines(const std::string& head, const std::vector<std::string>& items);

// ---- the files imported --------------------------------------------------------------------------

// One row per file imported: its contents' hash (hex), its name and when it was imported.
struct IMPFILER_Record {
    rv::String<64> HASH;
    rv::String<150> NAVN;
    rv::Long DATO;
    rv::Long TID;
    static constexpr int HashKey = 0;
};
const rv::storage::TableDef& def_IMPFILER();
inline constexpr rv::storage::TableRef IMPFILER{&def_IMPFILER};
IMPFILER_Record& buffer_IMPFILER();  // the calling thread's record buffer, made on its first use
inline thread_local IMPFILER_Record& IMF = buffer_IMPFILER();

// The hex generic hash (32 bytes) of `bytes`.
std::string contentHash(std::string_view bytes);

// What names the claims of `marker` (".rv-utlegg-") that this host's processes make: the marker,
// the host and ".", followed by the process number.
std::string claimMarker(std::string_view marker);

// Sees to the claims on `native` that this host's processes left when they ended: those whose
// import committed are removed (the pending step of that import, finishPendingWrites), and the
// others are taken back. When the file's rows set values (`supersede`), the newest gets the name
// back when it is free and the older ones, or all of them when a new file is there, are superseded
// and removed; otherwise each holds rows of its own and is never removed: the oldest gets the name
// back when it is free, and the others wait for it to be free again.
void takeBackLeftClaims(const std::string& native, std::string_view marker, bool supersede);

// Claims `native`: renames it to native + claimMarker(marker) + this process's number, never over
// another file. 0 with `claimed` set; ENOENT when there is no file (or another process claimed it
// first); or the rename's errno.
int claimFile(const std::string& native, std::string_view marker, std::string& claimed);

// ---- the import -----------------------------------------------------------------------------------

// What the write step gives back to cancel the import ("Avbryt"): nothing is written.
inline constexpr int kImportCancelled = -20;

struct ImportSteps {
    // The file's lines (without their line ends), read strictly: the bad lines' reasons
    // ("Linje 3: ..."), none when every line can be read.
    std::function<std::vector<std::string>(const std::vector<std::string>& lines)> parse;
    // After the lines were read and before the transaction (the tables open): the rows the write
    // will make, in a progress window the user may stop. 0, kImportCancelled, or a read's code.
    std::function<int()> prepare;
    // The tables the write spans (IMPFILER is added); opened by the import.
    std::vector<const rv::storage::TableDef*> tables;
    // Inside the transaction: 0, kImportCancelled, or the failure's code.
    std::function<int()> write;
    // The file's rows set values rather than add rows (balances): a newer file under the name
    // holds all that an older claim left behind would set, and supersedes it.
    bool values = false;
    // Values delivered again unchanged when nothing changed (an accounting system's balances): a
    // file of contents imported before is imported again, its IMPFILER row renewed, instead of
    // refused. Implies `values`.
    bool again = false;
};

enum class ImportEnd { Imported, Missing, NotClaimed, Unreadable, BadLines, Repeated, Cancelled, Failed };
struct ImportOutcome {
    ImportEnd end = ImportEnd::Missing;
    int code = 0;                   // the claim's errno, or the failed write's code
    std::vector<std::string> bad;   // BadLines: the reasons
    std::string earlier;            // Repeated: "<name> <dd.mm.yyyy> <hh:mm>" of the earlier import
    std::string keptAs;             // the claimed name, when the file could not get its name back
};

// Imports the file `native` (a path of this host) through `steps`; `marker` names its claims
// (".rv-utlegg-"). Nothing is shown. Fault points (runtime/base/faults.h): "import.claim" (before
// the claim), "import.read" (after it, before the file is read), "import.rows" (in the transaction,
// before the rows are written), "import.commit" (before the commit), "import.committed" (after it,
// before the claimed file is removed), and those of FileSteps ("steps.row" as the removal is
// staged, "steps.remove", "export.carried").
ImportOutcome importFile(const std::string& native, std::string_view marker, const ImportSteps& steps);

// The text of an outcome that did not import, for a message ("" for Imported and Missing):
// `what` names the file ("utleggsfilen").
std::string importOutcomeText(const ImportOutcome& o, const std::string& what);

}  // namespace rvfakt
