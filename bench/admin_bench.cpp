// ADMIN's employee list beside its floor in raw SQLite: 10,000 employees, each with a login record.
//
// The employees and their login records are added once in a temporary data folder, by the storage
// layer, and as two plain tables (the same columns, an index on the number) in a database of its
// own. "ours" opens the list TBLAnsatte (headless, on a thread of the program's data-access layer,
// driven by the robot as a user would) and pages down to its last page; "raw" reads the same pages
// with one prepared statement that joins the login record and seeks past the last number of the
// page before, formatting the cells through the list's pictures. The time of ours over raw is
// printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "data/access/layer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;
using rvbench::check;

constexpr int kEmployees = 10000;
constexpr int kPage = 10;  // the list's rows
constexpr int kPages = kEmployees / kPage;

std::string nameOf(int n) { return "Ansatt " + std::to_string(n); }

struct Data {
    std::string folder;
    std::filesystem::path old;

    void build() {
        char templ[] = "/tmp/rv-admin-bench-XXXXXX";
        check(mkdtemp(templ) != nullptr, "temporary folder");
        folder = templ;
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        for (auto* t : {&ANSKART.table(), &CCFFG.table()}) check(t->create() == 0 && t->open() == 0, "create");
        check(rv::storage::beginTransaction({&ANSKART.table(), &CCFFG.table()}) == 0, "begin");
        for (int n = 1; n <= kEmployees; ++n) {
            ANSKART.clearRecord();
            ANS.ANSATTNR = n;
            ANS.ANSATTNAVN = nameOf(n);
            ANS.ANSAKTIV = "A";
            check(ANSKART.add() == 0, "add employee");
            CCFFG.clearRecord();
            CCF.ANSATTNR = n;
            CCF.TILG_FASTE = 1;
            check(CCFFG.add() == 0, "add login record");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        ANSKART.close();
        CCFFG.close();

        sqlite3* raw = nullptr;
        check(rv::storage::openSqlite("raw.db", &raw) == SQLITE_OK, "raw open");
        rvbench::exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE a(ANSATTNR INTEGER, ANSATTNAVN TEXT, ANSAKTIV TEXT);"
                           "CREATE TABLE c(ANSATTNR INTEGER, NIVA1 TEXT, NIVA2 TEXT, TILG_FASTE INTEGER, TILG_SYST INTEGER); BEGIN");
        for (int n = 1; n <= kEmployees; ++n) {
            rvbench::exec(raw, ("INSERT INTO a VALUES(" + std::to_string(n) + ", '" + nameOf(n) + "', 'A')").c_str());
            rvbench::exec(raw, ("INSERT INTO c VALUES(" + std::to_string(n) + ", '', '', 1, 0)").c_str());
        }
        rvbench::exec(raw, "COMMIT; CREATE UNIQUE INDEX a_nr ON a(ANSATTNR); CREATE UNIQUE INDEX c_nr ON c(ANSATTNR)");
        sqlite3_close(raw);
        rv::storage::closeThreadStorage();
    }
    void tearDown() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

std::string firstCell(rv::ui::List* list) {
    rv::RuntimeLock::Hold gui;
    return list->rows().empty() ? std::string() : list->rows().front().cells[0];
}

void listOurs(benchmark::State& state) {
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            rvaccess::AccessLayerInit(rvaccess::Program::Admin);
            rvadmin::TBLAnsatte();
            rvaccess::AccessLayerKill();
        });
        auto w = r.window("Systemopplysninger pr. bruker");
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        for (int p = 1; p < kPages; ++p) w.scroll(list, rv::ui::EventKind::PageDown);
        check(std::stoi(firstCell(list)) == kEmployees - kPage + 1, "the last page");
        w.close();
        r.settle();
    }
}

void listRaw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(rv::storage::openSqlite("raw.db", &db) == SQLITE_OK, "raw open");
        const std::string cache = "PRAGMA cache_size=-" + std::to_string(rv::storage::kPageCacheKib);
        sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db,
                                 "SELECT a.ANSATTNR, a.ANSATTNAVN, c.TILG_FASTE FROM a LEFT JOIN c ON c.ANSATTNR = a.ANSATTNR "
                                 "WHERE a.ANSATTNR > ? ORDER BY a.ANSATTNR LIMIT ?",
                                 -1, &s, nullptr) == SQLITE_OK,
              "raw prepare");
        int last = 0, first = 0;
        for (int p = 0; p < kPages; ++p) {
            sqlite3_bind_int(s, 1, last);
            sqlite3_bind_int(s, 2, kPage);
            std::vector<std::string> cells;
            first = 0;
            while (sqlite3_step(s) == SQLITE_ROW) {
                last = sqlite3_column_int(s, 0);
                if (first == 0) first = last;
                std::string name(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                cells.push_back(rv::format(rv::Dec(last), "@N_4.0"));
                cells.push_back(rv::formatText(name, "@s40"));
            }
            sqlite3_reset(s);
            benchmark::DoNotOptimize(cells);
        }
        check(first == kEmployees - kPage + 1, "raw last page");
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    options.apply(benchmark::RegisterBenchmark("employees/ours", listOurs)->Unit(benchmark::kMillisecond));
    options.apply(benchmark::RegisterBenchmark("employees/raw", listRaw)->Unit(benchmark::kMillisecond));
    rvbench::shareOneCpu(options);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("ADMIN's employee list against its floor in raw SQLite");
    rvbench::RatioReporter::Times o, r;
    if (reporter.pair("employees/ours", "employees/raw", o, r))
        rvbench::printRatio("TBLAnsatte over 10,000 employees with their login rows, paged to the end", o, r, 1e3, "ms", 2.0);
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
