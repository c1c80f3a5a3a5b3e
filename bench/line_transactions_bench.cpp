// The totals under the list of transactions behind a draft line beside raw SQLite doing the same.
//
// Built once in a temporary data folder, by the storage layer and as plain tables in a database of
// its own: a line with 10,000 references (every hundredth of amount 0, reset for good) among 30,000
// of other lines, their transactions, an adjustment for every tenth transaction and a waiting change
// for every fiftieth.
// - "totals": lineTransactionTotals, the sums the list shows (amounts, hours, adjustment hours with
//   the waiting ones before the stored ones), beside one SELECT SUM ... with the same three outer
//   joins in raw SQLite (indexes on the references' line and the joined keys).
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL: syncAsRaw). After the runs
// the time of ours over raw is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "invoicing/drafts/transactions.h"
#include "invoicing/records/work_tables.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr int kReferences = 40000;
constexpr long kLine = 2;  // every fourth reference: 10,000
constexpr int kLines = 4;

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

long lineOf(int i) { return 1 + i % kLines; }
int64_t amountOf(int i) { return i % 100 == 0 ? 0 : 100000 + i % 997; }  // hundredths
int hundredthsOf(int i) { return 25 + i % 700; }
bool adjusted(int i) { return i % 10 == 0; }
bool waiting(int i) { return i % 50 == 3; }

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;
    rvfakt::LineTotals expected;

    void build() {
        char templ[] = "/tmp/rv-line-transactions-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        rvfakt::nameWorkTables("12");
        for (const rv::storage::TableRef* t : {&TRAOPD, &TRAKART, &Utjevn, &TRAUTJ})
            check(t->table().create() == 0 && t->table().open() == 0, "create");
        check(rv::storage::beginTransaction({&TRAOPD.table(), &TRAKART.table(), &Utjevn.table(), &TRAUTJ.table()}) == 0, "begin");
        for (int i = 1; i <= kReferences; ++i) {
            TRAOPD.clearRecord();
            TRD.ID = i;
            TRD.REF = lineOf(i);
            TRD.TRANSNR = i;
            TRD.BELOP = Dec::fromUnits(amountOf(i), 2);
            check(TRAOPD.add() == 0, "reference");
            TRAKART.clearRecord();
            TRA.ID = i;
            TRA.TRATIMER = Dec::fromUnits(hundredthsOf(i), 2);
            TRA.TRASATS = Dec(1000);
            TRA.TRABELOP = Dec::fromUnits(hundredthsOf(i) * 1000, 2);
            check(TRAKART.add() == 0, "transaction");
            if (adjusted(i)) {
                Utjevn.clearRecord();
                UTJ.ID = i;
                UTJ.TRAREF = i;
                UTJ.ANTALL = Dec::fromUnits(50, 2);
                check(Utjevn.add() == 0, "adjustment");
            }
            if (waiting(i)) {
                TRAUTJ.clearRecord();
                TRJ.TRANSNR = i;
                TRJ.REF = lineOf(i);
                TRJ.ANTALL = Dec::fromUnits(-25, 2);
                TRJ.UTJEVN = 1;
                check(TRAUTJ.add() == 0, "waiting");
            }
            if (lineOf(i) == kLine && amountOf(i) != 0) {
                expected.amount += Dec::fromUnits(amountOf(i), 2);
                expected.hours += Dec::fromUnits(hundredthsOf(i), 2);
                if (waiting(i)) expected.adjustment += Dec::fromUnits(-25, 2);
                else if (adjusted(i)) expected.adjustment += Dec::fromUnits(50, 2);
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        rv::storage::closeThreadStorage();

        check(rv::storage::openSqlite((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "PRAGMA journal_mode=WAL");
        exec(raw, "PRAGMA synchronous=NORMAL");
        exec(raw,
             "CREATE TABLE r(id INTEGER PRIMARY KEY, ref INTEGER, transnr INTEGER, belop INTEGER);"
             "CREATE TABLE t(id INTEGER PRIMARY KEY, timer INTEGER, sats INTEGER, belop INTEGER);"
             "CREATE TABLE u(id INTEGER PRIMARY KEY, traref INTEGER, antall INTEGER);"
             "CREATE TABLE w(transnr INTEGER PRIMARY KEY, ref INTEGER, antall INTEGER, utjevn INTEGER);"
             "BEGIN");
        sqlite3_stmt *r, *t, *u, *w;
        sqlite3_prepare_v2(raw, "INSERT INTO r VALUES(?,?,?,?)", -1, &r, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?,?,1000,?)", -1, &t, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO u VALUES(?,?,50)", -1, &u, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO w VALUES(?,?,-25,1)", -1, &w, nullptr);
        for (int i = 1; i <= kReferences; ++i) {
            sqlite3_bind_int(r, 1, i);
            sqlite3_bind_int64(r, 2, lineOf(i));
            sqlite3_bind_int(r, 3, i);
            sqlite3_bind_int64(r, 4, amountOf(i));
            sqlite3_step(r);
            sqlite3_reset(r);
            sqlite3_bind_int(t, 1, i);
            sqlite3_bind_int(t, 2, hundredthsOf(i));
            sqlite3_bind_int64(t, 3, int64_t{hundredthsOf(i)} * 1000);
            sqlite3_step(t);
            sqlite3_reset(t);
            if (adjusted(i)) {
                sqlite3_bind_int(u, 1, i);
                sqlite3_bind_int(u, 2, i);
                sqlite3_step(u);
                sqlite3_reset(u);
            }
            if (waiting(i)) {
                sqlite3_bind_int(w, 1, i);
                sqlite3_bind_int64(w, 2, lineOf(i));
                sqlite3_step(w);
                sqlite3_reset(w);
            }
        }
        for (sqlite3_stmt* s : {r, t, u, w}) sqlite3_finalize(s);
        exec(raw, "COMMIT; CREATE INDEX r_ref ON r(ref, id); CREATE INDEX u_ref ON u(traref)");
    }
    void tearDown() {
        sqlite3_close(raw);
        rv::storage::closeThreadStorage();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

void totalsOurs(benchmark::State& state) {
    for (auto _ : state) {
        const rvfakt::LineTotals t = rvfakt::lineTransactionTotals(kLine);
        check(t.amount == data.expected.amount && t.hours == data.expected.hours && t.adjustment == data.expected.adjustment,
              "our totals");
    }
}

void totalsRaw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(data.raw,
                           "SELECT SUM(r.belop), SUM(t.timer), SUM(CASE WHEN w.utjevn = 1 THEN w.antall ELSE COALESCE(u.antall, 0) END) "
                           "FROM r LEFT JOIN t ON t.id = r.transnr LEFT JOIN u ON u.traref = t.id "
                           "LEFT JOIN w ON w.transnr = r.transnr WHERE r.ref = ? AND r.belop <> 0",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, kLine);
        check(sqlite3_step(s) == SQLITE_ROW, "raw sum");
        check(Dec::fromUnits(sqlite3_column_int64(s, 0), 2) == data.expected.amount, "raw amount");
        check(Dec::fromUnits(sqlite3_column_int64(s, 2), 2) == data.expected.adjustment, "raw adjustment");
        sqlite3_finalize(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    benchmark::RegisterBenchmark("totals/ours", totalsOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("totals/raw", totalsRaw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("the totals of a draft line with 10,000 references", "totals/ours", "totals/raw");
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
