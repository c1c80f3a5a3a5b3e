// The pick table of the invoice basis beside raw SQLite doing the same selection, over registers of
// 10,000 and 100,000 time and expense lines (bench/sized_runs.h).
//
// Built for each size, by the storage layer and as plain tables in a database of its own: N time and
// expense lines of N / 200 customers over the twelve periods of one year, every fifth invoiced and
// every fiftieth without an amount; a fifth of the customers picked, every activity with its invoice
// item.
// - "pick": DANN_HJELPEDB by customer over the whole year (the pick table made anew and filled in
//   one transaction, its four keys kept), beside its floor: one DELETE and one INSERT ... SELECT with
//   the same condition (the index on the invoice number selects the open lines), the picked
//   customers joined and the activities left-joined, into a table with the same indexes, in one
//   transaction.
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL: syncAsRaw). After the
// runs the table of ratios is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/pickfile.h"
#include "invoicing/start/values.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr int kActivities = 20;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int customersOf(int lines) { return std::max(5, lines / 200); }
int pickedOf(int lines) { return customersOf(lines) / 5; }  // customers 1 to this
int periodOf(int i) { return 1 + (i / 7) % 12; }
long invoiceOf(int i) { return i % 5 == 0 ? 1000 + i : 0; }
long amountOf(int i) { return i % 50 == 1 ? 0 : 100 * (1 + i % 90); }  // hundredths
int activityOf(int i) { return 1 + i % kActivities; }

std::map<int, long> expected;  // the pick's rows by size

void build(Size& z) {
    const int kLines = z.rows, customers = customersOf(z.rows), picked = pickedOf(z.rows);
    auto customerOf = [customers](int i) { return 1 + i % customers; };
    long& rows = expected[z.rows];
    rvfakt::nameWorkTables("12");
    for (const rv::storage::TableRef* t : {&TRAKART, &ARTKART, &Hjpimpkun, &VAREKART, &AKONTO, &Imphjp})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    rv::storage::Table& lines = TRAKART.table();
    check(rv::storage::beginTransaction({&lines, &ARTKART.table(), &Hjpimpkun.table()}) == 0, "begin");
    for (int a = 1; a <= kActivities; ++a) {
        ARTKART.clearRecord();
        ART.ARTSNR = a;
        ART.ARTHBKTO = 4000 + a;
        check(ARTKART.table().add() == 0, "activity");
    }
    for (int c = 1; c <= picked; ++c) {
        Hjpimpkun.clearRecord();
        HJP4.KUNDENR = c;
        check(Hjpimpkun.table().add() == 0, "picked customer");
    }
    for (int i = 1; i <= kLines; ++i) {
        lines.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<short>(periodOf(i));
        TRA.TRAKUNDE = customerOf(i);
        TRA.TRAOPPDRAG = customerOf(i) * 10;
        TRA.TRAANSATTNR = 1 + i % 20;
        TRA.TRAARBART = static_cast<short>(activityOf(i));
        TRA.TRAKAT = i % 10 == 0 ? "K" : "V";
        TRA.TRADATO = 80000 + i % 365;
        TRA.TRABELOP = Dec::fromUnits(amountOf(i), 2);
        TRA.TRAFANR = invoiceOf(i);
        check(lines.add() == 0, "add");
        if (invoiceOf(i) == 0 && amountOf(i) != 0 && customerOf(i) <= picked) ++rows;
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE t(id INTEGER PRIMARY KEY, aar INTEGER, periode INTEGER, kunde INTEGER, oppdrag INTEGER, "
         "ansatt INTEGER, art INTEGER, kat TEXT, dato INTEGER, belop INTEGER, fanr INTEGER);"
         "CREATE TABLE art(artsnr INTEGER PRIMARY KEY, arthbkto INTEGER);"
         "CREATE TABLE kun(kundenr INTEGER PRIMARY KEY);"
         "CREATE TABLE pick(id INTEGER PRIMARY KEY, traid INTEGER, ar INTEGER, kunde INTEGER, oppdrag TEXT, "
         "periode INTEGER, dato INTEGER, varenr INTEGER, varenavn TEXT, ansatt INTEGER);"
         "CREATE INDEX pick1 ON pick(ar, kunde, oppdrag, varenr); CREATE INDEX pick2 ON pick(oppdrag, varenr, dato);"
         "CREATE INDEX pick3 ON pick(kunde, oppdrag, varenr);"
         "BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?,2026,?,?,?,?,?,?,?,?,?)", -1, &s, nullptr);
    for (int i = 1; i <= kLines; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, periodOf(i));
        sqlite3_bind_int(s, 3, customerOf(i));
        sqlite3_bind_int(s, 4, customerOf(i) * 10);
        sqlite3_bind_int(s, 5, 1 + i % 20);
        sqlite3_bind_int(s, 6, activityOf(i));
        sqlite3_bind_text(s, 7, i % 10 == 0 ? "K" : "V", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 8, 80000 + i % 365);
        sqlite3_bind_int64(s, 9, amountOf(i));
        sqlite3_bind_int64(s, 10, invoiceOf(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    for (int a = 1; a <= kActivities; ++a)
        exec(raw, ("INSERT INTO art VALUES(" + std::to_string(a) + "," + std::to_string(4000 + a) + ")").c_str());
    for (int c = 1; c <= picked; ++c) exec(raw, ("INSERT INTO kun VALUES(" + std::to_string(c) + ")").c_str());
    exec(raw, "COMMIT; CREATE INDEX t_fanr ON t(fanr, id)");
}

void pickOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        rvfakt::FAKT.PlukkModus = 4;
        rvfakt::FAKT.FILTER_TYPE = "B";
        rvfakt::FAKT.FraAar = 2026;
        rvfakt::FAKT.FraPeriode = 1;
        rvfakt::FAKT.TilAar = 2026;
        rvfakt::FAKT.TilPeriode = 12;
        rv::ui::Robot r;
        r.start(rvfakt::DANN_HJELPEDB);
        check(r.settle(std::chrono::minutes(5)), "our pick");
        state.PauseTiming();
        rvint::TableUse use{HjpImpFa};
        check(HjpImpFa.records() == expected[z.rows], "our rows");
        state.ResumeTiming();
    }
}

void pickRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        exec(z.raw, "BEGIN IMMEDIATE; DELETE FROM pick");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "INSERT INTO pick(id, traid, ar, kunde, oppdrag, periode, dato, varenr, ansatt) "
                           "SELECT row_number() OVER (ORDER BY t.fanr, t.id), t.id, t.aar, t.kunde, CAST(t.oppdrag AS TEXT), "
                           "t.periode, t.dato, COALESCE(a.arthbkto, 0), t.ansatt "
                           "FROM t JOIN kun ON kun.kundenr = t.kunde LEFT JOIN art a ON a.artsnr = t.art "
                           "WHERE t.fanr = 0 AND t.belop <> 0 AND t.aar * 100 + t.periode BETWEEN ? AND ? ORDER BY t.fanr, t.id",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, 202601);
        sqlite3_bind_int(s, 2, 202612);
        check(sqlite3_step(s) == SQLITE_DONE, "raw pick");
        sqlite3_finalize(s);
        exec(z.raw, "COMMIT");
        state.PauseTiming();
        check(sqlite3_changes(z.raw) >= 0, "raw rows");
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "pick-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
    }
    sizes.pair("pick", pickOurs, pickRaw, 3);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("the pick table of the invoice basis");
    sizes.print(reporter, "pick", "by customer over N transactions", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
