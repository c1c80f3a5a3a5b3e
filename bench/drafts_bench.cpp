// The registration of the user's document drafts (OPPDATER_DOKKLADD) beside copying the same files
// and writing the same rows in raw SQLite.
//
// Built for 2,000 drafts (bench/sized_runs.h) in a temporary data folder: 2,000 source files of
// 50 kB, each drafted for customer 1 ("Bench"); the archive root "arch/", its half-year folder made
// before each run so that nothing is told. The files (sources and archive) lie in a folder of
// their own in /dev/shm: on the shared machine's disk an fsync took up to a second under load,
// which both sides pay per file and which would be all that is measured; there the file work
// itself is (the database stays in the data folder, as in every other benchmark). Each repetition drafts the files
// again (not timed) and registers them all: per draft a new file of the archive reserved (its note
// committed first), the source copied into it and synced, then the document added, the draft
// deleted and the note confirmed in one transaction (the sources are kept).
// The floor, per draft: the same file copied with one exclusive create, its writes and an fsync
// (the copy made durable as ours is), then one transaction of raw SQLite that inserts the document
// row and deletes the draft row, in plain tables as wide as ours (bench/setup_checks.h floorTable).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/lookups/naming.h"
#include "core/templates/drafts.h"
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
namespace fs = std::filesystem;

constexpr long kUser = 1;
constexpr size_t kFileBytes = 50 * 1024;

// The files' folder, made once and removed at the end.
std::string& filesFolder() {
    static std::string folder;
    return folder;
}
std::string sourceOf(const Size&, int n) { return filesFolder() + "/src/skann" + std::to_string(n) + ".pdf"; }
std::string archiveOf(const Size&) { return filesFolder() + "/arch/"; }

void build(Size& z) {
    std::string templ = "/dev/shm/rv-drafts-bench-XXXXXX";
    check(mkdtemp(templ.data()) != nullptr, "the files' folder");
    filesFolder() = templ;
    fs::create_directories(filesFolder() + "/src");
    const std::string bytes(kFileBytes, 'x');
    for (int n = 1; n <= z.rows; ++n) std::ofstream(sourceOf(z, n), std::ios::binary) << bytes;
    {
        rvint::TableUse use{KUNKART, DOKFIL, DokKladd};
        check(use.ok(), "open");
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 1;
        KUN.KUNDESORT = "Bench";
        check(KUNKART.add() == 0, "add customer");
    }
    rv::storage::closeThreadStorage();
    rvbench::floorTable(z.raw, "d", DOKFIL.def());
    rvbench::floorTable(z.raw, "k", DokKladd.def());
}

// A fresh archive with its half-year folder.
void freshArchive(const Size& z) {
    fs::remove_all(archiveOf(z));
    fs::create_directories(archiveOf(z) + rvdocuments::halfYear(rv::today()));
}

rvtemplates::DraftValues values() {
    rvtemplates::DraftValues v;
    v.date = rv::today();
    v.description = "Skannet brev";
    v.customer = 1;
    v.employee = kUser;
    v.assignment = rv::Dec(10);
    v.category = "10";
    v.documentCode = "I";
    v.kind = "X";
    return v;
}

void registerOurs(benchmark::State& state, Size& z) {
    GLO.LogAns = kUser;
    GLOP.F.FILMAPPE = archiveOf(z);
    for (auto _ : state) {
        state.PauseTiming();
        freshArchive(z);
        for (int n = 1; n <= z.rows; ++n) check(rvtemplates::addDraft(sourceOf(z, n), values()) == rvtemplates::DraftAdd::Added, "draft");
        state.ResumeTiming();
        const rvtemplates::Registration r = rvtemplates::OPPDATER_DOKKLADD();
        check(r.registered == z.rows && r.kept == 0, "ours: every draft registered");
    }
}

// The durable copy of the floor: an exclusive create, the writes and an fsync.
void copyDurably(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    check(in >= 0 && out >= 0, "raw: the copy's files");
    char buffer[65536];
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) check(::write(out, buffer, size_t(n)) == n, "raw: write");
    check(::fsync(out) == 0, "raw: fsync");
    ::close(in);
    ::close(out);
}

struct RawStatements {
    sqlite3_stmt *draft, *add, *erase;
};

// The floor's registration of the drafts 1 to z.rows (what is timed; counted by callgrind).
[[gnu::noinline]] void registerAllRaw(Size& z, const RawStatements& q, int64_t& counter) {
    const std::string folder = archiveOf(z) + rvdocuments::halfYear(rv::today()) + "/";
    for (int n = 1; n <= z.rows; ++n) {
        const std::string copy = folder + "Ben" + std::to_string(++counter) + ".pdf";
        copyDurably(sourceOf(z, n), copy);
        exec(z.raw, "BEGIN");
        sqlite3_bind_int64(q.add, 1, counter);
        sqlite3_bind_int64(q.add, 2, rv::today());
        sqlite3_bind_int64(q.add, 3, kUser);
        sqlite3_bind_text(q.add, 4, copy.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(q.add) == SQLITE_DONE, "raw: document");
        sqlite3_reset(q.add);
        sqlite3_bind_int64(q.erase, 1, n);
        check(sqlite3_step(q.erase) == SQLITE_DONE, "raw: delete the draft");
        sqlite3_reset(q.erase);
        exec(z.raw, "COMMIT");
    }
}

void registerRaw(benchmark::State& state, Size& z) {
    RawStatements q{};
    sqlite3_prepare_v2(z.raw, "INSERT INTO k(ID, IMPFILNAVN, IMPAV, KUNDE, BESKRIVELSE) VALUES(?1, ?2, ?3, 1, 'Skannet brev')", -1,
                       &q.draft, nullptr);
    sqlite3_prepare_v2(z.raw,
                       "INSERT INTO d(TELLER, DATO, BESKRIVELSE, KUNDE, ANSATT, OPPDRAG, KATEGORI, FILNAVN, DOKUMENT_KODE, REGAV, "
                       "REGDATO) VALUES(?1, ?2, 'Skannet brev', 1, ?3, 10, '10', ?4, 'I', ?3, ?2)",
                       -1, &q.add, nullptr);
    sqlite3_prepare_v2(z.raw, "DELETE FROM k WHERE ID = ?1", -1, &q.erase, nullptr);
    static int64_t counter = 0;  // the documents of every repetition stay, as ours do
    for (auto _ : state) {
        state.PauseTiming();
        freshArchive(z);
        exec(z.raw, "BEGIN");
        for (int n = 1; n <= z.rows; ++n) {
            sqlite3_bind_int64(q.draft, 1, n);
            sqlite3_bind_text(q.draft, 2, sourceOf(z, n).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(q.draft, 3, kUser);
            check(sqlite3_step(q.draft) == SQLITE_DONE, "raw: draft");
            sqlite3_reset(q.draft);
        }
        exec(z.raw, "COMMIT");
        state.ResumeTiming();
        registerAllRaw(z, q, counter);
    }
    for (sqlite3_stmt* s : {q.draft, q.add, q.erase}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "drafts-bench", {2000});
        sizes.build(build);
        sizes.pair("register", [](benchmark::State& s, Size& z) { registerOurs(s, z); },
                   [](benchmark::State& s, Size& z) { registerRaw(s, z); }, 3);
        const rvbench::RatioReporter& reporter = sizes.run("the registration of document drafts against copies and raw SQLite");
        sizes.print(reporter, "register", "2,000 drafts of 50 kB files registered", 3.0);
    }
    if (!filesFolder().empty()) fs::remove_all(filesFolder());
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
