#pragma once
// The checkpoints of the databases' write-ahead logs, on a thread of their own.
//
// SQLite copies a log's pages into the database file (a checkpoint: two syncs and every page the
// log holds) in the commit that grew the log past its threshold, so that the run whose commit it
// is waits for it: for a pass that writes most of a large table, longer than its own writes. Here
// the commit only asks, and one thread of the process does the checkpoint beside the runs, on a
// connection of its own, as a second process would: passively, never waiting for a reader or a
// writer. What a commit has written is in the log either way, safe from a killed process.
#include <sqlite3.h>

#include <string>

namespace rv::storage {

// Installed on a connection of a database in write-ahead mode, in place of SQLite's own
// checkpoints: a commit that leaves kCheckpointFrames pages or more in the log asks the
// checkpoint thread for a checkpoint of that database.
inline constexpr int kCheckpointFrames = 1000;  // SQLite's own threshold
void checkpointInTheBackground(sqlite3* db);

// Before a connection to `path` closes: a checkpoint asked of it and not yet begun is dropped, one
// under way awaited, so that nothing opens the database again after its last connection of the
// process has closed it (and its folder may be removed).
void forgetCheckpoints(const std::string& path);

// Waits until no checkpoint is asked or under way (tests).
void awaitCheckpoints();

}  // namespace rv::storage
