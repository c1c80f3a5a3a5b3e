// The assignment list report and the mass change of assignments beside raw SQLite doing the same
// reads and the one update.
//
// 100,000 assignments are built once in a temporary data folder by the storage layer, and as a
// plain table (number, status, responsible, second line) in a database of its own. "list/ours" runs
// OPP_RAPWIN headless over a number range of one percent (1,000 assignments) to its preview and
// closes it; "list/raw" reads every row in number order and counts those in the range, as the report
// reads the whole table. "change/ours" runs ENDREOPPWIN emptying every second description line
// (the lines put back between iterations, untimed); "change/raw" is one UPDATE of the same rows in
// a transaction. After the run the times of ours over raw are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "core/auxiliaries/auxiliaries.h"
#include "core/frame/session.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kAssignments = 100000;
constexpr int kFirst = 50001, kLast = 51000;  // one percent

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;
    sqlite3* ours = nullptr;  // the data folder's database, to put the second lines back untimed

    void build() {
        char templ[] = "/tmp/rv-auxiliaries-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        GLO.LogAns = 1;
        GLO.Beoppdrag = "Oppdrag";
        GLO.Bekunde = "Kunde";
        {
            rvint::TableUse use{OPPDRAG, OpdUser};
            check(use.ok(), "open");
            check(rv::storage::beginTransaction({&OPPDRAG.table()}) == 0, "begin");
            for (int i = 1; i <= kAssignments; ++i) {
                OPPDRAG.table().clearRecord();
                OPP.OPPDRAGNR = i;
                OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(i);
                OPP.OPPSTATUS = "A";
                OPP.OPPANSVAR = 1;
                OPP.OPPDRKND = 1 + i % 100;
                OPP.TXT2 = "Linje to";
                check(OPPDRAG.table().add() == 0, "add");
            }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
        rv::storage::closeThreadStorage();
        check(rv::storage::openSqlite((folder + "/revikon.db").c_str(), &ours) == SQLITE_OK, "ours open");
        sqlite3_busy_timeout(ours, 5000);

        check(rv::storage::openSqlite((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "CREATE TABLE o(nr INTEGER PRIMARY KEY, status TEXT, ansvar INTEGER, txt2 TEXT); BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?, 'A', 1, 'Linje to')", -1, &s, nullptr);
        for (int i = 1; i <= kAssignments; ++i) {
            sqlite3_bind_int(s, 1, i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec(raw, "COMMIT");
    }
    void tearDown() {
        sqlite3_close(raw);
        sqlite3_close(ours);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

void listOurs(benchmark::State& state) {
    rv::ui::Robot r;
    for (auto _ : state) {
        r.start([] {
            GLO.TMP_S2 = "A";
            GLO.TMP_ID = 0;
            rvauxiliaries::OPP_RAPWIN();
        });
        auto w = r.window("Liste");
        check(w.ok(), "the dialog");
        w.type("Fra", std::to_string(kFirst)).type("Til", std::to_string(kLast)).press("OK");
        check(rvbench::runToPreviewAndClose(r, kAssignments), "the run to its preview");
    }
}

void listRaw(benchmark::State& state) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(data.raw, "SELECT nr, status, ansvar FROM o ORDER BY nr", -1, &s, nullptr);
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int nr = sqlite3_column_int(s, 0);
            if (nr >= kFirst && nr <= kLast) ++n;
        }
        sqlite3_reset(s);
        check(n == kLast - kFirst + 1, "raw count");
    }
    sqlite3_finalize(s);
}

void changeOurs(benchmark::State& state) {
    rv::ui::Robot r;
    for (auto _ : state) {
        state.PauseTiming();
        exec(data.ours, "UPDATE \"OPPDRAG\" SET \"TXT2\" = 'Linje to'");
        state.ResumeTiming();
        r.start([] { rvauxiliaries::ENDREOPPWIN(); });
        auto w = r.window("Masseendring Oppdrag");
        check(w.ok(), "the window");
        w.tick("Tøm feltet Beskrivelse 2", true).press("OK");
        r.nextMessage().answer(rv::ui::button::Yes);
        auto done = r.nextMessage(std::chrono::seconds(600));
        check(done.ok() && done.text() == " Alle poster er ferdig endret.", "the pass");
        done.answer(rv::ui::button::Ok);
        r.settle();
    }
}

void changeRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        exec(data.raw, "UPDATE o SET txt2 = 'Linje to'");
        state.ResumeTiming();
        exec(data.raw, "BEGIN; UPDATE o SET txt2 = '' WHERE txt2 <> ''; COMMIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "the Qt application");
    data.build();
    benchmark::RegisterBenchmark("list/ours", listOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("list/raw", listRaw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("change/ours", changeOurs)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("change/raw", changeRaw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("assignment list of 1% of 100,000 assignments", "list/ours", "list/raw");
    reporter.printRatio("mass change of 100,000 assignments", "change/ours", "change/raw");
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
