// The customer window's statistics and its transaction-level invoice detail list beside raw
// SQLite, over one year of transactions: 10,000 and 100,000 (bench/sized_runs.h; --rows=N: N alone).
//
// The transactions are spread over 2,000 customers, 50 employees, 20 activities in 5 activity
// areas and twelve periods; one in eight is an expense line, one in three is not invoiced, and
// each of those has a long text. "statistics" is RAPKUNDESTATAKTIVITET for every customer to its
// preview, printed, against one SELECT joining the customer, employee and activity with its SUMs
// GROUP BY customer, employee and activity; the year's amount is checked against raw's.
// "spec" is RAPFAKTSPESTRANS with the long texts to its preview, printed, against one SELECT of the
// same selection (the customer's responsible, the activity's valuation, uninvoiced, an amount, the
// periods) joining customer, activity, area, employee and long text in the report's order; the
// last period's "Totalt for alle:" is checked against raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/customers/invoice_details.h"
#include "reports/rvrap/customers/summaries.h"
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

// Fills six storage tables and their raw SQLite twins with rows computed from loop counters, then
// times two printed reports against one SELECT each. ours runs either report through a function
// pointer and keeps the last text printed; statisticsRaw and specRaw add up the matching amount
// and shape it with shownAmount. Both sides file their result under the same name, report and size
// together, in oursTotal and rawTotal. main can therefore compare them only after the benchmarks
// have run, and build must come before that.
constexpr int kCustomers = 2000, kEmployees = 50, kActivities = 20, kAreas = 5;

// 2.25 becomes 225. The values passed in are made with two decimals, so toInt has no fraction left
// to drop.
int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

// A prepared statement bound with integers (and texts where given) and stepped once.
void insert(sqlite3* raw, const char* sql, std::initializer_list<int64_t> numbers, std::initializer_list<std::string> texts = {}) {
    // Parameters are numbered straight through, integers first and texts after, so the column list
    // in sql has to name its integer columns first: the customer insert puts KUNANSVAR before
    // KUNDENAVN for this reason. The statement is prepared anew on each call; the large
    // transaction loop reuses one statement instead.
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
    int k = 1;
    for (int64_t n : numbers) sqlite3_bind_int64(s, k++, n);
    for (const std::string& t : texts) sqlite3_bind_text(s, k++, t.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(s) == SQLITE_DONE, sql);
    sqlite3_finalize(s);
}

void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", TRAKART.def());
    rvbench::floorTable(raw, "x", TRANTEXT.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "e", ANSKART.def());
    rvbench::floorTable(raw, "a", ARTKART.def());
    rvbench::floorTable(raw, "b", BRUDDTXT.def());
    exec(raw, "BEGIN");
    rv::storage::Table &t = TRAKART.table(), &x = TRANTEXT.table(), &k = KUNKART.table(), &e = ANSKART.table(), &a = ARTKART.table(),
                       &b = BRUDDTXT.table();
    // The same six tables are listed here, in beginTransaction and at the closing loop; a table
    // added to one list belongs in all three.
    for (rv::storage::Table* table : {&t, &x, &k, &e, &a, &b}) check(table->create() == 0 && table->open() == 0, "table");
    check(rv::storage::beginTransaction({&t, &x, &k, &e, &a, &b}) == 0, "transaction");
    for (int n = 1; n <= kCustomers; ++n) {
        k.clearRecord();
        KUN.KUNDENUMMER = n;
        KUN.KUNDENAVN = "Kunde " + std::to_string(n);
        KUN.KUNANSVAR = 1 + n % kEmployees;
        check(k.add() == 0, "add customer");
        insert(raw, "INSERT INTO k (KUNDENUMMER, KUNANSVAR, KUNDENAVN) VALUES (?,?,?)", {n, 1 + n % kEmployees}, {KUN.KUNDENAVN.clip()});
    }
    for (int n = 1; n <= kEmployees; ++n) {
        e.clearRecord();
        ANS.ANSATTNR = n;
        ANS.ANSKORTNVN = "ANS" + std::to_string(n);
        check(e.add() == 0, "add employee");
        insert(raw, "INSERT INTO e (ANSATTNR, ANSKORTNVN) VALUES (?,?)", {n}, {ANS.ANSKORTNVN.clip()});
    }
    for (int n = 1; n <= kActivities; ++n) {
        a.clearRecord();
        ART.ARTSNR = n;
        ART.ARTSBESKRIV = "Aktivitet " + std::to_string(n);
        // Activity 20 falls to the lines where (i / 3) % 20 is 19, such as 57 to 59. specRaw
        // leaves these out, while statisticsRaw counts them.
        ART.ARTVURD = n == kActivities ? "N" : "V";  // the last a write-down
        check(a.add() == 0, "add activity");
        insert(raw, "INSERT INTO a (ARTSNR, ARTSBESKRIV, ARTVURD) VALUES (?,?,?)", {n}, {ART.ARTSBESKRIV.clip(), ART.ARTVURD.clip()});
    }
    for (int n = 1; n <= kAreas; ++n) {
        b.clearRecord();
        BRU.BRNR = static_cast<uint8_t>(n);
        BRU.BRUTEKST = "Område " + std::to_string(n);
        check(b.add() == 0, "add area");
        insert(raw, "INSERT INTO b (BRNR, BRUTEKST) VALUES (?,?)", {n}, {BRU.BRUTEKST.clip()});
    }
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAOPPDRAG, TRAARBART, TRABRUDD, TRADATO, TRAFANR, TRAKAT, "
                       "TRATIMER, TRABELOP, TRASKOST, TRATXT) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &add, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        const int period = 1 + i % 12, activity = 1 + (i / 3) % kActivities;
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAANSATTNR = 1 + i % kEmployees;
        // Seven lines in a row share a customer. 10,000 lines reach only customer 1,429 (10,000 /
        // 7 = 1,428, plus 1); 100,000 lines go round all 2,000 several times.
        TRA.TRAKUNDE = 1 + (i / 7) % kCustomers;
        TRA.TRAOPPDRAG = Dec(1 + i % 10);
        TRA.TRAARBART = static_cast<int16_t>(activity);
        TRA.TRABRUDD = static_cast<uint8_t>(1 + activity % kAreas);
        // The day stays within 1 to 28, so the date exists in every month, February included.
        TRA.TRADATO = rv::makeDate(1 + i % 28, period, 2026);
        // The invoice number is the line's own number, which is never 0; 0 is kept for lines not
        // invoiced. Those are the multiples of 3, and since the period is 1 + i % 12 they fall
        // only in periods 1, 4, 7 and 10.
        TRA.TRAFANR = i % 3 == 0 ? 0 : i;
        TRA.TRAKAT = i % 8 == 0 ? "K" : "V";
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        // Amounts run from 100.00 to 900.00 and are never 0, so the test for a nonzero amount in
        // specRaw drops none of these lines.
        TRA.TRABELOP = Dec::fromUnits(10000 * (1 + i % 9), 2);
        TRA.TRASKOST = Dec::fromUnits(6000 * (1 + i % 9), 2);
        TRA.TRATXT = "Linje " + std::to_string(i % 100);
        check(t.add() == 0, "add transaction");
        // The order has to match the first ten columns of the INSERT. The other five are bound one
        // by one because they are texts or decimals that cents must turn into hundredths.
        const int64_t values[] = {i, 2026, period, TRA.TRAANSATTNR, TRA.TRAKUNDE, 1 + i % 10, activity, TRA.TRABRUDD, TRA.TRADATO, TRA.TRAFANR};
        for (int v = 0; v < 10; ++v) sqlite3_bind_int64(add, v + 1, values[v]);
        sqlite3_bind_text(add, 11, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 12, cents(TRA.TRATIMER.value()));
        sqlite3_bind_int64(add, 13, cents(TRA.TRABELOP.value()));
        sqlite3_bind_int64(add, 14, cents(TRA.TRASKOST.value()));
        sqlite3_bind_text(add, 15, TRA.TRATXT.clip().c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);
        if (TRA.TRAFANR == 0) {  // a long text for each line still to be invoiced
            x.clearRecord();
            // TRAID repeats the transaction's ID, which is what specRaw joins the text on.
            TTX.TRAID = i;
            TTX.TEKST = "Arbeid utført etter avtale, med gjennomgang av bilag og avstemming, linje " + std::to_string(i);
            check(x.add() == 0, "add long text");
            insert(raw, "INSERT INTO x (TRAID, TEKST) VALUES (?,?)", {i}, {TTX.TEKST.clip()});
        }
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    for (rv::storage::Table* table : {&t, &x, &k, &e, &a, &b}) table->close();
    // The indexes are made after the rows, which spares SQLite updating them at every insert. With
    // the year fixed, this one yields lines in the order statisticsRaw groups by: customer,
    // employee, activity.
    exec(raw, "CREATE INDEX t_l12 ON t (TRAAAR, TRAKUNDE, TRAANSATTNR, TRAARBART)");
    // These columns are exactly the ORDER BY of specRaw, so SQLite can read the lines in order
    // instead of sorting them.
    exec(raw, "CREATE INDEX t_l6 ON t (TRAAAR, TRAPERIODE, TRAKUNDE, TRABRUDD, TRAARBART, TRADATO)");
    // Unique indexes make each join find at most one row. A duplicate would repeat a transaction
    // in the result and inflate the sums, and here it makes the index creation fail.
    exec(raw, "CREATE UNIQUE INDEX x_id ON x (TRAID)");
    exec(raw, "CREATE UNIQUE INDEX k_nr ON k (KUNDENUMMER)");
    exec(raw, "CREATE UNIQUE INDEX e_nr ON e (ANSATTNR)");
    exec(raw, "CREATE UNIQUE INDEX a_nr ON a (ARTSNR)");
    exec(raw, "CREATE UNIQUE INDEX b_nr ON b (BRNR)");
    exec(raw, "COMMIT");
    sqlite3_finalize(add);
    rv::storage::closeThreadStorage();
}

void selectYear() {
    // Each iteration starts from this fresh selection. The year must stay equal to the one build
    // writes and the raw statements bind.
    rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
    rvrap::RAP.NIVA = 2;
    rvrap::RAP.Aar = 2026;
    rvrap::RAP.DatoTil = 0;
    rvrap::RAP.EKSTRATEKST = "1";
}

std::map<std::string, std::string> oursTotal, rawTotal;

std::string shownAmount(int64_t cents) {
    std::string shown = rv::format(Dec::fromUnits(cents, 2), "@n_12`2B");
    // The padding in front goes, as it does from the printed text in ours, so that the width of
    // the picture does not affect the comparison.
    shown.erase(0, shown.find_first_not_of(' '));
    return shown;
}

// A report to its preview, printed there; the last text of its last page kept.
void ours(benchmark::State& state, Size& z, const std::string& name, void (*report)()) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        r.start(report);
        check(rvbench::runToPreviewAndClose(r, z.rows, 25, "Skriv ut"), "the report to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed report");
    // The check rests on the total being the last text of the last page: the year's amount in the
    // statistics, the last period's total in the detail list.
    const auto& texts = jobs.back().pages.back();
    oursTotal[name] = texts.empty() ? "" : texts.back();
    oursTotal[name].erase(0, oursTotal[name].find_first_not_of(' '));
    // printer is a local object, so the service must let go of it before this function returns.
    rv::report::setPrintService(nullptr);
}

void statisticsRaw(benchmark::State& state, Size& z, const std::string& name) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // Hours are split on TRAKAT, expense lines in one sum and the rest in the other, while the
        // amount covers both kinds. LEFT JOIN keeps a line whose customer, employee or activity is
        // absent, so its amount still counts. ORDER BY 1, 3, 5 names the three grouping columns by
        // position.
        sqlite3_prepare_v2(z.raw,
                           "SELECT t.TRAKUNDE, k.KUNDENAVN, t.TRAANSATTNR, e.ANSKORTNVN, t.TRAARBART, a.ARTSBESKRIV, "
                           "SUM(CASE WHEN t.TRAKAT = 'K' THEN t.TRATIMER ELSE 0 END), SUM(CASE WHEN t.TRAKAT = 'K' THEN 0 ELSE t.TRATIMER END), "
                           "SUM(t.TRABELOP) FROM t LEFT JOIN k ON k.KUNDENUMMER = t.TRAKUNDE LEFT JOIN e ON e.ANSATTNR = t.TRAANSATTNR "
                           "LEFT JOIN a ON a.ARTSNR = t.TRAARBART WHERE t.TRAAAR = ? AND t.TRAPERIODE BETWEEN 1 AND 999 "
                           "AND t.TRAKUNDE BETWEEN 1 AND 999999 GROUP BY t.TRAKUNDE, t.TRAANSATTNR, t.TRAARBART ORDER BY 1, 3, 5",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        int64_t amount = 0;
        while (sqlite3_step(s) == SQLITE_ROW) amount += sqlite3_column_int64(s, 8);
        sqlite3_finalize(s);
        rawTotal[name] = shownAmount(amount);
    }
}

void specRaw(benchmark::State& state, Size& z, const std::string& name) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // IFNULL keeps a line that has no activity row: a NULL compared with 'N' gives NULL, which
        // WHERE treats as false. The customer is an inner join, since the test on KUNANSVAR would
        // reject a line without one anyway.
        sqlite3_prepare_v2(z.raw,
                           "SELECT t.TRAPERIODE, t.TRAKUNDE, k.KUNDENAVN, t.TRABRUDD, b.BRUTEKST, a.ARTSBESKRIV, e.ANSKORTNVN, t.TRADATO, "
                           "t.TRATIMER, t.TRABELOP, t.TRATXT, x.TEKST FROM t JOIN k ON k.KUNDENUMMER = t.TRAKUNDE "
                           "LEFT JOIN a ON a.ARTSNR = t.TRAARBART LEFT JOIN b ON b.BRNR = t.TRABRUDD LEFT JOIN e ON e.ANSATTNR = t.TRAANSATTNR "
                           "LEFT JOIN x ON x.TRAID = t.ID WHERE t.TRAAAR = ? AND t.TRAANSATTNR BETWEEN 1 AND 9999 "
                           "AND t.TRAKUNDE BETWEEN 1 AND 999999 AND t.TRABRUDD BETWEEN 1 AND 999 AND t.TRAOPPDRAG BETWEEN 0 AND 99999999999 "
                           "AND k.KUNANSVAR BETWEEN 1 AND 9999 AND IFNULL(a.ARTVURD, '') <> 'N' AND t.TRAFANR = 0 AND t.TRABELOP <> 0 "
                           "AND t.TRAPERIODE BETWEEN 1 AND 999 ORDER BY t.TRAAAR, t.TRAPERIODE, t.TRAKUNDE, t.TRABRUDD, t.TRAARBART, t.TRADATO",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        // No period is -1, so the first row starts a new sum. Each change of period resets it,
        // which works only because the rows come sorted by period; with the rows built here, the
        // sum left at the end is that of period 10.
        int64_t period = -1, sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (sqlite3_column_int64(s, 0) != period) period = sqlite3_column_int64(s, 0), sum = 0;
            sum += sqlite3_column_int64(s, 9);
        }
        sqlite3_finalize(s);
        rawTotal[name] = shownAmount(sum);  // the last period's "Totalt for alle:"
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
        rvbench::Sizes sizes(options, "rvrap-customer-bench");
        for (Size& z : sizes) build(z);
        // The lambdas capture nothing; both build the same name from the report and the label, and
        // the comparison below finds its partner by that name.
        sizes.pair(
            "statistics", [](benchmark::State& s, Size& z) { ours(s, z, "statistics/" + z.label(), rvrap::RAPKUNDESTATAKTIVITET); },
            [](benchmark::State& s, Size& z) { statisticsRaw(s, z, "statistics/" + z.label()); }, 1);
        sizes.pair(
            "spec", [](benchmark::State& s, Size& z) { ours(s, z, "spec/" + z.label(), rvrap::RAPFAKTSPESTRANS); },
            [](benchmark::State& s, Size& z) { specRaw(s, z, "spec/" + z.label()); }, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the customer window's statistics and invoice detail list (ms)");
        sizes.print(reporter, "statistics", "statistics of every customer over N transactions", 50.0);
        sizes.print(reporter, "spec", "invoice detail list with long texts over N transactions, a third uninvoiced", 50.0);
        for (const auto& [name, ours] : oursTotal) {
            // Raw's amount need only occur within the printed text, so other words in that text do
            // not count as a difference.
            const bool equal = ours.find(rawTotal[name]) != std::string::npos;
            same = same && equal;
            std::printf("%s: the total is %s (ours %s, raw %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT", ours.c_str(),
                        rawTotal[name].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
