// The total of the budget lines' window beside raw SQLite summing the same figures.
//
// One version of 100,000 lines (20,000 for each of five employees) is built once in a temporary
// data folder, by the storage layer and as a plain table (the same columns, an index on employee
// and version) in a database of its own. "ours" is the lines' window of one employee (headless,
// driven by the robot as a user would): each iteration ticks or unticks "Vis kun aktive
// budsjettlinjer", which reads the list again and totals the employee's 20,000 lines; "raw" is one
// prepared SUM over the same rows. After the run the time of ours over raw is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "budget/budget.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kLines = 100000;
constexpr int kEmployees = 5;
constexpr long kVersion = 1;
constexpr long kEmployee = 3;
constexpr const char* kTotal = "2.099.900,00";  // 20,000 lines of 100 to 109.99

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "budget_bench: %s failed\n", what);
        std::exit(1);
    }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

// The figure of line i in hundredths: 100.00 to 109.99 over and over.
int64_t hundredths(int i) { return 10000 + (i / kEmployees) % 1000; }

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;

    void build() {
        char templ[] = "/tmp/rv-budget-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        GLO.LogAns = 1;
        GLO.User.BUD_TOTALACCESS = "1";
        GLO.Beoppdrag = "Oppdrag";
        {
            rvint::TableUse use{BudVer, BudLin};
            check(use.ok(), "open");
            check(rv::storage::beginTransaction({&BudVer.table(), &BudLin.table()}) == 0, "begin");
            BudVer.table().clearRecord();
            BUV.ID = kVersion;
            BUV.NR = "B1";
            BUV.TEKST = "Benk";
            BUV.USEANS = "1";
            BUV.TYPE = "A";
            BUV.AAR = 2024;
            BUV.AKTIV = "1";
            check(BudVer.table().add() == 0, "add version");
            for (int i = 0; i < kLines; ++i) {
                BudLin.table().clearRecord();
                BUL.ID = i + 1;
                BUL.BUV_ID = kVersion;
                BUL.AAR = 2024;
                BUL.PERIODE = 1 + i % 12;
                BUL.ANS_ID = 1 + i % kEmployees;
                BUL.ANTALL = rv::Dec::fromUnits(hundredths(i), 2);
                BUL.AKTIV = "1";
                check(BudLin.table().add() == 0, "add line");
            }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
        rv::storage::closeThreadStorage();

        check(sqlite3_open((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "CREATE TABLE l(id INTEGER, buv INTEGER, aar INTEGER, periode INTEGER, ans INTEGER, antall INTEGER, aktiv TEXT); BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO l VALUES(?, 1, 2024, ?, ?, ?, '1')", -1, &s, nullptr);
        for (int i = 0; i < kLines; ++i) {
            sqlite3_bind_int(s, 1, i + 1);
            sqlite3_bind_int(s, 2, 1 + i % 12);
            sqlite3_bind_int(s, 3, 1 + i % kEmployees);
            sqlite3_bind_int64(s, 4, hundredths(i));
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec(raw, "COMMIT; CREATE INDEX l_ans ON l(ans, buv)");
    }
    void tearDown() {
        sqlite3_close(raw);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

std::string shownTotal(const rv::ui::Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    std::string s = w.findKind(rv::ui::ControlKind::Entry, 1)->shown();
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

void totalOurs(benchmark::State& state) {
    rv::ui::Robot r;
    r.start([] {
        GLO.TMP_GUID = kVersion;
        GLO.TMP_ID = kEmployee;
        rvbudget::TBLBUDLIN();
    });
    auto w = r.window("Budsjettposter for versjon B1 Benk ( Ansatt 3)");
    check(w.ok(), "the lines' window");
    check(shownTotal(w) == kTotal, "the total at opening");
    bool active = false;
    for (auto _ : state) {
        active = !active;
        w.tick("Vis kun aktive budsjettlinjer", active);
    }
    check(shownTotal(w) == kTotal, "the total");
    w.close();
    r.settle();
}

void totalRaw(benchmark::State& state) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(data.raw, "SELECT SUM(antall) FROM l WHERE ans = ? AND buv = ?", -1, &s, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, kEmployee);
        sqlite3_bind_int(s, 2, kVersion);
        check(sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == 209990000, "raw sum");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    benchmark::RegisterBenchmark("total/ours", totalOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("total/raw", totalRaw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto o = reporter.seconds.find("total/ours");
    auto r = reporter.seconds.find("total/raw");
    std::printf("\n%-50s %12s %12s %9s\n", "budget lines against raw SQLite", "ours", "raw", "ours/raw");
    if (o != reporter.seconds.end() && r != reporter.seconds.end())
        std::printf("%-50s %9.3f ms %9.3f ms %9.2f\n", "total of one employee's 20,000 of 100,000 lines", o->second * 1e3,
                    r->second * 1e3, o->second / r->second);
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
