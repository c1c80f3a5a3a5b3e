#pragma once
// The export unit: one run of an export file, written whole or not at all together with the marks
// of what it sent, whatever moment the process dies at. Every exporter builds all its lines in
// memory first (lineformat.h) and names the records to mark as it goes; nothing touches the file
// or the tables until commit():
//
//   1. one write transaction over the marked tables and the data folder's pending writes begins
//      (so that two stations' runs follow one another, never interleave);
//   2. what an earlier run left pending on the same file is carried out first (StagedWrite);
//   3. every record to mark is read again: one that another station has marked meanwhile stops the
//      run (Conflict) with nothing written; the others get their mark;
//   4. the file as it is now plus the new lines go into a temporary file in the target's folder,
//      which is synced with the folder (so that after a power cut the row finds it), and a row
//      naming it joins the marks;
//   5. the transaction commits (synced: database.h, CommitSync); then the temporary file is renamed
//      over the target (the folder synced) and the row removed.
// So that whatever moment the power goes, the marks on disk and the file agree once the next start
// has carried out what is pending (runtime/storage/testing/power_cut.h shows it).
// A failure up to the commit leaves the file and the marks as they were. A process killed after
// the commit leaves the row: the next run to that file, and every program's start
// (finishPendingWrites), rename the file first, so the lines reach the file once and their marks
// stay. A second run's lines follow the first's: the file is appended to, never emptied. A file the
// run makes gets newFileMode() whatever the umask (0660, or 0600 in a user's own folder: paths.h);
// an existing one keeps its mode.
//
// A unit may span several files (alsoFile): the marks and every file of the unit are written in
// the one transaction, each file staged with a pending row of its own, so that after a failure
// none of them and no mark has changed, and after the commit all of them are carried out.
//
//   ExportRun run(fileName);
//   int kind = run.markKind(HistFakt.table(), [] { return HIS.OVERFREGN.clip() == "Nei"; },
//                           [] { HIS.OVERFREGN = "Ja"; });
//   ... for each line: run.add(builder); run.mark(kind);   (the record just read)
//   if (run.commit() != ExportRun::Done) message(run.failure());
//
// The fault points of a write (runtime/base/faults.h), in order: "export.write" (before the
// temporary file is written), "export.sync", "export.row" (before the pending row is added),
// "export.commit" (before the commit), "export.install" (after the commit, before the file is
// carried out) and "export.carried" (before the row is removed).

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/storage/lineformat.h"

namespace rv::storage {

class Table;

// How a staged write changes its file.
enum class WriteMode : char {
    Replace = 'R',  // the staged bytes become the whole file, renamed over it
    Extend = 'E',   // the file as it is with the staged bytes after it, renamed over it: a reader
                    // finds the old file or the new one, never a part of either
    Append = 'A',   // the staged bytes written in place at the file's end (a file extended batch
                    // after batch, too long to copy for each)
};

// A write to a file that belongs to a transaction. Inside the transaction stage() puts the new
// content into a synced temporary file beside the file and adds a row naming it to the data
// folder's pending writes; after the commit finish() carries it out and removes the row. Carrying
// out is idempotent and can be done by anyone: a temporary file that is gone was carried out (it
// is renamed away, or removed only after its bytes were synced into the file), and bytes appended
// in place go to the offset the row names. Before its own write, stage() carries out what is
// pending on the same file and removes the temporary files of ended processes beside it.
class StagedWrite {
public:
    // Where stage() failed: carrying out an earlier write, reading the file, writing or syncing the
    // temporary file, or the pending writes' table.
    enum class Step { None, Finish, Read, Write, Sync, Table };

    StagedWrite(std::string path, WriteMode mode);  // a native path
    ~StagedWrite();  // a write staged without a row and not finished is abandoned
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // Joins the pending writes of the database that `table` (open) lies in: made when missing,
    // kept open until the write ends. 0 or a runtime error. A write that joins none keeps no row:
    // for one that belongs to no transaction and is whole by its rename alone.
    int join(Table& table);
    Table* table();  // the pending writes, for the transaction's tables (nullptr without join)

    // Inside the transaction: 0, or an errno (a runtime error for Step::Table) with failedStep()
    // telling where.
    int stage(std::string_view bytes);
    Step failedStep() const { return step_; }
    // After the commit: 0, or an errno; then the row stays pending and the next write to the file
    // or the next start carries it out. After a rollback: abandon() removes the temporary file.
    int finish();
    void abandon();

    const std::string& path() const { return path_; }

private:
    int fail(Step step, int error);
    std::string path_, temp_, token_;
    WriteMode mode_;
    int64_t offset_ = 0;
    Step step_ = Step::None;
    struct Pending;
    Pending* pending_ = nullptr;
};

// Carries out every write left pending in the data folder's database (a program's start), or
// those to the file `path`: 0, or the errno of the first that could not be carried out (those stay
// pending). Nothing when the folder has no database or no pending writes.
int finishPendingWrites(const std::string& folder, const std::string& path = {});

class ExportRun {
public:
    enum Outcome {
        Done = 0,
        Nothing,   // no lines: nothing written, nothing marked
        Refused,   // a line could not be built (refusal()), or the name is not allowed
        Conflict,  // another station marked a record of the run meanwhile
        Failed,    // a read, write or commit failed (failure() names the step): nothing sent
        Pending,   // the marks are stored, the file not yet written: the next run or start writes it
    };

    // `fileName` as the user gave it (trailing blanks dropped; nativePath applied).
    explicit ExportRun(std::string fileName);
    ~ExportRun();  // lets go of the marked tables
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // The file is written anew: what it held is not kept (a file that is replaced as a whole, once
    // the user has said so). Without it the new lines follow the old.
    void replaceWhole() { files_.front().mode = WriteMode::Replace; }

    // Another file of the unit (the first is the constructor's, number 0), written whenever the
    // unit commits: Replace, it becomes exactly its lines (none: an empty file, a list that is
    // empty now); Extend, its lines follow what it holds (a missing file is made, empty when it
    // has none). The unit's marks need a kind (markKind) for the files to share its transaction;
    // a unit of several files with lines and no kind commits them one after another.
    // Returns the file's number for add().
    int alsoFile(std::string fileName, WriteMode mode);

    // Adds a built line to the file (0: the first): false (and the run refused) when the line has
    // a refusal.
    bool add(const LineBuilder& line, int file = 0);
    // Adds a line already encoded, with its line end.
    void addEncoded(std::string_view bytes, int file = 0);
    size_t lines() const;  // of every file
    size_t lines(int file) const { return files_[file].lines; }
    const std::string& bytes(int file = 0) const { return files_[file].bytes; }
    // The characters the code pages lack, written as '?' (Unicode code points).
    const std::set<char32_t>& missing() const { return missing_; }
    // "Æ, Ø" as UTF-8, for the warning.
    std::string missingText() const;

    // A kind of mark on `table`: `unmarked` tells from the record buffer whether the record still
    // waits to be sent, `setMark` marks it in the buffer. The table must be open while the run
    // lives; the run counts a use of it (Table::acquire) until it ends, so that the table is still
    // open when the marks are written. Returns the kind's number for mark().
    int markKind(Table& table, std::function<bool()> unmarked, std::function<void()> setMark);
    // The current record of the kind's table gets the mark when the run commits.
    void mark(int kind);
    size_t marks() const { return marks_.size(); }

    Outcome commit();
    Outcome outcome() const { return outcome_; }
    const std::string& failure() const { return failure_; }  // the message for the user
    int systemError() const { return errno_; }  // the errno of a failed file step, else 0
    const std::string& refusal() const { return failure_; }
    const std::string& path(int file = 0) const { return files_[file].path; }

    // Why the file name cannot be written to ("" when it can): blank, or a file of the data
    // storage itself (the database, its journal files, the holds).
    static std::string refuseName(const std::string& path);

private:
    struct File {
        std::string name, path, bytes;
        size_t lines = 0;
        WriteMode mode = WriteMode::Extend;
        bool always = false;  // written also without lines (alsoFile)
    };
    Outcome fail(Outcome outcome, std::string text);
    static std::string stageFailure(const File& file, const StagedWrite& write, int error);
    struct Kind {
        Table* table;
        std::function<bool()> unmarked;
        std::function<void()> setMark;
        bool counted;
    };
    struct Mark {
        int kind;
        std::string position;
    };
    std::vector<File> files_;
    std::set<char32_t> missing_;
    std::vector<Kind> kinds_;
    std::vector<Mark> marks_;
    Outcome outcome_ = Nothing;
    std::string failure_;
    int errno_ = 0;
};

}  // namespace rv::storage
