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
#include <vector>

namespace rv::storage {

// Takes the lease on `name` in the data folder `folder` (a native path) without waiting: 0 taken
// (or already held by this process, counted once more); 43 another process holds it; another
// runtime error when the hold file cannot be opened. Sets the thread's error state.
int takeLease(const std::string& folder, std::string_view name);

// Gives one take back; the last gives the lease up.
void giveLeaseBack(const std::string& folder, std::string_view name);

// Whether this process holds the lease.
bool holdsLease(const std::string& folder, std::string_view name);

// The maintenance lease of a data folder, on the same hold files: every program holds it shared
// while it runs (rvprogram::startMain), registered with its program, user and host; a repair or
// bulk job holds it exclusive, so that it has the data folder to itself. A shared holder that
// takes it exclusive gives up its own shared hold for the job and gets it back at the end.
inline constexpr std::string_view kMaintenanceLease = "maintenance";

// A process registered as holding the maintenance lease.
struct LeaseHolder {
    std::string program, user, host;
    long pid = 0;
};

// Takes the maintenance lease shared for this process, registered under `program` and `user` (the
// host is the machine's name): 0 taken; 43 a job holds it exclusive (the thread's error state set);
// another runtime error when the hold file cannot be opened.
int takeMaintenanceShared(const std::string& folder, std::string_view program, std::string_view user);

// Takes it exclusive: 0 taken; 43 when another process holds it, `holders` then naming the live
// registered holders (those of processes that have ended are cleared away).
int takeMaintenanceExclusive(const std::string& folder, std::vector<LeaseHolder>& holders);

// Ends the exclusive hold: back to the shared hold this process had before, or given up.
void endMaintenanceExclusive(const std::string& folder);

// Gives the shared hold up (a program's end; the system does it too when the process ends).
void giveMaintenanceBack(const std::string& folder);

// The live registered holders of the maintenance lease other than this process.
std::vector<LeaseHolder> maintenanceHolders(const std::string& folder);

}  // namespace rv::storage
