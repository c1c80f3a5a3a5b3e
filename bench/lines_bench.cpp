// The time and expense lines beside raw SQLite doing the same work.
//
// Built at 10,000 and at 100,000 lines (bench/sized_runs.h; --rows=N: N alone), each size in a
// temporary data folder of its own, by the storage layer and as plain tables in a database beside
// it: lines of 25 assignments (a 25th of them on the assignment measured), of 20 employees, every
// tenth an expense, every fifth invoiced.
// - "totals": the hours and amounts of the measured assignment's time lines under the row rule of
//   a level-1 user (one employee's lines only), as the line window sums them, beside the same SUM
//   with the same condition in raw SQLite (through the index on the assignment and id, t_6).
// - "saves": 10,000 new lines with long text and adjustment through the store (the number drawn
//   and kept, the three rows, one transaction each), beside the same three INSERTs in raw SQLite
//   into tables with the same keys (an index for each of TRAKART's 24), one transaction each, with
//   the reads and the write of the kept number that the store's rules make on every save
//   (savesRaw) (1,000 saves under --once, for callgrind).
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL, our page cache:
// syncAsRaw, openFloor). After the runs the time of ours over raw is printed for each size, with the
// growth.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/assignments/rules/line_store.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr int kAssignments = 25;
constexpr int kMeasured = 7;
constexpr int kSaved = kAssignments + 1;  // the saves' assignment: the totals' lines stay as built
constexpr int kEmployees = 20;
constexpr long kEmployee = 5;
constexpr long kResponsible = 3;  // of every assignment: not the logged-in user
constexpr int kSaves = 10000;
int saves = kSaves;  // 1,000 under --once (for callgrind)

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int assignmentOf(int i) { return 1 + i % kAssignments; }
long employeeOf(int i) { return 1 + (i / kAssignments) % kEmployees; }
bool expense(int i) { return (i / 7) % 10 == 0; }
long invoiceOf(int i) { return i % 5 == 0 ? 1000 + i : 0; }
int hundredthsOf(int i) { return 25 + i % 700; }  // 0.25 to 7.24 hours

// The hours of the measured assignment's lines of the measured employee, by the size's line count.
std::map<int, Dec> expectedHours;

void build(Size& z) {
    z.enter();
    const int lineCount = z.rows;
    for (const rv::storage::TableRef* t : {&TRAKART, &TRANTEXT, &Utjevn, &Opplysn, &OPPDRAG})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    rv::storage::Table& lines = TRAKART.table();
    check(rv::storage::beginTransaction({&lines, &OPPDRAG.table()}) == 0, "begin");
    // The assignments the lines are on, another employee responsible for each (the user's access
    // is looked up on every save).
    for (int a = 1; a <= kSaved; ++a) {
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = a;
        OPP.OPPANSVAR = kResponsible;
        check(OPPDRAG.add() == 0, "add assignment");
    }
    Dec& expected = expectedHours[lineCount];
    for (int i = 1; i <= lineCount; ++i) {
        lines.clearRecord();
        TRA.ID = i;
        TRA.TRAOPPDRAG = assignmentOf(i);
        TRA.TRAANSATTNR = employeeOf(i);
        TRA.TRAKAT = expense(i) ? "K" : "V";
        TRA.TRADATO = 80000 + i % 365;
        TRA.TRATIMER = Dec::fromUnits(hundredthsOf(i), 2);
        TRA.TRASATS = Dec(950);
        TRA.TRABELOP = Dec::fromUnits(hundredthsOf(i) * 950, 2);
        TRA.TRAFANR = invoiceOf(i);
        check(lines.add() == 0, "add");
        if (assignmentOf(i) == kMeasured && employeeOf(i) == kEmployee && !expense(i)) expected += Dec::fromUnits(hundredthsOf(i), 2);
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    // The lines with the columns of TRAKART's keys, and an index for each of its keys; the long
    // texts and adjustments with theirs; the assignments, the firm record and the kept number.
    exec(raw,
         "CREATE TABLE t(id INTEGER PRIMARY KEY, aar INTEGER DEFAULT 2026, periode INTEGER DEFAULT 3, oppdrag INTEGER, "
         "ansatt INTEGER, kat TEXT, dato INTEGER, kunde INTEGER DEFAULT 0, arbart TEXT DEFAULT '', brudd INTEGER DEFAULT 0, "
         "overdato INTEGER DEFAULT 0, timer INTEGER, sats INTEGER, belop INTEGER, fanr INTEGER);"
         "CREATE TABLE x(traid INTEGER, tekst TEXT); CREATE TABLE u(id INTEGER, traref INTEGER, antall INTEGER);"
         "CREATE TABLE o(nr INTEGER PRIMARY KEY, ansvar INTEGER); CREATE TABLE f(nr TEXT PRIMARY KEY, aar INTEGER, periode INTEGER);"
         "CREATE TABLE s(nr TEXT PRIMARY KEY, siste INTEGER); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO t(id, oppdrag, ansatt, kat, dato, timer, sats, belop, fanr) VALUES(?,?,?,?,?,?,95000,?,?)", -1, &s,
                       nullptr);
    for (int i = 1; i <= lineCount; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, assignmentOf(i));
        sqlite3_bind_int(s, 3, static_cast<int>(employeeOf(i)));
        sqlite3_bind_text(s, 4, expense(i) ? "K" : "V", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 5, 80000 + i % 365);
        sqlite3_bind_int(s, 6, hundredthsOf(i));
        sqlite3_bind_int64(s, 7, int64_t{hundredthsOf(i)} * 95000);
        sqlite3_bind_int64(s, 8, invoiceOf(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    for (int a = 1; a <= kSaved; ++a) exec(raw, ("INSERT INTO o VALUES(" + std::to_string(a) + ", " + std::to_string(kResponsible) + ")").c_str());
    exec(raw, "COMMIT; CREATE UNIQUE INDEX x_traid ON x(traid); CREATE UNIQUE INDEX u_id ON u(id); CREATE INDEX u_ref ON u(traref)");
    static const char* const keys[] = {
        "aar, periode, ansatt, dato, id", "oppdrag, arbart", "aar, periode, kat, dato, id", "ansatt", "arbart", "kunde", "oppdrag, id",
        "ansatt, brudd, arbart, dato", "kunde, brudd, arbart, dato", "oppdrag, brudd, arbart, dato", "aar, brudd, arbart, dato",
        "aar, periode, kunde, brudd, arbart, dato", "aar, periode, oppdrag, brudd, arbart, dato", "aar, ansatt, kat, dato",
        "aar, periode, kunde, oppdrag, arbart", "aar, kunde", "aar, kunde, ansatt, arbart", "aar, ansatt, kunde, arbart", "overdato",
        "oppdrag, dato DESC, ansatt, arbart, id", "oppdrag, ansatt, arbart", "oppdrag, dato", "fanr"};
    for (size_t k = 0; k < std::size(keys); ++k)
        exec(raw, ("CREATE INDEX t_" + std::to_string(k) + " ON t(" + keys[k] + ")").c_str());
}

void totalsOurs(benchmark::State& state, Size& z) {
    const rvtimelines::LineFilter own{false, false, kEmployee};
    { rvint::TableUse connected{TRA_Oppslag}; }  // the thread's connection open, as a window's thread has it
    for (auto _ : state) {
        rvtimelines::LineTotals t;
        check(rvtimelines::lineTotals(Dec(kMeasured), own, t) == 0, "totals");
        check(t.hours == expectedHours[z.rows], "our hours");
    }
}

void totalsRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT SUM(timer), SUM(belop) FROM t INDEXED BY t_6 WHERE oppdrag = ? AND (kat = 'K') = ? AND "
                           "(? = 0 OR (fanr = 0 AND belop <> 0)) AND (? = 0 OR ansatt = ?)",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, kMeasured);
        sqlite3_bind_int(s, 2, 0);
        sqlite3_bind_int(s, 3, 0);
        sqlite3_bind_int(s, 4, 1);
        sqlite3_bind_int(s, 5, static_cast<int>(kEmployee));
        check(sqlite3_step(s) == SQLITE_ROW, "raw sum");
        check(Dec::fromUnits(sqlite3_column_int64(s, 0), 2) == expectedHours[z.rows], "raw hours");
        sqlite3_finalize(s);
    }
}

void savesOurs(benchmark::State& state, Size&) {
    // The tables the entry form holds open while it runs.
    rvint::TableUse open{TRAKART, TRA_Oppslag, TRANTEXT, Utjevn, Opplysn, rvtimelines::TRASERIE};
    for (auto _ : state) {
        for (int i = 0; i < saves; ++i) {
            TRAKART.table().clearRecord();
            TRA.TRAOPPDRAG = kSaved;
            TRA.TRAANSATTNR = kEmployee;
            TRA.TRAKAT = "V";
            TRA.TRAAAR = 2026;
            TRA.TRAPERIODE = 3;
            TRA.TRATIMER = Dec::fromUnits(750, 2);
            TRA.TRASATS = Dec(950);
            TRA.TRABELOP = Dec::fromUnits(712500, 2);
            rvtimelines::Refusal refused;
            const int rc = rvtimelines::addLine({"Avstemming av bank og mellomregning", Dec(-1)}, refused);
            check(rc == 0, "our save");
        }
    }
}

// The same rows into tables with the same keys, one transaction each, with the reads the store's
// rules make on every save: the user's access to the assignment (its responsible), the firm
// record's closed period, the highest number stored and the highest given, whether the line has a
// text or an adjustment already, whether the adjustment's id is free; and the kept number raised.
void savesRaw(benchmark::State& state, Size& z) {
    sqlite3* raw = z.raw;
    for (auto _ : state) {
        sqlite3_stmt *line, *text, *adjustment, *access, *closed, *highest, *given, *hasText, *hasAdjustment, *idFree, *keep;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO t(id, aar, periode, oppdrag, ansatt, kat, dato, timer, sats, belop, fanr) "
                           "VALUES(?,2026,3,?,?,'V',80000,750,95000,712500,0)",
                           -1, &line, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO x VALUES(?,'Avstemming av bank og mellomregning')", -1, &text, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO u VALUES(?,?,-100)", -1, &adjustment, nullptr);
        sqlite3_prepare_v2(raw, "SELECT ansvar FROM o WHERE nr = ?", -1, &access, nullptr);
        sqlite3_prepare_v2(raw, "SELECT aar, periode FROM f WHERE nr = '1'", -1, &closed, nullptr);
        sqlite3_prepare_v2(raw, "SELECT id FROM t ORDER BY id DESC LIMIT 1", -1, &highest, nullptr);
        sqlite3_prepare_v2(raw, "SELECT siste FROM s WHERE nr = '1'", -1, &given, nullptr);
        sqlite3_prepare_v2(raw, "SELECT tekst FROM x WHERE traid = ?", -1, &hasText, nullptr);
        sqlite3_prepare_v2(raw, "SELECT antall FROM u WHERE traref = ?", -1, &hasAdjustment, nullptr);
        sqlite3_prepare_v2(raw, "SELECT 1 FROM u WHERE id = ?", -1, &idFree, nullptr);
        sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO s VALUES('1', ?)", -1, &keep, nullptr);
        auto read = [](sqlite3_stmt* q, int64_t value = 0) {
            if (value) sqlite3_bind_int64(q, 1, value);
            int64_t got = 0;
            if (sqlite3_step(q) == SQLITE_ROW) got = sqlite3_column_int64(q, 0);
            sqlite3_reset(q);
            return got;
        };
        for (int i = 0; i < saves; ++i) {
            check(read(access, kSaved) == kResponsible, "raw access");
            exec(raw, "BEGIN IMMEDIATE");
            read(closed);
            const int64_t id = std::max(read(highest), read(given)) + 1;
            sqlite3_bind_int64(line, 1, id);
            sqlite3_bind_int(line, 2, kSaved);
            sqlite3_bind_int(line, 3, static_cast<int>(kEmployee));
            check(sqlite3_step(line) == SQLITE_DONE, "raw line");
            sqlite3_reset(line);
            read(hasText, id);
            sqlite3_bind_int64(text, 1, id);
            check(sqlite3_step(text) == SQLITE_DONE, "raw text");
            sqlite3_reset(text);
            read(hasAdjustment, id);
            read(idFree, id);
            sqlite3_bind_int64(adjustment, 1, id);
            sqlite3_bind_int64(adjustment, 2, id);
            check(sqlite3_step(adjustment) == SQLITE_DONE, "raw adjustment");
            sqlite3_reset(adjustment);
            sqlite3_bind_int64(keep, 1, id);
            check(sqlite3_step(keep) == SQLITE_DONE, "raw kept number");
            sqlite3_reset(keep);
            exec(raw, "COMMIT");
        }
        for (sqlite3_stmt* q : {line, text, adjustment, access, closed, highest, given, hasText, hasAdjustment, idFree, keep}) sqlite3_finalize(q);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (options.once) saves = kSaves / 10;
    {
        rvbench::Sizes sizes(options, "lines-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("totals", totalsOurs, totalsRaw);
        sizes.pair("saves", savesOurs, savesRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("time and expense lines (lines)");
        sizes.print(reporter, "totals", "totals of a 25th of N, one employee's", 3.0);
        sizes.print(reporter, "saves", "10,000 saves of a line, text, adjustment", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
