#pragma once
// The export unit: one run of an export file, written whole or not at all together with the marks
// of what it sent, whatever moment the process dies at. Every exporter builds all its lines in
// memory first (lineformat.h) and names the records to mark as it goes; nothing touches the file
// or the tables until commit():
//
//   1. one write transaction over the marked tables and the data folder's pending files begins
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
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/base/ini.h"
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
// folder's pending files (RV$PENDINGFILES); after the commit finish() carries it out and removes
// the row. Carrying out is idempotent and can be done by anyone: a temporary file that is gone was
// carried out (it is renamed away, or removed only after its bytes were synced into the file), and
// bytes appended in place go to the offset the row names. The row keeps the new bytes' length and
// hash and the file's size and time when staged: a temporary file that someone else removed while
// the file is as it was is a lost write (finishPendingWrites tells it), never one carried out.
// Before its own write, stage() carries out what is pending on the same file and removes the
// temporary files of ended processes beside it.
class StagedWrite {
public:
    // Where stage() failed: carrying out an earlier write, reading the file, writing or syncing the
    // temporary file, or the pending files' table.
    enum class Step { None, Finish, Read, Write, Sync, Table };

    StagedWrite(std::string path, WriteMode mode);  // a native path
    ~StagedWrite();  // a write staged without a row and not finished is abandoned
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // Joins the pending files of the database that `table` (open) lies in: made when missing,
    // kept open until the write ends. 0 or a runtime error. A write that joins none keeps no row:
    // for one that belongs to no transaction and is whole by its rename alone.
    int join(Table& table);
    int joinFolder(const std::string& folder);  // of a data folder (a native path, "" the working folder)
    Table* table();  // the pending files, for the transaction's tables (nullptr without join)

    // Inside the transaction: 0, or an errno (a runtime error for Step::Table) with failedStep()
    // telling where.
    int stage(std::string_view bytes);
    // The same with the bytes of the file `source` (a native path), read as they are copied: a
    // file too large to hold in memory. Step::Read when it cannot be read.
    int stageFile(const std::string& source);
    Step failedStep() const { return step_; }
    // After the commit: 0, or an errno; then the row stays pending and the next write to the file
    // or the next start carries it out. After a rollback: abandon() removes the temporary file.
    int finish();
    void abandon();

    const std::string& path() const { return path_; }

private:
    friend class FileSteps;
    int fail(Step step, int error);
    // Stages the new bytes that `writeNew` hands, piece by piece, to the function it is given
    // (0 or an errno, as writeNew answers).
    int stageWith(const std::function<int(const std::function<int(std::string_view)>& put)>& writeNew);
    std::string path_, temp_, token_;
    WriteMode mode_;
    int64_t offset_ = 0;
    Step step_ = Step::None;
    std::unique_ptr<Table> own_;  // the pending files, when joined by itself
    Table* pending_ = nullptr;
    bool staged_ = false;  // its row is in the transaction or committed
};

// The file steps of one transaction, each staged with a row of the data folder's pending files in
// the transaction and carried out after its commit, in the order staged: by finish(), or, when the
// process ends first, by the next start of any program on the data folder (finishPendingWrites).
// Each step is idempotent: a write is what StagedWrite is; a move is done when its source is gone
// and its target there, and never goes over another file (EEXIST stays pending); a removal is done
// when the file or folder is gone; INI edits (ini.h) change the file to the same content however
// often they are made. A rollback leaves no step: abandon() removes the staged temporary files.
//
//   FileSteps files;
//   files.join(RVTABLE.table());                     // before the transaction
//   beginTransaction({&RVTABLE.table(), files.table()});
//   ... rows ...; files.editIni(ini, {...}); files.move(from, to);
//   if (commitTransaction() == 0) files.finish(); else { rollbackTransaction(); files.abandon(); }
//
// Fault points (faults.h): "steps.row" (before a step's row is added), "steps.move", "steps.remove"
// and "steps.ini" (as a step is carried out), "export.carried" (after, before its row is removed),
// and the write's own (StagedWrite, ExportRun below).
class FileSteps {
public:
    FileSteps();
    ~FileSteps();  // what was staged and neither finished nor committed is abandoned
    FileSteps(const FileSteps&) = delete;
    FileSteps& operator=(const FileSteps&) = delete;

    // The pending files of the database that `table` (open) lies in, or of a data folder (a native
    // path, "" the working folder): made when missing. 0 or a runtime error.
    int join(Table& table);
    int joinFolder(const std::string& folder);
    Table* table();  // to be among the transaction's tables

    // Inside the transaction: 0, or an errno or runtime error, failure() telling it in Norwegian.
    int write(const std::string& path, WriteMode mode, std::string_view bytes);
    int copy(const std::string& path, const std::string& source);  // `path` replaced by a copy of `source`
    int move(const std::string& from, const std::string& to);  // a file or a folder
    int remove(const std::string& path);                        // a file, or a folder with all in it
    int editIni(const std::string& file, const std::vector<IniEdit>& edits);  // file as ini.h names it
    // After the commit: every step carried out; 0 or the first failure (its step stays pending).
    int finish();
    // After the commit, when the database that holds the rows is to replace another folder's
    // (replaceDatabase) and its steps are carried out there (finishPendingWrites): the staged files
    // are left to their rows and the pending files' table is closed, so that the database can be
    // closed and moved.
    void handOver();
    // After a rollback.
    void abandon();
    const std::string& failure() const { return failure_; }

private:
    int addRow(char kind, const std::string& target, const std::string& source);
    int failed(std::string text, int error);
    std::unique_ptr<Table> pending_;
    std::vector<std::unique_ptr<StagedWrite>> writes_;
    std::vector<std::string> tokens_;
    std::string failure_;
    bool committed_ = false;
};

// A new file made whole before the transaction that registers it (a document filed in the archive,
// a received message's EML): make() commits a note of it among the data folder's pending files and
// then makes the file, never over another (the name is the caller's reservation from then on); the
// caller writes it, syncs it, and removes the note with confirm() in the transaction of its rows.
// A process that ends before that transaction commits leaves the note: the next start of any
// program on this host removes the file and the note once the process is seen to have ended (a
// note of another host's process waits for a start there). abandon(), and the destructor, remove
// the file and its note unless the note is gone: then the registration committed and the file is
// the register's.
//
// Fault points: "newfile.note" (before the note is committed), "newfile.make" (after, before the
// file is made), "newfile.write", "newfile.sync", "newfile.confirm".
class NewFile {
public:
    NewFile();
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;

    // With no transaction open: 0 made (empty, open for writing, the office's mode); EEXIST when
    // the name is taken (nothing noted); another errno or a runtime error of the note.
    int make(Table& table, const std::string& path);           // the data folder `table` lies in
    int makeIn(const std::string& folder, const std::string& path);
    int write(std::string_view bytes);
    int copyFrom(const std::string& source);
    int fd() const { return fd_; }
    // Closes the descriptor (a program of its own writes the file by its path).
    void closeFile();
    // The bytes (written here or onto the path by another program) and the name synced: before the
    // registering transaction commits. Once synced, again only after a write through it (a program
    // that writes by the path does so before the sync).
    int sync();
    Table* table() { return pending_.get(); }  // to be among the registering transaction's tables
    int confirm();                            // inside that transaction
    // A new file that no row registers (a copy the user asked for) kept as it is: its note removed
    // with a commit of its own, no transaction open, once it is written and synced. 0 or a runtime
    // error (then the file goes as abandon() takes it).
    int keep();
    void abandon();
    const std::string& path() const { return path_; }
    bool made() const { return !token_.empty(); }

private:
    void dropNote();
    std::unique_ptr<Table> pending_;
    std::string path_, token_;
    int fd_ = -1;
    bool synced_ = false;
};

// A write whose temporary file someone removed before it was carried out, its file as it was when
// the write was staged: what its transaction marked as written is not in the file.
struct LostWrite {
    std::string target, staged;
};

// Carries out every step left pending in the data folder's database (a program's start), or those
// to the file `path`, and removes the new files (NewFile) that ended processes of this host left
// unregistered: 0, or the errno of the first step that could not be carried out (those stay
// pending). Nothing when the folder has no database or no pending files. The lost writes go into
// `lost`, for the caller to tell (lostWritesText), and are no longer pending; without `lost` they
// stay for a caller that can tell them.
int finishPendingWrites(const std::string& folder, const std::string& path = {}, std::vector<LostWrite>* lost = nullptr);
// How many steps are pending in the data folder (0 when it has no database); -1 when they cannot
// be read.
int pendingFileSteps(const std::string& folder);
// The message that tells lost writes.
std::string lostWritesText(const std::vector<LostWrite>& lost);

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
    // has none). The files share the transaction of the unit's marks, or, when it marks nothing,
    // one of the working folder's pending files.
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
