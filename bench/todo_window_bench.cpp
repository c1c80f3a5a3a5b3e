// The to-do window (TBLGJOREMAAL) of one employee of a hundred, over 200,000 tasks and 50,000
// documents (and a tenth of that, for the growth; --rows=N: N tasks and N / 4 documents), beside raw SQLite reading the same three first
// pages.
//
// - "open": the window opened (headless, as the frame starts it) until its three lists show.
// - "focus": one focus refresh of the open window: every list read again on its highlighted row.
// The floor: the three opening orders' first pages (the documents active with the user by deadline,
// date and counter; the user's unfinished tasks as performer by deadline with the methodology
// rule; the user's active assignments with a deadline), each one keyed query with the same joins
// and conditions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/office_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/todolist/todo_window.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/runtime_lock.h"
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

// With performerOf this user gets n = 42 to 48, 742 to 748 and so on, one row in a hundred in runs
// of seven; with responsibleOf, n = 6, 106, 206 and so on.
constexpr long kUser = 7;
constexpr int kEmployees = 100;
constexpr int kCustomers = 500;
constexpr int kAssignments = 5000;
constexpr int kMethodologies = 30;  // id % 3: 0 special and active, 1 special not active, 2 general
// The day the generated dates are counted from, as a plain day number. It is fixed, so both
// databases get the same rows on any day the benchmark runs.
constexpr int kToday = 80000;

// Half the tasks stand alone; the others belong to the methodologies in turn.
int methodologyOf(int t) { return t % 2 == 0 ? 0 : 1 + t % kMethodologies; }
long responsibleOf(int n) { return 1 + n % kEmployees; }
long performerOf(int n) { return 1 + (n / 7) % kEmployees; }
// Every fifth row gets 0, meaning no deadline; the rest run from 30 days before kToday to 334 days
// after it. For n = 42 this gives 80000 - 30 + 42 = 80012.
int deadlineOf(int n) { return n % 5 == 0 ? 0 : kToday - 30 + n % 365; }
// The result runs from 1 to kAssignments, never 0, so each task and document points at an
// assignment that build() adds.
int assignmentOf(int n) { return n % kAssignments + 1; }
int customerOf(int assignment) { return assignment % kCustomers + 1; }
// Finished tasks have even numbers, so by methodologyOf they all stand alone; the methodology rule
// is only put to unfinished ones.
bool doneTask(int t) { return t % 4 == 0; }

// Writes the same rows twice, first through the storage layer and then as plain SQLite tables.
// Both halves take their values from the helper functions above, so a change to a column in one
// half must be made in the other, or the two sides no longer read the same data.
void build(Size& z) {
    GLO.LogAns = kUser;
    const int documents = z.rows / 4;
    {
        rvint::TableUse use{Task, Metodikk, ANSKART, KUNKART, OPPDRAG, DOKFIL};
        check(use.ok(), "open");
        // One transaction spans the whole fill, so the rows are not committed one by one. A table
        // filled in this block must be in the list.
        check(rv::storage::beginTransaction(
                  {&Task.table(), &Metodikk.table(), &ANSKART.table(), &KUNKART.table(), &OPPDRAG.table(), &DOKFIL.table()}) == 0,
              "begin");
        rvbench::addEmployeesAndCustomers(kEmployees, kCustomers);
        for (int a = 1; a <= kAssignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(a);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
            OPP.OPPDRKND = customerOf(a);
            OPP.OPPANSVAR = responsibleOf(a);
            OPP.OPPFRIST = rv::Dec(deadlineOf(a));
            OPP.OPPSTATUS = a % 10 == 0 ? "P" : "A";
            check(OPPDRAG.add() == 0, "add assignment");
        }
        rvbench::addMethodologies(kMethodologies);
        for (int t = 1; t <= z.rows; ++t) {
            // The record buffer is reused for every task. Without the clearing, the UTFAV set for
            // a finished task such as 4 would still be there for task 5, which leaves the field
            // alone.
            Task.clearRecord();
            TAS.ID = rv::Dec(t);
            TAS.NAVN = "Oppgave " + std::to_string(t);
            TAS.MET_ID = rv::Dec(methodologyOf(t));
            TAS.OPPDRAGNR = rv::Dec(assignmentOf(t));
            TAS.KUNDENR = customerOf(assignmentOf(t));
            TAS.ANSVNR = responsibleOf(t);
            TAS.AKTIVNR = performerOf(t);
            TAS.FRISTDATO = deadlineOf(t);
            TAS.FRISTKL = 100;
            TAS.PRIORITET = "M";
            if (doneTask(t)) TAS.UTFAV = TAS.AKTIVNR;
            check(Task.add() == 0, "add task");
        }
        for (int d = 1; d <= documents; ++d) {
            DOKFIL.clearRecord();
            DOK.TELLER = rv::Dec(d);
            DOK.BESKRIVELSE = "Dokument " + std::to_string(d);
            DOK.DATO = rv::Dec(kToday - d % 400);
            // Dividing by 3 makes ANSATT differ from REGAV for most documents, so the two employee
            // joins look up different rows: document 42 has ANSATT 15, REGAV 43 and AKTIV_ANSATT
            // 7.
            DOK.ANSATT = responsibleOf(d / 3);
            DOK.AKTIV_ANSATT = performerOf(d);
            DOK.REGAV = responsibleOf(d);
            DOK.FRISTDATO = rv::Dec(deadlineOf(d));
            DOK.OPPDRAG = rv::Dec(assignmentOf(d));
            DOK.KUNDE = customerOf(assignmentOf(d));
            check(DOKFIL.add() == 0, "add document");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    // Comes after the block above, so the table use has ended before the thread's storage is
    // closed.
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    // The short table names are the ones pagesRaw uses in its SQL, so the two must be changed
    // together.
    rvbench::floorTable(raw, "t", Task.def());
    rvbench::floorTable(raw, "m", Metodikk.def());
    // No insert below fills n1, n2, n3, c, h or mb. They must exist all the same, since pagesRaw
    // joins them and a statement naming a missing table cannot be prepared.
    rvbench::floorTable(raw, "n1", TaskN1.def());
    rvbench::floorTable(raw, "n2", TaskN2.def());
    rvbench::floorTable(raw, "n3", TaskN3.def());
    rvbench::floorTable(raw, "c", TaskKat.def());
    rvbench::floorTable(raw, "a", ANSKART.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    rvbench::floorTable(raw, "h", OPDHGRP.def());
    rvbench::floorTable(raw, "d", DOKFIL.def());
    rvbench::floorTable(raw, "mb", MESBOX.def());
    exec(raw, "BEGIN");
    rvbench::addFloorEmployeesAndCustomers(raw, kEmployees, kCustomers);
    // OPPFRIST goes in as hundredths, unlike the deadlines of tasks and documents: assignment 6
    // has deadline 79976 and is stored as 7997600. The scale changes neither the order nor the
    // test against 0.
    for (int a = 1; a <= kAssignments; ++a)
        exec(raw, ("INSERT INTO o(OPPDRAGNR, OPPDRAGTXT, OPPDRKND, OPPANSVAR, OPPFRIST, OPPSTATUS) VALUES(" + std::to_string(a) +
                   ", 'Oppdrag " + std::to_string(a) + "', " + std::to_string(customerOf(a)) + ", " +
                   std::to_string(responsibleOf(a)) + ", " + std::to_string(int64_t{deadlineOf(a)} * 100) + ", '" +
                   (a % 10 == 0 ? "P" : "A") + "')")
                      .c_str());
    rvbench::addFloorMethodologies(raw, kMethodologies);
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t(ID, NAVN, MET_ID, OPPDRAGNR, KUNDENR, ANSVNR, AKTIVNR, FRISTDATO, FRISTKL, UTFAV, PRIORITET) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, 100, ?, 'M')",
                       -1, &s, nullptr);
    for (int t = 1; t <= z.rows; ++t) {
        const std::string name = "Oppgave " + std::to_string(t);
        sqlite3_bind_int(s, 1, t);
        // SQLITE_TRANSIENT has SQLite take its own copy, as the binding outlives the string, which
        // is gone at the end of each pass.
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, methodologyOf(t));
        sqlite3_bind_int(s, 4, assignmentOf(t));
        sqlite3_bind_int(s, 5, customerOf(assignmentOf(t)));
        sqlite3_bind_int64(s, 6, responsibleOf(t));
        sqlite3_bind_int64(s, 7, performerOf(t));
        sqlite3_bind_int(s, 8, deadlineOf(t));
        // Parameter 9 is UTFAV, because FRISTKL and PRIORITET are literals in the statement. 0
        // stands for unfinished, as the cleared record has it on our side.
        sqlite3_bind_int64(s, 9, doneTask(t) ? performerOf(t) : 0);
        sqlite3_step(s);
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(s);
    }
    // The handle is used again for the documents, so the first statement has to be finalized
    // before it is overwritten.
    sqlite3_finalize(s);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO d(TELLER, BESKRIVELSE, DATO, ANSATT, AKTIV_ANSATT, REGAV, FRISTDATO, OPPDRAG, KUNDE) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &s, nullptr);
    for (int d = 1; d <= documents; ++d) {
        const std::string name = "Dokument " + std::to_string(d);
        sqlite3_bind_int(s, 1, d);
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, kToday - d % 400);
        sqlite3_bind_int64(s, 4, responsibleOf(d / 3));
        sqlite3_bind_int64(s, 5, performerOf(d));
        sqlite3_bind_int64(s, 6, responsibleOf(d));
        sqlite3_bind_int(s, 7, deadlineOf(d));
        sqlite3_bind_int(s, 8, assignmentOf(d));
        sqlite3_bind_int(s, 9, customerOf(assignmentOf(d)));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT");
}

// Asks for the first row of each list, counted from 1. An empty list fails as well, so build()
// must leave kUser at least one row in all three.
bool listsShown(const rv::ui::Robot::WindowRef& w) {
    for (int n = 1; n <= 3; ++n)
        if (w.cells(w.findKind(rv::ui::ControlKind::List, n), 0).empty()) return false;
    return true;
}

// The user is set before the window procedure is called; the callers then find the window by a
// title ending in that number.
void startWindow(rv::ui::Robot& r) {
    r.start([] {
        GLO.LogAns = kUser;
        GlobalRequest = 0;
        rvtodolist::TBLGJOREMAAL();
    });
}

// Everything in the loop is timed: creating the robot, opening the window, checking the lists,
// closing and settling.
void openOurs(benchmark::State& state) {
    for (auto _ : state) {
        rv::ui::Robot r;
        startWindow(r);
        auto w = r.window("Gjøremål for Ansatt " + std::to_string(kUser));
        check(w.ok(), "to-do window");
        check(listsShown(w), "the three lists");
        w.close();
        r.settle();
    }
}

// The window is opened once, before the loop, so the first reading of the lists is not part of the
// time.
void focusOurs(benchmark::State& state) {
    rv::ui::Robot r;
    startWindow(r);
    auto w = r.window("Gjøremål for Ansatt " + std::to_string(kUser));
    check(w.ok(), "to-do window");
    for (auto _ : state) {
        {
            // Held only while the focus event is posted; the braces release the lock before the
            // robot settles.
            rv::RuntimeLock::Hold lock;
            w.get()->postFocus(false);
        }
        r.settle();
        w.activate();
        check(listsShown(w), "the three lists");
    }
    w.close();
    r.settle();
}

// The three first pages as the window opens them, each one prepared query.
void pagesRaw(benchmark::State& state, Size& z) {
    // Documents have no condition on the deadline, so those with 0 sort first: of 42 to 48, number
    // 45 leads.
    const std::string documents =
        "SELECT d.DOKUMENT_KODE, d.DATO, d.BESKRIVELSE, r.ANSKORTNVN, d.FRISTDATO, d.NOTAT, d.PROG, d.FILNAVN, d.TELLER, "
        "d.KUNDE, d.OPPDRAG, d.ANSATT, d.DOKNR, d.KATEGORI, mb.MES_TELLER, k.KUNDENAVN, o.OPPDRAGTXT, a.ANSATTNAVN "
        "FROM d LEFT JOIN a ON a.ANSATTNR = d.ANSATT LEFT JOIN mb ON mb.DOK_TELLER = d.TELLER "
        "LEFT JOIN o ON o.OPPDRAGNR = d.OPPDRAG LEFT JOIN k ON k.KUNDENUMMER = d.KUNDE LEFT JOIN a AS r ON r.ANSATTNR = d.REGAV "
        "WHERE d.AKTIV_ANSATT = ?1 ORDER BY d.FRISTDATO, d.DATO, d.TELLER LIMIT 10";
    // Of the user's tasks 42 to 48, three pass: 42 and 46 stand alone, and 47 has methodology 18,
    // special and active. 43 has the general methodology 14, 44 and 48 are finished, and 45 has no
    // deadline.
    const std::string tasks =
        "SELECT t.OPENED, t.PRIORITET, t.FRISTDATO, t.NAVN, c.NAVN, p.ANSKORTNVN, r.ANSKORTNVN, t.ID, t.MET_ID, t.UTFAV, "
        "t.EVALAV, t.KUNDENR, t.OPPDRAGNR, k.KUNDENAVN, o.OPPDRAGTXT, m.ID, m.MTYPE, m.AKTIV "
        "FROM t LEFT JOIN a AS p ON p.ANSATTNR = t.AKTIVNR LEFT JOIN c ON c.ID = t.TKA_ID LEFT JOIN n3 ON n3.ID = t.TN3_ID "
        "LEFT JOIN n2 ON n2.ID = t.TN2_ID LEFT JOIN n1 ON n1.ID = t.TN1_ID LEFT JOIN m ON m.ID = t.MET_ID "
        "LEFT JOIN a AS r ON r.ANSATTNR = t.ANSVNR LEFT JOIN k ON k.KUNDENUMMER = t.KUNDENR LEFT JOIN o ON o.OPPDRAGNR = t.OPPDRAGNR "
        "WHERE t.AKTIVNR = ?1 AND t.UTFAV = 0 AND t.FRISTDATO <> 0 AND (t.MET_ID = 0 OR EXISTS (SELECT 1 FROM m AS x "
        "WHERE x.ID = t.MET_ID AND x.MTYPE = 'S' AND x.AKTIV <> '')) ORDER BY t.FRISTDATO, t.FRISTKL, t.ID LIMIT 10";
    // For kUser this finds assignments 6, 106 and on to 4906, fifty in all, each active and with a
    // deadline; the limit keeps the ten earliest.
    const std::string assignments =
        "SELECT o.OPPFRIST, o.OPPDRAGNR, o.OPPDRAGTXT, k.KUNDENAVN, o.OPPSLUTT, o.OPPSTATUS, h.HGRPTEKST, o.OST_ID, o.OPPSAKBEH, "
        "o.OPPUTF FROM o LEFT JOIN h ON h.HGRPNR = o.OPPHGRPNR LEFT JOIN k ON k.KUNDENUMMER = o.OPPDRKND "
        "WHERE o.OPPANSVAR = ?1 AND o.OPPFRIST <> 0 AND o.OPPSTATUS = 'A' ORDER BY o.OPPFRIST, o.OPPDRAGNR LIMIT 10";
    // Prepared once outside the loop, so the floor's time holds binding, stepping and resetting,
    // but no parsing of SQL.
    sqlite3_stmt* statements[3];
    int i = 0;
    for (const std::string* q : {&documents, &tasks, &assignments})
        check(sqlite3_prepare_v2(z.raw, q->c_str(), -1, &statements[i++], nullptr) == SQLITE_OK, sqlite3_errmsg(z.raw));
    for (auto _ : state) {
        int rows = 0;
        for (sqlite3_stmt* s : statements) {
            sqlite3_bind_int64(s, 1, kUser);
            while (sqlite3_step(s) == SQLITE_ROW) {
                // Reads one column per row as text and keeps the compiler from dropping the call.
                // Column 2 is the description, the deadline and the assignment text in turn.
                benchmark::DoNotOptimize(sqlite3_column_text(s, 2));
                ++rows;
            }
            sqlite3_reset(s);
        }
        // The count covers the three pages together, at most 30 rows.
        check(rows > 0, "raw pages");
    }
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // The block ends the life of the sizes before the shutdown below. The reporter is a
        // reference obtained from them, so it is used inside the block too.
        rvbench::Sizes sizes(options, "todo-window-bench", {20000, 200000});
        sizes.build(build);
        // The lambdas drop the Size, which our side does not need as an argument. Both pairs share
        // pagesRaw as their floor, since opening and refreshing read the same three pages.
        sizes.pair("open", [](benchmark::State& s, Size&) { openOurs(s); }, pagesRaw);
        sizes.pair("focus", [](benchmark::State& s, Size&) { focusOurs(s); }, pagesRaw);
        const rvbench::RatioReporter& reporter = sizes.run("the to-do window of one employee of a hundred against raw SQLite");
        sizes.print(reporter, "open", "the window opened, its three first pages", 3.0);
        sizes.print(reporter, "focus", "one focus refresh, the three pages again", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
