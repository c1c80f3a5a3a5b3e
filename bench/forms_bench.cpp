// The browse list over 100,000 records beside raw SQLite reading the same pages.
//
// One table of 100,000 courses is built once in a temporary data folder, by the storage layer and
// as a plain table (the same columns, an index on the number) in a database of its own. "ours"
// opens the browse list (headless, driven by the robot as a user would) and pages down through
// 1,000 pages of 10; "raw" reads the same 1,000 pages with one prepared statement that seeks past
// the last number of the page before. After the run the time of ours over raw is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "data/forms/browse.h"
#include "rvdb/globals.h"
#include "runtime/base/fields.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rv;
using namespace rv::storage;

constexpr int kRows = 100000;
constexpr int kPages = 1000;
constexpr int kPage = 10;

struct Course {
    Long nr;
    String<30> name;
    Long date;
};

TableDef& courseDef() {
    static TableDef def = [] {
        return TableBuilder("BENCHKURS", "BKU")
            .field("NR", FieldType::Long)
            .string("NAVN", 30)
            .field("DATO", FieldType::Long)
            .key("NR_KEY", {"NR"}, key::Primary)
            .key("NAVN_KEY", {"NAVN"}, key::Dup | key::NoCase)
            .build();
    }();
    registerTable(def);
    return def;
}

const TableRef BENCHKURS(+[]() -> const TableDef& { return courseDef(); });

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "forms_bench: %s failed\n", what);
        std::exit(1);
    }
}

std::string nameOf(int i) { return "Kurs " + std::to_string((i * 7919) % kRows); }

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;

    void build() {
        char templ[] = "/tmp/rv-forms-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        Table& t = BENCHKURS.table();
        check(t.create() == 0 && t.open() == 0, "create");
        check(beginTransaction({&t}) == 0, "begin");
        auto& c = *reinterpret_cast<Course*>(t.record());
        for (int i = 1; i <= kRows; ++i) {
            t.clearRecord();
            c.nr = i;
            c.name = nameOf(i);
            c.date = 80000 + i % 5000;
            check(t.add() == 0, "add");
        }
        check(commitTransaction() == 0, "commit");
        t.close();
        closeThreadStorage();

        check(sqlite3_open((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        sqlite3_exec(raw, "CREATE TABLE k(nr INTEGER, navn TEXT, dato INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?,?,?)", -1, &s, nullptr);
        for (int i = 1; i <= kRows; ++i) {
            std::string n = nameOf(i);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_text(s, 2, n.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, 80000 + i % 5000);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(raw, "COMMIT; CREATE UNIQUE INDEX k_nr ON k(nr)", nullptr, nullptr, nullptr);
    }
    void tearDown() {
        sqlite3_close(raw);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

rvforms::BrowseDecl browseDecl() {
    rvforms::BrowseDecl b(BENCHKURS);
    b.title = "Kurs";
    b.rows = kPage;
    b.tabs = {{"", "BKU:NR_KEY", rvforms::Locator::FirstChar, rvforms::Stops::Number}};
    b.columns = {{"BKU:NR", "Nr", "@n_6"}, {"BKU:NAVN", "Navn", "@s30"}, {"BKU:DATO", "Dato", "@d17"}};
    return b;
}

std::string firstCell(ui::List* list) {
    RuntimeLock::Hold gui;
    return list->rows().empty() ? std::string() : list->rows().front().cells[0];
}

void browseOurs(benchmark::State& state) {
    const rvforms::BrowseDecl decl = browseDecl();
    for (auto _ : state) {
        ui::Robot r;
        r.start([&] {
            rvdb::GlobalRequest = 0;
            rvforms::runBrowse(decl);
        });
        auto w = r.window("Kurs");
        auto* list = static_cast<ui::List*>(w.findKind(ui::ControlKind::List));
        for (int p = 1; p < kPages; ++p) w.scroll(list, ui::EventKind::PageDown);
        check(std::stoi(firstCell(list)) == (kPages - 1) * kPage + 1, "browse pages");
        w.close();
    }
}

void browseRaw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(data.raw, "SELECT nr, navn, dato FROM k WHERE nr > ? ORDER BY nr LIMIT ?", -1, &s, nullptr);
        int last = 0;
        std::vector<std::string> cells;
        for (int p = 0; p < kPages; ++p) {
            sqlite3_bind_int(s, 1, last);
            sqlite3_bind_int(s, 2, kPage);
            cells.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                last = sqlite3_column_int(s, 0);
                cells.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(last == kPages * kPage, "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    benchmark::RegisterBenchmark("browse/ours", browseOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("browse/raw", browseRaw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto o = reporter.seconds.find("browse/ours");
    auto r = reporter.seconds.find("browse/raw");
    if (o != reporter.seconds.end() && r != reporter.seconds.end())
        std::printf("\n%-52s %9.3f ms %9.3f ms %9.2f (ours/raw)\n", "open a browse of 100,000 and page 1,000 pages",
                    o->second * 1e3, r->second * 1e3, o->second / r->second);
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
