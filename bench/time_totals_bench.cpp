// The totals of a period list beside raw SQLite summing the same lines, in a register of 10,000 and
// one of 100,000 time lines (bench/sized_runs.h; --rows=N: N alone).
//
// Built once in a temporary data folder of each size, by the storage layer and as plain tables in
// a database beside it kept as ours (WAL, synchronous NORMAL, our page cache), with the columns of
// TRAKART's and Utjevn's fields and an index for each of their keys (the transaction's number as
// the row id): half the lines of one employee in one period over 50
// customers (every tenth on the miscellaneous customer, every fifth with an adjustment), the
// other half of other employees and periods around them. "ours"
// computes the totals as the period list does (rvtimelines::spanSums: the lines of the span in date
// order with their adjustments joined); "raw" is one SELECT ... SUM ... GROUP BY over the category
// and the miscellaneous customer with a LEFT JOIN of the adjustments. After the run the time of ours
// over raw is printed.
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
#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr const char* kCategories = "VMOAFSR";

using rvbench::check;

int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

using rvbench::exec;
using rvbench::Size;

// The sums of the measured span, by the size.
struct Expected {
    Dec hours, amount;
};
std::map<int, Expected> expected;

void build(Size& z) {
    z.enter();
    const int lines = z.rows / 2, others = z.rows - lines;
    Expected& e = expected[z.rows];
    sqlite3* raw = z.raw;
    {
        rvbench::floorTable(raw, "t", TRAKART.def());
        rvbench::floorTable(raw, "u", Utjevn.def());
        sqlite3_stmt *addT, *addU;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRADATO, TRAKAT, TRAKUNDE, TRATIMER, TRABELOP)"
                           " VALUES (?,?,?,?,?,?,?,?,?)",
                           -1, &addT, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO u (ID, TRAREF, ANTALL) VALUES (?,?,?)", -1, &addU, nullptr);
        exec(raw, "BEGIN");

        rv::storage::Table& t = TRAKART.table();
        rv::storage::Table& u = Utjevn.table();
        check(t.create() == 0 && t.open() == 0 && u.create() == 0 && u.open() == 0, "tables");
        check(rv::storage::beginTransaction({&t, &u}) == 0, "transaction");
        for (int i = 1; i <= lines + others; ++i) {
            const bool mine = i <= lines;
            t.clearRecord();
            TRA.ID = i;
            TRA.TRAAAR = 2026;
            TRA.TRAPERIODE = mine ? 3 : static_cast<int16_t>(1 + i % 12 == 3 ? 4 : 1 + i % 12);
            TRA.TRAANSATTNR = mine ? 12 : 20;
            TRA.TRADATO = rv::makeDate(1 + i % 28, 3, 2026);
            TRA.TRAKAT = std::string(1, kCategories[i % 7]);
            TRA.TRAKUNDE = i % 10 == 0 ? rvtimelines::kMiscCustomer : 1000 + i % 50;
            TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
            TRA.TRABELOP = Dec(TRA.TRATIMER) * Dec(950);
            check(t.add() == 0, "add line");
            sqlite3_bind_int64(addT, 1, i);
            sqlite3_bind_int64(addT, 2, 2026);
            sqlite3_bind_int64(addT, 3, TRA.TRAPERIODE);
            sqlite3_bind_int64(addT, 4, TRA.TRAANSATTNR);
            sqlite3_bind_int64(addT, 5, TRA.TRADATO);
            sqlite3_bind_text(addT, 6, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addT, 7, TRA.TRAKUNDE);
            sqlite3_bind_int64(addT, 8, cents(Dec(TRA.TRATIMER)));
            sqlite3_bind_int64(addT, 9, cents(Dec(TRA.TRABELOP)));
            check(sqlite3_step(addT) == SQLITE_DONE, "raw line");
            sqlite3_reset(addT);
            if (mine) {
                e.hours += Dec(TRA.TRATIMER);
                e.amount += Dec(TRA.TRABELOP);
            }
            if (i % 5 == 0) {
                u.clearRecord();
                UTJ.ID = i;
                UTJ.TRAREF = i;
                UTJ.ANTALL = Dec::fromUnits(-25, 2);
                check(u.add() == 0, "add adjustment");
                sqlite3_bind_int64(addU, 1, i);
                sqlite3_bind_int64(addU, 2, i);
                sqlite3_bind_int64(addU, 3, -25);
                check(sqlite3_step(addU) == SQLITE_DONE, "raw adjustment");
                sqlite3_reset(addU);
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        t.close();
        u.close();
        exec(raw, "COMMIT");
        sqlite3_finalize(addT);
        sqlite3_finalize(addU);
    }
    rv::storage::closeThreadStorage();
}

void totalsOurs(benchmark::State& state, Size& z) {
    const Expected& e = expected[z.rows];
    { rvint::TableUse connected{TRA_Oppslag}; }  // the thread's connection open, as a window's thread has it
    for (auto _ : state) {
        rvtimelines::SpanSums s;
        check(rvtimelines::spanSums({2026, 3, 12, 0, false}, s) == 0, "sums");
        check(s.hours() == e.hours && s.amount == e.amount, "our totals");
        benchmark::DoNotOptimize(s.adjustment());
    }
}

void totalsRaw(benchmark::State& state, Size& z) {
    const Expected& e = expected[z.rows];
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT t.TRAKAT, t.TRAKUNDE = 99999, SUM(t.TRATIMER), SUM(COALESCE(u.ANTALL, 0)), SUM(t.TRABELOP) FROM t "
                           "LEFT JOIN u ON u.TRAREF = t.ID WHERE t.TRAAAR = ? AND t.TRAPERIODE = ? AND t.TRAANSATTNR = ? "
                           "AND t.TRAKAT <> 'K' GROUP BY t.TRAKAT, t.TRAKUNDE = 99999",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        sqlite3_bind_int64(s, 2, 3);
        sqlite3_bind_int64(s, 3, 12);
        int64_t hours = 0, amount = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            hours += sqlite3_column_int64(s, 2);
            amount += sqlite3_column_int64(s, 4);
        }
        sqlite3_finalize(s);
        check(Dec::fromUnits(hours, 2) == e.hours && Dec::fromUnits(amount, 2) == e.amount, "raw totals");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "time-totals-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("totals", totalsOurs, totalsRaw);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("totals of a period list (lines)");
        sizes.print(reporter, "totals", "totals of a span of N/2 lines of N", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
