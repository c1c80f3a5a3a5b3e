// ADMIN's new employee number beside the same UPDATEs in raw SQLite in one transaction: one
// employee renumbered in a folder of N TRAKART rows and N/10 rows in each other table of the job's
// list, at 10,000 and 100,000 (bench/sized_runs.h; --rows=N: N alone).
//
// Every table of the list is filled once per size by the storage layer, each row holding one of 100
// employees in its employee-number fields, and as plain tables of the same fields in the size's
// floor database. "ours" runs rvadmin::renumberEmployee (inside its transaction, the mail tables and INI
// included); "raw" runs, in one transaction, one UPDATE per table that sets each field equal to
// the old number to the new one. The runs go 7 -> 1007 and back, each from the number the run before
// left, so each finds the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "admin/jobs.h"
#include "bench/sized_runs.h"
#include "data/dictionary/support.h"
#include "runtime/base/decimal.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"

namespace {

namespace st = rv::storage;
using rvbench::check;
using rvbench::Size;

const st::TableDef* definition(const std::string& label) { return rvadmin::tableByLabel(label); }
void setNumber(st::Table& t, int f, long value) { rvadmin::setNumberField(t.def(), t.record(), f, value); }

std::string rawName(const char* label) { return std::string("t_") + label; }

// Row r's fields of every unique key that are not employee numbers: r + 1 each, so that the rows
// differ in every unique key.
void distinctKeys(st::Table& t, const rvadmin::NumberFields& l, int r) {
    const st::TableDef& def = t.def();
    std::vector<int> employee;
    for (const char* f : l.fields) employee.push_back(def.fieldIndex(f));
    for (const st::KeyDef& k : def.keys) {
        if (!k.unique()) continue;
        for (const st::KeyPart& part : k.parts) {
            if (std::find(employee.begin(), employee.end(), part.field) != employee.end()) continue;
            const st::FieldDef& f = def.fields[part.field];
            unsigned char* at = t.record() + f.offset;
            switch (f.type) {
                case st::FieldType::Short:
                case st::FieldType::Long: setNumber(t, part.field, r + 1); break;
                case st::FieldType::Decimal: rv::detail::packDecimal(at, static_cast<int>(f.size), f.digits, f.places, rv::Dec(r + 1)); break;
                case st::FieldType::String:
                case st::FieldType::CString: {
                    const std::string text = std::to_string(r + 1);
                    std::memcpy(at, text.data(), std::min<size_t>(text.size(), f.size));
                    break;
                }
                case st::FieldType::Byte: {
                    const uint8_t v = static_cast<uint8_t>(r % 255 + 1);
                    std::memcpy(at, &v, sizeof v);
                    break;
                }
                case st::FieldType::ULong: {
                    const uint32_t v = static_cast<uint32_t>(r + 1);
                    std::memcpy(at, &v, sizeof v);
                    break;
                }
                case st::FieldType::Real: {
                    const double v = r + 1;
                    std::memcpy(at, &v, sizeof v);
                    break;
                }
                default: {
                    std::fprintf(stderr, "%s.%s: type %d\n", def.label.c_str(), f.name.c_str(), static_cast<int>(f.type));
                    check(false, "a unique key of a type the benchmark does not fill");
                }
            }
        }
    }
}

// The tables of the job's list that the benchmark fills: all but the mail tables.
bool filled(const rvadmin::NumberFields& l) {
    return definition(l.table) && std::strcmp(l.table, "MailQ") != 0 && std::strcmp(l.table, "AttachmentQ") != 0;
}

void build(Size& z) {
    for (const rvadmin::NumberFields& l : rvadmin::employeeNumberFields()) {
        if (!filled(l)) continue;
        const st::TableDef* def = definition(l.table);
        // A row an employee: the employees, their settings and their counters.
        const bool unique = std::strcmp(l.table, "ANSKART") == 0 || std::strcmp(l.table, "CCFFG") == 0 ||
                            std::strcmp(l.table, "CCFPASS") == 0 || std::strcmp(l.table, "SysCount") == 0;
        const int rows = unique ? 100 : std::strcmp(l.table, "TRAKART") == 0 ? z.rows : z.rows / 10;
        st::Table t(*def);
        check(t.create() == 0 && t.open() == 0, l.table);
        std::string columns, insert;
        for (const char* f : l.fields) {
            const std::string c = def->fields[def->fieldIndex(f)].name;
            columns += (columns.empty() ? "" : ", ") + c + " INTEGER";
            insert += insert.empty() ? "?" : ", ?";
        }
        rvbench::exec(z.raw, ("CREATE TABLE " + rawName(l.table) + "(" + columns + ")").c_str());
        sqlite3_stmt* add = nullptr;
        check(sqlite3_prepare_v2(z.raw, ("INSERT INTO " + rawName(l.table) + " VALUES(" + insert + ")").c_str(), -1, &add, nullptr) ==
                  SQLITE_OK,
              "raw prepare");
        check(st::beginTransaction({&t}) == 0, "begin");
        rvbench::exec(z.raw, "BEGIN");
        for (int r = 0; r < rows; ++r) {
            const long n = unique ? r + 1 : r % 100 + 1;
            t.clearRecord();
            int k = 1;
            for (const char* f : l.fields) {
                setNumber(t, def->fieldIndex(f), n);
                sqlite3_bind_int64(add, k++, n);
            }
            distinctKeys(t, l, r);
            check(t.add() == 0, l.table);
            check(sqlite3_step(add) == SQLITE_DONE, "raw insert");
            sqlite3_reset(add);
        }
        check(st::commitTransaction() == 0, "commit");
        rvbench::exec(z.raw, "COMMIT");
        sqlite3_finalize(add);
        t.close();
    }
    st::closeThreadStorage();
}

// The employee's number now, on each side at each size: the runs go 7 -> 1007 and back, and a run
// of an odd number of iterations leaves it at 1007 for the next.
std::map<std::pair<int, bool>, long> numberNow;

long& numberOf(const Size& z, bool ours) {
    auto [at, fresh] = numberNow.try_emplace({z.rows, ours}, 7);
    return at->second;
}

void renumberOurs(benchmark::State& state, Size& z) {
    long& from = numberOf(z, true);
    for (auto _ : state) {
        const long to = from == 7 ? 1007 : 7;
        const rvadmin::RenumberOutcome out = rvadmin::renumberEmployee(from, to);
        check(out.committed, "renumbered");
        from = to;
    }
}

void renumberRaw(benchmark::State& state, Size& z) {
    std::vector<sqlite3_stmt*> updates;
    for (const rvadmin::NumberFields& l : rvadmin::employeeNumberFields()) {
        if (!filled(l)) continue;
        const st::TableDef* def = definition(l.table);
        std::string sets, where;
        for (const char* f : l.fields) {
            const std::string c = def->fields[def->fieldIndex(f)].name;
            sets += (sets.empty() ? "" : ", ") + c + " = CASE WHEN " + c + " = ?1 THEN ?2 ELSE " + c + " END";
            where += (where.empty() ? "" : " OR ") + c + " = ?1";
        }
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(z.raw, ("UPDATE " + rawName(l.table) + " SET " + sets + " WHERE " + where).c_str(), -1, &s, nullptr) ==
                  SQLITE_OK,
              "raw prepare");
        updates.push_back(s);
    }
    long& from = numberOf(z, false);
    for (auto _ : state) {
        const long to = from == 7 ? 1007 : 7;
        rvbench::exec(z.raw, "BEGIN");
        for (sqlite3_stmt* s : updates) {
            sqlite3_bind_int64(s, 1, from);
            sqlite3_bind_int64(s, 2, to);
            check(sqlite3_step(s) == SQLITE_DONE, "raw update");
            sqlite3_reset(s);
        }
        rvbench::exec(z.raw, "COMMIT");
        from = to;
    }
    for (sqlite3_stmt* s : updates) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvdb::GLO = {};
    // Every table of the dictionary registered with the storage layer, as a program's first use of
    // one does: the job's list finds its tables among those registered, and without this found
    // CCFPASS alone (100 rows), so that nothing of the sizes was measured.
    rvdb::definition(0);
    {
        rvbench::Sizes sizes(options, "renumber-bench");
        sizes.build(build);
        sizes.pair("renumber", renumberOurs, renumberRaw);
        const rvbench::RatioReporter& reporter = sizes.run("A new employee number against the same UPDATEs in raw SQLite");
        sizes.print(reporter, "renumber", "one employee, N time lines, N/10 rows a table", 2.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
