// On-account invoicing beside raw SQLite doing the same work.
//
// Built once in a temporary data folder, by the storage layer and as plain tables in a database of
// its own: 100,000 standing on-account lines of 1,000 assignments (100 each) and 10 types, the
// assignments with their customers.
// - "total" and "type": the browse's total of every line and of one type's (onAccountTotal, one
//   aggregate read) beside SELECT sum(belop) in raw SQLite.
// - "import": 1,000 picked assignments made into drafts (importOnAccount: the first line of each
//   read by its key, the drafts gathered and written in one transaction with the picks removed)
//   beside raw SQLite doing the same in one transaction: DELETE of heads and lines, one INSERT of
//   a head and of a line per assignment from its first line, DELETE of the picks.
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL: syncAsRaw). After the runs
// the time of ours over raw is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/records/work_tables.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr int kLines = 100000;
constexpr int kAssignments = 1000;
constexpr int kTypes = 10;

using rvbench::check;

using rvbench::exec;

long assignmentOf(int i) { return 100000 + i % kAssignments; }
long customerOf(long assignment) { return assignment / 10; }
int typeOf(int i) { return 1 + (i / kAssignments) % kTypes; }
long amountOf(int i) { return 100 * (1 + i % 90) + 5; }  // hundredths

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;

    void build() {
        char templ[] = "/tmp/rv-onaccount-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        rvfakt::nameWorkTables("12");
        for (const rv::storage::TableRef* t : {&AKONTO, &KUNKART, &OPPDRAG, &VAREKART, &Imphjp, &HODEKART, &LINJEKAR, &TRAOPD, &KontLin})
            check(t->table().create() == 0 && t->table().open() == 0, "create");
        check(rv::storage::beginTransaction({&AKONTO.table(), &KUNKART.table(), &OPPDRAG.table()}) == 0, "begin");
        for (int i = 0; i < kLines; ++i) {
            AKONTO.clearRecord();
            AKO.ID = i + 1;
            AKO.OPPDRAG = assignmentOf(i);
            AKO.KUNDE = customerOf(assignmentOf(i));
            AKO.KUNDEKORT = "K" + std::to_string(customerOf(assignmentOf(i)));
            AKO.TYPE = typeOf(i);
            AKO.VARENR = 4100;
            AKO.BESKRIVELSE = "Akonto";
            AKO.BELOP = Dec::fromUnits(amountOf(i), 2);
            AKO.MVA = "Ja";
            check(AKONTO.table().add() == 0, "line");
        }
        for (int a = 0; a < kAssignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = 100000 + a;
            OPP.OPPDRKND = customerOf(100000 + a);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
            check(OPPDRAG.table().add() == 0, "assignment");
        }
        for (long c = customerOf(100000); c <= customerOf(100000 + kAssignments - 1); ++c) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = c;
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.KUNFDAGER = 14;
            check(KUNKART.table().add() == 0, "customer");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        rv::storage::closeThreadStorage();

        check(rv::storage::openSqlite((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "PRAGMA journal_mode=WAL");
        exec(raw, "PRAGMA synchronous=NORMAL");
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
        for (int i = 0; i < kLines; ++i) {
            sqlite3_bind_int(s, 1, i + 1);
            sqlite3_bind_int64(s, 2, customerOf(assignmentOf(i)));
            sqlite3_bind_text(s, 3, ("K" + std::to_string(customerOf(assignmentOf(i)))).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 4, assignmentOf(i));
            sqlite3_bind_int(s, 5, typeOf(i));
            sqlite3_bind_int64(s, 6, amountOf(i));
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        for (int a = 0; a < kAssignments; ++a)
            exec(raw, ("INSERT INTO opp VALUES(" + std::to_string(100000 + a) + "," + std::to_string(customerOf(100000 + a)) +
                       ",'Oppdrag " + std::to_string(a) + "')")
                          .c_str());
        for (long c = customerOf(100000); c <= customerOf(100000 + kAssignments - 1); ++c)
            exec(raw, ("INSERT INTO kun VALUES(" + std::to_string(c) + ",'Kunde " + std::to_string(c) + "',14)").c_str());
        exec(raw, "COMMIT");
    }
    void tearDown() {
        sqlite3_close(raw);
        rv::storage::closeThreadStorage();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

// The first tab's total (every line), then one type's (the fourth tab's).
void totalOurs(benchmark::State& state) {
    const rvfakt::OnAccountSelection s{static_cast<int>(state.range(0)), 3};
    for (auto _ : state) check(!rvfakt::onAccountTotal(s).isZero(), "our total");
}

void totalRaw(benchmark::State& state) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(data.raw, state.range(0) == 1 ? "SELECT sum(belop) FROM ako" : "SELECT sum(belop) FROM ako WHERE type = 3", -1,
                       &s, nullptr);
    for (auto _ : state) {
        check(sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) != 0, "raw total");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

void importOurs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            rvint::TableUse use{Imphjp};
            check(rv::storage::beginTransaction({&Imphjp.table()}) == 0, "begin picks");
            for (int a = 0; a < kAssignments; ++a) {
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
        check(r.failed.empty() && r.drafts == kAssignments, "our import");
    }
}

void importRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        exec(data.raw, "BEGIN; WITH RECURSIVE n(a) AS (SELECT 100000 UNION ALL SELECT a + 1 FROM n WHERE a < 100999) "
                       "INSERT INTO imp SELECT a FROM n; COMMIT");
        state.ResumeTiming();
        exec(data.raw,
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    benchmark::RegisterBenchmark("total/ours", totalOurs)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("total/raw", totalRaw)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("type/ours", totalOurs)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("type/raw", totalRaw)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("import/ours", importOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("import/raw", importRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("the total of 100,000 on-account lines", "total/ours", "total/raw");
    reporter.printRatio("the total of one type's 10,000 of them", "type/ours", "type/raw");
    reporter.printRatio("the import of 1,000 picked assignments into drafts", "import/ours", "import/raw");
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
