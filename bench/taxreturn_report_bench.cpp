// The year's report by municipality (RAPSAAR's rows laid out into pages, YearOverview) beside the
// same joined reads in raw SQLite, on 10,000 and 100,000 yearly rows (bench/sized_runs.h).
//
// Each size has N rows of one year in 400 municipalities under N / 10 customers (each with a
// responsible), every third row finished. Ours reads the year through the report's view in
// municipality order with each row's customer and municipality joined, tests the selection, counts
// and prints each row into the report, and ends it (the pages laid out, nothing shown). The floor,
// in tables as wide as ours (floorTable): one SELECT of the year's rows ordered by municipality with
// the customer and the municipality LEFT JOINed, each row's columns read out.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "runtime/report/report.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"
#include "taxreturn/taxreturn.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kYear = 2025;
constexpr int kMunicipalities = 400;

// Integer division puts ten rows on a customer, except at the ends: rows 1 to 9 give customer 1,
// rows 10 to 19 customer 2. With 10,000 rows the last one gives 1001.
long customerOf(int n) { return n / 10 + 1; }
// Numbers run from 100 to 499. Neighbouring rows fall in different municipalities: 101 holds rows
// 1, 401, 801 and so on, so reading in municipality order jumps through the IDs.
int municipalityOf(int n) { return 100 + n % kMunicipalities; }

// Writes the same rows twice, first through the storage layer and then into z.raw. A value changed
// in one half must be changed in the other, or the two sides no longer read equal data.
void build(Size& z) {
    {
        rvint::TableUse use{KUNKART, Kommune, Seaarkart};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &Kommune.table(), &Seaarkart.table()}) == 0, "begin");
        // The bound is the customer of the last row and is included, so no yearly row points to a
        // missing customer.
        for (long c = 1; c <= customerOf(z.rows); ++c) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = static_cast<int32_t>(c);
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.KUNANSVAR = 1;
            check(KUNKART.table().add() == 0, "add customer");
        }
        for (int m = 0; m < kMunicipalities; ++m) {
            Kommune.table().clearRecord();
            KOM.NR = 100 + m;
            KOM.NAVN = "Kommune " + std::to_string(100 + m);
            check(Kommune.table().add() == 0, "add municipality");
        }
        for (int n = 1; n <= z.rows; ++n) {
            Seaarkart.table().clearRecord();
            SEAA.ID = n;
            SEAA.AAR = kYear;
            SEAA.KUNDENR = static_cast<int32_t>(customerOf(n));
            SEAA.SKKOMM = municipalityOf(n);
            // Adding 1000000 keeps the number at seven digits for both sizes: row 1 gives
            // P1000001, row 100,000 gives P1100000.
            SEAA.PNR = "P" + std::to_string(1000000 + n);
            SEAA.NAVN = "Skatteyter " + std::to_string(n);
            SEAA.ADRESSE = "Storgata " + std::to_string(n % 90 + 1);
            SEAA.POSTNR = 150;
            SEAA.POSTSTED = "OSLO";
            SEAA.TYPE = "Pers.nær";
            SEAA.FRIST = 46000;
            // Rows 3, 6, 9 and so on carry a finish date and the others 0, which makes 3,333
            // finished rows of 10,000.
            SEAA.FERDIG = n % 3 == 0 ? 46100 : 0;
            check(Seaarkart.table().add() == 0, "add yearly row");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    // Called after the block above has ended, so the TableUse is gone and the transaction
    // committed by then.
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "m", Kommune.def());
    rvbench::floorTable(raw, "a", Seaarkart.def());
    // With AAR fixed by the WHERE, this index already delivers rows in SKKOMM order, so the raw
    // SELECT can walk it instead of sorting.
    exec(raw, "CREATE INDEX a_year_municipality ON a (AAR, SKKOMM)");
    // Unique here and on m.NR below: a LEFT JOIN can then match at most one row on each side, and
    // the result keeps one row per yearly row.
    exec(raw, "CREATE UNIQUE INDEX k_number ON k (KUNDENUMMER)");
    exec(raw, "CREATE UNIQUE INDEX m_number ON m (NR)");
    sqlite3_stmt *k, *m, *a;
    sqlite3_prepare_v2(raw, "INSERT INTO k(KUNDENUMMER, KUNDENAVN, KUNANSVAR) VALUES(?1, ?2, 1)", -1, &k, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO m(NR, NAVN) VALUES(?1, ?2)", -1, &m, nullptr);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO a(ID, AAR, KUNDENR, SKKOMM, PNR, NAVN, ADRESSE, POSTNR, POSTSTED, TYPE, FRIST, FERDIG) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 150, 'OSLO', 'Pers.nær', 4600000, ?8)",
                       -1, &a, nullptr);
    // One transaction around all the inserts; without it SQLite would commit each of them
    // separately.
    exec(raw, "BEGIN");
    for (long c = 1; c <= customerOf(z.rows); ++c) {
        const std::string name = "Kunde " + std::to_string(c);
        sqlite3_bind_int64(k, 1, c);
        // SQLITE_TRANSIENT makes SQLite copy the text. The binding survives sqlite3_reset, while
        // name ends with this pass of the loop.
        sqlite3_bind_text(k, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(k) == SQLITE_DONE, "raw: customer");
        sqlite3_reset(k);
    }
    for (int i = 0; i < kMunicipalities; ++i) {
        const std::string name = "Kommune " + std::to_string(100 + i);
        // Stored times 100, as SKKOMM is below, so that the join finds its match: municipality 100
        // is 10000 in both tables.
        sqlite3_bind_int64(m, 1, (100 + i) * 100);
        sqlite3_bind_text(m, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(m) == SQLITE_DONE, "raw: municipality");
        sqlite3_reset(m);
    }
    for (int n = 1; n <= z.rows; ++n) {
        const std::string number = "P" + std::to_string(1000000 + n), name = "Skatteyter " + std::to_string(n),
                          address = "Storgata " + std::to_string(n % 90 + 1);
        sqlite3_bind_int(a, 1, n);
        sqlite3_bind_int(a, 2, kYear);
        sqlite3_bind_int64(a, 3, customerOf(n));
        sqlite3_bind_int64(a, 4, int64_t{municipalityOf(n)} * 100);
        sqlite3_bind_text(a, 5, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(a, 6, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(a, 7, address.c_str(), -1, SQLITE_TRANSIENT);
        // The same every-third rule as in the storage layer's rows, with the date times 100: 46100
        // becomes 4610000.
        sqlite3_bind_int(a, 8, n % 3 == 0 ? 4610000 : 0);
        check(sqlite3_step(a) == SQLITE_DONE, "raw: yearly row");
        sqlite3_reset(a);
    }
    exec(raw, "COMMIT");
    for (sqlite3_stmt* st : {k, m, a}) sqlite3_finalize(st);
}

// Opening the tables, building the overview, walking the view and laying out the pages all happen
// inside the timed loop. Only the count is checked outside it.
void reportOurs(benchmark::State& state, Size& z) {
    int64_t printed = 0;
    for (auto _ : state) {
        rvint::TableUse use{Seaarkart, KUNKART, Kommune, Opplysn};
        check(use.ok(), "ours: open");
        rvselv::ReportValues values;
        values.year = kYear;
        rvselv::YearOverview overview(values);
        rv::storage::View& rows = overview.rows();
        check(rows.set() == 0, "ours: the view");
        // Reset on each pass, so the check after the loop compares the rows of the last pass
        // alone, not a running total.
        printed = 0;
        while (rows.next() == 0)
            if (overview.passes()) {
                overview.row();
                ++printed;
            }
        // Ends the report after the last row and before the page count is read, which keeps the
        // layout's result in use.
        overview.report().end();
        benchmark::DoNotOptimize(overview.report().document().pages.size());
    }
    check(printed == z.rows, "ours: every row printed");
}

// Prepares, walks and finalizes its statement on each call, so the timing includes preparing the
// SQL. Returns the number of rows read.
[[gnu::noinline]] int64_t reportRawOnce(sqlite3* db) {
    sqlite3_stmt* walk;
    sqlite3_prepare_v2(db,
                       "SELECT a.PNR, a.NAVN, a.ADRESSE, a.POSTNR, a.POSTSTED, a.TYPE, a.FRIST, a.FERDIG, a.SKKOMM, k.KUNANSVAR, m.NAVN "
                       "FROM a LEFT JOIN k ON k.KUNDENUMMER = a.KUNDENR LEFT JOIN m ON m.NR = a.SKKOMM "
                       "WHERE a.AAR = ?1 ORDER BY a.AAR, a.SKKOMM",
                       -1, &walk, nullptr);
    sqlite3_bind_int(walk, 1, kYear);
    int64_t rows = 0, finished = 0;
    size_t chars = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
        // These are the text columns, 10 being the municipality's name. A LEFT JOIN without a
        // match gives NULL, for which sqlite3_column_text returns a null pointer, and that column
        // is skipped.
        for (int c : {0, 1, 2, 4, 5, 10})
            if (const unsigned char* t = sqlite3_column_text(walk, c)) chars += std::string(reinterpret_cast<const char*>(t)).size();
        finished += sqlite3_column_int64(walk, 7) != 0;
        benchmark::DoNotOptimize(sqlite3_column_int64(walk, 9));
        ++rows;
    }
    sqlite3_finalize(walk);
    // The sums go nowhere else; handing them to DoNotOptimize keeps the compiler from dropping the
    // work behind them.
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(finished);
    return rows;
}

void reportRaw(benchmark::State& state, Size& z) {
    int64_t rows = 0;
    for (auto _ : state) rows = reportRawOnce(z.raw);
    // Holds only if the joins neither drop nor repeat a yearly row.
    check(rows == z.rows, "raw: every row read");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // The block ends the life of sizes before benchmark::Shutdown runs. The reporter is a
        // reference obtained from sizes, so it is used inside the block too.
        rvbench::Sizes sizes(options, "taxreturn-report-bench");
        sizes.build(build);
        // The name "report" is what the print below asks for, so the two must stay alike.
        sizes.pair("report", reportOurs, reportRaw, 1);
        const rvbench::RatioReporter& reporter =
            sizes.run("the year's report by municipality laid out against the same joined reads in raw SQLite");
        sizes.print(reporter, "report", "yearly rows in 400 municipalities, each printed", 20.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
