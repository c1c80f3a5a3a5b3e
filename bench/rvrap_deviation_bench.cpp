// The deviation of invoiced from charged per customer beside raw SQLite: RAPAVVIK_KUNDE over 10,000
// customers and 100,000 transactions of the year (and a tenth of that, for the growth; --rows=N: N transactions, a tenth as many
// customers) to its preview, printed, against one SELECT of the same sums per customer: the
// counted lines (invoiced or of amount 0, no expense, a billable activity, the periods chosen)
// joined to their activity and grouped by customer. The total calculated value the report prints
// is checked against raw's.
//
// The transactions are spread over every customer, 20 activities (two not billable) and twelve
// periods; one in eight is an expense line, one in five not invoiced, a third of those of amount 0.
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
#include "reports/rvrap/customers/deviation.h"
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

// Gives storage and raw SQLite the same activities, customers and transactions, then times the
// printed deviation report against one grouped SELECT. build derives each row from its counter and
// sends decimals to the raw side as hundredths through cents. ours picks the total calculated
// value out of the last printed page, raw sums and formats the same figure, and each stores its
// text under the size's label. main compares the two texts once the benchmarks have run, so any
// difference in formatting counts as a difference.
int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }
// At least 1, because build takes a remainder by this number: 5 rows give one customer instead of
// a division by zero.
int customersOf(const Size& z) { return std::max(1, z.rows / 10); }

void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", TRAKART.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "a", ARTKART.def());
    exec(raw, "BEGIN");
    rv::storage::Table& t = TRAKART.table();
    rv::storage::Table& k = KUNKART.table();
    rv::storage::Table& a = ARTKART.table();
    for (rv::storage::Table* each : {&t, &k, &a}) check(each->create() == 0 && each->open() == 0, "table");
    check(rv::storage::beginTransaction({&t, &k, &a}) == 0, "transaction");
    // One handle serves three INSERTs in turn; each statement is finalized before the next is
    // prepared, or it would leak.
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw, "INSERT INTO a (ARTSNR, ARTSFAKTBAR) VALUES (?,?)", -1, &add, nullptr);
    for (int n = 1; n <= 20; ++n) {
        a.clearRecord();
        ART.ARTSNR = n;
        // Activities 19 and 20 are the ones not billable, and both the report and the SELECT are
        // to leave their lines out.
        ART.ARTSFAKTBAR = n > 18 ? "N" : "J";
        check(a.add() == 0, "add activity");
        sqlite3_bind_int64(add, 1, n);
        sqlite3_bind_text(add, 2, ART.ARTSFAKTBAR.clip().c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(add) == SQLITE_DONE, "raw activity");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    sqlite3_prepare_v2(raw, "INSERT INTO k (KUNDENUMMER, KUNDENAVN) VALUES (?,?)", -1, &add, nullptr);
    for (int n = 1; n <= customersOf(z); ++n) {
        k.clearRecord();
        KUN.KUNDENUMMER = n;
        KUN.KUNDENAVN = "Kunde " + std::to_string(n);
        check(k.add() == 0, "add customer");
        sqlite3_bind_int64(add, 1, n);
        sqlite3_bind_text(add, 2, KUN.KUNDENAVN.clip().c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(add) == SQLITE_DONE, "raw customer");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAARBART, TRAKAT, TRATIMER, TRASATS, TRABELOP, "
                       "TRAFANR) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &add, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<int16_t>(1 + i % 12);
        TRA.TRAANSATTNR = 1 + i % 50;
        // At 10,000 and 100,000 rows each customer gets ten lines. The customer count is then a
        // multiple of 8, so customers 1, 9, 17 and so on have expense lines only; nothing of
        // theirs is counted, and raw returns no row for them.
        TRA.TRAKUNDE = 1 + i % customersOf(z);
        TRA.TRAARBART = static_cast<int16_t>(1 + (i / 3) % 20);
        TRA.TRAKAT = i % 8 == 0 ? "K" : "V";
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        // Rates from 333.33 to 1,666.65 times quarter hours give more than two decimals, so the
        // rounding of each line matters to the total.
        TRA.TRASATS = Dec::fromUnits(33333 * (1 + i % 5), 2);
        const bool invoiced = i % 5 != 0;
        TRA.TRABELOP = invoiced || i % 3 != 0 ? Dec::fromUnits(10000 * (1 + i % 9), 2) : Dec();
        // A hundred lines in a row share an invoice number. Adding 1 keeps the first of them off
        // 0, the value that means not invoiced.
        TRA.TRAFANR = invoiced ? 1 + i / 100 : 0;
        check(t.add() == 0, "add transaction");
        const int64_t values[] = {i, 2026, TRA.TRAPERIODE, TRA.TRAANSATTNR, TRA.TRAKUNDE, TRA.TRAARBART};
        for (int c = 0; c < 6; ++c) sqlite3_bind_int64(add, c + 1, values[c]);
        sqlite3_bind_text(add, 7, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 8, cents(TRA.TRATIMER.value()));
        sqlite3_bind_int64(add, 9, cents(TRA.TRASATS.value()));
        sqlite3_bind_int64(add, 10, cents(TRA.TRABELOP.value()));
        sqlite3_bind_int64(add, 11, TRA.TRAFANR);
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    check(rv::storage::commitTransaction() == 0, "commit");
    for (rv::storage::Table* each : {&t, &k, &a}) each->close();
    exec(raw, "COMMIT");
    rv::storage::closeThreadStorage();
}

void selectYear() {
    // Year and periods must match the 2026 and 1 to 12 in raw's statement, or the totals cover
    // different lines.
    rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
    rvrap::RAP.NIVA = 2;
    rvrap::RAP.Aar = 2026;
    rvrap::RAP.PeriodeFra = 1;
    rvrap::RAP.PeriodeTil = 12;
    rvrap::RAP.NEI_JA = "N";
}

std::map<std::string, std::string> oursTotal, rawTotal;

void ours(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        r.start(rvrap::RAPAVVIK_KUNDE);
        check(rvbench::runToPreviewAndClose(r, customersOf(z), 25, "Skriv ut"), "the deviation per customer to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed deviation");
    const auto& texts = jobs.back().pages.back();
    const auto at = std::find(texts.begin(), texts.end(), std::string("Totalt"));
    // The value stands three texts after the one that is exactly "Totalt". Requiring more than
    // three texts from there to the end keeps at + 3 inside the page; otherwise the total stays
    // empty.
    std::string total = at != texts.end() && texts.end() - at > 3 ? *(at + 3) : "";  // the total calculated value
    total.erase(0, total.find_first_not_of(' '));
    oursTotal[z.label()] = total;
    // The service holds a pointer to the local printer, so it is cleared before the function ends.
    rv::report::setPrintService(nullptr);
}

void raw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        // The inner join to the transactions leaves out customers without a counted line. IFNULL
        // keeps a line whose activity is absent, since a NULL compared with 'N' would drop it.
        sqlite3_stmt* s;
        // Hours in hundredths times the rate in hundredths: the value in ten-thousandths, to cents.
        sqlite3_prepare_v2(z.raw,
                           "SELECT k.KUNDENUMMER, k.KUNDENAVN, SUM(t.TRATIMER), SUM((t.TRATIMER * t.TRASATS + 50) / 100), SUM(t.TRABELOP) "
                           "FROM k JOIN t ON t.TRAAAR = ? AND t.TRAKUNDE = k.KUNDENUMMER LEFT JOIN a ON a.ARTSNR = t.TRAARBART "
                           "WHERE k.KUNDENUMMER BETWEEN 1 AND 999999 AND t.TRAPERIODE BETWEEN 1 AND 12 "
                           "AND (t.TRAFANR <> 0 OR t.TRABELOP = 0) AND t.TRAKAT <> 'K' AND IFNULL(a.ARTSFAKTBAR, '') <> 'N' "
                           "GROUP BY k.KUNDENUMMER ORDER BY k.KUNDENUMMER",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        int64_t value = 0;
        while (sqlite3_step(s) == SQLITE_ROW) value += sqlite3_column_int64(s, 3);
        sqlite3_finalize(s);
        // main tests the texts for equality, so this picture has to give the same digits and
        // separators as the report's total; only the blanks in front are removed on both sides.
        std::string shown = rv::format(Dec::fromUnits(value, 2), "@n-_15`2");
        shown.erase(0, shown.find_first_not_of(' '));
        rawTotal[z.label()] = shown;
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
        rvbench::Sizes sizes(options, "rvrap-deviation-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("deviation", ours, raw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the deviation per customer (ms)");
        sizes.print(reporter, "deviation", "the deviation of N/10 customers over N transactions", 50.0);
        // Walks the sizes that ours has run; a single mismatch is enough to make same false for
        // the exit status.
        for (const auto& [name, value] : oursTotal) {
            const bool equal = value == rawTotal[name];
            same = same && equal;
            std::printf("%s: the total calculated value is %s (ours %s, raw %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT", value.c_str(),
                        rawTotal[name].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
