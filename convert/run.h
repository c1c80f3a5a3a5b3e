#pragma once
// The conversion of a data folder from the layouts of versions 2.4 and 2.5 to version 3: checked
// (the folder's version, every old table's layout, nobody else at work in it), backed up and the
// backup verified, the removals confirmed, and everything in one transaction: every old table X
// copied into a new X (in one statement where no row needs a rule, else row by row: the clean-up
// rules, the keep rules), numbered ids from 1, the old tables dropped, the removals, the folder's
// version set and the log staged, committed. An SQLite folder is converted into a database built
// fresh in a scratch folder of the run, with the folder's database attached to it: each converted
// table written straight from the old one (no renames), the largest by the run's own thread in the
// build, the others shared among up to four parts, each built on a thread of its own in a database
// of its own beside the build and then taken into it whole (SQLite's transfer of records and index
// entries as they are); every other table copied as it is, while the backup is made and verified
// on a thread of its own; the verified backup is waited for and the removals confirmed before they
// are made, and the built database, committed and synced, replaces the folder's in one rename that
// brings the log's pending write with it. A folder on a
// server is backed up first and converted in place, in one transaction of the server, its old
// tables renamed X.25 at once first. Any failure, and a process killed before the rename, leaves
// the folder as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/plan.h"

namespace rvconvert {

// The lease the run holds on the folder, and with it the folder to itself.
inline constexpr const char* kLease = "dataconv3";
inline constexpr int kOldVersion = 25;

struct TableCount {
    std::string table;
    int64_t read = 0, written = 0, dropped = 0;
};

struct Steps {
    // The removals with their rows: false stops the run, nothing changed.
    std::function<bool(const std::vector<Removal>&)> confirmRemovals;
    // The removals that hold unfinished work (a second question): false stops the run.
    std::function<bool(const std::vector<Removal>&)> confirmUnfinished;
    // The step's text and a counter of its total (the windows' progress).
    std::function<void(const std::string& text, int64_t done, int64_t total)> progress;
    // The archive's progress (file, percentage). For an SQLite folder it is told on the backup's own
    // thread, which runs beside the copy.
    std::function<void(const std::string& file, int percent)> backup;
};

struct Outcome {
    int code = 0;       // 0 converted
    std::string cause;  // why not, in the user's words
    std::string archive, log;
    std::vector<TableCount> counts;
    std::vector<std::string> lines;  // what the log says: per table its counts, every drop and loss
    bool cancelled = false;           // the user said no: nothing changed
};

// Converts the data folder `folder` (its database in kDatabaseFile, its INI files).
Outcome convertFolder(const std::string& folder, const Steps& steps = {});

// `dataconv3 --restore <archive>`: the archive's database and INI files back, under the same lease.
int restoreFolder(const std::string& folder, const std::string& archive, std::string& why);

// Marks a folder as holding the old layouts (what an old folder written through the old
// definitions is).
int markOldFolder(const std::string& folder);

}  // namespace rvconvert
