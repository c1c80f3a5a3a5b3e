// The report program's assignment list per main group beside raw SQLite summing the same
// transactions: 20,000 assignments in 20 main groups with 50 transactions each, 1,000,000 in all
// (and a tenth of that, for the growth; --rows=N: N assignments, 50 transactions each).
//
// "groups" is RAPOPPDRAGGRUPPE over every assignment to its preview, printed there: each
// assignment's transactions one key range of TRAKART read within its tick, every entry in the page
// model. "raw" is one SELECT ... SUM ... GROUP BY over the assignments joined to their
// transactions. The list's invoiced and uninvoiced totals and count are checked against raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/assignments/lists.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kPerAssignment = 50;
constexpr int kGroups = 20;
// Raw's totals are compared with the printed ones as text, so this picture has to give the same
// characters as the report's own.
constexpr const char* kAmount = "@n-15_`2";

// Gives both sides the same assignments and transactions, raw with little more than the columns
// its query reads. Groups and customers are added on the report's side alone.
void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    // The script ends with BEGIN, so all raw inserts up to the COMMIT are one transaction. It must
    // run before the two prepares, which need the tables to exist. The index on opp lets the join
    // find an assignment's 50 transactions without a scan of tra.
    exec(raw, "CREATE TABLE opp (nr INTEGER PRIMARY KEY, grp INTEGER); CREATE TABLE tra (id INTEGER PRIMARY KEY, opp INTEGER, kat TEXT, "
              "timer INTEGER, belop INTEGER, fanr INTEGER); CREATE INDEX tra_opp ON tra (opp); BEGIN");
    sqlite3_stmt *o, *t;
    sqlite3_prepare_v2(raw, "INSERT INTO opp VALUES (?, ?)", -1, &o, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO tra VALUES (?, ?, ?, ?, ?, ?)", -1, &t, nullptr);
    rv::storage::Table& groups = OPDHGRP.table();
    rv::storage::Table& customers = KUNKART.table();
    rv::storage::Table& assignments = OPPDRAG.table();
    rv::storage::Table& lines = TRAKART.table();
    for (rv::storage::Table* table : {&groups, &customers, &assignments, &lines}) check(table->create() == 0 && table->open() == 0, "table");
    check(rv::storage::beginTransaction({&groups, &customers, &assignments, &lines}) == 0, "transaction");
    for (int g = 1; g <= kGroups; ++g) {
        groups.clearRecord();
        HGR.HGRPNR = g;
        HGR.HGRPTEKST = "Gruppe " + std::to_string(g);
        check(groups.add() == 0, "add group");
    }
    // 500 customers cover every OPPDRKND written below, 1 + nr % 500.
    for (int c = 1; c <= 500; ++c) {
        customers.clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = "Kunde " + std::to_string(c);
        KUN.KUNANSVAR = 12;
        check(customers.add() == 0, "add customer");
    }
    // Runs on across the assignments, which keeps the transaction number unique: assignment 2 has
    // 51 to 100.
    long id = 0;
    for (int nr = 1; nr <= z.rows; ++nr) {
        const int group = 1 + nr % kGroups;
        assignments.clearRecord();
        OPP.OPPDRAGNR = nr;
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(nr);
        OPP.OPPDRKND = 1 + nr % 500;
        // The same status that groupsOurs selects, so that the list takes in every assignment.
        OPP.OPPSTATUS = "A";
        OPP.OPPANSVAR = 12;
        OPP.OPPHGRPNR = group;
        OPP.OPPSTART = rv::makeDate(1, 1 + nr % 12, 2026);
        check(assignments.add() == 0, "add assignment");
        sqlite3_bind_int64(o, 1, nr);
        sqlite3_bind_int64(o, 2, group);
        check(sqlite3_step(o) == SQLITE_DONE, "raw assignment");
        sqlite3_reset(o);
        for (int i = 0; i < kPerAssignment; ++i) {
            ++id;
            const char* kind = i % 5 == 0 ? "K" : "V";
            // Both are whole hundredths, given unchanged to the two sides. For id 3 the hours are
            // 25 * 4 = 100 (1.00) and the amount 1000 + 3 * 100 = 1300 (13.00).
            const int64_t hours = 25 * (1 + id % 16), amount = 1000 + id % 977 * 100;
            // Every third transaction is invoiced, with a number from 5000 to 5099; 0 stands for
            // not invoiced, which is what raw's query tests.
            const long invoice = id % 3 == 0 ? 5000 + id % 100 : 0;
            lines.clearRecord();
            TRA.ID = id;
            TRA.TRAOPPDRAG = nr;
            TRA.TRAKAT = kind;
            TRA.TRATIMER = Dec::fromUnits(hours, 2);
            TRA.TRABELOP = Dec::fromUnits(amount, 2);
            TRA.TRAFANR = invoice;
            check(lines.add() == 0, "add transaction");
            sqlite3_bind_int64(t, 1, id);
            sqlite3_bind_int64(t, 2, nr);
            sqlite3_bind_text(t, 3, kind, -1, SQLITE_STATIC);
            sqlite3_bind_int64(t, 4, hours);
            sqlite3_bind_int64(t, 5, amount);
            sqlite3_bind_int64(t, 6, invoice);
            check(sqlite3_step(t) == SQLITE_DONE, "raw transaction");
            sqlite3_reset(t);
        }
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    for (rv::storage::Table* table : {&groups, &customers, &assignments, &lines}) table->close();
    exec(raw, "COMMIT");
    sqlite3_finalize(o);
    sqlite3_finalize(t);
    rv::storage::closeThreadStorage();
}

// The list's totals as the report prints them ("Ikke Fakt", "Fakt", "Ant"), of each side.
std::map<std::string, std::vector<std::string>> oursTotals, rawTotals;

// A text of blanks only becomes empty: the first erase removes everything, and in the second npos
// + 1 wraps to 0, which is a valid position in an empty string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Runs the list once per pass and, after the last, reads the three totals off the last page of the
// last print job into oursTotals, for main to compare.
void groupsOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
        rvrap::RAP.NIVA = 2;
        rvrap::RAP.STATUSOPPDRAG = "A";
        rv::ui::Robot r;
        r.start(rvrap::RAPOPPDRAGGRUPPE);
        check(rvbench::runToPreviewAndClose(r, z.rows, 25, "Skriv ut"), "the list to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed list");
    const std::vector<std::string>& texts = jobs.back().pages.back();
    std::vector<std::string>& totals = oursTotals[z.label()];
    // The library may call this function several times for one benchmark; without the clear the
    // totals would pile up and main would no longer find three.
    totals.clear();
    // The values stand two, four and six texts after their label: label at 40, values at 42, 44
    // and 46. One beyond the end of the page is left out, so fewer than three remain and main
    // reports a difference.
    for (size_t i = 0; i < texts.size(); ++i)
        if (trimmed(texts[i]) == "Totalt for listen :")
            for (size_t j : {i + 2, i + 4, i + 6})
                if (j < texts.size()) totals.push_back(trimmed(texts[j]));
    rv::report::setPrintService(nullptr);
}

// The join repeats an assignment for each of its transactions, hence COUNT(DISTINCT o.nr). The
// LEFT JOIN keeps an assignment without transactions, whose amounts then fall to the ELSE 0.
void groupsRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT o.grp, SUM(CASE WHEN t.fanr = 0 THEN t.belop ELSE 0 END), SUM(CASE WHEN t.fanr <> 0 THEN t.belop ELSE 0 END), "
                           "SUM(CASE WHEN t.kat <> 'K' THEN t.timer ELSE 0 END), COUNT(DISTINCT o.nr) "
                           "FROM opp o LEFT JOIN tra t ON t.opp = o.nr GROUP BY o.grp ORDER BY o.grp",
                           -1, &s, nullptr);
        int64_t open = 0, invoiced = 0, count = 0;
        // An assignment has one group, so the counts per group add up to the number of
        // assignments.
        while (sqlite3_step(s) == SQLITE_ROW) {
            open += sqlite3_column_int64(s, 1);
            invoiced += sqlite3_column_int64(s, 2);
            count += sqlite3_column_int64(s, 4);
        }
        sqlite3_finalize(s);
        // Same order as in oursTotals: uninvoiced, invoiced, count.
        rawTotals[z.label()] = {trimmed(rv::format(Dec::fromUnits(open, 2), kAmount)), trimmed(rv::format(Dec::fromUnits(invoiced, 2), kAmount)),
                                std::to_string(count)};
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    bool same = true;
    {
        // Sizes count assignments, not transactions: 2,000 and 20,000 stand for 100,000 and
        // 1,000,000 rows in TRAKART.
        rvbench::Sizes sizes(options, "rvrap-groups-bench", {2000, 20000});
        for (Size& z : sizes) build(z);
        sizes.pair("groups", groupsOurs, groupsRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("assignment list per main group (ms)");
        sizes.print(reporter, "groups", "N assignments with 50 transactions each, every entry paged", 50.0);
        for (const auto& [name, ours] : oursTotals) {
            // Three values are required as well, since two empty lists would be equal too.
            const bool equal = ours == rawTotals[name] && ours.size() == 3;
            // One difference keeps same false to the end, while the loop goes on to print the
            // other sizes; exitStatus gets the result.
            same = same && equal;
            std::printf("%s: the list's totals are %s (ours %s / %s / %s, raw %s / %s / %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT",
                        ours.size() > 0 ? ours[0].c_str() : "-", ours.size() > 1 ? ours[1].c_str() : "-", ours.size() > 2 ? ours[2].c_str() : "-",
                        rawTotals[name][0].c_str(), rawTotals[name][1].c_str(), rawTotals[name][2].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
