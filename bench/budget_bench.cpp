// The total of the budget lines' window, and the basis of the budget report against time used,
// beside raw SQLite doing the same work, on data folders of 10,000 and 100,000 budget lines
// (bench/sized_runs.h) with ten time transactions a line (100,000 and 1,000,000).
//
// Each size is built once by the storage layer and as plain tables (the same columns, the same keys
// as indexes) in a database of its own kept as ours (rvbench::openFloor): one version of N lines
// (N/5 for each of five employees, each line its own combination of period, employee and one of
// N/50 assignments), 10 N time transactions of the same year and the employees' available hours.
// "total/ours" is the lines' window of one employee (headless, driven by the robot as a user
// would): each iteration ticks or unticks "Vis kun aktive budsjettlinjer", which reads the list
// again and totals the employee's N/5 lines; "total/raw" is one prepared SUM over the same rows.
// "basis/ours" builds the basis of format 5 (budget against time used) for the year; "basis/raw"
// is the same in SQL: the transactions of the counted kinds summed by GROUP BY, joined to the
// lines, the sums no line took up, and the available hours per person and period. Both check their
// budget and actual totals. The table gives ours over raw for both sizes and how each side grows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "budget/budget.h"
#include "budget/reports.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kEmployees = 5;
constexpr long kVersion = 1;
constexpr long kEmployee = 3;
constexpr int kTransactionsALine = 10;

int assignmentsOf(int lines) { return std::max(lines / 50, 1); }
long assignmentOf(int lines, int line) { return 1 + (line / 60) % assignmentsOf(lines); }
long customerOf(long assignment) { return 100 + assignment % 50; }
// Transaction i: a period, employee and assignment spread over the lines' combinations and beyond
// them (every third falls on an assignment no line has), its kind and hours (1.00 to 8.99).
struct Tx {
    int period, employee;
    long assignment;
    const char* kind;
    int64_t hundredths;
};
Tx transactionOf(int lines, int i) {
    static const char* const kinds[] = {"V", "V", "V", "M", "O", "S", "K", "F"};
    return {1 + i % 12, 1 + (i / 12) % kEmployees, 1 + (i / 60) % (assignmentsOf(lines) * 3 / 2), kinds[i % 8], 100 + (i * 7) % 800};
}

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// The figure of line i in hundredths: 100.00 to 109.99 over and over.
int64_t hundredths(int i) { return 10000 + (i / kEmployees) % 1000; }
// The measured employee's lines' total in hundredths.
int64_t employeeTotal(int lines) {
    int64_t sum = 0;
    for (int i = 0; i < lines; ++i)
        if (1 + i % kEmployees == kEmployee) sum += hundredths(i);
    return sum;
}
// That total as the window shows it ("2.099.900,00" of 100,000 lines).
std::string shownTotalOf(int lines) {
    std::string s = rv::format(rv::Dec::fromUnits(employeeTotal(lines), 2), "@n-15`2B");
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

void build(Size& z) {
    const int lines = z.rows, transactions = kTransactionsALine * z.rows;
    GLO.LogAns = 1;
    GLO.User.BUD_TOTALACCESS = "1";
    GLO.Beoppdrag = "Oppdrag";
    {
        rvint::TableUse use{BudVer, BudLin};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&BudVer.table(), &BudLin.table()}) == 0, "begin");
        BudVer.table().clearRecord();
        BUV.ID = kVersion;
        BUV.NR = "B1";
        BUV.TEKST = "Benk";
        BUV.USEANS = "1";
        BUV.TYPE = "A";
        BUV.AAR = 2024;
        BUV.AKTIV = "1";
        check(BudVer.table().add() == 0, "add version");
        for (int i = 0; i < lines; ++i) {
            BudLin.table().clearRecord();
            BUL.ID = i + 1;
            BUL.BUV_ID = kVersion;
            BUL.AAR = 2024;
            BUL.PERIODE = 1 + i % 12;
            BUL.ANS_ID = 1 + i % kEmployees;
            BUL.OPP_ID = assignmentOf(lines, i);
            BUL.KUN_ID = customerOf(assignmentOf(lines, i));
            BUL.ANTALL = rv::Dec::fromUnits(hundredths(i), 2);
            BUL.AKTIV = "1";
            check(BudLin.table().add() == 0, "add line");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    {
        rvint::TableUse use{TRAKART, DisTim};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&TRAKART.table(), &DisTim.table()}) == 0, "begin");
        for (int i = 0; i < transactions; ++i) {
            const Tx t = transactionOf(lines, i);
            TRAKART.table().clearRecord();
            TRA.ID = i + 1;
            TRA.TRAAAR = 2024;
            TRA.TRAPERIODE = t.period;
            TRA.TRAANSATTNR = t.employee;
            TRA.TRAOPPDRAG = t.assignment;
            TRA.TRAKUNDE = customerOf(t.assignment);
            TRA.TRAKAT = t.kind;
            TRA.TRADATO = 1 + i % 28;
            TRA.TRATIMER = rv::Dec::fromUnits(t.hundredths, 2);
            check(TRAKART.table().add() == 0, "add transaction");
        }
        for (int e = 1; e <= kEmployees; ++e) {
            DisTim.table().clearRecord();
            DTI.ID = e;
            DTI.ANS = e;
            DTI.AAR = 2024;
            DTI.KAT = 10;
            for (auto* m : {&DTI.ANT1, &DTI.ANT2, &DTI.ANT3, &DTI.ANT4, &DTI.ANT5, &DTI.ANT6, &DTI.ANT7, &DTI.ANT8, &DTI.ANT9,
                            &DTI.ANT10, &DTI.ANT11, &DTI.ANT12})
                *m = rv::Dec(160);
            check(DisTim.table().add() == 0, "add available hours");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE l(id INTEGER, buv INTEGER, aar INTEGER, periode INTEGER, ans INTEGER, kun INTEGER, opp INTEGER, "
         "antall INTEGER, aktiv TEXT); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO l VALUES(?, 1, 2024, ?, ?, ?, ?, ?, '1')", -1, &s, nullptr);
    for (int i = 0; i < lines; ++i) {
        sqlite3_bind_int(s, 1, i + 1);
        sqlite3_bind_int(s, 2, 1 + i % 12);
        sqlite3_bind_int(s, 3, 1 + i % kEmployees);
        sqlite3_bind_int64(s, 4, customerOf(assignmentOf(lines, i)));
        sqlite3_bind_int64(s, 5, assignmentOf(lines, i));
        sqlite3_bind_int64(s, 6, hundredths(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "CREATE TABLE t(id INTEGER, aar INTEGER, periode INTEGER, ans INTEGER, kun INTEGER, opp INTEGER, kat TEXT, timer INTEGER)");
    sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?, 2024, ?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (int i = 0; i < transactions; ++i) {
        const Tx t = transactionOf(lines, i);
        sqlite3_bind_int(s, 1, i + 1);
        sqlite3_bind_int(s, 2, t.period);
        sqlite3_bind_int(s, 3, t.employee);
        sqlite3_bind_int64(s, 4, customerOf(t.assignment));
        sqlite3_bind_int64(s, 5, t.assignment);
        sqlite3_bind_text(s, 6, t.kind, -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 7, t.hundredths);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "CREATE TABLE d(ans INTEGER, aar INTEGER, kat INTEGER, periode INTEGER, ant INTEGER)");
    for (int e = 1; e <= kEmployees; ++e)
        for (int p = 1; p <= 12; ++p)
            exec(raw, ("INSERT INTO d VALUES(" + std::to_string(e) + ", 2024, 10, " + std::to_string(p) + ", 16000)").c_str());
    exec(raw,
         "COMMIT; CREATE INDEX l_ans ON l(ans, buv); CREATE INDEX t_dato ON t(aar, periode, ans); "
         "CREATE INDEX l_combination ON l(aar, periode, ans, kun, opp); CREATE INDEX d_aar ON d(aar)");
}

std::string shownTotal(const rv::ui::Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    std::string s = w.findKind(rv::ui::ControlKind::Entry, 1)->shown();
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

void totalOurs(benchmark::State& state, Size& z) {
    const std::string expected = shownTotalOf(z.rows);
    rv::ui::Robot r;
    r.start([] {
        GLO.TMP_GUID = kVersion;
        GLO.TMP_ID = kEmployee;
        rvbudget::TBLBUDLIN();
    });
    auto w = r.window("Budsjettposter for versjon B1 Benk ( Ansatt 3)");
    check(w.ok(), "the lines' window");
    check(shownTotal(w) == expected, "the total at opening");
    bool active = false;
    for (auto _ : state) {
        active = !active;
        w.tick("Vis kun aktive budsjettlinjer", active);
    }
    check(shownTotal(w) == expected, "the total");
    w.close();
    r.settle();
}

void totalRaw(benchmark::State& state, Size& z) {
    const int64_t expected = employeeTotal(z.rows);
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "SELECT SUM(antall) FROM l WHERE ans = ? AND buv = ?", -1, &s, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, kEmployee);
        sqlite3_bind_int(s, 2, kVersion);
        check(sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == expected, "raw sum");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

// The basis of format 5 over the year: the budget total and the registered hours of the rows.
struct BasisTotals {
    int64_t rows = 0, budget = 0, actual = 0, available = 0;
    bool operator==(const BasisTotals&) const = default;
};
std::map<int, BasisTotals> expectedOf;  // by size, as ours found them

void basisOurs(benchmark::State& state, Size& z) {
    rvint::TableUse use{BudLin, DisTim, TRA_Oppslag, OPPDRAG};
    check(use.ok(), "open");
    rvbudget::BudgetSelection s;
    s.BUV_ID = rv::Dec(kVersion);
    s.BUV_TYPE = "A";
    s.RNRSELECTED = 5;
    s.BAARFRA = s.BAARTIL = 2024;
    s.readInternal();
    BasisTotals got;
    for (auto _ : state) {
        const std::vector<rvbudget::BasisRow> rows = rvbudget::budgetBasis(s);
        got = {};
        rv::Dec budget, actual, available;
        for (const auto& r : rows) {
            budget += rv::Dec(r.line.ANTALL);
            actual += r.hours;
            available += r.available;
        }
        got = {static_cast<int64_t>(rows.size()), (budget * 100).toInt(), (actual * 100).toInt(), (available * 100).toInt()};
    }
    BasisTotals& expected = expectedOf[z.rows];
    if (expected.rows == 0) expected = got;
    check(got == expected, "the basis's totals");
}

void basisRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt* s;
    // The sums of the counted kinds; the lines with theirs; the sums no line has; the available
    // hours per person and period (each on one line of its person and period).
    const char* sql =
        "WITH t2 AS (SELECT aar, periode, ans, kun, opp, SUM(timer) AS timer FROM t WHERE aar BETWEEN 2024 AND 2024 "
        "  AND kat IN ('V', 'M', 'O') GROUP BY aar, periode, ans, kun, opp), "
        "d2 AS (SELECT ans, aar, periode, SUM(ant) AS ant FROM d WHERE aar BETWEEN 2024 AND 2024 AND kat IN (10, 20, 30) "
        "  GROUP BY ans, aar, periode), "
        "rows AS (SELECT l.antall AS budget, COALESCE(t2.timer, 0) AS actual FROM l LEFT JOIN t2 ON t2.aar = l.aar "
        "  AND t2.periode = l.periode AND t2.ans = l.ans AND t2.kun = l.kun AND t2.opp = l.opp WHERE l.buv = 1 AND l.aktiv = '1' "
        "  UNION ALL SELECT 0, t2.timer FROM t2 WHERE NOT EXISTS (SELECT 1 FROM l WHERE l.buv = 1 AND l.aktiv = '1' AND "
        "  l.aar = t2.aar AND l.periode = t2.periode AND l.ans = t2.ans AND l.kun = t2.kun AND l.opp = t2.opp)) "
        "SELECT COUNT(*), SUM(budget), SUM(actual), (SELECT SUM(ant) FROM d2 WHERE EXISTS (SELECT 1 FROM l WHERE l.buv = 1 "
        "  AND l.aktiv = '1' AND l.ans = d2.ans AND l.aar = d2.aar AND l.periode = d2.periode)) FROM rows";
    check(sqlite3_prepare_v2(z.raw, sql, -1, &s, nullptr) == SQLITE_OK, sqlite3_errmsg(z.raw));
    BasisTotals got;
    for (auto _ : state) {
        check(sqlite3_step(s) == SQLITE_ROW, "raw basis");
        got = {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3)};
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    BasisTotals& expected = expectedOf[z.rows];
    if (expected.rows == 0) expected = got;
    check(got == expected, "the raw basis's totals");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "budget-bench");
        sizes.build(build);
        sizes.pair("total", totalOurs, totalRaw);
        sizes.pair("basis", basisOurs, basisRaw);
        const rvbench::RatioReporter& reporter = sizes.run("budget lines against raw SQLite");
        sizes.print(reporter, "total", "total of an employee's N/5 lines", 3.0);
        sizes.print(reporter, "basis", "basis, N lines, 10 N transactions", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
