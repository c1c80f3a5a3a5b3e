// The storage layer beside raw SQLite doing the same work through prepared statements, at 1,000,
// 100,000 and 1,000,000 records.
//
// For each size one table of accounts is built once per run in a temporary data folder, by the
// storage layer in its database and as a plain table (the same columns, an index on the number and
// one on the name) in a database of its own beside it, with the connection settings of ours (WAL,
// synchronous NORMAL as ours here, syncAsRaw; the page cache of kPageCacheKib). Each task runs through the storage layer and through raw SQLite: a walk of
// every record in key order, the same walk reading three fields (ours through a view that reads the
// amount, View::reads, which brings the two keys' fields too; raw selecting those three columns),
// 10,000 gets by key, 10,000 adds in one transaction (into the table of
// that size, taken out again untimed), 1,000 puts each of its own (a get by key and a put of the
// record, no transaction around them: each put is a commit), a page of 20 from the middle, and a page of 20 in name order
// after a record in the middle of the records of its name (a few at 1,000 records, thousands at
// 1,000,000: the seek must not read them again). The write-ahead logs are
// checkpointed, untimed, after the build and after each round of adds. After the run a table gives
// the time of ours over raw for each task and size. Options: bench/ratio.h.
//
// Then the same for the PostgreSQL engine against raw libpq (prepared statements, binary results),
// on a throwaway server of the benchmark's own (or the one $REVIKON_PG_TEST names) at 1,000 and
// 100,000 records: the walk, the gets, the adds and the puts. REVIKON_BENCH_SQLITE_ONLY=1 leaves it out.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "cmake/test_main/throwaway_server.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace {

using namespace rv;
using namespace rv::storage;

constexpr int kSizes[] = {1000, 100000, 1000000};
constexpr int kGets = 10000;
constexpr int kAdds = 10000;
constexpr int kPuts = 1000;
constexpr int kPage = 20;
constexpr int NrKey = 0, NavnKey = 1;

struct Account {
    Long number;
    String<40> name;
    Decimal<11, 2> amount;
    Long date;
    String<30> city;
    String<20> phone;
};

using rvbench::check;

// One account as both sides get it: UTF-8 text for raw SQLite, a record for ours. The i-th of a
// table of `rows`: the numbers 10001 upwards in an order that is not the order of adding.
struct Source {
    int number;
    std::string name, city, phone;
    int64_t cents;
    int date;
    Account record;
};

Source source(int i, int rows) {
    static const char* first[] = {"Østby", "Andersen", "Ålesund", "Bergé", "Dahl", "Æsøy", "Kristiansen", "Haugen", "Lie", "Nilsen"};
    static const char* second[] = {"Regnskap", "Revisjon", "Bygg", "Transport", "Rørlegger", "Økonomi", "Konsult", "Eiendom"};
    static const char* suffix[] = {"AS", "ANS", "DA", "& Sønn"};
    static const char* cities[] = {"Oslo", "Bergen", "Trondheim", "Tromsø", "Bodø", "Ålesund", "Førde", "Skien"};
    std::mt19937 rng(static_cast<uint32_t>(i) * 2654435761u + 20240611u);
    Source s;
    s.number = 10001 + static_cast<int>(i < rows ? (static_cast<int64_t>(i) * 7919) % rows : i);
    s.name = std::string(first[rng() % 10]) + ' ' + second[rng() % 8] + ' ' + suffix[rng() % 4];
    s.city = cities[rng() % 8];
    s.phone = std::to_string(40000000 + rng() % 60000000);
    s.cents = static_cast<int64_t>(rng() % 100000000) - 20000000;
    s.date = 76000 + static_cast<int>(rng() % 8000);
    s.record.number = s.number;
    s.record.name = s.name;
    s.record.amount = Dec::fromUnits(s.cents, 2);
    s.record.date = s.date;
    s.record.city = s.city;
    s.record.phone = s.phone;
    return s;
}

// ---- raw SQLite ----

struct RawStatement {
    sqlite3_stmt* s = nullptr;
    RawStatement() = default;
    RawStatement(sqlite3* db, const std::string& sql) {
        check(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK, sql.c_str());
    }
    ~RawStatement() { sqlite3_finalize(s); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(RawStatement&& o) noexcept {
        std::swap(s, o.s);
        return *this;
    }
};

// What a raw reader keeps of a row: the numbers and the text copied into fixed buffers.
struct RawRow {
    int64_t number, cents, date;
    char name[161], city[121], phone[81];
};

void copyText(sqlite3_stmt* s, int col, char* out, size_t cap) {
    const unsigned char* t = sqlite3_column_text(s, col);
    size_t n = static_cast<size_t>(sqlite3_column_bytes(s, col));
    if (n >= cap) n = cap - 1;
    std::memcpy(out, t, n);
    out[n] = 0;
}

void readRaw(sqlite3_stmt* s, RawRow& r) {
    r.number = sqlite3_column_int64(s, 0);
    copyText(s, 1, r.name, sizeof r.name);
    r.cents = sqlite3_column_int64(s, 2);
    r.date = sqlite3_column_int64(s, 3);
    copyText(s, 4, r.city, sizeof r.city);
    copyText(s, 5, r.phone, sizeof r.phone);
}

// Steps through the statement's rows, reading each, and resets it; the number of rows.
int readAllRaw(sqlite3_stmt* s, RawRow& r) {
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        readRaw(s, r);
        ++n;
    }
    sqlite3_reset(s);
    return n;
}

constexpr const char* kRawColumns = "number, name, amount, date, city, phone";

bool rawExec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

void bindRaw(sqlite3_stmt* s, const Source& src) {
    sqlite3_bind_int64(s, 1, src.number);
    sqlite3_bind_text(s, 2, src.name.data(), static_cast<int>(src.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, src.cents);
    sqlite3_bind_int64(s, 4, src.date);
    sqlite3_bind_text(s, 5, src.city.data(), static_cast<int>(src.city.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 6, src.phone.data(), static_cast<int>(src.phone.size()), SQLITE_TRANSIENT);
}

// ---- one size: both tables and what the tasks use ----

Account& account(Table& t) { return *reinterpret_cast<Account*>(t.record()); }

// Our table of `rows` accounts (`diskName` empty: its label in the working folder), and the numbers
// the gets look for and the records the adds bring.
Table& buildOurs(TableDef& def, const std::string& label, const char* prefix, const std::string& diskName, int rows,
                 std::vector<int>& getNumbers, std::vector<Source>& adds) {
    TableBuilder b(label.c_str(), prefix);
    if (!diskName.empty()) b.diskName(diskName);
    def = b.field("NUMMER", FieldType::Long)
              .string("NAVN", 40)
              .decimal("BELOP", 11, 2)
              .field("DATO", FieldType::Long)
              .string("STED", 30)
              .string("TELEFON", 20)
              .key("NrKey", {"NUMMER"}, key::Primary)
              .key("NavnKey", {"NAVN"}, key::Dup | key::NoCase)
              .build();
    registerTable(def);
    std::mt19937 rng(7);
    for (int i = 0; i < kGets; ++i) getNumbers.push_back(10001 + static_cast<int>(rng() % rows));
    for (int i = 0; i < kAdds; ++i) adds.push_back(source(rows + i, rows));
    Table& t = threadTable(def);
    check(t.create() == 0 && t.open() == 0, "our table");
    check(beginTransaction({&t}) == 0, "begin");
    for (int i = 0; i < rows; ++i) {
        Source s = source(i, rows);
        std::memcpy(t.record(), &s.record, sizeof(Account));
        check(t.add() == 0, "add");
    }
    check(commitTransaction() == 0, "commit");
    return t;
}

struct Size {
    int rows = 0;
    TableDef def;
    Table* ours = nullptr;
    std::vector<int> getNumbers;
    std::vector<Source> adds;  // the records the adds bring, numbered after the table's
    int middle = 0;            // the number in the middle of the key order
    // The record of that number in the name key's order: its position there (among the hundreds or
    // thousands of records of the same name) and, on the raw side, its name and row.
    std::string middleByName;
    std::string middleName;
    int64_t middleRow = 0;
    RawStatement rawWalk, rawWalkReads, rawGet, rawInsert, rawPut, rawPage, rawTakeOut, rawNamePage;

    explicit Size(int n) : rows(n) {}

    void build(sqlite3* raw) {
        middle = 10001 + rows / 2;
        Table& t = buildOurs(def, "KONTO_" + std::to_string(rows), "KTO", "", rows, getNumbers, adds);
        ours = &t;
        account(t).number = middle;
        check(t.get(NrKey) == 0, "our middle");
        middleByName = t.position(NavnKey);

        const std::string table = "konto_" + std::to_string(rows);
        check(rawExec(raw, "CREATE TABLE " + table +
                               "(number INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, amount INTEGER NOT NULL, "
                               "date INTEGER NOT NULL, city TEXT NOT NULL, phone TEXT NOT NULL)") &&
                  rawExec(raw, "CREATE UNIQUE INDEX " + table + "_number ON " + table + "(number)") &&
                  rawExec(raw, "CREATE INDEX " + table + "_name ON " + table + "(name)"),
              "raw table");
        const std::string cols = kRawColumns;
        rawInsert = RawStatement(raw, "INSERT INTO " + table + "(" + cols + ") VALUES(?1,?2,?3,?4,?5,?6)");
        check(rawExec(raw, "BEGIN IMMEDIATE"), "raw begin");
        for (int i = 0; i < rows; ++i) {
            bindRaw(rawInsert.s, source(i, rows));
            check(sqlite3_step(rawInsert.s) == SQLITE_DONE, "raw insert");
            sqlite3_reset(rawInsert.s);
        }
        check(rawExec(raw, "COMMIT"), "raw commit");
        rawWalk = RawStatement(raw, "SELECT " + cols + " FROM " + table + " ORDER BY number");
        rawWalkReads = RawStatement(raw, "SELECT number, name, amount FROM " + table + " ORDER BY number");
        rawGet = RawStatement(raw, "SELECT " + cols + " FROM " + table + " WHERE number=?1");
        rawPut = RawStatement(raw, "UPDATE " + table + " SET name=?2, amount=?3, date=?4, city=?5, phone=?6 WHERE number=?1");
        rawPage = RawStatement(raw, "SELECT " + cols + " FROM " + table + " WHERE number>=?1 ORDER BY number LIMIT ?2");
        rawTakeOut = RawStatement(raw, "DELETE FROM " + table + " WHERE number>=?1");
        // After a record in name order: the rest of its name by row, then the names after it.
        const std::string named = "SELECT " + cols + ",rowid FROM " + table;
        rawNamePage = RawStatement(raw, named + " WHERE name=?1 AND rowid>?2 UNION ALL " + named + " WHERE name>?1 ORDER BY 2,7 LIMIT ?3");
        RawStatement where(raw, "SELECT name,rowid FROM " + table + " WHERE number=?1");
        sqlite3_bind_int64(where.s, 1, middle);
        check(sqlite3_step(where.s) == SQLITE_ROW, "raw middle");
        middleName = reinterpret_cast<const char*>(sqlite3_column_text(where.s, 0));
        middleRow = sqlite3_column_int64(where.s, 1);
    }
};

struct Data {
    std::string folder;
    std::filesystem::path previousFolder;
    sqlite3* raw = nullptr;
    sqlite3* oursFile = nullptr;  // our database, for checkpoints only
    std::deque<Size> sizes;  // a Table keeps its definition's address

    // Both write-ahead logs copied into their databases and emptied, untimed: every timed task starts
    // from the same state, and no checkpoint falls into one run and not the next.
    void checkpoint() {
        check(rawExec(oursFile, "PRAGMA wal_checkpoint(TRUNCATE)") && rawExec(raw, "PRAGMA wal_checkpoint(TRUNCATE)"), "checkpoint");
    }

    void build(const rvbench::Options& options) {
        char templ[] = "/tmp/rv-storage-bench-XXXXXX";
        check(mkdtemp(templ) != nullptr, "temporary folder");
        folder = templ;
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        check(rv::storage::openSqlite("raw.db", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX) == SQLITE_OK, "raw open");
        check(rawExec(raw, "PRAGMA journal_mode=WAL") && rawExec(raw, "PRAGMA synchronous=NORMAL") &&
                  rawExec(raw, "PRAGMA cache_size=-" + std::to_string(kPageCacheKib)),
              "raw pragmas");
        for (int n : kSizes)
            if (options.wants(n)) sizes.emplace_back(n).build(raw);
        check(rv::storage::openSqlite("revikon.db", &oursFile, SQLITE_OPEN_READWRITE) == SQLITE_OK, "our database");
        checkpoint();
    }

    void tearDown() {
        sizes.clear();
        sqlite3_close(oursFile);
        sqlite3_close(raw);
        closeThreadStorage();
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }
};

Data data;

// ---- (a) every record in key order ----

// Ours, on either engine (Size or PgSize).
template <class Z>
void walkOurs(benchmark::State& state, Z* z) {
    Table& t = *z->ours;
    for (auto _ : state) {
        int n = 0;
        t.set(NrKey);
        while (t.next() == 0) ++n;
        check(n == z->rows, "our walk");
        benchmark::DoNotOptimize(t.record());
    }
}

void walkRaw(benchmark::State& state, Size* z) {
    sqlite3_stmt* s = z->rawWalk.s;
    RawRow r;
    for (auto _ : state) {
        const int n = readAllRaw(s, r);
        check(n == z->rows, "raw walk");
        benchmark::DoNotOptimize(r);
    }
}

// ---- (a') every record in key order, three fields of each ----

void walkReadsOurs(benchmark::State& state, Size* z) {
    View v(*z->ours);
    v.order(NrKey).reads({"BELOP"});
    for (auto _ : state) {
        int n = 0;
        v.set();
        while (v.next() == 0) ++n;
        check(n == z->rows, "our walk of three fields");
        benchmark::DoNotOptimize(v.primary().record());
    }
}

void walkReadsRaw(benchmark::State& state, Size* z) {
    sqlite3_stmt* s = z->rawWalkReads.s;
    RawRow r;
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            r.number = sqlite3_column_int64(s, 0);
            copyText(s, 1, r.name, sizeof r.name);
            r.cents = sqlite3_column_int64(s, 2);
            ++n;
        }
        sqlite3_reset(s);
        check(n == z->rows, "raw walk of three fields");
        benchmark::DoNotOptimize(r);
    }
}

// ---- (b) gets by key ----

template <class Z>
void getOurs(benchmark::State& state, Z* z) {
    Table& t = *z->ours;
    for (auto _ : state) {
        for (int number : z->getNumbers) {
            account(t).number = number;
            if (t.get(NrKey) != 0) check(false, "our get");
        }
        benchmark::DoNotOptimize(t.record());
    }
}

void getRaw(benchmark::State& state, Size* z) {
    sqlite3_stmt* s = z->rawGet.s;
    RawRow r;
    for (auto _ : state) {
        for (int number : z->getNumbers) {
            sqlite3_bind_int64(s, 1, number);
            if (sqlite3_step(s) != SQLITE_ROW) check(false, "raw get");
            readRaw(s, r);
            sqlite3_reset(s);
        }
        benchmark::DoNotOptimize(r);
    }
}

// ---- (c) adds in one transaction into the table, taken out again untimed ----

// The timed part of each side on its own (an entry of its own in a callgrind profile,
// bench/callgrind_timed.sh); the position of the first record added. Ours on either engine.
template <class Z>
[[gnu::noinline]] std::string addedOurs(Table& t, Z* z) {
    check(beginTransaction({&t}) == 0, "begin");
    std::memcpy(t.record(), &z->adds[0].record, sizeof(Account));
    if (t.add() != 0) check(false, "our add");
    std::string first = t.position(kRecordOrder);
    for (int i = 1; i < kAdds; ++i) {
        std::memcpy(t.record(), &z->adds[i].record, sizeof(Account));
        if (t.add() != 0) check(false, "our add");
    }
    check(commitTransaction() == 0, "commit");
    return first;
}

[[gnu::noinline]] void addedRaw(Size* z) {
    sqlite3_stmt* s = z->rawInsert.s;
    check(rawExec(data.raw, "BEGIN IMMEDIATE"), "raw begin");
    for (const Source& src : z->adds) {
        bindRaw(s, src);
        if (sqlite3_step(s) != SQLITE_DONE) check(false, "raw insert");
        sqlite3_reset(s);
    }
    check(rawExec(data.raw, "COMMIT"), "raw commit");
}

// The adds are taken out again untimed, and then `settle` (SQLite: the checkpoint).
template <class Z>
void addOursThen(benchmark::State& state, Z* z, void (*settle)()) {
    Table& t = *z->ours;
    for (auto _ : state) {
        const std::string first = addedOurs(t, z);
        state.PauseTiming();
        check(beginTransaction({&t}) == 0 && t.reset(first) == 0, "take out");
        while (t.next() == 0) check(t.erase() == 0, "take out");
        check(commitTransaction() == 0, "take out");
        if (settle) settle();
        state.ResumeTiming();
    }
}

void addOurs(benchmark::State& state, Size* z) {
    addOursThen(state, z, [] { data.checkpoint(); });
}

void addRaw(benchmark::State& state, Size* z) {
    for (auto _ : state) {
        addedRaw(z);
        state.PauseTiming();
        sqlite3_bind_int64(z->rawTakeOut.s, 1, z->adds[0].number);
        check(sqlite3_step(z->rawTakeOut.s) == SQLITE_DONE, "raw take out");
        sqlite3_reset(z->rawTakeOut.s);
        data.checkpoint();
        state.ResumeTiming();
    }
}

// ---- (d) puts, each its own write ----

// Ours on either engine: the record got by key, its date raised, put.
template <class Z>
void putOurs(benchmark::State& state, Z* z, void (*settle)()) {
    Table& t = *z->ours;
    for (auto _ : state) {
        for (int i = 0; i < kPuts; ++i) {
            account(t).number = z->getNumbers[i];
            if (t.get(NrKey) != 0) check(false, "our get");
            ++account(t).date;
            if (t.put() != 0) check(false, "our put");
        }
        if (settle) {
            state.PauseTiming();
            settle();
            state.ResumeTiming();
        }
    }
}

void putOursSqlite(benchmark::State& state, Size* z) {
    putOurs(state, z, [] { data.checkpoint(); });
}

void putRaw(benchmark::State& state, Size* z) {
    sqlite3_stmt* g = z->rawGet.s;
    sqlite3_stmt* u = z->rawPut.s;
    RawRow r;
    for (auto _ : state) {
        for (int i = 0; i < kPuts; ++i) {
            sqlite3_bind_int64(g, 1, z->getNumbers[i]);
            if (sqlite3_step(g) != SQLITE_ROW) check(false, "raw get");
            readRaw(g, r);
            sqlite3_reset(g);
            sqlite3_bind_int64(u, 1, r.number);
            sqlite3_bind_text(u, 2, r.name, -1, SQLITE_STATIC);
            sqlite3_bind_int64(u, 3, r.cents);
            sqlite3_bind_int64(u, 4, r.date + 1);
            sqlite3_bind_text(u, 5, r.city, -1, SQLITE_STATIC);
            sqlite3_bind_text(u, 6, r.phone, -1, SQLITE_STATIC);
            if (sqlite3_step(u) != SQLITE_DONE) check(false, "raw put");
            sqlite3_reset(u);
        }
        state.PauseTiming();
        data.checkpoint();
        state.ResumeTiming();
    }
}

// ---- (e) a page of 20 from the middle ----

void readPageOurs(View& v, Size* z) {
    Table& t = v.primary();
    account(t).number = z->middle;
    v.setFrom();
    v.readAhead(kPage);
    int n = 0;
    while (n < kPage && v.next() == 0) ++n;
    check(n == kPage && account(t).number == z->middle + kPage - 1, "our page");
}

void pageOurs(benchmark::State& state, Size* z) {
    View v(*z->ours);
    v.order(NrKey);
    for (auto _ : state) readPageOurs(v, z);
}

void pageRaw(benchmark::State& state, Size* z) {
    sqlite3_stmt* s = z->rawPage.s;
    RawRow r;
    for (auto _ : state) {
        sqlite3_bind_int64(s, 1, z->middle);
        sqlite3_bind_int(s, 2, kPage);
        const int n = readAllRaw(s, r);
        check(n == kPage && r.number == z->middle + kPage - 1, "raw page");
    }
}

// ---- (f) a page of 20 in name order, after a record among many of the same name ----

void readNamePageOurs(Table& t, Size* z) {
    t.standAt(z->middleByName);
    t.readAhead(kPage);
    int n = 0;
    while (n < kPage && t.next() == 0) ++n;
    check(n == kPage, "our page by name");
}

void namePageOurs(benchmark::State& state, Size* z) {
    for (auto _ : state) readNamePageOurs(*z->ours, z);
}

// The statements of both pages prepared before anything is timed, as the raw side's are: so that
// a page run once (--once, for callgrind) counts a page and not the making of its statement.
void warmUp(Size& z) {
    View v(*z.ours);
    v.order(NrKey);
    readPageOurs(v, &z);
    readNamePageOurs(*z.ours, &z);
}

void namePageRaw(benchmark::State& state, Size* z) {
    sqlite3_stmt* s = z->rawNamePage.s;
    RawRow r;
    for (auto _ : state) {
        sqlite3_bind_text(s, 1, z->middleName.data(), static_cast<int>(z->middleName.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, z->middleRow);
        sqlite3_bind_int(s, 3, kPage);
        const int n = readAllRaw(s, r);
        check(n == kPage, "raw page by name");
    }
}

struct Task {
    const char* name;
    const char* what;
    void (*ours)(benchmark::State&, Size*);
    void (*raw)(benchmark::State&, Size*);
    benchmark::TimeUnit unit;
    double limit;  // the ratio aimed at
};

const Task kTasks[] = {
    {"walk", "walk every record in key order", walkOurs<Size>, walkRaw, benchmark::kMillisecond, 1.2},
    {"walkreads", "the walk reading three fields", walkReadsOurs, walkReadsRaw, benchmark::kMillisecond, 1.2},
    {"get", "10,000 gets by key", getOurs<Size>, getRaw, benchmark::kMillisecond, 1.2},
    {"add", "10,000 adds in one transaction", addOurs, addRaw, benchmark::kMillisecond, 1.5},
    {"put", "1,000 gets and puts, each put its own commit", putOursSqlite, putRaw, benchmark::kMillisecond, 1.5},
    {"page", "a page of 20 from the middle", pageOurs, pageRaw, benchmark::kMicrosecond, 1.3},
    {"namepage", "a page of 20 inside a name's records", namePageOurs, namePageRaw, benchmark::kMicrosecond, 1.3},
};

std::string runName(const Task& t, const Size& z, const char* side) { return std::string(t.name) + '/' + std::to_string(z.rows) + '/' + side; }

// ---- the PostgreSQL engine against raw libpq ----

constexpr int kPgSizes[] = {1000, 100000};

PGresult* pgCheck(PGresult* r, const char* what) {
    const ExecStatusType st = PQresultStatus(r);
    check(st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK, what);
    return r;
}

void pgExec(PGconn* c, const std::string& sql) { PQclear(pgCheck(PQexec(c, sql.c_str()), sql.c_str())); }

int64_t pgInt(const PGresult* r, int row, int col) {
    uint64_t v;
    std::memcpy(&v, PQgetvalue(r, row, col), 8);
    return static_cast<int64_t>(be64toh(v));
}

void pgText(const PGresult* r, int row, int col, char* out, size_t cap) {
    size_t n = static_cast<size_t>(PQgetlength(r, row, col));
    if (n >= cap) n = cap - 1;
    std::memcpy(out, PQgetvalue(r, row, col), n);
    out[n] = 0;
}

void readPgRaw(const PGresult* r, int row, RawRow& out) {
    out.number = pgInt(r, row, 0);
    pgText(r, row, 1, out.name, sizeof out.name);
    out.cents = pgInt(r, row, 2);
    out.date = pgInt(r, row, 3);
    pgText(r, row, 4, out.city, sizeof out.city);
    pgText(r, row, 5, out.phone, sizeof out.phone);
}

struct PgSize {
    int rows = 0;
    TableDef def;
    Table* ours = nullptr;
    std::vector<int> getNumbers;
    std::vector<Source> adds;
    std::string table;

    explicit PgSize(int n) : rows(n) {}

    void insertRaw(PGconn* raw, const Source& src) {
        const std::string number = std::to_string(src.number), cents = std::to_string(src.cents), date = std::to_string(src.date);
        const char* values[] = {number.c_str(), src.name.c_str(), cents.c_str(), date.c_str(), src.city.c_str(), src.phone.c_str()};
        PGresult* r = PQexecPrepared(raw, ("ins" + table).c_str(), 6, values, nullptr, nullptr, 1);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) check(false, "raw insert");
        PQclear(r);
    }

    void build(PGconn* raw) {
        const std::string label = "PGKONTO_" + std::to_string(rows);
        Table& t = buildOurs(def, label, "PGK", "pg\\" + label, rows, getNumbers, adds);
        ours = &t;

        table = "konto_" + std::to_string(rows);
        pgExec(raw, "CREATE TABLE " + table + "(number BIGINT NOT NULL, name TEXT NOT NULL COLLATE \"C\", amount BIGINT NOT NULL, "
                                              "date BIGINT NOT NULL, city TEXT NOT NULL, phone TEXT NOT NULL)");
        pgExec(raw, "CREATE UNIQUE INDEX " + table + "_number ON " + table + "(number)");
        pgExec(raw, "CREATE INDEX " + table + "_name ON " + table + "(name)");
        const std::string cols = kRawColumns;
        PQclear(pgCheck(PQprepare(raw, ("ins" + table).c_str(), ("INSERT INTO " + table + "(" + cols + ") VALUES($1,$2,$3,$4,$5,$6)").c_str(),
                                  0, nullptr),
                        "raw prepare"));
        PQclear(pgCheck(PQprepare(raw, ("walk" + table).c_str(), ("SELECT " + cols + " FROM " + table + " ORDER BY number").c_str(), 0,
                                  nullptr),
                        "raw prepare"));
        PQclear(pgCheck(PQprepare(raw, ("get" + table).c_str(), ("SELECT " + cols + " FROM " + table + " WHERE number=$1").c_str(), 0,
                                  nullptr),
                        "raw prepare"));
        PQclear(pgCheck(PQprepare(raw, ("put" + table).c_str(),
                                  ("UPDATE " + table + " SET name=$2, amount=$3, date=$4, city=$5, phone=$6 WHERE number=$1").c_str(), 0, nullptr),
                        "raw prepare"));
        PQclear(pgCheck(PQprepare(raw, ("out" + table).c_str(), ("DELETE FROM " + table + " WHERE number>=$1").c_str(), 0, nullptr),
                        "raw prepare"));
        pgExec(raw, "BEGIN");
        for (int i = 0; i < rows; ++i) insertRaw(raw, source(i, rows));
        pgExec(raw, "COMMIT");
        pgExec(raw, "ANALYZE");  // both sides' tables, ours in the data folder's schema too
    }
};

struct PgData {
    rvtest::ThrowawayServer server;
    PGconn* raw = nullptr;
    std::deque<PgSize> sizes;

    bool build(const rvbench::Options& options) {
        if (const char* only = std::getenv("REVIKON_BENCH_SQLITE_ONLY"); only && *only == '1') return false;
        // After the SQLite side is built: its folder keeps the connection it has.
        if (!std::getenv("REVIKON_PG_TEST") && !server.start()) return false;
        std::filesystem::create_directory("pg");
        raw = PQconnectdb(std::getenv("REVIKON_PG_TEST"));
        check(PQstatus(raw) == CONNECTION_OK, "raw libpq connection");
        pgExec(raw, "CREATE SCHEMA raw");
        pgExec(raw, "SET search_path TO raw");
        for (int n : kPgSizes)
            if (options.wants(n)) sizes.emplace_back(n).build(raw);
        return true;
    }

    void tearDown() {
        sizes.clear();
        if (raw) PQfinish(raw);
    }
};

PgData pgData;

void pgWalkRaw(benchmark::State& state, PgSize* z) {
    RawRow r;
    for (auto _ : state) {
        PGresult* res = PQexecPrepared(pgData.raw, ("walk" + z->table).c_str(), 0, nullptr, nullptr, nullptr, 1);
        const int n = PQntuples(res);
        for (int i = 0; i < n; ++i) readPgRaw(res, i, r);
        PQclear(res);
        check(n == z->rows, "raw walk");
        benchmark::DoNotOptimize(r);
    }
}

void pgGetRaw(benchmark::State& state, PgSize* z) {
    RawRow r;
    const std::string name = "get" + z->table;
    for (auto _ : state) {
        for (int number : z->getNumbers) {
            const std::string n = std::to_string(number);
            const char* values[] = {n.c_str()};
            PGresult* res = PQexecPrepared(pgData.raw, name.c_str(), 1, values, nullptr, nullptr, 1);
            if (PQntuples(res) != 1) check(false, "raw get");
            readPgRaw(res, 0, r);
            PQclear(res);
        }
        benchmark::DoNotOptimize(r);
    }
}

void pgAddOurs(benchmark::State& state, PgSize* z) { addOursThen(state, z, nullptr); }

void pgAddRaw(benchmark::State& state, PgSize* z) {
    for (auto _ : state) {
        pgExec(pgData.raw, "BEGIN");
        for (const Source& src : z->adds) z->insertRaw(pgData.raw, src);
        pgExec(pgData.raw, "COMMIT");
        state.PauseTiming();
        const std::string first = std::to_string(z->adds[0].number);
        const char* values[] = {first.c_str()};
        PQclear(pgCheck(PQexecPrepared(pgData.raw, ("out" + z->table).c_str(), 1, values, nullptr, nullptr, 0), "raw take out"));
        state.ResumeTiming();
    }
}

void pgPutOurs(benchmark::State& state, PgSize* z) { putOurs(state, z, nullptr); }

void pgPutRaw(benchmark::State& state, PgSize* z) {
    RawRow r;
    const std::string get = "get" + z->table, put = "put" + z->table;
    for (auto _ : state) {
        for (int i = 0; i < kPuts; ++i) {
            const std::string n = std::to_string(z->getNumbers[i]);
            const char* key[] = {n.c_str()};
            PGresult* res = PQexecPrepared(pgData.raw, get.c_str(), 1, key, nullptr, nullptr, 1);
            if (PQntuples(res) != 1) check(false, "raw get");
            readPgRaw(res, 0, r);
            PQclear(res);
            const std::string cents = std::to_string(r.cents), date = std::to_string(r.date + 1);
            const char* values[] = {n.c_str(), r.name, cents.c_str(), date.c_str(), r.city, r.phone};
            res = PQexecPrepared(pgData.raw, put.c_str(), 6, values, nullptr, nullptr, 1);
            if (PQresultStatus(res) != PGRES_COMMAND_OK) check(false, "raw put");
            PQclear(res);
        }
    }
}

struct PgTask {
    const char* name;
    const char* what;
    void (*ours)(benchmark::State&, PgSize*);
    void (*raw)(benchmark::State&, PgSize*);
    double limit;
};

const PgTask kPgTasks[] = {
    {"pg-walk", "walk every record in key order", walkOurs<PgSize>, pgWalkRaw, 1.5},
    {"pg-get", "10,000 gets by key", getOurs<PgSize>, pgGetRaw, 1.5},
    {"pg-add", "10,000 adds in one transaction", pgAddOurs, pgAddRaw, 1.5},
    {"pg-put", "1,000 gets and puts, each put its own commit", pgPutOurs, pgPutRaw, 1.5},
};

std::string pgRunName(const PgTask& t, const PgSize& z, const char* side) {
    return std::string(t.name) + '/' + std::to_string(z.rows) + '/' + side;
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A server named in $REVIKON_PG_TEST would take the SQLite side's folder too: it is named
    // again once that side is built.
    const char* named = std::getenv("REVIKON_PG_TEST");
    const std::string namedServer = named ? named : "";
    if (named) ::unsetenv("REVIKON_PG_TEST");
    data.build(options);
    if (!namedServer.empty()) ::setenv("REVIKON_PG_TEST", namedServer.c_str(), 1);
    for (Size& z : data.sizes) warmUp(z);
    const bool withServer = pgData.build(options);
    for (PgSize& z : pgData.sizes)
        for (const PgTask& t : kPgTasks) {
            options.apply(benchmark::RegisterBenchmark(pgRunName(t, z, "ours").c_str(), t.ours, &z)->Unit(benchmark::kMillisecond));
            options.apply(benchmark::RegisterBenchmark(pgRunName(t, z, "raw").c_str(), t.raw, &z)->Unit(benchmark::kMillisecond));
        }
    for (Size& z : data.sizes)
        for (const Task& t : kTasks) {
            options.apply(benchmark::RegisterBenchmark(runName(t, z, "ours").c_str(), t.ours, &z)->Unit(t.unit));
            options.apply(benchmark::RegisterBenchmark(runName(t, z, "raw").c_str(), t.raw, &z)->Unit(t.unit));
        }
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    rvbench::printHeader("storage layer against raw SQLite");
    for (const Size& z : data.sizes)
        for (const Task& t : kTasks) {
            rvbench::RatioReporter::Times o, r;
            if (!reporter.pair(runName(t, z, "ours"), runName(t, z, "raw"), o, r)) continue;
            const bool ms = t.unit == benchmark::kMillisecond;
            rvbench::printRatio(std::string(t.what) + ", " + std::to_string(z.rows), o, r, ms ? 1e3 : 1e6, ms ? "ms" : "us", t.limit);
        }
    if (withServer) {
        rvbench::printHeader("PostgreSQL engine against raw libpq");
        for (const PgSize& z : pgData.sizes)
            for (const PgTask& t : kPgTasks) {
                rvbench::RatioReporter::Times o, r;
                if (!reporter.pair(pgRunName(t, z, "ours"), pgRunName(t, z, "raw"), o, r)) continue;
                rvbench::printRatio(std::string(t.what) + ", " + std::to_string(z.rows), o, r, 1e3, "ms", t.limit);
            }
    }
    benchmark::Shutdown();
    pgData.tearDown();
    data.tearDown();
    return 0;
}
