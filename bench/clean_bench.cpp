// ADMIN's clean-up of the registers (SystemCleanWin's five passes) beside one raw UPDATE of the same
// customers, and its key rebuild beside a raw REINDEX, at 10,000 and 100,000 customers (--rows=N: N).
//
// Every second customer has a postal place without a postal code, which the clean-up clears; the
// other tables of its passes are empty. Before each run (outside the time) those places are put back.
// - ours: cleanRegisters(clearPlaces): one transaction over the five tables, each record read in
//   file order and the one field written back where it changed;
// - the floor: one UPDATE of the customers without a postal code that have a place, in one
//   transaction, on a plain table as wide as ours (bench/setup_checks.h floorTable).
// - the floor with the clean-up's work per record ("clean-per-record"): every customer read (all its
//   columns) in one transaction, and the place of each without a postal code written by its id.
// - "rebuild": rebuildKeys(), every key of the eight tables built again (the customers hold the
//   records; the other tables are empty or absent), against a REINDEX of the floor's table in one
//   transaction. Ours also computes each record's key values again, which the floor's indexes on
//   the plain columns do not have.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "admin/admin.h"
#include "admin/clean.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

bool placeless(int n) { return n % 2 == 1; }

// The places the clean-up clears, written again: a pass of its own over the customers.
void putPlacesBack() {
    rvint::TableUse use{KUNKART};
    check(use.ok(), "open");
    rv::storage::Table& t = KUNKART.table();
    check(rv::storage::beginTransaction({&t}) == 0, "begin");
    for (int rc = t.set(); rc == 0 && (rc = t.next()) == 0;)
        if (placeless(KUN.KUNDENUMMER) && KUN.KUNPOSSTED.clip().empty()) {
            KUN.KUNPOSSTED = "OSLO";
            check(t.put() == 0, "put the place back");
        }
    check(rv::storage::commitTransaction() == 0, "commit");
}

void build(Size& z) {
    rvadmin::values() = {};
    {
        rvint::TableUse use{KUNKART};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table()}) == 0, "begin");
        for (int n = 1; n <= z.rows; ++n) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = "Kunde " + std::to_string(n);
            KUN.KUNPOSTNR = placeless(n) ? "" : "0150";
            KUN.KUNPOSSTED = "OSLO";
            KUN.KUNANSVAR = 1;
            check(KUNKART.add() == 0, "add customer");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    rvbench::floorTable(z.raw, "k", KUNKART.def());
    exec(z.raw, "BEGIN");
    for (int n = 1; n <= z.rows; ++n)
        exec(z.raw, ("INSERT INTO k(KUNDENUMMER, KUNDENAVN, KUNPOSTNR, KUNPOSSTED, KUNANSVAR) VALUES(" + std::to_string(n) + ", 'Kunde " +
                     std::to_string(n) + "', '" + (placeless(n) ? "" : "0150") + "', 'OSLO', 1)")
                        .c_str());
    exec(z.raw, "COMMIT");
}

void cleanOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        putPlacesBack();
        state.ResumeTiming();
        const rvadmin::CleanOutcome out = rvadmin::cleanRegisters(true);
        check(out.committed && out.changed == z.rows / 2, "the clean-up cleared every place without a postal code");
    }
}

void cleanRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt* clear;
    sqlite3_prepare_v2(z.raw, "UPDATE k SET KUNPOSSTED = '' WHERE KUNPOSTNR = '' AND KUNPOSSTED <> ''", -1, &clear, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, "UPDATE k SET KUNPOSSTED = 'OSLO'");
        state.ResumeTiming();
        exec(z.raw, "BEGIN");
        check(sqlite3_step(clear) == SQLITE_DONE, "raw update");
        sqlite3_reset(clear);
        exec(z.raw, "COMMIT");
        check(sqlite3_changes(z.raw) == z.rows / 2, "raw cleared every place without a postal code");
    }
    sqlite3_finalize(clear);
}

void cleanRawPerRecord(benchmark::State& state, Size& z) {
    sqlite3_stmt *read, *clear;
    sqlite3_prepare_v2(z.raw, "SELECT * FROM k", -1, &read, nullptr);
    sqlite3_prepare_v2(z.raw, "UPDATE k SET KUNPOSSTED = '' WHERE KUNDENUMMER = ?1", -1, &clear, nullptr);
    const int number = rvbench::columnOf(read, "KUNDENUMMER"), code = rvbench::columnOf(read, "KUNPOSTNR"),
              place = rvbench::columnOf(read, "KUNPOSSTED");
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, "UPDATE k SET KUNPOSSTED = 'OSLO'");
        state.ResumeTiming();
        int cleared = 0;
        int64_t sum = 0;
        exec(z.raw, "BEGIN");
        while (sqlite3_step(read) == SQLITE_ROW) {
            sum += rvbench::readColumns(read);
            if (sqlite3_column_bytes(read, code) != 0 || sqlite3_column_bytes(read, place) == 0) continue;
            sqlite3_bind_int64(clear, 1, sqlite3_column_int64(read, number));
            check(sqlite3_step(clear) == SQLITE_DONE, "raw clear");
            sqlite3_reset(clear);
            ++cleared;
        }
        sqlite3_reset(read);
        exec(z.raw, "COMMIT");
        check(cleared == z.rows / 2, "raw cleared every place without a postal code");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(clear);
}

void rebuildOurs(benchmark::State& state, Size&) {
    for (auto _ : state) check(rvadmin::rebuildKeys().empty(), "every key rebuilt");
}

void rebuildRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        exec(z.raw, "BEGIN");
        exec(z.raw, "REINDEX k");
        exec(z.raw, "COMMIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "clean-bench", {10000, 100000});
        sizes.build(build);
        sizes.pair("clean", cleanOurs, cleanRaw);
        sizes.pair("clean-per-record", cleanOurs, cleanRawPerRecord);
        sizes.pair("rebuild", rebuildOurs, rebuildRaw);
        const rvbench::RatioReporter& reporter = sizes.run("ADMIN's clean-up and key rebuild against raw SQLite");
        sizes.print(reporter, "clean", "the clean-up of N customers, N/2 places cleared", 3.0);
        sizes.print(reporter, "clean-per-record", "the same, read and written per record", 3.0);
        sizes.print(reporter, "rebuild", "the key rebuild of N customers", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
