// The journal register's first page of the inquiry type "Prospekt" over N entries (10,000 and
// 100,000: bench/sized_runs.h), one in a hundred of them an inquiry, beside raw SQLite reading the
// same rows.
//
// Built once for each size, by the storage layer and as plain tables (the same columns the list
// reads, an index on the date order and the inquiries by id) in a database of their own: N entries
// of five registrants, every hundredth with an inquiry of one of the four types, every fourth of
// those a prospect. "ours" opens TBLJOURNAL headless as a user would, chooses "Alle" and then the
// type "Prospekt" (the list reads its page for each choice: the own entries without an inquiry,
// everybody's without, the prospects); "raw" is the floor: the same three pages, each one statement
// in the date order with the private and type terms, each row's shown cells formatted through
// their pictures.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "journal/journal.h"
#include "runtime/base/ini.h"
#include "runtime/base/picture.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

int page = 0;  // the rows the list shows, which the raw reads take as their page

bool inquiryOf(int i) { return i % 100 == 0; }
int typeOf(int i) { return 10 * (1 + (i / 100) % 4); }  // 10, 20, 30 (a prospect), 40
std::string subjectOf(int i) { return "Journalføring " + std::to_string(100000 + i); }

void build(Size& z) {
    GLO.LogAns = 1;
    GLO.SystemINI = z.folder.path() + "/RVSYSTEM.INI";  // every size's says the same
    rv::putIni("Default", "UseInquiries", "1", GLO.SystemINI.clip());
    rv::storage::Table& j = Journal.table();
    rv::storage::Table& q = Jouinc.table();
    check(j.create() == 0 && j.open() == 0 && q.create() == 0 && q.open() == 0, "tables");
    check(rv::storage::beginTransaction({&j, &q}) == 0, "begin");
    for (int i = 1; i <= z.rows; ++i) {
        j.clearRecord();
        JOU.ID = i;
        JOU.DATO = 80000 + i / 20;
        JOU.TID = 1 + (i % 20) * 100000;
        JOU.EMNE = subjectOf(i);
        JOU.REGAV = 1 + i % 5;
        JOU.PRIVAT = i % 7 == 0 ? "1" : " ";
        check(j.add() == 0, "add entry");
        if (!inquiryOf(i)) continue;
        q.clearRecord();
        JIC.ID = i;
        JIC.CALLTYPE = static_cast<int16_t>(typeOf(i));
        JIC.PRIORITY = 5;
        check(q.add() == 0, "add inquiry");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    rv::storage::closeThreadStorage();

    exec(z.raw, "CREATE TABLE j(id INTEGER PRIMARY KEY, dato INTEGER, tid INTEGER, emne TEXT, regav INTEGER, privat TEXT);"
                "CREATE TABLE i(id INTEGER PRIMARY KEY, calltype INTEGER, closedby INTEGER); BEGIN");
    sqlite3_stmt* e;
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "INSERT INTO j VALUES(?,?,?,?,?,?)", -1, &e, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO i VALUES(?,?,0)", -1, &s, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        const std::string subject = subjectOf(i);
        sqlite3_bind_int(e, 1, i);
        sqlite3_bind_int(e, 2, 80000 + i / 20);
        sqlite3_bind_int(e, 3, 1 + (i % 20) * 100000);
        sqlite3_bind_text(e, 4, subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(e, 5, 1 + i % 5);
        sqlite3_bind_text(e, 6, i % 7 == 0 ? "1" : " ", -1, SQLITE_STATIC);
        sqlite3_step(e);
        sqlite3_reset(e);
        if (!inquiryOf(i)) continue;
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, typeOf(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(e);
    sqlite3_finalize(s);
    exec(z.raw, "COMMIT; CREATE INDEX j_dato ON j(dato DESC, tid DESC, id); CREATE INDEX j_regav ON j(regav, dato DESC, tid DESC, id)");
}

// The register at its first page of prospects.
struct List {
    rv::ui::Robot r;
    rv::ui::Robot::WindowRef w = open();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    List() {
        w.choose("Alle");
        w.chooseRow(w.findKind(rv::ui::ControlKind::DropList), 3);
    }
    rv::ui::Robot::WindowRef open() {
        r.start([] {
            GLO.TMP_ID = 0;
            GLO.TMP_ID_1 = 0;
            rvjournal::TBLJOURNAL();
        });
        return r.window("Journal - Alle");
    }
    void close() {
        w.close();
        r.settle();
    }
};

// The newest prospect: the highest multiple of 100 whose type is 30, not private.
std::string newestProspect(int rows) {
    for (int i = rows / 100 * 100; i > 0; i -= 100)
        if (typeOf(i) == 30 && i % 7 != 0) return subjectOf(i);
    return {};
}

void prospectsOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        List l;
        const auto cells = l.w.cells(l.list, 4);
        check(!cells.empty() && cells.front() == newestProspect(z.rows), "the first page of prospects");
        l.close();
    }
}

void prospectsRaw(benchmark::State& state, Size& z) {
    const char* const pages[] = {
        "SELECT dato, tid, emne FROM j WHERE regav = ?1 AND (privat <> '1' OR regav = ?1) AND NOT EXISTS "
        "(SELECT 1 FROM i WHERE i.id = j.id) ORDER BY regav, dato DESC, tid DESC, id LIMIT ?2",
        "SELECT dato, tid, emne FROM j WHERE (privat <> '1' OR regav = ?1) AND NOT EXISTS "
        "(SELECT 1 FROM i WHERE i.id = j.id) ORDER BY dato DESC, tid DESC, id LIMIT ?2",
        "SELECT dato, tid, emne FROM j WHERE (privat <> '1' OR regav = ?1) AND EXISTS "
        "(SELECT 1 FROM i WHERE i.id = j.id AND calltype = 30 AND closedby = 0) ORDER BY dato DESC, tid DESC, id LIMIT ?2"};
    for (auto _ : state) {
        std::string first;
        for (const char* sql : pages) {
            sqlite3_stmt* s;
            sqlite3_prepare_v2(z.raw, sql, -1, &s, nullptr);
            sqlite3_bind_int(s, 1, 1);
            sqlite3_bind_int(s, 2, page);
            std::vector<std::string> cells;
            first.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                cells.push_back(rv::format(rv::Dec(sqlite3_column_int(s, 0)), "@d6.b"));
                cells.push_back(rv::format(rv::Dec(sqlite3_column_int(s, 1)), "@t1"));
                const char* subject = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                cells.push_back(rv::formatText(subject, "@s50"));
                if (first.empty()) first = subject;
            }
            sqlite3_finalize(s);
        }
        check(first == newestProspect(z.rows), "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "journal-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
        if (page == 0) {  // the list's rows, the same at every size
            List l;
            l.w.chooseRow(l.w.findKind(rv::ui::ControlKind::DropList), 2);  // every entry: a full page
            page = static_cast<int>(l.w.cells(l.list, 4).size());
            l.close();
            rv::storage::closeThreadStorage();
            check(page > 1, "the list's page");
        }
    }
    sizes.pair("prospects", prospectsOurs, prospectsRaw);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("the journal's first page of prospects");
    sizes.print(reporter, "prospects", "the first page of one type among N entries", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
