// The second report program's basis and its count per year and customer beside raw SQLite doing
// the same, over 10,000 and 100,000 assignments (bench/sized_runs.h; --rows=N: N alone).
//
// The assignments belong to 1,000 customers and 20 employees, registered over six years, a third
// each active, passive and archived. "basis" is DannRappGrunnlag over every assignment (the
// sorting names and progress codes looked up, the marks set) against one INSERT ... SELECT into a
// keyed table of the basis's layout; "count" is Rap_OPP1_D over that basis to its preview (closed)
// against one SELECT ... GROUP BY year and customer; "columns" is Rap_OPP1_M over it against one
// SELECT of the count and the ten column marks GROUP BY responsible, year and period. Each report's
// floor makes raw's basis in its own benchmark before it times (as ours builds the basis its report
// reads), so that each pair runs alone too (--benchmark_filter=^count/). The basis's rows are
// checked against raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rapp/basis.h"
#include "reports/rapp/columns.h"
#include "reports/rapp/counts.h"
#include "reports/rapp/program.h"
#include "runtime/base/dates.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    rvbench::floorTable(raw, "b", HJPOpp1.def());
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw, "INSERT INTO o (OPPDRAGNR, OPPDRKND, OPPANSVAR, OPPSAKBEH, OPPSTATUS, REGDATO) VALUES (?,?,?,?,?,?)", -1,
                       &add, nullptr);
    exec(raw, "BEGIN");
    for (const rv::storage::TableRef& t : {OPPDRAG, ANSKART, OPPSTAT}) check(t.table().create() == 0 && t.table().open() == 0, "table");
    // The customer register the count looks its customers up in, empty as an office's is not: made
    // here, so that the count's first look-up does not make it (a commit to the office's database
    // in the middle of the timed run).
    check(KUNKART.table().create() == 0, "customers");
    check(rv::storage::beginTransaction({&OPPDRAG.table(), &ANSKART.table(), &OPPSTAT.table()}) == 0, "transaction");
    for (int e = 1; e <= 20; ++e) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = e;
        ANS.ANSKORTNVN = "ANS" + std::to_string(e);
        ANS.INIT = "I";
        check(ANSKART.table().add() == 0, "employee");
    }
    for (int s = 1; s <= 5; ++s) {
        OPPSTAT.clearRecord();
        OST.ID = s;
        OST.SORT = "S" + std::to_string(s);
        check(OPPSTAT.table().add() == 0, "status");
    }
    const char* statuses[] = {"A", "P", "F"};
    for (int i = 1; i <= z.rows; ++i) {
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = i;
        OPP.OPPDRKND = 1 + i % 1000;
        OPP.OPPANSVAR = 1 + i % 20;
        OPP.OPPSAKBEH = 1 + (i / 20) % 20;
        OPP.OPPSTATUS = statuses[i % 3];
        OPP.OST_ID = i % 6;
        OPP.REGDATO = rv::makeDate(1 + i % 28, 1 + i % 12, 2000 + i % 6);
        check(OPPDRAG.table().add() == 0, "assignment");
        sqlite3_bind_int64(add, 1, i);
        sqlite3_bind_int64(add, 2, OPP.OPPDRKND);
        sqlite3_bind_int64(add, 3, OPP.OPPANSVAR);
        sqlite3_bind_int64(add, 4, OPP.OPPSAKBEH);
        sqlite3_bind_text(add, 5, statuses[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_int64(add, 6, OPP.REGDATO);
        check(sqlite3_step(add) == SQLITE_DONE, "raw assignment");
        sqlite3_reset(add);
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    exec(raw, "COMMIT");
    sqlite3_finalize(add);
    rv::storage::closeThreadStorage();
}

void startValues() {
    rapp::Start s;
    s.BRUKERNR = 1;
    s.DAGENSDATO = rv::makeDate(31, 12, 2026);
    s.FIRMA = "Kontoret";
    s.BEKUNDE = "Kunde";
    s.BEOPPDRAG = "Oppdrag";
    rapp::setStart(s);
}

std::map<int, int64_t> oursRows, rawRows;

void basisOurs(benchmark::State& state, Size& z) {
    startValues();
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([&] {
            rapp::ThreadLayer layer;
            rapp::BasisPtr b = rapp::DannRappGrunnlag(rapp::Selection{});
            oursRows[z.rows] = b ? b->records : -1;
        });
        r.settle(std::chrono::seconds(600));
    }
}

// Raw's basis, made afresh in `b` of the size's floor database (what the basis floor times, and what
// the count's and the columns' floors read, each making it before its own timed loop as ours makes
// the basis its report reads).
int64_t fillRawBasis(sqlite3* raw) {
    exec(raw, "BEGIN");
    exec(raw, "DELETE FROM b");
    exec(raw,
         "INSERT INTO b (ID, REGAAR, REGPERIODE, KUNDE, OPPDRAG, ANSV1, ANSV2, STATUS, OST_ID, AKTIV_TALL, PASSIV_TALL, ARKIVERT_TALL) "
         "SELECT OPPDRAGNR, REGDATO / 365, REGDATO % 12, OPPDRKND, OPPDRAGNR, OPPANSVAR, OPPSAKBEH, OPPSTATUS, OST_ID, "
         "OPPSTATUS = 'A', OPPSTATUS = 'P', OPPSTATUS = 'F' FROM o WHERE OPPDRAGNR BETWEEN 1 AND 9999999999 ORDER BY OPPDRAGNR");
    exec(raw, "COMMIT");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM b", -1, &s, nullptr);
    int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
}

void basisRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) rawRows[z.rows] = fillRawBasis(z.raw);
}

// A report over one basis to its preview (closed), per iteration.
void reportOurs(benchmark::State& state, void (*run)(char, const rapp::RunStart&), char letter) {
    startValues();
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    rapp::BasisPtr basis;  // one basis, read by every run
    {
        rv::ui::Robot r;
        r.start([&] {
            rapp::ThreadLayer layer;
            basis = rapp::DannRappGrunnlag(rapp::Selection{});
        });
        r.settle(std::chrono::seconds(600));
    }
    check(basis != nullptr, "the basis");
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([&] {
            rapp::ThreadLayer layer;
            run(letter, {rapp::Selection{}, basis});
        });
        check(r.window("Danner rapport", std::chrono::seconds(600)).ok(), "the run's progress");
        for (int i = 0; i < 100000; ++i) {
            r.advanceClock(200);
            const auto open = r.openWindows();
            if (std::find(open.begin(), open.end(), "Forhåndsvisning") != open.end()) break;
        }
        auto preview = r.window("Forhåndsvisning", std::chrono::seconds(600));
        check(preview.ok(), "the preview");
        preview.press("Lukk");
        r.settle();
    }
    rv::report::setPrintService(nullptr);
}

void countOurs(benchmark::State& state, Size&) { reportOurs(state, rapp::runCountReport, 'D'); }
void columnsOurs(benchmark::State& state, Size&) { reportOurs(state, rapp::runColumnReport, 'M'); }

// One SELECT ... GROUP BY per iteration, its counts (column `countColumn`) added up.
[[gnu::noinline]] void groupByRaw(benchmark::State& state, sqlite3* raw, const char* sql, int countColumn) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
        int64_t n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) n += sqlite3_column_int64(s, countColumn);
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(n);
    }
}

// The raw basis a report's floor reads, its own, made before it times as ours builds the basis
// its report reads (outside the timed function that bench/run_callgrind.sh counts: groupByRaw).
void columnsRaw(benchmark::State& state, Size& z) {
    check(fillRawBasis(z.raw) > 0, "the raw basis");
    groupByRaw(state, z.raw,
               "SELECT ANSV1, REGAAR, REGPERIODE, COUNT(*), SUM(GRP1TALL), SUM(GRP2TALL), SUM(GRP3TALL), SUM(GRP4TALL), "
               "SUM(GRP5TALL), SUM(GRP1TALLR), SUM(GRP2TALLR), SUM(GRP3TALLR), SUM(GRP4TALLR), SUM(GRP5TALLR) FROM b "
               "GROUP BY ANSV1, REGAAR, REGPERIODE ORDER BY ANSV1, REGAAR, REGPERIODE",
               3);
}

void countRaw(benchmark::State& state, Size& z) {
    check(fillRawBasis(z.raw) > 0, "the raw basis");
    groupByRaw(state, z.raw,
               "SELECT REGAAR, KUNDE, COUNT(*), SUM(AKTIV_TALL), SUM(PASSIV_TALL), SUM(ARKIVERT_TALL) FROM b "
               "GROUP BY REGAAR, KUNDE ORDER BY REGAAR, KUNDE",
               2);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rapp-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("basis", basisOurs, basisRaw, 1);
        sizes.pair("count", countOurs, countRaw, 1);
        sizes.pair("columns", columnsOurs, columnsRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the report basis and the count per year and customer (ms)");
        sizes.print(reporter, "basis", "the basis of N assignments", 30.0);
        sizes.print(reporter, "count", "the count per year and customer over N", 30.0);
        sizes.print(reporter, "columns", "the five columns per responsible, year and period over N", 30.0);
        for (const auto& [rows, ours] : oursRows) {
            const bool equal = ours == rawRows[rows];
            same = same && equal;
            std::printf("%d: the basis holds %s rows (ours %lld, raw %lld)\n", rows, equal ? "the same" : "DIFFERENT",
                        static_cast<long long>(ours), static_cast<long long>(rawRows[rows]));
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
