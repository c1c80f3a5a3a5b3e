#pragma once
// A lease on a name in a data folder: the exclusive use of something (one person's invoicing work
// tables) by one process at a time, across processes and workstations. It lies on the storage's
// hold files (the lock file "<folder>/revikon.holds/~lease.<name>"), so it is held and freed as a
// record hold is: the system frees it when its holder ends, however it ends. The threads of the
// holding process share it: a second take in the same process succeeds at once and counts, and the
// lease goes when every take has been given back (or the process ends). A data folder on a
// PostgreSQL server (pgengine.h) keeps its leases there instead: a session advisory lock on a
// connection of the lease's own, which the server frees when the process ends however it ends.

#include <string>
#include <string_view>

namespace rv::storage {

// Takes the lease on `name` in the data folder `folder` (a native path) without waiting: 0 taken
// (or already held by this process, counted once more); 43 another process holds it; another
// runtime error when the hold file cannot be opened. Sets the thread's error state.
int takeLease(const std::string& folder, std::string_view name);

// Gives one take back; the last gives the lease up.
void giveLeaseBack(const std::string& folder, std::string_view name);

// Whether this process holds the lease.
bool holdsLease(const std::string& folder, std::string_view name);

}  // namespace rv::storage
