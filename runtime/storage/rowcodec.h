#pragma once
// How a definition maps onto a table of the database (SQLite or PostgreSQL): the DDL, the column lists, and the conversion of a
// record buffer (and its memos) to bound parameters and back.
//
// Columns: "$id" (the row id), "$ver" (raised by every change, to find records changed by someone
// else), one column per field (integers as INTEGER, DECIMAL as INTEGER scaled by 10^places, REAL as
// REAL, STRING as UTF-8 TEXT without trailing blanks, CSTRING as UTF-8 TEXT), one TEXT column per
// memo, and per key a column "$k:<key>" holding the key's encoded value (keycodec.h; on SQLite a
// BLOB column holding a number key as its integer and any other as text of the BINARY collation,
// Statement::bindKey; on PostgreSQL BIGINT for a number key and bytea for any other) with an index
// on it, unique unless the key allows duplicates. No column holds NULL.

#include <string>
#include <vector>

#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

std::string keyColumn(const KeyDef& key);
// The column that a condition over a number field (setFilter, Table::sum, View::where) names so
// that an index answers it: the column of a key made of that field alone, ascending, which holds
// the field's value as the field's own column does (integers; decimals as scaled integers); else
// the field's own column. Quoted as a condition names it; "" for a field the table does not have.
std::string indexedColumn(const TableDef& def, std::string_view field);
// The index of a key: "<table>$<key>"; on PostgreSQL a name longer than it keeps is cut and ended
// by a hash of the whole, so that the indexes of one table, and of tables whose names begin alike,
// stay apart.
std::string indexName(const std::string& table, const KeyDef& key, Engine engine);

// "$id","$ver",fields...,memos...
std::string selectColumns(const TableDef& def);
std::string createTableSql(const TableDef& def, const std::string& schema, const std::string& table, Engine engine = Engine::Sqlite);
std::string createIndexSql(const TableDef& def, const KeyDef& key, const std::string& schema, const std::string& table, Engine engine = Engine::Sqlite);

// Binds one field of a record image to parameter `i`, as its column holds it; `scratch` keeps
// converted text alive until the statement has run.
void bindField(Statement& s, int i, const FieldDef& f, const unsigned char* record, std::string& scratch);
// Binds fields then memos from parameter `first` on; returns the next parameter number. `scratch`
// keeps converted text alive until the statement has run.
int bindRecord(Statement& s, int first, const TableDef& def, const unsigned char* record,
               const std::vector<std::string>& memos, std::vector<std::string>& scratch);
// Binds every key's encoded value from parameter `first` on; returns the next parameter number.
int bindKeys(Statement& s, int first, const TableDef& def, const unsigned char* record, std::vector<std::string>& scratch);
// The same for a write of some fields (`fields`, a flag per field): those fields, every memo, then
// the keys that have one of them as a part, from parameter `first` on.
int bindFields(Statement& s, int first, const TableDef& def, const unsigned char* record, const std::vector<std::string>& memos,
               const std::vector<bool>& fields, std::vector<std::string>& scratch);

// Reads fields then memos from result column `first` on into a record image and memo texts (the
// engine is asked once per row, not per column).
void readRecord(const Statement& s, int first, const TableDef& def, unsigned char* record, std::vector<std::string>& memos);

// Blanks in STRING, NUL in CSTRING, zero in numbers.
void clearRecordImage(const TableDef& def, unsigned char* record);

}  // namespace rv::storage
