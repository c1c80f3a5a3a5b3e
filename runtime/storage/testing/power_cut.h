#pragma once
// A power cut, simulated, for the tests that show what a commit keeps once it has returned.
//
// cutPower(work) runs `work` in a child process (testing::Child) that records what is not on disk
// yet, in a journal of its own: its SQLite files go through a VFS over the unix one that notes,
// before each write or truncation, the bytes it replaces and the file's length (the database and
// its WAL alike), and a sync of the file makes those notes void; the files written beside the
// database through runtime/base/disk.h (export files, line files, INI files) are noted the same
// way, and so are the files they make, rename and remove, which the sync of their folder makes
// durable. The child ends where a fault point kills it (rv::setFault(point,
// rv::FaultAction::Kill): "storage.committed" is just after a commit returned) or, killed as well,
// right after `work` returns. As in a running program, the child holds the working folder's
// database open throughout, so that no checkpoint (which syncs) comes of a thread's last close. Then every noted step that no sync made durable is undone, the
// latest first: the files are as a power cut at that moment may leave them at worst, with what
// was synced and nothing else. What was on disk when the child began counts as synced.
//
// Not followed: the names of SQLite's own files (SQLite syncs its folder itself when it makes a
// WAL), its shared-memory index (which the first connection after the cut rebuilds from the WAL),
// and writes that take neither way.
//
//   const PowerCut cut = cutPower([] {
//       rv::setFault("storage.committed", rv::FaultAction::Kill);
//       post();
//   });
//   ... the tables opened again hold what the commit wrote (with CommitSync::Normal they may not)

#include <functional>

#include "runtime/storage/database.h"

namespace rv::storage::testing {

struct PowerCut {
    bool killed = false;  // the child ended by SIGKILL, as it should
    int undone = 0;       // the steps that were not on disk
};

// The calling thread's tables and connections are closed first; no other thread of this process
// may have the database open then, since its view of the WAL would outlive the cut. The child's
// databases commit with `sync`.
PowerCut cutPower(const std::function<void()>& work, CommitSync sync = kOfficeSync);

}  // namespace rv::storage::testing
