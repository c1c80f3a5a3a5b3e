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

#include <cstdint>
#include <string>
#include <utility>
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

// How a row's columns become a record image: one step per field read, in the order of the select
// list, worked out once per table (and per projection) so that reading a row is a loop over its
// steps. A reader of only some fields (a projection: the fields a walk asked for and every key's
// fields) leaves the other fields cleared and the memos empty: such a record is partial and is
// never written back (Table::put and erase refuse it).
struct RecordReader {
    struct Step {
        enum Kind : uint8_t { Byte, Short, UShort, Long, ULong, Real, Decimal, String, CString };
        Kind kind;
        uint8_t digits;  // Decimal
        uint32_t offset, size;
    };
    std::vector<Step> steps;
    std::vector<int> fields;  // the fields read, indexes into the definition, in the steps' order
    bool memos = true;        // the memos are read after the fields
    bool partial = false;
    // A partial read's cleared bytes: the runs of the image outside the fields read, taken from
    // `blank` (a cleared image).
    std::vector<std::pair<uint32_t, uint32_t>> gaps;
    std::string blank;
};
// Every field and memo; or the fields named (indexes, in any order) and every key's fields (with
// `keys` false, the fields named alone).
RecordReader fullReader(const TableDef& def);
RecordReader projectedReader(const TableDef& def, const std::vector<int>& fields, bool keys = true);
// The fields of one key's parts alone (each once, in the order of the parts): an image read by it
// holds what that key's encoding reads and nothing else is touched.
RecordReader keyPartsReader(const TableDef& def, const KeyDef& key);

// "$id","$ver",fields...,memos...; or what a reader reads after "$id","$ver".
std::string selectColumns(const TableDef& def);
std::string selectColumns(const TableDef& def, const RecordReader& reader);
// The same, each column qualified by `alias` ("w.").
std::string selectColumns(const TableDef& def, const RecordReader& reader, const std::string& alias);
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
// The same for a write of some fields (`fields`, a flag per field): those fields, every memo (none
// when `memos` is null), then the keys that have one of them as a part, from parameter `first` on.
int bindFields(Statement& s, int first, const TableDef& def, const unsigned char* record, const std::vector<std::string>* memos,
               const std::vector<bool>& fields, std::vector<std::string>& scratch);

// A whole record bound as the parameters of an INSERT of every column (Table::addQueued), worked
// out once per table: its fields, its memos, then its keys. A key of one whole-number field,
// ascending, holds in its column the field's own value, as the field's column does: the INSERT
// names the field's parameter again for that column ("?N", sharedField), and nothing is bound for
// it. Every other key is encoded from the row's values read once: a whole number (a DECIMAL
// unpacked) once for its field's column and every key that holds it, a text's key encoding once
// for every key that holds it (a key of that text alone binds it as it is). The bytes stored are
// bindRecord's and bindKeys'.
class InsertBinder {
public:
    explicit InsertBinder(const TableDef& def);
    // The field whose parameter the key's column takes again; -1 for a key bound of its own.
    int sharedField(size_t key) const { return keys_[key].shared; }
    // Parameters bound for one record: its fields, its memos and the keys not shared.
    int parameters() const { return parameters_; }
    // Binds one record from parameter `first` on and gives the next. `scratch` keeps the converted
    // texts and the keys alive until the statement has run (its room kept from row to row).
    int bind(Statement& s, int first, const unsigned char* record, const std::vector<std::string>& memos,
             std::vector<std::string>& scratch);

private:
    struct Part {
        int field;
        int text;  // the text encoding it takes (texts_), -1 for a number
        bool descending;
    };
    struct Key {
        int shared = -1;    // sharedField
        int direct = -1;    // a key of one ascending text: the text encoding bound as it is
        bool whole = true;  // of whole numbers and texts alone (a real: encodeKey)
        bool number = false;
        size_t first = 0, count = 0;  // its parts in parts_
    };
    struct Text {
        int field;
        bool nocase;
    };
    const TableDef& def_;
    std::vector<RecordReader::Step> steps_;  // per field, as a read plan has them
    std::vector<Key> keys_;
    std::vector<Part> parts_;
    std::vector<Text> texts_;
    std::vector<int64_t> values_;  // the row's whole numbers, by field
    int parameters_ = 0;
};

// Reads what the reader reads (fields then memos) from result column `first` on into a record image
// and memo texts (the engine is asked once per row, not per column); a partial reader clears the
// rest. `memos` has the definition's number of memos.
void readRecord(const Statement& s, int first, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos);
// The same from the values of an SQL function's arguments (SQLite), the first of them at `values`.
void readRecord(sqlite3_value** values, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos);
// A row of a select of selectColumns: its "$id" and "$ver", then what the reader reads.
struct RowHead {
    int64_t row, version;
};
void readRecord(const Statement& s, RowHead& head, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos);

// Blanks in STRING, NUL in CSTRING, zero in numbers.
void clearRecordImage(const TableDef& def, unsigned char* record);

}  // namespace rv::storage
