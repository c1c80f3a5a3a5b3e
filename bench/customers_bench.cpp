// The customer register's heavy paths beside raw SQLite doing the same reads.
//
// Built for 10,000 and for 100,000 customers (bench/sized_runs.h), each size once in a temporary
// data folder, by the storage layer and as plain tables (the same columns, an index on the number)
// in a database of its own:
// - N customers, every one of them without an organisation number, and their responsible
//   employees. "ours" runs the list of customers with missing information (headless, driven by the
//   robot as a user would) until its preview shows, which lays out every customer; "raw" reads the
//   same rows in number order with their responsible employees' names.
// - The last 1 % of the customers' numbers (1,000 of 100,000) taken after the firm record's last
//   one. "ours" saves a new customer, which draws past them in one write transaction; "raw" does the
//   same reads and writes with prepared statements. The new customer is taken away again between
//   iterations.
// - The customer browse in name order over all responsibles with a trade filter: "ours" opens the
//   list (headless) and pages down once per 100 customers (1,000 times at 100,000) as a user would;
//   "raw" reads the same pages, each a keyed query from the last row of the one before.
// The floors: the list reads the customers in number order with the responsible's name in the same
// query, tests the three fields and formats each listed line (number and name); the draw is the same
// statements prepared once; the pages are keyed queries of 15 rows from the last row of the page
// before. The table gives ours over raw for both sizes and how each side grows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "core/customers/customer_card.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/customers/numbering.h"
#include "core/customers/printouts.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kEmployees = 20;
constexpr int kTrades = 4;
constexpr int kPageRows = 15;

// Of N customers the last 1/100 are taken (1,000 of 100,000) after the firm record's last number,
// and the browse pages down through half of its filtered list (1,000 pages of 100,000).
int takenOf(int rows) { return rows / 100 > 0 ? rows / 100 : 1; }
int takenFromOf(int rows) { return rows - takenOf(rows) + 1; }
int pagesOf(int rows) { return rows / 100; }

using rvbench::check;
using rvbench::Size;

std::string nameOf(int i) { return "Kunde " + std::to_string(i); }

using rvbench::exec;

void addCustomer(int nr) {
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = nr;
    KUN.KUNDENAVN = nameOf(nr);
    KUN.KUNDESORT = "K" + std::to_string(nr % 1000);
    KUN.KUNTLF = "22 33 44 55";
    KUN.KUNPOSTNR = "0150";
    KUN.KUNANSVAR = 1 + nr % kEmployees;
    KUN.KUNKATEGORI = "A";
    KUN.KUNBRANSJE = static_cast<int16_t>(nr % kTrades);
    check(KUNKART.add() == 0, "add customer");
}

void build(Size& z) {
    GLO.Bekunde = "Kunde";
    GLOP.F.FIRMA = "Benchkontoret AS";
    const int customers = z.rows, takenFrom = takenFromOf(z.rows);
    {
        rvint::TableUse use{KUNKART, ANSKART, Opplysn};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &ANSKART.table(), &Opplysn.table()}) == 0, "begin");
        for (int e = 1; e <= kEmployees; ++e) {
            ANSKART.clearRecord();
            ANS.ANSATTNR = e;
            ANS.ANSATTNAVN = "Ansatt " + std::to_string(e);
            ANS.ANSAKTIV = "A";
            check(ANSKART.add() == 0, "add employee");
        }
        for (int i = 1; i <= customers; ++i) addCustomer(i);
        Opplysn.clearRecord();
        OPL.NR = "1";
        OPL.SISTEKUNDE = takenFrom - 1;
        check(Opplysn.add() == 0, "add firm record");
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE k(nr INTEGER, navn TEXT, sort TEXT, tlf TEXT, orgnr TEXT, postnr TEXT, ansvar INTEGER, kat TEXT, "
         "bransje INTEGER);"
         "CREATE TABLE a(nr INTEGER, navn TEXT); CREATE TABLE f(nr TEXT, siste INTEGER); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?,?,?,'22 33 44 55','','0150',?,'A',?)", -1, &s, nullptr);
    auto add = [&](int i) {
        const std::string n = nameOf(i), sort = "K" + std::to_string(i % 1000);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, n.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, 1 + i % kEmployees);
        sqlite3_bind_int(s, 5, i % kTrades);
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    for (int i = 1; i <= customers; ++i) add(i);
    sqlite3_finalize(s);
    for (int e = 1; e <= kEmployees; ++e)
        exec(raw, ("INSERT INTO a VALUES(" + std::to_string(e) + ",'Ansatt " + std::to_string(e) + "')").c_str());
    exec(raw, ("INSERT INTO f VALUES('1'," + std::to_string(takenFrom - 1) + ")").c_str());
    exec(raw, "COMMIT; CREATE UNIQUE INDEX k_nr ON k(nr); CREATE UNIQUE INDEX a_nr ON a(nr); CREATE INDEX k_sort ON k(sort, nr)");
}

// A field with no digit but 0, as the list reads it.
bool readsAsZero(const unsigned char* text) {
    for (; text && *text; ++text)
        if (*text >= '1' && *text <= '9') return false;
    return true;
}

void missingOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] { rvcustomers::UTSUKOMPLETT({' ', 0}); });
        check(rvbench::runToPreviewAndClose(r, z.rows), "the run to its preview");
    }
}

void missingRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT k.nr, k.navn, k.sort, k.tlf, k.orgnr, k.postnr, a.navn FROM k LEFT JOIN a ON a.nr = k.ansvar "
                           "ORDER BY k.nr",
                           -1, &s, nullptr);
        int listed = 0;
        std::vector<std::string> lines;
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (!readsAsZero(sqlite3_column_text(s, 3)) && !readsAsZero(sqlite3_column_text(s, 4)) &&
                !readsAsZero(sqlite3_column_text(s, 5)))
                continue;
            ++listed;
            lines.push_back(std::to_string(sqlite3_column_int(s, 0)) + reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(lines.data());
        check(listed == z.rows, "raw list");
    }
}

// Takes the new customer away again and sets the firm record's series back.
void undoDraw(int rows) {
    rvint::TableUse use{KUNKART, Opplysn};
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = rows + 1;
    check(KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0 && KUNKART.erase() == 0, "undo the customer");
    Opplysn.clearRecord();
    OPL.NR = "1";
    check(Opplysn.get(Opplysn_Fields::Nr_Key) == 0, "firm record");
    OPL.SISTEKUNDE = takenFromOf(rows) - 1;
    check(Opplysn.put() == 0, "undo the series");
}

void drawOurs(benchmark::State& state, Size& z) {
    rvint::TableUse use{KUNKART, Kun_oppslag, Opplysn};  // the card holds its tables open
    for (auto _ : state) {
        KUNKART.clearRecord();
        KUN.KUNDENAVN = "Ny kunde";
        KUN.KUNANSVAR = 1;
        check(rvcustomers::addNewCustomer() == 0 && KUN.KUNDENUMMER == z.rows + 1, "draw");
        state.PauseTiming();
        undoDraw(z.rows);
        state.ResumeTiming();
    }
}

void drawRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt *firm, *find, *store, *add, *remove;
    sqlite3* raw = z.raw;
    sqlite3_prepare_v2(raw, "SELECT siste FROM f WHERE nr = '1'", -1, &firm, nullptr);
    sqlite3_prepare_v2(raw, "SELECT nr, navn FROM k WHERE nr = ?", -1, &find, nullptr);
    sqlite3_prepare_v2(raw, "UPDATE f SET siste = ? WHERE nr = '1'", -1, &store, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?, 'Ny kunde', '', '', '', '', 1)", -1, &add, nullptr);
    sqlite3_prepare_v2(raw, "DELETE FROM k WHERE nr = ?", -1, &remove, nullptr);
    for (auto _ : state) {
        exec(raw, "BEGIN IMMEDIATE");
        sqlite3_step(firm);
        int number = sqlite3_column_int(firm, 0) + 1;
        sqlite3_reset(firm);
        for (;; ++number) {
            sqlite3_bind_int(find, 1, number);
            const bool taken = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            if (!taken) break;
        }
        sqlite3_bind_int(store, 1, number);
        sqlite3_step(store);
        sqlite3_reset(store);
        sqlite3_bind_int(add, 1, number);
        sqlite3_step(add);
        sqlite3_reset(add);
        exec(raw, "COMMIT");
        check(number == z.rows + 1, "raw draw");
        state.PauseTiming();
        sqlite3_bind_int(remove, 1, number);
        sqlite3_step(remove);
        sqlite3_reset(remove);
        sqlite3_bind_int(store, 1, takenFromOf(z.rows) - 1);
        sqlite3_step(store);
        sqlite3_reset(store);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* s : {firm, find, store, add, remove}) sqlite3_finalize(s);
}

// The browse's own declaration in name order, every responsible, trade 2 chosen.
rvforms::BrowseDecl browseDecl() {
    rvforms::BrowseDecl b = rvcustomers::customerBrowse();
    b.orderChoice = [] { return 1; };
    b.variant = [](int) { return 0; };
    b.whereParams = [] {
        return std::vector<rv::storage::SqlValue>{std::string("A"), int64_t{2}, int64_t{2}, int64_t{0}, int64_t{0}, std::string("A"),
                                                  int64_t{1}};
    };
    return b;
}

void browseOurs(benchmark::State& state, Size& z) {
    const rvforms::BrowseDecl b = browseDecl();
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([&] {
            rvint::TableUse use{KUNKART};
            rv::ui::Window w("Kundeoversikt");
            rvforms::BrowseList list(b, w, w);
            w.open();
            list.refresh();
            for (const rv::ui::Event& e : w.events()) list.handle(e);
        });
        auto w = r.window("Kundeoversikt");
        check(w.ok(), "browse window");
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
        for (int i = 0; i < pagesOf(z.rows); ++i) w.scroll(list, rv::ui::EventKind::PageDown);
        w.close();
        r.settle();
    }
}

void browseRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt *first, *next;
    sqlite3* raw = z.raw;
    const char* columns =
        "SELECT k.nr, k.navn, k.sort, a.navn, k.tlf, k.postnr FROM k LEFT JOIN a ON a.nr = k.ansvar WHERE k.kat = 'A' AND k.bransje = 2 ";
    sqlite3_prepare_v2(raw, (std::string(columns) + "ORDER BY k.sort, k.nr LIMIT 15").c_str(), -1, &first, nullptr);
    sqlite3_prepare_v2(raw, (std::string(columns) + "AND (k.sort, k.nr) > (?, ?) ORDER BY k.sort, k.nr LIMIT 15").c_str(), -1, &next,
                       nullptr);
    for (auto _ : state) {
        std::string sort;
        int nr = 0, rows = 0;
        auto read = [&](sqlite3_stmt* s) {
            std::vector<std::string> page;
            while (sqlite3_step(s) == SQLITE_ROW) {
                nr = sqlite3_column_int(s, 0);
                sort = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                page.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                ++rows;
            }
            sqlite3_reset(s);
        };
        read(first);
        for (int i = 0; i < pagesOf(z.rows); ++i) {
            sqlite3_bind_text(next, 1, sort.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(next, 2, nr);
            read(next);
        }
        check(rows == kPageRows * (pagesOf(z.rows) + 1), "raw pages");
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    {
        rvbench::Sizes sizes(options, "customers-bench");
        sizes.build(build);
        sizes.pair("missing", missingOurs, missingRaw);
        sizes.pair("draw", drawOurs, drawRaw);
        sizes.pair("browse", browseOurs, browseRaw);
        const rvbench::RatioReporter& reporter = sizes.run("customer register against raw SQLite");
        sizes.print(reporter, "missing", "customers with missing information", 3.0);
        sizes.print(reporter, "draw", "draw a number past 1% taken", 3.0);
        sizes.print(reporter, "browse", "browse, a page down per 100 customers", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
