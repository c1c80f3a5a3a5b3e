// The settlement of on-account invoices beside raw SQLite writing the same drafts.
//
// Built once per size in a temporary data folder (bench/sized_runs.h: 10,000 and 100,000 history
// rows, as many transactions), by the storage layer and as plain tables in a database of its own:
// N/50 assignments of four per customer, each with one on-account line, 50 rows of invoice history
// (on-account "A", settled "R" and fee "G" rows) and 50 uninvoiced time and expense lines over 20
// billable activities and 10 text lines, and the pick table holding every line (as the fill leaves
// it for every assignment picked).
// - "settle": settleOnAccount (per pick its first on-account line, its work by text line, the sum
//   of its history of type "A"; the drafts gathered in memory, then written in one transaction
//   with the pick list emptied). The floor: raw SQLite doing the same in one transaction: DELETE of
//   the three draft tables, one INSERT ... SELECT of the heads, one of the work's lines grouped by
//   assignment and text line, one of the deduction lines from the history's sums grouped by
//   assignment, one of the references joined to their lines, DELETE of the picks.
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
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kPerAssignment = 50;  // history rows, and transactions
constexpr int kActivities = 20;
constexpr long kFirst = 100000;

struct Shape {
    int assignments;
    explicit Shape(int rows) : assignments(rows / kPerAssignment > 0 ? rows / kPerAssignment : 1) {}
    long assignmentOf(int i) const { return kFirst + i % assignments; }
    int activityOf(int i) const { return 1 + (i / assignments) % kActivities; }
    // Each assignment's history: three of five rows on account, one settled, one a fee.
    const char* historyType(int i) const {
        const int k = (i / assignments) % 5;
        return k == 4 ? "G" : k == 3 ? "R" : "A";
    }
    long last() const { return kFirst + assignments - 1; }
};
long customerOf(long assignment) { return (assignment - kFirst) / 4 + 1; }
long itemOf(int activity) { return rvbench::basisItemOf(activity); }
long amountOf(int i) { return 100 * (1 + i % 90); }  // hundredths

void build(Size& z) {
    z.enter();
    const Shape shape(z.rows);
    sqlite3* raw = z.raw;
    {
        rvfakt::nameWorkTables("12");
        for (const rv::storage::TableRef* t : {&TRAKART, &ARTKART, &VAREKART, &KUNKART, &OPPDRAG, &AKONTO, &AkntoTyp, &HistFakt,
                                               &HjpImpFa, &Imphjp, &HODEKART, &LINJEKAR, &TRAOPD, &KontLin, &ANSKART, &TRANTEXT,
                                               &Utjevn})
            check(t->table().create() == 0 && t->table().open() == 0, "create");
        check(rv::storage::beginTransaction({&TRAKART.table(), &ARTKART.table(), &VAREKART.table(), &KUNKART.table(),
                                             &OPPDRAG.table(), &AKONTO.table(), &AkntoTyp.table(), &HistFakt.table(),
                                             &HjpImpFa.table()}) == 0,
              "begin");
        rvbench::addBasisActivities(kActivities);
        AkntoTyp.clearRecord();
        AKN.TYPENR = 1;
        AKN.VARENR = itemOf(1);
        check(AkntoTyp.table().add() == 0, "type");
        for (long c = 1; c <= customerOf(shape.last()); ++c) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = c;
            KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            KUN.KUNFDAGER = 14;
            check(KUNKART.table().add() == 0, "customer");
        }
        for (int a = 0; a < shape.assignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = kFirst + a;
            OPP.OPPDRKND = customerOf(kFirst + a);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
            check(OPPDRAG.table().add() == 0, "assignment");
            AKONTO.clearRecord();
            AKO.ID = a + 1;
            AKO.OPPDRAG = kFirst + a;
            AKO.KUNDE = customerOf(kFirst + a);
            AKO.TYPE = 1;
            check(AKONTO.table().add() == 0, "on-account line");
        }
        for (int i = 0; i < shape.assignments * kPerAssignment; ++i) {
            HistFakt.clearRecord();
            HIS.ID = i + 1;
            HIS.OPPDRAG = shape.assignmentOf(i);
            HIS.BELOP = Dec::fromUnits(amountOf(i), 2);
            HIS.TYPE = shape.historyType(i);
            check(HistFakt.table().add() == 0, "history");
            TRAKART.clearRecord();
            TRA.ID = i + 1;
            TRA.TRAOPPDRAG = shape.assignmentOf(i);
            TRA.TRAKUNDE = customerOf(shape.assignmentOf(i));
            TRA.TRAANSATTNR = 1 + i % 20;
            TRA.TRAARBART = static_cast<short>(shape.activityOf(i));
            TRA.TRAKAT = (i / shape.assignments) % 10 == 0 ? "K" : "V";
            TRA.TRADATO = 80000 + i % 365;
            TRA.TRATIMER = 1;
            TRA.TRABELOP = Dec::fromUnits(amountOf(i + 7), 2);
            check(TRAKART.table().add() == 0, "transaction");
            HjpImpFa.clearRecord();
            HJP3.ID = i + 1;
            HJP3.TRAID = i + 1;
            HJP3.KUNDE = customerOf(shape.assignmentOf(i));
            HJP3.OPPDRAG = std::to_string(shape.assignmentOf(i));
            HJP3.VARENR = itemOf(shape.activityOf(i));
            HJP3.DATO = 80000 + i % 365;
            HJP3.ANSATT = 1 + i % 20;
            check(HjpImpFa.table().add() == 0, "pick row");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
        rv::storage::closeThreadStorage();

        exec(raw,
             "CREATE TABLE t(id INTEGER PRIMARY KEY, oppdrag INTEGER, art INTEGER, belop INTEGER, fanr INTEGER);"
             "CREATE INDEX t1 ON t(oppdrag);"
             "CREATE TABLE his(id INTEGER PRIMARY KEY, oppdrag INTEGER, belop INTEGER, type TEXT); CREATE INDEX his1 ON his(oppdrag);"
             "CREATE TABLE art(artsnr INTEGER PRIMARY KEY, arthbkto INTEGER, faktbar TEXT);"
             "CREATE TABLE var(varenr INTEGER PRIMARY KEY, navn TEXT, mva TEXT);"
             "CREATE TABLE kun(kundenr INTEGER PRIMARY KEY, navn TEXT, fdager INTEGER);"
             "CREATE TABLE opp(oppdragnr INTEGER PRIMARY KEY, kunde INTEGER, txt TEXT);"
             "CREATE TABLE ako(id INTEGER PRIMARY KEY, oppdrag INTEGER, kunde INTEGER, type INTEGER);"
             "CREATE INDEX ako1 ON ako(oppdrag, id);"
             "CREATE TABLE typ(typenr INTEGER PRIMARY KEY, varenr INTEGER);"
             "CREATE TABLE imp(oppdragnr INTEGER PRIMARY KEY);"
             "CREATE TABLE hode(ordre INTEGER PRIMARY KEY, kunde INTEGER, navn TEXT, merket TEXT, forfall INTEGER, krefakt TEXT);"
             "CREATE INDEX hode1 ON hode(kunde);"
             "CREATE TABLE lin(lin_id INTEGER PRIMARY KEY, ordre INTEGER, kunde INTEGER, varenr INTEGER, beskrivelse TEXT, "
             "belop INTEGER, mva TEXT, oppdrag INTEGER);"
             "CREATE INDEX lin1 ON lin(ordre, lin_id); CREATE INDEX lin2 ON lin(varenr); CREATE INDEX lin3 ON lin(oppdrag, varenr);"
             "CREATE TABLE ref(id INTEGER PRIMARY KEY, ref INTEGER, transnr INTEGER, belop INTEGER);"
             "CREATE INDEX ref1 ON ref(ref); CREATE INDEX ref2 ON ref(transnr);"
             "BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?,?,?,?,0)", -1, &s, nullptr);
        sqlite3_stmt* h;
        sqlite3_prepare_v2(raw, "INSERT INTO his VALUES(?,?,?,?)", -1, &h, nullptr);
        for (int i = 0; i < shape.assignments * kPerAssignment; ++i) {
            sqlite3_bind_int(s, 1, i + 1);
            sqlite3_bind_int64(s, 2, shape.assignmentOf(i));
            sqlite3_bind_int(s, 3, shape.activityOf(i));
            sqlite3_bind_int64(s, 4, amountOf(i + 7));
            sqlite3_step(s);
            sqlite3_reset(s);
            sqlite3_bind_int(h, 1, i + 1);
            sqlite3_bind_int64(h, 2, shape.assignmentOf(i));
            sqlite3_bind_int64(h, 3, amountOf(i));
            sqlite3_bind_text(h, 4, shape.historyType(i), -1, SQLITE_STATIC);
            sqlite3_step(h);
            sqlite3_reset(h);
        }
        sqlite3_finalize(s);
        sqlite3_finalize(h);
        rvbench::addRawBasisActivities(raw, kActivities);
        exec(raw, ("INSERT INTO typ VALUES(1," + std::to_string(itemOf(1)) + ")").c_str());
        for (long c = 1; c <= customerOf(shape.last()); ++c)
            exec(raw, ("INSERT INTO kun VALUES(" + std::to_string(c) + ",'Kunde " + std::to_string(c) + "',14)").c_str());
        for (int a = 0; a < shape.assignments; ++a) {
            const std::string n = std::to_string(kFirst + a), c = std::to_string(customerOf(kFirst + a));
            exec(raw, ("INSERT INTO opp VALUES(" + n + "," + c + ",'Oppdrag " + std::to_string(a) + "')").c_str());
            exec(raw, ("INSERT INTO ako VALUES(" + std::to_string(a + 1) + "," + n + "," + c + ",1)").c_str());
        }
        exec(raw, "COMMIT");
    }
}

void settleOurs(benchmark::State& state, Size& z) {
    const Shape shape(z.rows);
    for (auto _ : state) {
        state.PauseTiming();
        {
            rvint::TableUse use{Imphjp};
            check(rv::storage::beginTransaction({&Imphjp.table()}) == 0, "begin picks");
            for (int a = 0; a < shape.assignments; ++a) {
                Imphjp.clearRecord();
                IMP.OPPDRAGNR = kFirst + a;
                check(Imphjp.table().add() == 0, "pick");
            }
            check(rv::storage::commitTransaction() == 0, "commit picks");
        }
        state.ResumeTiming();
        rvfakt::RunChoice choice;
        choice.invoiceDate = 80400;
        check(rvfakt::settleOnAccount(choice, rvfakt::RunSettings{}).empty(), "our settlement");
        state.PauseTiming();
        rvint::TableUse use{HODEKART, LINJEKAR, TRAOPD};
        // A line per assignment and text line (ten each), and a deduction per assignment.
        check(HODEKART.records() == shape.assignments && LINJEKAR.records() == shape.assignments * 11 &&
                  TRAOPD.records() == shape.assignments * kPerAssignment,
              "our drafts");
        state.ResumeTiming();
    }
}

void settleRaw(benchmark::State& state, Size& z) {
    const Shape shape(z.rows);
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, ("BEGIN; WITH RECURSIVE n(a) AS (SELECT 100000 UNION ALL SELECT a + 1 FROM n WHERE a < " + std::to_string(shape.last()) +
                     ") INSERT INTO imp SELECT a FROM n; COMMIT")
                        .c_str());
        state.ResumeTiming();
        exec(z.raw,
             "BEGIN IMMEDIATE; DELETE FROM hode; DELETE FROM lin; DELETE FROM ref;"
             "CREATE TEMP TABLE IF NOT EXISTS pick(ordre INTEGER PRIMARY KEY, oppdrag INTEGER, kunde INTEGER, type INTEGER);"
             "DELETE FROM pick;"
             "INSERT INTO pick SELECT row_number() OVER (ORDER BY i.oppdragnr), i.oppdragnr, a.kunde, a.type FROM imp i "
             "JOIN ako a ON a.id = (SELECT min(f.id) FROM ako f WHERE f.oppdrag = i.oppdragnr);"
             "INSERT INTO lin(lin_id, ordre, kunde, varenr, beskrivelse, belop, mva, oppdrag) "
             "SELECT row_number() OVER (ORDER BY g.ordre, g.sort, g.varenr), g.ordre, g.kunde, g.varenr, g.navn, g.belop, g.mva, "
             "g.oppdrag FROM ("
             " SELECT p.ordre, 0 AS sort, p.kunde, a.arthbkto AS varenr, v.navn, sum(t.belop) AS belop, v.mva, p.oppdrag "
             " FROM pick p JOIN t ON t.oppdrag = p.oppdrag JOIN art a ON a.artsnr = t.art LEFT JOIN var v ON v.varenr = a.arthbkto "
             " WHERE t.fanr = 0 AND t.belop <> 0 AND a.faktbar = 'J' GROUP BY p.ordre, a.arthbkto HAVING sum(t.belop) <> 0"
             " UNION ALL"
             " SELECT p.ordre, 1, p.kunde, y.varenr, ' - tidligere akontofakturert', -sum(h.belop), v.mva, p.oppdrag "
             " FROM pick p JOIN his h ON h.oppdrag = p.oppdrag JOIN typ y ON y.typenr = p.type LEFT JOIN var v ON v.varenr = y.varenr"
             " WHERE h.type = 'A' GROUP BY p.ordre HAVING sum(h.belop) <> 0) g;"
             "INSERT INTO hode(ordre, kunde, navn, merket, forfall, krefakt) SELECT p.ordre, p.kunde, k.navn, o.oppdragnr || ' ' || o.txt, "
             "80400 + k.fdager, CASE WHEN (SELECT sum(l.belop) FROM lin l WHERE l.ordre = p.ordre) < 0 THEN 'Kreditnota' ELSE 'Faktura' END "
             "FROM pick p JOIN opp o ON o.oppdragnr = p.oppdrag JOIN kun k ON k.kundenr = p.kunde;"
             "INSERT INTO ref(id, ref, transnr, belop) SELECT row_number() OVER (ORDER BY l.lin_id, t.id), l.lin_id, t.id, t.belop "
             "FROM t JOIN art a ON a.artsnr = t.art JOIN lin l ON l.oppdrag = t.oppdrag AND l.varenr = a.arthbkto "
             "AND l.beskrivelse <> ' - tidligere akontofakturert' WHERE t.fanr = 0 AND t.belop <> 0;"
             "DELETE FROM imp; COMMIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "settlement-bench");
        for (Size& z : sizes) build(z);
        sizes.pair("settle", settleOurs, settleRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the settlement of on-account invoices");
        sizes.print(reporter, "settle", "N/50 assignments (N history rows, N transactions)", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
