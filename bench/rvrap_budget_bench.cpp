// The report program's budget list (RAPOPPDRAGBUDSJETT) over 10,000 assignments and 100,000
// transactions, beside raw SQLite reading the same selection, the customer joined and the sums per
// assignment (and a tenth of that, for the growth; --rows=N: N transactions, N/10 assignments).
//
// Each assignment has a budget and 10 transactions over two years, one of them after the period
// counted. "budget/N/ours" runs the list as a user does: its progress window driven by the robot's
// clock to the preview, printed there into a recording print service. "budget/N/raw" is the floor:
// one SELECT joining the assignments, their customer and the transactions up to the period, summed
// per assignment in its order. The total hours the list prints are checked against raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/assignments/budget.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// Writes the same customers, assignments and transactions to the storage tables and to a raw
// SQLite database, times the printed list against one SELECT, and compares the hours. build fills
// both sides in one pass, so each pair of rows comes from the same loop values. budgetOurs and
// budgetRaw then leave their totals as text in oursSum and rawSum under the size's label. main has
// to build first, run the pair next and compare last, since the maps are filled only while the
// benchmarks run.
constexpr int kPerAssignment = 10, kCustomers = 100;
// Whole division: 10,005 rows give 1,000 assignments and so 10,000 transactions, and fewer than 10
// rows give none.
int assignmentsOf(const Size& z) { return z.rows / kPerAssignment; }

void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "t", TRAKART.def());
    // One transaction holds all the raw inserts; without it SQLite would commit each row by
    // itself.
    exec(raw, "BEGIN");
    rvint::TableUse use{KUNKART, OPPDRAG, TRAKART};
    check(use.ok(), "open");
    check(rv::storage::beginTransaction({&KUNKART.table(), &OPPDRAG.table(), &TRAKART.table()}) == 0, "begin");
    for (long c = 1; c <= kCustomers; ++c) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = "Kunde " + std::to_string(c);
        KUN.KUNANSVAR = 12;
        check(KUNKART.table().add() == 0, "customer");
        exec(raw, ("INSERT INTO k (KUNDENUMMER, KUNDENAVN, KUNANSVAR) VALUES (" + std::to_string(c) + ", 'Kunde " + std::to_string(c) + "', 12)").c_str());
    }
    sqlite3_stmt* addO;
    sqlite3_prepare_v2(raw, "INSERT INTO o (OPPDRAGNR, OPPDRAGTXT, OPPDRKND, OPPANSVAR, OPPRAM1, OPPSTATUS) VALUES (?,?,?,12,?,'A')", -1, &addO, nullptr);
    sqlite3_stmt* addT;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAOPPDRAG, TRAKUNDE, TRAANSATTNR, TRAAAR, TRAPERIODE, TRAKAT, TRATIMER, TRABELOP, TRASATS) "
                       "VALUES (?,?,?,?,?,?,'V',?,?,500)",
                       -1, &addT, nullptr);
    long id = 0;
    for (long a = 1; a <= assignmentsOf(z); ++a) {
        // Stays within 1 to 100, so every assignment finds its customer: assignment 99 gets
        // customer 100 and assignment 100 gets customer 1.
        const long customer = 1 + a % kCustomers;
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = Dec(a);
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
        OPP.OPPDRKND = customer;
        OPP.OPPANSVAR = 12;
        OPP.OPPRAM1 = Dec(100 + a % 50);
        OPP.OPPSTATUS = "A";
        check(OPPDRAG.table().add() == 0, "assignment");
        sqlite3_bind_int64(addO, 1, a);
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the pointer need not
        // last until the step further down.
        sqlite3_bind_text(addO, 2, OPP.OPPDRAGTXT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(addO, 3, customer);
        sqlite3_bind_int64(addO, 4, 100 + a % 50);
        check(sqlite3_step(addO) == SQLITE_DONE, "raw assignment");
        sqlite3_reset(addO);
        for (int i = 0; i < kPerAssignment; ++i) {
            // Periods 1 to 5 of 2025 come first, then 1 to 5 of 2026, so nine of the ten lines
            // count. For assignment 1 those nine hold 19.50 hours; the tenth, 2.25 hours, must
            // stay out of both totals.
            const int year = i < 5 ? 2025 : 2026, period = 1 + i % 5;  // 2026/5 is after the list's period
            const long employee = i % 2 ? 12 : 14;
            TRAKART.clearRecord();
            TRA.ID = ++id;
            TRA.TRAOPPDRAG = Dec(a);
            TRA.TRAKUNDE = customer;
            TRA.TRAANSATTNR = employee;
            TRA.TRAAAR = year;
            TRA.TRAPERIODE = static_cast<int16_t>(period);
            TRA.TRAKAT = "V";
            // From 1.50 to 3.00 hours in quarters: a = 1 and i = 2 give 150 + 3 * 25 = 225 units,
            // 2.25 hours. The raw row stores the bare 225 by the same formula below, so the two
            // must change together.
            TRA.TRATIMER = Dec::fromUnits(150 + (a + i) % 7 * 25, 2);
            TRA.TRABELOP = Dec(750);
            TRA.TRASATS = Dec(500);
            check(TRAKART.table().add() == 0, "transaction");
            sqlite3_bind_int64(addT, 1, id);
            sqlite3_bind_int64(addT, 2, a);
            sqlite3_bind_int64(addT, 3, customer);
            sqlite3_bind_int64(addT, 4, employee);
            sqlite3_bind_int64(addT, 5, year);
            sqlite3_bind_int64(addT, 6, period);
            sqlite3_bind_int64(addT, 7, 150 + (a + i) % 7 * 25);
            sqlite3_bind_int64(addT, 8, 75000);
            check(sqlite3_step(addT) == SQLITE_DONE, "raw transaction");
            sqlite3_reset(addT);
        }
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    exec(raw, "COMMIT");
    sqlite3_finalize(addO);
    sqlite3_finalize(addT);
}

rvrap::Selection selection() {
    // The year, period and first assignment set here must agree with the values budgetRaw binds
    // (2026, 4 and 1), or the two sides sum different transactions.
    rvrap::Selection s = rvrap::startValues(rv::makeDate(15, 4, 2026));
    s.NIVA = 2;
    s.OppdragnrFra = Dec(1);
    s.KunAnsvnrFra = 0;
    s.OPDANSVNRFRA = 0;
    s.DatoFra = s.DatoTil = 0;
    s.AarTil = 2026;
    s.PeriodeTil = 4;
    s.STATUSOPPDRAG = "A";
    s.TYPETRANS = "T";
    s.ANSATT = "B";
    s.BUDSJETT = "1";
    s.SORTERT = "O";
    return s;
}

// The total hours as each side makes it.
std::map<std::string, std::string> oursSum, rawSum;

void budgetOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        rvrap::RAP = selection();
        rv::ui::Robot r;
        r.start(rvrap::RAPOPPDRAGBUDSJETT);
        check(rvbench::runToPreviewAndClose(r, assignmentsOf(z), 25, "Skriv ut"), "the budget list to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the list printed");
    // "Totalt | hours | budget | rest | per cent": the hours after the first cell of the last page's total.
    std::string hours;
    const auto& last = jobs.back().pages.back();
    // There is no break, so the last cell containing "Totalt" wins. Testing i + 1 keeps the cell
    // after it in range and, unlike size() - 1, does not wrap round on an empty page.
    for (size_t i = 0; i + 1 < last.size(); ++i)
        if (last[i].find("Totalt") != std::string::npos) hours = last[i + 1];
    // A printed "1 234,50" becomes "1234.50" so that Dec can parse it. A text that does not parse
    // is kept as printed and goes into the comparison like that.
    std::string digits;
    for (char c : hours)
        if (c == ',') digits += '.';
        else if (c != ' ') digits += c;
    oursSum[z.label()] = Dec::parse(digits) ? Dec::parse(digits)->toString() : hours;
    // The service points at the local printer, so it is taken away before the printer is
    // destroyed.
    rv::report::setPrintService(nullptr);
}

void budgetRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // The period test stands in the ON clause: in WHERE it would drop an assignment with no
        // counted line, which now stays with a sum of 0 through COALESCE. Years compare first, so
        // 2025/5 counts although its period is above 4, while 2026/5 does not.
        sqlite3_prepare_v2(z.raw,
                           "SELECT o.OPPDRAGNR, o.OPPDRAGTXT, k.KUNDENAVN, o.OPPRAM1, COALESCE(SUM(t.TRATIMER), 0) FROM o "
                           "LEFT JOIN k ON k.KUNDENUMMER = o.OPPDRKND "
                           "LEFT JOIN t ON t.TRAOPPDRAG = o.OPPDRAGNR AND (t.TRAAAR < ? OR (t.TRAAAR = ? AND t.TRAPERIODE <= ?)) "
                           "WHERE o.OPPDRAGNR BETWEEN ? AND ? GROUP BY o.OPPDRAGNR ORDER BY o.OPPDRAGNR",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        sqlite3_bind_int64(s, 2, 2026);
        sqlite3_bind_int64(s, 3, 4);
        sqlite3_bind_int64(s, 4, 1);
        sqlite3_bind_int64(s, 5, rvrap::kLastAssignment);
        // Hours in hundredths, added as integers, so nothing is rounded before fromUnits puts the
        // decimals back.
        int64_t cents = 0;
        while (sqlite3_step(s) == SQLITE_ROW) cents += sqlite3_column_int64(s, 4);
        sqlite3_finalize(s);
        rawSum[z.label()] = Dec::fromUnits(cents, 2).toString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 1);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rvrap-budget-bench");
        sizes.build(build);
        sizes.pair("budget", budgetOurs, budgetRaw, 1);
        const rvbench::RatioReporter& reporter = sizes.run("budget list (ms)");
        sizes.print(reporter, "budget", "N/10 assignments, N transactions, each assignment's sums", 50.0);
        // One differing size turns same false for good, and the exit status is given that result.
        for (const auto& [rows, ours] : oursSum) {
            const bool equal = ours == rawSum[rows];
            same = same && equal;
            std::printf("%s: the total hours are %s (ours %s, raw %s)\n", rows.c_str(), equal ? "the same" : "DIFFERENT", ours.c_str(),
                        rawSum[rows].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
