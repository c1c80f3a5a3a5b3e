// The report program's hour summary beside raw SQLite summing the same transactions, in a register
// of 10,000 and one of 100,000 (bench/sized_runs.h; --rows=N: N alone).
//
// Half the transactions belong to one employee (99), the other half are spread over 50 employees
// (1..50), over twelve periods and the seven hour types. "summary" is RAPTIMESAMMENDRAG for
// employee 12, one of the 50 (its view seeks his rows: a scan of the table would show as a ratio in
// the hundreds), "all" the same for employee 99, every one of whose rows goes into the page model;
// each to its preview, closed. "raw" is one SELECT ... SUM ... GROUP BY over the same year,
// employee and periods. The year's total the report prints is checked against raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/personnel/hours.h"
#include "reports/rvrap/run/run.h"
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

constexpr const char* kTypes = "VMOAFSRK";
constexpr long kOne = 12, kAll = 99;

int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

// The employee's rows of the year, by the size.
std::map<int, std::map<long, int>> rowsOf;

void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", TRAKART.def());
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw, "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRADATO, TRAKAT, TRATIMER) VALUES (?,?,?,?,?,?,?)", -1,
                       &add, nullptr);
    exec(raw, "BEGIN");
    rv::storage::Table& t = TRAKART.table();
    check(t.create() == 0 && t.open() == 0, "table");
    check(rv::storage::beginTransaction({&t}) == 0, "transaction");
    for (int i = 1; i <= z.rows; ++i) {
        const long employee = i % 2 == 0 ? kAll : 1 + i % 50;
        const int period = 1 + i % 12;
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAANSATTNR = employee;
        TRA.TRADATO = rv::makeDate(1 + i % 28, period, 2026);
        TRA.TRAKAT = std::string(1, kTypes[i % 8]);
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        check(t.add() == 0, "add transaction");
        sqlite3_bind_int64(add, 1, i);
        sqlite3_bind_int64(add, 2, 2026);
        sqlite3_bind_int64(add, 3, period);
        sqlite3_bind_int64(add, 4, employee);
        sqlite3_bind_int64(add, 5, TRA.TRADATO);
        sqlite3_bind_text(add, 6, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 7, cents(Dec(TRA.TRATIMER)));
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);
        ++rowsOf[z.rows][employee];
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    t.close();
    exec(raw, "COMMIT");
    sqlite3_finalize(add);
    rv::storage::closeThreadStorage();
}

// The year's total as the report prints it, of each side.
std::map<std::string, std::string> oursTotal, rawTotal;

void summaryOurs(benchmark::State& state, Size& z, long employee, const std::string& name) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
        rvrap::RAP.NIVA = 2;
        rvrap::RAP.Ansattnr = employee;
        rvrap::RAP.Aar = 2026;
        rvrap::RAP.PeriodeFra = 1;
        rvrap::RAP.PeriodeTil = 12;
        rv::ui::Robot r;
        r.start(rvrap::RAPTIMESAMMENDRAG);
        check(rvbench::runToPreviewAndClose(r, rowsOf[z.rows][employee], 25, "Skriv ut"), "the summary to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed summary");
    const auto& texts = jobs.back().pages.back();
    oursTotal[name] = texts.empty() ? "" : texts.back();  // the year's column of "Sum for ansatt:"
    oursTotal[name].erase(0, oursTotal[name].find_first_not_of(' '));
    rv::report::setPrintService(nullptr);
}

void summaryRaw(benchmark::State& state, Size& z, long employee, const std::string& name) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT TRAKAT, SUM(TRATIMER) FROM t WHERE TRAAAR = ? AND TRAANSATTNR = ? AND TRAPERIODE <= ? "
                           "AND TRAKAT IN ('V','M','O','A','F','S','R') GROUP BY TRAKAT",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        sqlite3_bind_int64(s, 2, employee);
        sqlite3_bind_int64(s, 3, 12);
        int64_t year = 0;
        while (sqlite3_step(s) == SQLITE_ROW) year += sqlite3_column_int64(s, 1);
        sqlite3_finalize(s);
        std::string shown = rv::format(Dec::fromUnits(year, 2), rvrap::kHours);
        shown.erase(0, shown.find_first_not_of(' '));
        rawTotal[name] = shown;
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rvrap-hours-bench");
        for (Size& z : sizes) build(z);
        for (const auto& [task, employee] : {std::pair{"summary", kOne}, std::pair{"all", kAll}}) {
            const std::string t = task;
            const long e = employee;
            sizes.pair(
                t, [t, e](benchmark::State& s, Size& z) { summaryOurs(s, z, e, t + "/" + z.label()); },
                [t, e](benchmark::State& s, Size& z) { summaryRaw(s, z, e, t + "/" + z.label()); }, 1);
        }
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("hour summary of one employee (ms)");
        sizes.print(reporter, "summary", "one employee of 50 among N transactions", 50.0);
        sizes.print(reporter, "all", "one employee holding N/2 of N, every row paged", 50.0);
        for (const auto& [name, ours] : oursTotal) {
            const bool equal = ours == rawTotal[name];
            same = same && equal;
            std::printf("%s: the year's total is %s (ours %s, raw %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT", ours.c_str(),
                        rawTotal[name].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
