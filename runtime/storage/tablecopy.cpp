/*
 * Copies tables with their rows, indexes and catalog entries between two databases, and can move a
 * whole file database to a PostgreSQL server. A table's shape is parsed back from the layout and
 * keys text in "$tables", and that definition then drives the SQL, the row loop and the checksum.
 * Column list and column kinds are built separately and matched by position, so both must keep the
 * order ids, fields, memos, keys. The move checks each copied table by summing source and target
 * in id order, and runs as one server transaction.
 */
#include "runtime/storage/tablecopy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "runtime/base/errors.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/rowcodec.h"

namespace rv::storage {
namespace {

// Every column: "$id","$ver", the fields, the memos, the keys' encoded values.
std::string allColumns(const TableDef& def) {
    std::string cols = selectColumns(def);
    for (const auto& k : def.keys) cols += ',' + keyColumn(k);
    return cols;
}

enum class Kind { Integer, Real, Text, Key };

// One kind per column of allColumns, at the same index. With two fields, one memo and two keys
// there are 2+2+1+2 = 7 entries, the keys at 5 and 6; a change to either list needs the same
// change in the other.
std::vector<Kind> columnKinds(const TableDef& def) {
    std::vector<Kind> kinds{Kind::Integer, Kind::Integer};
    for (const auto& f : def.fields)
        kinds.push_back(f.type == FieldType::Real                                         ? Kind::Real
                        : f.type == FieldType::String || f.type == FieldType::CString ? Kind::Text
                                                                                          : Kind::Integer);
    for (size_t i = 0; i < def.memos.size(); ++i) kinds.push_back(Kind::Text);
    for (size_t i = 0; i < def.keys.size(); ++i) kinds.push_back(Kind::Key);
    return kinds;
}

// Empty pieces are dropped, so a trailing ';' or a doubled blank adds no item.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        if (!part.empty()) out.push_back(part);
    return out;
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // The bytes are taken by shifting, lowest first, so the sum does not depend on the machine's
    // byte order.
    void add(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        add(b, 8);
    }
};

}  // namespace

// Layout items are "name type size" with an optional "digits,places", or "memo name". On failure
// the error is set and def is left as it was.
bool storedDefinition(Database& db, const std::string& table, TableDef& def) {
    Statement meta(db, "SELECT layout, keys FROM \"$tables\" WHERE name=?1");
    meta.bindText(1, table);
    if (!meta.ok() || meta.step() != kRow) {
        setError(err::InvalidRecordDeclaration, table);
        return false;
    }
    const std::string layout(meta.text(0)), keys(meta.text(1));
    def = TableDef{};
    def.label = def.diskName = table;
    for (const std::string& item : split(layout, ';')) {
        std::vector<std::string> w = split(item, ' ');
        // Tested before the length check below, which would skip a memo's two words as an
        // incomplete field.
        if (w.size() == 2 && w[0] == "memo") {
            def.memos.push_back({w[1], 0});
            continue;
        }
        if (w.size() < 3) continue;
        FieldDef f;
        f.name = w[0];
        f.type = static_cast<FieldType>(std::atoi(w[1].c_str()));
        f.size = static_cast<uint32_t>(std::atoi(w[2].c_str()));
        if (w.size() > 3) {
            // For "9,2" the first atoi stops at the comma and gives 9 digits; the second starts
            // after it and gives 2 places.
            f.digits = static_cast<uint8_t>(std::atoi(w[3].c_str()));
            f.places = static_cast<uint8_t>(std::atoi(w[3].c_str() + w[3].find(',') + 1));
        }
        // Fields lie end to end in the record: sizes 4, 20 and 8 give offsets 0, 4 and 24 and a
        // recordSize of 32. Memos take no room in it.
        f.offset = def.recordSize;
        def.recordSize += f.size;
        def.fields.push_back(f);
    }
    // Keys come after the layout because their parts are looked up among the fields just read. "K
    // 1 CITY -DAY" is key K with flags 1, CITY ascending, then DAY descending.
    for (const std::string& item : split(keys, ';')) {
        std::vector<std::string> w = split(item, ' ');
        if (w.size() < 2) continue;
        KeyDef k{w[0], static_cast<unsigned>(std::atoi(w[1].c_str())), {}};
        for (size_t i = 2; i < w.size(); ++i) {
            const bool descending = w[i][0] == '-';
            const int field = def.fieldIndex(descending ? w[i].substr(1) : w[i]);
            if (field >= 0) k.parts.push_back({field, descending});
        }
        def.keys.push_back(k);
    }
    return true;
}

std::vector<std::string> storedTables(Database& db) {
    std::vector<std::string> out;
    Statement s(db, "SELECT name FROM \"$tables\" ORDER BY name");
    while (s.ok() && s.step() == kRow) out.emplace_back(s.text(0));
    return out;
}

// Returns 0 when the copy is done. Inside a caller's transaction nothing is committed or rolled
// back here, so after a failure the caller must roll back what was already written. def has to
// describe the source table, since its columns are read by def's names and kinds.
int copyTable(Database& from, const std::string& table, Database& to, const std::string& toTable, const TableDef& def,
              const std::string& name) {
    if (!to.keepsTableName(toTable, name)) return errorCode();
    // The id counter is carried over as well as the rows, so numbering goes on from the source's
    // count even where its last rows were deleted.
    int64_t lastId = from.lastRowId(table);
    std::string layout, keys;
    int64_t collation = 0;
    {
        Statement meta(from, "SELECT layout, keys, \"collation\" FROM \"$tables\" WHERE name=?1");
        meta.bindText(1, table);
        if (!meta.ok() || meta.step() != kRow) return failWith(err::InvalidRecordDeclaration, name);
        layout = meta.text(0), keys = meta.text(1), collation = meta.int64(2);
    }
    const bool own = !to.inTransaction();
    if (own && !to.begin(kBusyTimeoutMs)) return errorCode();
    auto failed = [&]() {
        // The error is saved first because the rollback may change it, and the caller should see
        // the cause of the failure.
        ErrorState e = errorState();
        if (own) to.rollback();
        restoreErrorState(e);
        return e.code ? e.code : failWith(err::FileSystemError, name);
    };
    const std::string target = quoteIdentifier(toTable);
    // A table already under this name is replaced, rows included.
    if (!to.exec("DROP TABLE IF EXISTS " + target, name) || !to.exec(createTableSql(def, "main", toTable, to.engine()), name) ||
        !to.tableMade(toTable, name))
        return failed();
    // The indexes exist before the rows go in, so a duplicate in a unique key stops the copy at
    // the row that causes it.
    for (const auto& k : def.keys)
        if (!to.exec(createIndexSql(def, k, "main", toTable, to.engine()), name)) return failed();

    const std::vector<Kind> kinds = columnKinds(def);
    std::string values;
    for (size_t i = 1; i <= kinds.size(); ++i) values += (i > 1 ? ",?" : "?") + std::to_string(i);
    const std::string cols = allColumns(def);
    Statement read(from, "SELECT " + cols + " FROM " + quoteIdentifier(table) + " ORDER BY \"$id\"");
    Statement write(to, "INSERT INTO " + target + '(' + cols + ") VALUES(" + values + ')');
    // The comma runs fail() first, which records the error that failed() then saves and returns.
    if (!read.ok()) return from.fail(read.prepareResult(), name), failed();
    if (!write.ok()) return to.fail(write.prepareResult(), name), failed();
    int rc;
    // One buffer per column, so a bound text or key stays intact until the row is written, even if
    // the binding merely refers to it.
    std::vector<std::string> texts(kinds.size());
    while ((rc = read.step()) == kRow) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int c = static_cast<int>(i);
            switch (kinds[i]) {
                // Result columns count from 0, parameters from 1.
                case Kind::Integer: write.bindInt64(c + 1, read.int64(c)); break;
                case Kind::Real: write.bindDouble(c + 1, read.real(c)); break;
                case Kind::Text: write.bindText(c + 1, texts[i] = read.text(c)); break;
                case Kind::Key: {
                    // The keys are the last columns: with 7 kinds and 2 keys, column 6 is key 6 -
                    // (7 - 2) = 1.
                    const size_t k = i - (kinds.size() - def.keys.size());
                    read.key(c, texts[i]);
                    write.bindKey(c + 1, texts[i], isNumberKey(def, def.keys[k]));
                    break;
                }
            }
        }
        const int wrc = write.step();
        write.reset();
        if (wrc != kDone) return to.fail(wrc, name), failed();
    }
    // The loop also ends on a read error; without this test a partial copy would pass as complete.
    if (rc != kDone) return from.fail(rc, name), failed();
    read.reset();
    if (!to.setLastRowId(toTable, lastId, name)) return failed();
    // The catalog row takes the source's layout and keys text unchanged, and overwrites the row a
    // replaced table left.
    Statement meta(to, "INSERT INTO \"$tables\"(name, layout, keys, \"collation\") VALUES(?1,?2,?3,?4) ON CONFLICT(name) DO UPDATE SET "
                       "layout=excluded.layout, keys=excluded.keys, \"collation\"=excluded.\"collation\"");
    meta.bindText(1, toTable);
    meta.bindText(2, layout);
    meta.bindText(3, keys);
    // The keys are written in the target's own form: current there when they were current here;
    // otherwise still to be rebuilt (0 is no version).
    meta.bindInt64(4, collation == from.keyVersion() ? to.keyVersion() : 0);
    if (int mrc = meta.step(); mrc != kDone) return to.fail(mrc, name), failed();
    if (own && !to.commit()) return errorCode();
    return succeeded();
}

// The sum depends on row order, hence the ordering by id. It covers ids, versions and encoded keys
// too, so equal data under other ids gives another sum.
int sumTable(Database& db, const std::string& table, const TableDef& def, TableSum& out) {
    out = TableSum{};
    const std::vector<Kind> kinds = columnKinds(def);
    Statement read(db, "SELECT " + allColumns(def) + " FROM " + quoteIdentifier(table) + " ORDER BY \"$id\"");
    if (!read.ok()) return db.fail(read.prepareResult(), table);
    Fnv h;
    std::string key;
    int rc;
    while ((rc = read.step()) == kRow) {
        ++out.rows;
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int c = static_cast<int>(i);
            switch (kinds[i]) {
                case Kind::Integer: h.add(static_cast<uint64_t>(read.int64(c))); break;
                case Kind::Real: {
                    double d = read.real(c);
                    uint64_t bits;
                    // The double's exact bits are summed, with no rounding: 0.0 and -0.0 count as
                    // different.
                    std::memcpy(&bits, &d, 8);
                    h.add(bits);
                    break;
                }
                case Kind::Text: {
                    std::string_view v = read.text(c);
                    // The length goes in before the bytes, so "ab","c" and "a","bc" do not feed
                    // the same sequence.
                    h.add(v.size());
                    h.add(v.data(), v.size());
                    break;
                }
                case Kind::Key: {  // the encoded bytes, however the engine keeps them
                    read.key(c, key);
                    h.add(key.size());
                    h.add(key.data(), key.size());
                    break;
                }
            }
        }
    }
    if (rc != kDone) return db.fail(rc, table);
    out.checksum = h.h;
    return succeeded();
}

int moveToServer(const std::string& folder, const std::function<void(const std::string&)>& report) {
    std::unique_ptr<Database> file = Database::openFile(folder, false);
    if (!file) return errorCode();
    Database* server = Database::forFolder(folder, false);
    if (!server) return errorCode();
    if (server->engine() != Engine::Postgres) {
        setFileSystemError(EINVAL, "RVSYSTEM.INI names no PostgreSQL server ([Revikon Database] Engine=PostgreSQL)", folder);
        return errorCode();
    }
    // copyTable drops a table of the same name, so a server already in use is refused before
    // anything is written.
    if (!storedTables(*server).empty()) {
        setFileSystemError(EEXIST, "the PostgreSQL database already holds tables of an office: it must be empty", server->path());
        return errorCode();
    }
    // With this transaction open, copyTable begins and commits none of its own: either every table
    // arrives or none does.
    if (!server->begin(kBusyTimeoutMs)) return errorCode();
    auto failed = [&] {
        ErrorState e = errorState();
        server->rollback();
        restoreErrorState(e);
        return e.code;
    };
    for (const std::string& table : storedTables(*file)) {
        TableDef def;
        if (!storedDefinition(*file, table, def)) return failed();
        if (copyTable(*file, table, *server, table, def, table)) return failed();
        TableSum was, is;
        // The server's sum reads the rows just written, through the same connection and before the
        // commit.
        if (sumTable(*file, table, def, was) || sumTable(*server, table, def, is)) return failed();
        char line[200];
        std::snprintf(line, sizeof line, "%s: %lld rows, checksum %016llx%s", table.c_str(), static_cast<long long>(was.rows),
                      static_cast<unsigned long long>(was.checksum), was == is ? "" : " — differs on the server");
        // Reported before the comparison can fail and before the commit, so a reported table may
        // still be rolled back.
        report(line);
        if (!(was == is)) {
            setFileSystemError(EIO, "the copy of " + table + " differs from the file", table);
            return failed();
        }
        server->noteWrite(table);
    }
    if (!server->commit()) return errorCode();
    return succeeded();
}

}  // namespace rv::storage
