// The economy of an assignment and the open postings beside the same work done plainly, on data
// folders of 10,000 and 100,000 rows (bench/sized_runs.h).
//
// Each size is built once by the storage layer and as plain tables in a raw SQLite database of its
// own, kept as ours (rvbench::openFloor; ours syncAsRaw): N ledger rows of 100 assignments (N/100 on
// the one measured, over ten account types), N invoice-history lines of 250 assignments (N/250 on
// it) and N time lines of 25 assignments (N/25 on it, every tenth an expense, every fifth invoiced).
// - "figures": economyFigures of the measured assignment (the sums per account type, the invoiced
//   amount with VAT, the time and expenses not invoiced, the lines per account type), beside the
//   same three sums in raw SQLite (grouped by account type and side, by VAT code, by category),
//   each over an index on the assignment.
// - "postings": readOpenPostings of a file of N lines (a customer's N/50 among them), beside a plain
//   read of the same file line by line.
// The table gives ours over the floor for both sizes and how each side grows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/auxiliaries/economy.h"
#include "core/auxiliaries/open_postings.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr long kMeasured = 7;
constexpr int kLedgerAssignments = 100, kHistoryAssignments = 250, kTimeAssignments = 25, kTypes = 10;
constexpr long kCustomer = 4711;

long ledgerAssignment(int i) { return 1 + i % kLedgerAssignments; }
long historyAssignment(int i) { return 1 + i % kHistoryAssignments; }
long timeAssignment(int i) { return 1 + i % kTimeAssignments; }
long typeOf(int i) { return 1 + (i / kLedgerAssignments) % kTypes; }
const char* sideOf(int i) { return (i / 3) % 2 == 0 ? "D" : "K"; }
int64_t ledgerUnits(int i) { return 100 + i % 90000; }
// Multiples of four øre: their VAT at 25 % has no part of an øre, so the running sum and a grouped
// sum agree to the øre.
int64_t historyUnits(int i) { return 4 * (25 + i % 50000); }
const char* codeOf(int i) { return i % 3 == 0 ? "0" : "250"; }
bool expense(int i) { return (i / 7) % 10 == 0; }
long invoiceOf(int i) { return i % 5 == 0 ? 1000 + i : 0; }
int64_t timeUnits(int i) { return 950 * (25 + i % 700); }

std::string postingLine(int i) {
    std::string s(250, ' ');
    auto put = [&](size_t from, size_t width, const std::string& text) { s.replace(from - 1 + width - text.size(), text.size(), text); };
    const long account = i % 100 == 0 ? kCustomer : i % 100 == 1 ? kCustomer + 2 : 1000 + i % 3000;
    put(5, 6, std::to_string(account));
    put(11, 8, std::to_string(20240101 + i % 28));
    put(19, 9, std::to_string(100000 + i));
    put(122, 14, std::to_string(i % 5000) + ".50");
    put(162, 8, "20240331");
    put(245, 6, std::to_string(1 + i % 40));
    return s;
}

// What each size's runs check their results against.
struct Expected {
    rvauxiliaries::EconomyFigures figures;
    size_t postings = 0;
};
std::map<int, Expected> expectedOf;

std::string postingsFile(const Size& z) { return z.folder.path() + "/dki1d1.txt"; }

void build(Size& z) {
    const int rows = z.rows;
    Expected& expected = expectedOf[rows];
    for (const rv::storage::TableRef* t : {&OK_Konto, &OK_Trans, &HistFakt, &TRAKART})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    GLOP.F.MVAPROSENT = 25;
    check(rv::storage::beginTransaction({&OK_Konto.table(), &OK_Trans.table(), &HistFakt.table(), &TRAKART.table()}) == 0, "begin");
    for (long t = 1; t <= kTypes; ++t) {
        OK_Konto.table().clearRecord();
        OKK.NR = t;
        OKK.SORT = t * 10;
        OKK.NAVN = "Konto " + std::to_string(t);
        check(OK_Konto.table().add() == 0, "add type");
    }
    for (int i = 1; i <= rows; ++i) {
        OK_Trans.table().clearRecord();
        OKT.ID = i;
        OKT.OKK_NR = typeOf(i);
        OKT.OPP_NR = ledgerAssignment(i);
        OKT.DATO = 80000 + i % 365;
        OKT.POST = sideOf(i);
        OKT.BELOP = Dec::fromUnits(ledgerUnits(i), 2);
        check(OK_Trans.table().add() == 0, "add ledger");
        HistFakt.table().clearRecord();
        HIS.ID = i;
        HIS.OPPDRAG = historyAssignment(i);
        HIS.FAKTURANR = i / 10;
        HIS.MVAKODE = codeOf(i);
        HIS.BELOP = Dec::fromUnits(historyUnits(i), 2);
        check(HistFakt.table().add() == 0, "add history");
        TRAKART.table().clearRecord();
        TRA.ID = i;
        TRA.TRAOPPDRAG = timeAssignment(i);
        TRA.TRAKAT = expense(i) ? "K" : "V";
        TRA.TRABELOP = Dec::fromUnits(timeUnits(i), 2);
        TRA.TRAFANR = invoiceOf(i);
        check(TRAKART.table().add() == 0, "add time");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    expected.figures = rvauxiliaries::economyFigures(Dec(kMeasured));
    const rvauxiliaries::EconomyFigures& f = expected.figures;
    check(f.lines.size() == static_cast<size_t>(kTypes) && !f.invoiced.isZero() && !f.hours.isZero(), "expected figures");
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE okt(id INTEGER PRIMARY KEY, okk INTEGER, opp INTEGER, post TEXT, belop INTEGER);"
         "CREATE TABLE his(id INTEGER PRIMARY KEY, opp INTEGER, kode TEXT, belop INTEGER);"
         "CREATE TABLE tra(id INTEGER PRIMARY KEY, opp INTEGER, kat TEXT, belop INTEGER, fanr INTEGER);"
         "BEGIN");
    sqlite3_stmt *l, *h, *t;
    sqlite3_prepare_v2(raw, "INSERT INTO okt VALUES(?,?,?,?,?)", -1, &l, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO his VALUES(?,?,?,?)", -1, &h, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO tra VALUES(?,?,?,?,?)", -1, &t, nullptr);
    for (int i = 1; i <= rows; ++i) {
        sqlite3_bind_int(l, 1, i);
        sqlite3_bind_int64(l, 2, typeOf(i));
        sqlite3_bind_int64(l, 3, ledgerAssignment(i));
        sqlite3_bind_text(l, 4, sideOf(i), -1, SQLITE_STATIC);
        sqlite3_bind_int64(l, 5, ledgerUnits(i));
        sqlite3_step(l);
        sqlite3_reset(l);
        sqlite3_bind_int(h, 1, i);
        sqlite3_bind_int64(h, 2, historyAssignment(i));
        sqlite3_bind_text(h, 3, codeOf(i), -1, SQLITE_STATIC);
        sqlite3_bind_int64(h, 4, historyUnits(i));
        sqlite3_step(h);
        sqlite3_reset(h);
        sqlite3_bind_int(t, 1, i);
        sqlite3_bind_int64(t, 2, timeAssignment(i));
        sqlite3_bind_text(t, 3, expense(i) ? "K" : "V", -1, SQLITE_STATIC);
        sqlite3_bind_int64(t, 4, timeUnits(i));
        sqlite3_bind_int64(t, 5, invoiceOf(i));
        sqlite3_step(t);
        sqlite3_reset(t);
    }
    for (sqlite3_stmt* s : {l, h, t}) sqlite3_finalize(s);
    exec(raw, "COMMIT; CREATE INDEX okt_opp ON okt(opp, okk); CREATE INDEX his_opp ON his(opp); CREATE INDEX tra_opp ON tra(opp)");

    std::ofstream out(postingsFile(z), std::ios::binary);
    for (int i = 0; i < rows; ++i) {
        out << postingLine(i) << "\r\n";
        if (i % 100 == 0 || i % 100 == 1) ++expected.postings;
    }
}

void figuresOurs(benchmark::State& state, Size& z) {
    const rvauxiliaries::EconomyFigures& expected = expectedOf.at(z.rows).figures;
    rvint::TableUse use{OK_Konto, OK_Trans, HistFakt, TRAKART};
    for (auto _ : state) {
        const rvauxiliaries::EconomyFigures f = rvauxiliaries::economyFigures(Dec(kMeasured));
        check(f.total.claim == expected.total.claim && f.invoiced == expected.invoiced && f.hours == expected.hours,
              "our figures");
    }
}

void figuresRaw(benchmark::State& state, Size& z) {
    const rvauxiliaries::EconomyFigures& expected = expectedOf.at(z.rows).figures;
    for (auto _ : state) {
        sqlite3_stmt* s;
        // The sums per account type and side.
        std::map<int64_t, std::pair<int64_t, int64_t>> sums;
        sqlite3_prepare_v2(z.raw, "SELECT okk, post, SUM(belop) FROM okt WHERE opp = ? GROUP BY okk, post", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, kMeasured);
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto& p = sums[sqlite3_column_int64(s, 0)];
            (std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))) == "D" ? p.first : p.second) += sqlite3_column_int64(s, 2);
        }
        sqlite3_finalize(s);
        // The invoiced amount: each VAT code's sum with its rate.
        int64_t invoiced = 0;
        sqlite3_prepare_v2(z.raw, "SELECT kode, SUM(belop) FROM his WHERE opp = ? GROUP BY kode", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, kMeasured);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int64_t rate = std::atoll(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) / 10;
            invoiced += sqlite3_column_int64(s, 1) * (100 + rate) / 100;
        }
        sqlite3_finalize(s);
        // Time and expenses not invoiced.
        int64_t hours = 0, expenses = 0;
        sqlite3_prepare_v2(z.raw, "SELECT kat = 'K', SUM(belop) FROM tra WHERE opp = ? AND fanr = 0 GROUP BY kat = 'K'", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, kMeasured);
        while (sqlite3_step(s) == SQLITE_ROW) (sqlite3_column_int(s, 0) ? expenses : hours) += sqlite3_column_int64(s, 1);
        sqlite3_finalize(s);
        int64_t claims = invoiced;
        for (const auto& [type, p] : sums)
            if (type != 1) claims += p.first;
        check(Dec::fromUnits(claims, 2) == expected.total.claim && Dec::fromUnits(invoiced, 2) == expected.invoiced &&
                  Dec::fromUnits(hours, 2) == expected.hours,
              "raw figures");
        benchmark::DoNotOptimize(expenses);
    }
}

void postingsOurs(benchmark::State& state, Size& z) {
    const std::string file = postingsFile(z);
    for (auto _ : state) {
        rvauxiliaries::OpenPostings p;
        check(rvauxiliaries::readOpenPostings(file, kCustomer, std::nullopt, p) == 0, "our read");
        check(p.first.size() + p.second.size() == expectedOf.at(z.rows).postings, "our postings");
    }
}

void postingsPlain(benchmark::State& state, Size& z) {
    const std::string file = postingsFile(z);
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        size_t lines = 0;
        while (std::getline(in, line)) ++lines;
        check(lines == static_cast<size_t>(z.rows), "plain read");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "economy-bench");
        sizes.build(build);
        sizes.pair("figures", figuresOurs, figuresRaw);
        sizes.pair("postings", postingsOurs, postingsPlain);
        const rvbench::RatioReporter& reporter = sizes.run("economy and open postings against the floor");
        sizes.print(reporter, "figures", "figures of an assignment", 3.0);
        sizes.print(reporter, "postings", "open postings of N lines", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
