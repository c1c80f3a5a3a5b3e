// The object list (RAPOBJ_L1) into the page model over N objects and 0.3 N customers (10,000 and
// 100,000 objects: bench/sized_runs.h), beside raw SQLite reading the same join.
//
// "list/ours" runs the report as a user does: its progress window driven by the robot's clock to
// the preview, which is then closed (no PDF). "list/raw" is the floor: one statement, the objects
// in the list's order through an index on (sort, id) left-joined to the customers through an index
// on the customer's object (every object once per linked customer, once without one), and each
// row's printed fields put into one line of text, the customer's number formatted as a number.
// The floor lays out no page: the page model's items per row (the detail band's ten fields and its
// line in page coordinates) are work the report does and the floor does not.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/objects/reports.h"
#include "data/integrity/tableuse.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int customersOf(int objects) { return objects * 3 / 10; }
// Customer c's object: the first quarter of the objects have one customer each, a twentieth (the
// even ones up to a tenth) a second.
long objectOf(int c, int objects) { return c <= objects / 4 ? c : (c - objects / 4) * 2; }
// A row per object, one more per second customer.
int rowsOf(int objects) { return objects + (customersOf(objects) - objects / 4); }

void build(Size& z) {
    const int objects = z.rows, customers = customersOf(objects);
    {
        rvint::TableUse use{Objekt, KUNKART};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Objekt.table(), &KUNKART.table()}) == 0, "begin");
        for (int i = 1; i <= objects; ++i) {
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
        for (int c = 1; c <= customers; ++c) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = 1000 + c;
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.OBJ_ID = objectOf(c, objects);
            check(KUNKART.table().add() == 0, "add customer");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
    exec(z.raw, "CREATE TABLE o(id INTEGER, navn TEXT, sort TEXT, adr1 TEXT, postnr TEXT, poststed TEXT, tlf TEXT);"
                "CREATE TABLE k(nr INTEGER, navn TEXT, obj_id INTEGER); BEGIN");
    sqlite3_stmt* o;
    sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?,?,?,?,?,?,?)", -1, &o, nullptr);
    for (int i = 1; i <= objects; ++i) {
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
    sqlite3_prepare_v2(z.raw, "INSERT INTO k VALUES(?,?,?)", -1, &k, nullptr);
    for (int c = 1; c <= customers; ++c) {
        sqlite3_bind_int(k, 1, 1000 + c);
        sqlite3_bind_text(k, 2, ("Kunde " + std::to_string(c)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(k, 3, objectOf(c, objects));
        sqlite3_step(k);
        sqlite3_reset(k);
    }
    sqlite3_finalize(k);
    exec(z.raw, "COMMIT; CREATE INDEX o_sort ON o(sort, id); CREATE INDEX k_obj ON k(obj_id)");
}

void listOurs(benchmark::State& state, Size& z) {
    rvobjects::RAPP_SORT = "S";
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] { rvobjects::RAPOBJ_L1(); });
        check(rvbench::runToPreviewAndClose(r, rowsOf(z.rows)), "the run to its preview");
    }
}

void listRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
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
        check(rows == rowsOf(z.rows), "raw list");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    rvbench::Sizes sizes(options, "object-list-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
    }
    sizes.pair("list", listOurs, listRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("object list into the page model");
    sizes.print(reporter, "list", "object list, N objects and their customers", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
