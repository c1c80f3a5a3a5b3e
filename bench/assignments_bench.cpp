// The assignment list beside raw SQLite reading the same rows, on data folders of 10,000 and 100,000
// assignments (bench/sized_runs.h).
//
// Each size is built once by the storage layer and as plain tables (the same columns, an index on
// the number and the look-ups' keys) in a database of its own kept as ours (rvbench::openFloor):
// N assignments of 1,000 customers (fewer when N is smaller) and 20 employees in 5 main groups,
// every hundredth archived. "ours" opens the assignment list (headless, driven by the robot as a
// user would) on all responsibles, chooses the status "Arkiverte" and pages down once per 1,000
// assignments (100 times at 100,000; the N/100 archived ones end before the last page downs, which
// find the end); "raw", the floor, reads the same pages of archived assignments in number order,
// with their customer, responsible and main group, the status in the query, each page a keyed query
// from the last row of the one before. The table gives ours over raw for both sizes and how each
// side grows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/assignments/assignments.h"
#include "runtime/base/ini.h"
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

constexpr int kEmployees = 20;
constexpr int kGroups = 5;
constexpr int kArchivedEvery = 100;
constexpr int kPage = 12;  // the list's rows

int customersOf(int rows) { return std::min(rows, 1000); }
int archivedOf(int rows) { return rows / kArchivedEvery; }
int pageDownsOf(int rows) { return std::max(rows / 1000, 1); }
// The first row of the last page: the page downs reach the end of the archived ones.
long lastPageFirstOf(int rows) { return static_cast<long>(std::max(archivedOf(rows) - kPage + 1, 1)) * kArchivedEvery; }

long customerOf(int rows, int i) { return 1000 + i % customersOf(rows); }
long responsibleOf(int i) { return 1 + i % kEmployees; }
int groupOf(int i) { return 1 + i % kGroups; }
bool archived(int i) { return i % kArchivedEvery == 0; }

template <class Fill>
void addAll(const rv::storage::TableRef& t, int from, int to, Fill fill) {
    rv::storage::Table& table = t.table();
    check(table.create() == 0 && table.open() == 0, "create");
    check(rv::storage::beginTransaction({&table}) == 0, "begin");
    for (int i = from; i <= to; ++i) {
        table.clearRecord();
        fill(i);
        check(table.add() == 0, "add");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    table.close();
}

// Every responsible's assignments listed, in the size's folder.
void iniOf(const Size& z) {
    GLO.SystemINI = z.folder.path() + "/RVSYSTEM.INI";
    GLO.UserINI = z.folder.path() + "/RV1.INI";
}

void build(Size& z) {
    const int rows = z.rows;
    iniOf(z);
    GLO.LogAns = 1;
    GLO.Beoppdrag = "Oppdrag";
    GLO.Bekunde = "Kunde";
    rv::putIni("1", "TBLOpp_VisA", "A", GLO.SystemINI.clip());
    addAll(ANSKART, 1, kEmployees, [](int i) {
        ANS.ANSATTNR = i;
        ANS.ANSATTNAVN = "Ansatt " + std::to_string(i);
        ANS.ANSKORTNVN = "A" + std::to_string(i);
        ANS.ANSAKTIV = "A";
        ANS.ANSVROLLE = "K";
    });
    addAll(KUNKART, 1000, 1000 + customersOf(rows) - 1, [](int i) {
        KUN.KUNDENUMMER = i;
        KUN.KUNDENAVN = "Kunde " + std::to_string(i);
    });
    addAll(OPDHGRP, 1, kGroups, [](int i) {
        HGR.HGRPNR = i;
        HGR.HGRPTEKST = "Gruppe " + std::to_string(i);
    });
    addAll(OPPDRAG, 1, rows, [rows](int i) {
        OPP.OPPDRAGNR = i;
        OPP.OPPDRKND = customerOf(rows, i);
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(i);
        OPP.OPPKORT = "S" + std::to_string(i % 977);
        OPP.OPPANSVAR = responsibleOf(i);
        OPP.OPPSAKBEH = responsibleOf(i + 1);
        OPP.OPPHGRPNR = groupOf(i);
        OPP.OPPSTATUS = archived(i) ? "F" : "A";
        OPP.OPPARKIVNR = archived(i) ? 202400000 + i / kArchivedEvery : 0;
    });
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE o(nr INTEGER, txt TEXT, txt2 TEXT, kunde INTEGER, kort TEXT, ansvar INTEGER, sakbeh INTEGER, "
         "frist INTEGER, altnr TEXT, eksref TEXT, arkivnr INTEGER, slutt INTEGER, hgrp INTEGER, gmlnr TEXT, "
         "status TEXT, utf INTEGER);"
         "CREATE TABLE k(nr INTEGER, navn TEXT); CREATE TABLE a(nr INTEGER, kort TEXT); CREATE TABLE h(nr INTEGER, txt TEXT);"
         "BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?,?,'',?,?,?,?,0,'','',?,0,?,'',?,0)", -1, &s, nullptr);
    for (int i = 1; i <= rows; ++i) {
        const std::string text = "Oppdrag " + std::to_string(i), sort = "S" + std::to_string(i % 977);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, static_cast<int>(customerOf(rows, i)));
        sqlite3_bind_text(s, 4, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, static_cast<int>(responsibleOf(i)));
        sqlite3_bind_int(s, 6, static_cast<int>(responsibleOf(i + 1)));
        sqlite3_bind_int(s, 7, archived(i) ? 202400000 + i / kArchivedEvery : 0);
        sqlite3_bind_int(s, 8, groupOf(i));
        sqlite3_bind_text(s, 9, archived(i) ? "F" : "A", -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    for (int i = 1000; i < 1000 + customersOf(rows); ++i)
        exec(raw, ("INSERT INTO k VALUES(" + std::to_string(i) + ", 'Kunde " + std::to_string(i) + "')").c_str());
    for (int i = 1; i <= kEmployees; ++i)
        exec(raw, ("INSERT INTO a VALUES(" + std::to_string(i) + ", 'A" + std::to_string(i) + "')").c_str());
    for (int i = 1; i <= kGroups; ++i)
        exec(raw, ("INSERT INTO h VALUES(" + std::to_string(i) + ", 'Gruppe " + std::to_string(i) + "')").c_str());
    exec(raw,
         "COMMIT; CREATE UNIQUE INDEX o_nr ON o(nr); CREATE UNIQUE INDEX k_nr ON k(nr); CREATE UNIQUE INDEX a_nr ON "
         "a(nr); CREATE UNIQUE INDEX h_nr ON h(nr)");
}

std::string firstCell(rv::ui::List* list) {
    rv::RuntimeLock::Hold gui;
    return list->rows().empty() ? std::string() : list->rows().front().cells[0];
}

void listOurs(benchmark::State& state, Size& z) {
    iniOf(z);
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            GlobalRequest = 0;
            rvassignments::TBLOPPDRAG();
        });
        auto w = r.window("Oversikt Oppdrag");
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        w.choose(w.find("Vis"), "Arkiverte");
        for (int p = 0; p < pageDownsOf(z.rows); ++p) w.scroll(list, rv::ui::EventKind::PageDown);
        check(std::stol(firstCell(list)) == lastPageFirstOf(z.rows), "list pages");
        w.close();
        r.settle();
    }
}

void listRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT o.nr, o.txt, o.txt2, k.nr, k.navn, o.frist, a.kort, o.altnr, o.eksref, o.arkivnr, o.slutt, "
                           "h.txt, o.kort, o.gmlnr, o.status, o.ansvar, o.utf FROM o LEFT JOIN k ON k.nr = o.kunde "
                           "LEFT JOIN a ON a.nr = o.ansvar LEFT JOIN h ON h.nr = o.hgrp "
                           "WHERE o.status = 'F' AND o.nr > ? ORDER BY o.nr LIMIT ?",
                           -1, &s, nullptr);
        long last = 0;
        std::vector<std::string> cells;
        for (int p = 0; p <= pageDownsOf(z.rows); ++p) {
            sqlite3_bind_int64(s, 1, last);
            sqlite3_bind_int(s, 2, kPage);
            cells.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                last = sqlite3_column_int64(s, 0);
                cells.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(last == z.rows, "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "assignments-bench");
        sizes.build(build);
        sizes.pair("archived", listOurs, listRaw);
        const rvbench::RatioReporter& reporter = sizes.run("assignment list against raw SQLite");
        sizes.print(reporter, "archived", "archived, a page down per 1,000", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
