// The deadline check at start (SJEKKFRIST) beside one raw SQLite query with the same join.
//
// Built for 10,000 and for 100,000 documents (bench/sized_runs.h), each size once in a temporary
// data folder, by the storage layer and as plain tables as wide as ours (bench/setup_checks.h
// floorTable: a column per field, an index per key) in a database of its own. Every document is
// overdue and belongs to an assignment of another employee, so that a check that walked the
// documents would read past all of them; the user has no assignment and no task, and finds none.
// - "none": the check as the frame runs it at start (assignments, documents, tasks; no box).
// The floor: the documents step alone, the assignment's responsible tested in the query by a join,
// in deadline order, the first hit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/tasks/deadlines.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/dates.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr long kUser = 1;
constexpr int kAssignments = 100;  // every one another employee's
constexpr int kToday = 80000;

int assignmentOf(int document) { return document % kAssignments + 1; }
int deadlineOf(int document) { return kToday - 1 - document % 365; }

void build(Size& z) {
    {
        rvint::TableUse use{DOKFIL, OPPDRAG, Task, Metodikk};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&DOKFIL.table(), &OPPDRAG.table()}) == 0, "begin");
        for (int a = 1; a <= kAssignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(a);
            OPP.OPPANSVAR = 2 + a % 10;
            OPP.OPPFRIST = rv::Dec(kToday - 10);
            check(OPPDRAG.add() == 0, "add assignment");
        }
        for (int d = 1; d <= z.rows; ++d) {
            DOKFIL.clearRecord();
            DOK.TELLER = rv::Dec(d);
            DOK.FRISTDATO = rv::Dec(deadlineOf(d));
            DOK.OPPDRAG = rv::Dec(assignmentOf(d));
            DOK.ANSATT = kUser;
            DOK.BESKRIVELSE = "Dokument " + std::to_string(d);
            check(DOKFIL.add() == 0, "add document");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "d", DOKFIL.def());
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    exec(raw, "BEGIN");
    for (int a = 1; a <= kAssignments; ++a)
        exec(raw, ("INSERT INTO o(OPPDRAGNR, OPPANSVAR, OPPFRIST) VALUES(" + std::to_string(a) + ", " + std::to_string(2 + a % 10) +
                   ", " + std::to_string((kToday - 10) * 100) + ")")
                      .c_str());
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO d(TELLER, FRISTDATO, OPPDRAG, ANSATT, BESKRIVELSE) VALUES(?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (int d = 1; d <= z.rows; ++d) {
        const std::string text = "Dokument " + std::to_string(d);
        sqlite3_bind_int(s, 1, d);
        sqlite3_bind_int(s, 2, deadlineOf(d));
        sqlite3_bind_int(s, 3, assignmentOf(d));
        sqlite3_bind_int(s, 4, kUser);
        sqlite3_bind_text(s, 5, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT");
}

void checkOurs(benchmark::State& state) {
    GLO.LogAns = kUser;
    rv::FixedNow now(kToday);
    for (auto _ : state) rvtasks::SJEKKFRIST();
}

[[gnu::noinline]] void checkRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt* q;
    sqlite3_prepare_v2(z.raw,
                       "SELECT d.TELLER FROM d JOIN o ON o.OPPDRAGNR = d.OPPDRAG WHERE d.FRISTDATO >= 1 AND d.FRISTDATO <= ?1 "
                       "AND d.OPPDRAG <> 0 AND o.OPPANSVAR = ?2 ORDER BY d.FRISTDATO, d.TELLER LIMIT 1",
                       -1, &q, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(q, 1, kToday);
        sqlite3_bind_int64(q, 2, kUser);
        const bool found = sqlite3_step(q) == SQLITE_ROW;
        sqlite3_reset(q);
        check(!found, "raw: none of the user's");
    }
    sqlite3_finalize(q);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "deadlines-bench");
        sizes.build(build);
        sizes.pair("none", [](benchmark::State& s, Size&) { checkOurs(s); }, [](benchmark::State& s, Size& z) { checkRaw(s, z); });
        const rvbench::RatioReporter& reporter = sizes.run("the deadline check at start against raw SQLite");
        sizes.print(reporter, "none", "every document overdue, none of the user's assignments", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
