#pragma once
// The work table of the methodology and task-list reports: one TMP_TAS per run, filled behind the
// fill's progress window and read by the report behind the report's; and the three task-type rows
// their dialogs share.
//
//   WorkTableRun run;                         // TMP_TAS, empty, in a folder of this run's own
//   if (!run.ok()) return;                    // told
//   RecordFeed fill;                          // reads tasks, writes rows:
//   fill.print = [&] { TTAS.ID = run.nextId(); ...; run.add(); };
//   if (fillWorkTable(fill) != RunOutcome::Complete) return;   // "Avbryt" or nothing: nothing shown
//   Report r; ... r.group(workTableGroup(WorkTableLevel::Heading1)) ...
//   RecordFeed rows = workTableRows(run);     // TTAS in SortIdKey order
//   rows.print = [&] { ...; r.print(detail); };
//   runWorkTableReport(r, rows, run);         // "NNN% ferdig" against the rows, then the preview
//   // ~WorkTableRun: the table closed, the folder and everything in it gone, on every path
//
// Rows are ordered by TMP_TAS's SortIdKey: each level's sort text (letters without regard to case)
// and then its id, so two headings of one level with the same sort text stay two groups.

#include <memory>
#include <string>

#include "runtime/base/decimal.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"

namespace rv::ui {
class Button;
class Container;
class Control;
class Event;
class Field;
class Window;
}  // namespace rv::ui

namespace rvtasks {

// The fault point of a work table's read: a test makes the next row's read fail there.
inline constexpr const char* kWorkTableReadFault = "tasks.worktable.read";

// One run's TMP_TAS (the calling thread's), in a PrivateFolder under the user's work folder
// (GLO:UserTmpDir; when that is empty, the working folder's "systmp"): created empty and open
// while this lives; closed, named back and removed with its folder by the destructor, whatever
// ended the run (done, "Avbryt" in the fill or the report, nothing selected, a read error). Two runs
// (two threads, two processes of one user) never share a table.
class WorkTableRun {
public:
    WorkTableRun();
    ~WorkTableRun();
    WorkTableRun(const WorkTableRun&) = delete;
    WorkTableRun& operator=(const WorkTableRun&) = delete;

    // False when the folder or the table could not be made (told with the standard warning).
    bool ok() const { return ok_; }
    // The next row id of this run: 1, 2, 3 ...
    rv::Dec nextId() { return rv::Dec(++lastId_); }
    // The TTAS buffer added as a row, or written back over the row read: the fill's writes, kept in
    // one transaction of the run's own database until rows() or the report's first read.
    int add() { return write(false); }
    int put() { return write(true); }
    // The writes so far committed (rows() and workTableRows do it first).
    int flush();
    // The rows in the work table now (the report's total).
    int rows();
    // The folder the table lives in while the run lasts ("" when not ok).
    const std::string& folder() const { return folder_; }
    // The folder runs make their folders under: GLO:UserTmpDir, else workingFolder()/systmp.
    static std::string parent();
    // The innermost run of the calling thread (a report called by its fill finds the fill's table
    // there), or nullptr.
    static WorkTableRun* current();

private:
    int write(bool put);
    std::unique_ptr<rv::storage::PrivateTables> tables_;
    WorkTableRun* outer_ = nullptr;
    std::string folder_;
    int64_t lastId_ = 0;
    bool ok_ = false, writing_ = false;
};

// The fill's progress window: "Processing Records", "0% Completed" until the tasks end, then
// "Process Completed"; 25 tasks a tick; no count beforehand. Complete only when the tasks ended
// (also after a read error): after "Avbryt" (Cancelled) or with nothing selected (Nothing) the
// caller runs no report, so nothing is shown.
rv::report::RunOutcome fillWorkTable(const rv::report::RecordFeed& feed);

// The orders a report reads the work table in: SortIdKey (the methodology's tree), PrioritetKey
// (priority sort code, then deadline: the task lists).
enum class WorkTableOrder { SortId, Priority };

// The rows of the work table in SortIdKey order (or `order`'s): read (with the fault point
// kWorkTableReadFault), the standard warning 35 with `tableName` on a read error. The caller adds
// `print`.
rv::report::RecordFeed workTableRows(WorkTableRun& run, std::string tableName = "Tansatt",
                                     WorkTableOrder order = WorkTableOrder::SortId);

// The report over the work table: "Genererer rapport", "NNN% ferdig" against the table's rows, 25
// rows a tick, then the preview (runPreviewed). With no rows nothing is shown and nothing told.
rv::report::RunResult runWorkTableReport(rv::report::Report& report, const rv::report::RecordFeed& feed, WorkTableRun& run);

// The levels of a work-table row, from the outermost in.
enum class WorkTableLevel { Methodology = 0, Heading1 = 1, Heading2 = 2, Heading3 = 3, Task = 4 };

// A group's break key for `level`: the level's sort text (upper case) and its id, of the row in the
// TTAS buffer. A report's groups break on it (a break of an outer group breaks the inner ones too).
std::function<std::string()> workTableGroup(WorkTableLevel level);

// The three task-type rows of a report dialog: the firm's caption (GLOP:F:BETTYn), the code entry
// (5 characters), the button "..." and the code's name (40 characters, read only). A row's entry and
// button are hidden when OPL:BRUKTTYn is empty. A typed code is looked up by TTYn:NrKey; one not
// found opens TBL_TASKTYPn for selection: a choice replaces it, a cancel leaves the typed text and
// puts the focus back on the entry. "..." opens the picker on the current code. The names are shown
// anew after each change. The dialog holds TaskTyp1 to TaskTyp3 open while it lives.
//
//   TaskTypeRows types;
//   types.declare(tasksGroup);
//   w.open();
//   types.showNames();
//   for (const Event& e : w.events()) { if (types.handle(w, e)) continue; ... }
//   types.code(0) ...
class TaskTypeRows {
public:
    TaskTypeRows() = default;
    TaskTypeRows(const TaskTypeRows&) = delete;
    TaskTypeRows& operator=(const TaskTypeRows&) = delete;

    // Adds the rows, one side-by-side group each, to `into`.
    void declare(rv::ui::Container& into);
    // Shows each type's name: the name of its code, or empty (no code, or not in the table).
    void showNames();
    // Handles an event of the rows' entries and buttons; false when the event is not theirs.
    bool handle(rv::ui::Window& w, const rv::ui::Event& e);

    // Type n's code (0 to 2), trailing blanks cut, and its name as shown.
    std::string code(int n) const;
    const std::string& name(int n) const { return rows_[n].name; }

private:
    struct Row {
        std::string code, name;
        rv::ui::Field* entry = nullptr;
        rv::ui::Button* lookup = nullptr;
        rv::ui::Control* caption = nullptr;
    };
    bool pick(int n);
    Row rows_[3];
};

}  // namespace rvtasks
