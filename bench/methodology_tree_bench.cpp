// "Vis alle" of the methodology window (METODIKKWIN) beside raw SQLite reading the same rows in the
// same order.
//
// 500 general methodologies (50 too, for the growth) of 30 headings each (10 of level 1, each with 2 of level 2), built once
// in a temporary data folder by the storage layer and as plain tables as wide as ours
// (bench/setup_checks.h floorTable: a column per field, an index per key) in a database of its
// own.
// - ours: the window opened (headless, as the frame's menu starts it) and "Vis alle" pressed until
//   the tree of 15,501 rows shows.
// - the floor: the methodologies of the type in the key's order, and for each its level-1 headings,
//   for each of those its level-2 headings and for each of those its level-3 headings (none), each
//   level by a prepared query per parent on its key, as the tree reads them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/frame/session.h"
#include "core/todolist/methodology_window.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kLevel1 = 10, kLevel2 = 2;  // 10 + 20 = 30 headings a methodology

long level1Id(int m, int h) { return m * 100L + h; }
long level2Id(int m, int h, int k) { return m * 10000L + h * 10L + k; }
std::string sortOf(int n) {
    std::string s = std::to_string(n);
    return std::string(4 - s.size(), '0') + s;
}

void build(Size& z) {
    GLO.LogAns = 1;
    const int methodologies = z.rows;
    {
        rvint::TableUse use{Metodikk, TaskN1, TaskN2};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Metodikk.table(), &TaskN1.table(), &TaskN2.table()}) == 0, "begin");
        for (int m = 1; m <= methodologies; ++m) {
            Metodikk.clearRecord();
            MET.ID = rv::Dec(m);
            MET.MTYPE = "G";
            MET.SORT = sortOf(m);
            MET.NAVN = "Metodikk " + std::to_string(m);
            MET.ANSVNR = 1;
            check(Metodikk.add() == 0, "add methodology");
            for (int h = 1; h <= kLevel1; ++h) {
                TaskN1.clearRecord();
                TN1.ID = rv::Dec(level1Id(m, h));
                TN1.MET_ID = rv::Dec(m);
                TN1.SORT = sortOf(h);
                TN1.NAVN = "Nivå " + std::to_string(h);
                check(TaskN1.add() == 0, "add heading 1");
                for (int k = 1; k <= kLevel2; ++k) {
                    TaskN2.clearRecord();
                    TN2.ID = rv::Dec(level2Id(m, h, k));
                    TN2.MET_ID = rv::Dec(m);
                    TN2.TN1_ID = rv::Dec(level1Id(m, h));
                    TN2.SORT = sortOf(k);
                    TN2.NAVN = "Undernivå " + std::to_string(k);
                    check(TaskN2.add() == 0, "add heading 2");
                }
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "m", Metodikk.def());
    rvbench::floorTable(raw, "n1", TaskN1.def());
    rvbench::floorTable(raw, "n2", TaskN2.def());
    rvbench::floorTable(raw, "n3", TaskN3.def());
    exec(raw, "BEGIN");
    for (int m = 1; m <= methodologies; ++m) {
        exec(raw, ("INSERT INTO m(ID, MTYPE, SORT, NAVN, ANSVNR) VALUES(" + std::to_string(m) + ", 'G', '" + sortOf(m) +
                   "', 'Metodikk " + std::to_string(m) + "', 1)")
                      .c_str());
        for (int h = 1; h <= kLevel1; ++h) {
            exec(raw, ("INSERT INTO n1(ID, MET_ID, SORT, NAVN) VALUES(" + std::to_string(level1Id(m, h)) + ", " + std::to_string(m) +
                       ", '" + sortOf(h) + "', 'Nivå " + std::to_string(h) + "')")
                          .c_str());
            for (int k = 1; k <= kLevel2; ++k)
                exec(raw, ("INSERT INTO n2(ID, MET_ID, TN1_ID, SORT, NAVN) VALUES(" + std::to_string(level2Id(m, h, k)) + ", " +
                           std::to_string(m) + ", " + std::to_string(level1Id(m, h)) + ", '" + sortOf(k) + "', 'Undernivå " +
                           std::to_string(k) + "')")
                              .c_str());
        }
    }
    exec(raw, "COMMIT");
}

void showAllOurs(benchmark::State& state, Size& z) {
    const size_t rows = 1 + static_cast<size_t>(z.rows) * (1 + kLevel1 * (1 + kLevel2));
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            GLO.LogAns = 1;
            rvframe::TASKHANDOVER = {};
            rvframe::TASKHANDOVER.methodologyMark = "G";
            GlobalRequest = 0;
            rvtodolist::METODIKKWIN();
        });
        auto w = r.window("Metodikk");
        check(w.ok(), "methodology window");
        rv::ui::Control* tree = w.findKind(rv::ui::ControlKind::List, 1);
        rv::ui::Control* showAll = nullptr;
        {
            rv::RuntimeLock::Hold lock;
            for (rv::ui::Control* c : w.get()->allControls())
                if (c->tip() == "Vis alle") showAll = c;
        }
        w.press(showAll);
        check(w.cells(tree, 0).size() == rows, "every node shown");
        w.close();
        r.settle();
    }
}

// The rows of a level below a parent, in its key's order; each row's text as the tree makes it.
int readLevel(sqlite3_stmt* s, int64_t parent, std::vector<int64_t>& ids, std::vector<std::string>& texts) {
    sqlite3_bind_int64(s, 1, parent);
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(s, 0));
        texts.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))) + " - " +
                        reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        ++n;
    }
    sqlite3_reset(s);
    return n;
}

void showAllRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt *top, *one, *two, *three;
    sqlite3_prepare_v2(z.raw, "SELECT ID, SORT, NAVN, AKTIV FROM m WHERE MTYPE = 'G' AND OPPDRAGNR = ?1 ORDER BY MTYPE, SORT, NAVN, ID",
                       -1, &top, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT ID, SORT, NAVN FROM n1 WHERE MET_ID = ?1 ORDER BY MET_ID, SORT, NAVN", -1, &one, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT ID, SORT, NAVN FROM n2 WHERE TN1_ID = ?1 ORDER BY TN1_ID, SORT, NAVN", -1, &two, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT ID, SORT, NAVN FROM n3 WHERE TN2_ID = ?1 ORDER BY TN2_ID, SORT, NAVN", -1, &three, nullptr);
    for (auto _ : state) {
        std::vector<int64_t> methodologies;
        std::vector<std::string> texts{"Metodikker"};
        readLevel(top, 0, methodologies, texts);
        for (int64_t m : methodologies) {
            std::vector<int64_t> firsts;
            readLevel(one, m, firsts, texts);
            for (int64_t h : firsts) {
                std::vector<int64_t> seconds;
                readLevel(two, h, seconds, texts);
                for (int64_t k : seconds) {
                    std::vector<int64_t> thirds;
                    readLevel(three, k, thirds, texts);
                }
            }
        }
        check(texts.size() == 1 + static_cast<size_t>(z.rows) * (1 + kLevel1 * (1 + kLevel2)), "raw rows");
        benchmark::DoNotOptimize(texts);
    }
    for (sqlite3_stmt* s : {top, one, two, three}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "methodology-tree-bench", {50, 500});
        sizes.build(build);
        sizes.pair("showall", showAllOurs, showAllRaw);
        const rvbench::RatioReporter& reporter = sizes.run("\"Vis alle\" of the methodology window against raw SQLite");
        sizes.print(reporter, "showall", "every node of N methodologies of 30 headings", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
