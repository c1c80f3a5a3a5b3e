// The task list (TBLTASK) of the whole office beside raw SQLite reading the same pages.
//
// Built for 10,000 and for 100,000 tasks (bench/sized_runs.h), each size once in a temporary data
// folder, by the storage layer and as plain tables as wide as ours (bench/setup_checks.h
// floorTable: a column per field, an index per key) in a database of its own. Every task has a
// deadline and is not done; nine in ten belong to a general or an inactive special methodology,
// which the list never shows, so that a list that read them would read ten records a row.
// - "first": the list opened (headless, as the frame starts it) until its first page shows.
// - "hundred": the list opened and paged down a hundred times.
// The floor: the same joins (the three heading levels, the methodology, the assignment, the
// customer, the responsible and the performer) and the same condition (a deadline, the methodology
// special and active or none, not done) in the query, in pages of the list's rows, each a keyed
// query from the last row of the page before.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/keyed_pages.h"
#include "bench/office_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/frame/session.h"
#include "core/tasks/task_browse.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr long kUser = 1;
constexpr int kEmployees = 20;
constexpr int kCustomers = 100;
constexpr int kAssignments = 200;
constexpr int kMethodologies = 30;  // id % 3: 0 special and active, 1 special not active, 2 general
constexpr int kPages = 100;
constexpr int kToday = 80000;

// One task in ten is listed: half of them stand alone, half belong to an active special
// methodology; the others to a general or an inactive one.
int methodologyOf(int t) {
    if (t % 10 == 0) return (t / 10) % 2 == 0 ? 0 : 3 * (1 + t % (kMethodologies / 3 - 1));
    return 1 + 3 * (t % (kMethodologies / 3)) + t % 2;
}
int assignmentOf(int t) { return t % kAssignments + 1; }
int customerOf(int assignment) { return assignment % kCustomers + 1; }
int deadlineOf(int t) { return kToday - 30 + t % 365; }

void build(Size& z) {
    GLO.LogAns = kUser;
    {
        rvint::TableUse use{Task, Metodikk, ANSKART, KUNKART, OPPDRAG};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Task.table(), &Metodikk.table(), &ANSKART.table(), &KUNKART.table(), &OPPDRAG.table()}) == 0,
              "begin");
        rvbench::addEmployeesAndCustomers(kEmployees, kCustomers);
        for (int a = 1; a <= kAssignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(a);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
            OPP.OPPDRKND = customerOf(a);
            check(OPPDRAG.add() == 0, "add assignment");
        }
        rvbench::addMethodologies(kMethodologies);
        for (int t = 1; t <= z.rows; ++t) {
            Task.clearRecord();
            TAS.ID = rv::Dec(t);
            TAS.NAVN = "Oppgave " + std::to_string(t);
            TAS.MET_ID = rv::Dec(methodologyOf(t));
            TAS.OPPDRAGNR = rv::Dec(assignmentOf(t));
            TAS.KUNDENR = customerOf(assignmentOf(t));
            TAS.ANSVNR = 1 + t % kEmployees;
            TAS.AKTIVNR = 1 + (t / 3) % kEmployees;
            TAS.FRISTDATO = deadlineOf(t);
            TAS.FRISTKL = 100;
            check(Task.add() == 0, "add task");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "t", Task.def());
    rvbench::floorTable(raw, "m", Metodikk.def());
    rvbench::floorTable(raw, "n1", TaskN1.def());
    rvbench::floorTable(raw, "n2", TaskN2.def());
    rvbench::floorTable(raw, "n3", TaskN3.def());
    rvbench::floorTable(raw, "a", ANSKART.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    exec(raw, "BEGIN");
    rvbench::addFloorEmployeesAndCustomers(raw, kEmployees, kCustomers);
    for (int a = 1; a <= kAssignments; ++a)
        exec(raw, ("INSERT INTO o(OPPDRAGNR, OPPDRAGTXT, OPPDRKND) VALUES(" + std::to_string(a) + ", 'Oppdrag " + std::to_string(a) +
                   "', " + std::to_string(customerOf(a)) + ")")
                      .c_str());
    rvbench::addFloorMethodologies(raw, kMethodologies);
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t(ID, NAVN, MET_ID, TN1_ID, TN2_ID, TN3_ID, OPPDRAGNR, KUNDENR, ANSVNR, AKTIVNR, FRISTDATO, "
                       "FRISTKL, UTFAV, EVALAV) VALUES(?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, 100, 0, 0)",
                       -1, &s, nullptr);
    for (int t = 1; t <= z.rows; ++t) {
        const std::string name = "Oppgave " + std::to_string(t);
        sqlite3_bind_int(s, 1, t);
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, methodologyOf(t));
        sqlite3_bind_int(s, 4, assignmentOf(t));
        sqlite3_bind_int(s, 5, customerOf(assignmentOf(t)));
        sqlite3_bind_int(s, 6, 1 + t % kEmployees);
        sqlite3_bind_int(s, 7, 1 + (t / 3) % kEmployees);
        sqlite3_bind_int(s, 8, deadlineOf(t));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT");
}

// The list as the frame starts it (the hand-over empty), opened and paged down.
void listOurs(benchmark::State& state, int pages) {
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            GLO.LogAns = kUser;
            rvframe::TASKHANDOVER = {};
            GlobalRequest = 0;
            rvtasks::TBLTASK();
        });
        auto w = r.window("Oppgaver");
        check(w.ok(), "task window");
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
        for (int i = 0; i < pages; ++i) w.scroll(list, rv::ui::EventKind::PageDown);
        check(!w.cells(list, 0).empty(), "task rows");
        w.close();
        r.settle();
    }
}

void listRaw(benchmark::State& state, Size& z, int pages) {
    const int pageRows = rvtasks::taskBrowse().rows;
    const std::string columns =
        "SELECT t.NAVN, r.ANSKORTNVN, p.ANSKORTNVN, t.FRISTDATO, k.KUNDENAVN, o.OPPDRAGTXT, t.FRISTKL, t.rowid, t.ID, "
        "t.MET_ID, t.KUNDENR, t.OPPDRAGNR, t.UTFAV, t.AKTIVNR, t.ANSVNR, m.NAVN, m.MTYPE, m.AKTIV, m.ID, n1.NAVN, n1.ID, "
        "n2.NAVN, n2.ID, n3.NAVN, n3.ID "
        "FROM t LEFT JOIN n3 ON n3.ID = t.TN3_ID LEFT JOIN n2 ON n2.ID = t.TN2_ID LEFT JOIN n1 ON n1.ID = t.TN1_ID "
        "LEFT JOIN m ON m.ID = t.MET_ID LEFT JOIN o ON o.OPPDRAGNR = t.OPPDRAGNR LEFT JOIN k ON k.KUNDENUMMER = t.KUNDENR "
        "LEFT JOIN a AS r ON r.ANSATTNR = t.ANSVNR LEFT JOIN a AS p ON p.ANSATTNR = t.AKTIVNR "
        "WHERE t.FRISTDATO <> 0 AND (t.MET_ID = 0 OR EXISTS (SELECT 1 FROM m AS c WHERE c.ID = t.MET_ID AND c.MTYPE = 'S' "
        "AND c.AKTIV <> '')) AND t.UTFAV = 0 ";
    const std::string order = "ORDER BY t.FRISTDATO, t.FRISTKL, t.rowid LIMIT " + std::to_string(pageRows);
    sqlite3_stmt *first, *next;
    sqlite3_prepare_v2(z.raw, (columns + order).c_str(), -1, &first, nullptr);
    sqlite3_prepare_v2(z.raw, (columns + "AND (t.FRISTDATO, t.FRISTKL, t.rowid) > (?1, ?2, ?3) " + order).c_str(), -1, &next,
                       nullptr);
    rvbench::KeyedPages p{first, next, {3, 6, 7}, 1};
    for (auto _ : state) check(p.read(pages) > 0, "raw pages");
    sqlite3_finalize(first);
    sqlite3_finalize(next);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "task-list-bench");
        sizes.build(build);
        sizes.pair(
            "first", [](benchmark::State& s, Size&) { listOurs(s, 0); }, [](benchmark::State& s, Size& z) { listRaw(s, z, 0); });
        sizes.pair(
            "hundred", [](benchmark::State& s, Size&) { listOurs(s, kPages); },
            [](benchmark::State& s, Size& z) { listRaw(s, z, kPages); });
        const rvbench::RatioReporter& reporter = sizes.run("the task list of the whole office against raw SQLite");
        sizes.print(reporter, "first", "the first page, one task in ten listed", 3.0);
        sizes.print(reporter, "hundred", "a hundred pages down, one task in ten listed", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
