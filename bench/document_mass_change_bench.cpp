// The folder step of the documents' mass change beside raw SQLite doing the same update, on data
// folders of 10,000 and 100,000 documents (bench/sized_runs.h).
//
// Each size is built once by the storage layer: N documents, half of them under F:\DOK\ and half
// under F:\ANNET\, and the same as a plain table of its own in a database beside it: d (the
// counter the row id, the file name with an index on it, as ours keeps DOK:KeyFil).
// - "folder": ours runs the mass change's pass (changeDocuments) moving F:\DOK to G:\ARKIV: every
//   document's counter and version read first, then the changed ones written by counter in short
//   transactions (the pass back to F:\DOK between iterations, untimed). Raw, the floor: one UPDATE
//   of the same rows in one transaction.
// The table gives ours over raw for both sizes and how each side grows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/templates/templates.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

std::string fileOf(int i) { return std::string(i % 2 == 0 ? "F:\\DOK\\" : "F:\\ANNET\\") + std::to_string(i) + ".doc"; }

void build(Size& z) {
    {
        rvint::TableUse use{DOKFIL, MESBOX};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&DOKFIL.table()}) == 0, "begin");
        for (int i = 1; i <= z.rows; ++i) {
            DOKFIL.table().clearRecord();
            DOK.TELLER = rv::Dec(i);
            DOK.AKTIV_ANSATT = 1 + i % 20;
            DOK.ANSATT = 1 + i % 20;
            DOK.FILNAVN = fileOf(i);
            DOK.KATEGORI = "BRV";
            check(DOKFIL.table().add() == 0, "add");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
    exec(z.raw, "CREATE TABLE d(teller INTEGER PRIMARY KEY, aktiv INTEGER, ansatt INTEGER, filnavn TEXT, kategori TEXT);"
                "CREATE INDEX d_fil ON d(filnavn); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "INSERT INTO d VALUES(?, ?, ?, ?, 'BRV')", -1, &s, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        const std::string file = fileOf(i);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, 1 + i % 20);
        sqlite3_bind_int(s, 3, 1 + i % 20);
        sqlite3_bind_text(s, 4, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(z.raw, "COMMIT");
}

rvtemplates::DocumentChange folderStep(const char* from, const char* to) {
    rvtemplates::DocumentChange c;
    c.folder = true;
    c.folderFrom = from;
    c.folderTo = to;
    return c;
}

void folderOurs(benchmark::State& state, Size& z) {
    const long moved = z.rows / 2;
    for (auto _ : state) {
        state.PauseTiming();
        rvtemplates::changeDocuments(folderStep("G:\\ARKIV", "F:\\DOK"));
        state.ResumeTiming();
        const rvtemplates::DocumentChangeResult r = rvtemplates::changeDocuments(folderStep("F:\\DOK", "G:\\ARKIV"));
        check(r.changed == moved && r.left.empty(), "the pass");
    }
}

void folderRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        state.PauseTiming();
        exec(z.raw, "UPDATE d SET filnavn = 'F:\\DOK' || substr(filnavn, 9) WHERE filnavn LIKE 'G:\\ARKIV\\%'");
        state.ResumeTiming();
        exec(z.raw, "BEGIN; UPDATE d SET filnavn = 'G:\\ARKIV' || substr(filnavn, 7) WHERE filnavn LIKE 'F:\\DOK\\%'; COMMIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "document-mass-change-bench");
        sizes.build(build);
        sizes.pair("folder", folderOurs, folderRaw);
        const rvbench::RatioReporter& reporter = sizes.run("documents' mass change against raw SQLite");
        sizes.print(reporter, "folder", "folder step over every document", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
