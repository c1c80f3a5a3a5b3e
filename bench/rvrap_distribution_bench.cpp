// The office-total window's hours and expenses distributed per worker beside raw SQLite, over one
// year of transactions: 10,000 and 100,000 (bench/sized_runs.h; --rows=1000000 the year of a large
// office alone).
//
// The transactions are spread over 50 employees, 200 customers, 20 activities (every fourth not
// billable), 10 assignments and twelve periods; one in eight is an expense. "distributed" is
// DANN_HJPRAPP2 (the year copied into the run's own work table with each assignment's responsible
// and main group and each activity's billability) with RAPFORDELTPERSON to its preview, against
// one INSERT ... SELECT joining the assignments and activities into a table of the same layout and
// one GROUP BY per worker, customer and assignment.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/distribution/office_totals.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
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

// Turns a two-decimal value into whole hundredths, 2.25 into 225, so that the raw table holds
// integers and SQLite sums them without rounding.
int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

// Writes each row to both sides from the same counters, so that the two work on equal data. Each
// side gets one transaction around its inserts; a commit per row would be far slower.
void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", TRAKART.def());
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    rvbench::floorTable(raw, "a", ARTKART.def());
    rvbench::floorTable(raw, "w", HjpRapp2.def());
    exec(raw, "BEGIN");
    rv::storage::Table& t = TRAKART.table();
    rv::storage::Table& o = OPPDRAG.table();
    rv::storage::Table& a = ARTKART.table();
    check(t.create() == 0 && t.open() == 0 && o.create() == 0 && o.open() == 0 && a.create() == 0 && a.open() == 0, "tables");
    check(rv::storage::beginTransaction({&t, &o, &a}) == 0, "transaction");
    // The numbers 1 to 10 cover every TRAOPPDRAG written below (1 + i % 10), so each transaction
    // finds its assignment. Number 7 gets responsible 3 and main group 2.
    for (int n = 1; n <= 10; ++n) {
        o.clearRecord();
        OPP.OPPDRAGNR = Dec(n);
        OPP.OPPANSVAR = 1 + n % 5;
        OPP.OPPHGRPNR = Dec(1 + n % 3);
        check(o.add() == 0, "add assignment");
        const std::string assignment = "INSERT INTO o (OPPDRAGNR, OPPANSVAR, OPPHGRPNR) VALUES (" + std::to_string(n) + "," +
                                       std::to_string(1 + n % 5) + "," + std::to_string(1 + n % 3) + ")";
        exec(raw, assignment.c_str());
    }
    for (int n = 1; n <= 20; ++n) {
        a.clearRecord();
        ART.ARTSNR = static_cast<int16_t>(n);
        ART.ARTSFAKTBAR = n % 4 == 0 ? "N" : "J";
        check(a.add() == 0, "add activity");
        const std::string activity = "INSERT INTO a (ARTSNR, ARTSFAKTBAR) VALUES (" + std::to_string(n) + ",'" + (n % 4 == 0 ? "N" : "J") + "')";
        exec(raw, activity.c_str());
    }
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAOPPDRAG, TRAARBART, TRADATO, TRAKAT, TRATIMER, "
                       "TRABELOP, TRASKOST, TRAFANR, TRABRUDD) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &add, nullptr);
    // The fields are remainders of i, which makes the data the same in every run. Row 24 gets
    // period 1, employee 25, customer 4, assignment 5, activity 9, kind K, 2.25 hours, amount
    // 700.00, cost 420.00 and invoice 24.
    for (int i = 1; i <= z.rows; ++i) {
        const int period = 1 + i % 12;
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAANSATTNR = 1 + i % 50;
        // The customer changes only every seventh row. With a plain i % 200 each customer would
        // belong to a single employee, as 50 divides 200, and there would be fewer groups to sum.
        TRA.TRAKUNDE = 1 + (i / 7) % 200;
        TRA.TRAOPPDRAG = Dec(1 + i % 10);
        TRA.TRAARBART = static_cast<int16_t>(1 + (i / 3) % 20);
        // Days run from 1 to 28, which exist in every month, February included.
        TRA.TRADATO = rv::makeDate(1 + i % 28, period, 2026);
        TRA.TRAKAT = i % 8 == 0 ? "K" : "V";
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        TRA.TRABELOP = Dec::fromUnits(10000 * (1 + i % 9), 2);
        TRA.TRASKOST = Dec::fromUnits(6000 * (1 + i % 9), 2);
        TRA.TRAFANR = i % 3 == 0 ? i : 0;
        TRA.TRABRUDD = static_cast<uint8_t>(1 + i % 4);
        check(t.add() == 0, "add transaction");
        const int64_t values[] = {i, 2026, period, TRA.TRAANSATTNR, TRA.TRAKUNDE, 1 + i % 10, TRA.TRAARBART, TRA.TRADATO};
        for (int k = 0; k < 8; ++k) sqlite3_bind_int64(add, k + 1, values[k]);
        // SQLITE_TRANSIENT makes SQLite copy the text at once, since the clipped string need not
        // outlive this statement while the step comes later.
        sqlite3_bind_text(add, 9, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 10, cents(TRA.TRATIMER.value()));
        sqlite3_bind_int64(add, 11, cents(TRA.TRABELOP.value()));
        sqlite3_bind_int64(add, 12, cents(TRA.TRASKOST.value()));
        sqlite3_bind_int64(add, 13, TRA.TRAFANR);
        sqlite3_bind_int64(add, 14, TRA.TRABRUDD);
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    t.close();
    o.close();
    a.close();
    exec(raw, "COMMIT");
    sqlite3_finalize(add);
    rv::storage::closeThreadStorage();
}

// The reports take no arguments and get their selection through RAP. startValues replaces the
// whole of it, so the single fields must be set afterwards. Year, periods and employee range equal
// the WHERE clause in distributedRaw.
void selectYear() {
    rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
    rvrap::RAP.NIVA = 2;
    rvrap::RAP.Aar = 2026;
    rvrap::RAP.PeriodeFra = 1;
    rvrap::RAP.PeriodeTil = 12;
    rvrap::RAP.AnsattnrFra = 1;
    rvrap::RAP.AnsattnrTil = 9999;
    rvrap::RAP.SumlinjenrFra = 1;
    rvrap::RAP.SumlinjenrTil = 999;
    rvrap::RAP.TYPE = "B";
    rvrap::RAP.FAKT_FILTER = "A";
    rvrap::RAP.TYPE_TRANS = "B";
    rvrap::RAP.FORDELT = "Person";
}

void distributedOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    // The printer is a local registered by address, so it must be unregistered before the function
    // returns; it stays in place for all passes.
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        // Order matters: the first call builds the work table that the second one reports on.
        r.start([] {
            rvrap::DANN_HJPRAPP2();
            rvrap::RAPFORDELTPERSON();
        });
        check(rvbench::runToPreviewAndClose(r, 2 * z.rows, 25, "Lukk", "Danner hjelpedatabase"), "the distributed report to its preview");
    }
    rv::report::setPrintService(nullptr);
}

void distributedRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        // Deleting and refilling share one transaction, so there is one commit to pay for. Without
        // the DELETE the second pass would find the rows of the first still in w.
        exec(z.raw, "BEGIN");
        exec(z.raw, "DELETE FROM w");
        sqlite3_stmt* s;
        // The LEFT JOINs keep a transaction whose assignment or activity is absent: IFNULL then
        // gives 0, and the comparison with a NULL ARTSFAKTBAR falls to 'Nei'. Expenses put their
        // quantity in ANTALL, other kinds in TIMER: row 24, kind K, becomes ANTALL 225, TIMER 0,
        // TYPE M, with main group 3 and responsible 1.
        sqlite3_prepare_v2(z.raw,
                           "INSERT INTO w (ID, AAR, PERIODE, KUNDE, OPPDRAG, ANTALL, TIMER, BELOP, KOSTPRIS, HGRUPPE, PERSON, PERSONANSVSAK, "
                           "FAKTURANR, FAKTBAR, TYPE, BRUDD) SELECT t.ID, TRAAAR, TRAPERIODE, TRAKUNDE, TRAOPPDRAG, "
                           "CASE WHEN TRAKAT = 'K' THEN TRATIMER ELSE 0 END, CASE WHEN TRAKAT = 'K' THEN 0 ELSE TRATIMER END, TRABELOP, "
                           "TRASKOST, IFNULL(o.OPPHGRPNR, 0), TRAANSATTNR, IFNULL(o.OPPANSVAR, 0), TRAFANR, "
                           "CASE WHEN a.ARTSFAKTBAR = 'J' THEN 'Ja' ELSE 'Nei' END, CASE WHEN TRAKAT = 'K' THEN 'M' ELSE 'T' END, TRABRUDD "
                           "FROM t LEFT JOIN o ON o.OPPDRAGNR = t.TRAOPPDRAG LEFT JOIN a ON a.ARTSNR = t.TRAARBART "
                           "WHERE TRAAAR = ? AND TRAPERIODE BETWEEN 1 AND 12 AND TRAANSATTNR BETWEEN 1 AND 9999",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        check(sqlite3_step(s) == SQLITE_DONE, "raw copy");
        sqlite3_finalize(s);
        exec(z.raw, "COMMIT");
        // The last sum is the contribution: hours on a non-billable activity count as minus their
        // cost, everything else as amount less cost. Row 9 (kind V, activity 4, amount 100.00,
        // cost 60.00) gives -6000, where a billable activity would give 4000. BRUDD runs from 1 to
        // 4 in the data, so the filter drops no row.
        sqlite3_prepare_v2(z.raw,
                           "SELECT PERSON, KUNDE, OPPDRAG, SUM(TIMER), SUM(ANTALL), SUM(BELOP), SUM(KOSTPRIS), "
                           "SUM(CASE WHEN TYPE = 'T' AND FAKTBAR = 'Nei' THEN -KOSTPRIS ELSE BELOP - KOSTPRIS END) FROM w "
                           "WHERE BRUDD BETWEEN 1 AND 999 GROUP BY PERSON, KUNDE, OPPDRAG ORDER BY 1, 2, 3",
                           -1, &s, nullptr);
        int64_t contribution = 0;
        while (sqlite3_step(s) == SQLITE_ROW) contribution += sqlite3_column_int64(s, 7);
        sqlite3_finalize(s);
        // Keeps the compiler from dropping a sum that nothing else reads.
        benchmark::DoNotOptimize(contribution);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    {
        // The block ends the life of sizes before Shutdown. The benchmarks registered by pair work
        // on its elements, so it must outlive RunSpecifiedBenchmarks.
        rvbench::Sizes sizes(options, "rvrap-distribution-bench");
        for (Size& z : sizes) build(z);
        sizes.pair(
            "distributed", [](benchmark::State& s, Size& z) { distributedOurs(s, z); },
            [](benchmark::State& s, Size& z) { distributedRaw(s, z); }, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the office totals distributed per worker (ms)");
        sizes.print(reporter, "distributed", "distributed table built and printed per worker from N transactions", 50.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
