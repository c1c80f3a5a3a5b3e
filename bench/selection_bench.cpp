// The bulk adds to a saved selection (LEGGTILUTVLINJE, LEGGTILUTVLINJE_OBJ) beside the same reads
// and inserts in raw SQLite, on registers of 10,000 and 100,000 customers and objects
// (bench/sized_runs.h).
//
// Each size has N customers numbered 1 to N, all active, each with its object (OBJ:ID = its
// number); every tenth customer is in the category "Viktig" (Kakuxref). The N objects are in the
// category "A" when their id is even and "B" when it is a multiple of five, so that every tenth is
// in both. "customers/ours" walks the customers with the category criterion (one in ten passes);
// "objects/ours" walks the objects with "Alle valgte" and the two categories chosen (one in ten
// passes, each then looked up for its customer). Both run as the criteria window starts them, their
// progress window driven by the robot's clock, and each adds N / 10 lines to an empty selection
// (both databases put back as built before every run, outside the timing).
//
// The floors, in tables as wide as ours (bench/setup_checks.h floorTable): the walked table read in
// key order; per customer the status, number and postcode tested and the category link looked up
// through its index; per object the postcode tested and the two category links looked up (the
// second only after the first was found) and, for one that passes, its customer by the object
// index; per party the add-or-complete rule's three look-ups by the unique index and the insert of
// the line. Their transactions are ours: one for at most 100 lines, committed also at the end of
// each slice of 25 records read, as ours never holds one open between two timer events.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/as_built.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/lookups/ini_keys.h"
#include "core/templates/selection_criteria.h"
#include "data/integrity/tableuse.h"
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

constexpr int kSelection = 1;
constexpr int kSlice = 25, kBatch = 100;

bool inViktig(int n) { return n % 10 == 0; }

void build(Size& z) {
    {
        rvint::TableUse use{KUNKART, Kakuxref, Objekt, Obakobl, UTVHODE, UTVLINJE};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table(), &Kakuxref.table(), &Objekt.table(), &Obakobl.table(), &UTVHODE.table()}) == 0,
              "begin");
        UTVHODE.table().clearRecord();
        UTH.UTH_ID = kSelection;
        UTH.ANSATTNR = 1;
        UTH.NAVN = "Nyhetsbrev";
        check(UTVHODE.table().add() == 0, "add head");
        long link = 0;
        for (int n = 1; n <= z.rows; ++n) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = "Kunde " + std::to_string(n);
            KUN.KUNDESORT = "K" + std::to_string(n);
            KUN.KUNKATEGORI = "A";
            KUN.KUNPOSTNR = "0150";
            KUN.OBJ_ID = rv::Dec(n);
            check(KUNKART.table().add() == 0, "add customer");
            if (inViktig(n)) {
                Kakuxref.table().clearRecord();
                KKX.ID = rv::Dec(n);
                KKX.KUNDE = n;
                KKX.KATEGORI = "Viktig";
                check(Kakuxref.table().add() == 0, "add customer category");
            }
            Objekt.table().clearRecord();
            OBJ.ID = rv::Dec(n);
            OBJ.NAVN = "Objekt " + std::to_string(n);
            OBJ.SORT = "O" + std::to_string(n);
            OBJ.POSTNR = "0150";
            check(Objekt.table().add() == 0, "add object");
            for (const char* code : {n % 2 == 0 ? "A" : nullptr, n % 5 == 0 ? "B" : nullptr}) {
                if (!code) continue;
                Obakobl.table().clearRecord();
                OBB.ID = rv::Dec(++link);
                OBB.OBJ_ID = rv::Dec(n);
                OBB.OBA_SORT = code;
                check(Obakobl.table().add() == 0, "add object category");
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "x", Kakuxref.def());
    rvbench::floorTable(raw, "o", Objekt.def());
    rvbench::floorTable(raw, "b", Obakobl.def());
    rvbench::floorTable(raw, "l", UTVLINJE.def());
    sqlite3_stmt *k, *x, *o, *b;
    sqlite3_prepare_v2(raw, "INSERT INTO k(KUNDENUMMER, KUNDENAVN, KUNDESORT, KUNKATEGORI, KUNPOSTNR, OBJ_ID) VALUES(?1, ?2, ?3, 'A', '0150', ?1)", -1,
                       &k, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO x(ID, KUNDE, KATEGORI) VALUES(?1, ?1, 'Viktig')", -1, &x, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO o(ID, NAVN, SORT, POSTNR) VALUES(?1, ?2, ?3, '0150')", -1, &o, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO b(ID, OBJ_ID, OBA_SORT) VALUES(?1, ?2, ?3)", -1, &b, nullptr);
    exec(raw, "BEGIN");
    long link = 0;
    for (int n = 1; n <= z.rows; ++n) {
        const std::string name = "Kunde " + std::to_string(n), sort = "K" + std::to_string(n);
        sqlite3_bind_int(k, 1, n);
        sqlite3_bind_text(k, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(k) == SQLITE_DONE, "raw: customer");
        sqlite3_reset(k);
        if (inViktig(n)) {
            sqlite3_bind_int(x, 1, n);
            check(sqlite3_step(x) == SQLITE_DONE, "raw: customer category");
            sqlite3_reset(x);
        }
        const std::string objectName = "Objekt " + std::to_string(n), objectSort = "O" + std::to_string(n);
        sqlite3_bind_int(o, 1, n);
        sqlite3_bind_text(o, 2, objectName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(o, 3, objectSort.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(o) == SQLITE_DONE, "raw: object");
        sqlite3_reset(o);
        for (const char* code : {n % 2 == 0 ? "A" : nullptr, n % 5 == 0 ? "B" : nullptr}) {
            if (!code) continue;
            sqlite3_bind_int64(b, 1, ++link);
            sqlite3_bind_int(b, 2, n);
            sqlite3_bind_text(b, 3, code, -1, SQLITE_STATIC);
            check(sqlite3_step(b) == SQLITE_DONE, "raw: object category");
            sqlite3_reset(b);
        }
    }
    exec(raw, "COMMIT");
    for (sqlite3_stmt* s : {k, x, o, b}) sqlite3_finalize(s);
    rvbench::keepAsBuilt(z);
}

int linesWritten() {
    rvint::TableUse use{UTVLINJE};
    return UTVLINJE.table().records();
}

// The walk as the criteria window's "Legg til" starts it, on the robot's clock.
void walkOurs(benchmark::State& state, Size& z, void (*walk)()) {
    GLO.LogAns = 1;
    GLO.SystemINI = z.folder.path() + "/RVSYSTEM.INI";
    rvlookup::writeKey(rvlookup::syskey::KUN_Kategori, "1");
    rvtemplates::SelectionCriteria& c = rvtemplates::UTVALG_KRITERIER_REC;
    c.reset();
    c.KAKU_VALG = "Viktig";
    c.BRUK_OBA = "K";
    rvtemplates::VALGTE_KATEGORIER.clear();
    rvtemplates::chooseCategory("Alfa", "A");
    rvtemplates::chooseCategory("Beta", "B");
    for (auto _ : state) {
        state.PauseTiming();
        rvbench::putBackAsBuilt(z);
        state.ResumeTiming();
        rv::ui::Robot r;
        GLO.Utvalgshodenr = kSelection;
        r.start(walk);
        for (;;) {
            r.settle();
            if (r.openWindows().empty()) break;
            r.advanceClock(20);
        }
    }
    check(linesWritten() == z.rows / 10, "ours: one line for every tenth");
}

struct Floor {
    sqlite3* db;
    sqlite3_stmt *lookUp, *complete, *add;
    int batch = 0, slice = 0;
    int64_t id = 0;
    bool open = false;

    explicit Floor(sqlite3* raw) : db(raw) {
        sqlite3_prepare_v2(db, "SELECT UTL_ID FROM l WHERE UTH_ID = ?1 AND KUNDENUMMER = ?2 AND OBJ_ID = ?3", -1, &lookUp, nullptr);
        sqlite3_prepare_v2(db, "UPDATE l SET KUNDENUMMER = ?2, OBJ_ID = ?3 WHERE UTL_ID = ?1", -1, &complete, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO l(UTL_ID, UTH_ID, KUNDENUMMER, OBJ_ID) VALUES(?1, ?2, ?3, ?4)", -1, &add, nullptr);
    }
    ~Floor() {
        for (sqlite3_stmt* s : {lookUp, complete, add}) sqlite3_finalize(s);
    }
    int64_t line(int64_t customer, int64_t object) {
        sqlite3_bind_int(lookUp, 1, kSelection);
        sqlite3_bind_int64(lookUp, 2, customer);
        sqlite3_bind_int64(lookUp, 3, object);
        const int64_t found = sqlite3_step(lookUp) == SQLITE_ROW ? sqlite3_column_int64(lookUp, 0) : 0;
        sqlite3_reset(lookUp);
        return found;
    }
    void commit() {
        if (open) exec(db, "COMMIT");
        open = false;
        batch = 0;
    }
    // A record read; at the end of a slice of 25 the open batch is committed.
    void read() {
        if (++slice < kSlice) return;
        slice = 0;
        commit();
    }
    // The add-or-complete rule for one party.
    void party(int64_t customer, int64_t object) {
        if (!open) exec(db, "BEGIN"), open = true;
        int64_t at = line(0, object);
        if (at == 0) at = line(customer, 0);
        if (at != 0) {
            sqlite3_bind_int64(complete, 1, at);
            sqlite3_bind_int64(complete, 2, customer);
            sqlite3_bind_int64(complete, 3, object);
            check(sqlite3_step(complete) == SQLITE_DONE, "raw: complete");
            sqlite3_reset(complete);
        } else if (line(customer, object) == 0) {
            sqlite3_bind_int64(add, 1, ++id);
            sqlite3_bind_int(add, 2, kSelection);
            sqlite3_bind_int64(add, 3, customer);
            sqlite3_bind_int64(add, 4, object);
            check(sqlite3_step(add) == SQLITE_DONE, "raw: line");
            sqlite3_reset(add);
        }
        if (++batch == kBatch) commit();
    }
};

bool postcodeWithin(const unsigned char* code, int bytes) {
    char padded[10];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, code, static_cast<size_t>(std::min(bytes, 10)));
    return std::memcmp("          ", padded, 10) <= 0 && std::memcmp(padded, "ZZZZZZ    ", 10) <= 0;
}

[[gnu::noinline]] void customersRawOnce(sqlite3* db) {
    sqlite3_stmt *walk, *category;
    sqlite3_prepare_v2(db, "SELECT KUNDENUMMER, KUNKATEGORI, KUNBRANSJE, KUNTYPE, DIS_NR, KUNANSVAR, KUNPOSTNR, OBJ_ID FROM k ORDER BY KUNDENUMMER",
                       -1, &walk, nullptr);
    sqlite3_prepare_v2(db, "SELECT 1 FROM x WHERE KATEGORI = ?1 AND KUNDE = ?2 LIMIT 1", -1, &category, nullptr);
    Floor f(db);
    while (sqlite3_step(walk) == SQLITE_ROW) {
        f.read();
        const int64_t number = sqlite3_column_int64(walk, 0);
        if (std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(walk, 1)), "A") != 0) continue;
        if (number < 1 || number > 999999) continue;
        sqlite3_bind_text(category, 1, "Viktig", -1, SQLITE_STATIC);
        sqlite3_bind_int64(category, 2, number);
        const bool linked = sqlite3_step(category) == SQLITE_ROW;
        sqlite3_reset(category);
        if (!linked || !postcodeWithin(sqlite3_column_text(walk, 6), sqlite3_column_bytes(walk, 6))) continue;
        f.party(number, sqlite3_column_int64(walk, 7));
    }
    f.commit();
    sqlite3_finalize(walk);
    sqlite3_finalize(category);
}

[[gnu::noinline]] void objectsRawOnce(sqlite3* db) {
    sqlite3_stmt *walk, *category, *customer;
    sqlite3_prepare_v2(db, "SELECT ID, POSTNR FROM o ORDER BY ID", -1, &walk, nullptr);
    sqlite3_prepare_v2(db, "SELECT 1 FROM b WHERE OBA_SORT = ?1 AND OBJ_ID = ?2 LIMIT 1", -1, &category, nullptr);
    sqlite3_prepare_v2(db, "SELECT KUNDENUMMER FROM k WHERE OBJ_ID = ?1 LIMIT 1", -1, &customer, nullptr);
    Floor f(db);
    while (sqlite3_step(walk) == SQLITE_ROW) {
        f.read();
        const int64_t id = sqlite3_column_int64(walk, 0);
        if (!postcodeWithin(sqlite3_column_text(walk, 1), sqlite3_column_bytes(walk, 1))) continue;
        bool every = true;
        for (const char* code : {"A", "B"}) {
            sqlite3_bind_text(category, 1, code, -1, SQLITE_STATIC);
            sqlite3_bind_int64(category, 2, id);
            every = sqlite3_step(category) == SQLITE_ROW;
            sqlite3_reset(category);
            if (!every) break;
        }
        if (!every) continue;
        sqlite3_bind_int64(customer, 1, id);
        const int64_t number = sqlite3_step(customer) == SQLITE_ROW ? sqlite3_column_int64(customer, 0) : 0;
        sqlite3_reset(customer);
        f.party(number, id);
    }
    f.commit();
    for (sqlite3_stmt* s : {walk, category, customer}) sqlite3_finalize(s);
}

int rawLines(sqlite3* db) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM l", -1, &s, nullptr);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
}

void walkRaw(benchmark::State& state, Size& z, void (*once)(sqlite3*)) {
    for (auto _ : state) {
        state.PauseTiming();
        rvbench::putBackAsBuilt(z);
        state.ResumeTiming();
        once(z.raw);
    }
    check(rawLines(z.raw) == z.rows / 10, "raw: one line for every tenth");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "selection-bench");
        sizes.build(build);
        sizes.pair("customers", [](benchmark::State& s, Size& z) { walkOurs(s, z, rvtemplates::LEGGTILUTVLINJE); },
                   [](benchmark::State& s, Size& z) { walkRaw(s, z, customersRawOnce); }, 1);
        sizes.pair("objects", [](benchmark::State& s, Size& z) { walkOurs(s, z, rvtemplates::LEGGTILUTVLINJE_OBJ); },
                   [](benchmark::State& s, Size& z) { walkRaw(s, z, objectsRawOnce); }, 1);
        const rvbench::RatioReporter& reporter = sizes.run("the bulk adds to a selection against the same reads and inserts in raw SQLite");
        sizes.print(reporter, "customers", "customers walked, a tenth in the category", 3.0);
        sizes.print(reporter, "objects", "objects walked, a tenth in both categories", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
