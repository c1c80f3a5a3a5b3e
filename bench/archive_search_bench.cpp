// The experience archive's document search over 200,000 documents (and 20,000, for the growth), each with a description and a
// keyword, beside raw SQLite doing the same reads and tests and writing the same hits.
//
// Built once in a temporary data folder, by the storage layer and as plain tables as wide as ours
// (bench/setup_checks.h floorTable) in a database of its own. One document in ten has a
// description with "AVTALE", one in two carries the keyword SKATT; the dates spread over 400 days.
// - "dates": the date driver (the last 200 days, newest first), "occurs in" AVTALE and the keyword
//   tested on each document read.
// - "all": no driver criterion (every document by counter), the same two tests.
// Ours is the run as the criteria window starts it: its progress window driven through its timer
// ticks, the hits written to the run's own table and its keys built at the end. The floor: the
// same walk in the driver's order, the description upper-cased with the same table and searched,
// the keyword looked up by its index, each hit inserted in one transaction and the index made at
// the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/documents/archive_search.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/collation.h"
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

constexpr int kFirstDate = 80000, kDays = 400, kFrom = kFirstDate + 200, kTo = kFirstDate + kDays;

int dateOf(int d) { return kFirstDate + d % kDays; }
std::string textOf(int d) { return (d % 10 == 0 ? "Avtale nr " : "Brev nr ") + std::to_string(d); }
bool carries(int d) { return d % 2 == 0; }

void build(Size& z) {
    {
        rvint::TableUse use{DOKFIL, STIKKORD};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&DOKFIL.table(), &STIKKORD.table()}) == 0, "begin");
        for (int d = 1; d <= z.rows; ++d) {
            DOKFIL.clearRecord();
            DOK.TELLER = rv::Dec(d);
            DOK.DATO = rv::Dec(dateOf(d));
            DOK.BESKRIVELSE = textOf(d);
            DOK.KUNDE = 1 + d % 100;
            DOK.OPPDRAG = rv::Dec(1 + d % 100);
            DOK.ANSATT = 1;
            DOK.KATEGORI = "100";
            check(DOKFIL.add() == 0, "add document");
            STIKKORD.clearRecord();
            STI.ID = rv::Dec(d);
            STI.DOKTELLER = rv::Dec(d);
            STI.STIKKORD = carries(d) ? "SKATT" : "ARV";
            check(STIKKORD.add() == 0, "add keyword");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "d", DOKFIL.def());
    rvbench::floorTable(raw, "s", STIKKORD.def());
    exec(raw, "BEGIN");
    sqlite3_stmt *doc, *word;
    sqlite3_prepare_v2(raw, "INSERT INTO d(TELLER, DATO, BESKRIVELSE, KUNDE, OPPDRAG, ANSATT, KATEGORI) VALUES(?, ?, ?, ?, ?, 1, '100')", -1,
                       &doc, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO s(ID, DOKTELLER, STIKKORD) VALUES(?, ?, ?)", -1, &word, nullptr);
    for (int d = 1; d <= z.rows; ++d) {
        const std::string text = textOf(d);
        sqlite3_bind_int(doc, 1, d);
        sqlite3_bind_int(doc, 2, dateOf(d));
        sqlite3_bind_text(doc, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(doc, 4, 1 + d % 100);
        sqlite3_bind_int(doc, 5, 1 + d % 100);
        sqlite3_step(doc);
        sqlite3_reset(doc);
        sqlite3_bind_int(word, 1, d);
        sqlite3_bind_int(word, 2, d);
        sqlite3_bind_text(word, 3, carries(d) ? "SKATT" : "ARV", -1, SQLITE_STATIC);
        sqlite3_step(word);
        sqlite3_reset(word);
    }
    sqlite3_finalize(doc);
    sqlite3_finalize(word);
    exec(raw, "COMMIT");
}

rvdocuments::ArchiveCriteria criteria(bool byDate) {
    rvdocuments::ArchiveCriteria c;
    c.DOKUMENTBESKRIVELSE_FILTER = "AVTALE";
    c.STIKKORD_DOK = "SKATT";
    if (byDate) c.DOKDATOFRA_FILTER = kFrom, c.DOKDATOTIL_FILTER = kTo;
    return c;
}

void searchOurs(benchmark::State& state, bool byDate) {
    const rvdocuments::ArchiveCriteria c = criteria(byDate);
    for (auto _ : state) {
        rv::ui::Robot r;
        bool done = false, ok = false;
        r.start([&] {
            rvdocuments::ArchiveTables tables;
            ok = tables.ok() && rvdocuments::ERFA_DOK2_SRC(c);
            done = true;
        });
        while (!done) {
            r.advanceClock(20);
            r.settle();
        }
        check(ok, "search");
    }
}

void searchRaw(benchmark::State& state, Size& z, bool byDate) {
    sqlite3* db = z.raw;
    const char* walk = byDate ? "SELECT TELLER, DATO, BESKRIVELSE FROM d WHERE DATO >= ?1 AND DATO <= ?2 ORDER BY DATO DESC, TELLER DESC"
                              : "SELECT TELLER, DATO, BESKRIVELSE FROM d ORDER BY TELLER";
    sqlite3_stmt *read, *word, *hit;
    sqlite3_prepare_v2(db, walk, -1, &read, nullptr);
    sqlite3_prepare_v2(db, "SELECT 1 FROM s WHERE STIKKORD = ?1 COLLATE NOCASE AND DOKTELLER = ?2 LIMIT 1", -1, &word, nullptr);
    for (auto _ : state) {
        exec(db, "DROP TABLE IF EXISTS hits");
        exec(db, "CREATE TABLE hits(TELLER INTEGER, DATO INTEGER)");
        sqlite3_prepare_v2(db, "INSERT INTO hits VALUES(?, ?)", -1, &hit, nullptr);
        exec(db, "BEGIN");
        if (byDate) {
            sqlite3_bind_int(read, 1, kFrom);
            sqlite3_bind_int(read, 2, kTo);
        }
        long found = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(read, 2)));
            rv::upperAnsiInPlace(text.data(), text.size());
            if (text.find("AVTALE") == std::string::npos) continue;
            sqlite3_bind_text(word, 1, "SKATT", -1, SQLITE_STATIC);
            sqlite3_bind_int64(word, 2, sqlite3_column_int64(read, 0));
            const bool has = sqlite3_step(word) == SQLITE_ROW;
            sqlite3_reset(word);
            if (!has) continue;
            sqlite3_bind_int64(hit, 1, sqlite3_column_int64(read, 0));
            sqlite3_bind_int64(hit, 2, sqlite3_column_int64(read, 1));
            sqlite3_step(hit);
            sqlite3_reset(hit);
            ++found;
        }
        sqlite3_reset(read);
        sqlite3_finalize(hit);
        exec(db, "CREATE UNIQUE INDEX hits_teller ON hits(TELLER)");
        exec(db, "CREATE INDEX hits_dato ON hits(DATO DESC)");
        exec(db, "COMMIT");
        check(found > 0, "raw hits");
    }
    sqlite3_finalize(read);
    sqlite3_finalize(word);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "archive-search-bench", {20000, 200000});
        sizes.build(build);
        sizes.pair(
            "dates", [](benchmark::State& s, Size&) { searchOurs(s, true); }, [](benchmark::State& s, Size& z) { searchRaw(s, z, true); });
        sizes.pair(
            "all", [](benchmark::State& s, Size&) { searchOurs(s, false); }, [](benchmark::State& s, Size& z) { searchRaw(s, z, false); });
        const rvbench::RatioReporter& reporter = sizes.run("the experience archive's document search against raw SQLite");
        sizes.print(reporter, "dates", "the date driver, description and keyword tested", 3.0);
        sizes.print(reporter, "all", "no driver criterion, description and keyword tested", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
