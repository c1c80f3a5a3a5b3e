// The methodology task list (RAPMETPROC and RAPMET, rvtasks) beside raw SQLite reading the same rows
// in the same order.
//
// One special methodology of 500 headings (50 of level 1, each with 9 of level 2) and 10,000 tasks (1,000 too, for the growth)
// (at the methodology, the level-1 and the level-2 headings in turn, performers among 20
// employees), built once in a temporary data folder by the storage layer and as plain tables as
// wide as ours (bench/setup_checks.h floorTable) in a database of its own.
// - ours: the fill (headless, its progress window driven by the robot) writes the run's work table
//   in a folder of its own, the report reads it in sort-text-and-id order with each row's task,
//   headings, methodology, assignment and customer and lays out every page, up to the preview.
// - the floor: one query of the same tasks joined to their headings, methodology and performer,
//   ordered by each level's sort text and id, each row's texts taken.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/methodology_rows.h"
#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/tasks/methodology_reports.h"
#include "data/integrity/tableuse.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::Size;

constexpr int kLevel1 = 50, kLevel2 = 9;  // 50 + 450 = 500 headings
constexpr int kEmployees = 20;

const rvbench::MethodologyTree kTree{kLevel1, kLevel2};

std::string sortOf(int n) {
    std::string s = std::to_string(n);
    return std::string(5 - std::min<size_t>(5, s.size()), '0') + s;
}

// The same rows in the floor's tables.
void fillFloor(Size& z) {
    rvbench::exec(z.raw, "BEGIN");
    auto statement = [&z](const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(z.raw, sql, -1, &s, nullptr) == SQLITE_OK, sql);
        return s;
    };
    auto done = [](sqlite3_stmt* s) {
        check(sqlite3_step(s) == SQLITE_DONE, "insert");
        sqlite3_reset(s);
    };
    sqlite3_stmt* a = statement("INSERT INTO a(ANSATTNR, ANSATTNAVN) VALUES(?1, ?2)");
    for (int e = 1; e <= kEmployees; ++e) {
        const std::string name = "Ansatt " + std::to_string(e);
        sqlite3_bind_int(a, 1, e);
        sqlite3_bind_text(a, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        done(a);
    }
    rvbench::exec(z.raw, "INSERT INTO m(ID, MTYPE, AKTIV, NAVN, SORT) VALUES(1, 'S', '1', 'Revisjon', 'REVISJON')");
    sqlite3_stmt* one = statement("INSERT INTO n1(ID, MET_ID, NAVN, SORT) VALUES(?1, 1, ?2, ?3)");
    sqlite3_stmt* two = statement("INSERT INTO n2(ID, MET_ID, TN1_ID, NAVN, SORT) VALUES(?1, 1, ?2, ?3, ?4)");
    for (int h = 1; h <= kLevel1; ++h) {
        const std::string name = "Nivå " + std::to_string(h), sort = sortOf(h);
        sqlite3_bind_int64(one, 1, kTree.level1Id(h));
        sqlite3_bind_text(one, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(one, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
        done(one);
        for (int k = 1; k <= kLevel2; ++k) {
            const std::string sub = "Undernivå " + std::to_string(k), subSort = sortOf(k);
            sqlite3_bind_int64(two, 1, kTree.level2Id(h, k));
            sqlite3_bind_int64(two, 2, kTree.level1Id(h));
            sqlite3_bind_text(two, 3, sub.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(two, 4, subSort.c_str(), -1, SQLITE_TRANSIENT);
            done(two);
        }
    }
    sqlite3_stmt* t = statement("INSERT INTO t(ID, MET_ID, TN1_ID, TN2_ID, NAVN, SORT, AKTIVNR, FRISTDATO) VALUES(?1, 1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (int n = 0; n < z.rows; ++n) {
        long tn1, tn2;
        kTree.nodeOf(n, tn1, tn2);
        const std::string name = "Oppgave " + std::to_string(n), sort = sortOf(n);
        sqlite3_bind_int64(t, 1, kTree.taskId(n));
        sqlite3_bind_int64(t, 2, tn1);
        sqlite3_bind_int64(t, 3, tn2);
        sqlite3_bind_text(t, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(t, 5, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(t, 6, 1 + n % kEmployees);
        sqlite3_bind_int(t, 7, 46000 + n % 60);
        done(t);
    }
    for (sqlite3_stmt* s : {a, one, two, t}) sqlite3_finalize(s);
    rvbench::exec(z.raw, "COMMIT");
}

void build(Size& z) {
    GLO.LogAns = 1;
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, Task, ANSKART};
    check(use.ok(), "open");
    check(rv::storage::beginTransaction({&Metodikk.table(), &TaskN1.table(), &TaskN2.table(), &Task.table(), &ANSKART.table()}) == 0,
          "begin");
    for (int e = 1; e <= kEmployees; ++e) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = e;
        ANS.ANSATTNAVN = "Ansatt " + std::to_string(e);
        check(ANSKART.add() == 0, "add employee");
    }
    Metodikk.clearRecord();
    MET.ID = 1;
    MET.MTYPE = "S";
    MET.AKTIV = "1";
    MET.NAVN = "Revisjon";
    MET.SORT = "REVISJON";
    check(Metodikk.add() == 0, "add methodology");
    kTree.addHeadings(1, sortOf);
    kTree.addTasks(1, z.rows, [](int n) {
        TAS.SORT = sortOf(n);
        TAS.AKTIVNR = 1 + n % kEmployees;
        TAS.FRISTDATO = 46000 + n % 60;
    });
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    rvbench::floorTable(z.raw, "m", Metodikk.def());
    rvbench::floorTable(z.raw, "n1", TaskN1.def());
    rvbench::floorTable(z.raw, "n2", TaskN2.def());
    rvbench::floorTable(z.raw, "t", Task.def());
    rvbench::floorTable(z.raw, "a", ANSKART.def());
    fillFloor(z);
}

void reportOurs(benchmark::State& state, Size& z) {
    GLO.LogAns = 1;
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            rvtasks::MethodologyReportChoice c;
            c.met = rv::Dec(1);
            c.kind = "S";
            c.level = "1";
            rvtasks::METRAPVALG = c;
            rvtasks::RAPMETPROC();
        });
        // The fill's ticks and then the report's, up to the preview.
        check(rvbench::runToPreviewAndClose(r, 2 * z.rows, 25, "Lukk", "Processing Records"), "the run to its preview");
    }
}

void reportRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT t.FRISTDATO, t.NAVN, a.ANSATTNAVN, t.UTFDATO, m.NAVN, n1.NAVN, n2.NAVN FROM t "
                           "LEFT JOIN m ON m.ID = t.MET_ID LEFT JOIN n1 ON n1.ID = t.TN1_ID LEFT JOIN n2 ON n2.ID = t.TN2_ID "
                           "LEFT JOIN a ON a.ANSATTNR = t.AKTIVNR WHERE t.MET_ID = 1 "
                           "ORDER BY m.SORT COLLATE NOCASE, m.ID, n1.SORT COLLATE NOCASE, t.TN1_ID, n2.SORT COLLATE NOCASE, t.TN2_ID, "
                           "t.SORT COLLATE NOCASE, t.ID",
                           -1, &s, nullptr);
        int rows = 0;
        std::vector<std::string> lines;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            std::string line = std::to_string(sqlite3_column_int(s, 0));
            for (int c = 1; c <= 6; ++c)
                if (const unsigned char* t = sqlite3_column_text(s, c)) line += reinterpret_cast<const char*>(t);
            lines.push_back(std::move(line));
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(lines.data());
        check(rows == z.rows, "raw rows");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    {
        rvbench::Sizes sizes(options, "methodology-report-bench", {1000, 10000});
        sizes.build(build);
        sizes.pair("report", reportOurs, reportRaw);
        const rvbench::RatioReporter& reporter = sizes.run("The methodology task list against raw SQLite reading the same rows");
        sizes.print(reporter, "report", "N tasks under 500 headings, fill and report", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
