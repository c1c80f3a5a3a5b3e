// The conversion of an old data folder (dataconv3) beside raw SQLite doing the copy alone: one
// INSERT ... SELECT of the matched columns per table, all in one transaction.
//
// The old folder: --rows=N records of TRAKART (1,000,000 unless told) and a tenth of that in every
// other of the 77 old tables (fewer where a unique key's field cannot hold as many values), written
// through the old definitions: every number field the record's number (within what the field
// holds), every text its digits. Each side starts from a copy of that folder's database; ours is the
// whole run (checks, verified backup, removals, renames, copies, keys, finish, commit). The ratio is
// printed after the runs. --rows=10000 makes 83,519 rows in all, --rows=100000 about ten times that
// (the total is printed). In instructions:
//   bench/run_callgrind.sh build/release convert_bench convert 'rvconvert::convertFolder(*'
//       '*::copyRaw(sqlite3*)' /tmp/bench-<you>/cg 10000
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "bench/setup_checks.h"
#include "bench/work_folder.h"
#include "convert/run.h"
#include "data/dictionary/version25.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

namespace {

namespace st = rv::storage;
namespace fs = std::filesystem;

int gRows = 1000000;
rvbench::WorkFolder work;
std::string pristine;
double oursSeconds = 0, rawSeconds = 0;
int64_t rowsRead = 0;  // every old table's rows, as the run counted them
std::vector<std::pair<std::string, double>> times;  // the run's steps and their seconds

int64_t capacity(const st::FieldDef& f) {
    switch (f.type) {
        case st::FieldType::Byte: return 255;
        case st::FieldType::Short: return 32767;
        case st::FieldType::UShort: return 65535;
        case st::FieldType::Decimal: return static_cast<int64_t>(std::pow(10, std::min(f.digits - f.places, 15))) - 1;
        case st::FieldType::String:
        case st::FieldType::CString: return static_cast<int64_t>(std::pow(10, std::min<int>(f.size, 15))) - 1;
        default: return 2000000000;
    }
}

// The most records the table holds with every field its record's number: a unique key needs one
// component that holds every number.
int64_t mostRows(const st::TableDef& def) {
    int64_t most = INT64_MAX;
    for (const auto& k : def.keys) {
        if (k.dup()) continue;
        int64_t best = 0;
        for (const auto& p : k.parts) best = std::max(best, capacity(def.fields[p.field]));
        most = std::min(most, best);
    }
    return most;
}

void fill(const st::TableDef& def, unsigned char* rec, int64_t n) {
    for (const auto& f : def.fields) {
        const int64_t v = n % (capacity(f) + 1);
        unsigned char* at = rec + f.offset;
        switch (f.type) {
            case st::FieldType::Byte: *at = static_cast<uint8_t>(v); break;
            case st::FieldType::Short: { int16_t x = static_cast<int16_t>(v); std::memcpy(at, &x, 2); break; }
            case st::FieldType::UShort: { uint16_t x = static_cast<uint16_t>(v); std::memcpy(at, &x, 2); break; }
            case st::FieldType::Long: { int32_t x = static_cast<int32_t>(v); std::memcpy(at, &x, 4); break; }
            case st::FieldType::ULong: { uint32_t x = static_cast<uint32_t>(v); std::memcpy(at, &x, 4); break; }
            case st::FieldType::Real: { double x = static_cast<double>(v) + 0.25; std::memcpy(at, &x, 8); break; }
            case st::FieldType::Decimal: rv::detail::packDecimal(at, static_cast<int>(f.size), f.digits, f.places, rv::Dec(v)); break;
            case st::FieldType::String:
            case st::FieldType::CString: {
                const std::string s = std::to_string(v);
                std::memcpy(at, s.data(), std::min<size_t>(s.size(), f.size));
                break;
            }
        }
    }
}

void buildOldFolder() {
    work.enter("convert");
    rvbench::syncAsRaw();
    const std::string folder = work.path();
    for (const rvdb25::PairSpec& p : rvdb25::pairSpecs()) {
        const st::TableDef& old = rvdb25::definition(p.oldDefinition);
        const st::TableDef& cur = *rvdb::findDefinition(p.current);
        const int64_t wanted = std::string(p.current) == "TRAKART" ? gRows : gRows / 10;
        const int64_t rows = std::min({wanted, mostRows(old), mostRows(cur)});
        st::Table& t = st::threadTable(old);
        t.nameAs(folder + "/" + cur.diskName);
        rvbench::check(t.create() == 0 && t.open() == 0, "old table");
        rvbench::check(st::beginTransaction({&t}, 60000) == 0, "transaction");
        for (int64_t i = 1; i <= rows; ++i) {
            t.clearRecord();
            fill(old, t.record(), i);
            rvbench::check(t.add() == 0, old.label.c_str());
        }
        rvbench::check(st::commitTransaction() == 0, "commit");
        t.close();
        t.nameAs({});
    }
    rvbench::check(rvconvert::markOldFolder(folder) == 0, "version");
    st::closeThreadStorage();
    pristine = folder + "/pristine.db";
    fs::copy_file(folder + "/revikon.db", pristine);
}

void freshCopy() {
    st::closeThreadStorage();
    for (const char* side : {"/revikon.db-wal", "/revikon.db-shm"}) fs::remove(work.path() + side);
    for (const auto& e : fs::directory_iterator(work.path()))
        if (e.path().extension() == ".zip" || e.path().extension() == ".log") fs::remove(e.path());
    fs::copy_file(pristine, work.path() + "/revikon.db", fs::copy_options::overwrite_existing);
}

void Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Where the time goes: each step the run tells (the backup with its check, each table's
        // copy, its keys), from when it is told until the next.
        rvconvert::Steps steps;
        std::string step;
        auto since = start;
        times.clear();
        steps.progress = [&](const std::string& text, int64_t, int64_t) {
            if (text == step) return;
            const auto now = std::chrono::steady_clock::now();
            if (!step.empty()) times.push_back({step, std::chrono::duration<double>(now - since).count()});
            step = text, since = now;
        };
        const rvconvert::Outcome out = rvconvert::convertFolder(work.path(), steps);
        times.push_back({step + " (and the finish)", std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count()});
        oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (out.code != 0) state.SkipWithError(out.cause.c_str());
        rowsRead = 0;
        for (const rvconvert::TableCount& c : out.counts) rowsRead += c.read;
    }
}

// The floor's copy: one INSERT ... SELECT of the matched columns per table, in one transaction.
__attribute__((noinline)) void copyRaw(sqlite3* db) {
    rvbench::exec(db, "BEGIN IMMEDIATE");
    for (const rvdb25::PairSpec& p : rvdb25::pairSpecs()) {
        const st::TableDef& old = rvdb25::definition(p.oldDefinition);
        const st::TableDef& cur = *rvdb::findDefinition(p.current);
        std::string to, from;
        for (int i = 0; i < p.matchCount; ++i) {
            const rvdb25::FieldMatch m = rvdb25::fieldMatches()[p.firstMatch + i];
            to += (i ? "," : "") + st::quoteIdentifier(cur.fields[m.currentField].name);
            from += (i ? "," : "") + st::quoteIdentifier(old.fields[m.oldField].name);
        }
        const std::string name = st::quoteIdentifier(cur.diskName + ".new");
        rvbench::exec(db, ("CREATE TABLE " + name + "(" + to + ")").c_str());
        rvbench::exec(db, ("INSERT INTO " + name + "(" + to + ") SELECT " + from + " FROM " + st::quoteIdentifier(cur.diskName)).c_str());
    }
    rvbench::exec(db, "COMMIT");
}

void Raw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        sqlite3* db = nullptr;
        rvbench::check(st::openSqlite(work.path() + "/revikon.db", &db) == SQLITE_OK, "raw open");
        rvbench::exec(db, "PRAGMA journal_mode=WAL");
        rvbench::exec(db, "PRAGMA synchronous=NORMAL");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        copyRaw(db);
        rawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_close(db);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rows=", 7) == 0) gRows = std::atoi(argv[i] + 7);
    benchmark::Initialize(&argc, argv);
    buildOldFolder();
    // Named convert/<rows>/<side> for bench/run_callgrind.sh (task "convert"; every run is once,
    // so --once changes nothing).
    const std::string size = "convert/" + std::to_string(gRows);
    benchmark::RegisterBenchmark((size + "/ours").c_str(), Ours)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark((size + "/raw").c_str(), Raw)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nconversion of %d TRAKART records and %d in each other table (%lld rows in all): ours %.2f s, raw INSERT ... SELECT %.2f s, ratio %.1f\n",
                gRows, gRows / 10, static_cast<long long>(rowsRead), oursSeconds, rawSeconds, rawSeconds > 0 ? oursSeconds / rawSeconds : 0.0);
    std::sort(times.begin(), times.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < times.size() && i < 8; ++i) std::printf("  %6.2f s  %s\n", times[i].second, times[i].first.c_str());
    st::closeThreadStorage();
    work.leave();
    return 0;
}
