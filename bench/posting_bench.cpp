// The posting of invoices beside raw SQLite making the same writes.
//
// Built once per size in a temporary data folder (bench/sized_runs.h, the size the drafts posted:
// 1,000 and 10,000), by the storage layer and as plain tables in a database of its own: an invoice
// history of 100,000 rows, so that the run is seen not to grow with the history. Each run posts N
// drafts of 10 lines with 3 references each (30 fresh transactions a draft, made while the clock
// is stopped): postInvoices, one transaction that takes the numbers, adds 10 history rows a draft,
// marks the transactions and empties the work tables.
// The floor is raw SQLite doing the same in one transaction (numbers read and stored, an INSERT
// per history row, an UPDATE per transaction, the four DELETEs), plus the one piece of per-row
// work the run's behaviour forces and a plain SQL run lacks: the posting log's line per draft and
// per history row, each written straight into the log file (write(2) per line, as the log does so
// that a run that dies leaves the lines it wrote).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/invoicing_work.h"
#include "bench/ratio.h"
#include "bench/sized_runs.h"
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

constexpr int kHistory = 100000, kLines = 10, kRefs = 3;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// The transactions' numbers go on from run to run: each size's next one.
std::map<int, long> nextTransaction;

void build(Size& z) {
    z.enter();
    nextTransaction[z.rows] = 1;
    rvfakt::nameWorkTables("12");
    rvfakt::FAKT.FaktPersonNr = "12";
    rvfakt::FAKT.FaktPersonTxt = "12";
    for (const rv::storage::TableRef* t : {&Opplysn, &HistFakt, &TRAKART, &CCTTG})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    Opplysn.clearRecord();
    OPL.NR = "1";
    OPL.SISTEFAKTNR = kHistory;
    OPL.SISTEJOURNALNR = 1;
    check(Opplysn.table().add() == 0, "firm");
    check(rv::storage::beginTransaction({&HistFakt.table()}) == 0, "begin");
    for (int i = 1; i <= kHistory; ++i) {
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

    sqlite3* raw = z.raw;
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
    exec(raw, ("INSERT INTO firm VALUES(1, " + std::to_string(kHistory) + ", 1)").c_str());
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO his VALUES(?,?,1,0,?,10000,'',0,0,'Nei','2024','3')", -1, &s, nullptr);
    for (int i = 1; i <= kHistory; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, i);
        sqlite3_bind_int(s, 3, i % 5000);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT");
}

void rawDrafts(Size& z) {
    sqlite3* raw = z.raw;
    long& next = nextTransaction[z.rows];
    exec(raw, "BEGIN");
    sqlite3_stmt *h, *l, *t, *r;
    sqlite3_prepare_v2(raw, "INSERT INTO hode VALUES(?, ?)", -1, &h, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO lin VALUES(?, ?, 30000)", -1, &l, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO tra VALUES(?, 0, 10000)", -1, &t, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO ref VALUES(?, ?, ?, 10000)", -1, &r, nullptr);
    long line = 0, ref = 0;
    for (int d = 1; d <= z.rows; ++d) {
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
                sqlite3_bind_int64(t, 1, next);
                sqlite3_step(t);
                sqlite3_reset(t);
                sqlite3_bind_int64(r, 1, ++ref);
                sqlite3_bind_int64(r, 2, line);
                sqlite3_bind_int64(r, 3, next++);
                sqlite3_step(r);
                sqlite3_reset(r);
            }
        }
    }
    for (sqlite3_stmt* s : {h, l, t, r}) sqlite3_finalize(s);
    exec(raw, "COMMIT");
}

void postOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        rvbench::addDrafts(z.rows, kLines, kRefs, nextTransaction[z.rows]);
        state.ResumeTiming();
        rvbench::postDrafts(z.rows);
    }
}

// The log's line, straight into the file as the posting log writes it: cut or padded to its 120
// characters and ended by CR LF.
void logLine(int fd, std::string text) {
    text.resize(120, ' ');
    text += "\r\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) check(false, "the log's line");
}

// The floor's run itself, by a name of its own (an entry of its own in a callgrind profile).
[[gnu::noinline]] void rawPost(sqlite3* db) {
    {
        const int log = open("rawlog.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
        check(log >= 0, "the raw log");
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
            logLine(log, "Akt.for hver record start for fakt. " + std::to_string(invoice));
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
                logLine(log, "Ferdig oppdatering av linjeID :  " + std::to_string(sqlite3_column_int64(lines, 0)) +
                                 " gjelder nota " + std::to_string(invoice));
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
        close(log);
    }
}

void postRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        rawDrafts(z);
        state.ResumeTiming();
        rawPost(z.raw);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "posting-bench", {1000, 10000});
        for (Size& z : sizes) build(z);
        sizes.pair("post", postOurs, postRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the posting of drafts over a history of 100,000 rows");
        sizes.print(reporter, "post", "posting N drafts of 10 lines, 3 refs each", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
