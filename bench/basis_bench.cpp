// The import by customer of the invoice basis beside raw SQLite writing the same drafts.
//
// Built once per size in a temporary data folder (bench/sized_runs.h: 10,000 and 100,000 lines), by
// the storage layer and as plain tables in a database of its own: N uninvoiced time and expense
// lines of N/200 customers, two assignments each, 20 billable activities over 10 text lines, and
// the pick table holding every one of them (as the fill leaves it for all customers picked).
// - "import": importCustomers (the drafts gathered in memory, then written in one transaction:
//   one head per customer, a line per assignment and text line, a reference per transaction).
//   The floor is raw SQLite doing the same in one transaction: DELETE of the three tables, one
//   INSERT ... SELECT of the heads, one of the lines grouped by customer, assignment and item, one
//   of the references joined to their lines.
// Raw SQLite keeps its database as ours is kept here (WAL, synchronous NORMAL: syncAsRaw). After the
// runs the time of ours over raw is printed per size, with the growth from the small to the large.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/basis_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/drafts.h"
#include "invoicing/records/work_tables.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::Size;

constexpr int kActivities = 20;

using rvbench::check;

using rvbench::exec;

int customersOf(int lines) { return lines / 200 > 0 ? lines / 200 : 1; }
struct Shape {
    int customers;
    int customerOf(int i) const { return 1 + i % customers; }
    long assignmentOf(int i) const { return customerOf(i) * 10 + (i / customers) % 2; }
};
int activityOf(int i) { return 1 + i % kActivities; }
long itemOf(int activity) { return rvbench::basisItemOf(activity); }
long amountOf(int i) { return 100 * (1 + i % 90); }  // hundredths

void build(Size& z) {
    z.enter();
    const Shape shape{customersOf(z.rows)};
    rvfakt::nameWorkTables("12");
    for (const rv::storage::TableRef* t : {&TRAKART, &ARTKART, &VAREKART, &KUNKART, &HjpImpFa, &Hjpimpkun, &HODEKART,
                                           &LINJEKAR, &TRAOPD, &KontLin, &AKONTO, &ANSKART, &OPPDRAG, &TRANTEXT, &Utjevn})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    check(rv::storage::beginTransaction({&TRAKART.table(), &ARTKART.table(), &VAREKART.table(), &KUNKART.table(),
                                         &HjpImpFa.table()}) == 0,
          "begin");
    rvbench::addBasisActivities(kActivities);
    for (int c = 1; c <= shape.customers; ++c) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = "Kunde " + std::to_string(c);
        check(KUNKART.table().add() == 0, "customer");
    }
    for (int i = 1; i <= z.rows; ++i) {
        TRAKART.clearRecord();
        TRA.ID = i;
        TRA.TRAKUNDE = shape.customerOf(i);
        TRA.TRAOPPDRAG = shape.assignmentOf(i);
        TRA.TRAANSATTNR = 1 + i % 20;
        TRA.TRAARBART = static_cast<short>(activityOf(i));
        TRA.TRAKAT = i % 10 == 0 ? "K" : "V";
        TRA.TRADATO = 80000 + i % 365;
        TRA.TRATIMER = 1;
        TRA.TRABELOP = Dec::fromUnits(amountOf(i), 2);
        check(TRAKART.table().add() == 0, "add");
        HjpImpFa.clearRecord();
        HJP3.ID = i;
        HJP3.TRAID = i;
        HJP3.KUNDE = shape.customerOf(i);
        HJP3.OPPDRAG = std::to_string(shape.assignmentOf(i));
        HJP3.VARENR = itemOf(activityOf(i));
        HJP3.ANSATT = 1 + i % 20;
        check(HjpImpFa.table().add() == 0, "pick row");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    exec(raw,
         "CREATE TABLE t(id INTEGER PRIMARY KEY, kunde INTEGER, oppdrag INTEGER, art INTEGER, belop INTEGER, fanr INTEGER);"
         "CREATE TABLE art(artsnr INTEGER PRIMARY KEY, arthbkto INTEGER, faktbar TEXT);"
         "CREATE TABLE var(varenr INTEGER PRIMARY KEY, navn TEXT, mva TEXT);"
         "CREATE TABLE kun(kundenr INTEGER PRIMARY KEY, navn TEXT);"
         "CREATE TABLE hode(ordre INTEGER PRIMARY KEY, kunde INTEGER, navn TEXT); CREATE INDEX hode1 ON hode(kunde);"
         "CREATE TABLE lin(lin_id INTEGER PRIMARY KEY, ordre INTEGER, kunde INTEGER, varenr INTEGER, beskrivelse TEXT, "
         "belop INTEGER, mva TEXT, oppdrag INTEGER);"
         "CREATE INDEX lin1 ON lin(ordre, lin_id); CREATE INDEX lin2 ON lin(varenr); CREATE INDEX lin3 ON lin(oppdrag);"
         "CREATE INDEX lin4 ON lin(kunde); CREATE INDEX lin5 ON lin(kunde, oppdrag, varenr);"
         "CREATE TABLE ref(id INTEGER PRIMARY KEY, ref INTEGER, transnr INTEGER, belop INTEGER);"
         "CREATE INDEX ref1 ON ref(ref); CREATE INDEX ref2 ON ref(transnr);"
         "BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?,?,?,?,?,0)", -1, &s, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, shape.customerOf(i));
        sqlite3_bind_int64(s, 3, shape.assignmentOf(i));
        sqlite3_bind_int(s, 4, activityOf(i));
        sqlite3_bind_int64(s, 5, amountOf(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    rvbench::addRawBasisActivities(raw, kActivities);
    for (int c = 1; c <= shape.customers; ++c)
        exec(raw, ("INSERT INTO kun VALUES(" + std::to_string(c) + ",'Kunde " + std::to_string(c) + "')").c_str());
    exec(raw, "COMMIT");
}

void importOurs(benchmark::State& state, Size& z) {
    const int customers = customersOf(z.rows);
    for (auto _ : state) {
        state.PauseTiming();
        {
            rvint::TableUse use{Hjpimpkun};
            for (int c = 1; c <= customers; ++c) {
                Hjpimpkun.clearRecord();
                HJP4.KUNDENR = c;
                check(Hjpimpkun.table().add() == 0, "picked customer");
            }
        }
        state.ResumeTiming();
        rvfakt::RunChoice choice;
        choice.invoiceDate = 80400;
        check(rvfakt::importCustomers(choice, rvfakt::RunSettings{}).empty(), "our import");
        state.PauseTiming();
        rvint::TableUse use{HODEKART, TRAOPD};
        check(HODEKART.records() == customers && TRAOPD.records() == z.rows, "our drafts");
        state.ResumeTiming();
    }
}

void importRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        exec(z.raw,
             "BEGIN IMMEDIATE; DELETE FROM hode; DELETE FROM lin; DELETE FROM ref;"
             "INSERT INTO hode(ordre, kunde, navn) SELECT row_number() OVER (ORDER BY k.kundenr) + 1, k.kundenr, k.navn "
             "FROM kun k WHERE EXISTS (SELECT 1 FROM t WHERE t.kunde = k.kundenr AND t.fanr = 0 AND t.belop <> 0);"
             "INSERT INTO lin(lin_id, ordre, kunde, varenr, beskrivelse, belop, mva, oppdrag) "
             "SELECT row_number() OVER (ORDER BY t.kunde, t.oppdrag, a.arthbkto), h.ordre, t.kunde, a.arthbkto, v.navn, "
             "sum(t.belop), v.mva, t.oppdrag FROM t JOIN art a ON a.artsnr = t.art JOIN hode h ON h.kunde = t.kunde "
             "LEFT JOIN var v ON v.varenr = a.arthbkto WHERE t.fanr = 0 AND t.belop <> 0 AND a.faktbar = 'J' "
             "GROUP BY t.kunde, t.oppdrag, a.arthbkto HAVING sum(t.belop) <> 0;"
             "INSERT INTO ref(id, ref, transnr, belop) SELECT row_number() OVER (ORDER BY l.lin_id, t.id), l.lin_id, t.id, t.belop "
             "FROM t JOIN art a ON a.artsnr = t.art JOIN lin l ON l.kunde = t.kunde AND l.oppdrag = t.oppdrag AND "
             "l.varenr = a.arthbkto WHERE t.fanr = 0 AND t.belop <> 0;"
             "COMMIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "basis-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("import", importOurs, importRaw, 3);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the import by customer of the invoice basis");
        sizes.print(reporter, "import", "the import of N picked transactions", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
