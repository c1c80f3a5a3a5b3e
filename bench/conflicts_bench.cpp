// The conflict and duplicate search beside raw SQLite reading the same five tables in full, on data
// folders of 10,000 and of 100,000 objects (bench/sized_runs.h).
//
// N objects, N/5 customers, N/5 counterparties, N/10 contacts, N/100 assignments and 200 employees
// are built in each size's temporary folder by the storage layer, and as plain tables in the
// floor's database (rvbench::openFloor). "conflicts/N/ours" is one search as a caller runs it (the
// hand-over, the five passes, the keyed reads of each hit's assignment, customer and responsible,
// the window opened and closed); "conflicts/N/raw" reads the compared columns of the five tables
// from end to end. The searched customer, phone and organisation number lie at the same place of
// each size's data. Each size's ratio and the growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The number stays at 200 at every size, so the employees' table does not grow with N. Customers
// and assignments name their responsible as 1 + i % kEmployees, which stays within 1 to 200 and so
// finds an employee.
constexpr int kEmployees = 200;

// A size's counts: N objects and the other tables in proportion.
struct Counts {
    int objects, customers, counterparties, contacts, assignments;
    // Assignments are kept at 1 or more because build() takes counterparty numbers modulo this
    // count: at N = 50 there are 10 counterparties, and 50 / 100 would give a divisor of 0.
    explicit Counts(int n) : objects(n), customers(n / 5), counterparties(n / 5), contacts(n / 10), assignments(std::max(1, n / 100)) {}
    // What the search looks for, at the same place of every size (777, 500 and 123 at 100,000).
    int customer() const { return std::max(1, customers * 777 / 20000); }
    // The number of an object, not of the customer searched from: 500 at 100,000 objects and 50 at
    // 10,000.
    int phoneOf() const { return std::max(1, objects / 200); }
    // Multiplies before dividing so the small sizes keep their place: 2,000 counterparties give
    // 2000 * 123 / 20000 = 12, where dividing first would give 0 and then the floor of 1.
    int counterparty() const { return std::max(1, counterparties * 123 / 20000); }
};

using rvbench::check;
// The SQL text doubles as the message of a failed check, so the failing statement can be told from
// the output.
void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

std::string name(const char* kind, int i) { return std::string(kind) + " " + std::to_string(i); }
// Each table draws its numbers from a range of its own: objects from 1, customers from N + 1,
// counterparties from 2 N + 1, contacts from 3 N + 1. No two records share a phone, so a searched
// phone matches one record. phone(500) is "22 1000500".
std::string phone(int i) { return "22 " + std::to_string(1000000 + i); }

// Writes the same records twice, through the storage layer and then into the floor's tables. A
// change to the names, numbers or counts in one half must be made in the other too, or the two
// sides no longer read the same data.
void build(rvbench::Size& z) {
    const Counts c(z.rows);
    const int kObjects = c.objects, kCustomers = c.customers, kCounterparties = c.counterparties, kContacts = c.contacts;
    sqlite3* raw = z.raw;
    GLO.LogAns = 1;
    GLO.Bekunde = "Kunde";
    GLO.Beoppdrag = "Oppdrag";
    {
        // The block limits the tables' use, so it has ended before closeThreadStorage() below.
        rvint::TableUse use{Objekt, KUNKART, MOTPART, Kontakt, ANSKART, OPPDRAG};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Objekt.table(), &KUNKART.table(), &MOTPART.table(), &Kontakt.table(), &ANSKART.table(),
                                             &OPPDRAG.table()}) == 0,
              "begin");
        for (int i = 1; i <= kObjects; ++i) {
            // The record is cleared before each add, so fields the loop does not set, such as the
            // mobile number, stay blank like the '' in the floor's rows.
            Objekt.table().clearRecord();
            OBJ.ID = i;
            OBJ.NAVN = name("Objekt", i);
            OBJ.SORT = "O" + std::to_string(i);
            OBJ.TLF = phone(i);
            OBJ.EPOST = "post" + std::to_string(i) + "@objekt.no";
            OBJ.ORGNR = std::to_string(800000000 + i);
            check(Objekt.table().add() == 0, "add object");
        }
        for (int i = 1; i <= kCustomers; ++i) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = i;
            KUN.KUNDENAVN = name("Kunde", i);
            KUN.KUNDESORT = "K" + std::to_string(i);
            KUN.KUNTLF = phone(kObjects + i);
            KUN.KUNANSVAR = 1 + i % kEmployees;
            // Customer i belongs to object i, so the first N/5 objects have a customer. The search
            // relies on this when it hands over one number as both TMP_ID and TMP_ID_2.
            KUN.OBJ_ID = i;
            check(KUNKART.table().add() == 0, "add customer");
        }
        for (int i = 1; i <= kCounterparties; ++i) {
            MOTPART.table().clearRecord();
            MOT.NUMMER = i;
            // Spreads the counterparties over the existing assignments. At 100,000 objects
            // counterparty 123 gets assignment 1 + 123 % 1000 = 124, whose customer is 124 and
            // whose responsible is 1 + 124 % 200 = 125, so the keyed reads of that hit find their
            // records.
            MOT.OPPDRAG = 1 + i % c.assignments;
            MOT.NAVN = name("Motpart", i);
            MOT.ORGNR = std::to_string(700000000 + i);
            MOT.TELEFON = phone(2 * kObjects + i);
            check(MOTPART.table().add() == 0, "add counterparty");
        }
        for (int i = 1; i <= kContacts; ++i) {
            Kontakt.table().clearRecord();
            KON.ID = i;
            KON.KUNDENUMMER = 1 + i % kCustomers;
            KON.NAVN = name("Kontakt", i);
            KON.TELEFON = phone(3 * kObjects + i);
            check(Kontakt.table().add() == 0, "add contact");
        }
        for (int i = 1; i <= kEmployees; ++i) {
            ANSKART.table().clearRecord();
            ANS.ANSATTNR = i;
            ANS.ANSATTNAVN = name("Ansatt", i);
            ANS.ANSKORTNVN = "A" + std::to_string(i);
            check(ANSKART.table().add() == 0, "add employee");
        }
        for (int i = 1; i <= c.assignments; ++i) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = i;
            OPP.OPPDRAGTXT = name("Oppdrag", i);
            OPP.OPPDRKND = i;
            OPP.OPPANSVAR = 1 + i % kEmployees;
            check(OPPDRAG.table().add() == 0, "add assignment");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    // The closing BEGIN opens the one transaction that all the fills below share, ended by the
    // COMMIT after them; without it each INSERT would be committed by itself.
    exec(raw,
         "CREATE TABLE o(id INTEGER PRIMARY KEY, sort TEXT, navn TEXT, epost TEXT, tlf TEXT, mob TEXT, fax TEXT, orgnr TEXT, persnr TEXT);"
         "CREATE TABLE k(nr INTEGER PRIMARY KEY, sort TEXT, navn TEXT, epost TEXT, tlf TEXT, mob TEXT, fax TEXT, orgnr TEXT,"
         " persnr TEXT, obj_id INTEGER);"
         "CREATE TABLE m(nr INTEGER PRIMARY KEY, sort TEXT, navn TEXT, epost TEXT, tlf TEXT, mob TEXT, fax TEXT, orgnr TEXT,"
         " obj_id INTEGER);"
         "CREATE TABLE c(id INTEGER PRIMARY KEY, navn TEXT, epost TEXT, tlf TEXT, mob TEXT, fax TEXT, obj_id INTEGER);"
         "CREATE TABLE a(nr INTEGER PRIMARY KEY, sort TEXT, navn TEXT, epost TEXT, tlf TEXT, mob TEXT, persnr TEXT, obj_id INTEGER);"
         "BEGIN");
    // Prepares the INSERT once and runs it for i = 1 to rows. A reset keeps the old bindings, so
    // bind must set every parameter for each row.
    auto fill = [&](const char* sql, int rows, auto bind) {
        sqlite3_stmt* s;
        check(sqlite3_prepare_v2(raw, sql, -1, &s, nullptr) == SQLITE_OK, sql);
        for (int i = 1; i <= rows; ++i) {
            bind(s, i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    };
    // SQLITE_TRANSIENT makes SQLite copy the text. The callers pass temporaries that are gone
    // before the statement is stepped.
    auto text = [](sqlite3_stmt* s, int at, const std::string& v) { sqlite3_bind_text(s, at, v.c_str(), -1, SQLITE_TRANSIENT); };
    // Parameters count only the question marks, not the columns: the sixth is orgnr, the eighth
    // column, since the two '' before it take no number.
    fill("INSERT INTO o VALUES(?, ?, ?, ?, ?, '', '', ?, '')", kObjects, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_int(s, 1, i);
        text(s, 2, "O" + std::to_string(i));
        text(s, 3, name("Objekt", i));
        text(s, 4, "post" + std::to_string(i) + "@objekt.no");
        text(s, 5, phone(i));
        text(s, 6, std::to_string(800000000 + i));
    });
    fill("INSERT INTO k VALUES(?, ?, ?, '', ?, '', '', '', '', ?)", kCustomers, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_int(s, 1, i);
        text(s, 2, "K" + std::to_string(i));
        text(s, 3, name("Kunde", i));
        text(s, 4, phone(kObjects + i));
        sqlite3_bind_int(s, 5, i);
    });
    fill("INSERT INTO m VALUES(?, '', ?, '', ?, '', '', ?, 0)", kCounterparties, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_int(s, 1, i);
        text(s, 2, name("Motpart", i));
        text(s, 3, phone(2 * kObjects + i));
        text(s, 4, std::to_string(700000000 + i));
    });
    fill("INSERT INTO c VALUES(?, ?, '', ?, '', '', 0)", kContacts, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_int(s, 1, i);
        text(s, 2, name("Kontakt", i));
        text(s, 3, phone(3 * kObjects + i));
    });
    fill("INSERT INTO a VALUES(?, ?, ?, '', '', '', '', 0)", kEmployees, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_int(s, 1, i);
        text(s, 2, "A" + std::to_string(i));
        text(s, 3, name("Ansatt", i));
    });
    exec(raw, "COMMIT");
}

// A customer searched from: its own object and the records that share its number or name.
void conflictsOurs(benchmark::State& state, rvbench::Size& z) {
    const Counts c(z.rows);
    const int customer = c.customer();
    for (auto _ : state) {
        rv::ui::Robot r;
        // The phone and the organisation number belong to an object and a counterparty other than
        // the customer's own, so the search has hits outside its own records. Unused fields are
        // cleared so that no value left in the globals is searched for.
        r.start([&] {
            GLO.TMP_S2 = "KU";
            GLO.TMP_ID = customer;
            GLO.TMP_ID_2 = customer;
            GLO.TMP_S10 = "K" + std::to_string(customer);
            GLO.TMP_S20 = phone(c.phoneOf());
            GLO.TMP_S20_1.clear();
            GLO.TMP_S20_2.clear();
            GLO.TMP_S20_3 = std::to_string(700000000 + c.counterparty());
            GLO.TMP_S20_4.clear();
            GLO.TMP_S40 = name("Kunde", customer);
            GLO.TMP_S60.clear();
            rvobjects::KONFLIKT_SOK_VIS();
        });
        // The title ends in the name handed over in TMP_S40, so finding the window also shows that
        // the search ran for this customer.
        auto w = r.window("Mulige konflikter/duplikater for " + name("Kunde", customer));
        check(w.ok(), "the search's window");
        w.close();
        r.settle();
    }
}

void conflictsRaw(benchmark::State& state, rvbench::Size& z) {
    const char* reads[] = {"SELECT sort, navn, epost, tlf, mob, persnr, obj_id, nr FROM a",
                           "SELECT sort, navn, epost, tlf, mob, fax, orgnr, obj_id, nr FROM m",
                           "SELECT navn, epost, tlf, mob, fax, obj_id, id FROM c",
                           "SELECT sort, navn, epost, tlf, mob, fax, orgnr, persnr, obj_id, nr FROM k",
                           "SELECT sort, navn, epost, tlf, mob, fax, orgnr, persnr, id FROM o"};
    // Prepared once, outside the timed loop, so the floor's time is reading alone.
    sqlite3_stmt* s[5];
    for (int i = 0; i < 5; ++i) check(sqlite3_prepare_v2(z.raw, reads[i], -1, &s[i], nullptr) == SQLITE_OK, reads[i]);
    size_t bytes = 0;
    for (auto _ : state) {
        for (sqlite3_stmt* t : s) {
            const int columns = sqlite3_column_count(t);
            // Asking for the length makes SQLite fetch every value, and turn the integers into
            // text; stepping alone would leave the columns unread.
            while (sqlite3_step(t) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(t, c));
            sqlite3_reset(t);
        }
    }
    // Keeps the sum in use, so the compiler cannot drop the reads' result.
    benchmark::DoNotOptimize(bytes);
    for (sqlite3_stmt* t : s) sqlite3_finalize(t);
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    // Arguments that nobody recognised end the run here, before any data folder is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "conflicts-bench");
    sizes.build(build);
    sizes.pair("conflicts", conflictsOurs, conflictsRaw, 1);
    // The reporter is held by reference from sizes.run(), and print() takes its figures from it,
    // so the printing comes after the run.
    const rvbench::RatioReporter& reporter = sizes.run("conflicts against raw SQLite (ms)");
    sizes.print(reporter, "conflicts", "one search: N objects, N/5 customers", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
