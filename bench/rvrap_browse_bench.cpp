// RVRAP's assignment browse (RAPOPDVALG, its customer and responsible joined as outer joins) over N
// assignments (10,000 and 100,000: bench/sized_runs.h) beside raw SQLite making the same seeks.
//
// Built once for each size, by the storage layer and as plain tables (the same columns, the
// assignment number the primary key) in a database of their own: N assignments of N / 100
// customers (every tenth assignment's customer missing) and 50 employees. "ours" opens RAPOPDVALG
// headless in select mode, as a family window does, then makes 100 jumps through the number tab's
// search entry and 100 drags of the thumb. "raw" is the floor: the first page and the two limits
// of the thumb's steps, then the same 200 seeks, each one statement over the three tables (the
// joins as LEFT JOINs) that reads a page from the number on, each row's cells formatted through
// their pictures.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/browses/browses.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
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

constexpr int kMoves = 100;
constexpr int kEmployees = 50;
int page = 0;  // the rows the browse shows, which the raw reads take as their page

int customersOf(int assignments) { return std::max(1, assignments / 100); }
long customerOf(int i, int customers) { return i % 10 == 0 ? 9999999 : 1 + i % customers; }
std::string textOf(int i) { return "Oppdrag " + std::to_string(i); }
// The number the n-th jump types: spread over the register, not all at page starts.
long jumpOf(int n, int rows) { return 1 + static_cast<long>(n) * (rows - 1) / kMoves + n % 7; }
// The thumb position of the n-th drag, 2 .. 99.
int dragOf(int n) { return 2 + (n * 37) % 98; }

void build(Size& z) {
    const int customers = customersOf(z.rows);
    rv::storage::Table& k = KUNKART.table();
    check(k.create() == 0 && k.open() == 0 && rv::storage::beginTransaction({&k}) == 0, "customers");
    for (int i = 1; i <= customers; ++i) {
        k.clearRecord();
        KUN.KUNDENUMMER = i;
        KUN.KUNDENAVN = "Kunde " + std::to_string(i);
        check(k.add() == 0, "add customer");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    k.close();
    rv::storage::Table& a = ANSKART.table();
    check(a.create() == 0 && a.open() == 0 && rv::storage::beginTransaction({&a}) == 0, "employees");
    for (int i = 1; i <= kEmployees; ++i) {
        a.clearRecord();
        ANS.ANSATTNR = i;
        ANS.ANSATTNAVN = "Ansatt " + std::to_string(i);
        check(a.add() == 0, "add employee");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    a.close();
    rv::storage::Table& t = OPPDRAG.table();
    check(t.create() == 0 && t.open() == 0 && rv::storage::beginTransaction({&t}) == 0, "assignments");
    for (int i = 1; i <= z.rows; ++i) {
        t.clearRecord();
        OPP.OPPDRAGNR = i;
        OPP.OPPDRKND = customerOf(i, customers);
        OPP.OPPDRAGTXT = textOf(i);
        OPP.OPPKORT = "K" + std::to_string(i);
        OPP.OPPSTATUS = "A";
        OPP.OPPANSVAR = 1 + i % kEmployees;
        check(t.add() == 0, "add assignment");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    t.close();
    rv::storage::closeThreadStorage();

    exec(z.raw,
         "CREATE TABLE o(nr INTEGER PRIMARY KEY, txt TEXT, kort TEXT, kunde INTEGER, ansvar INTEGER);"
         "CREATE TABLE k(nr INTEGER PRIMARY KEY, navn TEXT); CREATE TABLE a(nr INTEGER PRIMARY KEY, navn TEXT); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?,?,?,?,?)", -1, &s, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        const std::string text = textOf(i), shortName = "K" + std::to_string(i);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, shortName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, customerOf(i, customers));
        sqlite3_bind_int(s, 5, 1 + i % kEmployees);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    for (auto [table, count, word] : {std::tuple{"k", customers, "Kunde "}, {"a", kEmployees, "Ansatt "}}) {
        sqlite3_prepare_v2(z.raw, (std::string("INSERT INTO ") + table + " VALUES(?,?)").c_str(), -1, &s, nullptr);
        for (int i = 1; i <= count; ++i) {
            const std::string name = word + std::to_string(i);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    exec(z.raw, "COMMIT");
}

// The browse in select mode at its first page by number.
struct Browse {
    rv::ui::Robot r;
    rv::ui::Robot::WindowRef w = open();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    rv::ui::Control* search = w.findKind(rv::ui::ControlKind::Entry, 1);
    rv::ui::Robot::WindowRef open() {
        r.start([] {
            GlobalRequest = 4;
            rvrap::RAPOPDVALG();
        });
        return r.window("Velg Oppdrag");
    }
    void close() {
        w.close();
        r.settle();
    }
};

void seeksOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        Browse b;
        check(static_cast<int>(b.w.cells(b.list, 0).size()) == page && b.w.cells(b.list, 0).front() == "1", "first page");
        for (int n = 0; n < kMoves; ++n) b.w.type(b.search, std::to_string(jumpOf(n, z.rows)));
        check(b.w.selectedCell(b.list, 0) == std::to_string(jumpOf(kMoves - 1, z.rows)), "jumps");
        for (int n = 0; n < kMoves; ++n) b.w.scroll(b.list, rv::ui::EventKind::ScrollDrag, dragOf(n));
        check(!b.w.cells(b.list, 0).empty(), "drags");
        b.close();
    }
}

// One page from the number on, the joins' names with it, each cell through its picture.
int rawPage(sqlite3_stmt* s, long from, std::vector<std::string>& cells) {
    sqlite3_bind_int64(s, 1, from);
    sqlite3_bind_int(s, 2, page);
    cells.clear();
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        cells.push_back(rv::format(rv::Dec(sqlite3_column_int64(s, 0)), "@N_10.0"));
        for (int c = 1; c <= 4; ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            cells.push_back(rv::formatText(text ? reinterpret_cast<const char*>(text) : "", c == 2 ? "@s9" : "@s30"));
        }
        ++rows;
    }
    sqlite3_reset(s);
    return rows;
}

void seeksRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT o.nr, o.txt, o.kort, a.navn, k.navn FROM o LEFT JOIN k ON k.nr = o.kunde "
                           "LEFT JOIN a ON a.nr = o.ansvar WHERE o.nr >= ?1 ORDER BY o.nr LIMIT ?2",
                           -1, &s, nullptr);
        sqlite3_stmt* limits;
        sqlite3_prepare_v2(z.raw, "SELECT (SELECT nr FROM o ORDER BY nr LIMIT 1), (SELECT nr FROM o ORDER BY nr DESC LIMIT 1)", -1,
                           &limits, nullptr);
        std::vector<std::string> cells;
        check(rawPage(s, 0, cells) == page, "raw first page");
        sqlite3_step(limits);
        const long first = sqlite3_column_int64(limits, 0), last = sqlite3_column_int64(limits, 1);
        sqlite3_finalize(limits);
        for (int n = 0; n < kMoves; ++n) rawPage(s, jumpOf(n, z.rows), cells);
        check(cells.front() == rv::format(rv::Dec(jumpOf(kMoves - 1, z.rows)), "@N_10.0"), "raw jumps");
        for (int n = 0; n < kMoves; ++n) rawPage(s, first + (dragOf(n) - 1) * (last - first) / 99, cells);
        sqlite3_finalize(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GLO.LogAns = 1;
    rvrap::RAP.BEOPPDRAG = "Oppdrag";
    rvrap::RAP.BEKUNDE = "Kunde";
    rvbench::Sizes sizes(options, "rvrap-browse-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
        if (page == 0) {  // the list's rows, the same at every size
            Browse b;
            page = static_cast<int>(b.w.cells(b.list, 0).size());
            b.close();
            rv::storage::closeThreadStorage();
            check(page > 1, "the browse's page");
        }
    }
    sizes.pair("seeks", seeksOurs, seeksRaw);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("RAPOPDVALG, two outer joins");
    sizes.print(reporter, "seeks", "opening, 100 typed jumps and 100 thumb drags over N", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
