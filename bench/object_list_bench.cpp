// The object list (RAPOBJ_L1) over 100,000 objects and 30,000 customers into the page model, beside
// raw SQLite reading the same join (every object once per linked customer, once without one) in the
// list's order.
//
// "list/ours" runs the report as a user does: its progress window driven by the robot's clock to
// the preview, which is then closed (no PDF). "list/raw" reads the join with one statement and
// formats the same fields of each row. After the run the ratio is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/work_folder.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "core/objects/reports.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kObjects = 100000;
constexpr int kCustomers = 30000;

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

// Customer c's object: the first 25,000 objects have one customer each, 5,000 of them (the even
// ones up to 10,000) a second.
long objectOf(int c) { return c <= 25000 ? c : (c - 25000) * 2; }

struct Data {
    rvbench::WorkFolder folder;
    sqlite3* raw = nullptr;

    void build() {
        folder.enter("object-list-bench");
        {
            rvint::TableUse use{Objekt, KUNKART};
            check(use.ok(), "open");
            check(rv::storage::beginTransaction({&Objekt.table(), &KUNKART.table()}) == 0, "begin");
            for (int i = 1; i <= kObjects; ++i) {
                Objekt.table().clearRecord();
                OBJ.ID = i;
                OBJ.NAVN = "Objekt " + std::to_string(i);
                OBJ.SORT = "O" + std::to_string(i);
                OBJ.ADR1 = "Gate " + std::to_string(i);
                OBJ.POSTNR = "0150";
                OBJ.POSTSTED = "OSLO";
                OBJ.TLF = "22 " + std::to_string(1000000 + i);
                check(Objekt.table().add() == 0, "add object");
            }
            for (int c = 1; c <= kCustomers; ++c) {
                KUNKART.table().clearRecord();
                KUN.KUNDENUMMER = 1000 + c;
                KUN.KUNDENAVN = "Kunde " + std::to_string(c);
                KUN.OBJ_ID = objectOf(c);
                check(KUNKART.table().add() == 0, "add customer");
            }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
        check(rv::storage::openSqlite((folder.path() + "/raw.sqlite").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "CREATE TABLE o(id INTEGER, navn TEXT, sort TEXT, adr1 TEXT, postnr TEXT, poststed TEXT, tlf TEXT);"
                  "CREATE TABLE k(nr INTEGER, navn TEXT, obj_id INTEGER); BEGIN");
        sqlite3_stmt* o;
        sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?,?,?,?,?,?,?)", -1, &o, nullptr);
        for (int i = 1; i <= kObjects; ++i) {
            const std::string n = std::to_string(i);
            sqlite3_bind_int(o, 1, i);
            sqlite3_bind_text(o, 2, ("Objekt " + n).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(o, 3, ("O" + n).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(o, 4, ("Gate " + n).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(o, 5, "0150", -1, SQLITE_STATIC);
            sqlite3_bind_text(o, 6, "OSLO", -1, SQLITE_STATIC);
            sqlite3_bind_text(o, 7, ("22 " + std::to_string(1000000 + i)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(o);
            sqlite3_reset(o);
        }
        sqlite3_finalize(o);
        sqlite3_stmt* k;
        sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?,?,?)", -1, &k, nullptr);
        for (int c = 1; c <= kCustomers; ++c) {
            sqlite3_bind_int(k, 1, 1000 + c);
            sqlite3_bind_text(k, 2, ("Kunde " + std::to_string(c)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(k, 3, objectOf(c));
            sqlite3_step(k);
            sqlite3_reset(k);
        }
        sqlite3_finalize(k);
        exec(raw, "COMMIT; CREATE INDEX o_sort ON o(sort, id); CREATE INDEX k_obj ON k(obj_id)");
    }
    void tearDown() {
        sqlite3_close(raw);
        folder.leave();
    }
} data;

constexpr int kRows = kObjects + (kCustomers - 25000);  // a row per object, one more per second customer

void listOurs(benchmark::State& state) {
    rvobjects::RAPP_SORT = "S";
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] { rvobjects::RAPOBJ_L1(); });
        check(rvbench::runToPreviewAndClose(r, kRows), "the run to its preview");
    }
}

void listRaw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(data.raw,
                           "SELECT o.sort, o.navn, o.adr1, o.postnr, o.poststed, o.tlf, k.nr FROM o LEFT JOIN k ON k.obj_id = o.id "
                           "ORDER BY o.sort, o.id",
                           -1, &s, nullptr);
        int rows = 0;
        std::vector<std::string> lines;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            std::string line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            for (int c = 1; c < 6; ++c) line += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            line += std::to_string(sqlite3_column_int(s, 6));
            lines.push_back(std::move(line));
        }
        sqlite3_finalize(s);
        check(rows == kRows, "raw list");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    data.build();
    benchmark::RegisterBenchmark("list/ours", listOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("list/raw", listRaw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto o = reporter.seconds.find("list/ours");
    auto r = reporter.seconds.find("list/raw");
    if (o != reporter.seconds.end() && r != reporter.seconds.end())
        std::printf("\n%-50s %9.3f ms %9.3f ms %9.2f\n", "object list, 105,000 rows into the page model", o->second * 1e3,
                    r->second * 1e3, o->second / r->second);
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
