// The standard object import beside raw SQLite doing the same lookups and writes, on registers of
// 10,000 and 100,000 objects (bench/sized_runs.h), each with a line file of as many lines.
//
// A register of N objects (number i, organisation number 900000000 + i) is built for each size by
// the storage layer, and as a plain table with the same indexes in a database of its own; the line
// file holds N lines in the register's own format, nine in ten for an object of the register (its
// number and organisation number, a new name) and every tenth for a new one. "import/ours" is
// IMP_STD_OBJ as the import dialog runs it (its progress window driven by the robot's clock);
// "import/raw" is the floor: it reads the same file, makes the same lookups, each through an index
// (number, organisation number, personal number, references, the blank ones passed over), and one
// update or insert per line, committed every 100 lines. Each run starts from the register as built
// (both databases put back from copies made after the build, outside the timing).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/as_built.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/objects/objects.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// Line n of a file of `lines` for a register of `objects`: object n (every tenth a number the
// register does not hold) with a new name.
long lineNumber(int n, int objects) { return n % 10 == 0 ? objects + n : n; }
std::string line(int n, int objects) {
    std::string l(508, ' ');
    const std::string nr = std::to_string(lineNumber(n, objects)), name = "Importert " + std::to_string(n), sort = "I" + std::to_string(n);
    l.replace(14 - nr.size(), nr.size(), nr);
    l.replace(14, name.size(), name);
    l.replace(54, sort.size(), sort);
    const std::string org = std::to_string(900000000 + lineNumber(n, objects));
    l.replace(392, org.size(), org);
    l.erase(l.find_last_not_of(' ') + 1);
    return l;
}

std::string fileOf(const Size& z) { return z.folder.path() + "/objekter.txt"; }

void build(Size& z) {
    const int objects = z.rows;
    GLO.LogAns = 1;
    {
        rvint::TableUse use{Objekt};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Objekt.table()}) == 0, "begin");
        for (int i = 1; i <= objects; ++i) {
            Objekt.table().clearRecord();
            OBJ.ID = i;
            OBJ.NR = i;
            OBJ.NAVN = "Objekt " + std::to_string(i);
            OBJ.SORT = "O" + std::to_string(i);
            OBJ.ORGNR = std::to_string(900000000 + i);
            check(Objekt.table().add() == 0, "add object");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
    {
        std::ofstream out(fileOf(z), std::ios::binary);
        for (int n = 1; n <= objects; ++n) out << line(n, objects) << "\r\n";
    }
    exec(z.raw,
         "CREATE TABLE o(id INTEGER PRIMARY KEY, nr INTEGER, navn TEXT, sort TEXT, adr1 TEXT, adr2 TEXT, adr3 TEXT, postnr TEXT,"
         " poststed TEXT, lan TEXT, att TEXT, tlf TEXT, fax TEXT, mob TEXT, epost TEXT, orgnr TEXT, persnr TEXT, ref1 TEXT,"
         " ref2 TEXT); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?, ?, ?, ?, '', '', '', '', '', '', '', '', '', '', '', ?, '', '', '')", -1, &s,
                       nullptr);
    for (int i = 1; i <= objects; ++i) {
        const std::string name = "Objekt " + std::to_string(i), sort = "O" + std::to_string(i), org = std::to_string(900000000 + i);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_int(s, 2, i);
        sqlite3_bind_text(s, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, org.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(z.raw,
         "COMMIT; CREATE INDEX o_nr ON o(nr); CREATE INDEX o_org ON o(orgnr COLLATE NOCASE);"
         "CREATE INDEX o_pers ON o(persnr COLLATE NOCASE); CREATE INDEX o_r1 ON o(ref1 COLLATE NOCASE);"
         "CREATE INDEX o_r2 ON o(ref2 COLLATE NOCASE)");
    // The register as built, which every run starts from.
    rvbench::keepAsBuilt(z);
}


long objects() {
    rvint::TableUse use{Objekt};
    return Objekt.table().records();
}

void importOurs(benchmark::State& state, Size& z) {
    rvbench::putBackAsBuilt(z);
    for (auto _ : state) {
        rv::ui::Robot r;
        const std::string file = fileOf(z);
        r.start([file] {
            GLO.EXT_Filnavn = file;
            rvobjects::IMP_STD_OBJ(false);
        });
        while (true) {
            r.settle();
            if (r.openWindows().empty()) break;
            r.advanceClock(1);
        }
    }
    check(objects() == z.rows + z.rows / 10, "the import");
}

void importRaw(benchmark::State& state, Size& z) {
    rvbench::putBackAsBuilt(z);
    const char* keys[] = {"nr", "orgnr", "persnr", "ref1", "ref2"};
    sqlite3_stmt* by[5];
    for (int i = 0; i < 5; ++i)
        sqlite3_prepare_v2(z.raw,
                           (std::string("SELECT id FROM o WHERE ") + keys[i] + (i == 0 ? " = ?" : " = ? COLLATE NOCASE") + " ORDER BY id LIMIT 1")
                               .c_str(),
                           -1, &by[i], nullptr);
    sqlite3_stmt *update, *insert;
    sqlite3_prepare_v2(z.raw,
                       "UPDATE o SET nr = ?2, navn = ?3, sort = ?4, adr1 = ?5, adr2 = ?6, adr3 = ?7, postnr = ?8, poststed = ?9, lan = ?10,"
                       " att = ?11, tlf = ?12, fax = ?13, mob = ?14, epost = ?15, orgnr = ?16, persnr = ?17, ref1 = ?18, ref2 = ?19"
                       " WHERE id = ?1",
                       -1, &update, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)",
                       -1, &insert, nullptr);
    struct Field {
        size_t from, width;
    };
    const Field fields[] = {{15, 40},  {55, 10},  {65, 40},  {105, 40}, {145, 40}, {185, 10}, {195, 35}, {230, 3}, {233, 40},
                            {273, 20}, {293, 20}, {313, 20}, {333, 60}, {393, 9},  {402, 11}, {469, 20}, {489, 20}};
    auto at = [](const std::string& l, size_t from, size_t width) {
        std::string v = l.size() < from ? std::string() : l.substr(from - 1, width);
        v.erase(v.find_last_not_of(' ') + 1);
        return v;
    };
    long added = 0;
    for (auto _ : state) {
        std::ifstream in(fileOf(z), std::ios::binary);
        std::string l;
        int batch = 0;
        sqlite3_int64 next = 10000000;
        while (std::getline(in, l)) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            const long nr = std::atol(at(l, 2, 13).c_str());
            const std::string values[] = {"", at(l, 393, 9), at(l, 402, 11), at(l, 469, 20), at(l, 489, 20)};
            sqlite3_int64 found = 0;
            bool conflicting = false;
            for (int k = 0; k < 5; ++k) {
                if (k == 0 ? nr == 0 : values[k].empty()) continue;
                if (k == 0) sqlite3_bind_int64(by[0], 1, nr);
                else sqlite3_bind_text(by[k], 1, values[k].c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(by[k]) == SQLITE_ROW) {
                    const sqlite3_int64 id = sqlite3_column_int64(by[k], 0);
                    if (found && found != id) conflicting = true;
                    if (!found) found = id;
                }
                sqlite3_reset(by[k]);
            }
            if (conflicting) continue;
            if (batch == 0) exec(z.raw, "BEGIN");
            sqlite3_stmt* w = found ? update : insert;
            sqlite3_bind_int64(w, 1, found ? found : ++next);
            sqlite3_bind_int64(w, 2, nr);
            std::string texts[17];
            for (int f = 0; f < 17; ++f) {
                texts[f] = at(l, fields[f].from, fields[f].width);
                sqlite3_bind_text(w, 3 + f, texts[f].c_str(), -1, SQLITE_STATIC);
            }
            sqlite3_step(w);
            sqlite3_reset(w);
            added += found ? 0 : 1;
            if (++batch == 100) {
                exec(z.raw, "COMMIT");
                batch = 0;
            }
        }
        if (batch) exec(z.raw, "COMMIT");
    }
    check(added == z.rows / 10, "the raw import");
    for (sqlite3_stmt* s : by) sqlite3_finalize(s);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "object-import-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
    }
    sizes.pair("import", importOurs, importRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("standard object import");
    sizes.print(reporter, "import", "N lines into N objects", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
