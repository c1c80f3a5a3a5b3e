// The work-in-progress list per customer (RAPBEHKLIENT) over N time and expense transactions, N
// of 10,000 and of 100,000 (bench/sized_runs.h): N/100 assignments of 10 a customer, 100
// transactions, 20 posted invoice lines and one adjustment each, beside raw SQLite computing the
// same sums.
//
// "wip/N/ours" runs the report as a user does: its progress window driven by the robot's clock to
// the preview, printed there into a recording print service. "wip/N/raw", the floor, is what a
// program asking SQLite directly does: three GROUP BY queries (the transactions, the posted lines
// and the adjustments summed per assignment by the list's rules, each over its assignment's
// index) and the assignments in customer order, added up per customer and for the run. Both totals
// are compared; each size's ratio and the growth are printed.
//
// The data is built in each size's temporary folder, by the storage layer and as plain tables in
// the floor's database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;
using rvbench::check;
namespace fs = std::filesystem;

// N counts transactions: 10,000 of them make 100 assignments, 10 customers and 2,000 posted lines.
constexpr int kPerCustomer = 10, kTransactions = 100, kLines = 20;
// N has to be a multiple of 1,000 for the customers to come out even. 1,500 would give 15
// assignments, whose numbers span two customers where the division by kPerCustomer yields one.
int assignmentsOf(const rvbench::Size& z) { return z.rows / kTransactions; }
// The cut of the list. The rows spread over 2023 to 2025 and periods 1 to 12, so some fall before
// the year, some within it up to period 6, and some after the cut.
constexpr int kYear = 2024, kPeriod = 6;

// The rows, as functions of their numbers: assignment a (1-based) of customer 1000 + (a - 1) / 10.
long customerOf(long a) { return 1000 + (a - 1) / kPerCustomer + 1; }
// One transaction as both stores receive it. Amounts are whole cents, so the raw sums are exact;
// invoice 0 marks a transaction not yet invoiced.
struct Tra {
    int year, period;
    bool expense;
    long long cents;
    long invoice;
};
// Depends on its arguments alone, so both stores get equal rows without sharing any data. For a =
// 1, i = 4 it gives 2024, period 5, no expense, 10,199 cents, invoice 0: a row that counts both as
// accrued and as still to invoice. i = 1 falls in period 8 of 2024 and counts nowhere.
Tra tra(long a, int i) {
    return {2023 + i % 3, 1 + (i * 7) % 12, i % 5 == 0, 10000 + (a * 131 + i * 17) % 90000, i % 4 == 0 ? 0 : 100000 + a};
}
// One posted invoice line; type points at a string literal, so it stays valid for as long as
// SQLite may read it.
struct His {
    int year, period;
    const char* type;
    long long cents;
};
// Of an assignment's 20 lines, 0 and 10 get "G", which the raw query leaves out, and 7 and 14 get
// "A", which it counts. For a = 1, j = 1 the line is 2024, period 6, 5,100 cents, just inside the
// cut.
His his(long a, int j) { return {2023 + j % 3, 1 + (j * 5) % 12, j % 10 == 0 ? "G" : j % 7 == 0 ? "A" : "", 5000 + (a * 71 + j * 29) % 50000}; }
// Runs from -3,000 to 3,000 cents in steps of 1,000: assignment 1 gets -2,000, assignment 3 gets
// 0, assignment 7 gets -3,000.
long long adjustmentOf(long a) { return (a % 7 - 3) * 1000; }

// A size's register in its folder and its raw database.
struct Build {
    // Customers, assignments and adjustments go in under one transaction; the far larger
    // transaction and posted line tables follow in batches of their own.
    static void ours(int kAssignments) {
        rvint::TableUse use{KUNKART, OPPDRAG, TRAKART, HistFakt, Justkart};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &OPPDRAG.table(), &Justkart.table()}) == 0, "begin");
        for (long c = 1; c <= kAssignments / kPerCustomer; ++c) {
            KUNKART.clearRecord();
            // Customer numbers start at 1001, as customerOf gives them: assignments 1 to 10 belong
            // to 1001, assignment 11 to 1002.
            KUN.KUNDENUMMER = 1000 + c;
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.KUNANSVAR = 12;
            check(KUNKART.add() == 0, "add customer");
        }
        for (long a = 1; a <= kAssignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(a);
            OPP.OPPDRKND = customerOf(a);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
            OPP.OPPANSVAR = 12;
            OPP.OPPSTATUS = "A";
            check(OPPDRAG.add() == 0, "add assignment");
            Justkart.clearRecord();
            JUS.ID = rv::Dec(a);
            JUS.OPPDRAG = rv::Dec(a);
            // Every adjustment lies in the report's year, which is why the raw table has no year
            // and its query sums without a condition.
            JUS.AAR = kYear;
            JUS.JUST = rv::Dec::fromUnits(adjustmentOf(a), 2);
            check(Justkart.add() == 0, "add adjustment");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        // Counts on across the batches, so that transaction IDs stay unique; the raw side numbers
        // its rows in the same order.
        long id = 0;
        // The transactions in batches of one transaction each, so that a batch stays small.
        for (long from = 1; from <= kAssignments; from += 500) {
            // A full batch is 500 assignments, thus 50,000 transactions and 10,000 posted lines. N
            // = 100,000 takes two batches; N = 10,000 ends within its first, at assignment 100.
            check(rv::storage::beginTransaction({&TRAKART.table(), &HistFakt.table()}) == 0, "begin");
            for (long a = from; a < from + 500 && a <= kAssignments; ++a) {
                for (int i = 0; i < kTransactions; ++i) {
                    const Tra t = tra(a, i);
                    TRAKART.clearRecord();
                    TRA.ID = rv::Dec(++id);
                    TRA.TRAOPPDRAG = rv::Dec(a);
                    TRA.TRAKUNDE = customerOf(a);
                    TRA.TRAAAR = t.year;
                    TRA.TRAPERIODE = static_cast<int16_t>(t.period);
                    TRA.TRAKAT = t.expense ? "K" : "V";
                    TRA.TRATIMER = rv::Dec(1);
                    TRA.TRABELOP = rv::Dec::fromUnits(t.cents, 2);
                    TRA.TRAFANR = static_cast<int32_t>(t.invoice);
                    TRA.TRAANSATTNR = 12;
                    check(TRAKART.add() == 0, "add transaction");
                }
                for (int j = 0; j < kLines; ++j) {
                    const His h = his(a, j);
                    HistFakt.clearRecord();
                    HIS.ID = rv::Dec(a * 100 + j);
                    HIS.OPPDRAG = rv::Dec(a);
                    HIS.FAKTURANR = static_cast<int32_t>(100000 + a);
                    HIS.REGNSKAR = std::to_string(h.year);
                    // Year and period are stored as text, the period with two digits, so 6 becomes
                    // "06". The raw table keeps the same form and its query casts both back to
                    // numbers.
                    HIS.REGNPER = (h.period < 10 ? "0" : "") + std::to_string(h.period);
                    HIS.TYPE = h.type;
                    HIS.BELOP = rv::Dec::fromUnits(h.cents, 2);
                    HIS.OVERFREGN = "Nei";
                    check(HistFakt.add() == 0, "add posted line");
                }
            }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
    }

    // Writes the rows of ours() again from the same functions, with just the columns the raw sums
    // need. The BEGIN at the end of the first text holds the whole load in one transaction.
    static void raw(sqlite3* raw, int kAssignments) {
        rvbench::exec(raw,
                      "CREATE TABLE opp(nr INTEGER PRIMARY KEY, kunde INTEGER);"
                      "CREATE TABLE tra(id INTEGER PRIMARY KEY, oppdrag INTEGER, aar INTEGER, periode INTEGER, kat TEXT,"
                      " belop INTEGER, fanr INTEGER);"
                      "CREATE TABLE his(id INTEGER PRIMARY KEY, oppdrag INTEGER, regnskar TEXT, regnper TEXT, type TEXT, belop INTEGER);"
                      "CREATE TABLE jus(id INTEGER PRIMARY KEY, oppdrag INTEGER, just INTEGER); BEGIN");
        sqlite3_stmt *o, *t, *h, *j;
        sqlite3_prepare_v2(raw, "INSERT INTO opp VALUES(?,?)", -1, &o, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO tra VALUES(?,?,?,?,?,?,?)", -1, &t, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO his VALUES(?,?,?,?,?,?)", -1, &h, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO jus VALUES(?,?,?)", -1, &j, nullptr);
        long id = 0;
        for (long a = 1; a <= kAssignments; ++a) {
            sqlite3_bind_int64(o, 1, a);
            sqlite3_bind_int64(o, 2, customerOf(a));
            sqlite3_step(o);
            sqlite3_reset(o);
            sqlite3_bind_int64(j, 1, a);
            sqlite3_bind_int64(j, 2, a);
            sqlite3_bind_int64(j, 3, adjustmentOf(a));
            sqlite3_step(j);
            sqlite3_reset(j);
            for (int i = 0; i < kTransactions; ++i) {
                const Tra x = tra(a, i);
                sqlite3_bind_int64(t, 1, ++id);
                sqlite3_bind_int64(t, 2, a);
                sqlite3_bind_int(t, 3, x.year);
                sqlite3_bind_int(t, 4, x.period);
                sqlite3_bind_text(t, 5, x.expense ? "K" : "V", -1, SQLITE_STATIC);
                sqlite3_bind_int64(t, 6, x.cents);
                sqlite3_bind_int64(t, 7, x.invoice);
                sqlite3_step(t);
                sqlite3_reset(t);
            }
            for (int k = 0; k < kLines; ++k) {
                const His x = his(a, k);
                sqlite3_bind_int64(h, 1, a * 100 + k);
                sqlite3_bind_int64(h, 2, a);
                // The strings are temporaries that are gone before sqlite3_step runs, so SQLite
                // must take its own copy. The literals bound with SQLITE_STATIC need none.
                sqlite3_bind_text(h, 3, std::to_string(x.year).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(h, 4, ((x.period < 10 ? "0" : "") + std::to_string(x.period)).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(h, 5, x.type, -1, SQLITE_STATIC);
                sqlite3_bind_int64(h, 6, x.cents);
                sqlite3_step(h);
                sqlite3_reset(h);
            }
        }
        for (sqlite3_stmt* s : {o, t, h, j}) sqlite3_finalize(s);
        // Building the indexes after the load is cheaper than keeping them up to date at each
        // insert. They let the GROUP BY queries read their rows already in assignment order.
        rvbench::exec(raw, "COMMIT; CREATE INDEX tra_opp ON tra(oppdrag); CREATE INDEX his_opp ON his(oppdrag);"
                           " CREATE INDEX jus_opp ON jus(oppdrag)");
    }
};

// The run totals as the report prints them (its last line), and as the raw side computes them.
std::map<int, std::string> oursTotalsOf, rawTotalsOf;

void wipOurs(benchmark::State& state, rvbench::Size& z) {
    const int kAssignments = assignmentsOf(z);
    std::string& oursTotals = oursTotalsOf[z.rows];
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        // The selection is global and carries over from the run before, so it is emptied first.
        // Year, period and level are set after the opening values, so that these cannot replace
        // them.
        rvfakt::REPORT = {};
        rvfakt::setOpeningValues(rvfakt::REPORT);
        rvfakt::REPORT.Aar = rv::Dec(kYear);
        rvfakt::REPORT.TilPeriode = kPeriod;
        rvfakt::REPORT.NIVA = "K";
        rv::ui::Robot r;
        r.start(rvfakt::RAPBEHKLIENT);
        check(rvbench::runToPreviewAndClose(r, kAssignments, 25, "Skriv ut"), "the list to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed list");
    // The totals: the last page's texts before its page footer ("Side :", the number).
    const std::vector<std::string>& texts = jobs.back().pages.back();
    oursTotals.clear();
    // Takes the six texts ahead of the last two: of 50 texts, those at 42 to 47. A page with fewer
    // than eight texts is read from its start, and writing the bound as i + 2 keeps the unsigned
    // arithmetic from wrapping.
    for (size_t i = texts.size() >= 8 ? texts.size() - 8 : 0; i + 2 < texts.size(); ++i) {
        std::string t = texts[i];
        // Drops the padding in front of a number; a text of blanks alone becomes empty.
        t.erase(0, t.find_first_not_of(' '));
        oursTotals += t + " ";
    }
    rv::report::setPrintService(nullptr);
}

// Has to give the printed form character for character, since main compares the totals as strings.
// 123456789 becomes "1,234,567.89", -5 becomes "-0.05" and 0 becomes "0.00".
std::string amount(long long cents) {
    const long long a = cents < 0 ? -cents : cents;
    // Thousands with commas, as "@n-15.2" shows them.
    const std::string whole = std::to_string(a / 100);
    std::string s = cents < 0 ? "-" : "";
    // A comma goes in where the digits still to come are a multiple of three: in "1234567" before
    // the 2 and before the 5, but never in front of the first digit.
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) s += ',';
        s += whole[i];
    }
    s += '.';
    s += static_cast<char>('0' + a % 100 / 10);
    s += static_cast<char>('0' + a % 10);
    return s;
}

void wipRaw(benchmark::State& state, rvbench::Size& z) {
    const int kAssignments = assignmentsOf(z);
    std::string& rawTotals = rawTotalsOf[z.rows];
    sqlite3* raw = z.raw;
    sqlite3_stmt *t, *h, *j, *o;
    // Three sums per assignment in one pass: everything before the year, the year up to the
    // period, and whatever is not invoiced up to the cut. A 2023 transaction with invoice 0 counts
    // in the first and the third.
    sqlite3_prepare_v2(raw,
                       "SELECT oppdrag, SUM(CASE WHEN aar < ?1 THEN belop ELSE 0 END),"
                       " SUM(CASE WHEN aar = ?1 AND periode <= ?2 THEN belop ELSE 0 END),"
                       " SUM(CASE WHEN fanr = 0 AND (aar < ?1 OR (aar = ?1 AND periode <= ?2)) THEN belop ELSE 0 END)"
                       " FROM tra GROUP BY oppdrag",
                       -1, &t, nullptr);
    sqlite3_prepare_v2(raw,
                       "SELECT oppdrag, SUM(CASE WHEN CAST(regnskar AS INTEGER) < ?1 THEN belop ELSE 0 END),"
                       " SUM(CASE WHEN CAST(regnskar AS INTEGER) = ?1 AND CAST(regnper AS INTEGER) <= ?2 THEN belop ELSE 0 END)"
                       " FROM his WHERE type <> 'G' GROUP BY oppdrag",
                       -1, &h, nullptr);
    sqlite3_prepare_v2(raw, "SELECT oppdrag, SUM(just) FROM jus GROUP BY oppdrag", -1, &j, nullptr);
    sqlite3_prepare_v2(raw, "SELECT nr, kunde FROM opp ORDER BY kunde, nr", -1, &o, nullptr);
    for (auto _ : state) {
        struct Six {
            long long opening = 0, accrued = 0, invoiced = 0, adjusted = 0, rest = 0, toInvoice = 0;
        };
        // Indexed by assignment number, which runs from 1 without gaps, so slot 0 stays unused. An
        // assignment that a query gives no row for keeps its zeros.
        std::vector<Six> per(kAssignments + 1);
        for (sqlite3_stmt* s : {t, h}) {
            sqlite3_bind_int(s, 1, kYear);
            sqlite3_bind_int(s, 2, kPeriod);
        }
        while (sqlite3_step(t) == SQLITE_ROW) {
            Six& v = per[static_cast<size_t>(sqlite3_column_int64(t, 0))];
            // The opening balance is put together from two queries, the transactions added here
            // and the posted lines taken off below. The other sums come from one query each and
            // are simply assigned.
            v.opening += sqlite3_column_int64(t, 1);
            v.accrued = sqlite3_column_int64(t, 2);
            v.toInvoice = sqlite3_column_int64(t, 3);
        }
        while (sqlite3_step(h) == SQLITE_ROW) {
            Six& v = per[static_cast<size_t>(sqlite3_column_int64(h, 0))];
            v.opening -= sqlite3_column_int64(h, 1);
            v.invoiced = sqlite3_column_int64(h, 2);
        }
        while (sqlite3_step(j) == SQLITE_ROW) per[static_cast<size_t>(sqlite3_column_int64(j, 0))].adjusted = sqlite3_column_int64(j, 1);
        // The next iteration binds year and period again, which SQLite allows only on reset
        // statements.
        for (sqlite3_stmt* s : {t, h, j}) sqlite3_reset(s);
        // Per customer, in the report's order; and the run's totals.
        std::map<long, Six> customers;
        Six total;
        while (sqlite3_step(o) == SQLITE_ROW) {
            Six& v = per[static_cast<size_t>(sqlite3_column_int64(o, 0))];
            // Valid only now that the three sum queries have been read to their end. An opening of
            // 500, 200 accrued, 300 invoiced and an adjustment of -20 leave 380.
            v.rest = v.opening + v.accrued - v.invoiced + v.adjusted;
            Six& c = customers[static_cast<long>(sqlite3_column_int64(o, 1))];
            // Adds the assignment to its customer and to the run's total in one go.
            for (auto [to, from] : {std::pair{&c, &v}, std::pair{&total, &v}}) {
                to->opening += from->opening;
                to->accrued += from->accrued;
                to->invoiced += from->invoiced;
                to->adjusted += from->adjusted;
                to->rest += from->rest;
                to->toInvoice += from->toInvoice;
            }
        }
        sqlite3_reset(o);
        check(customers.size() == static_cast<size_t>(kAssignments / kPerCustomer), "the raw sums");
        // The six amounts stand in the order they are printed in, each followed by a blank, the
        // last one too, because wipOurs builds its string that way.
        rawTotals = amount(total.opening) + " " + amount(total.accrued) + " " + amount(total.invoiced) + " " +
                    amount(total.adjusted) + " " + amount(total.rest) + " " + amount(total.toInvoice) + " ";
    }
    for (sqlite3_stmt* s : {t, h, j, o}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    rvfakt::FAKT.FIRMA = "Benchmark AS";
    GLO.Bekunde = "Kunde";
    GLO.Beoppdrag = "Oppdrag";
    rvbench::Sizes sizes(options, "work-in-progress-bench");
    // Each size is built completely before any benchmark runs, so no build time gets into the
    // figures. Entering comes first, as the data has to land in that size's own folder.
    for (rvbench::Size& z : sizes) {
        z.enter();
        Build::ours(assignmentsOf(z));
        Build::raw(z.raw, assignmentsOf(z));
        // This thread's storage is closed before the loop goes on to the next size, which has a
        // database of its own.
        rv::storage::closeThreadStorage();
    }
    sizes.pair("wip", wipOurs, wipRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("work in progress per customer (ms)");
    sizes.print(reporter, "wip", "the list over N transactions", 3.0);
    bool same = true;
    // A difference does not stop the program: both strings are printed for each size and the
    // result goes into the exit status. A size without a raw run compares against an empty string
    // and shows as different.
    for (const auto& [rows, ours] : oursTotalsOf) {
        const bool equal = ours == rawTotalsOf[rows];
        same = same && equal;
        std::printf("%d: the totals are %s\n  ours %s\n  raw  %s\n", rows, equal ? "the same" : "DIFFERENT", ours.c_str(),
                    rawTotalsOf[rows].c_str());
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
