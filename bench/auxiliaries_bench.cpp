// The assignment list report and the mass change of assignments beside raw SQLite doing the same
// reads, the same formatting and the one update, on data folders of 10,000 and 100,000 assignments
// (bench/sized_runs.h).
//
// Each size is built once by the storage layer: N assignments (active, responsible 1, a second
// description line), each of one of N/10 customers, and the same as plain tables in a database of
// its own: o (a column for each of the assignment's fields, the number the row id), k (customers,
// the number the row id) and p (the parties, indexed by assignment; empty, as ours is).
// - "list": ours runs OPP_RAPWIN headless over a number range of one percent of the assignments
//   (the middle ones) to its preview and closes it. Raw, the floor: the active assignments of the
//   range read by the number's index with each one's customer in the same query, the main party
//   asked of p for each, and the printed fields formatted by their pictures, as the report's detail
//   formats them.
// - "change": ours runs ENDREOPPWIN emptying the second description line of every assignment (put
//   back between iterations, untimed). Raw, the floor: one UPDATE of the same rows in a transaction.
//   "change-per-record" sets the same pass beside raw doing its work per record: every assignment
//   read (all its columns) in one transaction, and each one's line written by its number.
// The table gives ours over raw for both sizes and how each side grows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/auxiliaries/auxiliaries.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/picture.h"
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

int customersOf(int rows) { return rows / 10 > 0 ? rows / 10 : 1; }
// The list's range: one percent of the assignments, in the middle.
int firstOf(int rows) { return rows / 2 + 1; }
int lastOf(int rows) { return rows / 2 + (rows / 100 > 0 ? rows / 100 : 1); }
constexpr int kRegistered = 80000, kDeadline = 80100;  // day numbers

void build(Size& z) {
    GLO.LogAns = 1;
    GLO.Beoppdrag = "Oppdrag";
    GLO.Bekunde = "Kunde";
    const int customers = customersOf(z.rows);
    {
        rvint::TableUse use{OPPDRAG, KUNKART, OpdUser};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&OPPDRAG.table(), &KUNKART.table()}) == 0, "begin");
        for (int c = 1; c <= customers; ++c) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = c;
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            check(KUNKART.add() == 0, "add customer");
        }
        for (int i = 1; i <= z.rows; ++i) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = i;
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(i);
            OPP.OPPSTATUS = "A";
            OPP.OPPANSVAR = 1;
            OPP.OPPDRKND = 1 + i % customers;
            OPP.OPPARKIVNR = i;
            OPP.REGDATO = kRegistered;
            OPP.OPPFRIST = kDeadline;
            OPP.TXT2 = "Linje to";
            check(OPPDRAG.table().add() == 0, "add");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    // o has a column for every field of the assignment, as a program of its own would keep it
    // (blanks empty and zeros 0, as ours stores them), but no key columns.
    std::string columns = "nr INTEGER PRIMARY KEY";
    for (const rv::storage::FieldDef& f : OPPDRAG.def().fields)
        if (f.name != "OPPDRAGNR")
            columns += ", \"" + f.name + "\"" +
                       (f.type == rv::storage::FieldType::String || f.type == rv::storage::FieldType::CString ? " TEXT DEFAULT ''" : " INTEGER DEFAULT 0");
    exec(z.raw, ("CREATE TABLE k(nr INTEGER PRIMARY KEY, navn TEXT); CREATE TABLE o(" + columns +
                 ");"
                 "CREATE TABLE p(id INTEGER PRIMARY KEY, oppdragnr INTEGER, kundenr INTEGER, hoved TEXT);"
                 "CREATE INDEX p_oppdrag ON p(oppdragnr); BEGIN")
                    .c_str());
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "INSERT INTO k VALUES(?, ?)", -1, &s, nullptr);
    for (int c = 1; c <= customers; ++c) {
        const std::string name = "Kunde " + std::to_string(c);
        sqlite3_bind_int(s, 1, c);
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(z.raw, "INSERT INTO o(nr, \"OPPDRAGTXT\", \"TXT2\", \"OPPDRKND\", \"OPPSTATUS\", \"OPPANSVAR\", \"OPPARKIVNR\", \"REGDATO\","
                       " \"OPPFRIST\") VALUES(?, ?, 'Linje to', ?, 'A', 1, ?, ?, ?)", -1, &s, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        const std::string text = "Oppdrag " + std::to_string(i);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, 1 + i % customers);
        sqlite3_bind_int(s, 4, i);
        sqlite3_bind_int(s, 5, kRegistered);
        sqlite3_bind_int(s, 6, kDeadline * 100);  // the deadline's two places, as ours keeps it
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(z.raw, "COMMIT");
}

void listOurs(benchmark::State& state, Size& z) {
    rv::ui::Robot r;
    for (auto _ : state) {
        r.start([] {
            GLO.TMP_S2 = "A";
            GLO.TMP_ID = 0;
            rvauxiliaries::OPP_RAPWIN();
        });
        auto w = r.window("Liste");
        check(w.ok(), "the dialog");
        w.type("Fra", std::to_string(firstOf(z.rows))).type("Til", std::to_string(lastOf(z.rows))).press("OK");
        check(rvbench::runToPreviewAndClose(r, z.rows), "the run to its preview");
    }
}

std::string text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

void listRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt *s, *party;
    sqlite3_prepare_v2(z.raw,
                       "SELECT o.nr, o.\"OPPARKIVNR\", o.\"REGDATO\", k.navn, o.\"OPPDRAGTXT\", o.\"OPPFRIST\" FROM o"
                       " LEFT JOIN k ON k.nr = o.\"OPPDRKND\" WHERE o.nr BETWEEN ? AND ? AND o.\"OPPSTATUS\" = 'A' ORDER BY o.nr",
                       -1, &s, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT k.navn FROM p JOIN k ON k.nr = p.kundenr WHERE p.oppdragnr = ? AND p.hoved = '1' LIMIT 1", -1,
                       &party, nullptr);
    const int first = firstOf(z.rows), last = lastOf(z.rows);
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, first);
        sqlite3_bind_int(s, 2, last);
        int n = 0;
        size_t printed = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int nr = sqlite3_column_int(s, 0);
            std::string main;
            sqlite3_bind_int(party, 1, nr);
            if (sqlite3_step(party) == SQLITE_ROW) main = text(party, 0);
            sqlite3_reset(party);
            printed += rv::format(rv::Dec(nr), "@N_10.0").size() + rv::format(rv::Dec(sqlite3_column_int(s, 1)), "@N_9.0B").size() +
                       rv::format(rv::Dec(sqlite3_column_int(s, 2)), "@d6.B").size() + rv::formatText(text(s, 3), "@s40").size() +
                       rv::formatText(text(s, 4), "@s40").size() +
                       rv::format(rv::Dec(sqlite3_column_int(s, 5) / 100), "@d6.B").size() + rv::formatText(main, "@s40").size();
            ++n;
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(printed);
        check(n == last - first + 1, "raw count");
    }
    sqlite3_finalize(party);
    sqlite3_finalize(s);
}

void changeOurs(benchmark::State& state, Size& z) {
    sqlite3* ours = nullptr;  // the data folder's database, to put the second lines back untimed
    check(rv::storage::openSqlite(z.folder.path() + "/revikon.db", &ours) == SQLITE_OK, "ours open");
    sqlite3_busy_timeout(ours, 5000);
    rv::ui::Robot r;
    for (auto _ : state) {
        state.PauseTiming();
        exec(ours, "UPDATE \"OPPDRAG\" SET \"TXT2\" = 'Linje to'");
        state.ResumeTiming();
        r.start([] { rvauxiliaries::ENDREOPPWIN(); });
        auto w = r.window("Masseendring Oppdrag");
        check(w.ok(), "the window");
        w.tick("Tøm feltet Beskrivelse 2", true).press("OK");
        r.nextMessage().answer(rv::ui::button::Yes);
        auto done = r.nextMessage(std::chrono::seconds(600));
        check(done.ok() && done.text() == " Alle poster er ferdig endret.", "the pass");
        done.answer(rv::ui::button::Ok);
        r.settle();
    }
    sqlite3_close(ours);
}

void changeRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, "UPDATE o SET \"TXT2\" = 'Linje to'");
        state.ResumeTiming();
        exec(z.raw, "BEGIN; UPDATE o SET \"TXT2\" = '' WHERE \"TXT2\" <> ''; COMMIT");
    }
}

void changeRawPerRecord(benchmark::State& state, Size& z) {
    sqlite3_stmt *read, *clear;
    sqlite3_prepare_v2(z.raw, "SELECT * FROM o", -1, &read, nullptr);
    sqlite3_prepare_v2(z.raw, "UPDATE o SET \"TXT2\" = '' WHERE nr = ?1", -1, &clear, nullptr);
    const int number = rvbench::columnOf(read, "nr"), line = rvbench::columnOf(read, "TXT2");
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, "UPDATE o SET \"TXT2\" = 'Linje to'");
        state.ResumeTiming();
        int64_t sum = 0;
        exec(z.raw, "BEGIN");
        while (sqlite3_step(read) == SQLITE_ROW) {
            sum += rvbench::readColumns(read);
            if (sqlite3_column_bytes(read, line) == 0) continue;
            sqlite3_bind_int64(clear, 1, sqlite3_column_int64(read, number));
            check(sqlite3_step(clear) == SQLITE_DONE, "raw clear");
            sqlite3_reset(clear);
        }
        sqlite3_reset(read);
        exec(z.raw, "COMMIT");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(clear);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "the Qt application");
    {
        rvbench::Sizes sizes(options, "auxiliaries-bench");
        sizes.build(build);
        sizes.pair("list", listOurs, listRaw);
        sizes.pair("change", changeOurs, changeRaw);
        sizes.pair("change-per-record", changeOurs, changeRawPerRecord);
        const rvbench::RatioReporter& reporter = sizes.run("assignments against raw SQLite");
        sizes.print(reporter, "list", "assignment list of 1%", 3.0);
        sizes.print(reporter, "change", "mass change of every assignment", 3.0);
        sizes.print(reporter, "change-per-record", "the same, read and written per record", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
