#pragma once
// A benchmark's checks of its own set-up: a step that failed ends the run, named after the program
// ("<benchmark>: <step> failed"), so that no figure is printed for work that was not done.

#include <errno.h>  // program_invocation_short_name
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/storage/database.h"

namespace rvbench {

inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s: %s failed\n", program_invocation_short_name, what);
        std::exit(1);
    }
}

// One statement (or several) on a raw SQLite connection, the floor the benchmark measures against.
inline void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, sql, err ? err : "");
        std::exit(1);
    }
}

// For a benchmark that sets ours beside raw SQLite kept in WAL mode with synchronous NORMAL: ours
// opened so too, first thing in main, so that both sides sync alike. The office's databases sync
// every commit (CommitSync::Full), whose cost bench/durability_bench measures by itself.
inline void syncAsRaw() { rv::storage::setCommitSync(rv::storage::CommitSync::Normal); }

// A raw SQLite connection kept as our databases are kept in those benchmarks: WAL, synchronous
// NORMAL, the page cache of our connections (kPageCacheKib).
inline sqlite3* openFloor(const std::string& path) {
    sqlite3* db = nullptr;
    check(rv::storage::openSqlite(path, &db) == SQLITE_OK, "the raw database");
    sqlite3_busy_timeout(db, 5000);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    exec(db, ("PRAGMA cache_size=-" + std::to_string(rv::storage::kPageCacheKib)).c_str());
    return db;
}
inline void closeFloor(sqlite3* db) { sqlite3_close(db); }

}  // namespace rvbench
