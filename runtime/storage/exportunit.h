#pragma once
// The export unit: one run of an export file, written whole or not at all together with the marks
// of what it sent. Every exporter builds all its lines in memory first (lineformat.h) and names
// the records to mark as it goes; nothing touches the file or the tables until commit():
//
//   1. one write transaction over the marked tables begins (so that two stations' runs follow one
//      another, never interleave);
//   2. the file as it is now plus the new lines go into a temporary file in the target's folder,
//      which is synced;
//   3. every record to mark is read again: one that another station has marked meanwhile stops the
//      run (Conflict) with nothing written; the others get their mark;
//   4. the temporary file is renamed over the target (the folder synced), then the transaction
//      commits; a commit that fails puts the old file back (or removes the new one).
// Each failure is reported with its step, and leaves the file and the marks as they were. A
// second run's lines follow the first's: the file is appended to, never emptied.
//
//   ExportRun run(fileName);
//   int kind = run.markKind(HistFakt.table(), [] { return HIS.OVERFREGN.clip() == "Nei"; },
//                           [] { HIS.OVERFREGN = "Ja"; });
//   ... for each line: run.add(builder); run.mark(kind);   (the record just read)
//   if (run.commit() != ExportRun::Done) message(run.failure());

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/storage/lineformat.h"

namespace rv::storage {

class Table;

class ExportRun {
public:
    enum Outcome {
        Done = 0,
        Nothing,   // no lines: nothing written, nothing marked
        Refused,   // a line could not be built (refusal()), or the name is not allowed
        Conflict,  // another station marked a record of the run meanwhile
        Failed,    // a read, write or commit failed (failure() names the step)
    };
    // The steps a test can make fail (as if the system had answered EIO).
    enum class Step : uint8_t { None, TempWrite, Sync, Rename, Commit };
    static void failAt(Step step);  // for tests; process-wide, Step::None to stop

    // `fileName` as the user gave it (trailing blanks dropped; nativePath applied).
    explicit ExportRun(std::string fileName);
    ~ExportRun();  // lets go of the marked tables
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // The file is written anew: what it held is not kept (a file that is replaced as a whole, once
    // the user has said so). Without it the new lines follow the old.
    void replaceWhole() { append_ = false; }

    // Adds a built line: false (and the run refused) when the line has a refusal.
    bool add(const LineBuilder& line);
    // Adds a line already encoded, with its line end.
    void addEncoded(std::string_view bytes);
    size_t lines() const { return lines_; }
    const std::string& bytes() const { return bytes_; }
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
    const std::string& path() const { return path_; }

    // Why the file name cannot be written to ("" when it can): blank, or a file of the data
    // storage itself (the database, its journal files, the holds).
    static std::string refuseName(const std::string& path);

private:
    Outcome fail(Outcome outcome, std::string text);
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
    std::string name_, path_;
    std::string bytes_;
    size_t lines_ = 0;
    std::set<char32_t> missing_;
    std::vector<Kind> kinds_;
    std::vector<Mark> marks_;
    Outcome outcome_ = Nothing;
    std::string failure_;
    bool append_ = true;
    int errno_ = 0;
};

}  // namespace rv::storage
