// The totals under the list of transactions behind a draft line beside raw SQLite doing the same,
// for a line of 10,000 and one of 100,000 references (bench/sized_runs.h).
//
// Built in each size's temporary data folder, by the storage layer and as plain tables in the
// floor's database: a line with N references (every hundredth of amount 0, reset for good) among
// 3N of other lines, their transactions, an adjustment for every tenth transaction and a waiting
// change for every fiftieth.
// - "totals/N/ours": lineTransactionTotals, the sums the list shows (amounts, hours, adjustment
//   hours with the waiting ones before the stored ones).
// - "totals/N/raw", the floor: what a program asking SQLite directly for the same sums does, one
//   SELECT SUM ... over the line's references by the index on their line, with the transaction,
//   the waiting change and the adjustment each by an outer join on its indexed key; its tables as
//   wide as ours, with an index for each of our keys (rvbench::floorTable).
// Both sides' totals are checked; each size's ratio and the growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "invoicing/drafts/transactions.h"
#include "invoicing/records/work_tables.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr long kLine = 2;  // every fourth reference
constexpr int kLines = 4;

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

long lineOf(int i) { return 1 + i % kLines; }
int64_t amountOf(int i) { return i % 100 == 0 ? 0 : 100000 + i % 997; }  // hundredths
int hundredthsOf(int i) { return 25 + i % 700; }
bool adjusted(int i) { return i % 10 == 0; }
bool waiting(int i) { return i % 50 == 3; }

// The totals a size's line must show, by its number of references.
std::map<int, rvfakt::LineTotals> expectedTotals;

// A size's references of every line (kLines times the size) in its folder and its raw database.
struct Build {
    static void run(rvbench::Size& z) {
        const int references = z.rows * kLines;
        sqlite3* raw = z.raw;
        rvfakt::LineTotals& expected = expectedTotals[z.rows];
        z.enter();
        rvfakt::nameWorkTables("12");
        for (const rv::storage::TableRef* t : {&TRAOPD, &TRAKART, &Utjevn, &TRAUTJ})
            check(t->table().create() == 0 && t->table().open() == 0, "create");
        check(rv::storage::beginTransaction({&TRAOPD.table(), &TRAKART.table(), &Utjevn.table(), &TRAUTJ.table()}) == 0, "begin");
        for (int i = 1; i <= references; ++i) {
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

        rvbench::floorTable(raw, "r", TRAOPD.def());
        rvbench::floorTable(raw, "t", TRAKART.def());
        rvbench::floorTable(raw, "u", Utjevn.def());
        rvbench::floorTable(raw, "w", TRAUTJ.def());
        exec(raw, "BEGIN");
        sqlite3_stmt *r, *t, *u, *w;
        sqlite3_prepare_v2(raw, "INSERT INTO r(ID, REF, TRANSNR, BELOP) VALUES(?,?,?,?)", -1, &r, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO t(ID, TRATIMER, TRASATS, TRABELOP) VALUES(?,?,1000,?)", -1, &t, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO u(ID, TRAREF, ANTALL) VALUES(?,?,50)", -1, &u, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO w(TRANSNR, REF, ANTALL, UTJEVN) VALUES(?,?,-25,1)", -1, &w, nullptr);
        for (int i = 1; i <= references; ++i) {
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
        exec(raw, "COMMIT");
    }
};

void totalsOurs(benchmark::State& state, rvbench::Size& z) {
    const rvfakt::LineTotals& expected = expectedTotals[z.rows];
    rvfakt::nameWorkTables("12");
    for (auto _ : state) {
        const rvfakt::LineTotals t = rvfakt::lineTransactionTotals(kLine);
        check(t.amount == expected.amount && t.hours == expected.hours && t.adjustment == expected.adjustment, "our totals");
    }
}

void totalsRaw(benchmark::State& state, rvbench::Size& z) {
    const rvfakt::LineTotals& expected = expectedTotals[z.rows];
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT SUM(r.BELOP), SUM(t.TRATIMER), SUM(CASE WHEN w.UTJEVN = 1 THEN w.ANTALL ELSE COALESCE(u.ANTALL, 0) END) "
                           "FROM r LEFT JOIN t ON t.ID = r.TRANSNR LEFT JOIN u ON u.TRAREF = t.ID "
                           "LEFT JOIN w ON w.TRANSNR = r.TRANSNR WHERE r.REF = ? AND r.BELOP <> 0",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, kLine);
        check(sqlite3_step(s) == SQLITE_ROW, "raw sum");
        check(Dec::fromUnits(sqlite3_column_int64(s, 0), 2) == expected.amount, "raw amount");
        check(Dec::fromUnits(sqlite3_column_int64(s, 2), 2) == expected.adjustment, "raw adjustment");
        sqlite3_finalize(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "line-transactions-bench");
    for (rvbench::Size& z : sizes) Build::run(z);
    sizes.pair("totals", totalsOurs, totalsRaw);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("the totals of a draft line (ms)");
    sizes.print(reporter, "totals", "totals of a line of N references", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
