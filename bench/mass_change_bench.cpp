// The mass change of tasks (ENDRE_TASWIN's pass) beside one raw UPDATE of the same tasks.
//
// One special methodology of the user's with 10,000 tasks and one with 100,000 (--rows=N: N
// alone), a third at the methodology, a third under level-1 headings and a third under level-2
// headings (a tenth of them done), built once in a temporary data folder by the storage layer and
// as a plain table as wide as ours (bench/setup_checks.h floorTable: a column per field, an index
// per key) in a database of its own.
// - ours: runMassChange on the methodology with its sub-levels, "Øke" 1 on the responsible's
//   budgeted quantity: the selection read (each task kept as read), then one transaction in which
//   the tasks' versions are compared with the selection's, each task is changed through
//   RIUPDATE_TASK with the change check and its changed fields queued, and the queue is written
//   many tasks to an UPDATE.
// - the floor: one UPDATE of the same tasks (not done) in one transaction: the quantity, the
//   changer, the date and the clock.
// - the floor with the pass's work ("masschange-pass"): the selection read as ours reads it (every
//   column of the methodology's tasks, each chosen one's values kept), then in one transaction
//   their versions read back by their ids 500 to a statement and compared, and their changed
//   columns written by their ids and versions, 200 tasks to an UPDATE from a list of values.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/tasks/mass_change.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::columnOf;
using rvbench::exec;
using rvbench::readColumns;
using rvbench::Size;

// The place of task n: its heading path under methodology 1.
struct Place {
    long level1, level2;
};
Place placeOf(int n) {
    const int third = n % 3;
    return {third == 0 ? 0L : 100L + n % 50, third == 2 ? 10000L + n % 100 : 0L};
}

void build(Size& z) {
    GLO.LogAns = 1;
    const int tasks = z.rows;
    {
        rvint::TableUse use{Metodikk, TaskN1, TaskN2, Task};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Metodikk.table(), &TaskN1.table(), &TaskN2.table(), &Task.table()}) == 0, "begin");
        Metodikk.clearRecord();
        MET.ID = rv::Dec(1);
        MET.MTYPE = "S";
        MET.ANSVNR = 1;
        MET.NAVN = "Revisjon";
        check(Metodikk.add() == 0, "add methodology");
        for (int h = 0; h < 50; ++h) {
            TaskN1.clearRecord();
            TN1.ID = rv::Dec(100 + h);
            TN1.MET_ID = rv::Dec(1);
            check(TaskN1.add() == 0, "add heading 1");
        }
        for (int h = 0; h < 100; ++h) {
            TaskN2.clearRecord();
            TN2.ID = rv::Dec(10000 + h);
            TN2.MET_ID = rv::Dec(1);
            TN2.TN1_ID = rv::Dec(100 + h % 50);
            check(TaskN2.add() == 0, "add heading 2");
        }
        for (int n = 1; n <= tasks; ++n) {
            const Place p = placeOf(n);
            Task.clearRecord();
            TAS.ID = rv::Dec(n);
            TAS.MET_ID = rv::Dec(1);
            TAS.TN1_ID = rv::Dec(p.level1 != 0 ? p.level1 : (p.level2 != 0 ? 100 + (p.level2 - 10000) % 50 : 0));
            TAS.TN2_ID = rv::Dec(p.level2);
            TAS.NAVN = "Oppgave " + std::to_string(n);
            TAS.UTFAV = n % 10 == 0 ? 1 : 0;
            TAS.BMENGDE1 = rv::Dec(2);
            check(Task.add() == 0, "add task");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", Task.def());
    exec(raw, "BEGIN");
    for (int n = 1; n <= tasks; ++n) {
        const Place p = placeOf(n);
        const long level1 = p.level1 != 0 ? p.level1 : (p.level2 != 0 ? 100 + (p.level2 - 10000) % 50 : 0);
        exec(raw, ("INSERT INTO t(ID, MET_ID, TN1_ID, TN2_ID, NAVN, UTFAV, BMENGDE1) VALUES(" + std::to_string(n) + ", 1, " +
                   std::to_string(level1) + ", " + std::to_string(p.level2) + ", 'Oppgave " + std::to_string(n) + "', " +
                   (n % 10 == 0 ? "1" : "0") + ", 200)")
                      .c_str());
    }
    exec(raw, "COMMIT");
}

void changeOurs(benchmark::State& state, Size&) {
    rvtasks::MassChange c;
    c.node = {1, 0, 0, 0};
    c.quantity1 = rv::Dec(1);
    c.budget = 'A';
    for (auto _ : state) {
        GLO.LogAns = 1;
        check(rvtasks::runMassChange(c) == rvtasks::MassResult::Done, "the pass");
    }
    rv::storage::closeThreadStorage();
}

void changeRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw,
                       "UPDATE t SET BMENGDE1 = BMENGDE1 + 100, ENDRETAV = 1, ENDRETDATO = ?1, ENDRETKL = ?2 "
                       "WHERE MET_ID = 1 AND UTFAV = 0",
                       -1, &s, nullptr);
    for (auto _ : state) {
        exec(z.raw, "BEGIN");
        sqlite3_bind_int64(s, 1, 80000);
        sqlite3_bind_int64(s, 2, 100);
        check(sqlite3_step(s) == SQLITE_DONE, "raw update");
        sqlite3_reset(s);
        exec(z.raw, "COMMIT");
        benchmark::DoNotOptimize(sqlite3_changes(z.raw));
    }
    sqlite3_finalize(s);
}

// The clock of the last change stands in for the version a task was read at.
void changeRawPass(benchmark::State& state, Size& z) {
    constexpr int kVersionsPerRead = 500, kRowsPerUpdate = 200;
    std::string in, values;
    for (int i = 0; i < kVersionsPerRead; ++i) in += i ? ",?" : "?";
    for (int i = 0; i < kRowsPerUpdate; ++i) values += i ? ",(?,?,?,?,?)" : "(?,?,?,?,?)";
    sqlite3_stmt *select, *versions, *update;
    sqlite3_prepare_v2(z.raw, "SELECT * FROM t WHERE MET_ID = 1", -1, &select, nullptr);
    sqlite3_prepare_v2(z.raw, ("SELECT ID, ENDRETKL FROM t WHERE ID IN (" + in + ")").c_str(), -1, &versions, nullptr);
    sqlite3_prepare_v2(z.raw,
                       ("UPDATE t SET BMENGDE1 = v.column3, ENDRETAV = 1, ENDRETDATO = v.column4, ENDRETKL = v.column5 FROM (VALUES " +
                        values + ") AS v WHERE t.ID = v.column1 AND t.ENDRETKL = v.column2")
                           .c_str(),
                       -1, &update, nullptr);
    const int id = columnOf(select, "ID"), done = columnOf(select, "UTFAV"), clock = columnOf(select, "ENDRETKL"),
              quantity = columnOf(select, "BMENGDE1");
    struct Chosen {
        int64_t id, clock, quantity;
    };
    std::vector<Chosen> chosen;
    std::vector<std::pair<int64_t, int64_t>> stored;
    int64_t now = 100;
    for (auto _ : state) {
        chosen.clear();
        int64_t sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            sum += readColumns(select);
            if (sqlite3_column_int64(select, done) == 0)
                chosen.push_back({sqlite3_column_int64(select, id), sqlite3_column_int64(select, clock), sqlite3_column_int64(select, quantity)});
        }
        sqlite3_reset(select);
        ++now;
        exec(z.raw, "BEGIN");
        for (size_t first = 0; first < chosen.size(); first += kVersionsPerRead) {
            const size_t n = std::min<size_t>(kVersionsPerRead, chosen.size() - first);
            for (int i = 0; i < kVersionsPerRead; ++i) sqlite3_bind_int64(versions, i + 1, chosen[first + (i < static_cast<int>(n) ? i : 0)].id);
            stored.clear();
            while (sqlite3_step(versions) == SQLITE_ROW) stored.emplace_back(sqlite3_column_int64(versions, 0), sqlite3_column_int64(versions, 1));
            sqlite3_reset(versions);
            std::sort(stored.begin(), stored.end());
            for (size_t i = 0; i < n; ++i) {
                const Chosen& c = chosen[first + i];
                auto at = std::lower_bound(stored.begin(), stored.end(), std::make_pair(c.id, INT64_MIN));
                check(at != stored.end() && at->first == c.id && at->second == c.clock, "raw version read back");
            }
        }
        for (size_t first = 0; first < chosen.size(); first += kRowsPerUpdate) {
            const size_t n = std::min<size_t>(kRowsPerUpdate, chosen.size() - first);
            for (int r = 0, p = 1; r < kRowsPerUpdate; ++r) {
                const Chosen& c = chosen[first + (r < static_cast<int>(n) ? r : 0)];
                sqlite3_bind_int64(update, p++, r < static_cast<int>(n) ? c.id : 0);
                sqlite3_bind_int64(update, p++, c.clock);
                sqlite3_bind_int64(update, p++, c.quantity + 100);
                sqlite3_bind_int64(update, p++, 80000);
                sqlite3_bind_int64(update, p++, now);
            }
            check(sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(z.raw) == static_cast<int>(n), "raw update of the tasks");
            sqlite3_reset(update);
        }
        exec(z.raw, "COMMIT");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(versions);
    sqlite3_finalize(update);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "mass-change-bench", {10000, 100000});
        sizes.build(build);
        sizes.pair("masschange", changeOurs, changeRaw);
        sizes.pair("masschange-pass", changeOurs, changeRawPass);
        const rvbench::RatioReporter& reporter = sizes.run("The mass change of a methodology's tasks against raw SQLite");
        sizes.print(reporter, "masschange", "9 in 10 tasks of one methodology, one UPDATE", 100.0);
        sizes.print(reporter, "masschange-pass", "the same, versions read back, 200 tasks an UPDATE", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
