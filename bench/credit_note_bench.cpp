// The credit-note fetch of the draft form beside raw SQLite doing the same reads and inserts.
//
// Built once per size in a temporary data folder (bench/sized_runs.h: an invoice of 10,000 and one of
// 100,000 transactions), by the storage layer and as plain tables in a database of its own: a
// posted invoice of N time and expense transactions of 50 assignments, 10 activities over 5 text
// lines and 20 employees, each with a long text.
// - "fetch": creditNoteRefusal and fetchCreditNote (the transactions read with their activity,
//   item, employee and text, then in one transaction the head, the groups, a line per assignment
//   and item, a reference per transaction and a distribution row per line and employee). The
//   floor: raw SQLite reading the same rows by prepared statements and inserting the same rows in
//   one transaction. Each run first empties what the one before wrote.
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL: syncAsRaw). After the
// runs the time of ours over raw is printed per size, with the growth from the small to the large.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/drafts/draft_writes.h"
#include "invoicing/records/work_tables.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;

// Ties the whole setup together: each built transaction carries it (TRAFANR, fanr), and the credit
// head names it as the invoice being credited (AVREGNPOSTNR, avregn).
constexpr long kInvoice = 900;

using rvbench::check;

using rvbench::exec;
using rvbench::Size;

// These five formulas feed both databases, so both sides get the same rows. The assignment fixes
// the item, since i % 50 decides i % 10: i = 7 and i = 57 both give assignment 107, activity 8 and
// item 4003, with employees 8 and 18. The result is 50 groups of two employees at either size, so
// only the transactions and references grow with N.
long assignmentOf(int i) { return 100 + i % 50; }
int activityOf(int i) { return 1 + i % 10; }
// Integer division puts two activities on each item: 1 and 2 give 4000, 9 and 10 give 4004.
long itemOf(int activity) { return 4000 + (activity - 1) / 2; }
long employeeOf(int i) { return 1 + i % 20; }
long amountOf(int i) { return 100 * (1 + i % 90); }  // hundredths

// Fills our tables and then the raw ones from the same formulas. The tables a fetch writes to are
// created here but left empty.
void build(Size& z) {
    z.enter();
    const int transactions = z.rows;
    sqlite3* raw = z.raw;
    {
        rvfakt::nameWorkTables("12");
        for (const rv::storage::TableRef* t : {&TRAKART, &ARTKART, &VAREKART, &ANSKART, &TRANTEXT, &HODEKART, &LINJEKAR, &TRAOPD,
                                               &KontLin, &HjpKrnota})
            check(t->table().create() == 0 && t->table().open() == 0, "create");
        // One transaction spans the whole load, so that 100,000 transactions and their texts are
        // not committed row by row.
        check(rv::storage::beginTransaction({&TRAKART.table(), &ARTKART.table(), &VAREKART.table(), &ANSKART.table(),
                                             &TRANTEXT.table()}) == 0,
              "begin");
        for (int a = 1; a <= 10; ++a) {
            ARTKART.clearRecord();
            ART.ARTSNR = a;
            ART.ARTHBKTO = itemOf(a);
            check(ARTKART.table().add() == 0, "activity");
        }
        // Steps by two because neighbouring activities share an item; a step of one would add 4000
        // twice.
        for (int a = 1; a <= 10; a += 2) {
            VAREKART.clearRecord();
            VAR.VARENR = itemOf(a);
            VAR.VARENAVN = "Tekstlinje " + std::to_string(itemOf(a));
            VAR.MVAKODE = "Ja";
            VAR.KTO = 3000;
            check(VAREKART.table().add() == 0, "item");
        }
        for (int e = 1; e <= 20; ++e) {
            ANSKART.clearRecord();
            ANS.ANSATTNR = e;
            // Odd employees get an account of their own, even ones 0, so that both branches of the
            // account choice are run: employee 11 posts to 3011, employee 8 falls back to the
            // item's 3000.
            ANS.ANSKONTO = e % 2 ? 3000 + e : 0;
            check(ANSKART.table().add() == 0, "employee");
        }
        for (int i = 1; i <= transactions; ++i) {
            TRAKART.clearRecord();
            TRA.ID = i;
            TRA.TRAFANR = kInvoice;
            // The same customer as the credit head's, which the check before the fetch depends on.
            TRA.TRAKUNDE = 7;
            TRA.TRAOPPDRAG = assignmentOf(i);
            TRA.TRAANSATTNR = static_cast<int32_t>(employeeOf(i));
            TRA.TRAARBART = static_cast<short>(activityOf(i));
            // The amount is given in hundredths with two decimals: i = 7 gives 800 units, that is
            // 8.00. The raw table keeps the 800 as an integer.
            TRA.TRABELOP = Dec::fromUnits(amountOf(i), 2);
            check(TRAKART.table().add() == 0, "transaction");
            TRANTEXT.clearRecord();
            TTX.TRAID = i;
            TTX.TEKST = "Arbeid nr " + std::to_string(i);
            check(TRANTEXT.table().add() == 0, "text");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        rv::storage::closeThreadStorage();

        // The closing BEGIN stays open until the COMMIT at the end of this block, so the raw load
        // is one transaction too. The unique index on kont holds the rule that a line has one
        // distribution row per employee.
        exec(raw,
             "CREATE TABLE t(id INTEGER PRIMARY KEY, fanr INTEGER, kunde INTEGER, oppdrag INTEGER, art INTEGER, ansatt INTEGER, "
             "belop INTEGER); CREATE INDEX t1 ON t(fanr);"
             "CREATE TABLE art(artsnr INTEGER PRIMARY KEY, arthbkto INTEGER);"
             "CREATE TABLE var(varenr INTEGER PRIMARY KEY, navn TEXT, mva TEXT, kto INTEGER);"
             "CREATE TABLE ans(ansattnr INTEGER PRIMARY KEY, konto INTEGER);"
             "CREATE TABLE ttx(traid INTEGER PRIMARY KEY, tekst TEXT);"
             "CREATE TABLE hode(ordre INTEGER PRIMARY KEY, kunde INTEGER, avregn INTEGER); CREATE INDEX hode1 ON hode(kunde);"
             "CREATE TABLE lin(lin_id INTEGER PRIMARY KEY, ordre INTEGER, kunde INTEGER, varenr INTEGER, beskrivelse TEXT, "
             "belop INTEGER, mva TEXT, oppdrag INTEGER);"
             "CREATE INDEX lin1 ON lin(ordre); CREATE INDEX lin2 ON lin(varenr); CREATE INDEX lin3 ON lin(oppdrag);"
             "CREATE INDEX lin4 ON lin(kunde);"
             "CREATE TABLE ref(id INTEGER PRIMARY KEY, ref INTEGER, transnr INTEGER, belop INTEGER, etekst TEXT);"
             "CREATE INDEX ref1 ON ref(ref); CREATE INDEX ref2 ON ref(transnr);"
             "CREATE TABLE kont(kont_id INTEGER PRIMARY KEY, lin_id INTEGER, konto INTEGER, belop INTEGER, avd INTEGER, ansatt INTEGER);"
             "CREATE INDEX kont1 ON kont(lin_id); CREATE UNIQUE INDEX kont2 ON kont(lin_id, ansatt);"
             "CREATE TABLE hjp(hjp_id INTEGER PRIMARY KEY, ordre INTEGER, oppdrag INTEGER, varenr INTEGER, lin_id INTEGER, "
             "navn TEXT, mva TEXT, belop INTEGER); CREATE INDEX hjp1 ON hjp(ordre, oppdrag, varenr);"
             "BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?,?,7,?,?,?,?)", -1, &s, nullptr);
        sqlite3_stmt* x;
        sqlite3_prepare_v2(raw, "INSERT INTO ttx VALUES(?,?)", -1, &x, nullptr);
        for (int i = 1; i <= transactions; ++i) {
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_int64(s, 2, kInvoice);
            sqlite3_bind_int64(s, 3, assignmentOf(i));
            sqlite3_bind_int(s, 4, activityOf(i));
            sqlite3_bind_int64(s, 5, employeeOf(i));
            sqlite3_bind_int64(s, 6, amountOf(i));
            sqlite3_step(s);
            // A statement must be reset before it can be bound and stepped again; the bindings
            // themselves survive the reset.
            sqlite3_reset(s);
            const std::string text = "Arbeid nr " + std::to_string(i);
            sqlite3_bind_int(x, 1, i);
            // SQLITE_TRANSIENT makes SQLite take its own copy, since the binding outlives text,
            // which is destroyed at the end of each pass.
            sqlite3_bind_text(x, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(x);
            sqlite3_reset(x);
        }
        sqlite3_finalize(s);
        sqlite3_finalize(x);
        for (int a = 1; a <= 10; ++a)
            exec(raw, ("INSERT INTO art VALUES(" + std::to_string(a) + "," + std::to_string(itemOf(a)) + ")").c_str());
        for (int a = 1; a <= 10; a += 2)
            exec(raw, ("INSERT INTO var VALUES(" + std::to_string(itemOf(a)) + ",'Tekstlinje','Ja',3000)").c_str());
        for (int e = 1; e <= 20; ++e)
            exec(raw, ("INSERT INTO ans VALUES(" + std::to_string(e) + "," + std::to_string(e % 2 ? 3000 + e : 0) + ")").c_str());
        exec(raw, "COMMIT");
    }
}

// Only the refusal check and the fetch are meant to be timed; emptying the tables and filling in
// the head happen while the clock is paused.
void fetchOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends this use of the four tables before the head is prepared for the
            // timed part.
            rvint::TableUse use{HODEKART, LINJEKAR, TRAOPD, KontLin};
            for (const rv::storage::TableRef* t : {&HODEKART, &LINJEKAR, &TRAOPD, &KontLin}) check(t->table().empty() == 0, "empty");
        }
        rvint::TableUse use{HODEKART};
        // The fetch is not handed the order, customer or invoice as arguments; they are set in the
        // head's record here, after the clearing, which would otherwise wipe them.
        HODEKART.clearRecord();
        // Order 1 for customer 7, the same values the raw statements have written into their SQL.
        HOD.ORDRE = 1;
        HOD.KUNDE = 7;
        HOD.KREFAKT = "Kreditnota";
        HOD.AVREGNPOSTNR = kInvoice;
        state.ResumeTiming();
        check(rvfakt::creditNoteRefusal("Kunde").empty(), "our check");
        const rvfakt::CreditNoteResult r = rvfakt::fetchCreditNote(true, Dec(25));
        // Each transaction must have given one reference, so a fetch that stops short cannot pass
        // as a fast one.
        check(r.failure.empty() && r.references == z.rows, "our fetch");
    }
}

// The same reads and inserts by prepared statements in one transaction.
void fetchRaw(benchmark::State& state, Size& z) {
    sqlite3* db = z.raw;
    // Hands the SQL text to the check as its message, so a statement that does not compile is
    // named.
    auto prepare = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
        return s;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the second round would fail: the head's key is always 1, and the earlier
        // head would be found as one already crediting the invoice.
        exec(db, "DELETE FROM hode; DELETE FROM lin; DELETE FROM ref; DELETE FROM kont; DELETE FROM hjp");
        state.ResumeTiming();
        // Preparing the eleven statements is inside the timed part, in every round. The order on
        // id decides the line numbers, which are given out as groups are first met; the index on
        // fanr already delivers it, as its entries end with the row id.
        sqlite3_stmt* txs = prepare("SELECT id, kunde, oppdrag, art, ansatt, belop FROM t WHERE fanr = ? ORDER BY fanr, id");
        sqlite3_stmt* art = prepare("SELECT arthbkto FROM art WHERE artsnr = ?");
        sqlite3_stmt* var = prepare("SELECT navn, mva, kto FROM var WHERE varenr = ?");
        sqlite3_stmt* ans = prepare("SELECT konto FROM ans WHERE ansattnr = ?");
        sqlite3_stmt* ttx = prepare("SELECT tekst FROM ttx WHERE traid = ?");
        sqlite3_stmt* others = prepare("SELECT ordre FROM hode WHERE avregn = ?");
        sqlite3_stmt* addHead = prepare("INSERT INTO hode VALUES(1, 7, ?)");
        sqlite3_stmt* addRef = prepare("INSERT INTO ref VALUES(?,?,?,?,?)");
        sqlite3_stmt* addHjp = prepare("INSERT INTO hjp VALUES(?,1,?,?,?,?,?,?)");
        sqlite3_stmt* addLine = prepare("INSERT INTO lin VALUES(?,1,7,?,?,?,?,?)");
        sqlite3_stmt* addKont = prepare("INSERT INTO kont VALUES(?,?,?,?,?,?)");
        // What is gathered per assignment and item until the last transaction is read. A line of 0
        // means the group has no number yet.
        struct Group {
            long line = 0, hjp = 0, amount = 0;
            std::map<long, long> byEmployee;
        };
        std::map<std::pair<long, long>, Group> groups;
        struct Item {
            std::string name, vat;
            long account = 0;
        };
        // Items and accounts are remembered so that each is looked up once, not once per
        // transaction: 5 items and 20 employees here against up to 100,000 transactions.
        std::map<long, Item> items;
        std::map<long, long> accounts;
        // The check: every transaction the customer's, and none credited already.
        sqlite3_bind_int64(txs, 1, kInvoice);
        while (sqlite3_step(txs) == SQLITE_ROW) check(sqlite3_column_int64(txs, 1) == 7, "customer");
        // Rewinds the query for the second pass below, which reads the same invoice because the
        // bound number is kept.
        sqlite3_reset(txs);
        sqlite3_bind_int64(others, 1, kInvoice);
        check(sqlite3_step(others) == SQLITE_DONE, "no other");
        sqlite3_reset(others);
        // Takes the write lock at once; the second read and the inserts then share one commit.
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_int64(addHead, 1, kInvoice);
        sqlite3_step(addHead);
        // Lines start at 1 because 0 marks a group without a number. The numbers restart each
        // round, which works only because the tables were emptied.
        long nextLine = 1, nextHjp = 0, refId = 0;
        while (sqlite3_step(txs) == SQLITE_ROW) {
            const long id = sqlite3_column_int64(txs, 0), a = sqlite3_column_int64(txs, 2);
            const long employee = sqlite3_column_int64(txs, 4), amount = sqlite3_column_int64(txs, 5);
            sqlite3_bind_int64(art, 1, sqlite3_column_int64(txs, 3));
            // An activity that is not found gives item 0, which skips the item lookup but still
            // forms a group with its assignment.
            long item = sqlite3_step(art) == SQLITE_ROW ? sqlite3_column_int64(art, 0) : 0;
            sqlite3_reset(art);
            if (item != 0 && !items.count(item)) {
                sqlite3_bind_int64(var, 1, item);
                if (sqlite3_step(var) == SQLITE_ROW)
                    items[item] = {reinterpret_cast<const char*>(sqlite3_column_text(var, 0)),
                                   reinterpret_cast<const char*>(sqlite3_column_text(var, 1)), static_cast<long>(sqlite3_column_int64(var, 2))};
                // Only after the texts are copied into the map, since the column pointers die with
                // the reset.
                sqlite3_reset(var);
            }
            if (!accounts.count(employee)) {
                sqlite3_bind_int64(ans, 1, employee);
                // An unknown employee is remembered as 0, the same as one without an account, and
                // is not looked up again.
                accounts[employee] = sqlite3_step(ans) == SQLITE_ROW ? sqlite3_column_int64(ans, 0) : 0;
                sqlite3_reset(ans);
            }
            sqlite3_bind_int64(ttx, 1, id);
            std::string text = sqlite3_step(ttx) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(ttx, 0)) : "";
            sqlite3_reset(ttx);
            Group& g = groups[{a, item}];
            if (g.line == 0) {
                g.line = nextLine++;
                g.hjp = nextHjp++;
            }
            // A credit reverses the sign. The group and its employee fall by the same amount, so
            // the distribution rows always add up to the line: transactions 7 and 57 bring
            // assignment 107 to -800 - 5800 = -6600.
            g.amount -= amount;
            g.byEmployee[employee] -= amount;
            sqlite3_bind_int64(addRef, 1, ++refId);
            // The reference can be written before its line exists, as the number is already
            // settled and the table declares no foreign key.
            sqlite3_bind_int64(addRef, 2, g.line);
            sqlite3_bind_int64(addRef, 3, id);
            sqlite3_bind_int64(addRef, 4, -amount);
            sqlite3_bind_text(addRef, 5, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(addRef);
            sqlite3_reset(addRef);
        }
        long kontId = 100000000000000;
        for (const auto& [key, g] : groups) {
            // An item that was never found gets an empty entry here: blank name and code, account
            // 0.
            const Item& it = items[key.second];
            sqlite3_bind_int64(addHjp, 1, g.hjp);
            sqlite3_bind_int64(addHjp, 2, key.first);
            sqlite3_bind_int64(addHjp, 3, key.second);
            sqlite3_bind_int64(addHjp, 4, g.line);
            sqlite3_bind_text(addHjp, 5, it.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addHjp, 6, it.vat.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addHjp, 7, g.amount);
            sqlite3_step(addHjp);
            sqlite3_reset(addHjp);
            // The parameter order follows the lin table and differs from the one above: the amount
            // comes before the code, and the assignment is last.
            sqlite3_bind_int64(addLine, 1, g.line);
            sqlite3_bind_int64(addLine, 2, key.second);
            sqlite3_bind_text(addLine, 3, it.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addLine, 4, g.amount);
            sqlite3_bind_text(addLine, 5, it.vat.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(addLine, 6, key.first);
            sqlite3_step(addLine);
            sqlite3_reset(addLine);
            for (const auto& [employee, amount] : g.byEmployee) {
                sqlite3_bind_int64(addKont, 1, ++kontId);
                sqlite3_bind_int64(addKont, 2, g.line);
                // The employee's own account goes first; 0 means none, and the item's is used.
                sqlite3_bind_int64(addKont, 3, accounts[employee] != 0 ? accounts[employee] : it.account);
                sqlite3_bind_int64(addKont, 4, amount);
                sqlite3_bind_int64(addKont, 5, employee);
                sqlite3_bind_int64(addKont, 6, employee);
                sqlite3_step(addKont);
                sqlite3_reset(addKont);
            }
        }
        exec(db, "COMMIT");
        for (sqlite3_stmt* s : {txs, art, var, ans, ttx, others, addHead, addRef, addHjp, addLine, addKont}) sqlite3_finalize(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    // An argument nobody recognises stops the program before the costly building of the data.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // The block makes the sizes and the reporter go away before the benchmark library is shut
        // down.
        rvbench::Sizes sizes(options, "credit-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("fetch", fetchOurs, fetchRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the credit-note fetch");
        // Reads the times the reporter collected, so it must follow the run, and "fetch" must
        // match the name the pair was registered under.
        sizes.print(reporter, "fetch", "a credit note of an invoice of N transactions", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
