#pragma once
// A benchmark's checks of its own set-up: a step that failed ends the run, named after the program
// ("<benchmark>: <step> failed"), so that no figure is printed for work that was not done.

#include <errno.h>  // program_invocation_short_name
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"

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

// What a floor's export writes before its marks' transaction: `bytes` into `path` + ".tmp", synced
// (renamed over `path` inside the transaction).
inline void writeSyncedTemp(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen((path + ".tmp").c_str(), "wb");
    check(f != nullptr, "the floor's file");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
}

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

// A floor's table as wide as ours: a column for each of the definition's fields (numbers as
// integers, decimals scaled, text; 0 and '' unless given) and an index for each of its keys, the
// first key's one field, when it has one, as the row id. Its columns have the fields' names.
inline void floorTable(sqlite3* db, const std::string& name, const rv::storage::TableDef& def) {
    const rv::storage::KeyDef* first = def.keys.empty() ? nullptr : &def.keys[0];
    const int rowId = first && first->parts.size() == 1 ? first->parts[0].field : -1;
    std::string columns;
    for (size_t f = 0; f < def.fields.size(); ++f) {
        const rv::storage::FieldType type = def.fields[f].type;
        const bool text = type == rv::storage::FieldType::String || type == rv::storage::FieldType::CString;
        columns += (f ? ", " : "") + def.fields[f].name +
                   (text ? " TEXT DEFAULT ''" : static_cast<int>(f) == rowId ? " INTEGER PRIMARY KEY" : " INTEGER DEFAULT 0");
    }
    exec(db, ("CREATE TABLE " + name + " (" + columns + ")").c_str());
    for (size_t k = rowId >= 0 ? 1 : 0; k < def.keys.size(); ++k) {
        std::string parts;
        for (const auto& part : def.keys[k].parts) parts += (parts.empty() ? "" : ", ") + def.fields[part.field].name;
        exec(db, ("CREATE INDEX " + name + "_" + def.keys[k].name + " ON " + name + " (" + parts + ")").c_str());
    }
}

// For the floors that do a pass's work per record: the place of a floor table's column in a
// statement's row, and every column of the row read, as a read of a whole record does.
inline int columnOf(sqlite3_stmt* s, const std::string& name) {
    for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
        if (name == sqlite3_column_name(s, c)) return c;
    check(false, "a column of the floor's table");
    return -1;
}
inline int64_t readColumns(sqlite3_stmt* s) {
    int64_t sum = 0;
    for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
        sum += sqlite3_column_type(s, c) == SQLITE_TEXT ? sqlite3_column_bytes(s, c) : sqlite3_column_int64(s, c);
    return sum;
}

}  // namespace rvbench
