// The assignment picker over N assignments (10,000 and 100,000: bench/sized_runs.h) beside raw SQLite
// reading the same rows.
//
// Built once for each size, by the storage layer and as a plain table (the same columns, an index on
// the description and number) in a database of its own: N active assignments of N / 100 customers.
// "ours" opens SELECTOPPWIN headless as a user would, switches the customer level off (order 4: every
// active assignment by description), goes to the first page and pages down N / 100 times (1,000 at
// 100,000). "raw" is the floor: the same pages, each one statement through the index on (description,
// number), seeking past the last row of the page before under the same condition (status 'A'), each
// row's three shown cells formatted through their pictures (the number "@N_10.0").
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <vector>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "runtime/base/picture.h"
#include "core/lookups/pickers.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int page = 0;  // the rows the picker's list shows, which the raw reads take as their page
int customersOf(int assignments) { return std::max(1, assignments / 100); }
int pageDownsOf(int assignments) { return assignments / 100; }

std::string textOf(int i) { return "Oppdrag " + std::to_string(100000 + i); }

void build(Size& z) {
    const int assignments = z.rows, customers = customersOf(z.rows);
    GLO.LogAns = 1;
    GLO.Beoppdrag = "Oppdrag";
    GLO.Bekunde = "Kunde";
    rv::storage::Table& k = KUNKART.table();
    check(k.create() == 0 && k.open() == 0 && rv::storage::beginTransaction({&k}) == 0, "customers");
    for (int i = 1; i <= customers; ++i) {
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
    for (int i = 1; i <= assignments; ++i) {
        t.clearRecord();
        OPP.OPPDRAGNR = i;
        OPP.OPPDRKND = 1 + i % customers;
        OPP.OPPDRAGTXT = textOf(i);
        OPP.OPPSTATUS = "A";
        OPP.OPPANSVAR = 1;
        check(t.add() == 0, "add assignment");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    t.close();
    rv::storage::closeThreadStorage();

    exec(z.raw, "CREATE TABLE o(nr INTEGER, txt TEXT, txt2 TEXT, kunde INTEGER, status TEXT, ansvar INTEGER); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?,?,'',?,'A',1)", -1, &s, nullptr);
    for (int i = 1; i <= assignments; ++i) {
        const std::string text = textOf(i);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, 1 + i % customers);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(z.raw, "COMMIT; CREATE INDEX o_txt ON o(txt, nr)");
}

// The picker on order 4 at its first page: the window and its list.
struct Picker {
    rv::ui::Robot r;
    rv::ui::Robot::WindowRef w = open();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List, 2);
    Picker() {
        w.tick(w.findKind(rv::ui::ControlKind::Check, 1), false);
        w.scroll(list, rv::ui::EventKind::ScrollTop);  // it kept the highlighted assignment: to the first page
    }
    rv::ui::Robot::WindowRef open() {
        r.start([] {
            GlobalRequest = 4;
            rvlookup::SELECTOPPWIN();
        });
        return r.window("Velg Oppdrag");
    }
    void close() {
        w.close();
        r.settle();
    }
};

void order4Ours(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        Picker p;
        check(static_cast<int>(p.w.cells(p.list, 0).size()) == page && p.w.cells(p.list, 0).front() == textOf(1), "picker's first page");
        for (int n = 0; n < pageDownsOf(z.rows); ++n) p.w.scroll(p.list, rv::ui::EventKind::PageDown);
        // Each page down shows the rows after the page (the last of it kept on top: one row less).
        const auto cells = p.w.cells(p.list, 0);
        check(!cells.empty() && cells.front() >= textOf(pageDownsOf(z.rows) * (page - 1)), "picker pages");
        p.close();
    }
}

void order4Raw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT nr, txt, txt2 FROM o WHERE status = 'A' AND (txt > ?1 OR (txt = ?1 AND nr > ?2)) "
                           "ORDER BY txt, nr LIMIT ?3",
                           -1, &s, nullptr);
        std::string last;
        long lastNr = 0;
        std::string first;
        std::vector<std::string> cells;
        for (int p = 0; p <= pageDownsOf(z.rows); ++p) {
            sqlite3_bind_text(s, 1, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, lastNr);
            sqlite3_bind_int(s, 3, page);
            bool top = true;
            cells.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                lastNr = sqlite3_column_int64(s, 0);
                last = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                cells.push_back(rv::formatText(last, "@s40"));
                cells.push_back(rv::format(rv::Dec(lastNr), "@N_10.0"));
                cells.push_back(rv::formatText(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), "@s40"));
                if (top) first = last;
                top = false;
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(first == textOf(pageDownsOf(z.rows) * page + 1), "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "pickers-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
        if (page == 0) {  // the list's rows, the same at every size
            Picker p;
            page = static_cast<int>(p.w.cells(p.list, 0).size());
            p.close();
            rv::storage::closeThreadStorage();
            check(page > 1, "the picker's page");
        }
    }
    sizes.pair("order4", order4Ours, order4Raw);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("the assignment picker, order 4");
    sizes.print(reporter, "order4", "first page and N/100 pages of N", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
