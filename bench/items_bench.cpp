// Renumbering an item main group that a fifth of the items carry (20,000 of 100,000; 2,000 of 10,000 for the growth), through the
// group's update routine (the relation table carries the new number into its sub groups and its
// items in one transaction), beside raw SQLite doing the same three UPDATEs in one transaction.
// Each iteration moves the group between the numbers 3 and 7.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kSubGroups = 5;

long mainOf(int i) { return i % 5 == 0 ? 3 : 10 + i % 5; }

void build(Size& z) {
    GLO.LogAns = 1;
    {
        rvint::TableUse use{ITEMS, ITHGRP, ITUGRP};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&ITEMS.table(), &ITHGRP.table(), &ITUGRP.table()}) == 0, "begin");
        for (long nr : {3L, 11L, 12L, 13L, 14L}) {
            ITHGRP.table().clearRecord();
            ITH.NR = nr;
            ITH.NAME = "Gruppe " + std::to_string(nr);
            check(ITHGRP.table().add() == 0, "add group");
            for (int s = 1; s <= kSubGroups; ++s) {
                ITUGRP.table().clearRecord();
                ITU.ID = nr * 100 + s;
                ITU.ITH_NR = nr;
                ITU.NR = s;
                ITU.NAME = "Under " + std::to_string(s);
                check(ITUGRP.table().add() == 0, "add sub group");
            }
        }
        for (int i = 0; i < z.rows; ++i) {
            ITEMS.table().clearRecord();
            ITM.ID = i + 1;
            ITM.NR = "N" + std::to_string(i);
            ITM.SORT = "S";
            ITM.NAME = "Ting";
            ITM.TYPE = 1;
            ITM.ITH_NR = mainOf(i);
            ITM.ITU_NR = 1 + i % kSubGroups;
            ITM.STATUS = 1;
            check(ITEMS.table().add() == 0, "add item");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    sqlite3* raw = z.raw;
    exec(raw, "CREATE TABLE h(nr INTEGER PRIMARY KEY, name TEXT); CREATE TABLE u(id INTEGER PRIMARY KEY, ith INTEGER, nr INTEGER, "
              "name TEXT); CREATE TABLE i(id INTEGER PRIMARY KEY, ith INTEGER, itu INTEGER, name TEXT); BEGIN");
    for (long nr : {3L, 11L, 12L, 13L, 14L}) {
        exec(raw, ("INSERT INTO h VALUES(" + std::to_string(nr) + ", 'Gruppe')").c_str());
        for (int s = 1; s <= kSubGroups; ++s)
            exec(raw, ("INSERT INTO u VALUES(" + std::to_string(nr * 100 + s) + ", " + std::to_string(nr) + ", " + std::to_string(s) +
                       ", 'Under')")
                          .c_str());
    }
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO i VALUES(?, ?, ?, 'Ting')", -1, &s, nullptr);
    for (int n = 0; n < z.rows; ++n) {
        sqlite3_bind_int(s, 1, n + 1);
        sqlite3_bind_int64(s, 2, mainOf(n));
        sqlite3_bind_int(s, 3, 1 + n % kSubGroups);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT; CREATE INDEX i_grp ON i(ith, itu, id); CREATE UNIQUE INDEX u_grp ON u(ith, nr)");
}

// The items of main group `nr`, counted by a walk of the group's key order.
long carriedBy(long nr) {
    rvint::TableUse use{ITEMS};
    rv::storage::Table& t = ITEMS.table();
    t.clearRecord();
    ITM.ITH_NR = nr;
    long n = 0;
    if (t.setFrom(ITEMS_Fields::ITH_ITUKey) != 0) return -1;
    while (t.next() == 0 && ITM.ITH_NR == nr) ++n;
    return n;
}

// The group moves between 3 and 7 at each iteration: a run starts from where the run before left it
// (an odd number of iterations leaves it at 7).
void renumberOurs(benchmark::State& state, Size& z) {
    rvint::TableUse use{ITHGRP};
    check(use.ok(), "open");
    ITHGRP.table().clearRecord();
    ITH.NR = 3;
    long from = ITHGRP.table().get(ITHGRP_Fields::NrKey) == 0 ? 3 : 7, to = 10 - from;
    rv::clearError();
    for (auto _ : state) {
        ITHGRP.table().clearRecord();
        ITH.NR = from;
        check(ITHGRP.table().get(ITHGRP_Fields::NrKey) == 0, "the group");
        rvint::RISNAP_ITHGRP();
        ITH.NR = to;
        check(rvint::RIUPDATE_ITHGRP(0) == 0, "renumbered");
        std::swap(from, to);
    }
    check(carriedBy(from) == z.rows / 5, "the items moved with their group");
}

void renumberRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt* at;
    sqlite3_prepare_v2(z.raw, "SELECT COUNT(*) FROM h WHERE nr = 3", -1, &at, nullptr);
    check(sqlite3_step(at) == SQLITE_ROW, "raw: where the group is");
    long from = sqlite3_column_int(at, 0) == 1 ? 3 : 7, to = 10 - from;
    sqlite3_finalize(at);
    sqlite3_stmt* s[3];
    const char* sql[] = {"UPDATE h SET nr = ?2 WHERE nr = ?1", "UPDATE u SET ith = ?2 WHERE ith = ?1", "UPDATE i SET ith = ?2 WHERE ith = ?1"};
    for (int k = 0; k < 3; ++k) sqlite3_prepare_v2(z.raw, sql[k], -1, &s[k], nullptr);
    for (auto _ : state) {
        exec(z.raw, "BEGIN");
        for (sqlite3_stmt* st : s) {
            sqlite3_bind_int64(st, 1, from);
            sqlite3_bind_int64(st, 2, to);
            check(sqlite3_step(st) == SQLITE_DONE, "raw update");
            sqlite3_reset(st);
        }
        exec(z.raw, "COMMIT");
        std::swap(from, to);
    }
    for (sqlite3_stmt* st : s) sqlite3_finalize(st);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "items-bench");
        sizes.build(build);
        sizes.pair("renumber", renumberOurs, renumberRaw);
        const rvbench::RatioReporter& reporter = sizes.run("item groups against raw SQLite");
        sizes.print(reporter, "renumber", "a main group of a fifth of N items", 5.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
