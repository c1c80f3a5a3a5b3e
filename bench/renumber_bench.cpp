// ADMIN's new employee number beside the same UPDATEs in raw SQLite in one transaction: one
// employee renumbered in a folder of 1,000,000 TRAKART rows and 100,000 rows in each other table of
// the job's list (--rows=N: N TRAKART rows and N/10 in the others).
//
// Every table of the list is filled once by the storage layer, each row holding one of 100
// employees in its employee-number fields, and as plain tables of the same fields in a database of
// its own. "ours" runs rvadmin::renumberEmployee (inside its transaction, the mail tables and INI
// included); "raw" runs, in one transaction, one UPDATE per table that sets each field equal to
// the old number to the new one. The runs go 7 -> 1007 and back, so each finds the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/jobs.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"

namespace {

namespace st = rv::storage;
using rvbench::check;

int traRows = 1000000;

const st::TableDef* definition(const std::string& label) { return rvadmin::tableByLabel(label); }
void setNumber(st::Table& t, int f, long value) { rvadmin::setNumberField(t.def(), t.record(), f, value); }

std::string rawName(const char* label) { return std::string("t_") + label; }

struct Data {
    std::string folder;
    std::filesystem::path old;

    void build() {
        char templ[] = "/tmp/rv-renumber-bench-XXXXXX";
        check(mkdtemp(templ) != nullptr, "temporary folder");
        folder = templ;
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        sqlite3* raw = nullptr;
        check(st::openSqlite("raw.db", &raw) == SQLITE_OK, "raw open");
        rvbench::exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
        for (const rvadmin::NumberFields& l : rvadmin::employeeNumberFields()) {
            const st::TableDef* def = definition(l.table);
            if (!def || std::strcmp(l.table, "MailQ") == 0 || std::strcmp(l.table, "AttachmentQ") == 0) continue;
            const bool unique = std::strcmp(l.table, "ANSKART") == 0 || std::strcmp(l.table, "CCFFG") == 0 ||
                                std::strcmp(l.table, "CCFPASS") == 0;
            const int rows = unique ? 100 : std::strcmp(l.table, "TRAKART") == 0 ? traRows : traRows / 10;
            st::Table t(*def);
            check(t.create() == 0 && t.open() == 0, l.table);
            std::string columns, insert;
            for (const char* f : l.fields) {
                const std::string c = def->fields[def->fieldIndex(f)].name;
                columns += (columns.empty() ? "" : ", ") + c + " INTEGER";
                insert += insert.empty() ? "?" : ", ?";
            }
            rvbench::exec(raw, ("CREATE TABLE " + rawName(l.table) + "(" + columns + ")").c_str());
            sqlite3_stmt* add = nullptr;
            check(sqlite3_prepare_v2(raw, ("INSERT INTO " + rawName(l.table) + " VALUES(" + insert + ")").c_str(), -1, &add, nullptr) == SQLITE_OK,
                  "raw prepare");
            check(st::beginTransaction({&t}) == 0, "begin");
            rvbench::exec(raw, "BEGIN");
            for (int r = 0; r < rows; ++r) {
                const long n = unique ? r + 1 : r % 100 + 1;
                t.clearRecord();
                int k = 1;
                for (const char* f : l.fields) {
                    setNumber(t, def->fieldIndex(f), n);
                    sqlite3_bind_int64(add, k++, n);
                }
                for (size_t i = 0; i < def->fields.size(); ++i)
                    if (def->fields[i].name == "ID" && def->fields[i].type == st::FieldType::Long) setNumber(t, static_cast<int>(i), r + 1);
                check(t.add() == 0, l.table);
                check(sqlite3_step(add) == SQLITE_DONE, "raw insert");
                sqlite3_reset(add);
            }
            check(st::commitTransaction() == 0, "commit");
            rvbench::exec(raw, "COMMIT");
            sqlite3_finalize(add);
            t.close();
        }
        sqlite3_close(raw);
        st::closeThreadStorage();
    }
    void tearDown() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
} data;

void renumberOurs(benchmark::State& state) {
    long from = 7, to = 1007;
    for (auto _ : state) {
        const rvadmin::RenumberOutcome out = rvadmin::renumberEmployee(from, to);
        check(out.committed, "renumbered");
        std::swap(from, to);
    }
    st::closeThreadStorage();
}

void renumberRaw(benchmark::State& state) {
    sqlite3* db = nullptr;
    check(st::openSqlite("raw.db", &db) == SQLITE_OK, "raw open");
    std::vector<sqlite3_stmt*> updates;
    for (const rvadmin::NumberFields& l : rvadmin::employeeNumberFields()) {
        const st::TableDef* def = definition(l.table);
        if (!def || std::strcmp(l.table, "MailQ") == 0 || std::strcmp(l.table, "AttachmentQ") == 0) continue;
        std::string sets, where;
        for (const char* f : l.fields) {
            const std::string c = def->fields[def->fieldIndex(f)].name;
            sets += (sets.empty() ? "" : ", ") + c + " = CASE WHEN " + c + " = ?1 THEN ?2 ELSE " + c + " END";
            where += (where.empty() ? "" : " OR ") + c + " = ?1";
        }
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, ("UPDATE " + rawName(l.table) + " SET " + sets + " WHERE " + where).c_str(), -1, &s, nullptr) == SQLITE_OK,
              "raw prepare");
        updates.push_back(s);
    }
    long from = 7, to = 1007;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* s : updates) {
            sqlite3_bind_int64(s, 1, from);
            sqlite3_bind_int64(s, 2, to);
            check(sqlite3_step(s) == SQLITE_DONE, "raw update");
            sqlite3_reset(s);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        std::swap(from, to);
    }
    for (sqlite3_stmt* s : updates) sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (options.rows > 0) traRows = options.rows;
    rvdb::GLO = {};
    data.build();
    options.apply(benchmark::RegisterBenchmark("renumber/ours", renumberOurs)->Unit(benchmark::kMillisecond));
    options.apply(benchmark::RegisterBenchmark("renumber/raw", renumberRaw)->Unit(benchmark::kMillisecond));
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("A new employee number against the same UPDATEs in raw SQLite");
    rvbench::RatioReporter::Times o, r;
    if (reporter.pair("renumber/ours", "renumber/raw", o, r))
        rvbench::printRatio("one employee renumbered over " + std::to_string(traRows) + " time lines and " + std::to_string(traRows / 10) +
                                " rows in each other table",
                            o, r, 1e3, "ms", 2.0);
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
