// The time bank's builder and the export of the invoice basis, each beside raw SQLite doing the
// same work, on data folders of 10,000 and of 100,000 lines (bench/sized_runs.h).
//
// Built in each size's temporary folder, by the storage layer and as plain tables in the floor's
// database (rvbench::openFloor), for a size of N:
// - builder: an employee-year of N/2 time lines (every kind, twelve periods) and N/20
//   withdrawals (both uses, some settled) with an opening balance, among N/2 lines and N/20
//   withdrawals of another employee. "bank/N/ours" is DANN_UTTAKGRUNNLAG up to period 6;
//   "bank/N/raw" the same sums as two SELECT ... SUM ... GROUP BY and the balance's row.
// - export: N lines of one period (one in seven an expense, every tenth without an amount).
//   "export/N/ours" runs the export (its lines through the binary file, its marks in a transaction
//   per 50), the marks taken off again between runs outside the timing. The floor, "export/N/raw",
//   reads the same lines with their activity's account and assignment's text joined and formats
//   them, plus the work the export's behaviour forces and a plain read lacks: the marks, in a
//   transaction per 50 lines as ours (so that a cut leaves every batch marked and written or
//   neither), each batch's lines written to the plain file after its commit and synced to the disk
//   (one sync a batch; the export's staged write takes a few: its temporary file, the folder, the
//   file appended to).
// Both sides sync as raw SQLite in WAL mode with synchronous NORMAL (syncAsRaw). Each size's ratios
// of ours over raw and the growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"
#include "time/bank.h"
#include "time/export.h"

namespace {

using namespace rvdb;
using rv::Dec;

// A size's counts: N export lines, N/2 bank lines and N/20 withdrawals of each employee.
int bankLinesOf(int n) { return n / 2; }
int withdrawalsOf(int n) { return std::max(1, n / 20); }
constexpr const char* kKinds = "VMOFASR";

using rvbench::check;
void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

// The "Variabel tid" remainder up to period 6 by raw SQLite: M registered (V, S and R are not
// counted without their flags), and the withdrawals of V, M, S, R by their use.
Dec rawRest(sqlite3* raw);

// Each size's remainder as the floor finds it, which ours must find too.
std::map<int, Dec> expectedRest;

struct Data {
    static void build(rvbench::Size& z) {
        const int kBankLines = bankLinesOf(z.rows), kWithdrawals = withdrawalsOf(z.rows), kExportLines = z.rows;
        sqlite3* raw = z.raw;
        exec(raw, "CREATE TABLE t (id INTEGER PRIMARY KEY, aar INTEGER, periode INTEGER, ansatt INTEGER, dato INTEGER, kat TEXT, kunde INTEGER,"
                  " oppdrag INTEGER, art INTEGER, timer INTEGER, sats INTEGER, belop INTEGER, kost INTEGER, txt TEXT, overdato INTEGER)");
        exec(raw, "CREATE INDEX t_l8 ON t (aar, ansatt, kat, dato)");
        exec(raw, "CREATE INDEX t_over ON t (overdato)");  // as our key on the export date
        exec(raw, "CREATE TABLE u (id INTEGER PRIMARY KEY, ansatt INTEGER, aar INTEGER, periode INTEGER, dato INTEGER, kat TEXT, bruk TEXT,"
                  " antall INTEGER, overdato INTEGER)");
        exec(raw, "CREATE INDEX u_vis ON u (ansatt, aar, periode, dato, kat, bruk)");
        exec(raw, "CREATE TABLE s (id INTEGER PRIMARY KEY, ansatt INTEGER, aar INTEGER, v INTEGER, m INTEGER, o INTEGER, f INTEGER,"
                  " a INTEGER, sy INTEGER, r INTEGER)");
        exec(raw, "CREATE UNIQUE INDEX s_key ON s (ansatt, aar)");
        exec(raw, "CREATE TABLE art (nr INTEGER PRIMARY KEY, hbkto INTEGER)");
        exec(raw, "CREATE TABLE var (nr INTEGER PRIMARY KEY, kto INTEGER)");
        exec(raw, "CREATE TABLE opp (nr INTEGER PRIMARY KEY, txt TEXT)");
        exec(raw, "INSERT INTO art VALUES (20, 7), (500, 8)");
        exec(raw, "INSERT INTO var VALUES (7, 3000)");
        exec(raw, "INSERT INTO opp VALUES (1001, 'Løpende regnskap')");
        exec(raw, "BEGIN");
        sqlite3_stmt *addT, *addU;
        sqlite3_prepare_v2(raw, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)", -1, &addT, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO u VALUES (?,?,?,?,?,?,?,?,?)", -1, &addU, nullptr);
        exec(raw, "INSERT INTO s VALUES (1, 12, 2026, 2000, 0, 1000, 2500, 500, 0, 0)");

        rv::storage::Table& t = TRAKART.table();
        rv::storage::Table& u = TraUt.table();
        rv::storage::Table& s = TraUtSal.table();
        rv::storage::Table& art = ARTKART.table();
        rv::storage::Table& var = VAREKART.table();
        rv::storage::Table& opp = OPPDRAG.table();
        for (rv::storage::Table* x : {&t, &u, &s, &art, &var, &opp}) check(x->create() == 0 && x->open() == 0, "tables");
        check(rv::storage::beginTransaction({&t, &u, &s, &art, &var, &opp}) == 0, "transaction");
        art.clearRecord();
        ART.ARTSNR = 20;
        ART.ARTHBKTO = 7;
        check(art.add() == 0, "activity");
        art.clearRecord();
        ART.ARTSNR = 500;
        ART.ARTHBKTO = 8;
        check(art.add() == 0, "expense kind");
        var.clearRecord();
        VAR.VARENR = 7;
        VAR.KTO = 3000;
        check(var.add() == 0, "item");
        opp.clearRecord();
        OPP.OPPDRAGNR = 1001;
        OPP.OPPDRAGTXT = "Løpende regnskap";
        check(opp.add() == 0, "assignment");
        s.clearRecord();
        TUS.ID = 1;
        TUS.ANSATTNR = 12;
        TUS.AAR = 2026;
        TUS.ANTALL_V = Dec(20);
        TUS.ANTALL_O = Dec(10);
        TUS.ANTALL_F = Dec(25);
        TUS.ANTALL_A = Dec(5);
        check(s.add() == 0, "balance");

        // The bank's lines (year 2025, so that the export's year has only its own).
        const int total = 2 * kBankLines + kExportLines;
        for (int i = 1; i <= total; ++i) {
            const bool bank = i <= 2 * kBankLines;
            const bool expense = !bank && i % 7 == 0;
            t.clearRecord();
            TRA.ID = i;
            TRA.TRAAAR = bank ? 2025 : 2026;
            TRA.TRAPERIODE = bank ? 1 + i % 12 : 3;
            TRA.TRAANSATTNR = bank && i % 2 == 0 ? 14 : 12;
            TRA.TRADATO = rv::makeDate(1 + i % 28, TRA.TRAPERIODE, TRA.TRAAAR);
            TRA.TRAKAT = expense ? std::string("K") : std::string(1, kKinds[i % 7]);
            TRA.TRAKUNDE = 1010;
            TRA.TRAOPPDRAG = 1001;
            TRA.TRAARBART = expense ? 500 : 20;
            TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
            TRA.TRASATS = Dec(i % 10 == 0 ? 0 : 950);
            TRA.TRABELOP = (Dec(TRA.TRATIMER) * Dec(TRA.TRASATS)).rounded(2);
            TRA.TRASKOST = (Dec(TRA.TRATIMER) * Dec(400)).rounded(2);
            TRA.TRATXT = i % 3 == 0 ? std::string() : "Linje " + std::to_string(i);
            check(t.add() == 0, "add line");
            sqlite3_bind_int64(addT, 1, i);
            sqlite3_bind_int64(addT, 2, TRA.TRAAAR);
            sqlite3_bind_int64(addT, 3, TRA.TRAPERIODE);
            sqlite3_bind_int64(addT, 4, TRA.TRAANSATTNR);
            sqlite3_bind_int64(addT, 5, TRA.TRADATO);
            sqlite3_bind_text(addT, 6, TRA.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addT, 7, 1010);
            sqlite3_bind_int64(addT, 8, 1001);
            sqlite3_bind_int64(addT, 9, TRA.TRAARBART);
            sqlite3_bind_int64(addT, 10, cents(Dec(TRA.TRATIMER)));
            sqlite3_bind_int64(addT, 11, cents(Dec(TRA.TRASATS)));
            sqlite3_bind_int64(addT, 12, cents(Dec(TRA.TRABELOP)));
            sqlite3_bind_int64(addT, 13, cents(Dec(TRA.TRASKOST)));
            sqlite3_bind_text(addT, 14, TRA.TRATXT.clip().c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(addT) == SQLITE_DONE, "raw line");
            sqlite3_reset(addT);
        }
        for (int i = 1; i <= 2 * kWithdrawals; ++i) {
            u.clearRecord();
            TRU.ID = i;
            TRU.ANSATTNR = i % 2 == 0 ? 14 : 12;
            TRU.AAR = 2025;
            TRU.PERIODE = 1 + i % 12;
            TRU.DATO = rv::makeDate(1 + i % 28, TRU.PERIODE, 2025);
            TRU.TRAKAT = std::string(1, kKinds[i % 7]);
            TRU.BRUK = i % 3 == 0 ? "M" : "U";
            TRU.ANTALL = Dec::fromUnits(i % 5 == 0 ? -150 : 75, 2);
            TRU.OVERDATO = i % 4 == 0 ? rv::makeDate(1, 12, 2025) : 0;
            check(u.add() == 0, "add withdrawal");
            sqlite3_bind_int64(addU, 1, i);
            sqlite3_bind_int64(addU, 2, TRU.ANSATTNR);
            sqlite3_bind_int64(addU, 3, 2025);
            sqlite3_bind_int64(addU, 4, TRU.PERIODE);
            sqlite3_bind_int64(addU, 5, TRU.DATO);
            sqlite3_bind_text(addU, 6, TRU.TRAKAT.clip().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addU, 7, TRU.BRUK.clip().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addU, 8, cents(Dec(TRU.ANTALL)));
            sqlite3_bind_int64(addU, 9, TRU.OVERDATO);
            check(sqlite3_step(addU) == SQLITE_DONE, "raw withdrawal");
            sqlite3_reset(addU);
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        exec(raw, "COMMIT");
        sqlite3_finalize(addT);
        sqlite3_finalize(addU);
        for (rv::storage::Table* x : {&t, &u, &s, &art, &var, &opp}) x->close();
        // The balance is of 2026: the builder's year 2025 starts from none.
        expectedRest[z.rows] = rawRest(raw);
    }
};

Dec rawRest(sqlite3* raw) {
    int64_t sum = 0;
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "SELECT kat, SUM(timer) FROM t WHERE aar = 2025 AND ansatt = 12 AND periode <= 6 GROUP BY kat", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string kat = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (kat == "M") sum += sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(raw,
                       "SELECT kat, bruk, overdato <> 0, periode = 6, SUM(antall) FROM u WHERE ansatt = 12 AND aar = 2025 AND "
                       "periode <= 6 GROUP BY kat, bruk, overdato <> 0, periode = 6",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string kat = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string bruk = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const bool group = kat == "V" || kat == "M" || kat == "S" || kat == "R";
        if (group && ((bruk == "M" && (kat == "V" || kat == "M")) || bruk == "U")) sum += sqlite3_column_int64(s, 4);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(raw, "SELECT v + m + sy + r FROM s WHERE ansatt = 12 AND aar = 2025", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) sum += sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return Dec::fromUnits(sum, 2);
}

void bankOurs(benchmark::State& state, rvbench::Size& z) {
    rvint::TableUse use{Tansatt, TRAKART, TraUt, TraUtSal};
    for (auto _ : state) {
        const rvtime::BankFigures f = rvtime::DANN_UTTAKGRUNNLAG({12, 2025, 6});
        check(Dec(f.REST_SUM) == expectedRest[z.rows], "our bank");
    }
}

void bankRaw(benchmark::State& state, rvbench::Size& z) {
    for (auto _ : state) check(rawRest(z.raw) == expectedRest[z.rows], "raw bank");
}

// Takes the export's marks off again and empties its file, outside the timing.
void unmark() {
    rv::storage::Table& t = TRAKART.table();
    check(rv::storage::beginTransaction({&t}) == 0, "unmark transaction");
    t.set();
    while (t.next() == 0)
        if (TRA.TRAOVERDATO != 0) {
            TRA.TRAOVERDATO = 0;
            check(t.put() == 0, "unmark");
        }
    check(rv::storage::commitTransaction() == 0, "unmark commit");
    std::FILE* f = std::fopen("eksport.txt", "wb");
    std::fclose(f);
}

void exportOurs(benchmark::State& state, rvbench::Size& z) {
    GLO.BinFil1Navn = "eksport.txt";
    rvint::TableUse use{TRAKART, TRA_Oppslag, ARTKART, VAREKART, OPPDRAG, BinFil1};
    for (auto _ : state) {
        state.PauseTiming();
        unmark();
        state.ResumeTiming();
        const rvtime::ExportOutcome o = rvtime::exportBasis({2026, 3, 3, false, 0, 0});
        check(o.failure == 0 && o.selected == z.rows, "our export");
    }
}

// One export by the floor (a function of its own: an entry of its own in a callgrind profile).
void exportFloor(sqlite3* raw, const rvbench::Size& z);

void exportRaw(benchmark::State& state, rvbench::Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, "UPDATE t SET overdato = 0 WHERE overdato <> 0");
        state.ResumeTiming();
        exportFloor(z.raw, z);
    }
}

void exportFloor(sqlite3* raw, const rvbench::Size& z) {
    std::FILE* out = std::fopen("raw.txt", "wb");
    std::vector<std::pair<int64_t, std::string>> lines;  // every selected line: its id, its text or ""
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw,
                       "SELECT t.aar, t.periode, t.dato, t.kunde, t.oppdrag, t.ansatt, COALESCE(var.kto, 0), t.kat, t.timer, t.sats, "
                       "t.belop, t.kost, t.txt, CASE WHEN t.txt = '' THEN COALESCE(opp.txt, '') ELSE t.txt END, t.id FROM t "
                       "LEFT JOIN art ON art.nr = t.art LEFT JOIN var ON var.nr = art.hbkto LEFT JOIN opp ON opp.nr = t.oppdrag "
                       "WHERE t.overdato = 0 AND t.aar = 2026 AND t.periode BETWEEN 3 AND 3",
                       -1, &s, nullptr);
    long n = 0;
    char line[1024];
    auto money = [](int64_t c, char* to) {
        std::snprintf(to, 32, "%s%lld,%02lld", c < 0 ? "-" : "", static_cast<long long>(std::llabs(c) / 100),
                      static_cast<long long>(std::llabs(c) % 100));
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++n;
        lines.emplace_back(sqlite3_column_int64(s, 14), std::string());
        if (sqlite3_column_int64(s, 10) <= 0) continue;
        char h[32], r[32], b[32], k[32];
        money(sqlite3_column_int64(s, 8), h);
        money(sqlite3_column_int64(s, 9), r);
        money(sqlite3_column_int64(s, 10), b);
        money(sqlite3_column_int64(s, 11), k);
        const int32_t d = static_cast<int32_t>(sqlite3_column_int64(s, 2));
        const int len = std::snprintf(line, sizeof line, "%lld;%lld;%04d%02d%02d;%lld;%lld;%lld;%lld;%s;%s;%s;%s;%s;%s;%s\r\n",
                                      static_cast<long long>(sqlite3_column_int64(s, 0)), static_cast<long long>(sqlite3_column_int64(s, 1)),
                                      rv::yearOf(d), rv::monthOf(d), rv::dayOf(d), static_cast<long long>(sqlite3_column_int64(s, 3)),
                                      static_cast<long long>(sqlite3_column_int64(s, 4)), static_cast<long long>(sqlite3_column_int64(s, 5)),
                                      static_cast<long long>(sqlite3_column_int64(s, 6)),
                                      std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 7))) == "K" ? "Stk" : "Time", h, r,
                                      b, k, reinterpret_cast<const char*>(sqlite3_column_text(s, 12)),
                                      reinterpret_cast<const char*>(sqlite3_column_text(s, 13)));
        lines.back().second.assign(line, static_cast<size_t>(len));
    }
    sqlite3_finalize(s);
    // The marks, a transaction per batch, and the batch's lines after its commit.
    sqlite3_stmt* mark;
    sqlite3_prepare_v2(raw, "UPDATE t SET overdato = ?1 WHERE id = ?2 AND overdato = 0", -1, &mark, nullptr);
    for (size_t from = 0; from < lines.size(); from += rvtime::kExportBatch) {
        const size_t to = std::min(lines.size(), from + rvtime::kExportBatch);
        exec(raw, "BEGIN IMMEDIATE");
        for (size_t i = from; i < to; ++i) {
            sqlite3_bind_int64(mark, 1, rv::today());
            sqlite3_bind_int64(mark, 2, lines[i].first);
            check(sqlite3_step(mark) == SQLITE_DONE, "raw mark");
            sqlite3_reset(mark);
        }
        exec(raw, "COMMIT");
        for (size_t i = from; i < to; ++i) std::fwrite(lines[i].second.data(), 1, lines[i].second.size(), out);
        // The batch's lines on the disk before the next batch, as the export's staged write has them.
        std::fflush(out);
        fdatasync(fileno(out));
    }
    sqlite3_finalize(mark);
    std::fclose(out);
    check(n == z.rows, "raw export");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "time-bank-bench");
    sizes.build(Data::build);
    sizes.pair("bank", bankOurs, bankRaw);
    sizes.pair("export", exportOurs, exportRaw, 1);
    const rvbench::RatioReporter& reporter = sizes.run("time bank and export against raw SQLite (ms)");
    sizes.print(reporter, "bank", "the bank of an employee-year of N/2 lines", 3.0);
    sizes.print(reporter, "export", "the export of N lines, marked in batches of 50", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
