// The generation of a year's tax-return register (GENERERSA's read and write, generateYear) beside
// the same reads and upserts in raw SQLite, on 10,000 and 100,000 taxpayers (bench/sized_runs.h).
//
// Each size has N taxpayers (Seakart) under N / 10 customers, every tenth customer passive; the
// year's register already holds a row for every second taxpayer (half of them). Ours reads every
// taxpayer in stored order with its customer, then looks each kept one up again by (year, number)
// and refreshes or adds it in one transaction. The floor, in tables as wide as ours (floorTable):
// the same walk in row-id order, the customer by its number index, then in one transaction the
// look-up by (year, number) through the register's index (its number folded, as the key's case is)
// and an UPDATE or an INSERT. Both databases are put back as built before every run, outside the
// timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/as_built.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "taxreturn/taxreturn.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kYear = 2025;
constexpr int kDeadline = 46000;

// Integer division puts taxpayers 1 to 9 under customer 1, 10 to 19 under customer 2 and so on.
// With 10,000 taxpayers the last one stands alone under customer 1001, so the customer loops in
// build run up to and including customerOf(z.rows).
long customerOf(int n) { return n / 10 + 1; }
// Customer 10 is the first passive one, which leaves taxpayers 90 to 99 out of the generation.
bool passive(long customer) { return customer % 10 == 0; }
// Adding to 1000000 keeps the digits at seven for both sizes: taxpayer 42 becomes P1000042. The
// number is unique per taxpayer, which the look-up by year and number relies on.
std::string numberOf(int n) { return "P" + std::to_string(1000000 + n); }

// Fills both databases from the same three helper functions, so that the two sides keep and skip
// the same taxpayers. A change to the rows on one side has to be made on the other and in
// expectedRows.
void build(Size& z) {
    {
        rvint::TableUse use{KUNKART, Seakart, Seaarkart};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &Seakart.table(), &Seaarkart.table()}) == 0, "begin");
        for (long c = 1; c <= customerOf(z.rows); ++c) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = static_cast<int32_t>(c);
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.KUNKATEGORI = passive(c) ? "P" : "A";
            check(KUNKART.table().add() == 0, "add customer");
        }
        for (int n = 1; n <= z.rows; ++n) {
            Seakart.table().clearRecord();
            SEA.ID = n;
            SEA.KUNDENR = static_cast<int32_t>(customerOf(n));
            SEA.SKKOMM = 301;
            SEA.PNR = numberOf(n);
            SEA.NAVN = "Skatteyter " + std::to_string(n);
            SEA.POSTNR = 150;
            SEA.POSTSTED = "OSLO";
            SEA.TYPE = "Pers.nær";
            check(Seakart.table().add() == 0, "add taxpayer");
            // Even-numbered taxpayers get their yearly row beforehand, passive customers'
            // included. The row carries no name, address or type, so a later refresh has something
            // to fill in.
            if (n % 2 == 0) {
                Seaarkart.table().clearRecord();
                SEAA.ID = n;
                SEAA.AAR = kYear;
                SEAA.KUNDENR = static_cast<int32_t>(customerOf(n));
                SEAA.PNR = numberOf(n);
                SEAA.FRIST = kDeadline;
                check(Seaarkart.table().add() == 0, "add yearly row");
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "s", Seakart.def());
    rvbench::floorTable(raw, "a", Seaarkart.def());
    // The collation has to be the one the look-up in generateRawOnce names. With a plain index on
    // PNR, SQLite could use only the year part and would walk through the year's rows for each
    // taxpayer.
    exec(raw, "CREATE INDEX a_year_number ON a (AAR, PNR COLLATE NOCASE)");
    sqlite3_stmt *k, *s, *a;
    sqlite3_prepare_v2(raw, "INSERT INTO k(KUNDENUMMER, KUNDENAVN, KUNKATEGORI) VALUES(?1, ?2, ?3)", -1, &k, nullptr);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO s(ID, KUNDENR, SKKOMM, PNR, NAVN, POSTNR, POSTSTED, TYPE) VALUES(?1, ?2, 30100, ?3, ?4, 150, 'OSLO', 'Pers.nær')",
                       -1, &s, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO a(ID, AAR, KUNDENR, PNR, FRIST) VALUES(?1, ?2, ?3, ?4, ?5)", -1, &a, nullptr);
    exec(raw, "BEGIN");
    for (long c = 1; c <= customerOf(z.rows); ++c) {
        const std::string name = "Kunde " + std::to_string(c);
        sqlite3_bind_int64(k, 1, c);
        // SQLite copies this text, because the string ends with the pass while the binding
        // outlives the reset. The category below is a literal and needs no copy.
        sqlite3_bind_text(k, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 3, passive(c) ? "P" : "A", -1, SQLITE_STATIC);
        check(sqlite3_step(k) == SQLITE_DONE, "raw: customer");
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(k);
    }
    for (int n = 1; n <= z.rows; ++n) {
        const std::string number = numberOf(n), name = "Skatteyter " + std::to_string(n);
        sqlite3_bind_int(s, 1, n);
        sqlite3_bind_int64(s, 2, customerOf(n));
        sqlite3_bind_text(s, 3, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(s) == SQLITE_DONE, "raw: taxpayer");
        sqlite3_reset(s);
        if (n % 2 == 0) {
            sqlite3_bind_int(a, 1, n);
            sqlite3_bind_int(a, 2, kYear);
            sqlite3_bind_int64(a, 3, customerOf(n));
            sqlite3_bind_text(a, 4, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(a, 5, kDeadline);
            check(sqlite3_step(a) == SQLITE_DONE, "raw: yearly row");
            sqlite3_reset(a);
        }
    }
    exec(raw, "COMMIT");
    for (sqlite3_stmt* st : {k, s, a}) sqlite3_finalize(st);
    // Comes last, with both sides committed and the raw statements finalized, since this is the
    // state every timed run starts from.
    rvbench::keepAsBuilt(z);
}

// Counts the whole register after a run: one row for each taxpayer of a customer that is not
// passive, plus the rows built beforehand for passive ones, which the generation leaves in place.
// For 10,000 taxpayers, 1,000 are under passive customers and 500 of those have a row already, so
// the result is 9,500.
long expectedRows(const Size& z) {
    long kept = 0;
    for (int n = 1; n <= z.rows; ++n) kept += passive(customerOf(n)) ? (n % 2 == 0) : 1;
    return kept;
}

void generateOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        // Without this a second run would find every row already there and time refreshes only,
        // with no row added.
        rvbench::putBackAsBuilt(z);
        state.ResumeTiming();
        const rvselv::Generated g = rvselv::generateYear(kYear, kDeadline);
        check(g.failure == 0, "ours: the generation");
    }
    // The put-back opens each pass and does not follow the last one, so the count sees what the
    // last run wrote.
    rvint::TableUse use{Seaarkart};
    check(Seaarkart.table().records() == expectedRows(z), "ours: one row per active taxpayer");
}

// Works in two phases: the walk collects the kept taxpayers in memory, then one transaction writes
// them. For 10,000 taxpayers 9,000 are kept, 4,500 of them refreshed and 4,500 added.
[[gnu::noinline]] void generateRawOnce(sqlite3* db) {
    struct Row {
        int64_t customer, municipality, postal;
        std::string number, name, address, place, type;
    };
    std::vector<Row> rows;
    sqlite3_stmt *walk, *customer, *find, *refresh, *add;
    sqlite3_prepare_v2(db, "SELECT KUNDENR, SKKOMM, PNR, NAVN, ADRESSE, POSTNR, POSTSTED, TYPE FROM s ORDER BY rowid", -1, &walk, nullptr);
    sqlite3_prepare_v2(db, "SELECT KUNKATEGORI FROM k WHERE KUNDENUMMER = ?1 LIMIT 1", -1, &customer, nullptr);
    // Copies the text, as SQLite's pointer is good only until the statement is stepped or reset.
    // The column must not be NULL; ADRESSE is not set by build's INSERT, so it depends on the
    // table's default.
    auto text = [](sqlite3_stmt* st, int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    while (sqlite3_step(walk) == SQLITE_ROW) {
        sqlite3_bind_int64(customer, 1, sqlite3_column_int64(walk, 0));
        const bool found = sqlite3_step(customer) == SQLITE_ROW;
        // A taxpayer whose customer is not found is dropped like one with a passive customer. The
        // category is read before the reset, which would invalidate it.
        const bool active = found && text(customer, 0) != "P";
        sqlite3_reset(customer);
        if (!active) continue;
        // The struct has its integers first, so column 5, the postal number, comes before the
        // texts.
        rows.push_back({sqlite3_column_int64(walk, 0), sqlite3_column_int64(walk, 1), sqlite3_column_int64(walk, 5), text(walk, 2),
                        text(walk, 3), text(walk, 4), text(walk, 6), text(walk, 7)});
    }
    sqlite3_finalize(walk);
    sqlite3_finalize(customer);
    sqlite3_prepare_v2(db, "SELECT ID FROM a WHERE AAR = ?1 AND PNR = ?2 COLLATE NOCASE LIMIT 1", -1, &find, nullptr);
    // Parameters 1 to 8 mean the same here as in the INSERT below, which lets one set of binds
    // serve both. The deadline is not among them, so a refresh keeps the one already stored.
    sqlite3_prepare_v2(db, "UPDATE a SET KUNDENR = ?2, SKKOMM = ?3, NAVN = ?4, ADRESSE = ?5, POSTNR = ?6, POSTSTED = ?7, TYPE = ?8 WHERE ID = ?1",
                       -1, &refresh, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO a(ID, AAR, PNR, KUNDENR, SKKOMM, NAVN, ADRESSE, POSTNR, POSTSTED, TYPE, FRIST) "
                       "VALUES(?1, ?9, ?10, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?11)",
                       -1, &add, nullptr);
    exec(db, "BEGIN IMMEDIATE");
    // Lies above every ID from build, which end at the number of taxpayers. Taxpayer 1 has no row
    // and gets 10000001, taxpayer 2 keeps its ID 2, and taxpayer 3 gets 10000002.
    int64_t id = 10000000;
    for (const Row& r : rows) {
        sqlite3_bind_int(find, 1, kYear);
        sqlite3_bind_text(find, 2, r.number.c_str(), -1, SQLITE_STATIC);
        const bool there = sqlite3_step(find) == SQLITE_ROW;
        sqlite3_stmt* write = there ? refresh : add;
        // The found ID must be read before the look-up is reset on the next line.
        sqlite3_bind_int64(write, 1, there ? sqlite3_column_int64(find, 0) : ++id);
        sqlite3_reset(find);
        sqlite3_bind_int64(write, 2, r.customer);
        sqlite3_bind_int64(write, 3, r.municipality);
        // No copy is needed here: rows is not changed during the loop and outlives the statements.
        sqlite3_bind_text(write, 4, r.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(write, 5, r.address.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(write, 6, r.postal);
        sqlite3_bind_text(write, 7, r.place.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(write, 8, r.type.c_str(), -1, SQLITE_STATIC);
        // Only the INSERT has parameters 9 to 11.
        if (!there) {
            sqlite3_bind_int(write, 9, kYear);
            sqlite3_bind_text(write, 10, r.number.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(write, 11, kDeadline);
        }
        check(sqlite3_step(write) == SQLITE_DONE, "raw: upsert");
        sqlite3_reset(write);
    }
    exec(db, "COMMIT");
    for (sqlite3_stmt* st : {find, refresh, add}) sqlite3_finalize(st);
}

// Returns -1 if the count cannot be read, which never equals expectedRows and so fails the check.
int64_t rawRows(sqlite3* db) {
    sqlite3_stmt* st;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM a", -1, &st, nullptr);
    const int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

void generateRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        rvbench::putBackAsBuilt(z);
        state.ResumeTiming();
        generateRawOnce(z.raw);
    }
    check(rawRows(z.raw) == expectedRows(z), "raw: one row per active taxpayer");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // The inner block destroys the sizes before the library is shut down and the exit status
        // is read.
        rvbench::Sizes sizes(options, "taxreturn-bench");
        sizes.build(build);
        sizes.pair("generate", generateOurs, generateRaw, 1);
        const rvbench::RatioReporter& reporter = sizes.run("the generation of a tax-return year against the same reads and upserts in raw SQLite");
        sizes.print(reporter, "generate", "taxpayers read, half of the year's rows there already", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
