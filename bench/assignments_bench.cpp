// The assignment list over 100,000 assignments beside raw SQLite reading the same rows.
//
// Built once in a temporary data folder, by the storage layer and as plain tables (the same
// columns, an index on the number and the look-ups' keys) in a database of its own: 100,000
// assignments of 1,000 customers and 20 employees in 5 main groups, every hundredth archived.
// "ours" opens the assignment list (headless, driven by the robot as a user would) on all
// responsibles, chooses the status "Arkiverte" and pages down 100 times (the 1,000 archived ones
// end before the last page downs, which find the end); "raw" reads the same 101 pages of archived
// assignments in number order, with their customer, responsible and main group, the status in the
// query. After the run the time of ours over raw is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "core/assignments/assignments.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kAssignments = 100000;
constexpr int kCustomers = 1000;
constexpr int kEmployees = 20;
constexpr int kGroups = 5;
constexpr int kArchivedEvery = 100;
constexpr int kPageDowns = 100;
constexpr int kPage = 12;  // the list's rows

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

long customerOf(int i) { return 1000 + i % kCustomers; }
long responsibleOf(int i) { return 1 + i % kEmployees; }
int groupOf(int i) { return 1 + i % kGroups; }
bool archived(int i) { return i % kArchivedEvery == 0; }

struct Data {
    std::string folder;
    std::filesystem::path old;
    sqlite3* raw = nullptr;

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

    void build() {
        char templ[] = "/tmp/rv-assignments-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        GLO.SystemINI = folder + "/RVSYSTEM.INI";
        GLO.UserINI = folder + "/RV1.INI";
        GLO.LogAns = 1;
        GLO.Beoppdrag = "Oppdrag";
        GLO.Bekunde = "Kunde";
        rv::putIni("1", "TBLOpp_VisA", "A", GLO.SystemINI.clip());  // every responsible's
        addAll(ANSKART, 1, kEmployees, [](int i) {
            ANS.ANSATTNR = i;
            ANS.ANSATTNAVN = "Ansatt " + std::to_string(i);
            ANS.ANSKORTNVN = "A" + std::to_string(i);
            ANS.ANSAKTIV = "A";
            ANS.ANSVROLLE = "K";
        });
        addAll(KUNKART, 1000, 1000 + kCustomers - 1, [](int i) {
            KUN.KUNDENUMMER = i;
            KUN.KUNDENAVN = "Kunde " + std::to_string(i);
        });
        addAll(OPDHGRP, 1, kGroups, [](int i) {
            HGR.HGRPNR = i;
            HGR.HGRPTEKST = "Gruppe " + std::to_string(i);
        });
        addAll(OPPDRAG, 1, kAssignments, [](int i) {
            OPP.OPPDRAGNR = i;
            OPP.OPPDRKND = customerOf(i);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(i);
            OPP.OPPKORT = "S" + std::to_string(i % 977);
            OPP.OPPANSVAR = responsibleOf(i);
            OPP.OPPSAKBEH = responsibleOf(i + 1);
            OPP.OPPHGRPNR = groupOf(i);
            OPP.OPPSTATUS = archived(i) ? "F" : "A";
            OPP.OPPARKIVNR = archived(i) ? 202400000 + i / kArchivedEvery : 0;
        });
        rv::storage::closeThreadStorage();

        check(rv::storage::openSqlite((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw,
             "CREATE TABLE o(nr INTEGER, txt TEXT, txt2 TEXT, kunde INTEGER, kort TEXT, ansvar INTEGER, sakbeh INTEGER, "
             "frist INTEGER, altnr TEXT, eksref TEXT, arkivnr INTEGER, slutt INTEGER, hgrp INTEGER, gmlnr TEXT, "
             "status TEXT, utf INTEGER);"
             "CREATE TABLE k(nr INTEGER, navn TEXT); CREATE TABLE a(nr INTEGER, kort TEXT); CREATE TABLE h(nr INTEGER, txt TEXT);"
             "BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?,?,'',?,?,?,?,0,'','',?,0,?,'',?,0)", -1, &s, nullptr);
        for (int i = 1; i <= kAssignments; ++i) {
            const std::string text = "Oppdrag " + std::to_string(i), sort = "S" + std::to_string(i % 977);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, static_cast<int>(customerOf(i)));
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
        for (int i = 1000; i < 1000 + kCustomers; ++i)
            exec(raw, ("INSERT INTO k VALUES(" + std::to_string(i) + ", 'Kunde " + std::to_string(i) + "')").c_str());
        for (int i = 1; i <= kEmployees; ++i)
            exec(raw, ("INSERT INTO a VALUES(" + std::to_string(i) + ", 'A" + std::to_string(i) + "')").c_str());
        for (int i = 1; i <= kGroups; ++i)
            exec(raw, ("INSERT INTO h VALUES(" + std::to_string(i) + ", 'Gruppe " + std::to_string(i) + "')").c_str());
        exec(raw,
             "COMMIT; CREATE UNIQUE INDEX o_nr ON o(nr); CREATE UNIQUE INDEX k_nr ON k(nr); CREATE UNIQUE INDEX a_nr ON "
             "a(nr); CREATE UNIQUE INDEX h_nr ON h(nr)");
    }
    void tearDown() {
        sqlite3_close(raw);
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
            GlobalRequest = 0;
            rvassignments::TBLOPPDRAG();
        });
        auto w = r.window("Oversikt Oppdrag");
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        w.choose(w.find("Vis"), "Arkiverte");
        for (int p = 0; p < kPageDowns; ++p) w.scroll(list, rv::ui::EventKind::PageDown);
        // 1,000 archived assignments: the page downs end on the last page.
        check(std::stol(firstCell(list)) == (kAssignments / kArchivedEvery - kPage + 1) * kArchivedEvery, "list pages");
        w.close();
        r.settle();
    }
}

void listRaw(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(data.raw,
                           "SELECT o.nr, o.txt, o.txt2, k.nr, k.navn, o.frist, a.kort, o.altnr, o.eksref, o.arkivnr, o.slutt, "
                           "h.txt, o.kort, o.gmlnr, o.status, o.ansvar, o.utf FROM o LEFT JOIN k ON k.nr = o.kunde "
                           "LEFT JOIN a ON a.nr = o.ansvar LEFT JOIN h ON h.nr = o.hgrp "
                           "WHERE o.status = 'F' AND o.nr > ? ORDER BY o.nr LIMIT ?",
                           -1, &s, nullptr);
        long last = 0;
        std::vector<std::string> cells;
        for (int p = 0; p <= kPageDowns; ++p) {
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
        check(last == kAssignments, "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data.build();
    benchmark::RegisterBenchmark("archived/ours", listOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("archived/raw", listRaw)->Unit(benchmark::kMillisecond);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("the assignment list, archived of 100,000: first page and 100 pages", "archived/ours", "archived/raw");
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
