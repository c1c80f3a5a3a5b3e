// The object draft's link search and transfer beside raw SQLite doing the same lookups and writes,
// on registers of 10,000 and 100,000 objects (bench/sized_runs.h) with a fifth as many drafts.
//
// N objects and N / 5 drafts are built for each size by the storage layer, and as plain tables with
// the same indexes in a database of their own. "search/ours" is the link search as the draft window
// runs it (its progress window driven by the robot's clock); "search/raw" is its floor: the objects
// read in id order and, per object, the same two skip lookups and up to seven keyed lookups in the
// drafts, each through an index, writing each hit in batches of 50. "transfer/ours" transfers every
// draft (each one a new object: five number lookups, the object's add, the postal place, the draft's
// mark, in one transaction per draft); "transfer/raw" does the same statements. Each run of those
// starts from the data as built (both databases put back from copies made after the build, outside
// the timing). "save/ours" and "save/raw" change one object at a time through its form and in raw
// SQLite. After the runs the table of ratios is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// Drafts are numbered 1 to this count: 2,000 of them for 10,000 objects. The checks after the runs
// derive their expected numbers from it too, so a change here changes both the data and what
// counts as a complete run.
int draftsOf(int objects) { return objects / 5; }

// Object i's telephone; every fifth draft has the telephone of an object, the others one of their own.
std::string phone(int i) { return "22 " + std::to_string(1000000 + i); }
// Draft 5 gets the telephone of object 25, draft 10 that of object 50. Since d goes no higher than
// N / 5, d * 5 stays within the register, and each such draft points at a different object. The
// "33" numbers match no object, as those all begin with "22".
std::string draftPhone(int d) { return d % 5 == 0 ? phone(d * 5) : "33 " + std::to_string(1000000 + d); }
// Keeps the digits in their order and drops everything else: "22 1000025" becomes "221000025", and
// a text without digits becomes empty. The cast is needed because isdigit is undefined for a
// negative char.
std::string digits(const std::string& s) {
    std::string out;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    return out;
}

// Both databases must hold the same values, because the paired runs are checked against the same
// counts. A field changed in one half of this function has to be changed in the other, and the hit
// counts in the checks follow from the telephones chosen here.
void build(Size& z) {
    const int kObjects = z.rows, kDrafts = draftsOf(z.rows);
    sqlite3* raw = z.raw;
    GLO.LogAns = 1;
    {
        rvint::TableUse use{Objekt, Objkladd};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Objekt.table(), &Objkladd.table()}) == 0, "begin");
        for (int i = 1; i <= kObjects; ++i) {
            // The record buffer is shared by all the adds, so it is cleared first; otherwise a
            // field not set below could carry over from the record before.
            Objekt.table().clearRecord();
            OBJ.ID = i;
            OBJ.NAVN = "Objekt " + std::to_string(i);
            OBJ.SORT = "O" + std::to_string(i);
            OBJ.TLF = phone(i);
            OBJ.EPOST = "post" + std::to_string(i) + "@objekt.no";
            check(Objekt.table().add() == 0, "add object");
        }
        for (int d = 1; d <= kDrafts; ++d) {
            Objkladd.table().clearRecord();
            OIK.ID = d;
            OIK.NAVN = "Kladd " + std::to_string(d);
            OIK.SORT = "K" + std::to_string(d);
            OIK.TLF = draftPhone(d);
            // The cleaned number is stored beside the typed one, as the raw table does with tlf_v
            // and tlf; the raw search compares digits only.
            OIK.TLF_VASKET = digits(draftPhone(d));
            // The numbers run from 800000001 and the objects are built without one, so no draft is
            // turned away as already registered and every draft can be transferred.
            OIK.ORGNR = std::to_string(800000000 + d);
            // Only 500 different codes occur, 1000 to 1499: drafts 1 and 501 both get 1001. A
            // transfer therefore meets both a new postal place and one it has already added.
            OIK.POSTNR = std::to_string(1000 + d % 500);
            OIK.POSTSTED = "STED";
            OIK.GODKJENT_AV = 1;
            check(Objkladd.table().add() == 0, "add draft");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    // The block above has ended by now, so its table use is released before the thread's storage
    // is closed.
    rv::storage::closeThreadStorage();

    // Blank fields are stored as empty strings, not NULL. The raw runs build std::string directly
    // from the column text, and a NULL column would give them a null pointer. The BEGIN at the end
    // stays open over both insert loops, which saves a commit per row.
    exec(raw,
         "CREATE TABLE o(id INTEGER PRIMARY KEY, nr INTEGER, navn TEXT, sort TEXT, tlf TEXT, fax TEXT, mob TEXT, epost TEXT,"
         " adr1 TEXT, poststed TEXT, att TEXT, orgnr TEXT, persnr TEXT, ref1 TEXT, ref2 TEXT);"
         "CREATE TABLE d(id INTEGER PRIMARY KEY, obj_id INTEGER, obj_id_tmp INTEGER, tekst TEXT, tlf_v TEXT, fax_v TEXT,"
         " mob_v TEXT, epost TEXT, navn TEXT, sort TEXT, adr1 TEXT, poststed TEXT, postnr TEXT, att TEXT, nr INTEGER,"
         " orgnr TEXT, persnr TEXT, ref1 TEXT, ref2 TEXT, tlf TEXT, godkjent INTEGER, mrk TEXT);"
         "CREATE TABLE p(nummer TEXT PRIMARY KEY, sted TEXT); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?, 0, ?, ?, ?, '', '', ?, '', '', '', '', '', '', '')", -1, &s, nullptr);
    for (int i = 1; i <= kObjects; ++i) {
        const std::string name = "Objekt " + std::to_string(i), sort = "O" + std::to_string(i), tlf = phone(i),
                          mail = "post" + std::to_string(i) + "@objekt.no";
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, tlf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, mail.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // The seven parameters are, in order, the id, the cleaned telephone, name, sort, postal code,
    // organisation number and telephone as typed. The link columns start at 0, which the raw
    // search reads as not linked and not suggested.
    sqlite3_prepare_v2(raw, "INSERT INTO d VALUES(?, 0, 0, '', ?, '', '', '', ?, ?, '', 'STED', ?, '', 0, ?, '', '', '', ?, 1, '')", -1,
                       &s, nullptr);
    for (int d = 1; d <= kDrafts; ++d) {
        const std::string tlf = draftPhone(d), cleaned = digits(tlf), name = "Kladd " + std::to_string(d),
                          sort = "K" + std::to_string(d), code = std::to_string(1000 + d % 500),
                          org = std::to_string(800000000 + d);
        sqlite3_bind_int(s, 1, d);
        sqlite3_bind_text(s, 2, cleaned.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 6, org.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 7, tlf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // The indexes are made after the rows are in, so they are built once over finished tables.
    // Those on text use NOCASE to match the collation in the lookups; with another collation
    // SQLite could not use them for these comparisons and would scan the table.
    exec(raw,
         "COMMIT;"
         "CREATE INDEX o_nr ON o(nr); CREATE INDEX o_org ON o(orgnr COLLATE NOCASE); CREATE INDEX o_pers ON o(persnr COLLATE NOCASE);"
         "CREATE INDEX o_r1 ON o(ref1 COLLATE NOCASE); CREATE INDEX o_r2 ON o(ref2 COLLATE NOCASE);"
         "CREATE INDEX d_obj ON d(obj_id); CREATE INDEX d_tmp ON d(obj_id_tmp); CREATE INDEX d_tlf ON d(tlf_v COLLATE NOCASE);"
         "CREATE INDEX d_fax ON d(fax_v COLLATE NOCASE); CREATE INDEX d_mob ON d(mob_v COLLATE NOCASE);"
         "CREATE INDEX d_epost ON d(epost COLLATE NOCASE); CREATE INDEX d_navn ON d(navn COLLATE NOCASE);"
         "CREATE INDEX d_adr ON d(adr1 COLLATE NOCASE); CREATE INDEX d_att ON d(att COLLATE NOCASE);"
         "CREATE INDEX d_mrk ON d(mrk COLLATE NOCASE)");
    // The data as built, which every run of the search and the transfer starts from.
    rvbench::keepAsBuilt(z);
}


// Reads the whole draft table and counts the records whose OBJ_ID_TMP is not zero, which is how
// the result of a search is verified without relying on anything the search itself reports.
int suggestions() {
    rvint::TableUse use{Objkladd};
    int n = 0;
    Objkladd.table().set();
    while (Objkladd.table().next() == 0) n += rv::Dec(OIK.OBJ_ID_TMP).isZero() ? 0 : 1;
    return n;
}

void searchOurs(benchmark::State& state, Size& z) {
    // Putting the data back before the loop keeps it out of the measured time. It happens once per
    // call, not once per iteration.
    rvbench::putBackAsBuilt(z);
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start(rvobjects::KOBLE_ALLE_OBJ);
        // The run is over when no window is left open. The robot settles before each look, so that
        // work already due is done first, and the clock is moved only while a window remains.
        while (true) {
            r.settle();
            if (r.openWindows().empty()) break;
            r.advanceClock(1);
        }
    }
    // One draft in five carries an object's telephone, so 10,000 objects with 2,000 drafts must
    // give 400 suggestions.
    check(suggestions() == draftsOf(z.rows) / 5, "the possible links");
}

// For object 25 the telephone becomes "221000025", which finds draft 5 at the first lookup, and
// the draft is written with the text "Telefon". Object 1 misses on telephone, e-mail and name, its
// blank fields are passed over, and nothing is written.
void searchRaw(benchmark::State& state, Size& z) {
    rvbench::putBackAsBuilt(z);
    sqlite3_stmt *objects, *linked, *suggested, *byPhone, *write;
    sqlite3_prepare_v2(z.raw, "SELECT id, tlf, fax, mob, epost, navn, adr1, poststed, att FROM o ORDER BY id", -1, &objects, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT 1 FROM d WHERE obj_id = ? LIMIT 1", -1, &linked, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT 1 FROM d WHERE obj_id_tmp = ? LIMIT 1", -1, &suggested, nullptr);
    const char* lookups[] = {"tlf_v", "fax_v", "mob_v", "epost", "navn", "adr1", "att"};
    sqlite3_stmt* by[7];
    for (int i = 0; i < 7; ++i)
        sqlite3_prepare_v2(z.raw,
                           (std::string("SELECT id, obj_id, obj_id_tmp, poststed FROM d WHERE ") + lookups[i] +
                            " = ? COLLATE NOCASE ORDER BY id LIMIT 1")
                               .c_str(),
                           -1, &by[i], nullptr);
    byPhone = by[0];
    (void)byPhone;
    sqlite3_prepare_v2(z.raw, "UPDATE d SET obj_id_tmp = ?, tekst = ? WHERE id = ?", -1, &write, nullptr);
    const char* texts[] = {"Telefon", "Fax", "Mobiltelefon", "E-post", "Navn", "Postadresse", "Attention"};
    // Resets the statement before returning, so that it can be bound again for the next object;
    // the answer has been taken by then.
    auto exists = [](sqlite3_stmt* s, sqlite3_int64 id) {
        sqlite3_bind_int64(s, 1, id);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_reset(s);
        return found;
    };
    int found = 0;
    for (auto _ : state) {
        int batch = 0;
        while (sqlite3_step(objects) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(objects, 0);
            // An object that already has a draft linked or suggested gets no further one. This
            // also means that a second pass over the same data would add nothing to the count.
            if (exists(linked, id) || exists(suggested, id)) continue;
            for (int m = 0; m < 7; ++m) {
                std::string value = reinterpret_cast<const char*>(sqlite3_column_text(objects, 1 + m));
                // The first three draft columns hold digits only, so the object's telephone
                // numbers are cleaned the same way before they are compared. A value that is blank
                // after this is not looked up, since it would match the drafts whose field is
                // blank.
                if (m < 3) value = digits(value);
                if (value.empty()) continue;
                sqlite3_bind_text(by[m], 1, value.c_str(), -1, SQLITE_TRANSIENT);
                bool hit = false;
                sqlite3_int64 draft = 0;
                // Only the matching draft with the lowest id is considered. If it is already
                // linked or suggested, this key counts as a miss and the next key is tried; a
                // later draft with the same value is not looked for.
                if (sqlite3_step(by[m]) == SQLITE_ROW && sqlite3_column_int64(by[m], 1) == 0 && sqlite3_column_int64(by[m], 2) == 0) {
                    draft = sqlite3_column_int64(by[m], 0);
                    // An address alone is not enough: the postal place must be equal too. The
                    // comparison uses column texts that are valid only until the statement is
                    // reset, so it has to come before the reset below.
                    hit = m != 5 || std::string(reinterpret_cast<const char*>(sqlite3_column_text(by[m], 3))) ==
                                        reinterpret_cast<const char*>(sqlite3_column_text(objects, 7));
                }
                sqlite3_reset(by[m]);
                if (!hit) continue;
                // The transaction is opened at the first hit of a batch, so objects without a hit
                // cause no empty transactions.
                if (batch == 0) exec(z.raw, "BEGIN");
                sqlite3_bind_int64(write, 1, id);
                sqlite3_bind_text(write, 2, texts[m], -1, SQLITE_STATIC);
                sqlite3_bind_int64(write, 3, draft);
                sqlite3_step(write);
                sqlite3_reset(write);
                ++found;
                // The count is of hits, not objects read: 400 hits make eight full batches and
                // leave nothing for the commit after the loop. SQLite allows this commit while the
                // statement reading the objects is still under way.
                if (++batch == 50) {
                    exec(z.raw, "COMMIT");
                    batch = 0;
                }
                // The first key that hits settles the object, so each object gets at most one
                // draft and the order of the lookups decides which text is stored.
                break;
            }
        }
        if (batch) exec(z.raw, "COMMIT");
        sqlite3_reset(objects);
    }
    check(found == draftsOf(z.rows) / 5, "the raw possible links");
    for (sqlite3_stmt* s : by) sqlite3_finalize(s);
    // The telephone statement is left out of this list because byPhone is the same pointer as
    // by[0], which the loop above has finalized; finalizing it again would be use of freed memory.
    for (sqlite3_stmt* s : {objects, linked, suggested, write}) sqlite3_finalize(s);
}

// Walks the drafts through the table's own cursor and hands each current record to OVERFOR_KLADD,
// counting those it reports as transferred. The tables and the DraftTransfer value are set up once
// per iteration and shared by all its drafts, and that setup is part of the measured time.
void transferOurs(benchmark::State& state, Size& z) {
    rvbench::putBackAsBuilt(z);
    int done = 0;
    for (auto _ : state) {
        rvint::TableUse use{Objekt, Objekt_Vis, Objkladd, Obakobl, POSTSTED};
        rvobjects::DraftTransfer run;
        run.country = "NO";
        rv::storage::Table& t = Objkladd.table();
        t.set();
        while (t.next() == 0) done += rvobjects::OVERFOR_KLADD(run) ? 1 : 0;
    }
    check(done == draftsOf(z.rows), "the transfer");
}

void transferRaw(benchmark::State& state, Size& z) {
    rvbench::putBackAsBuilt(z);
    sqlite3_stmt *drafts, *byNumber[4], *addObject, *place, *addPlace, *mark;
    sqlite3_prepare_v2(z.raw, "SELECT id, nr, orgnr, persnr, ref1, ref2, navn, sort, tlf, postnr, poststed FROM d ORDER BY id", -1,
                       &drafts, nullptr);
    // The order matches columns 2 to 5 of the drafts statement, so key k is read from column 2 +
    // k. There is no lookup by nr, which is 0 in every draft.
    const char* keys[] = {"orgnr", "persnr", "ref1", "ref2"};
    for (int i = 0; i < 4; ++i)
        sqlite3_prepare_v2(z.raw, (std::string("SELECT id FROM o WHERE ") + keys[i] + " = ? COLLATE NOCASE LIMIT 1").c_str(), -1,
                           &byNumber[i], nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?, 0, ?, ?, ?, '', '', '', '', ?, '', ?, '', '', '')", -1, &addObject, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT 1 FROM p WHERE nummer = ?", -1, &place, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO p VALUES(?, ?)", -1, &addPlace, nullptr);
    sqlite3_prepare_v2(z.raw, "UPDATE d SET mrk = 'D' WHERE id = ?", -1, &mark, nullptr);
    int done = 0;
    auto text = [](sqlite3_stmt* s, int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); };
    for (auto _ : state) {
        // New ids start at 10000001, far above the highest id built (100,000 in the larger
        // register), so they cannot collide with an existing primary key.
        sqlite3_int64 next = 10000000;
        while (sqlite3_step(drafts) == SQLITE_ROW) {
            bool taken = false;
            for (int k = 0; k < 4; ++k) {
                const std::string v = text(drafts, 2 + k);
                if (v.empty()) continue;
                sqlite3_bind_text(byNumber[k], 1, v.c_str(), -1, SQLITE_TRANSIENT);
                // Once one key has been found, the later ones are no longer stepped. In the built
                // data only the organisation number is filled, so each draft costs one lookup
                // here.
                taken = taken || sqlite3_step(byNumber[k]) == SQLITE_ROW;
                sqlite3_reset(byNumber[k]);
            }
            if (taken) continue;
            // Each transferred draft has its own transaction, holding the object, the postal place
            // if new, and the mark. A draft that is turned away has already been passed over and
            // opens none.
            exec(z.raw, "BEGIN");
            const std::string name = text(drafts, 6), sort = text(drafts, 7), tlf = text(drafts, 8), code = text(drafts, 9),
                              where = text(drafts, 10), org = text(drafts, 2);
            sqlite3_bind_int64(addObject, 1, ++next);
            sqlite3_bind_text(addObject, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addObject, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addObject, 4, tlf.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addObject, 5, where.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addObject, 6, org.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(addObject);
            sqlite3_reset(addObject);
            sqlite3_bind_text(place, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            const bool known = sqlite3_step(place) == SQLITE_ROW;
            sqlite3_reset(place);
            // With 2,000 drafts the first 500 each add their place, and the remaining 1,500 find
            // theirs already there. Inserting without the lookup would break the primary key on
            // nummer.
            if (!known) {
                sqlite3_bind_text(addPlace, 1, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(addPlace, 2, where.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(addPlace);
                sqlite3_reset(addPlace);
            }
            // The drafts statement is still on its row, so the id can be read here. The update
            // touches the table being scanned, but the scan follows id and only mrk changes, so no
            // draft is skipped or met twice.
            sqlite3_bind_int64(mark, 1, sqlite3_column_int64(drafts, 0));
            sqlite3_step(mark);
            sqlite3_reset(mark);
            exec(z.raw, "COMMIT");
            ++done;
        }
        sqlite3_reset(drafts);
    }
    check(done == draftsOf(z.rows), "the raw transfer");
    for (sqlite3_stmt* s : byNumber) sqlite3_finalize(s);
    for (sqlite3_stmt* s : {drafts, addObject, place, addPlace, mark}) sqlite3_finalize(s);
}

// Saving a changed object through its form: the name and the organisation number typed, OK (the
// five values looked for among the other objects, the record written, the member fields with it),
// on object 50,000 and on. Raw: the same five lookups, the update and six member-field writes in
// one transaction.
constexpr int kSaves = 200;
// The object of the n-th save: from the middle of the register on, at most a thousand of them.
int savedId(const Size& z, int n) { return z.rows / 2 + n % std::min(1000, z.rows / 2); }

// The form is driven as a user would drive it, from opening to closed window, and all of it is
// timed, the reading of the record included.
void saveOurs(benchmark::State& state, Size& z) {
    int n = 0;
    for (auto _ : state) {
        // The id depends only on n, which starts at 0 on both sides, so both save the same objects
        // in the same order: with 10,000 objects the 200 saves take ids 5000 to 5199. The round
        // makes every name and organisation number different.
        const int id = savedId(z, n), round = n++;
        rv::ui::Robot r;
        // The record is fetched by its id before the form is called, so the form opens on that
        // object. The id is captured by value, and the table is held in use until UPDOBJEKT
        // returns.
        r.start([id] {
            rvint::TableUse use{Objekt};
            Objekt.table().clearRecord();
            OBJ.ID = id;
            Objekt.table().get(Objekt_Fields::IDKey);
            GlobalRequest = 2;
            rvobjects::UPDOBJEKT();
        });
        auto w = r.window("Endre navn");
        w.chooseTab("Opplysninger");
        w.type("Navn:", "Endret " + std::to_string(round)).type("Organisasjonsnr:", std::to_string(700000000 + round));
        w.press("OK");
        r.settle();
        // A form that did not accept the values, or a message still waiting for an answer, would
        // leave a window open, so an empty list is taken as the sign that the save went through.
        check(r.openWindows().empty(), "the object's save");
    }
}

void saveRaw(benchmark::State& state, Size& z) {
    // The table is not part of the build, so it is made here, outside the timing, and only if an
    // earlier call has not already made it.
    exec(z.raw, "CREATE TABLE IF NOT EXISTS f(objid INTEGER, fid INTEGER, fval TEXT, PRIMARY KEY(objid, fid))");
    const char* columns[] = {"nr", "orgnr", "persnr", "ref1", "ref2"};
    sqlite3_stmt* held[5];
    // Each lookup leaves out the object being saved. Without that, repeating a save would find the
    // object's own number and take it for one held by another.
    for (int i = 0; i < 5; ++i)
        sqlite3_prepare_v2(z.raw,
                           (std::string("SELECT id FROM o WHERE ") + columns[i] + " = ? COLLATE NOCASE AND id <> ? LIMIT 1").c_str(), -1,
                           &held[i], nullptr);
    sqlite3_stmt *update, *member;
    sqlite3_prepare_v2(z.raw, "UPDATE o SET navn = ?, orgnr = ? WHERE id = ?", -1, &update, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO f VALUES(?, ?, ?) ON CONFLICT(objid, fid) DO UPDATE SET fval = excluded.fval", -1, &member,
                       nullptr);
    const int members[] = {20010, 50010, 50020, 50110, 50210, 50310};
    int n = 0;
    for (auto _ : state) {
        const int id = savedId(z, n), round = n++;
        const std::string name = "Endret " + std::to_string(round), org = std::to_string(700000000 + round);
        exec(z.raw, "BEGIN");
        for (int i = 0; i < 5; ++i) {
            if (i == 1) sqlite3_bind_text(held[i], 1, org.c_str(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_text(held[i], 1, "", -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(held[i], 2, id);
            // Only the organisation number has to be free. The other keys are looked up blank, and
            // a hit there is expected, since the other objects have blank personal numbers and
            // references as well.
            check(sqlite3_step(held[i]) != SQLITE_ROW || i != 1, "raw: the number is free");
            sqlite3_reset(held[i]);
        }
        sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, org.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 3, id);
        sqlite3_step(update);
        sqlite3_reset(update);
        // The pair of object and field is the primary key, so the first save of an object inserts
        // its six rows and a later one overwrites them instead of failing.
        for (int fid : members) {
            sqlite3_bind_int(member, 1, id);
            sqlite3_bind_int(member, 2, fid);
            sqlite3_bind_text(member, 3, "0", -1, SQLITE_TRANSIENT);
            sqlite3_step(member);
            sqlite3_reset(member);
        }
        exec(z.raw, "COMMIT");
    }
    for (sqlite3_stmt* s : held) sqlite3_finalize(s);
    sqlite3_finalize(update);
    sqlite3_finalize(member);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    rvbench::Options options = rvbench::initialize(argc, argv);
    // An unknown argument ends the program before any register is built, which is the slow part of
    // starting up.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "objects-bench");
    for (Size& z : sizes) {
        z.enter();
        build(z);
    }
    // The save runs do not put the data back, while search and transfer do so themselves. With
    // save named first it meets the registers as built, and its changes do not reach the other two
    // pairs.
    sizes.pair("save", saveOurs, saveRaw, kSaves);
    sizes.pair("search", searchOurs, searchRaw, 1);
    sizes.pair("transfer", transferOurs, transferRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("the object drafts and the object form");
    // The names given here must be those the pairs were registered under, and the printing comes
    // after the run because the reporter holds the results only then.
    sizes.print(reporter, "save", "saving a changed object in N (its form)", 3.0);
    sizes.print(reporter, "search", "link search: N objects, N/5 drafts", 3.0);
    sizes.print(reporter, "transfer", "transfer of N/5 approved drafts", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
