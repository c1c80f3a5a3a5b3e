// Table::addCarried (a table's rows added from another table of the same database, or of one
// attached to it, in one statement) and renameTables (several tables renamed with one edit of the schema).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/errors.h"
#include "runtime/storage/database.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/rowcodec.h"
#include "runtime/storage/table.h"

namespace rv::storage {
namespace {

using i128 = __int128;

bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

i128 pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::string text(i128 v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    std::string out;
    for (i128 u = negative ? -v : v; u > 0; u /= 10) out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    return negative ? "-" + out : out;
}

// The integers a number field's column holds (a DECIMAL's units at its places), within 64 bits.
struct Range {
    i128 lo, hi;
    bool within(const Range& o) const { return lo >= o.lo && hi <= o.hi; }
};
constexpr i128 kInt64Max = INT64_MAX;

Range storedRange(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Byte: return {0, 255};
        case FieldType::Short: return {INT16_MIN, INT16_MAX};
        case FieldType::UShort: return {0, UINT16_MAX};
        case FieldType::Long: return {INT32_MIN, INT32_MAX};
        case FieldType::ULong: return {0, UINT32_MAX};
        case FieldType::Decimal: {
            const i128 most = std::min<i128>(pow10(f.digits) - 1, kInt64Max);
            return {-most, most};
        }
        default: return {0, 0};
    }
}

i128 floorDiv(i128 a, i128 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
i128 ceilDiv(i128 a, i128 b) { return -floorDiv(-a, b); }

std::string outside(const std::string& v, const Range& r) { return "(" + v + " < " + text(r.lo) + " OR " + v + " > " + text(r.hi) + ")"; }

// One field's value carried from the source's columns: its SQL, the condition under which a row
// does not carry exactly ("" for none), and whether it is the source column as it is (a key over
// it encodes alike).
struct Carry {
    std::string value, refused;
    bool asIs = false;
};

std::optional<Carry> carryOf(const FieldDef& f, const FieldDef& t, bool pg) {
    const std::string c = quoteIdentifier(f.name);
    if (!isTextType(t.type) && f.type == t.type && f.size == t.size && f.places == t.places && f.digits == t.digits) return Carry{c, "", true};
    if (isTextType(t.type)) {
        if (!isTextType(f.type) || f.size > t.size) return std::nullopt;
        // A text longer than its field (another program's) is cut when read into the record: the
        // rows of such a table are carried one by one. A CSTRING's room counts its terminator.
        const std::string tooLong = "length(" + c + ") > " + std::to_string(f.type == FieldType::CString ? f.size - 1 : f.size);
        if (f.type == t.type) return Carry{c, tooLong, true};
        if (f.type == FieldType::CString) return Carry{"rtrim(" + c + ", ' ')", tooLong, false};
        return std::nullopt;  // a STRING's blanks into a CSTRING
    }
    if (t.type == FieldType::Real) return std::nullopt;
    const int places = t.type == FieldType::Decimal ? t.places : 0;
    const Range to = storedRange(t);
    if (isTextType(f.type)) {
        // Digits between blanks (none: 0), as textNumber reads them.
        const std::string trimmed = (pg ? "btrim(" : "trim(") + c + ", ' ')";
        const std::string notNumber =
            pg ? "(" + trimmed + " !~ '^[0-9]{0,18}$')" : "(" + trimmed + " GLOB '*[^0-9]*' OR length(" + trimmed + ") > 18)";
        const std::string n = pg ? "CAST(COALESCE(NULLIF(" + trimmed + ", ''), '0') AS BIGINT)" : "CAST(" + trimmed + " AS INTEGER)";
        const i128 m = pow10(places);
        const Range r{ceilDiv(to.lo, m), floorDiv(to.hi, m)};
        return Carry{m == 1 ? n : "(" + n + " * " + text(m) + ")", "(CASE WHEN " + notNumber + " THEN TRUE ELSE " + outside(n, r) + " END)"};
    }
    if (f.type == FieldType::Real) {
        // Only the decimal of the field's places that the REAL is the nearest double of, at most
        // fifteen digits: its fifteen digits (Dec::fromReal) show exactly that decimal.
        if (places > 9) return std::nullopt;
        const std::string m = pg ? "CAST(" + text(pow10(places)) + " AS DOUBLE PRECISION)" : text(pow10(places)) + ".0";
        const std::string units = "round(" + c + " * " + m + ")";
        const i128 most = pow10(15) - 1;
        const Range r{std::max(to.lo, -most), std::min(to.hi, most)};
        return Carry{std::string("CAST(") + units + (pg ? " AS BIGINT)" : " AS INTEGER)"),
                     "(" + units + " / " + m + " <> " + c + " OR " + outside(units, r) + ")"};
    }
    // A whole number or a DECIMAL: its stored integer at its places.
    const int from = f.type == FieldType::Decimal ? f.places : 0;
    const Range held = storedRange(f);
    if (places >= from) {
        const i128 m = pow10(places - from);
        const Range r{ceilDiv(to.lo, m), floorDiv(to.hi, m)};
        return Carry{m == 1 ? c : "(" + c + " * " + text(m) + ")", held.within(r) ? "" : outside(c, r), m == 1};
    }
    // Fewer places: only a value without the places it loses.
    const i128 k = pow10(from - places);
    const Range r{std::max<i128>(to.lo * k, -kInt64Max), std::min<i128>(to.hi * k, kInt64Max)};
    return Carry{"(" + c + " / " + text(k) + ")", "(" + c + " % " + text(k) + " <> 0" + (held.within(r) ? "" : " OR " + outside(c, r)) + ")"};
}

// The source's key that `key` encodes alike for every record: the same parts, each over a field
// carried as it is from that key's part's field, the same directions and, with a text part, the
// same case rule; -1 for none.
int sameKey(const TableDef& def, const KeyDef& key, const TableDef& src, const std::vector<int>& from, const std::vector<bool>& asIs) {
    for (size_t s = 0; s < src.keys.size(); ++s) {
        const KeyDef& other = src.keys[s];
        if (other.parts.size() != key.parts.size() || isNumberKey(def, key) != isNumberKey(src, other)) continue;
        bool alike = true, text = false;
        for (size_t i = 0; alike && i < key.parts.size(); ++i) {
            const KeyPart& p = key.parts[i];
            const KeyPart& o = other.parts[i];
            alike = p.descending == o.descending && from[p.field] == o.field && asIs[p.field];
            text = text || isTextType(def.fields[p.field].type);
        }
        if (alike && (!text || key.nocase() == other.nocase())) return static_cast<int>(s);
    }
    return -1;
}

// The keys of the rows an INSERT ... SELECT writes, encoded as it writes them (SQLite): the SQL
// function rv_carried_key(k, the values of key k's part fields in keyPartsReader's order) gives
// key k's column value, as Statement::bindKey binds it, from a record image of those values.
struct CarriedKeys {
    const TableDef* def;
    std::vector<RecordReader> readers;  // per key
    std::string image;
    std::vector<std::string> memos;
    std::string encoded;

    static void call(sqlite3_context* c, int argc, sqlite3_value** argv) {
        auto& self = *static_cast<CarriedKeys*>(sqlite3_user_data(c));
        const int64_t k = argc > 0 ? sqlite3_value_int64(argv[0]) : -1;
        if (k < 0 || k >= static_cast<int64_t>(self.readers.size()) ||
            argc != static_cast<int>(self.readers[static_cast<size_t>(k)].steps.size()) + 1)
            return sqlite3_result_error(c, "rv_carried_key: wrong arguments", -1);
        auto* image = reinterpret_cast<unsigned char*>(self.image.data());
        readRecord(argv + 1, self.readers[static_cast<size_t>(k)], image, self.memos);
        const KeyDef& key = self.def->keys[static_cast<size_t>(k)];
        encodeKey(*self.def, key, image, self.encoded);
        if (isNumberKey(*self.def, key)) sqlite3_result_int64(c, numberKeyValue(self.encoded));
        else sqlite3_result_text(c, self.encoded.data(), static_cast<int>(self.encoded.size()), SQLITE_TRANSIENT);
    }
};

// The function registered on a connection while this lives.
class CarriedKeyFunction {
public:
    CarriedKeyFunction(sqlite3* db, CarriedKeys& keys) : db_(db) {
        ok_ = sqlite3_create_function_v2(db, "rv_carried_key", -1, SQLITE_UTF8, &keys, &CarriedKeys::call, nullptr, nullptr, nullptr) ==
              SQLITE_OK;
    }
    ~CarriedKeyFunction() {
        if (ok_) sqlite3_create_function_v2(db_, "rv_carried_key", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    CarriedKeyFunction(const CarriedKeyFunction&) = delete;
    CarriedKeyFunction& operator=(const CarriedKeyFunction&) = delete;
    bool ok() const { return ok_; }

private:
    sqlite3* db_;
    bool ok_ = false;
};

}  // namespace

int Table::addCarried(Table& source, const std::vector<CarriedField>& fields, int numbered, bool& carried) {
    carried = false;
    if (odbc_ || file_ || source.odbc_ || source.file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireWritable()) return rc;
    if (int rc = source.requireOpen()) return rc;
    Database* db = db_;
    // A source of another SQLite database is read inside this connection's transaction, where it
    // was attached before the transaction began (a database built from another one, whose
    // transaction keeps it: attachFolderToBuild); nothing is attached here, and elsewhere: refused.
    std::string sourceSchema;
    if (source.db_ != db_) {
        if (db->inTransaction()) sourceSchema = db->attachedSchema(*source.db_);
        if (sourceSchema.empty()) return failWith(err::TransactionRefused, openName_);
    }
    const bool pg = db->engine() == Engine::Postgres;
    const TableDef& src = source.def_;

    // What each field takes, and the rows that would not carry.
    std::vector<int> from(def_.fields.size(), -1);
    std::vector<bool> asIs(def_.fields.size(), false);
    std::vector<std::string> valueOf(def_.fields.size(), "0");  // what a field is written as (a number's)
    // Row ids from 1 in the source's order, as add() gives them. On SQLite a table that has given
    // no id yet gives them so itself, in the order the rows come, where a window (which SQLite
    // computes through a temporary copy of every row) is needed only for a numbered field.
    const bool idsGiven = !pg && numbered < 0 && db->lastRowId(table_) == 0;
    std::string names = idsGiven ? "\"$ver\"" : "\"$id\",\"$ver\"", values = idsGiven ? "1" : "ROW_NUMBER() OVER (ORDER BY \"$id\"),1", refused;
    for (const CarriedField& c : fields) {
        if (c.field < 0 || c.field >= static_cast<int>(def_.fields.size()) || c.from < 0 || c.from >= static_cast<int>(src.fields.size()) ||
            c.field == numbered)
            return failWith(err::InvalidFilespec, def_.label);
        const std::optional<Carry> carry = carryOf(src.fields[c.from], def_.fields[c.field], pg);
        if (!carry) return succeeded();
        from[c.field] = c.from;
        asIs[c.field] = carry->asIs;
        valueOf[c.field] = carry->value;
        names += ',' + quoteIdentifier(def_.fields[c.field].name);
        values += ',' + carry->value;
        if (!carry->refused.empty()) refused += (refused.empty() ? "" : " OR ") + carry->refused;
    }
    if (numbered >= 0) {
        if (numbered >= static_cast<int>(def_.fields.size())) return failWith(err::InvalidFilespec, def_.label);
        const FieldDef& f = def_.fields[numbered];
        if (isTextType(f.type) || f.type == FieldType::Real) return succeeded();
        const i128 m = pow10(f.type == FieldType::Decimal ? f.places : 0);
        valueOf[numbered] = std::string(m == 1 ? "" : "(") + "ROW_NUMBER() OVER (ORDER BY \"$id\")" + (m == 1 ? "" : " * " + text(m) + ")");
        names += ',' + quoteIdentifier(f.name);
        values += ',' + valueOf[numbered];
    }
    for (const MemoDef& m : def_.memos) {
        const int o = src.memoIndex(m.name);
        if (o < 0) continue;
        const MemoDef& old = src.memos[static_cast<size_t>(o)];
        names += ',' + quoteIdentifier(m.name);
        values += ",rtrim(" + quoteIdentifier(old.name) + ", ' ')";
        // A memo longer than the room it is read into or written from is cut on the way: by rows.
        refused += (refused.empty() ? "" : " OR ") + std::string("length(") + quoteIdentifier(old.name) + ") > " +
                   std::to_string(std::min(old.maxSize, m.maxSize));
    }
    std::vector<size_t> encoded;  // the keys written from the records
    for (size_t k = 0; k < def_.keys.size(); ++k) {
        const KeyDef& key = def_.keys[k];
        const int same = sameKey(def_, key, src, from, asIs);
        std::string value;
        if (same >= 0) {
            value = keyColumn(src.keys[static_cast<size_t>(same)]);
        } else if (isNumberKey(def_, key) && def_.fields[key.parts[0].field].type != FieldType::Real) {
            // A key of one whole number or DECIMAL is kept as its stored integer (descending: its
            // complement), which the field's own value gives.
            const std::string& v = valueOf[key.parts[0].field];
            value = key.parts[0].descending ? "(-1 - " + v + ")" : v;
        } else {
            encoded.push_back(k);
            continue;
        }
        names += ',' + keyColumn(key);
        values += ',' + value;
    }
    // On SQLite the other keys are encoded by the statement itself as it writes each row, from the
    // values it writes (a field it does not write: its column's default), so that each row is
    // written once, whole: written first and given its keys after, every row would grow in place
    // and its pages split. On PostgreSQL they are written after the rows (writeKeys).
    std::optional<CarriedKeys> keyImage;
    if (!pg && !encoded.empty()) {
        keyImage.emplace(CarriedKeys{&def_, {}, {}, std::vector<std::string>(def_.memos.size()), {}});
        keyImage->image.assign(def_.recordSize, '\0');
        clearRecordImage(def_, reinterpret_cast<unsigned char*>(keyImage->image.data()));
        for (const KeyDef& key : def_.keys) keyImage->readers.push_back(keyPartsReader(def_, key));
        for (size_t k : encoded) {
            std::string args;
            for (int f : keyImage->readers[k].fields) {
                const bool written = from[static_cast<size_t>(f)] >= 0 || f == numbered;
                args += ',' + (written ? valueOf[static_cast<size_t>(f)] : isTextType(def_.fields[static_cast<size_t>(f)].type) ? "''" : "0");
            }
            names += ',' + keyColumn(def_.keys[k]);
            values += ",rv_carried_key(" + std::to_string(k) + args + ")";
        }
        encoded.clear();
    }
    const std::string t = quoteIdentifier(table_),
                      s = (sourceSchema.empty() ? "" : quoteIdentifier(sourceSchema) + '.') + quoteIdentifier(source.table_);
    {
        Statement any(*db, "SELECT 1 FROM " + t + " LIMIT 1");
        const int rc = any.step();
        if (rc == kRow) return succeeded();  // not empty: the rows' ids would not be add()'s
        if (rc != kDone) return db->fail(rc, openName_);
    }
    if (!refused.empty()) {
        Statement check(*db, "SELECT 1 FROM " + s + " WHERE " + refused + " LIMIT 1");
        if (!check.ok()) return db->fail(check.prepareResult(), source.openName_);
        const int rc = check.step();
        if (rc == kRow) return succeeded();
        if (rc != kDone) return db->fail(rc, source.openName_);
    }

    // The rows without their indexes, the keys that are not the source's, the indexes.
    const bool ownTransaction = !db->inTransaction();
    if (ownTransaction ? !db->begin(kBusyTimeoutMs) : !db->exec("SAVEPOINT rv_carried", openName_)) return errorCode();
    auto failed = [&]() {
        const ErrorState e = errorState();
        if (ownTransaction) {
            db->rollback();
        } else {
            db->exec("ROLLBACK TO SAVEPOINT rv_carried");
            db->exec("RELEASE SAVEPOINT rv_carried");
        }
        restoreErrorState(e);
        return e.code ? e.code : failWith(err::FileSystemError, openName_);
    };
    for (const std::string& index : db->indexesOf(table_))
        if (!db->exec("DROP INDEX " + quoteIdentifier(index), openName_)) return failed();
    std::optional<CarriedKeyFunction> keyFunction;
    if (keyImage) {
        keyFunction.emplace(db->handle(), *keyImage);
        if (!keyFunction->ok()) {
            db->fail(SQLITE_ERROR, openName_);
            return failed();
        }
    }
    Statement insert(*db, "INSERT INTO " + t + "(" + names + ") SELECT " + values + " FROM " + s + " ORDER BY \"$id\"");
    if (!insert.ok()) {
        db->fail(insert.prepareResult(), openName_);
        return failed();
    }
    if (const int rc = insert.step(); rc != kDone) {
        db->fail(rc, openName_);
        return failed();
    }
    const int64_t rows = insert.changes();
    insert = Statement();
    if (rows > 0 && !db->setLastRowId(table_, rows, openName_)) return failed();
    if (writeKeys(db, table_, openName_, encoded) != 0) return failed();
    // SQLite sorts each index's keys with helper threads.
    if (!pg) db->exec("PRAGMA threads=4");
    for (const KeyDef& k : def_.keys)
        if (!db->exec(createIndexSql(def_, k, "main", table_, db->engine()), openName_)) {
            if (errorCode() == err::DuplicateKey) duplicateKey_ = def_.prefix + ':' + k.name;
            if (!pg) db->exec("PRAGMA threads=0");
            return failed();
        }
    if (!pg) db->exec("PRAGMA threads=0");
    if (ownTransaction ? !db->commit() : !db->exec("RELEASE SAVEPOINT rv_carried", openName_)) return failed();
    db->noteWrite(table_);
    current_ = {};
    dropWalk();
    carried = true;
    return succeeded();
}

namespace {

// The schema's text of a table or index made under `name`, with `name` in it given as `to`: the
// text as it begins ("CREATE TABLE "X"(", "CREATE UNIQUE INDEX "X$K" ON "X"("), or "" when it
// does not begin so.
std::string renamedSql(const std::string& sql, const std::string& head, const std::string& newHead) {
    return sql.compare(0, head.size(), head) == 0 ? newHead + sql.substr(head.size()) : std::string();
}

}  // namespace

int renameTables(std::span<const TableRename> renames) {
    struct Step {
        Table* table;
        std::string name, from, to;  // the disk name that errors name, the table's names in the database
    };
    std::vector<Step> steps;
    Database* db = nullptr;
    for (const TableRename& r : renames) {
        Table& t = *r.table;
        if (t.odbc_ || t.file_) return failWith(err::UnsupportedDriverFunction, t.def_.label);
        if (t.isOpen()) return failWith(err::FileAlreadyOpen, t.openName_);
        std::string name, folder, table;
        Database* own = nullptr;
        if (int rc = t.locateExisting(name, folder, table, own)) return rc;
        TableLocation to = locateTable(r.diskName);
        if (to.table.empty()) return errorCode();
        Database* target = Database::forFolder(to.folder, true);
        if (!target || !target->keepsTableName(to.table, r.diskName)) return errorCode();
        if (target != own || (db && own != db)) {
            if (int rc = t.renameTo(r.diskName)) return rc;  // another database: a copy there
            continue;
        }
        db = own;
        if (to.table == table) continue;
        if (db->tableExists(to.table)) return failWith(err::AccessDenied, r.diskName);
        steps.push_back({&t, std::string(r.diskName), table, to.table});
    }
    if (steps.empty()) return succeeded();
    const bool ownTransaction = !db->inTransaction();
    if (ownTransaction && !db->begin(kBusyTimeoutMs)) return errorCode();
    auto failed = [&]() {
        ErrorState e = errorState();
        if (ownTransaction) db->rollback();
        restoreErrorState(e);
        return e.code ? e.code : failWith(err::FileSystemError, steps.front().name);
    };
    const Engine engine = db->engine();
    bool done = true;
    // SQLite: the schema rows of each table that holds nothing but its indexes, as they were made.
    struct Edit {
        std::string type, name, newName, table, sql;
    };
    std::vector<Edit> edits;
    for (Step& s : steps) {
        const TableDef& def = s.table->def_;
        bool editable = engine == Engine::Sqlite;
        std::vector<Edit> own;
        if (editable) {
            Statement rows(*db, "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name=?1 COLLATE NOCASE");
            rows.bindText(1, s.from);
            int rc;
            while (editable && (rc = rows.step()) == kRow) {
                const std::string type(rows.text(0)), name(rows.text(1)), sql(rows.isNull(2) ? "" : rows.text(2));
                std::string renamed;
                if (type == "table" && name == s.from) {
                    renamed = renamedSql(sql, "CREATE TABLE " + quoteIdentifier(s.from) + "(", "CREATE TABLE " + quoteIdentifier(s.to) + "(");
                    own.push_back({type, name, s.to, s.to, renamed});
                } else if (type == "index") {
                    for (const KeyDef& k : def.keys) {
                        if (indexName(s.from, k, engine) != quoteIdentifier(name)) continue;
                        const std::string kind = k.unique() ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
                        renamed = renamedSql(sql, kind + indexName(s.from, k, engine) + " ON " + quoteIdentifier(s.from) + "(",
                                             kind + indexName(s.to, k, engine) + " ON " + quoteIdentifier(s.to) + "(");
                        own.push_back({type, name, s.to + "$" + k.name, s.to, renamed});
                    }
                }
                editable = !renamed.empty();
            }
            if (editable && rc != kDone) return db->fail(rc, s.name), failed();
        }
        if (editable) {
            edits.insert(edits.end(), own.begin(), own.end());
            continue;
        }
        // ALTER TABLE, and the indexes under their new names: on PostgreSQL renamed, on SQLite
        // (which renames no index) made again.
        if (engine == Engine::Postgres) {
            std::vector<std::string> made;
            for (const std::string& i : db->indexesOf(s.from)) made.push_back(quoteIdentifier(i));
            done = db->exec("ALTER TABLE " + quoteIdentifier(s.from) + " RENAME TO " + quoteIdentifier(s.to), s.name);
            for (const KeyDef& k : def.keys) {
                const std::string old = indexName(s.from, k, engine);
                const bool present = std::find(made.begin(), made.end(), old) != made.end();
                done = done && db->exec(present ? "ALTER INDEX " + old + " RENAME TO " + indexName(s.to, k, engine)
                                                : createIndexSql(def, k, "main", s.to, engine),
                                        s.name);
            }
        } else {
            for (const KeyDef& k : def.keys) done = done && db->exec("DROP INDEX IF EXISTS " + indexName(s.from, k, engine), s.name);
            done = done && db->exec("ALTER TABLE " + quoteIdentifier(s.from) + " RENAME TO " + quoteIdentifier(s.to), s.name);
            for (const KeyDef& k : def.keys) done = done && db->exec(createIndexSql(def, k, "main", s.to, engine), s.name);
        }
        if (!done) return failed();
    }
    if (!edits.empty()) {
        // One edit of the schema, and the schema read again once: its version raised, so that every
        // connection reads it again.
        done = db->exec("PRAGMA writable_schema=ON", steps.front().name);
        for (const Edit& e : edits) {
            if (!done) break;
            Statement up(*db, "UPDATE sqlite_schema SET name=?1, tbl_name=?2, sql=?3 WHERE type=?4 AND name=?5");
            up.bindText(1, e.newName);
            up.bindText(2, e.table);
            up.bindText(3, e.sql);
            up.bindText(4, e.type);
            up.bindText(5, e.name);
            if (int rc = up.step(); rc != kDone) done = db->fail(rc, steps.front().name) == 0;
        }
        if (done && db->tableExists("sqlite_sequence"))
            for (const Step& s : steps) {
                Statement seq(*db, "UPDATE sqlite_sequence SET name=?1 WHERE name=?2");
                seq.bindText(1, s.to);
                seq.bindText(2, s.from);
                if (int rc = seq.step(); rc != kDone) {
                    done = db->fail(rc, s.name) == 0;
                    break;
                }
            }
        int64_t version = 0;
        if (done) {
            Statement v(*db, "PRAGMA schema_version");
            if (v.step() == kRow) version = v.int64(0);
            else done = false;
        }
        done = done && db->exec("PRAGMA schema_version=" + std::to_string(version + 1), steps.front().name);
        const ErrorState e = errorState();
        db->exec("PRAGMA writable_schema=RESET");
        restoreErrorState(e);
        // The schema read again: each table is found under its new name.
        for (const Step& s : steps) {
            if (!done) break;
            Statement probe(*db, "SELECT 1 FROM " + quoteIdentifier(s.to) + " LIMIT 0");
            if (!probe.ok()) done = db->fail(probe.prepareResult(), s.name) == 0;
        }
        if (!done) return failed();
    }
    for (const Step& s : steps) {
        Statement meta(*db, "UPDATE \"$tables\" SET name=?1 WHERE name=?2");
        meta.bindText(1, s.to);
        meta.bindText(2, s.from);
        if (int rc = meta.step(); rc != kDone) return db->fail(rc, s.name), failed();
    }
    if (ownTransaction && !db->commit()) return errorCode();
    for (const Step& s : steps) {
        db->noteWrite(s.from);
        db->noteWrite(s.to);
    }
    return succeeded();
}

}  // namespace rv::storage
