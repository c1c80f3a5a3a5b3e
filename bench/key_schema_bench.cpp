// Key columns in raw SQLite: today's encoded key blobs against indexes on the typed columns.
//
// The same table is kept twice in databases of its own, with the pragmas and collations of the
// storage layer's connections:
//   A  the storage layer's schema: the typed columns plus one BLOB column per key holding the
//      encoded key (keycodec.h), with an index on each blob column;
//   B  no key columns: each key is an index on the typed columns with their collations and
//      directions, and walks seek with row values over the runs of components of one direction.
// Seeks go two ways on both: one statement per batch (A as the storage layer does it, B with the
// row values nested over the runs), and a ladder of exact seeks (equal values up to a run, a range
// on it), since SQLite never carries a row-value range on to the row id: one statement re-reads
// the group of equal values from its start at every batch.
// Shapes: a Norwegian NOCASE text key, a case-sensitive unique text key, a descending date, a
// mixed key (number, NOCASE text, descending date) and a customer's newest first (number,
// descending date) on a table that holds all five (gets, walks, pages, and the adds of the whole
// table), each also on a table of its own (its adds); and a key of large groups of equal values
// on a table of its own.
//
// Before anything is timed, a table of awkward values is written under both schemas and every
// order is read back (whole walks both ways, seeks per batch, gets, starts from a value) and held
// against a sort by collateAnsi in the program; every statement's EXPLAIN QUERY PLAN must be an
// index seek (or an index scan for the plain walk) with no sorting. Any difference ends the program.
//
// Options (before the benchmark library's own): --rows=100000,1000000  --batch=32  --plans
// --folder=DIR (keeps the databases there and uses them again)  --check-only
// --cache-kib=N (a page cache of N KiB per connection; by default the storage layer's, kPageCacheKib;
// 0 for SQLite's own)
// --callgrind[=PART] (every task, or those whose names hold PART, once on the databases of --folder,
// each counted and dumped on its own; run under valgrind --tool=callgrind --collect-atstart=no: one
// profile per task, named by it; bench/key_schema_callgrind.sh makes the table).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/storage/bytes.h"
#include "runtime/storage/database.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/rowcodec.h"
#include "runtime/storage/schema.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define RV_WITH_CALLGRIND 1
#endif

namespace {

using namespace rv;
using namespace rv::storage;
using Clock = std::chrono::steady_clock;

constexpr int kAdds = 10000;
constexpr int kGets = 10000;
constexpr int kPages = 2000;
constexpr int kPage = 20;
constexpr int kWalkRows = 100000;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "key_schema_bench: %s\n", what.c_str());
    std::exit(1);
}

void check(bool ok, const std::string& what) {
    if (!ok) die(what);
}

// ---- the table ----

struct Rec {
    Long kunde;
    String<40> navn;
    String<12> kode;
    Long dato;
    Decimal<11, 2> belop;
    String<30> sted;
    String<20> telefon;
    CString<16> merke;
};

enum Shape { NoCaseText, CaseText, DescDate, Mixed, CustomerDate, Group, kShapes };
const char* const kShapeNames[] = {"nocase", "case", "desc", "mixed", "kdesc", "group"};
const char* const kShapeText[] = {"NAVN, Norwegian NOCASE, dup",
                                  "KODE, case-sensitive, unique",
                                  "-DATO, descending, dup",
                                  "KUNDE+NAVN+-DATO, NOCASE, dup",
                                  "KUNDE+-DATO, dup (a customer's newest first)",
                                  "KUNDE, dup: large groups of equal values (on a table of its own)"};
constexpr unsigned kAllShapes = (1u << kShapes) - 1;
// The table of several keys has all but the group key, which is measured on its own table.
constexpr unsigned kFullShapes = kAllShapes & ~(1u << Group);
constexpr unsigned kMerkeKey = 1u << kShapes;  // the check table's key on the CSTRING field

// Keys by bit: 1 << Shape, and kMerkeKey.
TableDef makeDef(const std::string& label, unsigned shapes) {
    TableBuilder b(label, "T");
    b.field("KUNDE", FieldType::Long)
        .string("NAVN", 40)
        .string("KODE", 12)
        .field("DATO", FieldType::Long)
        .decimal("BELOP", 11, 2)
        .string("STED", 30)
        .string("TELEFON", 20)
        .cstring("MERKE", 16);
    if (shapes & (1u << NoCaseText)) b.key("NavnKey", {"NAVN"}, key::Dup | key::NoCase);
    if (shapes & (1u << CaseText)) b.key("KodeKey", {"KODE"});
    if (shapes & (1u << DescDate)) b.key("DatoKey", {"-DATO"}, key::Dup);
    if (shapes & (1u << Mixed)) b.key("MixKey", {"KUNDE", "NAVN", "-DATO"}, key::Dup | key::NoCase);
    if (shapes & (1u << CustomerDate)) b.key("KundeKey", {"KUNDE", "-DATO"}, key::Dup);
    if (shapes & (1u << Group)) b.key("GruppeKey", {"KUNDE"}, key::Dup);
    if (shapes & kMerkeKey) b.key("MerkeKey", {"MERKE"}, key::Dup);
    TableDef d = b.build();
    check(d.recordSize == sizeof(Rec), "record layout");
    return d;
}

int keyOfShape(const TableDef& def, Shape s) {
    static const char* const names[] = {"NavnKey", "KodeKey", "DatoKey", "MixKey", "KundeKey", "GruppeKey"};
    return def.keyIndex(names[s]);
}

// ---- rows ----

uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Row i of a table (rows past the end are the ones the adds write): 200 customers, so that one
// customer has 500 rows in 100,000 and 5,000 in 1,000,000. KODE is unique: a bijection of i written in
// 64 symbols of both cases.
Rec makeRow(uint64_t i) {
    static const char* const first[] = {"Østby", "Andersen", "Ålesund", "Bergé", "Dahl", "Æsøy", "Kristiansen", "Haugen", "Lie", "Nilsen"};
    static const char* const second[] = {"Regnskap", "Revisjon", "Bygg", "Transport", "Rørlegger", "Økonomi", "Konsult", "Eiendom"};
    static const char* const suffix[] = {"AS", "ANS", "DA", "& Sønn"};
    static const char* const cities[] = {"Oslo", "Bergen", "Trondheim", "Tromsø", "Bodø", "Ålesund", "Førde", "Skien"};
    static const std::vector<std::string> symbols = [] {
        std::vector<std::string> s;
        for (char c = 'A'; c <= 'Z'; ++c) s.emplace_back(1, c);
        for (char c = 'a'; c <= 'z'; ++c) s.emplace_back(1, c);
        for (const char* c : {"Æ", "Ø", "Å", "æ", "ø", "å", "0", "1", "2", "3", "4", "5"}) s.emplace_back(c);
        return s;
    }();
    uint64_t h = mix(i), g = mix(h);
    Rec r;
    r.kunde = static_cast<int32_t>(g % 200) - 50;
    std::string navn = std::string(first[h % 10]) + ' ' + second[(h >> 8) % 8] + ' ' + suffix[(h >> 16) % 4] + ' ' +
                       std::to_string((h >> 24) % 500 + 1);
    if ((h >> 40) % 8 == 0) navn = upperText(navn);
    r.navn = navn;
    uint32_t code = static_cast<uint32_t>(i) * 2654435761u;
    std::string kode;
    for (int k = 0; k < 6; ++k) kode += symbols[(code >> (6 * k)) & 63];
    r.kode = kode;
    r.dato = 76000 + static_cast<int32_t>((h >> 48) % 8000);
    r.belop = Dec::fromUnits(static_cast<int64_t>(g % 100000000) - 20000000, 2);
    r.sted = cities[(g >> 32) % 8];
    r.telefon = std::to_string(40000000 + (g >> 40) % 60000000);
    r.merke = "";
    return r;
}

const unsigned char* bytes(const Rec& r) { return reinterpret_cast<const unsigned char*>(&r); }

// ---- raw SQLite ----

int collateNorwegian(void*, int na, const void* a, int nb, const void* b) {
    return collateUtf8({static_cast<const char*>(a), static_cast<size_t>(na)}, {static_cast<const char*>(b), static_cast<size_t>(nb)}, false);
}

int collateNorwegianNoCase(void*, int na, const void* a, int nb, const void* b) {
    return collateUtf8({static_cast<const char*>(a), static_cast<size_t>(na)}, {static_cast<const char*>(b), static_cast<size_t>(nb)}, true);
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) die(sql + ": " + (message ? message : "?"));
}

int cacheKib = kPageCacheKib;  // as the storage layer sets it; 0: SQLite's own

// A connection as the storage layer opens one, but for the sync of each commit (FULL there), which
// both schemas would pay alike: WAL, synchronous NORMAL, the two collations.
sqlite3* openDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    check(rv::storage::openSqlite(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX) == SQLITE_OK, path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_create_collation(db, "NORWEGIAN", SQLITE_UTF8, nullptr, collateNorwegian);
    sqlite3_create_collation(db, "NORWEGIAN_NOCASE", SQLITE_UTF8, nullptr, collateNorwegianNoCase);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    if (cacheKib > 0) exec(db, "PRAGMA cache_size=-" + std::to_string(cacheKib));
    return db;
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    std::string sql;
    Stmt() = default;
    Stmt(sqlite3* db, std::string text) : sql(std::move(text)) {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            die(sql + ": " + sqlite3_errmsg(db));
    }
    Stmt(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept : s(o.s), sql(std::move(o.sql)) { o.s = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept {
        std::swap(s, o.s);
        std::swap(sql, o.sql);
        return *this;
    }
    ~Stmt() { sqlite3_finalize(s); }
    int lastParam() const { return sqlite3_bind_parameter_count(s); }
};

// The plan must read the key's index: a seek (SEARCH ... with `range` in its constraints) or, for
// the walk of a whole order, a scan in index order; a sort of its own fails.
void requirePlan(sqlite3* db, const std::string& sql, const std::string& index, const std::string& range, bool print) {
    Stmt plan(db, "EXPLAIN QUERY PLAN " + sql);
    std::vector<std::string> details;
    while (sqlite3_step(plan.s) == SQLITE_ROW) details.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(plan.s, 3)));
    bool ok = details.size() == 1;
    for (const auto& d : details) {
        if (d.find("TEMP B-TREE") != std::string::npos) ok = false;
        bool onIndex = d.find("USING INDEX " + index + " ") != std::string::npos || d.find("USING COVERING INDEX " + index + " ") != std::string::npos ||
                       (d.size() >= index.size() && d.compare(d.size() - index.size(), index.size(), index) == 0);
        if (!onIndex) ok = false;
        if (range.empty() ? d.rfind("SCAN ", 0) != 0 : d.rfind("SEARCH ", 0) != 0 || d.find(range) == std::string::npos) ok = false;
    }
    std::string all;
    for (const auto& d : details) all += "    " + d + "\n";
    if (print) std::fprintf(stderr, "  %s\n%s", sql.c_str(), all.c_str());
    if (!ok) die("not an index seek on " + index + (range.empty() ? "" : " by " + range) + ":\n  " + sql + "\n" + all);
}

// ---- the two schemas ----

// A place in a key's order: the encoded key (A) or the key's column values (B), and the row.
struct Value {
    bool text = false;
    int64_t number = 0;
    std::string chars;
};
struct Position {
    std::string blob;
    std::vector<Value> values;
    int64_t row = 0;
};

// The statements of one key of one table; [0] forwards, [1] backwards.
struct KeyStatements {
    Stmt get;
    Stmt all[2];    // from the start of the order (LIMIT ?)
    Stmt after[2];  // strictly after a position
    Stmt from[2];   // at or after a key value
    // The same two seeks as a ladder of exact seeks, deepest first: equal values on the runs
    // before one run of components of one direction, a range on that run.
    std::vector<Stmt> afterLadder[2], fromLadder[2];
};

struct Side {
    bool typed = false;  // B
    sqlite3* db = nullptr;
    std::string table;
    TableDef def;
    RecordReader reader;  // of def, made with it
    std::vector<std::unique_ptr<KeyStatements>> keys;
    Stmt insert;
    std::vector<std::string> scratch;

    int fieldCount() const { return static_cast<int>(def.fields.size()); }
};

std::string q(const std::string& name) { return quoteIdentifier(name); }

std::string sqlQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The collation a typed text column is declared with: that of the keys it is in. A field in both a
// NOCASE and a case-sensitive key would need a second column; the tables here have none.
const char* collationOf(const TableDef& def, int field) {
    int nocase = -1;
    for (const KeyDef& k : def.keys)
        for (const KeyPart& p : k.parts)
            if (p.field == field) {
                if (nocase >= 0 && nocase != static_cast<int>(k.nocase())) die(def.fields[field].name + " is in NOCASE and case-sensitive keys");
                nocase = k.nocase();
            }
    return nocase == 1 ? "NORWEGIAN_NOCASE" : "NORWEGIAN";
}

bool isText(const FieldDef& f) { return f.type == FieldType::String || f.type == FieldType::CString; }

std::string typedTableSql(const TableDef& def, const std::string& table) {
    std::string s = "CREATE TABLE " + q(table) + "(\"$id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"$ver\" INTEGER NOT NULL DEFAULT 1";
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        s += ',' + q(f.name) + (isText(f) ? std::string(" TEXT NOT NULL DEFAULT '' COLLATE ") + collationOf(def, static_cast<int>(i))
                                          : std::string(" INTEGER NOT NULL DEFAULT 0"));
    }
    return s + ')';
}

std::string typedIndexSql(const TableDef& def, const KeyDef& k, const std::string& table) {
    std::string cols;
    for (const KeyPart& p : k.parts) {
        const FieldDef& f = def.fields[p.field];
        if (!cols.empty()) cols += ',';
        cols += q(f.name);
        if (isText(f)) cols += std::string(" COLLATE ") + (k.nocase() ? "NORWEGIAN_NOCASE" : "NORWEGIAN");
        if (p.descending) cols += " DESC";
    }
    return std::string("CREATE ") + (k.unique() ? "UNIQUE " : "") + "INDEX " + q(table + "$" + k.name) + " ON " + q(table) + '(' + cols + ')';
}

struct Component {
    std::string column, planName;
    bool descending;
    int param;
};

std::vector<Component> components(const Side& side, const KeyDef& k, bool withRow) {
    std::vector<Component> c;
    if (side.typed) {
        int n = 0;
        for (const KeyPart& p : k.parts) {
            const std::string& name = side.def.fields[p.field].name;
            c.push_back({q(name), name, p.descending, ++n});
        }
    } else {
        c.push_back({keyColumn(k), "$k:" + k.name, false, 1});
    }
    if (withRow) c.push_back({"\"$id\"", "rowid", false, static_cast<int>(c.size()) + 1});
    return c;
}

// Components [from, end): one run of one direction, as a row-value comparison ("(a,b)>(?1,?2)", or
// "a>?1" for one), and how EXPLAIN QUERY PLAN shows the range SQLite seeks by. SQLite (3.40) never
// carries a row-value range on to the row id at the end of an index: the range stops before it,
// and the row id is a filter from the first of the equal values on.
std::string runComparison(const std::vector<Component>& c, size_t from, size_t end, const char* op, std::string* planRange) {
    std::string lhs, rhs;
    for (size_t i = from; i < end; ++i) {
        const char* sep = i == from ? "" : ",";
        lhs += sep + c[i].column;
        rhs += sep + ("?" + std::to_string(c[i].param));
    }
    if (end - from > 1) lhs = '(' + lhs + ')', rhs = '(' + rhs + ')';
    if (planRange) {
        size_t ranged = end - from - (end - from > 1 && c[end - 1].planName == "rowid" ? 1 : 0);
        std::string plan, marks;
        for (size_t i = from; i < from + ranged; ++i) {
            plan += (i == from ? "" : ",") + c[i].planName;
            marks += i == from ? "?" : ",?";
        }
        std::string sign = op[0] == '>' ? ">" : "<";
        *planRange = ranged > 1 ? '(' + plan + ')' + sign + '(' + marks + ')' : plan + sign + marks;
    }
    return lhs + op + rhs;
}

size_t runEnd(const std::vector<Component>& c, size_t from) {
    size_t end = from;
    while (end < c.size() && c[end].descending == c[from].descending) ++end;
    return end;
}

// One statement: the seek condition over runs of components of one direction. The first run is
// the range the index seeks by, the later runs decide within its group of equal values:
//   run1 >= v1 AND (run1 > v1 OR (run2 <= v2 AND (run2 < v2 OR ...)))    (run2 descending)
std::string seekCondition(const std::vector<Component>& c, size_t from, bool forward, bool strictly, std::string* planRange) {
    size_t end = runEnd(c, from);
    bool up = forward != c[from].descending;
    const char* gt = up ? ">" : "<";
    const char* ge = up ? ">=" : "<=";
    if (end == c.size()) return runComparison(c, from, end, strictly ? gt : ge, planRange);
    return runComparison(c, from, end, ge, planRange) + " AND (" + runComparison(c, from, end, gt, nullptr) + " OR (" +
           seekCondition(c, end, forward, strictly, nullptr) + "))";
}

// The ladder: for each run (the row id always a run of its own), equal values before it and a
// range on it; `strictly` decides the deepest step's range (> or >=), the others are strict.
std::vector<std::string> ladderConditions(const std::vector<Component>& c, bool forward, bool strictly, std::vector<std::string>& plans) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t from = 0; from < c.size();) {
        size_t end = from;
        while (end < c.size() && c[end].descending == c[from].descending && c[end].planName != "rowid") ++end;
        if (end == from) ++end;  // the row id
        runs.push_back({from, end});
        from = end;
    }
    std::vector<std::string> out;
    plans.clear();
    for (size_t j = runs.size(); j-- > 0;) {
        std::string where, plan;
        for (size_t i = 0; i < runs[j].first; ++i) {
            where += c[i].column + "=?" + std::to_string(c[i].param) + " AND ";
            plan += c[i].planName + "=? AND ";
        }
        bool up = forward != c[runs[j].first].descending;
        const char* op = j + 1 == runs.size() && !strictly ? (up ? ">=" : "<=") : (up ? ">" : "<");
        std::string range;
        where += runComparison(c, runs[j].first, runs[j].second, op, &range);
        out.push_back(where);
        plans.push_back(plan + range);
    }
    return out;
}

std::string selectSql(const Side& side, const KeyDef& k) {
    std::string s = "SELECT " + selectColumns(side.def);
    if (!side.typed) s += ',' + keyColumn(k);
    return s + " FROM " + q(side.table);
}

std::string orderSql(const Side& side, const KeyDef& k, bool forward) {
    std::string o;
    for (const Component& c : components(side, k, true)) {
        bool desc = c.descending != !forward;
        o += (o.empty() ? "" : ",") + c.column + (desc ? " DESC" : "");
    }
    return " ORDER BY " + o;
}

void prepareKey(Side& side, const KeyDef& k, bool printPlans) {
    auto ks = std::make_unique<KeyStatements>();
    const std::string index = side.table + "$" + k.name;
    std::string eq, eqPlan;
    for (const Component& c : components(side, k, false)) {
        eq += (eq.empty() ? "" : " AND ") + c.column + "=?" + std::to_string(c.param);
        eqPlan += (eqPlan.empty() ? "" : " AND ") + c.planName + "=?";
    }
    // A get reads the record only, as the storage layer's does.
    std::string get = "SELECT " + selectColumns(side.def) + " FROM " + q(side.table) + " WHERE " + eq + " ORDER BY \"$id\" LIMIT 1";
    requirePlan(side.db, get, index, eqPlan, printPlans);
    ks->get = Stmt(side.db, get);
    for (int back = 0; back < 2; ++back) {
        bool forward = back == 0;
        int limit = static_cast<int>(components(side, k, false).size()) + 2;
        std::string order = orderSql(side, k, forward);
        std::string all = selectSql(side, k) + order + " LIMIT ?1";
        requirePlan(side.db, all, index, "", printPlans);
        ks->all[back] = Stmt(side.db, all);
        std::string tail = order + " LIMIT ?" + std::to_string(limit);
        std::string range;
        std::string after = selectSql(side, k) + " WHERE " + seekCondition(components(side, k, k.dup()), 0, forward, true, &range) + tail;
        requirePlan(side.db, after, index, range, printPlans);
        ks->after[back] = Stmt(side.db, after);
        std::string from = selectSql(side, k) + " WHERE " + seekCondition(components(side, k, false), 0, forward, false, &range) + tail;
        requirePlan(side.db, from, index, range, printPlans);
        ks->from[back] = Stmt(side.db, from);
        std::vector<std::string> plans;
        for (int strictly = 1; strictly >= 0; --strictly) {
            std::vector<std::string> steps = ladderConditions(components(side, k, strictly && k.dup()), forward, strictly, plans);
            for (size_t i = 0; i < steps.size(); ++i) {
                std::string sql = selectSql(side, k) + " WHERE " + steps[i] + tail;
                requirePlan(side.db, sql, index, plans[i], printPlans);
                (strictly ? ks->afterLadder : ks->fromLadder)[back].emplace_back(side.db, sql);
            }
        }
    }
    side.keys.push_back(std::move(ks));
}

std::string insertSql(const Side& side) {
    std::string names = "\"$ver\"", values = "1";
    int n = 0;
    for (const auto& f : side.def.fields) names += ',' + q(f.name), values += ",?" + std::to_string(++n);
    if (!side.typed)
        for (const auto& k : side.def.keys) names += ',' + keyColumn(k), values += ",?" + std::to_string(++n);
    return "INSERT INTO " + q(side.table) + '(' + names + ") VALUES(" + values + ')';
}

void createTable(Side& side) {
    if (side.typed) {
        exec(side.db, typedTableSql(side.def, side.table));
        for (const auto& k : side.def.keys) exec(side.db, typedIndexSql(side.def, k, side.table));
    } else {
        exec(side.db, createTableSql(side.def, "main", side.table));
        for (const auto& k : side.def.keys) exec(side.db, createIndexSql(side.def, k, "main", side.table));
    }
}

void prepareSide(Side& side, bool printPlans) {
    side.insert = Stmt(side.db, insertSql(side));
    if (printPlans) std::fprintf(stderr, "%s %s:\n", side.typed ? "B" : "A", side.table.c_str());
    for (const auto& k : side.def.keys) prepareKey(side, k, printPlans);
}

// ---- the operations, as the storage layer would do them ----

// One add: the row's fields (and for A its encoded keys) bound, the statement run.
int addRow(Side& side, const Rec& r) {
    static const std::vector<std::string> noMemos;
    sqlite3_stmt* s = side.insert.s;
    Statement lent(s);
    int next = bindRecord(lent, 1, side.def, bytes(r), noMemos, side.scratch);
    if (!side.typed) bindKeys(lent, next, side.def, bytes(r), side.scratch);
    lent.release();
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

// Binds the key value of record r from parameter 1 on: the encoded key (A) or each component's
// value (B); returns the next parameter.
int bindKeyOf(Side& side, const KeyDef& k, const Rec& r, std::string& blob, std::vector<std::string>& texts, sqlite3_stmt* s) {
    if (!side.typed) {
        blob = encodeKey(side.def, k, bytes(r));
        Statement lent(s);
        lent.bindKey(1, blob, isNumberKey(side.def, k));  // as the storage layer keeps it
        lent.release();
        return 2;
    }
    texts.resize(k.parts.size());
    int p = 1;
    for (size_t i = 0; i < k.parts.size(); ++i, ++p) {
        const FieldDef& f = side.def.fields[k.parts[i].field];
        const unsigned char* at = bytes(r) + f.offset;
        if (isText(f)) {
            texts[i] = ansiToUtf8(fieldText(f, at));
            sqlite3_bind_text(s, p, texts[i].data(), static_cast<int>(texts[i].size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(s, p, numberAt(f, at).units());
        }
    }
    return p;
}

int bindPosition(const Side& side, const KeyDef& k, const Position& pos, sqlite3_stmt* s) {
    int p = 1;
    if (!side.typed) {
        Statement lent(s);
        lent.bindKey(p++, pos.blob, isNumberKey(side.def, k));
        lent.release();
    } else {
        for (const Value& v : pos.values) {
            if (v.text) sqlite3_bind_text(s, p, v.chars.data(), static_cast<int>(v.chars.size()), SQLITE_STATIC);
            else sqlite3_bind_int64(s, p, v.number);
            ++p;
        }
    }
    if (k.dup()) sqlite3_bind_int64(s, p++, pos.row);
    return p;
}

// Reads the current row into a record image and notes where it stands in the key's order.
void readRow(const Side& side, const KeyDef& k, sqlite3_stmt* s, Rec& out, Position& pos) {
    static std::vector<std::string> noMemos;
    pos.row = sqlite3_column_int64(s, 0);
    Statement lent(s);
    readRecord(lent, 2, side.reader, reinterpret_cast<unsigned char*>(&out), noMemos);
    lent.release();
    if (!side.typed) {
        Statement lent(s);
        lent.key(2 + side.fieldCount(), pos.blob);
        lent.release();
        return;
    }
    pos.values.resize(k.parts.size());
    for (size_t i = 0; i < k.parts.size(); ++i) {
        int col = 2 + k.parts[i].field;
        Value& v = pos.values[i];
        v.text = isText(side.def.fields[k.parts[i].field]);
        if (v.text) v.chars.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, col)), static_cast<size_t>(sqlite3_column_bytes(s, col)));
        else v.number = sqlite3_column_int64(s, col);
    }
}

// Up to `rows` rows in the key's order, a fresh seek per batch from the last row read; the row
// ids in the order met.
template <class Visit>
int walkBySeeks(Side& side, int key, bool forward, int rows, int batch, Visit visit) {
    const KeyDef& k = side.def.keys[key];
    KeyStatements& ks = *side.keys[key];
    int dir = forward ? 0 : 1;
    Position pos, bound;  // the statement reads its parameters while it runs: the rows are read into another
    Rec r;
    int n = 0;
    bool positioned = false;
    while (n < rows) {
        sqlite3_stmt* s;
        if (!positioned) {
            s = ks.all[dir].s;
            sqlite3_bind_int(s, 1, batch);
        } else {
            s = ks.after[dir].s;
            std::swap(bound, pos);
            bindPosition(side, k, bound, s);
            sqlite3_bind_int(s, ks.after[dir].lastParam(), batch);
        }
        int got = 0;
        while (n < rows && sqlite3_step(s) == SQLITE_ROW) {
            readRow(side, k, s, r, pos);
            visit(pos.row, r);
            ++got, ++n;
        }
        sqlite3_reset(s);
        positioned = true;
        if (got < batch) break;
    }
    return n;
}

// The same walk by the ladder of exact seeks: each batch runs the steps from the deepest on until
// the batch is full.
template <class Visit>
int walkByLadder(Side& side, int key, bool forward, int rows, int batch, Visit visit) {
    const KeyDef& k = side.def.keys[key];
    KeyStatements& ks = *side.keys[key];
    int dir = forward ? 0 : 1;
    Position pos, bound;
    Rec r;
    int n = 0;
    bool positioned = false;
    while (n < rows) {
        int got = 0;
        auto read = [&](sqlite3_stmt* s) {
            while (n < rows && sqlite3_step(s) == SQLITE_ROW) {
                readRow(side, k, s, r, pos);
                visit(pos.row, r);
                ++got, ++n;
            }
            sqlite3_reset(s);
        };
        if (!positioned) {
            sqlite3_bind_int(ks.all[dir].s, 1, batch);
            read(ks.all[dir].s);
        } else {
            std::swap(bound, pos);
            for (Stmt& step : ks.afterLadder[dir]) {
                bindPosition(side, k, bound, step.s);
                sqlite3_bind_int(step.s, step.lastParam(), batch - got);
                read(step.s);
                if (got == batch || n == rows) break;
            }
        }
        positioned = true;
        if (got < batch) break;
    }
    return n;
}

// The same rows through one statement kept open: the floor.
template <class Visit>
int walkOpen(Side& side, int key, bool forward, int rows, Visit visit) {
    const KeyDef& k = side.def.keys[key];
    sqlite3_stmt* s = side.keys[key]->all[forward ? 0 : 1].s;
    sqlite3_bind_int(s, 1, rows);
    Position pos;
    Rec r;
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        readRow(side, k, s, r, pos);
        visit(pos.row, r);
        ++n;
    }
    sqlite3_reset(s);
    return n;
}

// The first record with r's key value; its row id, 0 when there is none.
int64_t getByKey(Side& side, int key, const Rec& r, Rec& out, std::string& blob, std::vector<std::string>& texts) {
    const KeyDef& k = side.def.keys[key];
    sqlite3_stmt* s = side.keys[key]->get.s;
    bindKeyOf(side, k, r, blob, texts, s);
    int64_t row = 0;
    if (sqlite3_step(s) == SQLITE_ROW) {
        static std::vector<std::string> noMemos;
        row = sqlite3_column_int64(s, 0);
        Statement lent(s);
    readRecord(lent, 2, side.reader, reinterpret_cast<unsigned char*>(&out), noMemos);
    lent.release();
    }
    sqlite3_reset(s);
    return row;
}

// Up to `rows` records at or after r's key value (before, backwards); their row ids.
template <class Visit>
int pageFrom(Side& side, int key, bool forward, const Rec& start, int rows, std::string& blob, std::vector<std::string>& texts, Visit visit) {
    const KeyDef& k = side.def.keys[key];
    Stmt& st = side.keys[key]->from[forward ? 0 : 1];
    bindKeyOf(side, k, start, blob, texts, st.s);
    sqlite3_bind_int(st.s, st.lastParam(), rows);
    Position pos;
    Rec r;
    int n = 0;
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        readRow(side, k, st.s, r, pos);
        visit(pos.row, r);
        ++n;
    }
    sqlite3_reset(st.s);
    return n;
}

// The same page by the ladder of exact seeks.
template <class Visit>
int pageByLadder(Side& side, int key, bool forward, const Rec& start, int rows, std::string& blob, std::vector<std::string>& texts, Visit visit) {
    const KeyDef& k = side.def.keys[key];
    Position pos;
    Rec r;
    int n = 0;
    for (Stmt& step : side.keys[key]->fromLadder[forward ? 0 : 1]) {
        bindKeyOf(side, k, start, blob, texts, step.s);
        sqlite3_bind_int(step.s, step.lastParam(), rows - n);
        while (sqlite3_step(step.s) == SQLITE_ROW) {
            readRow(side, k, step.s, r, pos);
            visit(pos.row, r);
            ++n;
        }
        sqlite3_reset(step.s);
        if (n == rows) break;
    }
    return n;
}

// ---- the order check ----

// The key order as the program defines it: collateAnsi on the record's text, numbers by value,
// descending components reversed, equal values by row.
int compareByKey(const TableDef& def, const KeyDef& k, const Rec& a, const Rec& b) {
    for (const KeyPart& p : k.parts) {
        const FieldDef& f = def.fields[p.field];
        int c;
        if (isText(f)) {
            c = collateAnsi(fieldText(f, bytes(a) + f.offset), fieldText(f, bytes(b) + f.offset), k.nocase());
        } else {
            int64_t x = numberAt(f, bytes(a) + f.offset).units(), y = numberAt(f, bytes(b) + f.offset).units();
            c = x < y ? -1 : x > y ? 1 : 0;
        }
        if (p.descending) c = -c;
        if (c) return c;
    }
    return 0;
}

std::vector<Rec> awkwardRows() {
    const std::vector<std::string> navn = {
        "Ål", "Aa", "Æsøy", "æsøy", "ÆSØY", "Østby", "østby", "ØSTBY", "Ø", "ø", "Å", "å", "Æ", "æ", "Z", "z", "Ÿ", "ÿ",
        "Ü", "ü", "Y", "Ä", "ä", "Ö", "ö", "O", "é", "e", "É", "E", "È", "ê", "Bergé", "Berge", "BERGE", "berge", "Bergè",
        "Dahl", "Dahl   ", " Dahl", "", "a b", "a-b", "ab", "A", "a", "1", "10", "9", "½", "ß", "ss", "st", "Þ", "th", "Ç", "c",
        "Ñ", "n", "Š", "s", "Ž", "z", "Œ", "œ", "Ø ", "a\x01", "a\x01" "b", "ab\x01", "Å Ø Æ", "å ø æ", "Zz", "ZZ", "zZ"};
    const std::vector<std::string> kode = {"abc", "ABC", "Abc", "aBc", "abC", "abç", "ABÇ", "æøå", "ÆØÅ", "Æøå", "æØå", "ab", "ab c",
                                           "a", "A", "", "10", "9", "é", "e", "E", "É", "ê", "Ê", "z", "Z", "å", "Å", "aa", "AA", "Aa"};
    const std::vector<int32_t> kunde = {-2147483647 - 1, -100000, -2, -1, 0, 1, 2, 99, 100000, 2147483647};
    const std::vector<int32_t> dato = {0, 1, -1, 76000, 76001, 79999, 80000, 2958465};
    const std::vector<std::string> merke = {"abc", "abc ", "abc   ", "ABC", "abc\t", "ab c", "ab", "abcd", "Ab", " abc", "", " ", "æ ", "Æ"};
    std::vector<Rec> rows;
    for (size_t i = 0; i < 1200; ++i) {
        Rec r = makeRow(i);
        r.navn = navn[(i * 7) % navn.size()];
        size_t round = i / kode.size();
        r.kode = kode[i % kode.size()] + (round ? "#" + std::to_string(round) : "");
        r.kunde = kunde[(i * 3 / 2) % kunde.size()];
        r.dato = dato[(i * 5 / 3) % dato.size()];
        r.merke = merke[(i * 11) % merke.size()];
        rows.push_back(r);
    }
    return rows;
}

void expectSame(const std::vector<int64_t>& got, const std::vector<int64_t>& want, const std::string& what) {
    if (got == want) return;
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    die("order check: " + what + " differs at " + std::to_string(i) + " (" + std::to_string(got.size()) + " rows, expected " +
        std::to_string(want.size()) + ")");
}

void checkOrders(const std::string& folder, bool printPlans) {
    std::vector<Rec> rows = awkwardRows();
    TableDef def = makeDef("CHECK", kAllShapes | kMerkeKey);
    Side sides[2];
    for (int t = 0; t < 2; ++t) {
        Side& side = sides[t];
        side.typed = t == 1;
        std::string path = folder + (side.typed ? "/check-b.db" : "/check-a.db");
        std::filesystem::remove(path);
        side.db = openDatabase(path);
        side.table = "chk";
        side.def = def;
        side.reader = fullReader(side.def);
        createTable(side);
        prepareSide(side, printPlans);
        exec(side.db, "BEGIN IMMEDIATE");
        for (const Rec& r : rows) check(addRow(side, r) == SQLITE_DONE, "check row");
        exec(side.db, "COMMIT");
    }
    for (size_t key = 0; key < def.keys.size(); ++key) {
        const KeyDef& k = def.keys[key];
        // Row i is row id i + 1.
        std::vector<int64_t> want(rows.size());
        std::iota(want.begin(), want.end(), 1);
        std::stable_sort(want.begin(), want.end(), [&](int64_t a, int64_t b) { return compareByKey(def, k, rows[a - 1], rows[b - 1]) < 0; });
        std::vector<int64_t> back(want.rbegin(), want.rend());
        std::vector<size_t> at(rows.size() + 1);  // where each row id stands in the order
        for (size_t i = 0; i < want.size(); ++i) at[want[i]] = i;
        for (Side& side : sides) {
            std::string name = std::string(side.typed ? "B " : "A ") + k.name;
            std::vector<int64_t> got;
            auto collect = [&](int64_t row, const Rec&) { got.push_back(row); };
            for (int forward = 1; forward >= 0; --forward) {
                const auto& expected = forward ? want : back;
                const char* dir = forward ? " forwards" : " backwards";
                got.clear();
                walkOpen(side, static_cast<int>(key), forward, static_cast<int>(rows.size()) + 1, collect);
                expectSame(got, expected, name + dir + " in one statement");
                for (int batch : {1, 2, 3, 7, 50}) {
                    got.clear();
                    walkBySeeks(side, static_cast<int>(key), forward, static_cast<int>(rows.size()) + 1, batch, collect);
                    expectSame(got, expected, name + dir + " by seeks of " + std::to_string(batch));
                    got.clear();
                    walkByLadder(side, static_cast<int>(key), forward, static_cast<int>(rows.size()) + 1, batch, collect);
                    expectSame(got, expected, name + dir + " by ladders of " + std::to_string(batch));
                }
            }
            std::string blob;
            std::vector<std::string> texts;
            for (size_t i = 0; i < rows.size(); ++i) {
                const Rec& r = rows[i];
                int64_t row = static_cast<int64_t>(i) + 1;
                // The first of r's equal values; the walks from r's value both ways.
                size_t first = at[row], last = at[row];
                while (first > 0 && compareByKey(def, k, rows[want[first - 1] - 1], r) == 0) --first;
                while (last + 1 < want.size() && compareByKey(def, k, rows[want[last + 1] - 1], r) == 0) ++last;
                Rec out;
                check(getByKey(side, static_cast<int>(key), r, out, blob, texts) == want[first], "order check: " + name + " get of row " + std::to_string(row));
                got.clear();
                pageFrom(side, static_cast<int>(key), true, r, 3, blob, texts, collect);
                std::vector<int64_t> fwd(want.begin() + static_cast<long>(first), want.begin() + static_cast<long>(std::min(first + 3, want.size())));
                expectSame(got, fwd, name + " page from row " + std::to_string(row));
                got.clear();
                pageByLadder(side, static_cast<int>(key), true, r, 3, blob, texts, collect);
                expectSame(got, fwd, name + " ladder page from row " + std::to_string(row));
                got.clear();
                pageFrom(side, static_cast<int>(key), false, r, 3, blob, texts, collect);
                std::vector<int64_t> bwd;
                for (size_t j = last + 1; j-- > 0 && bwd.size() < 3;) bwd.push_back(want[j]);
                expectSame(got, bwd, name + " page back from row " + std::to_string(row));
                got.clear();
                pageByLadder(side, static_cast<int>(key), false, r, 3, blob, texts, collect);
                expectSame(got, bwd, name + " ladder page back from row " + std::to_string(row));
            }
        }
    }
    // A unique key on a CSTRING: trailing blanks make no new value, case and tabs do.
    for (Side& side : sides) {
        Side u;
        u.typed = side.typed;
        u.db = side.db;
        u.table = "uniq";
        u.def = makeDef("UNIQ", 0);
        u.def.keys.push_back({"MerkeKey", 0, {{u.def.fieldIndex("MERKE"), false}}});
        u.reader = fullReader(u.def);
        createTable(u);
        u.insert = Stmt(u.db, insertSql(u));
        Rec r = rows[0];
        auto add = [&](const char* merke) {
            r.merke = merke;
            return addRow(u, r);
        };
        std::string name = side.typed ? "B" : "A";
        check(add("abc") == SQLITE_DONE && add("ABC") == SQLITE_DONE && add("abc\t") == SQLITE_DONE && add(" abc") == SQLITE_DONE,
              "order check: " + name + " refused a distinct unique value");
        check(add("abc ") == SQLITE_CONSTRAINT_UNIQUE && add("abc   ") == SQLITE_CONSTRAINT_UNIQUE,
              "order check: " + name + " took a trailing blank for a new unique value");
    }
    for (Side& side : sides) {
        side.keys.clear();
        side.insert = Stmt();
        sqlite3_close(side.db);
    }
    std::fprintf(stderr, "order check: %zu rows, %zu keys: both schemas give the program's order, both ways, by seeks, gets and starts\n",
                 rows.size(), def.keys.size());
}

// ---- the measured tables ----

// One database per schema and size: "full" with all four keys, and "k_<shape>" with one each.
struct Size {
    int rows = 0;
    Side full[2];
    Side single[2][kShapes];
    sqlite3* db[2] = {};
    std::vector<Rec> getRows, pageStarts, added;
};

const char* const kSchemaName[] = {"A", "B"};

// Tables are filled once and noted in "$filled"; a later run on the same folder uses them again.
void openSize(Size& z, const std::string& folder, bool printPlans) {
    for (int t = 0; t < 2; ++t) {
        std::string path = folder + "/" + (t ? "b-" : "a-") + std::to_string(z.rows) + ".db";
        z.db[t] = openDatabase(path);
        exec(z.db[t], "CREATE TABLE IF NOT EXISTS \"$filled\"(name TEXT PRIMARY KEY)");
        std::vector<Side*> toFill;
        auto setUp = [&](Side& side, const std::string& table, unsigned shapes) {
            side.typed = t == 1;
            side.db = z.db[t];
            side.table = table;
            side.def = makeDef(table, shapes);
            side.reader = fullReader(side.def);
            Stmt filled(side.db, "SELECT 1 FROM \"$filled\" WHERE name=?1");
            sqlite3_bind_text(filled.s, 1, table.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(filled.s) == SQLITE_ROW) return;
            exec(side.db, "DROP TABLE IF EXISTS " + q(table));
            createTable(side);
            toFill.push_back(&side);
        };
        setUp(z.full[t], "full", kFullShapes);
        for (int s = 0; s < kShapes; ++s) setUp(z.single[t][s], std::string("k_") + kShapeNames[s], 1u << s);
        if (!toFill.empty()) {
            std::fprintf(stderr, "filling %zu tables of %s with %d rows ...\n", toFill.size(), path.c_str(), z.rows);
            auto started = Clock::now();
            for (Side* side : toFill) side->insert = Stmt(side->db, insertSql(*side));
            exec(z.db[t], "BEGIN IMMEDIATE");
            for (int i = 0; i < z.rows; ++i) {
                Rec r = makeRow(static_cast<uint64_t>(i));
                for (Side* side : toFill) check(addRow(*side, r) == SQLITE_DONE, "build row");
                if (i % 50000 == 49999) exec(z.db[t], "COMMIT; BEGIN IMMEDIATE");
            }
            for (Side* side : toFill) exec(z.db[t], "INSERT INTO \"$filled\" VALUES(" + sqlQuote(side->table) + ")");
            exec(z.db[t], "COMMIT");
            exec(z.db[t], "PRAGMA wal_checkpoint(TRUNCATE)");
            std::fprintf(stderr, "  %.1f s\n", std::chrono::duration<double>(Clock::now() - started).count());
        }
        prepareSide(z.full[t], printPlans);
        for (auto& s : z.single[t]) prepareSide(s, false);
    }
    uint64_t seed = 12345;
    for (int i = 0; i < kGets; ++i) z.getRows.push_back(makeRow(mix(seed + i) % static_cast<uint64_t>(z.rows)));
    for (int i = 0; i < kPages; ++i) z.pageStarts.push_back(makeRow(mix(seed * 7 + i) % static_cast<uint64_t>(z.rows)));
    for (int i = 0; i < kAdds; ++i) z.added.push_back(makeRow(static_cast<uint64_t>(z.rows + i)));
}

void closeSize(Size& z) {
    for (int t = 0; t < 2; ++t) {
        std::vector<Side*> all = {&z.full[t]};
        for (auto& s : z.single[t]) all.push_back(&s);
        for (Side* side : all) {
            side->keys.clear();
            side->insert = Stmt();
        }
        sqlite3_close(z.db[t]);
    }
}

// The timed part of an add: kAdds rows in one transaction.
void addBatch(Side& side, const std::vector<Rec>& rows) {
    exec(side.db, "BEGIN IMMEDIATE");
    for (const Rec& r : rows)
        if (addRow(side, r) != SQLITE_DONE) die("add into " + side.table);
    exec(side.db, "COMMIT");
}

// The added rows go again, outside the time, so every batch meets a table of the same size.
int64_t lastRow(Side& side) {
    Stmt s(side.db, "SELECT max(\"$id\") FROM " + q(side.table));
    sqlite3_step(s.s);
    return sqlite3_column_int64(s.s, 0);
}

void removeAdded(Side& side, int64_t last) {
    exec(side.db, "DELETE FROM " + q(side.table) + " WHERE \"$id\">" + std::to_string(last));
    exec(side.db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

// ---- the measured operations ----

// One operation, run `ops` times per iteration: `run` is timed, `before` and `after` are not.
struct Task {
    std::string name;  // op/rows/shape/schema
    double ops = 1;
    int repetitions = 3;
    std::function<void()> before, run, after;
};

int walkBatch = 32;

std::vector<Task> makeTasks(Size& z) {
    std::vector<Task> tasks;
    const std::string rows = std::to_string(z.rows);
    auto add = [&](const std::string& op, const std::string& shape, int t, double ops, int repetitions, std::function<void()> run) {
        Task task;
        task.name = op + "/" + rows + "/" + shape + "/" + kSchemaName[t];
        task.ops = ops;
        task.repetitions = repetitions;
        task.run = std::move(run);
        tasks.push_back(std::move(task));
        return &tasks.back();
    };
    for (int s = -1; s < kShapes; ++s)
        for (int t = 0; t < 2; ++t) {
            Side* side = s < 0 ? &z.full[t] : &z.single[t][s];
            auto last = std::make_shared<int64_t>(0);
            Task* task = add("add", s < 0 ? "all" : kShapeNames[s], t, kAdds, 5, [side, &z] { addBatch(*side, z.added); });
            task->before = [side, last] { *last = lastRow(*side); };
            task->after = [side, last] { removeAdded(*side, *last); };
        }
    int walkRows = std::min(z.rows, kWalkRows);
    for (int s = 0; s < kShapes; ++s) {
        Side* sides[2] = {&z.full[0], &z.full[1]};
        if (s == Group) sides[0] = &z.single[0][s], sides[1] = &z.single[1][s];
        int key = keyOfShape(sides[0]->def, static_cast<Shape>(s));
        const char* shape = kShapeNames[s];
        for (int t = 0; t < 2; ++t)
            add("get", shape, t, kGets, 5, [side = sides[t], &z, key] {
                std::string blob;
                std::vector<std::string> texts;
                Rec out;
                for (const Rec& r : z.getRows)
                    if (getByKey(*side, key, r, out, blob, texts) == 0) die("get");
                benchmark::DoNotOptimize(out);
            });
        auto walk = [&](const char* op, int kind) {
            for (int t = 0; t < 2; ++t)
                add(op, shape, t, walkRows, 3, [side = sides[t], key, walkRows, kind] {
                    int64_t sum = 0;
                    auto visit = [&](int64_t row, const Rec&) { sum += row; };
                    int n = kind == 0   ? walkBySeeks(*side, key, true, walkRows, walkBatch, visit)
                            : kind == 1 ? walkByLadder(*side, key, true, walkRows, walkBatch, visit)
                                        : walkOpen(*side, key, true, walkRows, visit);
                    check(n == walkRows, "walk");
                    benchmark::DoNotOptimize(sum);
                });
        };
        walk("walk", 0);
        walk("walkL", 1);
        walk("walk1", 2);
        for (int ladder = 0; ladder < 2; ++ladder)
            for (int t = 0; t < 2; ++t)
                add(ladder ? "pageL" : "page", shape, t, kPages, 5, [side = sides[t], &z, key, ladder] {
                    std::string blob;
                    std::vector<std::string> texts;
                    int64_t sum = 0;
                    auto visit = [&](int64_t row, const Rec&) { sum += row; };
                    for (const Rec& r : z.pageStarts) {
                        int n = ladder ? pageByLadder(*side, key, true, r, kPage, blob, texts, visit)
                                       : pageFrom(*side, key, true, r, kPage, blob, texts, visit);
                        if (n == 0) die("page");
                    }
                    benchmark::DoNotOptimize(sum);
                });
    }
    return tasks;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall time is what the benchmark library reports; the thread's CPU time (user and system) goes
// beside it as a counter: on a machine shared with others it is the steadier of the two.
void registerTasks(std::vector<Task>& tasks) {
    for (Task& task : tasks) {
        benchmark::RegisterBenchmark(task.name.c_str(),
                                     [&task](benchmark::State& state) {
                                         double cpu = 0;
                                         for (auto _ : state) {
                                             if (task.before) task.before();
                                             auto started = Clock::now();
                                             double cpuStarted = threadCpuSeconds();
                                             task.run();
                                             cpu += threadCpuSeconds() - cpuStarted;
                                             state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
                                             if (task.after) task.after();
                                         }
                                         state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(task.repetitions)
            ->Unit(benchmark::kMillisecond);
    }
}

// Under callgrind, each task's instructions are counted on their own and dumped as a profile of
// their own, named by the task (when valgrind's header is there to build with).
void callgrindRun(const Task& task) {
#ifdef RV_WITH_CALLGRIND
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    task.run();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(task.name.c_str());
#else
    die("built without valgrind/callgrind.h");
#endif
}

// Keeps the wall and CPU time of every repetition, and prints the console report as usual.
class SpreadReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> wall, cpu;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            wall[r.run_name.function_name].push_back(r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit));
            auto c = r.counters.find("cpu_s");
            if (c != r.counters.end()) cpu[r.run_name.function_name].push_back(c->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Spread {
    double median = 0, low = 0, high = 0;
    bool ok = false;
};

Spread spreadOf(const std::map<std::string, std::vector<double>>& seconds, const std::string& name, double ops) {
    Spread s;
    auto it = seconds.find(name);
    if (it == seconds.end() || it->second.empty()) return s;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2] * 1e6 / ops;
    s.low = v.front() * 1e6 / ops;
    s.high = v.back() * 1e6 / ops;
    s.ok = true;
    return s;
}

void printSummary(const SpreadReporter& rep, const std::vector<Task>& tasks) {
    std::printf("\nmicroseconds per operation, median [lowest-highest] of the repetitions; wall time, then the thread's CPU time.\n"
                "walk: per row, a seek per batch of %d; walkL: the same by a ladder of exact seeks; walk1: per row, one statement;\n"
                "page: 20 rows from a random start (pageL: by a ladder); add: per row, 10,000 in one transaction (all: the table of every key)\n",
                walkBatch);
    for (int s = 0; s < kShapes; ++s) std::printf("  %-7s %s\n", kShapeNames[s], kShapeText[s]);
    std::printf("%-14s %-7s %25s %25s %6s %25s %25s %6s\n", "operation", "shape", "wall A blob keys", "wall B typed", "B/A", "cpu A blob keys",
                "cpu B typed", "B/A");
    auto cell = [](const Spread& x) {
        char c[64];
        std::snprintf(c, sizeof c, "%7.2f [%7.2f-%7.2f]", x.median, x.low, x.high);
        return std::string(c);
    };
    for (size_t i = 0; i + 1 < tasks.size(); i += 2) {
        const Task& a = tasks[i];
        const Task& b = tasks[i + 1];
        Spread wa = spreadOf(rep.wall, a.name, a.ops), wb = spreadOf(rep.wall, b.name, b.ops);
        Spread ca = spreadOf(rep.cpu, a.name, a.ops), cb = spreadOf(rep.cpu, b.name, b.ops);
        if (!wa.ok || !wb.ok || !ca.ok || !cb.ok) continue;
        std::string op = a.name.substr(0, a.name.rfind('/'));
        std::string shape = op.substr(op.rfind('/') + 1);
        op = op.substr(0, op.rfind('/'));
        std::printf("%-14s %-7s %25s %25s %6.2f %25s %25s %6.2f\n", op.c_str(), shape.c_str(), cell(wa).c_str(), cell(wb).c_str(),
                    wb.median / wa.median, cell(ca).c_str(), cell(cb).c_str(), cb.median / ca.median);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {100000, 1000000};
    std::string folder;
    bool printPlans = false, checkOnly = false, callgrind = false;
    std::string only;  // under --callgrind: the tasks whose names hold this
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--rows=", 0) == 0) {
            sizes.clear();
            for (size_t p = 7; p < a.size();) {
                size_t comma = a.find(',', p);
                sizes.push_back(std::stoi(a.substr(p, comma - p)));
                p = comma == std::string::npos ? a.size() : comma + 1;
            }
        } else if (a.rfind("--folder=", 0) == 0) {
            folder = a.substr(9);
        } else if (a.rfind("--batch=", 0) == 0) {
            walkBatch = std::stoi(a.substr(8));
        } else if (a.rfind("--cache-kib=", 0) == 0) {
            cacheKib = std::stoi(a.substr(12));
        } else if (a == "--callgrind" || a.rfind("--callgrind=", 0) == 0) {
            callgrind = true;
            if (a.size() > 12) only = a.substr(12);
        } else if (a == "--plans") {
            printPlans = true;
        } else if (a == "--check-only") {
            checkOnly = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

    bool temporary = folder.empty();
    if (temporary) {
        char templ[] = "/tmp/rv-key-schema-bench-XXXXXX";
        check(mkdtemp(templ) != nullptr, "temporary folder");
        folder = templ;
    }
    std::filesystem::create_directories(folder);

    if (callgrind) {
        // Every task once, in order, on databases built before.
        check(!temporary, "--callgrind needs --folder");
        for (int rows : sizes) {
            Size z;
            z.rows = rows;
            openSize(z, folder, false);
            std::vector<Task> tasks = makeTasks(z);
            for (const Task& task : tasks) {
                if (task.name.find(only) == std::string::npos) continue;
                if (task.before) task.before();
                callgrindRun(task);
                if (task.after) task.after();
                std::printf("%s %.0f\n", task.name.c_str(), task.ops);
                std::fflush(stdout);
            }
            tasks.clear();
            closeSize(z);
        }
        return 0;
    }

    checkOrders(folder, printPlans);
    if (checkOnly) return 0;
    std::vector<std::unique_ptr<Size>> tables;
    std::vector<Task> tasks;
    for (int rows : sizes) {
        tables.push_back(std::make_unique<Size>());
        tables.back()->rows = rows;
        openSize(*tables.back(), folder, printPlans);
        for (Task& task : makeTasks(*tables.back())) tasks.push_back(std::move(task));
    }
    registerTasks(tasks);
    SpreadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, tasks);
    benchmark::Shutdown();
    tasks.clear();
    for (auto& z : tables) closeSize(*z);
    if (temporary) std::filesystem::remove_all(folder);
    return 0;
}
