// The assignment picker over 100,000 assignments beside raw SQLite reading the same rows.
//
// Built once in a temporary data folder, by the storage layer and as a plain table (the same
// columns, an index on the description and number) in a database of its own: 100,000 active
// assignments of 1,000 customers. "ours" opens SELECTOPPWIN headless as a user would, switches the
// customer level off (order 4: every active assignment by description), goes to the first page and
// pages down 1,000 times;
// "raw" reads the same 1,001 pages by description and number. After the run the time of ours over
// raw is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "core/lookups/pickers.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kAssignments = 100000;
constexpr int kCustomers = 1000;
constexpr int kPageDowns = 1000;
int page = 0;  // the rows the picker's list shows, which the raw reads take as their page

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

std::string textOf(int i) { return "Oppdrag " + std::to_string(100000 + i); }

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;

    void build() {
        char templ[] = "/tmp/rv-pickers-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        GLO.LogAns = 1;
        GLO.Beoppdrag = "Oppdrag";
        GLO.Bekunde = "Kunde";
        rv::storage::Table& k = KUNKART.table();
        check(k.create() == 0 && k.open() == 0 && rv::storage::beginTransaction({&k}) == 0, "customers");
        for (int i = 1; i <= kCustomers; ++i) {
            k.clearRecord();
            KUN.KUNDENUMMER = i;
            KUN.KUNDENAVN = "Kunde " + std::to_string(i);
            KUN.KUNDESORT = "K" + std::to_string(10000 + i);
            KUN.KUNKATEGORI = "A";
            check(k.add() == 0, "add customer");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        k.close();
        rv::storage::Table& t = OPPDRAG.table();
        check(t.create() == 0 && t.open() == 0 && rv::storage::beginTransaction({&t}) == 0, "assignments");
        for (int i = 1; i <= kAssignments; ++i) {
            t.clearRecord();
            OPP.OPPDRAGNR = i;
            OPP.OPPDRKND = 1 + i % kCustomers;
            OPP.OPPDRAGTXT = textOf(i);
            OPP.OPPSTATUS = "A";
            OPP.OPPANSVAR = 1;
            check(t.add() == 0, "add assignment");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        t.close();
        rv::storage::closeThreadStorage();

        check(rv::storage::openSqlite((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "CREATE TABLE o(nr INTEGER, txt TEXT, txt2 TEXT, kunde INTEGER, status TEXT, ansvar INTEGER); BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?,?,'',?,'A',1)", -1, &s, nullptr);
        for (int i = 1; i <= kAssignments; ++i) {
            const std::string text = textOf(i);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, 1 + i % kCustomers);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec(raw, "COMMIT; CREATE INDEX o_txt ON o(txt, nr)");
    }
    void tearDown() {
        sqlite3_close(raw);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

void order4Ours(benchmark::State& state) {
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            GlobalRequest = 4;
            rvlookup::SELECTOPPWIN();
        });
        auto w = r.window("Velg Oppdrag");
        auto* list = w.findKind(rv::ui::ControlKind::List, 2);
        w.tick(w.findKind(rv::ui::ControlKind::Check, 1), false);
        w.scroll(list, rv::ui::EventKind::ScrollTop);  // it kept the highlighted assignment: to the first page
        page = static_cast<int>(w.cells(list, 0).size());
        check(page > 1 && w.cells(list, 0).front() == textOf(1), "picker's first page");
        for (int p = 0; p < kPageDowns; ++p) w.scroll(list, rv::ui::EventKind::PageDown);
        // Each page down shows the rows after the page (the last of it kept on top: one row less).
        const auto cells = w.cells(list, 0);
        check(!cells.empty() && cells.front() >= textOf(kPageDowns * (page - 1)), "picker pages");
        w.close();
        r.settle();
    }
}

void order4Raw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(data.raw,
                           "SELECT nr, txt, txt2 FROM o WHERE status = 'A' AND (txt > ?1 OR (txt = ?1 AND nr > ?2)) "
                           "ORDER BY txt, nr LIMIT ?3",
                           -1, &s, nullptr);
        std::string last;
        long lastNr = 0;
        std::string first;
        for (int p = 0; p <= kPageDowns; ++p) {
            sqlite3_bind_text(s, 1, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, lastNr);
            sqlite3_bind_int(s, 3, page);
            bool top = true;
            while (sqlite3_step(s) == SQLITE_ROW) {
                lastNr = sqlite3_column_int64(s, 0);
                last = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                if (top) first = last;
                top = false;
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(first == textOf(kPageDowns * page + 1), "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    benchmark::RegisterBenchmark("order4/ours", order4Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("order4/raw", order4Raw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("the assignment picker, order 4 of 100,000: first page and 1,000 pages", "order4/ours", "order4/raw");
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
