#pragma once
// ADMIN's repair and bulk jobs. Each holds the office's maintenance lease exclusive while it writes
// (runtime/storage/lease.h): it starts only when no other program runs in the data folder, naming
// the ones that do, and no program starts until it has ended. What a job writes is one transaction:
// it finishes or changes nothing.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/animation.h"
#include "runtime/ui/backend.h"

namespace rv::storage {
struct TableDef;
class Table;
}
namespace rv::ui {
class Control;
class Window;
}  // namespace rv::ui

namespace rvadmin {

// The base definition of a table by its label (the login's CCFPASS too); nullptr when unknown.
const rv::storage::TableDef* tableByLabel(std::string_view label);
// A whole-number field (LONG or SHORT) of a record buffer, read and set.
long numberField(const rv::storage::TableDef& def, const unsigned char* record, int field);
void setNumberField(const rv::storage::TableDef& def, unsigned char* record, int field, long value);

// Takes the maintenance lease exclusive for a job; false (after telling who holds it: program, user,
// host) when other programs use the data folder. endJob gives it back (to this program's shared hold).
bool beginJob();
void endJob();
// Rolls the thread's transaction back after the failure `rc`: the cause to tell ("endringene kunne
// ikke lagres (feil 90: ...)").
std::string rollBackJob(int rc);
// A job's write back of the fields it changed in the table's record (Table::putFields: a job
// changes a few fields of many records): the failure injected at `step` first (told as the
// table's), then the write. 0 or the error code.
int putInJob(rv::storage::Table& t, std::string_view step, std::initializer_list<int> changed);
// The end of a job's transaction: committed when `rc` is 0, no failure is injected at "SAVE" and
// the commit succeeds (true), else rolled back with the cause to tell in `cause`.
bool commitJob(int rc, std::string& cause);
// The refusal's text for the holders of the lease.
std::string holdersText();

// ADMIN's process animation: its clip among the program's pictures (admin/clips).
inline constexpr const char* PROCFILE_AVI = "procfile.gif";

// A job's running view for as long as the job runs: the busy cursor, ADMIN's clip playing in
// `region` (a picture control of the view, shown for the while) and the window redrawn; at its end
// the clip stops, the region is hidden again and the cursor is the normal one.
//
//   { JobRunning running(w, region); out = theJob(); }
class JobRunning {
public:
    JobRunning(rv::ui::Window& w, rv::ui::Control& region);
    ~JobRunning();
    JobRunning(const JobRunning&) = delete;
    JobRunning& operator=(const JobRunning&) = delete;
    bool animated() const { return animation_.playing(); }

private:
    rv::ui::BusyCursor busy_;
    rv::ui::SysAniClass animation_;
};

// The employee-number fields that a new employee number is carried into, in the job's order: the
// table's label, its progress name and its fields ("AOT:REGUTAV").
struct NumberFields {
    const char* table;
    const char* progress;
    std::vector<const char*> fields;
};
const std::vector<NumberFields>& employeeNumberFields();

// What stands in the way of giving employee `from` the number `to` (beside the window's own four
// checks): a table MQ<to>/AQ<to>, a folder systmp/U<to>, a file RV<to>.INI, a section [<to>] of the
// system INI, the invoicing work tables of `from` holding rows, an AKTUSER row or a held person
// lease of `from`; and a file step an earlier run left pending that cannot be carried out now (it
// is carried out first when it can). "" nothing; else the text telling it.
std::string renumberObstacle(long from, long to);

// The renumbering itself, inside the maintenance lease and one transaction: every field of the list,
// the mail tables MQ<n>/AQ<n> renamed and renumbered, MerkSjekk emptied; the section [<from>] of the
// system INI renamed [<to>], RV<n>.INI and systmp/U<n> moved as file steps of the transaction
// (runtime/storage/exportunit.h, FileSteps), carried out after the commit, or by the next start when
// the process died first. `progress` is told each table's progress name.
struct RenumberOutcome {
    bool committed = false;
    std::string cause;                  // why it was rolled back
    std::vector<std::string> notMoved;  // a step that could not be carried out after the commit (it stays pending)
};
RenumberOutcome renumberEmployee(long from, long to, const std::function<void(std::string_view)>& progress = {});

// For tests: a failure at a named step of a job ("TRAKART", "MQ", "INI", "SAVE", ...): the hook
// answers an error code (0 none). nullptr: none.
void setJobFault(std::function<int(std::string_view step)> fault);
int jobFaultAt(std::string_view step);

// The VAT code "JA" (24 %) of the lines of invoice journal `journal` made "250" (25 %), any case
// of "ja", in one transaction. Lines already exported to accounting (HIS:OVERFREGN "Ja") change
// only `alsoExported`, and are then listed in the log FaktMva-<journal>.log of the data folder,
// extended in the same transaction (a staged write, exportunit.h): the lines and their log are
// there together or not at all.
struct VatFixOutcome {
    bool committed = false;
    int changed = 0, keptExported = 0;
    std::string cause, log;
    std::string logPending;  // why the committed log is not in place yet (the next start puts it there)
};
VatFixOutcome fixJournalVat(long journal, bool alsoExported);
// How many lines of the journal with the old code have been exported.
int countExportedOldLines(long journal);

// The activity area (TRA:TRABRUDD) of every time line set to its activity's ART:ARTBRUDD where
// that is not 0 and differs, in one transaction: the lines read and changed.
struct AreaOutcome {
    bool committed = false;
    int read = 0, changed = 0;
    std::string cause;
};
AreaOutcome reconcileActivityAreas();

// The windows, called by name from the frame.
void MassUpdateANSWin();
void FaktMvaWin();
void aktivitetsavstemming();
void registerJobs();

}  // namespace rvadmin
