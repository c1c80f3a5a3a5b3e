// The person window's statistics and its hours and cost per period beside raw SQLite, over one
// year of transactions: 10,000 and 100,000 (bench/sized_runs.h; --rows=N: N alone).
//
// The transactions are spread over 50 employees, 200 customers, 20 activities, 10 assignments and
// twelve periods; one in eight is an expense line. "statistics" is RAPPERSONSTATAKTIVITET for every
// employee to its preview, printed, against one SELECT ... SUM ... GROUP BY employee, customer and
// activity; the year's amount the report prints is checked against raw's. "hourscost" is DANN_TTRA
// (the year's time lines copied into the run's own work table) with RAPTIMERKOST to its preview,
// against one INSERT ... SELECT into a table of the same layout and its GROUP BY per employee,
// period, assignment and activity.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/personnel/hours_cost.h"
#include "reports/rvrap/personnel/transactions.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

// Writes the transactions to both sides from the same numbers. No registers are filled here, and
// the raw statements read t and w without a join.
void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", TRAKART.def());
    // Takes its layout from TMP_TRA and gets no rows here; hoursCostRaw fills it within its own
    // measured time.
    rvbench::floorTable(raw, "w", TMP_TRA.def());
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAOPPDRAG, TRAARBART, TRADATO, TRAKAT, TRATIMER, "
                       "TRABELOP, TRASKOST) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &add, nullptr);
    exec(raw, "BEGIN");
    rv::storage::Table& t = TRAKART.table();
    check(t.create() == 0 && t.open() == 0, "table");
    check(rv::storage::beginTransaction({&t}) == 0, "transaction");
    for (int i = 1; i <= z.rows; ++i) {
        const int period = 1 + i % 12;
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAANSATTNR = 1 + i % 50;
        // Whole-number division makes seven rows in a row share a customer, and three an activity:
        // i = 21 gives customer 4 and activity 8.
        TRA.TRAKUNDE = 1 + (i / 7) % 200;
        TRA.TRAOPPDRAG = Dec(1 + i % 10);
        TRA.TRAARBART = static_cast<int16_t>(1 + (i / 3) % 20);
        TRA.TRADATO = rv::makeDate(1 + i % 28, period, 2026);
        // Every eighth row is K, 1,250 of 10,000. statisticsRaw sums their hours apart from the
        // others, and hoursCostRaw leaves them out of its copy, which then has 8,750 rows.
        TRA.TRAKAT = i % 8 == 0 ? "K" : "V";
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        TRA.TRABELOP = Dec::fromUnits(10000 * (1 + i % 9), 2);
        TRA.TRASKOST = Dec::fromUnits(6000 * (1 + i % 9), 2);
        check(t.add() == 0, "add transaction");
        const int64_t values[] = {i, 2026, period, TRA.TRAANSATTNR, TRA.TRAKUNDE, 1 + i % 10, TRA.TRAARBART, TRA.TRADATO};
        for (int k = 0; k < 8; ++k) sqlite3_bind_int64(add, k + 1, values[k]);
        sqlite3_bind_text(add, 9, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 10, cents(TRA.TRATIMER.value()));
        sqlite3_bind_int64(add, 11, cents(TRA.TRABELOP.value()));
        sqlite3_bind_int64(add, 12, cents(TRA.TRASKOST.value()));
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);
    }
    // The commit comes first, then the table's close, and the thread's storage last, once nothing
    // here uses it any more.
    check(rv::storage::commitTransaction() == 0, "commit");
    t.close();
    exec(raw, "COMMIT");
    sqlite3_finalize(add);
    rv::storage::closeThreadStorage();
}

// The year that both pairs run over. startValues replaces the whole of RAP, so the single fields
// are set after it. The raw statements go by year and period and put no condition on TRADATO.
void selectYear() {
    rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
    rvrap::RAP.NIVA = 2;
    rvrap::RAP.Aar = 2026;
    rvrap::RAP.DatoTil = 0;
}

std::map<std::string, std::string> oursTotal, rawTotal;

// The selection goes in through the global RAP before each start. The jobs are read after the
// loop, outside the measured time, and the recording printer is released before it goes out of
// scope.
void statisticsOurs(benchmark::State& state, Size& z, const std::string& name) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        r.start(rvrap::RAPPERSONSTATAKTIVITET);
        check(rvbench::runToPreviewAndClose(r, z.rows, 25, "Skriv ut"), "the statistics to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed statistics");
    const auto& texts = jobs.back().pages.back();
    // A page without texts gives an empty string instead of a call to back() on nothing.
    oursTotal[name] = texts.empty() ? "" : texts.back();  // the amount of the year's "Totalt"
    oursTotal[name].erase(0, oursTotal[name].find_first_not_of(' '));
    rv::report::setPrintService(nullptr);
}

// SQLite adds up each group, and the loop adds the groups' amounts to reach the year's amount. K
// rows count in SUM(TRABELOP) like the rest; the CASE parts divide the hours alone.
void statisticsRaw(benchmark::State& state, Size& z, const std::string& name) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT TRAANSATTNR, TRAKUNDE, TRAARBART, SUM(CASE WHEN TRAKAT = 'K' THEN TRATIMER ELSE 0 END), "
                           "SUM(CASE WHEN TRAKAT = 'K' THEN 0 ELSE TRATIMER END), SUM(TRABELOP) FROM t WHERE TRAAAR = ? "
                           "AND TRAPERIODE BETWEEN 1 AND 999 AND TRAANSATTNR BETWEEN 1 AND 9999 AND TRAKUNDE BETWEEN 1 AND 999999 "
                           "GROUP BY TRAANSATTNR, TRAKUNDE, TRAARBART ORDER BY TRAANSATTNR, TRAKUNDE, TRAARBART",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        // The loop adds column 5, which counted from 0 is SUM(TRABELOP); moving a column in the
        // SELECT would change what is added.
        int64_t amount = 0;
        while (sqlite3_step(s) == SQLITE_ROW) amount += sqlite3_column_int64(s, 5);
        sqlite3_finalize(s);
        // Formatted and stripped of leading blanks like the printed text, since main compares
        // strings.
        std::string shown = rv::format(Dec::fromUnits(amount, 2), "@n_12`2B");
        shown.erase(0, shown.find_first_not_of(' '));
        rawTotal[name] = shown;
    }
}

void hoursCostOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        // The work table belongs to one run: own is made inside the started function, stays alive
        // while DANN_TTRA works and ends when the function returns, so setting it up is part of
        // the measured time.
        r.start([] {
            rvrap::kit::WorkTables own({TMP_TRA});
            check(own.ok(), "the run's own work table");
            rvrap::DANN_TTRA();
        });
        // The count is 2 * z.rows, where statisticsOurs passes z.rows. This run is given Lukk
        // instead of Skriv ut, and no recorded job is read afterwards.
        check(rvbench::runToPreviewAndClose(r, 2 * z.rows, 25, "Lukk", "Processing Records"), "the hours and cost to their preview");
    }
    rv::report::setPrintService(nullptr);
}

void hoursCostRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        exec(z.raw, "BEGIN");
        // Clears the rows of the round before, so that the sums below cover a single copy however
        // many rounds run.
        exec(z.raw, "DELETE FROM w");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "INSERT INTO w (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAOPPDRAG, TRAARBART, TRATIMER, TRASKOST) "
                           "SELECT ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAOPPDRAG, TRAARBART, TRATIMER, TRASKOST FROM t "
                           "WHERE TRAAAR = ? AND TRAPERIODE BETWEEN 1 AND 999 AND TRAANSATTNR BETWEEN 1 AND 9999 AND TRAKAT <> 'K' "
                           "AND TRAKUNDE BETWEEN 1 AND 999999",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        check(sqlite3_step(s) == SQLITE_DONE, "raw copy");
        // The copy is finalized before s is given to the second statement, or the first handle
        // would be lost.
        sqlite3_finalize(s);
        exec(z.raw, "COMMIT");
        // Reads the copied rows, not t. ORDER BY 1, 2, 3, 4 names the columns by position, the
        // same four as in the grouping.
        sqlite3_prepare_v2(z.raw,
                           "SELECT TRAANSATTNR, TRAPERIODE, TRAOPPDRAG, TRAARBART, SUM(TRATIMER), SUM(TRASKOST) FROM w "
                           "GROUP BY TRAANSATTNR, TRAPERIODE, TRAOPPDRAG, TRAARBART ORDER BY 1, 2, 3, 4",
                           -1, &s, nullptr);
        int64_t cost = 0;
        while (sqlite3_step(s) == SQLITE_ROW) cost += sqlite3_column_int64(s, 5);
        sqlite3_finalize(s);
        // The sum is not compared with the report; handing it to DoNotOptimize keeps the compiler
        // from dropping it.
        benchmark::DoNotOptimize(cost);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    // Once a size differs this stays false, so a later match cannot hide it from the exit status.
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rvrap-person-bench");
        // The tables are filled before the pairs are registered and run, which keeps the filling
        // out of the times.
        for (Size& z : sizes) build(z);
        sizes.pair(
            "statistics", [](benchmark::State& s, Size& z) { statisticsOurs(s, z, z.label()); },
            [](benchmark::State& s, Size& z) { statisticsRaw(s, z, z.label()); }, 1);
        sizes.pair(
            "hourscost", [](benchmark::State& s, Size& z) { hoursCostOurs(s, z); }, [](benchmark::State& s, Size& z) { hoursCostRaw(s, z); }, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the person window's statistics and hours and cost (ms)");
        sizes.print(reporter, "statistics", "statistics of every employee over N transactions", 50.0);
        sizes.print(reporter, "hourscost", "hours and cost per period built and printed from N transactions", 50.0);
        for (const auto& [name, ours] : oursTotal) {
            // ours is the last text of the last page with its leading blanks removed, so raw's
            // amount is searched for in that one text and not across a whole page.
            const bool equal = ours.find(rawTotal[name]) != std::string::npos;
            same = same && equal;
            std::printf("%s: the year's amount is %s (ours %s, raw %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT", ours.c_str(),
                        rawTotal[name].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
