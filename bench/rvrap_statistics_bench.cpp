// The assignment statistics per assignment, employee and activity beside raw SQLite:
// RAPSTATPERSONAKTIVITET over 1,000,000 transactions on 10,000 assignments (and a tenth of that, for the growth; --rows=N: N
// transactions, a hundredth as many assignments) to its preview, printed, against one GROUP BY of
// the same counted rule and sums: the transactions of the assignment range joined to their
// assignment, customer and activity, the responsible employees' and the customer's ranges, the
// time lines, the span from period 6 of 2025 to period 6 of 2026, summed per assignment, employee
// and activity. The last assignment's printed sums are checked against raw's.
//
// The transactions are spread over every assignment, 2,000 customers, 50 employees, 20
// activities, two years and twelve periods; one in eight is an expense line. The assignments'
// and the customers' responsible employees run 1 to 40, of whom the selection keeps 1 to 30.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/statistics/statistics.h"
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

// Both the customer rows and the numbers drawn for assignments and transactions use this count, so
// each transaction's customer has a row for raw's join to find.
constexpr int kCustomers = 2000;

// Hours and amounts go into the raw tables as whole hundredths, so SQLite sums integers without
// rounding: 2.25 hours become 225.
int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }
// At least one assignment, because build takes remainders by this number and --rows below 100
// would otherwise divide by zero.
int assignmentsOf(const Size& z) { return std::max(1, z.rows / 100); }

// Writes each row twice from the same formulas, once through the table classes and once by plain
// INSERT. A formula changed on one side only would make main's comparison differ.
void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", TRAKART.def());
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "a", ARTKART.def());
    exec(raw, "BEGIN");
    rv::storage::Table& t = TRAKART.table();
    rv::storage::Table& o = OPPDRAG.table();
    rv::storage::Table& k = KUNKART.table();
    rv::storage::Table& a = ARTKART.table();
    for (rv::storage::Table* each : {&t, &o, &k, &a}) check(each->create() == 0 && each->open() == 0, "table");
    // One transaction spans all four tables, so the adds below are committed together at the end.
    // The raw rows have their own BEGIN and COMMIT.
    check(rv::storage::beginTransaction({&t, &o, &k, &a}) == 0, "transaction");
    // The one handle is used for four statements in turn, so each must be finalized before the
    // next prepare overwrites the pointer.
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw, "INSERT INTO a (ARTSNR, ARTSBESKRIV) VALUES (?,?)", -1, &add, nullptr);
    for (int n = 1; n <= 20; ++n) {
        a.clearRecord();
        ART.ARTSNR = n;
        ART.ARTSBESKRIV = "Aktivitet " + std::to_string(n);
        check(a.add() == 0, "add activity");
        sqlite3_bind_int64(add, 1, n);
        // SQLITE_TRANSIENT makes SQLite copy the text during the bind, so the clipped string need
        // not live until the step.
        sqlite3_bind_text(add, 2, ART.ARTSBESKRIV.clip().c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(add) == SQLITE_DONE, "raw activity");
        // A stepped statement refuses new bindings until it is reset.
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    sqlite3_prepare_v2(raw, "INSERT INTO k (KUNDENUMMER, KUNDENAVN, KUNANSVAR) VALUES (?,?,?)", -1, &add, nullptr);
    for (int n = 1; n <= kCustomers; ++n) {
        k.clearRecord();
        KUN.KUNDENUMMER = n;
        KUN.KUNDENAVN = "Kunde " + std::to_string(n);
        // Customer 39 gets employee 40 and falls outside the selection; customer 40 gets employee
        // 1 and stays in.
        KUN.KUNANSVAR = 1 + n % 40;
        check(k.add() == 0, "add customer");
        sqlite3_bind_int64(add, 1, n);
        sqlite3_bind_text(add, 2, KUN.KUNDENAVN.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 3, KUN.KUNANSVAR);
        check(sqlite3_step(add) == SQLITE_DONE, "raw customer");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    sqlite3_prepare_v2(raw, "INSERT INTO o (OPPDRAGNR, OPPDRAGTXT, OPPDRKND, OPPANSVAR) VALUES (?,?,?,?)", -1, &add, nullptr);
    for (int n = 1; n <= assignmentsOf(z); ++n) {
        o.clearRecord();
        OPP.OPPDRAGNR = Dec(int64_t{n});
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(n);
        OPP.OPPDRKND = 1 + n % kCustomers;
        // Seven neighbouring assignments share an employee: 210 to 216 get 31 and are dropped.
        // Assignments 1,000 and 10,000 get 23 and 29, so at the default sizes the last assignment
        // is within the selection.
        OPP.OPPANSVAR = 1 + (n / 7) % 40;
        check(o.add() == 0, "add assignment");
        sqlite3_bind_int64(add, 1, n);
        sqlite3_bind_text(add, 2, OPP.OPPDRAGTXT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 3, OPP.OPPDRKND);
        sqlite3_bind_int64(add, 4, OPP.OPPANSVAR);
        check(sqlite3_step(add) == SQLITE_DONE, "raw assignment");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAOPPDRAG, TRAANSATTNR, TRAKUNDE, TRAARBART, TRAKAT, TRATIMER, TRABELOP) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?)",
                       -1, &add, nullptr);
    // Transaction 24 of 1,000,000, for example, is 2025, period 1, assignment 25, employee 9,
    // customer 5, activity 3, an expense line of 2.25 hours and 700.00.
    for (int i = 1; i <= z.rows; ++i) {
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2025 + i % 2;
        TRA.TRAPERIODE = static_cast<int16_t>(1 + (i / 2) % 12);
        // When the number of assignments divides by eight, as 1,000 and 10,000 do, all
        // transactions of an assignment share the same i % 8. They therefore lie in one year and
        // are either all expense lines or all time lines.
        TRA.TRAOPPDRAG = Dec(int64_t{1 + i % assignmentsOf(z)});
        TRA.TRAANSATTNR = 1 + (i / 3) % 50;
        TRA.TRAKUNDE = 1 + (i / 5) % kCustomers;
        TRA.TRAARBART = static_cast<int16_t>(1 + (i / 11) % 20);
        TRA.TRAKAT = i % 8 == 0 ? "K" : "V";
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        TRA.TRABELOP = Dec::fromUnits(10000 * (1 + i % 9), 2);
        check(t.add() == 0, "add transaction");
        // The order must follow the first seven columns of the INSERT, since the loop binds by
        // position, counting from 1.
        const int64_t values[] = {i, TRA.TRAAAR, TRA.TRAPERIODE, 1 + i % assignmentsOf(z), TRA.TRAANSATTNR, TRA.TRAKUNDE, TRA.TRAARBART};
        for (int c = 0; c < 7; ++c) sqlite3_bind_int64(add, c + 1, values[c]);
        sqlite3_bind_text(add, 8, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 9, cents(TRA.TRATIMER.value()));
        sqlite3_bind_int64(add, 10, cents(TRA.TRABELOP.value()));
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    check(rv::storage::commitTransaction() == 0, "commit");
    for (rv::storage::Table* each : {&t, &o, &k, &a}) each->close();
    exec(raw, "COMMIT");
    rv::storage::closeThreadStorage();
}

// Refills the global selection from its start values, so that no run inherits what an earlier one
// left. The ranges are repeated as literals in raw's WHERE clause, and the two must be changed
// together.
void select(const Size& z) {
    rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
    rvrap::RAP.NIVA = 2;
    rvrap::RAP.OppdragnrFra = Dec(1);
    rvrap::RAP.OppdragnrTil = Dec(int64_t{assignmentsOf(z)});
    rvrap::RAP.AarFra = 2025;
    rvrap::RAP.PeriodeFra = 6;
    rvrap::RAP.AarTil = 2026;
    rvrap::RAP.PeriodeTil = 6;
    rvrap::RAP.KundenrFra = 0;
    rvrap::RAP.KundenrTil = 999999;
    rvrap::RAP.KunAnsvnrFra = 1;
    rvrap::RAP.KunAnsvnrTil = 30;
    rvrap::RAP.OPDANSVNRFRA = 1;
    rvrap::RAP.OPDANSVNRTIL = 30;
    rvrap::RAP.TYPE = "T";
}

// A string of blanks only becomes empty: the search then returns npos, and erase takes everything.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Each side leaves its last assignment's sums here under the size's label, as hours, a blank and
// the amount. main compares the two texts after the runs.
std::map<std::string, std::string> oursLast, rawLast;

void ours(benchmark::State& state, Size& z) {
    // The print service is registered by address and lives on this stack frame, so it has to be
    // unregistered before the function returns.
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        select(z);
        rv::ui::Robot r;
        r.start(rvrap::RAPSTATPERSONAKTIVITET);
        check(rvbench::runToPreviewAndClose(r, z.rows, 25, "Skriv ut"), "the statistics to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed statistics");
    // The last assignment's sum: its hours and amount before the page footer's "Side".
    const auto& texts = jobs.back().pages.back();
    const auto side = std::find(texts.rbegin(), texts.rend(), std::string("Side"));
    // The search runs backwards, so side + 1 is the text printed just before "Side" and side + 2
    // the one before that. A page ending in "12.50", "900.00", "Side" gives "12.50 900.00". With
    // fewer than three texts ahead of "Side", or no "Side" at all, the result is empty.
    oursLast[z.label()] = side != texts.rend() && texts.rend() - side > 3 ? trimmed(*(side + 2)) + " " + trimmed(*(side + 1)) : "";
    rv::report::setPrintService(nullptr);
}

void raw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // The joins are outer joins, but a missing assignment or customer counts as responsible
        // employee 0 and so fails the range 1 to 30. MAX only picks the description of the group's
        // single activity.
        sqlite3_prepare_v2(z.raw,
                           "SELECT t.TRAOPPDRAG, t.TRAANSATTNR, t.TRAARBART, MAX(a.ARTSBESKRIV), SUM(t.TRATIMER), SUM(t.TRABELOP) FROM t "
                           "LEFT JOIN o ON o.OPPDRAGNR = t.TRAOPPDRAG LEFT JOIN k ON k.KUNDENUMMER = t.TRAKUNDE "
                           "LEFT JOIN a ON a.ARTSNR = t.TRAARBART "
                           "WHERE t.TRAOPPDRAG BETWEEN ?1 AND ?2 AND IFNULL(o.OPPANSVAR, 0) BETWEEN 1 AND 30 "
                           "AND IFNULL(k.KUNANSVAR, 0) BETWEEN 1 AND 30 AND IFNULL(k.KUNDENUMMER, 0) BETWEEN 0 AND 999999 "
                           "AND t.TRAKAT <> 'K' AND t.TRAAAR BETWEEN 2025 AND 2026 "
                           "AND (t.TRAAAR > 2025 OR t.TRAPERIODE >= 6) AND (t.TRAAAR < 2026 OR t.TRAPERIODE <= 6) "
                           "GROUP BY t.TRAOPPDRAG, t.TRAANSATTNR, t.TRAARBART ORDER BY t.TRAOPPDRAG, t.TRAANSATTNR, t.TRAARBART",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 1);
        sqlite3_bind_int64(s, 2, assignmentsOf(z));
        // No assignment is numbered -1, so the first row starts a fresh sum.
        int64_t last = -1, hours = 0, amount = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int64_t a = sqlite3_column_int64(s, 0);
            // Rows arrive ordered by assignment, so restarting at each new number leaves the last
            // assignment's sums when the loop ends.
            if (a != last) last = a, hours = 0, amount = 0;
            hours += sqlite3_column_int64(s, 4);
            amount += sqlite3_column_int64(s, 5);
        }
        sqlite3_finalize(s);
        // The hundredths become decimals again, 1250 giving 12.50, and are formatted as text
        // because main compares them with the printed texts character by character.
        rawLast[z.label()] = trimmed(rv::format(Dec::fromUnits(hours, 2), "@n10_`2")) + " " + trimmed(rv::format(Dec::fromUnits(amount, 2), "@n-15_`2"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    // Declared outside the block, since the exit status needs it after the sizes and the reporter
    // are destroyed.
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rvrap-statistics-bench", {100000, 1000000});
        // All data is built before any benchmark runs, so building is not part of the measured
        // times.
        for (Size& z : sizes) build(z);
        sizes.pair("statistics", ours, raw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the statistics per assignment, employee and activity (ms)");
        sizes.print(reporter, "statistics", "RAPSTATPERSONAKTIVITET over N transactions on N/100 assignments", 50.0);
        for (const auto& [name, value] : oursLast) {
            const bool equal = value == rawLast[name];
            // One size that differs is enough to keep this false to the end.
            same = same && equal;
            std::printf("%s: the last assignment's sums are %s (ours %s, raw %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT", value.c_str(),
                        rawLast[name].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
