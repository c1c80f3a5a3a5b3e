#pragma once
// For a run that changes its data (an import, a transfer): both databases of a size, ours and the
// floor's, copied once they are built, and put back from the copies before each run, outside the
// timing, so that every run starts from the same data.

#include <filesystem>
#include <string>

#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "runtime/storage/table.h"

namespace rvbench {

inline const char* const kSizeDatabases[] = {"raw.db", "revikon.db"};

// After the build, with the thread's tables closed: the copies (the floor's connection closed for
// them, so that its database file holds everything, and opened again).
inline void keepAsBuilt(Size& z) {
    closeFloor(z.raw);
    for (const char* db : kSizeDatabases)
        std::filesystem::copy_file(z.folder.path() + "/" + db, z.folder.path() + "/" + db + ".built",
                                   std::filesystem::copy_options::overwrite_existing);
    z.raw = openFloor(z.folder.path() + "/raw.db");
}

// Both databases as built (the thread's tables and the floor's connection closed meanwhile).
inline void putBackAsBuilt(Size& z) {
    rv::storage::closeThreadStorage();
    closeFloor(z.raw);
    for (const char* db : kSizeDatabases) {
        const std::string path = z.folder.path() + "/" + db;
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        std::filesystem::copy_file(path + ".built", path, std::filesystem::copy_options::overwrite_existing);
    }
    z.raw = openFloor(z.folder.path() + "/raw.db");
}

}  // namespace rvbench
