// The copy of a whole methodology (KOPIER_METWIN's "OK", rvtasks::copyMethodology) beside raw
// SQLite adding the same rows in one transaction.
//
// One general methodology of 300 headings (30 of level 1, each with 9 of level 2) and 5,000 tasks (500 too, for the growth)
// (at the methodology, the level-1 and the level-2 headings in turn), built once in a temporary
// data folder by the storage layer and as plain tables as wide as ours (bench/setup_checks.h
// floorTable) in a database of its own.
// - ours: the copy onto a special methodology of a customer with a base date: the whole source
//   read, then the methodology, its headings and tasks added in one transaction with fresh ids.
// - the floor: the same 5,301 rows inserted by prepared statements in one transaction, the ids
//   given, nothing read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/methodology_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/tasks/copies.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kLevel1 = 30, kLevel2 = 9;  // 30 + 270 = 300 headings
const rvbench::MethodologyTree kTree{kLevel1, kLevel2};

void build(Size& z) {
    GLO.LogAns = 1;
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, Task, KUNKART};
    check(use.ok(), "open");
    check(rv::storage::beginTransaction({&Metodikk.table(), &TaskN1.table(), &TaskN2.table(), &Task.table(), &KUNKART.table()}) == 0,
          "begin");
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = 7;
    KUN.KUNANSVAR = 2;
    KUN.KUNREGNSKAPF = 3;
    check(KUNKART.add() == 0, "add customer");
    Metodikk.clearRecord();
    MET.ID = 1;
    MET.MTYPE = "G";
    MET.AKTIV = "1";
    MET.NAVN = "Årsoppgjør";
    MET.ANSVNR = 1;
    check(Metodikk.add() == 0, "add methodology");
    kTree.addHeadings(1);
    kTree.addTasks(1, z.rows, [](int n) { TAS.STARTKL = n % 60; });
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    rvbench::floorTable(z.raw, "m", Metodikk.def());
    rvbench::floorTable(z.raw, "n1", TaskN1.def());
    rvbench::floorTable(z.raw, "n2", TaskN2.def());
    rvbench::floorTable(z.raw, "t", Task.def());
}

void copyOurs(benchmark::State& state, Size&) {
    GLO.LogAns = 1;
    for (auto _ : state) {
        rvtasks::MethodologyCopy c;
        c.source = 1;
        c.sourceType = "H";
        c.target = "S";
        c.name = "Kopi av Årsoppgjør";
        c.customer = 7;
        c.baseDate = 46000;
        check(rvtasks::copyMethodology(c) == rvtasks::CopyResult::Done, "copy");
    }
}

void copyRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt *met, *one, *two, *task;
    sqlite3_prepare_v2(z.raw, "INSERT INTO m(ID, MTYPE, NAVN, KUNDENR, ANSVNR, NYAV, NYDATO) VALUES(?1, 'S', ?2, 7, 2, 1, 46000)", -1, &met,
                       nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO n1(ID, MET_ID, NAVN) VALUES(?1, ?2, ?3)", -1, &one, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO n2(ID, MET_ID, TN1_ID, NAVN) VALUES(?1, ?2, ?3, ?4)", -1, &two, nullptr);
    sqlite3_prepare_v2(z.raw,
                       "INSERT INTO t(ID, MET_ID, TN1_ID, TN2_ID, NAVN, KUNDENR, ANSVNR, ANSVNR2, AKTIVNR, FRISTDATO, NYAV, NYDATO) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, 7, 2, 3, 3, ?6, 1, 46000)",
                       -1, &task, nullptr);
    static int64_t next = 1;  // across the repetitions: the rows stay
    auto done = [](sqlite3_stmt* s) {
        check(sqlite3_step(s) == SQLITE_DONE, "insert");
        sqlite3_reset(s);
    };
    for (auto _ : state) {
        exec(z.raw, "BEGIN");
        const int64_t m = next++;
        sqlite3_bind_int64(met, 1, m);
        sqlite3_bind_text(met, 2, "Kopi av Årsoppgjør", -1, SQLITE_STATIC);
        done(met);
        for (int h = 1; h <= kLevel1; ++h) {
            const int64_t n1 = next++;
            const std::string name = "Nivå " + std::to_string(h);
            sqlite3_bind_int64(one, 1, n1);
            sqlite3_bind_int64(one, 2, m);
            sqlite3_bind_text(one, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            done(one);
            for (int k = 1; k <= kLevel2; ++k) {
                const std::string sub = "Undernivå " + std::to_string(k);
                sqlite3_bind_int64(two, 1, next++);
                sqlite3_bind_int64(two, 2, m);
                sqlite3_bind_int64(two, 3, n1);
                sqlite3_bind_text(two, 4, sub.c_str(), -1, SQLITE_TRANSIENT);
                done(two);
            }
        }
        for (int n = 0; n < z.rows; ++n) {
            long tn1, tn2;
            kTree.nodeOf(n, tn1, tn2);
            const std::string name = "Oppgave " + std::to_string(n);
            sqlite3_bind_int64(task, 1, next++);
            sqlite3_bind_int64(task, 2, m);
            sqlite3_bind_int64(task, 3, tn1);
            sqlite3_bind_int64(task, 4, tn2);
            sqlite3_bind_text(task, 5, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(task, 6, 46000 + n % 60);
            done(task);
        }
        exec(z.raw, "COMMIT");
    }
    for (sqlite3_stmt* s : {met, one, two, task}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "methodology-copy-bench", {500, 5000});
        sizes.build(build);
        sizes.pair("copy", copyOurs, copyRaw);
        const rvbench::RatioReporter& reporter = sizes.run("The copy of a whole methodology against raw SQLite adding the same rows");
        sizes.print(reporter, "copy", "N tasks under 300 headings", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
