// The party table of RV-TIME's assignment list (TMP_TIL) built from N parties, beside raw SQLite
// doing the same reads and inserts, at 10,000 and at 100,000 parties (bench/sized_runs.h;
// --rows=N: N alone).
//
// N/10 customers, N/4 assignments (every tenth passive) and N parties (20 of them without an
// assignment) are built once in a temporary data folder of each size by the storage layer, and as
// plain tables with the same indexes in a database beside it (kept as ours: WAL, synchronous
// NORMAL, our page cache). "parties/ours" builds a new run's
// table as the list does (its window on the robot); "parties/raw" reads the parties in customer
// order, looks up each one's assignment and customer, and inserts the rows into a table with the
// work table's indexes, in one transaction. After the runs the ratio is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "time/parties.h"
#include "time/values.h"

namespace {

using namespace rvdb;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// The register of a size: its customers and assignments by its parties.
struct Register {
    int parties, customers, assignments;
    explicit Register(int n) : parties(n), customers(n / 10), assignments(n / 4) {}
    // Each customer a party of an assignment once (the register's unique key); the first 20 parties have none.
    int assignmentOf(int p) const { return p <= 20 ? 0 : 1 + (p / 4) % assignments; }
    int customerOf(int p) const { return 1 + p % customers; }
    std::string sortOf(int c) const { return "K" + std::to_string(100000 + c * 37 % customers); }
    int expected() const {
        int n = 0;
        for (int p = 1; p <= parties; ++p) n += assignmentOf(p) != 0 && assignmentOf(p) % 10 != 0;
        return n;
    }
};

void build(Size& z) {
    z.enter();
    const Register g(z.rows);
    {
        rvint::TableUse use{KUNKART, OPPDRAG, TILKUNDE};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &OPPDRAG.table(), &TILKUNDE.table()}) == 0, "begin");
        for (int c = 1; c <= g.customers; ++c) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = c;
            KUN.KUNDESORT = g.sortOf(c);
            check(KUNKART.table().add() == 0, "add customer");
        }
        for (int a = 1; a <= g.assignments; ++a) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = a;
            OPP.OPPSTATUS = a % 10 == 0 ? "P" : "A";
            OPP.OPPANSVAR = a % 7;
            check(OPPDRAG.table().add() == 0, "add assignment");
        }
        for (int p = 1; p <= g.parties; ++p) {
            TILKUNDE.table().clearRecord();
            TIL.ID = p;
            TIL.KUNDENUMMER = g.customerOf(p);
            TIL.OPPDRAGNR = g.assignmentOf(p);
            check(TILKUNDE.table().add() == 0, "add party");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE k(nr INTEGER PRIMARY KEY, sort TEXT); CREATE TABLE o(nr INTEGER PRIMARY KEY, status TEXT, ansvar INTEGER);"
         "CREATE TABLE t(id INTEGER PRIMARY KEY, kunde INTEGER, oppdrag INTEGER); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?, ?)", -1, &s, nullptr);
    for (int c = 1; c <= g.customers; ++c) {
        const std::string sort = g.sortOf(c);
        sqlite3_bind_int(s, 1, c);
        sqlite3_bind_text(s, 2, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?, ?, ?)", -1, &s, nullptr);
    for (int a = 1; a <= g.assignments; ++a) {
        sqlite3_bind_int(s, 1, a);
        sqlite3_bind_text(s, 2, a % 10 == 0 ? "P" : "A", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, a % 7);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?, ?, ?)", -1, &s, nullptr);
    for (int p = 1; p <= g.parties; ++p) {
        sqlite3_bind_int(s, 1, p);
        sqlite3_bind_int(s, 2, g.customerOf(p));
        sqlite3_bind_int(s, 3, g.assignmentOf(p));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT; CREATE INDEX t_kunde ON t(kunde)");
}

void partiesOurs(benchmark::State& state, Size& z) {
    int added = 0;
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([&] {
            rvtime::newPartyTable();
            added = rvtime::buildPartyTable();
        });
        r.settle();
    }
    check(added == Register(z.rows).expected(), "the party table");
    rv::ui::Robot r;
    r.start(rvtime::dropPartyTables);
    r.settle();
}

void partiesRaw(benchmark::State& state, Size& z) {
    sqlite3* raw = z.raw;
    static int run = 0;
    int added = 0;
    for (auto _ : state) {
        const std::string table = "w" + std::to_string(++run);
        exec(raw, ("CREATE TABLE " + table + "(id INTEGER PRIMARY KEY, kunde INTEGER, oppdrag TEXT, ansvar INTEGER, sort TEXT);"
                        "CREATE INDEX " + table + "_s ON " + table + "(sort COLLATE NOCASE, oppdrag COLLATE NOCASE);"
                        "CREATE INDEX " + table + "_k ON " + table + "(kunde); CREATE INDEX " + table + "_o ON " + table +
                        "(oppdrag COLLATE NOCASE)")
                           .c_str());
        sqlite3_stmt *parties, *assignment, *customer, *insert;
        sqlite3_prepare_v2(raw, "SELECT kunde, oppdrag FROM t ORDER BY kunde, id", -1, &parties, nullptr);
        sqlite3_prepare_v2(raw, "SELECT status, ansvar FROM o WHERE nr = ?", -1, &assignment, nullptr);
        sqlite3_prepare_v2(raw, "SELECT sort FROM k WHERE nr = ?", -1, &customer, nullptr);
        sqlite3_prepare_v2(raw, ("INSERT INTO " + table + " VALUES(?, ?, ?, ?, ?)").c_str(), -1, &insert, nullptr);
        exec(raw, "BEGIN");
        added = 0;
        while (sqlite3_step(parties) == SQLITE_ROW) {
            const int k = sqlite3_column_int(parties, 0), o = sqlite3_column_int(parties, 1);
            if (o == 0) continue;
            sqlite3_bind_int(assignment, 1, o);
            const bool active = sqlite3_step(assignment) == SQLITE_ROW &&
                                std::string(reinterpret_cast<const char*>(sqlite3_column_text(assignment, 0))) == "A";
            const int responsible = active ? sqlite3_column_int(assignment, 1) : 0;
            sqlite3_reset(assignment);
            if (!active) continue;
            sqlite3_bind_int(customer, 1, k);
            if (sqlite3_step(customer) != SQLITE_ROW) {
                sqlite3_reset(customer);
                continue;
            }
            const std::string sort = reinterpret_cast<const char*>(sqlite3_column_text(customer, 0)), number = std::to_string(o);
            sqlite3_reset(customer);
            sqlite3_bind_int(insert, 1, ++added);
            sqlite3_bind_int(insert, 2, k);
            sqlite3_bind_text(insert, 3, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 4, responsible);
            sqlite3_bind_text(insert, 5, sort.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        exec(raw, "COMMIT");
        for (sqlite3_stmt* s : {parties, assignment, customer, insert}) sqlite3_finalize(s);
    }
    check(added == Register(z.rows).expected(), "the raw party table");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "time-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("parties", partiesOurs, partiesRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("RV-TIME's party table (parties)");
        sizes.print(reporter, "parties", "party table from N parties", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
