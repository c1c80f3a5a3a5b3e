// The selection editor's customer list showing only the selection's members, beside raw SQLite
// reading the same pages.
//
// Built for 10,000 and for 100,000 customers (bench/sized_runs.h), each size once in a temporary
// data folder, by the storage layer and as plain tables as wide as ours (bench/setup_checks.h
// floorTable: a column per field, an index per key) in a database of its own. One selection holds
// 50 of the customers, spread evenly through the register's sort order.
// - "members": the editor opened (headless) on the selection, its customer list's first page shown
//   with the member marks, then "Vis &utvalg" pressed until the first page of members shows.
// The floor: the same two pages, the first of all customers by sort name and the first of those
// among the selection's lines, each row marked by a look-up of its exact line (customer and object).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/runtime_lock.h"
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

constexpr long kUser = 1;
constexpr long kSelection = 77;
constexpr int kMembers = 50;

std::string sortName(int c) {
    std::string n = std::to_string(c);
    return "K" + std::string(6 - n.size(), '0') + n;
}
bool member(int c, int rows) { return c % (rows / kMembers) == 0; }

void build(Size& z) {
    GLO.LogAns = kUser;
    {
        rvint::TableUse use{KUNKART, UTVHODE, UTVLINJE, ANSKART};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &UTVHODE.table(), &UTVLINJE.table(), &ANSKART.table()}) == 0, "begin");
        ANSKART.clearRecord();
        ANS.ANSATTNR = kUser;
        ANS.ANSATTNAVN = "Ansatt 1";
        ANS.ANSKORTNVN = "A1";
        ANS.ANSAKTIV = "A";
        check(ANSKART.add() == 0, "add employee");
        UTVHODE.clearRecord();
        UTH.UTH_ID = kSelection;
        UTH.ANSATTNR = kUser;
        UTH.NAVN = "Utvalg";
        check(UTVHODE.add() == 0, "add head");
        long line = 0;
        for (int c = 1; c <= z.rows; ++c) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = c;
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.KUNDESORT = sortName(c);
            KUN.KUNDLEM = "post@kunde" + std::to_string(c) + ".no";
            check(KUNKART.add() == 0, "add customer");
            if (!member(c, z.rows)) continue;
            UTVLINJE.clearRecord();
            UTL.UTL_ID = rv::Dec(++line);
            UTL.UTH_ID = kSelection;
            UTL.KUNDENUMMER = c;
            check(UTVLINJE.add() == 0, "add line");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "l", UTVLINJE.def());
    exec(raw, "BEGIN");
    sqlite3_stmt *customer, *line;
    sqlite3_prepare_v2(raw, "INSERT INTO k(KUNDENUMMER, KUNDENAVN, KUNDESORT, KUNDLEM, OBJ_ID) VALUES(?, ?, ?, ?, 0)", -1, &customer, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO l(UTL_ID, UTH_ID, KUNDENUMMER, OBJ_ID) VALUES(?, ?, ?, 0)", -1, &line, nullptr);
    long lines = 0;
    for (int c = 1; c <= z.rows; ++c) {
        const std::string name = "Kunde " + std::to_string(c), sort = sortName(c), mail = "post@kunde" + std::to_string(c) + ".no";
        sqlite3_bind_int(customer, 1, c);
        sqlite3_bind_text(customer, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(customer, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(customer, 4, mail.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(customer);
        sqlite3_reset(customer);
        if (!member(c, z.rows)) continue;
        sqlite3_bind_int64(line, 1, ++lines);
        sqlite3_bind_int64(line, 2, kSelection);
        sqlite3_bind_int(line, 3, c);
        sqlite3_step(line);
        sqlite3_reset(line);
    }
    sqlite3_finalize(customer);
    sqlite3_finalize(line);
    exec(raw, "COMMIT");
}

void editor() {
    GLO.LogAns = kUser;
    GLO.Use_OBJ = 1;
    rvint::TableUse use{UTVHODE};
    UTVHODE.clearRecord();
    UTH.UTH_ID = kSelection;
    check(UTVHODE.table().get(UTVHODE_Fields::KEY_ID) == 0, "the head");
    GlobalRequest = 2;
    rvtemplates::FRMUTVALG();
}

void membersOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start(editor);
        auto w = r.window("Endre");
        check(w.ok(), "editor window");
        w.press("Vis &utvalg");
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
        check(w.cells(list, 2).size() == 10 || z.rows < 1000, "a page of members");
        w.press("Avbryt");
        r.settle();
    }
}

void membersRaw(benchmark::State& state, Size& z) {
    const int pageRows = rvtemplates::selectionCustomers().rows;
    const std::string columns = "SELECT k.KUNDENUMMER, k.KUNDENAVN, k.KUNDLEM, k.OBJ_ID FROM k ";
    const std::string order = " ORDER BY k.KUNDESORT, k.KUNDENUMMER LIMIT " + std::to_string(pageRows);
    sqlite3_stmt *all, *members, *mark;
    sqlite3_prepare_v2(z.raw, (columns + order).c_str(), -1, &all, nullptr);
    sqlite3_prepare_v2(z.raw,
                       (columns + "WHERE k.KUNDENUMMER IN (SELECT l.KUNDENUMMER FROM l WHERE l.UTH_ID = ?1)" + order)
                           .c_str(),
                       -1, &members, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT 1 FROM l WHERE UTH_ID = ? AND KUNDENUMMER = ? AND OBJ_ID = ?", -1, &mark, nullptr);
    for (auto _ : state) {
        int rows = 0, marked = 0;
        auto read = [&](sqlite3_stmt* s) {
            std::vector<std::string> page;
            sqlite3_bind_int64(s, 1, kSelection);
            while (sqlite3_step(s) == SQLITE_ROW) {
                page.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                sqlite3_bind_int64(mark, 1, kSelection);
                sqlite3_bind_int64(mark, 2, sqlite3_column_int64(s, 0));
                sqlite3_bind_int64(mark, 3, sqlite3_column_int64(s, 3));
                if (sqlite3_step(mark) == SQLITE_ROW) ++marked;
                sqlite3_reset(mark);
                ++rows;
            }
            sqlite3_reset(s);
            benchmark::DoNotOptimize(page.data());
        };
        read(all);
        read(members);
        check(rows > 0 && marked > 0, "raw pages");
    }
    sqlite3_finalize(all);
    sqlite3_finalize(members);
    sqlite3_finalize(mark);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "selection-members-bench");
        sizes.build(build);
        sizes.pair("members", membersOurs, membersRaw);
        const rvbench::RatioReporter& reporter = sizes.run("a selection's members among the customers, against raw SQLite");
        sizes.print(reporter, "members", "the first page of 50 members", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
