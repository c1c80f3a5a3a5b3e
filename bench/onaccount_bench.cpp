// On-account invoicing beside raw SQLite doing the same work.
//
// Built once per size in a temporary data folder (bench/sized_runs.h: 10,000 and 100,000 lines), by
// the storage layer and as plain tables in a database of its own: N standing on-account lines of
// N/100 assignments (100 each) and 10 types, the assignments with their customers (10 each).
// - "total" and "type": the browse's total of every line and of one type's (onAccountTotal, one
//   aggregate read). The floor: SELECT sum(belop) in raw SQLite, all lines or one type's.
// - "import": every assignment picked and made into drafts (importOnAccount: the first line of
//   each read by its key, the drafts gathered and written in one transaction with the picks
//   removed). The floor: raw SQLite doing the same in one transaction: DELETE of heads and lines,
//   one INSERT of a head and of a line per assignment from its first line, DELETE of the picks.
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL: syncAsRaw). After the
// runs the time of ours over raw is printed per size, with the growth from the small to the large.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/records/work_tables.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr int kTypes = 10;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int assignmentsOf(int lines) { return lines / 100 > 0 ? lines / 100 : 1; }
struct Shape {
    int assignments;
    long assignmentOf(int i) const { return 100000 + i % assignments; }
    int typeOf(int i) const { return 1 + (i / assignments) % kTypes; }
};
long customerOf(long assignment) { return assignment / 10; }
long amountOf(int i) { return 100 * (1 + i % 90) + 5; }  // hundredths

void build(Size& z) {
    z.enter();
    const Shape shape{assignmentsOf(z.rows)};
    rvfakt::nameWorkTables("12");
    for (const rv::storage::TableRef* t : {&AKONTO, &KUNKART, &OPPDRAG, &VAREKART, &Imphjp, &HODEKART, &LINJEKAR, &TRAOPD, &KontLin})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    check(rv::storage::beginTransaction({&AKONTO.table(), &KUNKART.table(), &OPPDRAG.table()}) == 0, "begin");
    for (int i = 0; i < z.rows; ++i) {
        AKONTO.clearRecord();
        AKO.ID = i + 1;
        AKO.OPPDRAG = shape.assignmentOf(i);
        AKO.KUNDE = customerOf(shape.assignmentOf(i));
        AKO.KUNDEKORT = "K" + std::to_string(customerOf(shape.assignmentOf(i)));
        AKO.TYPE = shape.typeOf(i);
        AKO.VARENR = 4100;
        AKO.BESKRIVELSE = "Akonto";
        AKO.BELOP = Dec::fromUnits(amountOf(i), 2);
        AKO.MVA = "Ja";
        check(AKONTO.table().add() == 0, "line");
    }
    for (int a = 0; a < shape.assignments; ++a) {
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = 100000 + a;
        OPP.OPPDRKND = customerOf(100000 + a);
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
        check(OPPDRAG.table().add() == 0, "assignment");
    }
    for (long c = customerOf(100000); c <= customerOf(100000 + shape.assignments - 1); ++c) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = "Kunde " + std::to_string(c);
        KUN.KUNFDAGER = 14;
        check(KUNKART.table().add() == 0, "customer");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE ako(id INTEGER PRIMARY KEY, kunde INTEGER, kundekort TEXT, oppdrag INTEGER, type INTEGER, varenr INTEGER, "
         "beskrivelse TEXT, belop INTEGER, mva TEXT);"
         "CREATE INDEX ako1 ON ako(oppdrag, id); CREATE INDEX ako2 ON ako(type); CREATE INDEX ako3 ON ako(kunde);"
         "CREATE INDEX ako4 ON ako(kundekort);"
         "CREATE TABLE opp(oppdragnr INTEGER PRIMARY KEY, kunde INTEGER, txt TEXT);"
         "CREATE TABLE kun(kundenr INTEGER PRIMARY KEY, navn TEXT, fdager INTEGER);"
         "CREATE TABLE imp(oppdragnr INTEGER PRIMARY KEY);"
         "CREATE TABLE hode(ordre INTEGER PRIMARY KEY, kunde INTEGER, navn TEXT, merket TEXT, forfall INTEGER);"
         "CREATE INDEX hode1 ON hode(kunde);"
         "CREATE TABLE lin(lin_id INTEGER PRIMARY KEY, ordre INTEGER, kunde INTEGER, varenr INTEGER, beskrivelse TEXT, "
         "belop INTEGER, mva TEXT, oppdrag INTEGER);"
         "CREATE INDEX lin1 ON lin(ordre, lin_id); CREATE INDEX lin2 ON lin(varenr); CREATE INDEX lin3 ON lin(oppdrag);"
         "BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO ako VALUES(?,?,?,?,?,4100,'Akonto',?,'Ja')", -1, &s, nullptr);
    for (int i = 0; i < z.rows; ++i) {
        sqlite3_bind_int(s, 1, i + 1);
        sqlite3_bind_int64(s, 2, customerOf(shape.assignmentOf(i)));
        sqlite3_bind_text(s, 3, ("K" + std::to_string(customerOf(shape.assignmentOf(i)))).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, shape.assignmentOf(i));
        sqlite3_bind_int(s, 5, shape.typeOf(i));
        sqlite3_bind_int64(s, 6, amountOf(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    for (int a = 0; a < shape.assignments; ++a)
        exec(raw, ("INSERT INTO opp VALUES(" + std::to_string(100000 + a) + "," + std::to_string(customerOf(100000 + a)) +
                   ",'Oppdrag " + std::to_string(a) + "')")
                      .c_str());
    for (long c = customerOf(100000); c <= customerOf(100000 + shape.assignments - 1); ++c)
        exec(raw, ("INSERT INTO kun VALUES(" + std::to_string(c) + ",'Kunde " + std::to_string(c) + "',14)").c_str());
    exec(raw, "COMMIT");
}

// The first tab's total (every line), then one type's (the fourth tab's).
void totalOurs(benchmark::State& state, int kind) {
    const rvfakt::OnAccountSelection s{kind, 3};
    for (auto _ : state) check(!rvfakt::onAccountTotal(s).isZero(), "our total");
}

void totalRaw(benchmark::State& state, sqlite3* raw, int kind) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, kind == 1 ? "SELECT sum(belop) FROM ako" : "SELECT sum(belop) FROM ako WHERE type = 3", -1, &s, nullptr);
    for (auto _ : state) {
        check(sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) != 0, "raw total");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

void importOurs(benchmark::State& state, Size& z) {
    const int assignments = assignmentsOf(z.rows);
    for (auto _ : state) {
        state.PauseTiming();
        {
            rvint::TableUse use{Imphjp};
            check(rv::storage::beginTransaction({&Imphjp.table()}) == 0, "begin picks");
            for (int a = 0; a < assignments; ++a) {
                Imphjp.clearRecord();
                IMP.OPPDRAGNR = 100000 + a;
                check(Imphjp.table().add() == 0, "pick");
            }
            check(rv::storage::commitTransaction() == 0, "commit picks");
        }
        state.ResumeTiming();
        rvfakt::OnAccountRun run;
        run.invoiceDate = 80400;
        const rvfakt::OnAccountResult r = rvfakt::importOnAccount(run, rvfakt::RunSettings{});
        check(r.failed.empty() && r.drafts == assignments, "our import");
    }
}

void importRaw(benchmark::State& state, Size& z) {
    const std::string last = std::to_string(100000 + assignmentsOf(z.rows) - 1);
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, ("BEGIN; WITH RECURSIVE n(a) AS (SELECT 100000 UNION ALL SELECT a + 1 FROM n WHERE a < " + last +
                     ") INSERT INTO imp SELECT a FROM n; COMMIT")
                        .c_str());
        state.ResumeTiming();
        exec(z.raw,
             "BEGIN IMMEDIATE; DELETE FROM hode; DELETE FROM lin;"
             "CREATE TEMP TABLE IF NOT EXISTS first(oppdrag INTEGER PRIMARY KEY, id INTEGER); DELETE FROM first;"
             "INSERT INTO first SELECT i.oppdragnr, (SELECT a.id FROM ako a WHERE a.oppdrag = i.oppdragnr ORDER BY a.id LIMIT 1) "
             "FROM imp i;"
             "INSERT INTO hode(ordre, kunde, navn, merket, forfall) SELECT row_number() OVER (ORDER BY f.oppdrag), a.kunde, k.navn, "
             "o.oppdragnr || ' ' || o.txt, 80400 + k.fdager FROM first f JOIN ako a ON a.id = f.id JOIN opp o ON o.oppdragnr = f.oppdrag "
             "JOIN kun k ON k.kundenr = a.kunde;"
             "INSERT INTO lin(lin_id, ordre, kunde, varenr, beskrivelse, belop, mva, oppdrag) SELECT row_number() OVER (ORDER BY f.oppdrag), "
             "row_number() OVER (ORDER BY f.oppdrag), a.kunde, a.varenr, a.beskrivelse, a.belop, a.mva, a.oppdrag "
             "FROM first f JOIN ako a ON a.id = f.id;"
             "DELETE FROM imp; COMMIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "onaccount-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("total", [](benchmark::State& s, Size&) { totalOurs(s, 1); }, [](benchmark::State& s, Size& z) { totalRaw(s, z.raw, 1); }, 20);
        sizes.pair("type", [](benchmark::State& s, Size&) { totalOurs(s, 4); }, [](benchmark::State& s, Size& z) { totalRaw(s, z.raw, 4); }, 20);
        sizes.pair("import", importOurs, importRaw, 3);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("on-account invoicing");
        sizes.print(reporter, "total", "the total of N on-account lines", 3.0);
        sizes.print(reporter, "type", "the total of one type's tenth of them", 3.0);
        sizes.print(reporter, "import", "the import of N/100 picked assignments", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
