// The invoice breakdown by date: its basis DANN_HJP1 and the report RAPSPES over N invoiced
// transactions of N/40 invoices (40 each, one page an invoice), with adjustments on every tenth
// transaction, at 1,000 and 100,000 transactions (bench/sized_runs.h), beside raw SQLite doing the
// same join.
//
// "breakdown/N/ours" runs both as the report window does (the run's own helper tables, the build's
// and the report's progress windows driven by the robot's clock, the preview printed into a
// recording print service). "breakdown/N/raw" is the floor: what a program asking SQLite directly
// for the same result does. One INSERT ... SELECT copies the invoices' transactions (by the
// invoice number's index) with their first adjustment and their activity's item (joins) into a
// table of their own; one SELECT reads it back in invoice and date order with the text, assignment,
// customer, activity and person of each row (joins) and the invoice's name, and sums quantity and
// amount per invoice. The rows of the basis and the invoices printed are compared, and each size's
// ratio and the growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/reports/helper_tables.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;
using rvbench::check;
namespace fs = std::filesystem;

// Both databases are built from these two. The SQL at the end of Build::raw spells out the 20
// activities as a literal, so a change of kActivities has to be made there too, or the two
// activity tables no longer match.
constexpr int kPerInvoice = 40, kActivities = 20;

// One generated transaction. It is computed from its id alone, so Build::ours and Build::raw can
// fill their tables with the same values without passing data between them.
struct Tx {
    long invoice, customer, assignment;
    int activity, date;
    long long cents;
    bool adjusted;
};
// Ids start at 1, and forty in a row share an invoice: id 40 still gives invoice 1, while id 41
// gives invoice 2, customer 1002, assignment 20, activity 2, date 45041 and 11517 cents, without
// adjustment. Customers wrap within 1000 to 1299, the range both builds add. The amount stays
// between 10000 and 99999, so the raw query's test for a nonzero amount drops no row.
Tx tx(long id) {
    const long invoice = 1 + (id - 1) / kPerInvoice;
    return {invoice, 1000 + invoice % 300, invoice * 10, static_cast<int>(1 + id % kActivities), 45000 + static_cast<int>(id % 365),
            10000 + (id * 37) % 90000, id % 10 == 0};
}

// The transactions of a size and what they refer to, by the storage layer in the size's folder and
// as plain tables in its raw database.
struct Build {
    // Adds the small tables in one transaction and the large ones in batches. TRANTEXT is opened
    // but gets no rows, as the raw table ttx gets none, so the lookup of a longer text finds
    // nothing on either side.
    static void ours(int rows) {
        rvint::TableUse use{TRAKART, Utjevn, ARTKART, ANSKART, KUNKART, OPPDRAG, HistFakt, TRANTEXT};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&ARTKART.table(), &ANSKART.table(), &KUNKART.table()}) == 0, "begin");
        for (int a = 1; a <= kActivities; ++a) {
            ARTKART.clearRecord();
            ART.ARTSNR = static_cast<int16_t>(a);
            ART.ARTSBESKRIV = "Aktivitet " + std::to_string(a);
            // The remainder gives items 0 to 4, so activities 5, 10, 15 and 20 have item 0. The
            // raw table art uses the same formula.
            ART.ARTHBKTO = a % 5;
            check(ARTKART.add() == 0, "add activity");
        }
        ANSKART.clearRecord();
        ANS.ANSATTNR = 12;
        ANS.ANSKORTNVN = "KN";
        check(ANSKART.add() == 0, "add person");
        for (long c = 1000; c < 1300; ++c) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = static_cast<int32_t>(c);
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            check(KUNKART.add() == 0, "add customer");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        // A transaction covers at most 5000 ids, which bounds what is pending before a commit. As
        // 5000 is a multiple of 40, a batch starts on a new invoice: the second begins at id 5001,
        // the first row of invoice 126.
        for (long from = 1; from <= rows; from += 5000) {
            check(rv::storage::beginTransaction({&TRAKART.table(), &Utjevn.table(), &OPPDRAG.table(), &HistFakt.table()}) == 0,
                  "begin");
            for (long id = from; id < from + 5000 && id <= rows; ++id) {
                const Tx t = tx(id);
                TRAKART.clearRecord();
                TRA.ID = static_cast<int32_t>(id);
                TRA.TRAFANR = static_cast<int32_t>(t.invoice);
                TRA.TRAKUNDE = static_cast<int32_t>(t.customer);
                TRA.TRAOPPDRAG = rv::Dec(t.assignment);
                TRA.TRAARBART = static_cast<int16_t>(t.activity);
                TRA.TRADATO = t.date;
                TRA.TRAKAT = "V";
                TRA.TRATIMER = rv::Dec(1);
                TRA.TRASATS = rv::Dec(1000);
                // Units with two decimals: id 1 has 10037 cents, stored here as 100.37 and in the
                // raw table as the integer 10037.
                TRA.TRABELOP = rv::Dec::fromUnits(t.cents, 2);
                TRA.TRATXT = "Arbeid";
                TRA.TRAANSATTNR = 12;
                check(TRAKART.add() == 0, "add transaction");
                if (t.adjusted) {
                    Utjevn.clearRecord();
                    UTJ.ID = static_cast<int32_t>(id);
                    UTJ.TRAREF = static_cast<int32_t>(id);
                    // An adjustment of 0.50 on a quantity of 1 makes 1.50. The raw side holds
                    // hundredths, 50 on top of 100.
                    UTJ.ANTALL = rv::Dec::fromUnits(50, 2);
                    check(Utjevn.add() == 0, "add adjustment");
                }
                // True for the first id of an invoice (1, 41, 81), so its assignment and its
                // history line are added once, not forty times.
                if ((id - 1) % kPerInvoice == 0) {
                    OPPDRAG.clearRecord();
                    OPP.OPPDRAGNR = rv::Dec(t.assignment);
                    OPP.OPPDRKND = static_cast<int32_t>(t.customer);
                    OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(t.assignment);
                    check(OPPDRAG.add() == 0, "add assignment");
                    HistFakt.clearRecord();
                    HIS.ID = rv::Dec(t.invoice);
                    HIS.FAKTURANR = static_cast<int32_t>(t.invoice);
                    HIS.KUNDENAVN = "Kunde " + std::to_string(t.customer);
                    check(HistFakt.add() == 0, "add invoice line");
                }
            }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
    }

    // Mirrors Build::ours in plain tables, with quantities, rates and amounts as integers in
    // hundredths. The transaction opened at the end of this first script stays open through the
    // inserts and is committed by the last script.
    static void raw(sqlite3* raw, int rows) {
        rvbench::exec(raw,
                      "CREATE TABLE tra(id INTEGER PRIMARY KEY, fanr INTEGER, kunde INTEGER, oppdrag INTEGER, akt INTEGER,"
                      " dato INTEGER, timer INTEGER, sats INTEGER, belop INTEGER, txt TEXT, ans INTEGER, kat TEXT);"
                      "CREATE TABLE utj(id INTEGER PRIMARY KEY, traref INTEGER, antall INTEGER);"
                      "CREATE TABLE art(nr INTEGER PRIMARY KEY, navn TEXT, vare INTEGER);"
                      "CREATE TABLE ans(nr INTEGER PRIMARY KEY, kort TEXT);"
                      "CREATE TABLE kun(nr INTEGER PRIMARY KEY, navn TEXT);"
                      "CREATE TABLE opp(nr INTEGER PRIMARY KEY, txt TEXT);"
                      "CREATE TABLE his(id INTEGER PRIMARY KEY, fanr INTEGER, navn TEXT);"
                      "CREATE TABLE ttx(traid INTEGER PRIMARY KEY, tekst TEXT); BEGIN");
        sqlite3_stmt *t, *u, *o, *h;
        sqlite3_prepare_v2(raw, "INSERT INTO tra VALUES(?1,?2,?3,?4,?5,?6,100,100000,?7,'Arbeid',12,'V')", -1, &t, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO utj VALUES(?1,?1,50)", -1, &u, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO opp VALUES(?1,'Oppdrag ' || ?1)", -1, &o, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO his VALUES(?1,?1,'Kunde ' || ?2)", -1, &h, nullptr);
        for (long id = 1; id <= rows; ++id) {
            const Tx x = tx(id);
            const long long v[] = {id, x.invoice, x.customer, x.assignment, x.activity, x.date, x.cents};
            // The order of v must follow the parameters ?1 to ?7 of the insert into tra, since
            // SQLite numbers parameters from 1.
            for (int i = 0; i < 7; ++i) sqlite3_bind_int64(t, i + 1, v[i]);
            sqlite3_step(t);
            // A statement has to be reset after its step before new values can be bound to it.
            sqlite3_reset(t);
            if (x.adjusted) {
                sqlite3_bind_int64(u, 1, id);
                sqlite3_step(u);
                sqlite3_reset(u);
            }
            if ((id - 1) % kPerInvoice == 0) {
                sqlite3_bind_int64(o, 1, x.assignment);
                sqlite3_step(o);
                sqlite3_reset(o);
                sqlite3_bind_int64(h, 1, x.invoice);
                sqlite3_bind_int64(h, 2, x.customer);
                sqlite3_step(h);
                sqlite3_reset(h);
            }
        }
        for (sqlite3_stmt* s : {t, u, o, h}) sqlite3_finalize(s);
        // Fills the tables whose content does not depend on the number of rows, then commits. The
        // three indexes are made after the rows are in, so the inserts need not maintain them.
        // Their columns are the ones the timed queries search by: invoice number, adjusted
        // transaction and the invoice of the history line.
        rvbench::exec(raw,
                      "INSERT INTO ans VALUES(12,'KN');"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)"
                      " INSERT INTO art SELECT i, 'Aktivitet ' || i, i % 5 FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1299)"
                      " INSERT INTO kun SELECT i, 'Kunde ' || i FROM n;"
                      "COMMIT; CREATE INDEX tra_fanr ON tra(fanr); CREATE INDEX utj_ref ON utj(traref); CREATE INDEX his_fanr ON his(fanr)");
    }
};

// The basis rows and the invoices printed of each side, by size.
struct Counts {
    long rows = 0, invoices = 0;
};
// Keyed by the size's number of rows. The benchmarks overwrite their entry on each run, and main
// compares what the last run left.
std::map<int, Counts> oursCounts, rawCounts;

// Plays the user against the real windows: the work runs in the function given to the robot, while
// this function waits for the windows in the order they open and answers them. The time covers the
// whole round, including the reset of the choices and the robot itself.
void breakdownOurs(benchmark::State& state, rvbench::Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        // REPORT is global and outlives an iteration, so it is put back to its opening values
        // before each round.
        rvfakt::REPORT = {};
        rvfakt::setOpeningValues(rvfakt::REPORT);
        rv::ui::Robot r;
        r.start([&z] {
            rvfakt::HelperTables own;
            // Declared first so that the helper tables last through both the build and the report
            // that follows it.
            rvfakt::handSelection(rvfakt::REPORT);
            rvfakt::DANN_HJP1();
            {
                // Counted while the run's helper tables still exist. The inner block ends this use
                // of the table before the report starts.
                rvint::TableUse use{HjpRapp1};
                oursCounts[z.rows].rows = HjpRapp1.records();
            }
            rvfakt::handSelection(rvfakt::REPORT);
            rvfakt::RAPSPES();
        });
        check(r.window("Processing Records", std::chrono::seconds(600)).ok(), "the build's progress window");
        // The advance grows with the size: 50 for 1,000 rows, 4010 for 100,000.
        r.advanceClock(z.rows / 25 + 10);
        check(r.window("Genererer rapport", std::chrono::seconds(600)).ok(), "the report's progress window");
        r.advanceClock(z.rows / 25 + 10);
        auto preview = r.window("Forhåndsvisning", std::chrono::seconds(600));
        check(preview.ok(), "the preview");
        // Printing from the preview is what gives the recording service a job, from which the
        // invoices are counted below.
        preview.press("Skriv ut");
        r.settle();
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty(), "the printed breakdown");
    // The printer is shared by the iterations, so the last job is the one that belongs to the
    // latest round.
    oursCounts[z.rows].invoices = static_cast<long>(jobs.back().pages.size());  // one page an invoice
    // The service is a local object, so it must be deregistered before this function returns and
    // destroys it.
    rv::report::setPrintService(nullptr);
}

// Fills hjp with one insert and reads it back with one select, both prepared once outside the
// timed loop.
void breakdownRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt *fill, *read;
    // The table must exist before the statements that name it can be prepared. It lives as long as
    // the connection, and this function is entered again for later repetitions, hence IF NOT
    // EXISTS.
    rvbench::exec(raw,
                  "CREATE TEMP TABLE IF NOT EXISTS hjp(id INTEGER PRIMARY KEY, faktnr INTEGER, dato INTEGER, akt INTEGER, ans INTEGER,"
                  " kunde INTEGER, oppdrag TEXT, antall INTEGER, sats INTEGER, belop INTEGER, tekst TEXT, vare INTEGER,"
                  " reftext INTEGER, kat TEXT)");
    // The subquery takes the adjustment with the lowest id, and IFNULL turns a missing one into 0;
    // without it the sum would be NULL for the nine transactions in ten that have none. The left
    // join likewise keeps a transaction whose activity is unknown, with item 0.
    sqlite3_prepare_v2(raw,
                       "INSERT INTO hjp(faktnr, dato, akt, ans, kunde, oppdrag, antall, sats, belop, tekst, vare, reftext, kat)"
                       " SELECT t.fanr, t.dato, t.akt, t.ans, t.kunde, CAST(t.oppdrag AS TEXT),"
                       " t.timer + IFNULL((SELECT antall FROM utj WHERE traref = t.id ORDER BY id LIMIT 1), 0),"
                       " t.sats, t.belop, t.txt, IFNULL(a.vare, 0), t.id, t.kat"
                       " FROM tra t LEFT JOIN art a ON a.nr = t.akt WHERE t.fanr BETWEEN ?1 AND ?2 ORDER BY t.fanr",
                       -1, &fill, nullptr);
    // The left joins keep a basis row even where a text, assignment or name is missing. The order
    // by invoice first is what lets the loop below detect a new invoice from a change of number.
    sqlite3_prepare_v2(raw,
                       "SELECT h.faktnr, h.dato, a.navn, h.tekst, e.kort, h.antall, h.sats, h.belop, x.tekst, o.txt, k.nr,"
                       " (SELECT navn FROM his WHERE fanr = h.faktnr ORDER BY id LIMIT 1)"
                       " FROM hjp h LEFT JOIN ttx x ON x.traid = h.reftext LEFT JOIN opp o ON o.nr = CAST(h.oppdrag AS INTEGER)"
                       " LEFT JOIN kun k ON k.nr = h.kunde LEFT JOIN art a ON a.nr = h.akt LEFT JOIN ans e ON e.nr = h.ans"
                       " WHERE h.faktnr BETWEEN ?1 AND ?2 AND h.belop <> 0 ORDER BY h.faktnr, h.dato",
                       -1, &read, nullptr);
    for (auto _ : state) {
        rvbench::exec(raw, "DELETE FROM hjp");
        for (sqlite3_stmt* s : {fill, read}) {
            sqlite3_bind_int64(s, 1, 1);
            // The range 1 to 999999 takes in every invoice built here; 100,000 transactions make
            // 2500.
            sqlite3_bind_int64(s, 2, 999999);
        }
        check(sqlite3_step(fill) == SQLITE_DONE, "the raw basis");
        sqlite3_reset(fill);
        Counts& c = rawCounts[z.rows];
        // sqlite3_changes reports the latest completed insert, update or delete, so it is read
        // before anything else writes on this connection.
        c.rows = sqlite3_changes(raw);
        long invoice = 0;
        long long quantity = 0, amount = 0;
        c.invoices = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const long nr = static_cast<long>(sqlite3_column_int64(read, 0));
            // Invoice numbers start at 1, so the initial 0 makes the first row open an invoice.
            // The sums start afresh with it.
            if (nr != invoice) {
                ++c.invoices;
                invoice = nr;
                quantity = amount = 0;
            }
            // Columns count from 0 here: 5 is the quantity and 7 the amount in the select list.
            quantity += sqlite3_column_int64(read, 5);
            amount += sqlite3_column_int64(read, 7);
        }
        sqlite3_reset(read);
        // Uses the sums, so that the compiler cannot drop the additions as dead code.
        benchmark::DoNotOptimize(quantity + amount);
    }
    for (sqlite3_stmt* s : {fill, read}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The preview is a window, so the application object has to be there before a benchmark opens
    // it.
    check(rv::report::ensureQtApplication(), "Qt application");
    rvfakt::FAKT.FIRMA = "Benchmark AS";
    GLO.Bekunde = "Kunde";
    rvbench::Sizes sizes(options, "breakdown-bench");
    // Both sides of a size are built before any benchmark is registered, so building is never part
    // of a measured time. The thread's storage is closed after each size, before the next one's
    // folder is entered.
    for (rvbench::Size& z : sizes) {
        z.enter();
        Build::ours(z.rows);
        Build::raw(z.raw, z.rows);
        rv::storage::closeThreadStorage();
    }
    sizes.pair("breakdown", breakdownOurs, breakdownRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("invoice breakdown by date (ms)");
    sizes.print(reporter, "breakdown", "basis and report, N transactions", 3.0);
    bool same = true;
    // For 1,000 transactions both sides should show 1000 rows and 25 invoices. Only sizes that ran
    // on our side are compared; if the raw side of such a size did not run, its counts are zero
    // and the size is reported as different.
    for (const auto& [rows, o] : oursCounts) {
        const Counts r = rawCounts[rows];
        const bool equal = o.rows == r.rows && o.invoices == r.invoices;
        same = same && equal;
        std::printf("%d: the basis rows and the invoices are %s (ours %ld rows, %ld invoices; raw %ld rows, %ld invoices)\n", rows,
                    equal ? "the same" : "DIFFERENT", o.rows, o.invoices, r.rows, r.invoices);
    }
    benchmark::Shutdown();
    // A difference in the counts goes into the exit status, so a script notices it without reading
    // the table.
    return rvbench::exitStatus(same);
}
