// The storage layer beside raw SQLite doing the same work through prepared statements.
//
// One table of 100,000 accounts is built once in a temporary data folder, by the storage layer in
// its database and as a plain table (the same columns, an index on the number and one on the name)
// in a database of its own next to it. Each task runs once through the storage layer and
// once through raw SQLite; after the run a table gives the time of ours over raw for each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace {

using namespace rv;
using namespace rv::storage;

constexpr int kRows = 100000;
constexpr int kGets = 10000;
constexpr int kAdds = 10000;
constexpr int kPage = 20;
constexpr int NrKey = 0;

struct Account {
    Long number;
    String<40> name;
    Decimal<11, 2> amount;
    Long date;
    String<30> city;
    String<20> phone;
};

TableDef makeAccountDef(const char* label) {
    TableDef d = TableBuilder(label, "KTO")
                     .field("NUMMER", FieldType::Long)
                     .string("NAVN", 40)
                     .decimal("BELOP", 11, 2)
                     .field("DATO", FieldType::Long)
                     .string("STED", 30)
                     .string("TELEFON", 20)
                     .key("NrKey", {"NUMMER"}, key::Primary)
                     .key("NavnKey", {"NAVN"}, key::Dup | key::NoCase)
                     .build();
    registerTable(d);
    return d;
}

TableDef& accountDef() {
    static TableDef def = makeAccountDef("KONTO");
    return def;
}

TableDef& newAccountDef() {  // the table the adds go into
    static TableDef def = makeAccountDef("KONTO_NY");
    return def;
}

// One account as both sides get it: UTF-8 text for raw SQLite, a record for ours.
struct Source {
    int number;
    std::string name, city, phone;
    int64_t cents;
    int date;
    Account record;
};

std::vector<Source> makeSources() {
    const char* first[] = {"Østby", "Andersen", "Ålesund", "Bergé", "Dahl", "Æsøy", "Kristiansen", "Haugen", "Lie", "Nilsen"};
    const char* second[] = {"Regnskap", "Revisjon", "Bygg", "Transport", "Rørlegger", "Økonomi", "Konsult", "Eiendom"};
    const char* suffix[] = {"AS", "ANS", "DA", "& Sønn"};
    const char* cities[] = {"Oslo", "Bergen", "Trondheim", "Tromsø", "Bodø", "Ålesund", "Førde", "Skien"};
    std::mt19937 rng(20240611);
    std::vector<int> numbers(kRows);
    for (int i = 0; i < kRows; ++i) numbers[i] = 10001 + i;
    for (int i = kRows - 1; i > 0; --i) std::swap(numbers[i], numbers[rng() % (i + 1)]);
    std::vector<Source> out(kRows);
    for (int i = 0; i < kRows; ++i) {
        Source& s = out[i];
        s.number = numbers[i];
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
    }
    return out;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "storage_bench: %s failed\n", what);
        std::exit(1);
    }
}

// ---- raw SQLite ----

struct RawStatement {
    sqlite3_stmt* s = nullptr;
    RawStatement() = default;
    RawStatement(sqlite3* db, const char* sql) {
        check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK, sql);
    }
    ~RawStatement() { sqlite3_finalize(s); }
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

constexpr const char* kRawColumns = "number, name, amount, date, city, phone";

bool rawExec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

void makeRawTable(sqlite3* db, const char* name) {
    std::string t = name;
    check(rawExec(db, "DROP TABLE IF EXISTS " + t) &&
              rawExec(db, "CREATE TABLE " + t + "(number INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, amount INTEGER NOT NULL, "
                                                "date INTEGER NOT NULL, city TEXT NOT NULL, phone TEXT NOT NULL)") &&
              rawExec(db, "CREATE UNIQUE INDEX " + t + "_number ON " + t + "(number)") &&
              rawExec(db, "CREATE INDEX " + t + "_name ON " + t + "(name)"),
          "raw table");
}

void bindRaw(sqlite3_stmt* s, const Source& src) {
    sqlite3_bind_int64(s, 1, src.number);
    sqlite3_bind_text(s, 2, src.name.data(), static_cast<int>(src.name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 3, src.cents);
    sqlite3_bind_int64(s, 4, src.date);
    sqlite3_bind_text(s, 5, src.city.data(), static_cast<int>(src.city.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 6, src.phone.data(), static_cast<int>(src.phone.size()), SQLITE_STATIC);
}

// ---- the shared data ----

struct Data {
    std::string folder;
    std::filesystem::path previousFolder;
    std::vector<Source> sources;
    std::vector<int> getNumbers;
    int middle = 0;  // the number in the middle of the key order
    Table* ours = nullptr;
    Table* oursNew = nullptr;
    sqlite3* raw = nullptr;
    RawStatement rawWalk, rawGet, rawInsertNew, rawPage;

    void build() {
        char templ[] = "/tmp/rv-storage-bench-XXXXXX";
        check(mkdtemp(templ) != nullptr, "temporary folder");
        folder = templ;
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        sources = makeSources();
        middle = 10001 + kRows / 2;
        std::mt19937 rng(7);
        for (int i = 0; i < kGets; ++i) getNumbers.push_back(10001 + static_cast<int>(rng() % kRows));

        Table& t = threadTable(accountDef());
        check(t.create() == 0 && t.open() == 0, "our table");
        check(beginTransaction({&t}) == 0, "begin");
        for (const Source& s : sources) {
            std::memcpy(t.record(), &s.record, sizeof(Account));
            check(t.add() == 0, "add");
        }
        check(commitTransaction() == 0, "commit");
        ours = &t;
        Table& n = threadTable(newAccountDef());
        check(n.create() == 0 && n.open() == 0, "our new table");
        oursNew = &n;

        check(sqlite3_open_v2("raw.db", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK, "raw open");
        check(rawExec(raw, "PRAGMA journal_mode=WAL") && rawExec(raw, "PRAGMA synchronous=NORMAL"), "raw pragmas");
        makeRawTable(raw, "konto");
        makeRawTable(raw, "konto_ny");
        {
            std::string sql = std::string("INSERT INTO konto(") + kRawColumns + ") VALUES(?1,?2,?3,?4,?5,?6)";
            RawStatement insert(raw, sql.c_str());
            check(rawExec(raw, "BEGIN IMMEDIATE"), "raw begin");
            for (const Source& s : sources) {
                bindRaw(insert.s, s);
                check(sqlite3_step(insert.s) == SQLITE_DONE, "raw insert");
                sqlite3_reset(insert.s);
            }
            check(rawExec(raw, "COMMIT"), "raw commit");
        }
        std::string cols = kRawColumns;
        rawWalk = RawStatement(raw, ("SELECT " + cols + " FROM konto ORDER BY number").c_str());
        rawGet = RawStatement(raw, ("SELECT " + cols + " FROM konto WHERE number=?1").c_str());
        rawInsertNew = RawStatement(raw, ("INSERT INTO konto_ny(" + cols + ") VALUES(?1,?2,?3,?4,?5,?6)").c_str());
        rawPage = RawStatement(raw, ("SELECT " + cols + " FROM konto WHERE number>=?1 ORDER BY number LIMIT ?2").c_str());
    }

    void tearDown() {
        rawWalk = RawStatement();
        rawGet = RawStatement();
        rawInsertNew = RawStatement();
        rawPage = RawStatement();
        sqlite3_close(raw);
        closeThreadStorage();
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }
};

Data data;

Account& account(Table& t) { return *reinterpret_cast<Account*>(t.record()); }

// ---- (a) every record in key order ----

void walkOurs(benchmark::State& state) {
    Table& t = *data.ours;
    for (auto _ : state) {
        int n = 0;
        t.set(NrKey);
        while (t.next() == 0) ++n;
        check(n == kRows, "our walk");
        benchmark::DoNotOptimize(t.record());
    }
}

void walkRaw(benchmark::State& state) {
    sqlite3_stmt* s = data.rawWalk.s;
    RawRow r;
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            readRaw(s, r);
            ++n;
        }
        sqlite3_reset(s);
        check(n == kRows, "raw walk");
        benchmark::DoNotOptimize(r);
    }
}

// ---- (b) gets by key ----

void getOurs(benchmark::State& state) {
    Table& t = *data.ours;
    for (auto _ : state) {
        for (int number : data.getNumbers) {
            account(t).number = number;
            if (t.get(NrKey) != 0) check(false, "our get");
        }
        benchmark::DoNotOptimize(t.record());
    }
}

void getRaw(benchmark::State& state) {
    sqlite3_stmt* s = data.rawGet.s;
    RawRow r;
    for (auto _ : state) {
        for (int number : data.getNumbers) {
            sqlite3_bind_int64(s, 1, number);
            if (sqlite3_step(s) != SQLITE_ROW) check(false, "raw get");
            readRaw(s, r);
            sqlite3_reset(s);
        }
        benchmark::DoNotOptimize(r);
    }
}

// ---- (c) adds in one transaction, into an empty table ----

void addOurs(benchmark::State& state) {
    Table& t = *data.oursNew;
    for (auto _ : state) {
        state.PauseTiming();
        t.close();
        check(t.removeFile() == 0 && t.create() == 0 && t.open() == 0, "our new table");
        state.ResumeTiming();
        check(beginTransaction({&t}) == 0, "begin");
        for (int i = 0; i < kAdds; ++i) {
            std::memcpy(t.record(), &data.sources[i].record, sizeof(Account));
            if (t.add() != 0) check(false, "our add");
        }
        check(commitTransaction() == 0, "commit");
    }
}

void addRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        data.rawInsertNew = RawStatement();
        makeRawTable(data.raw, "konto_ny");
        data.rawInsertNew = RawStatement(data.raw, (std::string("INSERT INTO konto_ny(") + kRawColumns + ") VALUES(?1,?2,?3,?4,?5,?6)").c_str());
        state.ResumeTiming();
        sqlite3_stmt* s = data.rawInsertNew.s;
        check(rawExec(data.raw, "BEGIN IMMEDIATE"), "raw begin");
        for (int i = 0; i < kAdds; ++i) {
            bindRaw(s, data.sources[i]);
            if (sqlite3_step(s) != SQLITE_DONE) check(false, "raw insert");
            sqlite3_reset(s);
        }
        check(rawExec(data.raw, "COMMIT"), "raw commit");
    }
}

// ---- (d) a page of 20 from the middle ----

void pageOurs(benchmark::State& state) {
    Table& t = *data.ours;
    View v(t);
    v.order(NrKey);
    for (auto _ : state) {
        account(t).number = data.middle;
        v.setFrom();
        v.readAhead(kPage);
        int n = 0;
        while (n < kPage && v.next() == 0) ++n;
        check(n == kPage && account(t).number == data.middle + kPage - 1, "our page");
    }
}

void pageRaw(benchmark::State& state) {
    sqlite3_stmt* s = data.rawPage.s;
    RawRow r;
    for (auto _ : state) {
        sqlite3_bind_int64(s, 1, data.middle);
        sqlite3_bind_int(s, 2, kPage);
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            readRaw(s, r);
            ++n;
        }
        sqlite3_reset(s);
        check(n == kPage && r.number == data.middle + kPage - 1, "raw page");
    }
}

struct Pair {
    const char* name;
    const char* what;
    void (*ours)(benchmark::State&);
    void (*raw)(benchmark::State&);
    benchmark::TimeUnit unit;
};

const Pair kPairs[] = {
    {"walk", "walk 100,000 records in key order", walkOurs, walkRaw, benchmark::kMillisecond},
    {"get", "10,000 gets by key", getOurs, getRaw, benchmark::kMillisecond},
    {"add", "10,000 adds in one transaction", addOurs, addRaw, benchmark::kMillisecond},
    {"page", "a page of 20 from the middle", pageOurs, pageRaw, benchmark::kMicrosecond},
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    for (const Pair& p : kPairs) {
        benchmark::RegisterBenchmark((std::string(p.name) + "/ours").c_str(), p.ours)->Unit(p.unit);
        benchmark::RegisterBenchmark((std::string(p.name) + "/raw").c_str(), p.raw)->Unit(p.unit);
    }
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-36s %12s %12s %9s\n", "storage layer against raw SQLite", "ours", "raw", "ours/raw");
    for (const Pair& p : kPairs) {
        auto o = reporter.seconds.find(std::string(p.name) + "/ours");
        auto r = reporter.seconds.find(std::string(p.name) + "/raw");
        if (o == reporter.seconds.end() || r == reporter.seconds.end()) continue;
        double scale = p.unit == benchmark::kMillisecond ? 1e3 : 1e6;
        const char* unit = p.unit == benchmark::kMillisecond ? "ms" : "us";
        double ratio = o->second / r->second;
        std::printf("%-36s %9.3f %s %9.3f %s %9.2f%s\n", p.what, o->second * scale, unit, r->second * scale, unit, ratio,
                    ratio > 1.5 ? "  over 1.5" : "");
    }
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
