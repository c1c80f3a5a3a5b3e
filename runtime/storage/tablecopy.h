#pragma once
// Tables copied between databases of either engine, row by row with their ids and versions, and
// checked by row count and checksum: the copy of a table to another folder on PostgreSQL
// (Table::copyTo) and the move of a data folder to a PostgreSQL server (rv-dbcopy).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

// The definition a table was stored with (its layout and key signatures in "$tables"): the fields'
// names and types, the memos and the keys, enough to make and read its columns. False when the
// table has no signature row (the error state set: 47).
bool storedDefinition(Database& db, const std::string& table, TableDef& def);

// The tables that have a signature row, by name.
std::vector<std::string> storedTables(Database& db);

// The tables of a data folder whose names match `pattern` ("MQ*", "AQ1?"; `*` any run, `?` one
// character, letters in either case; a folder before the last slash as in disk names), by name in
// upper case as the tables are stored. Empty when the folder has no database.
std::vector<std::string> tablesMatching(std::string_view pattern);

// Copies `table` of `from` into `to` as `toTable` (replacing it), with its indexes, signature row and
// the highest row id given, in one transaction of `to`; `name` is what errors name. 0 or the code.
int copyTable(Database& from, const std::string& table, Database& to, const std::string& toTable, const TableDef& def,
              const std::string& name);

// The row count of a table and a checksum of its rows in row id order (FNV-1a over every column's
// value: integers, reals by their bits, texts and keys by their bytes), the same for the same rows
// on either engine. 0 or the code.
struct TableSum {
    int64_t rows = 0;
    uint64_t checksum = 0;
    bool operator==(const TableSum&) const = default;
};
int sumTable(Database& db, const std::string& table, const TableDef& def, TableSum& out);

// Moves the SQLite database of the data folder `folder` into the PostgreSQL database that the
// folder's RVSYSTEM.INI names, which must hold no tables yet: every table with its rows, ids,
// versions and signature, in one transaction of the server that commits only when every table
// there has the row count and checksum it has in the file. `report` gets a line per table. 0, or the
// error (the error state set; nothing is left on the server).
int moveToServer(const std::string& folder, const std::function<void(const std::string&)>& report);

}  // namespace rv::storage
