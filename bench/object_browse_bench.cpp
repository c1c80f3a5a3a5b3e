// The name list (TBLOBJEKT) over N objects (10,000 and 100,000: bench/sized_runs.h) on its "Navn" tab:
// opening and N / 100 page downs (1,000 at 100,000), beside raw SQLite making the same reads.
//
// Behind the objects stand 0.3 N customers (a third of them with an assignment of their own,
// some further customers of assignments), 0.02 N counterparties and 0.05 N memberships, so that each
// row's icons cost what they cost in an office. "ours" opens the list headless, as a user does,
// chooses "Navn" and moves 1,000 pages. "raw" reads the same pages in one connection: each page
// with one statement seeking past the last name of the page before (the customer joined), and per
// row the same lookups the icons need (own assignment, further customer, counterparty or its
// lawyer, membership from and to), each cell formatted through its picture. The floor has no
// hand-over to another thread, so it is stricter than the list's own. After the run the ratio is
// printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/work_folder.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/objects/objects.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

// The register's parts for N objects (the numbers at 100,000 in brackets).
struct Counts {
    // All ranges are inclusive and use whole-number division. At N = 10,000 they give 3,000
    // customers, further customers 1,001 to 1,500, counterparties 4,001 to 4,200, 500 members and
    // 100 moves. The further customers start right after the last object with an own assignment,
    // so no object has both. N must be at least 10: ownAssignments is a divisor in buildOurs.
    int objects, customers, ownAssignments, furtherFrom, furtherTo, counterFrom, counterTo, members, moves;
    explicit Counts(int n)
        : objects(n), customers(n * 3 / 10),                      // of objects 1 .. (30,000)
          ownAssignments(n / 10),                                 // the customers of objects 1 .. (10,000)
          furtherFrom(n / 10 + 1), furtherTo(n * 15 / 100),       // (10,001 to 15,000)
          counterFrom(n * 4 / 10 + 1), counterTo(n * 42 / 100),   // (40,001 to 42,000)
          members(n / 20),                                        // objects 1 .. (5,000)
          moves(n / 100) {}
};
// The field ids of a membership's two dates. Both stores use the same ids, so the rows written
// here are the ones RawList looks up.
constexpr long kMemberFrom = 50010, kMemberTo = 50020;

using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// The zero padding makes text order equal number order up to 999,999: 42 gives "Navn 000042". The
// page checks of both sides rely on this, since they compute the expected name from a row's
// position.
std::string nameOf(int i) {
    char b[32];
    std::snprintf(b, sizeof b, "Navn %06d", i);
    return b;
}
std::string phoneOf(int i) { return "22 " + std::to_string(1000000 + i); }
// Object 1 gets customer 1001. The number is never 0, which RawList::next reads as "no customer".
long customerOf(int object) { return 1000 + object; }

void buildOurs(const Counts& n);
void buildRaw(sqlite3* raw, const Counts& n);

// Fills both stores of one size from the same Counts. buildOurs has returned, and its TableUse
// with it, before the thread's storage is closed and the raw tables are made.
void build(Size& z) {
    GLO.LogAns = 1;
    GLO.Bekunde = "Kunde";
    GLO.Beoppdrag = "Oppdrag";
    GLO.SystemINI = z.folder.path() + "/RVSYSTEM.INI";
    GLO.UserTmpINI = z.folder.path() + "/TMP1.INI";
    const Counts n(z.rows);
    buildOurs(n);
    rv::storage::closeThreadStorage();
    buildRaw(z.raw, n);
}

void buildOurs(const Counts& n) {
    rvint::TableUse use{Objekt, KUNKART, OPPDRAG, TILKUNDE, MOTPART, ObjfldN};
    check(use.ok(), "open");
    // One transaction covers every insert, and its list must name each table written below. It is
    // committed while `use` still holds the tables.
    check(rv::storage::beginTransaction({&Objekt.table(), &KUNKART.table(), &OPPDRAG.table(), &TILKUNDE.table(),
                                         &MOTPART.table(), &ObjfldN.table()}) == 0,
          "begin");
    for (int i = 1; i <= n.objects; ++i) {
        // Clearing first keeps values of the previous record out of fields that this loop does not
        // set; the other loops do the same.
        Objekt.table().clearRecord();
        OBJ.ID = i;
        OBJ.NAVN = nameOf(i);
        OBJ.SORT = "S" + std::to_string(i);
        OBJ.TLF = phoneOf(i);
        OBJ.ADR1 = "Gate " + std::to_string(i);
        OBJ.POSTNR = "0150";
        OBJ.POSTSTED = "OSLO";
        check(Objekt.table().add() == 0, "add object");
    }
    for (int i = 1; i <= n.customers; ++i) {
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = customerOf(i);
        KUN.KUNDENAVN = nameOf(i);
        KUN.OBJ_ID = i;
        KUN.KUNKATEGORI = i % 3 == 0 ? "P" : "A";
        check(KUNKART.table().add() == 0, "add customer");
    }
    for (int i = 1; i <= n.ownAssignments; ++i) {
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = i;
        OPP.OPPDRKND = customerOf(i);
        OPP.OPPSTATUS = "A";
        check(OPPDRAG.table().add() == 0, "add assignment");
    }
    for (int i = n.furtherFrom; i <= n.furtherTo; ++i) {
        TILKUNDE.table().clearRecord();
        TIL.ID = i;
        TIL.KUNDENUMMER = customerOf(i);
        // The remainder keeps the number within the assignments just made, 1 to ownAssignments: at
        // N = 100,000, i = 10,001 gives assignment 2.
        TIL.OPPDRAGNR = 1 + i % n.ownAssignments;
        check(TILKUNDE.table().add() == 0, "add further customer");
    }
    for (int i = n.counterFrom; i <= n.counterTo; ++i) {
        MOTPART.table().clearRecord();
        MOT.NUMMER = i;
        MOT.OPPDRAG = 1 + i % n.ownAssignments;
        MOT.OBJ_ID_MO = i;
        check(MOTPART.table().add() == 0, "add counterparty");
    }
    // The dates count back from the day of the run, so every membership has begun and each end
    // date that is set has passed, whenever the benchmark runs.
    const int32_t from = rv::today() - 400, to = rv::today() - 10;
    long fieldId = 0;
    for (int i = 1; i <= n.members; ++i)
        for (long fid : {kMemberFrom, kMemberTo}) {
            ObjfldN.table().clearRecord();
            OBN.ID = ++fieldId;
            OBN.OBJID = i;
            OBN.FID = fid;
            // Odd objects get an end date, even ones 0, so both outcomes of the end-date test
            // occur. Member i owns the record ids 2i - 1 and 2i.
            OBN.FVAL = fid == kMemberFrom ? from : (i % 2 ? to : 0);
            check(ObjfldN.table().add() == 0, "add membership");
        }
    check(rv::storage::commitTransaction() == 0, "commit");
}

// Mirrors the rows of buildOurs, with only the columns the floor reads. The rows go in within one
// transaction, and the indexes are made after the commit, which is cheaper than keeping them up to
// date at each insert.
void buildRaw(sqlite3* raw, const Counts& n) {
    exec(raw,
         "CREATE TABLE o(id INTEGER, navn TEXT, sort TEXT, tlf TEXT, fax TEXT, mobtlf TEXT, persnr TEXT, orgnr TEXT, att TEXT,"
         " ref1 TEXT, epost TEXT, adr2 TEXT, adr1 TEXT, adr3 TEXT, postnr TEXT, poststed TEXT, url TEXT);"
         "CREATE TABLE k(nr INTEGER, obj_id INTEGER, kategori TEXT);"
         "CREATE TABLE opp(nr INTEGER, kunde INTEGER);"
         "CREATE TABLE til(id INTEGER, kunde INTEGER);"
         "CREATE TABLE mot(nr INTEGER, mo INTEGER, ma INTEGER);"
         "CREATE TABLE fld(obj INTEGER, fid INTEGER, fval INTEGER); BEGIN");
    sqlite3_stmt* s;
    // The fifth parameter is adr1, not fax: eight empty texts fill the columns between tlf and
    // adr1. The values must follow the column order of the CREATE TABLE above.
    sqlite3_prepare_v2(raw, "INSERT INTO o VALUES(?,?,?,?,'','','','','','','','',?,'','0150','OSLO','')", -1, &s, nullptr);
    for (int i = 1; i <= n.objects; ++i) {
        sqlite3_bind_int(s, 1, i);
        // The text is a temporary that dies at the end of this statement, before the step, so
        // SQLite must take its own copy.
        sqlite3_bind_text(s, 2, nameOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, ("S" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, phoneOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, ("Gate " + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // Runs one prepared insert for each number from first to last, both included; `bind` sets
    // every parameter for its number. The reset after each step is what allows the next binding.
    auto rows = [&](const char* sql, int first, int last, auto bind) {
        sqlite3_stmt* st;
        sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
        for (int i = first; i <= last; ++i) {
            bind(st, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    rows("INSERT INTO k VALUES(?,?,?)", 1, n.customers, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, customerOf(i));
        sqlite3_bind_int(st, 2, i);
        sqlite3_bind_text(st, 3, i % 3 == 0 ? "P" : "A", -1, SQLITE_STATIC);
    });
    rows("INSERT INTO opp VALUES(?,?)", 1, n.ownAssignments, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, customerOf(i));
    });
    rows("INSERT INTO til VALUES(?,?)", n.furtherFrom, n.furtherTo, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, customerOf(i));
    });
    // The third column, ma, is 0 in every row, so the lookup by it runs for objects that are not
    // counterparties but finds nothing.
    rows("INSERT INTO mot VALUES(?,?,0)", n.counterFrom, n.counterTo, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, i);
    });
    const int32_t from = rv::today() - 400, to = rv::today() - 10;
    rows("INSERT INTO fld VALUES(?,?,?)", 1, 2 * n.members, [&](sqlite3_stmt* st, int k) {
        // Unfolds the running number into member and date: k = 1 and 2 are the from and to of
        // object 1, k = 3 and 4 those of object 2.
        const int i = (k + 1) / 2;
        const bool isFrom = k % 2 == 1;
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, isFrom ? kMemberFrom : kMemberTo);
        sqlite3_bind_int(st, 3, isFrom ? from : (i % 2 ? to : 0));
    });
    exec(raw,
         "COMMIT; CREATE INDEX o_navn ON o(navn, id); CREATE INDEX k_obj ON k(obj_id); CREATE INDEX opp_kunde ON opp(kunde);"
         "CREATE INDEX til_kunde ON til(kunde); CREATE INDEX mot_mo ON mot(mo); CREATE INDEX mot_ma ON mot(ma);"
         "CREATE UNIQUE INDEX fld_key ON fld(obj, fid)");
}


// The rows are read under the runtime lock, as the page size is in listOurs. An empty list gives
// an empty name, which fails the check there.
std::string nameOnFirstRow(rv::ui::List* list) {
    rv::RuntimeLock::Hold gui;
    return list->rows().empty() ? std::string() : list->rows().front().cells[3];
}

void listOurs(benchmark::State& state, Size& z) {
    const Counts n(z.rows);
    // Set again because main builds all sizes before the first run, which leaves these paths
    // pointing into the folder of the size built last.
    GLO.SystemINI = z.folder.path() + "/RVSYSTEM.INI";
    GLO.UserTmpINI = z.folder.path() + "/TMP1.INI";
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([] {
            GlobalRequest = 0;
            rvobjects::TBLOBJEKT();
        });
        auto w = r.window("Navneliste");
        check(w.ok(), "the list's window");
        w.chooseTab("Navn");
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        size_t page = 0;
        {
            // The page size is taken from the window, not assumed, because the expected name below
            // depends on it. The lock is released before the paging starts.
            rv::RuntimeLock::Hold gui;
            page = list->rows().size();
        }
        for (int m = 0; m < n.moves; ++m) w.scroll(list, rv::ui::EventKind::PageDown);
        const std::string first = nameOnFirstRow(list);
        // With pages of 10 rows, 100 moves must end with "Navn 001001" on top. Only the start of
        // the cell is compared, so text after the name does no harm.
        check(first.rfind(nameOf(static_cast<int>(n.moves * page + 1)), 0) == 0, "the pages of the list");
        w.close();
        r.settle();
    }
}

// The floor: the same page reads, lookups and formatting in one connection.
class RawList {
public:
    explicit RawList(sqlite3* db) {
        // Seeks past the last row shown instead of using an offset, so a late page costs no more
        // than an early one. The id decides between equal names, and the order must stay that of
        // the index on navn and id. The left join keeps objects without a customer.
        prepare(page_,
                "SELECT o.id, o.navn, o.sort, o.tlf, o.fax, o.mobtlf, o.persnr, o.orgnr, o.att, o.ref1, o.epost, o.adr2, o.adr1,"
                " o.adr3, o.postnr, o.poststed, o.url, k.nr, k.kategori FROM o LEFT JOIN k ON k.obj_id = o.id"
                " WHERE o.sort <> '' AND (o.navn > ?1 OR (o.navn = ?1 AND o.id > ?2)) ORDER BY o.navn, o.id LIMIT ?3",
                db);
        prepare(own_, "SELECT 1 FROM opp WHERE kunde = ? LIMIT 1", db);
        prepare(further_, "SELECT 1 FROM til WHERE kunde = ? LIMIT 1", db);
        prepare(counter_, "SELECT 1 FROM mot WHERE mo = ? LIMIT 1", db);
        prepare(lawyer_, "SELECT 1 FROM mot WHERE ma = ? LIMIT 1", db);
        prepare(field_, "SELECT fval FROM fld WHERE obj = ? AND fid = ?", db);
    }
    ~RawList() {
        for (sqlite3_stmt* s : {page_, own_, further_, counter_, lawyer_, field_}) sqlite3_finalize(s);
    }
    // The next page of `rows`; the first cell's name of it.
    std::string next(int rows) {
        // lastName_ and lastId_ are the position in the list; empty and 0 start it at the top. The
        // name must be copied into the statement, because the loop below overwrites lastName_
        // while the statement is still running.
        sqlite3_bind_text(page_, 1, lastName_.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(page_, 2, lastId_);
        sqlite3_bind_int(page_, 3, rows);
        std::string first;
        cells_.clear();
        while (sqlite3_step(page_) == SQLITE_ROW) {
            lastId_ = sqlite3_column_int64(page_, 0);
            lastName_ = text(page_, 1);
            if (first.empty()) first = lastName_;
            // An object without a customer has NULL here, which SQLite returns as 0, so the two
            // customer lookups are skipped.
            const int64_t customer = sqlite3_column_int64(page_, 17);
            int icons = 0;
            if (customer != 0) icons += found(own_, customer) + found(further_, customer);
            if (!found(counter_, lastId_)) icons += found(lawyer_, lastId_);
            const int64_t from = value(lastId_, kMemberFrom);
            // The end date is looked up only for a membership that has begun. Object 1 thus counts
            // two icons, own assignment and end date; object 2 has no end date and counts one.
            if (from != 0 && rv::today() >= from) icons += value(lastId_, kMemberTo) != 0;
            // Columns 1 to 16 take pictures 0 to 15, so kPictures must follow the order of the
            // SELECT. Columns 17 and 18 belong to the customer and are not formatted.
            for (int c = 1; c <= 16; ++c) cells_.push_back(rv::formatText(text(page_, c), kPictures[c - 1]));
            cells_.push_back(std::to_string(icons));
        }
        sqlite3_reset(page_);
        return first;
    }

private:
    static constexpr const char* kPictures[] = {"@s40", "@s10", "@s20", "@s20", "@s20", "@s11", "@s9",  "@s40",
                                                "@s20", "@s60", "@s40", "@s40", "@s40", "@s10", "@s35", "@s100"};
    static void prepare(sqlite3_stmt*& s, const char* sql, sqlite3* db) {
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
    }
    static std::string text(sqlite3_stmt* s, int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, c))) : std::string();
    }
    static bool found(sqlite3_stmt* s, int64_t v) {
        // The reset after the single step ends the read and frees the statement for the next
        // value.
        sqlite3_bind_int64(s, 1, v);
        const bool f = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_reset(s);
        return f;
    }
    int64_t value(int64_t object, long fid) {
        sqlite3_bind_int64(field_, 1, object);
        sqlite3_bind_int64(field_, 2, fid);
        // A missing row and a stored 0 both give 0, so an object without a membership is treated
        // like one without a date.
        const int64_t v = sqlite3_step(field_) == SQLITE_ROW ? sqlite3_column_int64(field_, 0) : 0;
        sqlite3_reset(field_);
        return v;
    }
    sqlite3_stmt *page_ = nullptr, *own_ = nullptr, *further_ = nullptr, *counter_ = nullptr, *lawyer_ = nullptr, *field_ = nullptr;
    std::string lastName_;
    int64_t lastId_ = 0;
    std::vector<std::string> cells_;
};

void listRaw(benchmark::State& state, Size& z) {
    const Counts n(z.rows);
    for (auto _ : state) {
        // A new RawList for each round starts again at the first name, and puts the preparing of
        // its statements within the measured time, as opening the window is on the other side.
        RawList list(z.raw);
        list.next(10);  // the first page, as opening shows it
        std::string first;
        for (int m = 0; m < n.moves; ++m) first = list.next(10);
        // The first page is read before the moves, so after 100 moves of 10 rows the top row is
        // number 1,001.
        check(first == nameOf(n.moves * 10 + 1), "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "object-browse-bench");
    // Every size is built before anything is measured, so no building falls within a timed run.
    for (Size& z : sizes) {
        z.enter();
        build(z);
    }
    sizes.pair("names", listOurs, listRaw);
    rvbench::shareOneCpu(options);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("the name list against the same reads in raw SQLite");
    sizes.print(reporter, "names", "open on \"Navn\", move N/100 pages over N", 2.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
