// The posting of invoices beside raw SQLite making the same writes.
//
// Built once in a temporary data folder, by the storage layer and as plain tables in a database of
// its own: an invoice history of 10,000 or of 500,000 rows (--rows=N one of them). Each run posts
// 1,000 drafts of 10 lines with 3 references each (30,000 fresh transactions, made while the clock
// is stopped): postInvoices, one transaction that takes the numbers, adds 10,000 history rows,
// marks the 30,000 transactions and empties the work tables; beside raw SQLite doing the same in
// one transaction (numbers read and stored, 10,000 INSERTs, 30,000 UPDATEs, the four DELETEs).
// After the runs the time of ours over raw is printed per history size: the run should not grow
// with the history.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/invoicing_work.h"
#include "bench/ratio.h"
#include "bench/work_folder.h"
#include "bench/setup_checks.h"
#include "data/integrity/tableuse.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

constexpr int kDrafts = 1000, kLines = 10, kRefs = 3;

using rvbench::check;

using rvbench::exec;

struct Data {
    rvbench::WorkFolder folder;
    sqlite3* raw = nullptr;
    long nextTransaction = 1;

    void build(int history) {
        folder.enter("posting-bench");
        rvfakt::nameWorkTables("12");
        rvfakt::FAKT.FaktPersonNr = "12";
        rvfakt::FAKT.FaktPersonTxt = "12";
        for (const rv::storage::TableRef* t : {&Opplysn, &HistFakt, &TRAKART, &CCTTG})
            check(t->table().create() == 0 && t->table().open() == 0, "create");
        Opplysn.clearRecord();
        OPL.NR = "1";
        OPL.SISTEFAKTNR = history;
        OPL.SISTEJOURNALNR = 1;
        check(Opplysn.table().add() == 0, "firm");
        check(rv::storage::beginTransaction({&HistFakt.table()}) == 0, "begin");
        for (int i = 1; i <= history; ++i) {
            HistFakt.clearRecord();
            HIS.ID = Dec(i);
            HIS.FAKTURANR = i;
            HIS.JOURNALNR = 1;
            HIS.OPPDRAG = Dec(i % 5000);
            HIS.BELOP = Dec::fromUnits(10000, 2);
            check(HistFakt.table().add() == 0, "history");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        rv::storage::closeThreadStorage();

        check(rv::storage::openSqlite((folder.path() + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
        exec(raw, "PRAGMA journal_mode=WAL");  // as the storage layer keeps its databases
        exec(raw, "PRAGMA synchronous=NORMAL");
        exec(raw,
             "CREATE TABLE firm(nr INTEGER PRIMARY KEY, lastinv INTEGER, lastjour INTEGER);"
             // The history's eleven keys as indexes, the transactions' key on the invoice number.
             "CREATE TABLE his(id INTEGER PRIMARY KEY, fanr INTEGER, jour INTEGER, kunde INTEGER, oppdrag INTEGER, "
             "belop INTEGER, type TEXT, varenr INTEGER, konto INTEGER, overf TEXT, aar TEXT, per TEXT);"
             "CREATE INDEX his1 ON his(fanr); CREATE INDEX his2 ON his(jour, fanr); CREATE INDEX his3 ON his(oppdrag);"
             "CREATE INDEX his4 ON his(kunde, fanr); CREATE INDEX his5 ON his(fanr, oppdrag, varenr);"
             "CREATE INDEX his6 ON his(kunde); CREATE INDEX his7 ON his(varenr); CREATE INDEX his8 ON his(jour, konto, oppdrag);"
             "CREATE INDEX his9 ON his(jour, overf, aar, per, fanr); CREATE INDEX his10 ON his(overf, jour, aar, per, konto);"
             "CREATE TABLE tra(id INTEGER PRIMARY KEY, fanr INTEGER, belop INTEGER); CREATE INDEX tra1 ON tra(fanr);"
             "CREATE TABLE hode(ordre INTEGER PRIMARY KEY, kunde INTEGER);"
             "CREATE TABLE lin(lin_id INTEGER PRIMARY KEY, ordre INTEGER, belop INTEGER); CREATE INDEX lin1 ON lin(ordre);"
             "CREATE TABLE ref(id INTEGER PRIMARY KEY, ref INTEGER, transnr INTEGER, belop INTEGER);"
             "CREATE INDEX ref1 ON ref(ref);"
             "CREATE TABLE kont(id INTEGER PRIMARY KEY, lin_id INTEGER);"
             "BEGIN");
        exec(raw, ("INSERT INTO firm VALUES(1, " + std::to_string(history) + ", 1)").c_str());
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO his VALUES(?,?,1,0,?,10000,'',0,0,'Nei','2024','3')", -1, &s, nullptr);
        for (int i = 1; i <= history; ++i) {
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_int(s, 2, i);
            sqlite3_bind_int(s, 3, i % 5000);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec(raw, "COMMIT");
    }

    // The drafts and their fresh transactions, by the storage layer.
    void drafts() { rvbench::addDrafts(kDrafts, kLines, kRefs, nextTransaction); }

    void rawDrafts() {
        exec(raw, "BEGIN");
        sqlite3_stmt *h, *l, *t, *r;
        sqlite3_prepare_v2(raw, "INSERT INTO hode VALUES(?, ?)", -1, &h, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO lin VALUES(?, ?, 30000)", -1, &l, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO tra VALUES(?, 0, 10000)", -1, &t, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO ref VALUES(?, ?, ?, 10000)", -1, &r, nullptr);
        long line = 0, ref = 0;
        for (int d = 1; d <= kDrafts; ++d) {
            sqlite3_bind_int(h, 1, d);
            sqlite3_bind_int(h, 2, d);
            sqlite3_step(h);
            sqlite3_reset(h);
            for (int i = 0; i < kLines; ++i) {
                sqlite3_bind_int64(l, 1, ++line);
                sqlite3_bind_int(l, 2, d);
                sqlite3_step(l);
                sqlite3_reset(l);
                for (int k = 0; k < kRefs; ++k) {
                    sqlite3_bind_int64(t, 1, nextTransaction);
                    sqlite3_step(t);
                    sqlite3_reset(t);
                    sqlite3_bind_int64(r, 1, ++ref);
                    sqlite3_bind_int64(r, 2, line);
                    sqlite3_bind_int64(r, 3, nextTransaction++);
                    sqlite3_step(r);
                    sqlite3_reset(r);
                }
            }
        }
        for (sqlite3_stmt* s : {h, l, t, r}) sqlite3_finalize(s);
        exec(raw, "COMMIT");
    }

    void tearDown() {
        sqlite3_close(raw);
        rv::storage::closeThreadStorage();
        folder.leave();
    }
} data;

void postOurs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        data.drafts();
        state.ResumeTiming();
        rvbench::postDrafts(kDrafts);
    }
}

void postRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        data.rawDrafts();
        state.ResumeTiming();
        sqlite3* db = data.raw;
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt *firm, *free, *heads, *lines, *refs, *his, *tra;
        sqlite3_prepare_v2(db, "SELECT lastinv, lastjour FROM firm WHERE nr = 1", -1, &firm, nullptr);
        sqlite3_step(firm);
        const long last = sqlite3_column_int64(firm, 0), journal = sqlite3_column_int64(firm, 1) + 1;
        sqlite3_finalize(firm);
        sqlite3_prepare_v2(db, "SELECT fanr FROM his WHERE fanr >= ? ORDER BY fanr LIMIT 1", -1, &free, nullptr);
        sqlite3_bind_int64(free, 1, last + 1);
        sqlite3_step(free);
        sqlite3_finalize(free);
        exec(db, ("UPDATE firm SET lastjour = " + std::to_string(journal) + " WHERE nr = 1").c_str());
        sqlite3_prepare_v2(db, "SELECT ordre, kunde FROM hode ORDER BY ordre", -1, &heads, nullptr);
        sqlite3_prepare_v2(db, "SELECT lin_id, belop FROM lin WHERE ordre = ? ORDER BY ordre, lin_id", -1, &lines, nullptr);
        sqlite3_prepare_v2(db, "SELECT transnr, belop FROM ref WHERE ref = ? ORDER BY ref, id", -1, &refs, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO his(fanr, jour, kunde, oppdrag, belop, type, varenr, konto, overf, aar, per) "
                           "VALUES(?, ?, ?, 0, ?, '', 0, 0, 'Nei', '2024', '3')", -1, &his,
                           nullptr);
        sqlite3_prepare_v2(db, "UPDATE tra SET fanr = ?, belop = ? WHERE id = ? AND fanr = 0", -1, &tra, nullptr);
        long invoice = last;
        while (sqlite3_step(heads) == SQLITE_ROW) {
            ++invoice;
            sqlite3_bind_int64(lines, 1, sqlite3_column_int64(heads, 0));
            while (sqlite3_step(lines) == SQLITE_ROW) {
                sqlite3_bind_int64(refs, 1, sqlite3_column_int64(lines, 0));
                while (sqlite3_step(refs) == SQLITE_ROW) {
                    sqlite3_bind_int64(tra, 1, invoice);
                    sqlite3_bind_int64(tra, 2, sqlite3_column_int64(refs, 1));
                    sqlite3_bind_int64(tra, 3, sqlite3_column_int64(refs, 0));
                    sqlite3_step(tra);
                    sqlite3_reset(tra);
                }
                sqlite3_reset(refs);
                sqlite3_bind_int64(his, 1, invoice);
                sqlite3_bind_int64(his, 2, journal);
                sqlite3_bind_int64(his, 3, sqlite3_column_int64(heads, 1));
                sqlite3_bind_int64(his, 4, sqlite3_column_int64(lines, 1));
                sqlite3_step(his);
                sqlite3_reset(his);
            }
            sqlite3_reset(lines);
        }
        for (sqlite3_stmt* s : {heads, lines, refs, his, tra}) sqlite3_finalize(s);
        exec(db, ("UPDATE firm SET lastinv = " + std::to_string(invoice) + " WHERE nr = 1;"
                  "DELETE FROM hode; DELETE FROM lin; DELETE FROM ref; DELETE FROM kont; COMMIT")
                     .c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options o = rvbench::initialize(argc, argv, 1);
    for (int history : {10000, 500000}) {
        if (!o.wants(history)) continue;
        data.build(history);
        const std::string ours = "post/ours/" + std::to_string(history), raw = "post/raw/" + std::to_string(history);
        o.apply(benchmark::RegisterBenchmark(ours.c_str(), postOurs)->Unit(benchmark::kMillisecond)->Iterations(2));
        o.apply(benchmark::RegisterBenchmark(raw.c_str(), postRaw)->Unit(benchmark::kMillisecond)->Iterations(2));
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio(("posting 1,000 drafts of 10 lines, 3 references each, over a history of " +
                             std::to_string(history) + " rows")
                                .c_str(),
                            ours, raw);
        benchmark::ClearRegisteredBenchmarks();
        data.tearDown();
    }
    benchmark::Shutdown();
    return 0;
}
