// The merge file of a saved selection (UTV_FLETT) beside the same reads and the same bytes written
// in raw SQLite and a plain file, over a selection of 20,000 lines (and 2,000, for the growth; --rows=N another size).
//
// The selection's lines alternate between a customer (N / 2 of them) and an object (N / 2); every
// value has a Norwegian letter, so that the code page 865 conversion works on each line, and every
// tenth name a double quote, which is doubled. Ours runs as the window's OK starts it, its progress
// window driven by the robot's clock, and writes the header and the lines whole (a temporary file
// synced and renamed over the file, the folder synced).
//
// The floor, in tables as wide as ours (bench/setup_checks.h floorTable): the lines read by the
// selection's index in the order stored, each line's customer or object looked up by its key, the
// line built (values clipped, quoted, a quote doubled, ";" between them) and converted to code page
// 865 by a table, and the same bytes written to a temporary file, synced, renamed over the file and
// the folder synced. Both files are compared byte for byte after the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/templates/merge_writers.h"
#include "core/templates/selection_outputs.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/text.h"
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

constexpr long kSelection = 1;
const char* const kOurs = "flett_ours.txt";
const char* const kRaw = "flett_raw.txt";
const char* const kRawTemp = "flett_raw.txt.tmp";

std::string name(const char* what, int n) { return std::string(what) + (n % 10 == 0 ? " \"Bø\" " : " Bø ") + std::to_string(n); }

void build(Size& z) {
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "o", Objekt.def());
    rvbench::floorTable(raw, "l", UTVLINJE.def());
    sqlite3_stmt *k, *o, *l;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO k(KUNDENUMMER, KUNDENAVN, KUNREVISOR, KUNADR1, KUNADR2, KUNPOSTNR, KUNPOSSTED, KUNTLF, KUNDLEM) "
                       "VALUES(?1, ?2, 'Åse Ås', 'Postboks ' || ?1, 'Storgata ' || ?1, '0150', 'OSLO', '22 00 00 00', 'post@kunde.no')",
                       -1, &k, nullptr);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO o(ID, NAVN, ATT, ADR1, ADR2, ADR3, POSTNR, POSTSTED, EPOST) "
                       "VALUES(?1, ?2, 'Øystein', 'Boks ' || ?1, 'Bøgata ' || ?1, 'Mottak', '3800', 'BØ', 'post@objekt.no')",
                       -1, &o, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO l(UTL_ID, UTH_ID, KUNDENUMMER, OBJ_ID) VALUES(?1, 1, ?2, ?3)", -1, &l, nullptr);
    rvint::TableUse use{KUNKART, Objekt, UTVLINJE};
    check(use.ok(), "open");
    check(rv::storage::beginTransaction({&KUNKART.table(), &Objekt.table(), &UTVLINJE.table()}) == 0, "begin");
    exec(raw, "BEGIN");
    for (int n = 1; n <= z.rows; ++n) {
        const bool customer = n % 2 == 1;
        const std::string party = name(customer ? "Kunde" : "Objekt", n);
        if (customer) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = party;
            KUN.KUNDESORT = party;
            KUN.KUNREVISOR = "Åse Ås";
            KUN.KUNADR1 = "Postboks " + std::to_string(n);
            KUN.KUNADR2 = "Storgata " + std::to_string(n);
            KUN.KUNPOSTNR = "0150";
            KUN.KUNPOSSTED = "OSLO";
            KUN.KUNTLF = "22 00 00 00";
            KUN.KUNDLEM = "post@kunde.no";
            check(KUNKART.table().add() == 0, "add customer");
            sqlite3_bind_int(k, 1, n);
            sqlite3_bind_text(k, 2, party.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(k) == SQLITE_DONE, "raw: customer");
            sqlite3_reset(k);
        } else {
            Objekt.table().clearRecord();
            OBJ.ID = rv::Dec(n);
            OBJ.NAVN = party;
            OBJ.SORT = party;
            OBJ.ATT = "Øystein";
            OBJ.ADR1 = "Boks " + std::to_string(n);
            OBJ.ADR2 = "Bøgata " + std::to_string(n);
            OBJ.ADR3 = "Mottak";
            OBJ.POSTNR = "3800";
            OBJ.POSTSTED = "BØ";
            OBJ.EPOST = "post@objekt.no";
            check(Objekt.table().add() == 0, "add object");
            sqlite3_bind_int(o, 1, n);
            sqlite3_bind_text(o, 2, party.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(o) == SQLITE_DONE, "raw: object");
            sqlite3_reset(o);
        }
        UTVLINJE.table().clearRecord();
        UTL.UTL_ID = rv::Dec(n);
        UTL.UTH_ID = kSelection;
        UTL.KUNDENUMMER = customer ? n : 0;
        UTL.OBJ_ID = rv::Dec(customer ? 0 : n);
        check(UTVLINJE.table().add() == 0, "add line");
        sqlite3_bind_int(l, 1, n);
        sqlite3_bind_int(l, 2, customer ? n : 0);
        sqlite3_bind_int(l, 3, customer ? 0 : n);
        check(sqlite3_step(l) == SQLITE_DONE, "raw: line");
        sqlite3_reset(l);
    }
    exec(raw, "COMMIT");
    check(rv::storage::commitTransaction() == 0, "commit");
    for (sqlite3_stmt* s : {k, o, l}) sqlite3_finalize(s);
    rv::storage::closeThreadStorage();
}

void mergeOurs(benchmark::State& state, Size&) {
    GLO.Bekunde = "Kunde";
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] { rvtemplates::UTV_FLETT(kSelection, kOurs, rv::storage::CodePage::Oem865); });
        for (;;) {
            r.settle();
            if (r.openWindows().empty()) break;
            r.advanceClock(20);
        }
    }
}

// ---- the floor

struct Floor {
    std::array<char, 256> oem{};  // Windows-1252 byte to code page 865 byte
    std::string bytes;

    Floor() {
        for (int b = 0; b < 256; ++b) {
            std::string out;
            rv::storage::encodeLine(std::string(1, static_cast<char>(b)), rv::storage::CodePage::Oem865, out);
            oem[b] = out[0];
        }
    }
    void value(const unsigned char* utf8, bool first) {
        if (!first) bytes += ';';
        bytes += '"';
        for (const char c : rv::utf8ToAnsi(utf8 ? reinterpret_cast<const char*>(utf8) : "")) {
            if (c == '"') bytes += '"';
            bytes += oem[static_cast<unsigned char>(c)];
        }
        bytes += '"';
    }
    void number(int64_t n) {
        bytes += '"';
        bytes += std::to_string(n);
        bytes += '"';
    }
};

[[gnu::noinline]] void mergeRawOnce(sqlite3* db) {
    sqlite3_stmt *walk, *customer, *object;
    sqlite3_prepare_v2(db, "SELECT KUNDENUMMER, OBJ_ID FROM l WHERE UTH_ID = ?1 ORDER BY UTH_ID, UTL_ID", -1, &walk, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT KUNDENUMMER, KUNDENAVN, KUNREVISOR, KUNADR2, KUNADR1, KUNADR3, KUNPOSTNR, KUNPOSSTED, KUNTLF, KUNFAX, KUNDLEM "
                       "FROM k WHERE KUNDENUMMER = ?1",
                       -1, &customer, nullptr);
    sqlite3_prepare_v2(db, "SELECT 0, NAVN, ATT, ADR2, ADR1, ADR3, POSTNR, POSTSTED, TLF, FAX, EPOST FROM o WHERE ID = ?1", -1, &object, nullptr);
    static const Floor table;
    Floor f = table;
    f.bytes.clear();
    for (const char c : rv::utf8ToAnsi(
             "Nr Kunde;Navn;Attention;Besøksadresse;Postadresse;Postadresse2;Postnr;Poststed;Telefon;Telefaks;E-post"))
        f.bytes += f.oem[static_cast<unsigned char>(c)];
    f.bytes += "\r\n";
    sqlite3_bind_int64(walk, 1, kSelection);
    while (sqlite3_step(walk) == SQLITE_ROW) {
        const int64_t c = sqlite3_column_int64(walk, 0), o = sqlite3_column_int64(walk, 1);
        sqlite3_stmt* party = c != 0 ? customer : o != 0 ? object : nullptr;
        if (!party) continue;
        sqlite3_bind_int64(party, 1, c != 0 ? c : o);
        const bool found = sqlite3_step(party) == SQLITE_ROW;
        f.number(found ? sqlite3_column_int64(party, 0) : 0);
        for (int i = 1; i < 11; ++i) f.value(found ? sqlite3_column_text(party, i) : nullptr, false);
        f.bytes += "\r\n";
        sqlite3_reset(party);
    }
    for (sqlite3_stmt* s : {walk, customer, object}) sqlite3_finalize(s);
    const int fd = ::open(kRawTemp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    check(fd >= 0 && ::write(fd, f.bytes.data(), f.bytes.size()) == static_cast<ssize_t>(f.bytes.size()) && ::fsync(fd) == 0, "raw: write");
    ::close(fd);
    check(::rename(kRawTemp, kRaw) == 0, "raw: rename");
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
}

void mergeRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) mergeRawOnce(z.raw);
}

std::string fileBytes(const char* path) {
    std::string out;
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "merge-file-bench", {2000, 20000});
        sizes.build(build);
        sizes.pair("merge", mergeOurs, mergeRaw, 1);
        const rvbench::RatioReporter& reporter =
            sizes.run("the merge file of a selection against the same reads and bytes in raw SQLite and a plain file");
        sizes.print(reporter, "merge", "lines of a selection to the merge file", 3.0);
        for (rvbench::Size& z : sizes) {
            z.enter();
            const std::string ours = fileBytes(kOurs), raw = fileBytes(kRaw);
            if (ours.empty() || raw.empty()) continue;  // a side not run
            check(ours == raw, "the two files hold the same bytes");
            std::printf("%-46s %12zu bytes, the same on both sides\n", ("  file of " + z.label() + " lines").c_str(), ours.size());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
