// The turnover journal over 10,000 numbered contracts with 30,000 item links (and a tenth of that, for the growth): the queue of the
// links of numbered contracts (every link, its contract looked up) sorted by number and item, and
// the report over it (per row the contract's parties, the item with its groups and property
// record, the municipality) to its print; beside raw SQLite making the same rows with one join
// and reading the same values with the same lookups by key.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "items/items.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using namespace rvitems;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// At 10,000 contracts this makes 30,000 links over 3,000 items, so an item comes up about ten
// times in a run. Both stores are filled from these constants and the row check in main uses
// kLinksPerContract, so a change here reaches both sides at once.
constexpr int kLinksPerContract = 3, kItems = 3000, kObjects = 200;

// Fills the storage layer's tables first and the plain SQLite tables after them. Keys, numbers and
// types follow the same formulas in both halves; a formula changed in one half has to be changed
// in the other, or the two sides no longer look up the same rows.
void build(Size& z) {
    GLO.LogAns = 1;
    {
        rvint::TableUse use{ITKON, ITOPP, ITEMS, ITEDOM, ITHGRP, ITUGRP, Kommune, Objekt};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&ITKON.table(), &ITOPP.table(), &ITEMS.table(), &ITEDOM.table(), &ITHGRP.table(),
                                             &ITUGRP.table(), &Kommune.table(), &Objekt.table()}) == 0,
              "begin");
        // add() takes no arguments: the row travels in the global record (ITH here, ITU, KOM and
        // the others below), so a row is cleared, filled and then added, in that order.
        ITHGRP.table().clearRecord();
        ITH.NR = 1;
        ITH.NAME = "Eiendom";
        check(ITHGRP.table().add() == 0, "group");
        ITUGRP.table().clearRecord();
        ITU.ID = 1;
        ITU.ITH_NR = 1;
        ITU.NR = 1;
        ITU.NAME = "Leilighet";
        check(ITUGRP.table().add() == 0, "sub group");
        Kommune.table().clearRecord();
        KOM.NR = 301;
        KOM.NAVN = "Oslo";
        check(Kommune.table().add() == 0, "municipality");
        for (int o = 1; o <= kObjects; ++o) {
            Objekt.table().clearRecord();
            OBJ.ID = o;
            OBJ.NAVN = "Part " + std::to_string(o);
            check(Objekt.table().add() == 0, "object");
        }
        for (int i = 1; i <= kItems; ++i) {
            ITEMS.table().clearRecord();
            ITM.ID = i;
            ITM.NR = "N" + std::to_string(i);
            ITM.NAME = "Gjenstand " + std::to_string(i);
            // Even items get type 2, and just these get a property record under the item's own ID:
            // 1,500 of the 3,000. The SQLite half makes the same split with n % 2.
            ITM.TYPE = i % 2 == 0 ? 2 : 1;
            ITM.ITH_NR = 1;
            ITM.ITU_NR = 1;
            check(ITEMS.table().add() == 0, "item");
            if (ITM.TYPE != 2) continue;
            ITEDOM.table().clearRecord();
            ITE.ID = i;
            ITE.GNR = i;
            ITE.BNR = 3;
            ITE.KOMNR = 301;
            check(ITEDOM.table().add() == 0, "property");
        }
        long link = 0;
        for (int c = 1; c <= z.rows; ++c) {
            ITKON.table().clearRecord();
            ITK.ID = c;
            // The number runs against the ID: with 10,000 contracts, contract 1 gets number 10,000
            // and contract 10,000 gets number 1. Sorting by number therefore has real work to do,
            // and no number is 0, which the raw query would filter out.
            ITK.NR = z.rows + 1 - c;
            ITK.OPPNR = 1000 + c;
            // The remainder keeps both parties within 1 to kObjects: contract 1 has seller 2 and
            // buyer 9, contract 200 has seller 1 and buyer 8. The two always differ, being 7 apart
            // modulo 200.
            ITK.S_OBJ_ID = 1 + c % kObjects;
            ITK.B_OBJ_ID = 1 + (c + 7) % kObjects;
            ITK.KONDATE = 80000;
            ITK.BELOP = rv::Dec(100000 + c);
            ITKON.table().memo(0) = "Notat " + std::to_string(c);
            check(ITKON.table().add() == 0, "contract");
            for (int k = 0; k < kLinksPerContract; ++k) {
                ITOPP.table().clearRecord();
                ITO.ID = ++link;
                ITO.ITK_ID = c;
                // The three links of a contract are 1,000 items apart, so they name three
                // different items: contract 1 gets items 8, 1008 and 2008. The remainder wraps
                // past 3,000 back to item 1.
                ITO.ITM_ID = 1 + (c * 7 + k * 1000) % kItems;
                ITO.OPPNR = 1000 + c;
                check(ITOPP.table().add() == 0, "link");
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    sqlite3* raw = z.raw;
    // The text ends in an open BEGIN, which the COMMIT at the end of this function closes;
    // otherwise SQLite would commit every insert on its own. An INTEGER PRIMARY KEY is the rowid
    // itself, so those tables need no further index for lookups by key.
    exec(raw,
         "CREATE TABLE k(id INTEGER PRIMARY KEY, nr INTEGER, opp INTEGER, s INTEGER, b INTEGER, kondate INTEGER, belop INTEGER,"
         " notat TEXT); CREATE TABLE l(id INTEGER PRIMARY KEY, itk INTEGER, itm INTEGER, opp INTEGER);"
         " CREATE TABLE i(id INTEGER PRIMARY KEY, nr TEXT, name TEXT, type INTEGER, ith INTEGER, itu INTEGER);"
         " CREATE TABLE e(id INTEGER PRIMARY KEY, gnr INTEGER, bnr INTEGER, komnr INTEGER);"
         " CREATE TABLE o(id INTEGER PRIMARY KEY, navn TEXT); CREATE TABLE kom(nr INTEGER PRIMARY KEY, navn TEXT);"
         " CREATE TABLE h(nr INTEGER PRIMARY KEY, name TEXT); CREATE TABLE u(ith INTEGER, nr INTEGER, name TEXT, PRIMARY KEY(ith, nr));"
         " BEGIN; INSERT INTO h VALUES(1, 'Eiendom'); INSERT INTO u VALUES(1, 1, 'Leilighet'); INSERT INTO kom VALUES(301, 'Oslo')");
    for (int o = 1; o <= kObjects; ++o) exec(raw, ("INSERT INTO o VALUES(" + std::to_string(o) + ", 'Part')").c_str());
    for (int n = 1; n <= kItems; ++n) {
        exec(raw, ("INSERT INTO i VALUES(" + std::to_string(n) + ", 'N', 'Gjenstand', " + std::to_string(n % 2 == 0 ? 2 : 1) + ", 1, 1)").c_str());
        if (n % 2 == 0) exec(raw, ("INSERT INTO e VALUES(" + std::to_string(n) + ", " + std::to_string(n) + ", 3, 301)").c_str());
    }
    sqlite3_stmt *k, *l;
    sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?, ?, ?, ?, ?, 80000, ?, 'Notat')", -1, &k, nullptr);
    // The id is left out, so SQLite numbers the links 1, 2, 3 and on, as the counter does on the
    // storage side.
    sqlite3_prepare_v2(raw, "INSERT INTO l(itk, itm, opp) VALUES(?, ?, ?)", -1, &l, nullptr);
    for (int c = 1; c <= z.rows; ++c) {
        // The order is that of the six placeholders of the contract insert; the date and the note
        // are literals in the statement.
        const int64_t values[] = {c, z.rows + 1 - c, 1000 + c, 1 + c % kObjects, 1 + (c + 7) % kObjects, 100000 + c};
        for (int v = 0; v < 6; ++v) sqlite3_bind_int64(k, v + 1, values[v]);
        sqlite3_step(k);
        // A stepped statement takes no new bindings until it is reset.
        sqlite3_reset(k);
        for (int j = 0; j < kLinksPerContract; ++j) {
            sqlite3_bind_int64(l, 1, c);
            sqlite3_bind_int64(l, 2, 1 + (c * 7 + j * 1000) % kItems);
            sqlite3_bind_int64(l, 3, 1000 + c);
            sqlite3_step(l);
            sqlite3_reset(l);
        }
    }
    sqlite3_finalize(k);
    sqlite3_finalize(l);
    exec(raw, "COMMIT");
}

// Rows made per size, overwritten by each iteration and compared in main once the runs are over.
std::map<int, size_t> oursRows, rawRows;

void journalOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    // The service is registered by address and lives on this function's stack, so it has to be
    // unregistered before the function returns.
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        rv::ui::Robot r;
        // The queue is filled before its size is noted and before the report reads it. The state
        // is global and outlives an iteration, which is why format and name are set again each
        // time.
        r.start([&z] {
            TurnoverState& s = turnoverState();
            s.format = 1;
            s.name = "Omsetningsjournal";
            CREATEITMRAPQ();
            oursRows[z.rows] = s.queue.size();
            RAPOMSJOURNAL();
        });
        check(rvbench::runToPreviewAndClose(r, z.rows * kLinksPerContract, 1, "Skriv ut"), "the journal's preview");
    }
    check(!printer.jobs().empty(), "the printed journal");
    rv::report::setPrintService(nullptr);
}

// The statements are prepared once, ahead of the timed loop, so the floor measures stepping and
// reading but not SQL compilation. The loop has two stages like the journal: first the whole
// sorted queue, then the lookups for each of its rows.
void journalRaw(benchmark::State& state, Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt *queue, *contract, *object, *item, *main, *sub, *property, *municipality;
    // The join drops links without a contract. k.nr has no index, so SQLite has to sort; the item
    // number orders the links within a contract.
    sqlite3_prepare_v2(raw, "SELECT l.itm, l.itk, k.nr, l.opp FROM l JOIN k ON k.id = l.itk WHERE l.itk <> 0 AND k.nr <> 0 ORDER BY k.nr, l.itm",
                       -1, &queue, nullptr);
    sqlite3_prepare_v2(raw, "SELECT nr, opp, s, b, kondate, belop, notat FROM k WHERE id = ?", -1, &contract, nullptr);
    sqlite3_prepare_v2(raw, "SELECT navn FROM o WHERE id = ?", -1, &object, nullptr);
    sqlite3_prepare_v2(raw, "SELECT nr, name, type, ith, itu FROM i WHERE id = ?", -1, &item, nullptr);
    sqlite3_prepare_v2(raw, "SELECT name FROM h WHERE nr = ?", -1, &main, nullptr);
    sqlite3_prepare_v2(raw, "SELECT name FROM u WHERE ith = ? AND nr = ?", -1, &sub, nullptr);
    sqlite3_prepare_v2(raw, "SELECT gnr, bnr, komnr FROM e WHERE id = ?", -1, &property, nullptr);
    sqlite3_prepare_v2(raw, "SELECT navn FROM kom WHERE nr = ?", -1, &municipality, nullptr);
    // Looks up one row by its keys, bound from parameter 1 upward, and gives its first column as a
    // number, or 0 when there is no row. The text is touched before the reset, because the reset
    // makes the column pointer invalid.
    auto one = [](sqlite3_stmt* s, std::initializer_list<int64_t> keys) {
        int n = 0;
        for (int64_t key : keys) sqlite3_bind_int64(s, ++n, key);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        int64_t first = found ? sqlite3_column_int64(s, 0) : 0;
        benchmark::DoNotOptimize(found ? sqlite3_column_text(s, 0) : nullptr);
        sqlite3_reset(s);
        return first;
    };
    for (auto _ : state) {
        std::vector<std::array<int64_t, 3>> rows;
        while (sqlite3_step(queue) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(queue, 0), sqlite3_column_int64(queue, 1), sqlite3_column_int64(queue, 2)});
        sqlite3_reset(queue);
        rawRows[z.rows] = rows.size();
        for (const auto& row : rows) {
            sqlite3_bind_int64(contract, 1, row[1]);
            if (sqlite3_step(contract) == SQLITE_ROW) {
                // The seller and buyer are copied out before the reset, after which the row's
                // columns can no longer be read.
                const int64_t seller = sqlite3_column_int64(contract, 2), buyer = sqlite3_column_int64(contract, 3);
                benchmark::DoNotOptimize(sqlite3_column_text(contract, 6));
                sqlite3_reset(contract);
                one(object, {seller});
                one(object, {buyer});
            } else {
                // The reset is needed on a miss as well, or the bind for the next row would be
                // refused.
                sqlite3_reset(contract);
            }
            sqlite3_bind_int64(item, 1, row[0]);
            if (sqlite3_step(item) == SQLITE_ROW) {
                const int64_t type = sqlite3_column_int64(item, 2), ith = sqlite3_column_int64(item, 3), itu = sqlite3_column_int64(item, 4);
                sqlite3_reset(item);
                one(main, {ith});
                one(sub, {ith, itu});
                // Type 2 items take two more lookups: the property under the item's own ID, then
                // the municipality under the number found there. A missing property leaves kom at
                // 0 and skips the second one.
                if (type == 2) {
                    sqlite3_bind_int64(property, 1, row[0]);
                    const bool found = sqlite3_step(property) == SQLITE_ROW;
                    const int64_t kom = found ? sqlite3_column_int64(property, 2) : 0;
                    sqlite3_reset(property);
                    if (kom) one(municipality, {kom});
                }
            } else {
                sqlite3_reset(item);
            }
        }
    }
    for (sqlite3_stmt* s : {queue, contract, object, item, main, sub, property, municipality}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The Qt application has to stand before the first report is run.
    check(rv::report::ensureQtApplication(), "Qt application");
    {
        // The inner block destroys sizes before the benchmark library is shut down.
        rvbench::Sizes sizes(options, "turnover-bench", {1000, 10000});
        sizes.build(build);
        sizes.pair("journal", journalOurs, journalRaw, 1);
        const rvbench::RatioReporter& reporter = sizes.run("the turnover journal against raw SQLite");
        sizes.print(reporter, "journal", "the queue and report of N numbered contracts, three links each", 10.0);
        // With 10,000 contracts both sides must have made 30,000 rows. The data has no link
        // without a contract and no contract number 0, so nothing may be filtered away. A size
        // whose raw half did not run reads as 0 and fails here.
        for (const auto& [rows, n] : oursRows)
            check(n == rawRows[rows] && n == static_cast<size_t>(rows * kLinksPerContract), "the same rows on both sides");
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
