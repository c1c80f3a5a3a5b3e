// RVUNI's expense import beside raw SQLite doing the same inserts in one transaction, for files of
// 10,000 and of 100,000 lines (bench/sized_runs.h).
//
// 100 assignments. "expenses/N/ours" is UNI_UTLEGG's import of a file of N expense lines (its
// progress window driven by the robot's clock): the file claimed, every line read strictly, each
// assignment fetched, the lines and their long texts written through the line store in one
// transaction with the file's IMPFILER row, the file removed. "expenses/N/raw", the floor, reads the
// same file, takes each line apart, looks the assignment up by its index and inserts the line and
// its long text, all in one transaction. Each run consumes its file, so each runs once on its data.
// Each size's ratio and the growth are printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "exchange/imports/imports.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
constexpr int kAssignments = 100;

std::string fileOf(const rvbench::Size& z, const char* side) { return z.folder.path() + "/utlegg-" + side + ".txt"; }

void writeFile(const std::string& path, int lines) {
    std::ofstream out(path, std::ios::binary);
    char line[80];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "20240320240315%14s%-10d%-12s%-9d\r\n", (std::to_string(100 + i % 900) + ".50").c_str(),
                      5001 + i % kAssignments, "Reise", i);
        out << line;
    }
}

void build(rvbench::Size& z) {
    {
        rvint::TableUse use{Opplysn, OPPDRAG, ARTKART};
        check(use.ok(), "the tables");
        Opplysn.clearRecord();
        OPL.NR = "1";
        OPL.UTLEGGART = 90;
        check(Opplysn.table().add() == 0, "the firm");
        ARTKART.clearRecord();
        ART.ARTSNR = 90;
        check(ARTKART.table().add() == 0, "the expense kind");
        for (int i = 0; i < kAssignments; ++i) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(5001 + i);
            OPP.OPPDRKND = 1001;
            OPP.OPPANSVAR = 12;
            check(OPPDRAG.table().add() == 0, "an assignment");
        }
    }
    rvbench::floorTable(z.raw, "o", OPPDRAG.def());
    rvbench::floorTable(z.raw, "t", TRAKART.def());
    rvbench::floorTable(z.raw, "x", TRANTEXT.def());
    exec(z.raw, "BEGIN");
    for (int i = 0; i < kAssignments; ++i)
        exec(z.raw, ("INSERT INTO o(OPPDRAGNR, OPPDRKND, OPPANSVAR) VALUES(" + std::to_string(5001 + i) + ", 1001, 12)").c_str());
    exec(z.raw, "COMMIT");
    writeFile(fileOf(z, "ours"), z.rows);
    writeFile(fileOf(z, "raw"), z.rows);
}

void expensesOurs(benchmark::State& state, rvbench::Size& z) {
    for (auto _ : state) {
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        rvexchange::FileImport f;
        r.start([&] {
            f = rvexchange::importExpenses(fileOf(z, "ours"), rvexchange::ExpenseLayout::Uni);
            ended = true;
        });
        while (!ended) {
            if (r.messagePending()) r.nextMessage().answer(rv::ui::button::Ok);
            r.advanceClock(100);
        }
        r.settle();
        check(f.outcome.end == rvfakt::ImportEnd::Imported && f.written == z.rows, "our import");
    }
}

void expensesRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt *find, *line, *text;
    sqlite3_prepare_v2(raw, "SELECT OPPDRKND, OPPANSVAR FROM o WHERE OPPDRAGNR = ?", -1, &find, nullptr);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t(ID, TRAAAR, TRAPERIODE, TRADATO, TRAOPPDRAG, TRAANSATTNR, TRAKUNDE, TRAARBART, TRAKAT,"
                       " TRATIMER, TRASATS, TRABELOP, TRASKOST, TRATXT) VALUES(?,?,?,?,?,?,?,90,'K',100,?,?,?,?)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO x(TRAID, TEKST) VALUES(?,?)", -1, &text, nullptr);
    long written = 0;
    for (auto _ : state) {
        std::ifstream in(fileOf(z, "raw"), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::istringstream lines(bytes.str());
        exec(raw, "BEGIN IMMEDIATE");
        int id = 0;
        for (std::string l; std::getline(lines, l);) {
            const long assignment = std::atol(l.substr(28, 10).c_str());
            const long long amount = std::llround(std::atof(l.substr(14, 14).c_str()) * 100);  // the floor only
            sqlite3_bind_int64(find, 1, assignment);
            if (sqlite3_step(find) != SQLITE_ROW) {
                sqlite3_reset(find);
                continue;
            }
            ++id;
            sqlite3_bind_int(line, 1, id);
            sqlite3_bind_int(line, 2, 2024);
            sqlite3_bind_int(line, 3, 3);
            sqlite3_bind_int(line, 4, 1);
            sqlite3_bind_int64(line, 5, assignment);
            sqlite3_bind_int64(line, 6, sqlite3_column_int64(find, 1));
            sqlite3_bind_int64(line, 7, sqlite3_column_int64(find, 0));
            for (int c : {8, 9, 10}) sqlite3_bind_int64(line, c, amount);
            const std::string t = l.substr(38, 12);
            sqlite3_bind_text(line, 11, t.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(line);
            sqlite3_reset(line);
            sqlite3_reset(find);
            const std::string voucher = "Bilagsnummer: " + l.substr(50, 9);
            sqlite3_bind_int(text, 1, id);
            sqlite3_bind_text(text, 2, voucher.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(text);
            sqlite3_reset(text);
        }
        exec(raw, "COMMIT");
        std::filesystem::remove(fileOf(z, "raw"));
        written = id;
    }
    for (sqlite3_stmt* s : {find, line, text}) sqlite3_finalize(s);
    check(written == z.rows, "the raw import");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 1);  // a run consumes its file
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "imports-bench");
    sizes.build(build);
    sizes.pair("expenses", expensesOurs, expensesRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("RVUNI's expense import (ms)");
    sizes.print(reporter, "expenses", "an expense file of N lines", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
