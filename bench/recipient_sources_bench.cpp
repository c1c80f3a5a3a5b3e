// The recipient picker's object list over N objects (10,000 and 100,000: bench/sized_runs.h), beside
// raw SQLite making the same reads:
//   "open"    the window opens on the list's first page (by sort name);
//   "pages"   then N / 100 page downs (1,000 at 100,000);
//   "search"  then the inner tab "Navn" and a search of 30 characters typed on the list, each
//             character locating again.
// "ours" runs the list headless as the picker shows it, on its tab "Objekt", through the robot.
// "raw" is the floor in one connection: each page one statement from the place before (the first
// page from the start of the order, each page down seeking past the last row shown, each typed
// character a page from the text typed so far), each cell formatted through its picture. The floor
// has no window and no hand-over to another thread, so it is stricter than the list's own. After
// the runs the ratios are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "mail/client/recipient_sources.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/event.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kPage = 12;  // the list's page
constexpr size_t kTyped = 30;

// The object i: its name (36 characters, so that 30 typed narrow it all the way), sort name and
// address (every tenth without one, shown red).
std::string nameOf(int i) {
    char b[48];
    std::snprintf(b, sizeof b, "Objekt nummer %06d i registeret", i);
    return b;
}
std::string sortOf(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "S%06d", i);
    return b;
}
std::string emailOf(int i) { return i % 10 == 0 ? std::string() : "objekt" + std::to_string(i) + "@eksempel.no"; }
// What is typed: the first 30 characters of the name of the object in the middle.
std::string typedOf(int objects) { return nameOf(objects / 2).substr(0, kTyped); }

void build(Size& z) {
    GLO.LogAns = 1;
    {
        rvint::TableUse use{Objekt};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Objekt.table()}) == 0, "begin");
        for (int i = 1; i <= z.rows; ++i) {
            Objekt.table().clearRecord();
            OBJ.ID = i;
            OBJ.NAVN = nameOf(i);
            OBJ.SORT = sortOf(i);
            OBJ.EPOST = emailOf(i);
            check(Objekt.table().add() == 0, "add object");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
    exec(z.raw, "CREATE TABLE o(id INTEGER, navn TEXT, sort TEXT, epost TEXT); BEGIN");
    sqlite3_stmt* s;
    check(sqlite3_prepare_v2(z.raw, "INSERT INTO o VALUES(?,?,?,?)", -1, &s, nullptr) == SQLITE_OK, "insert");
    for (int i = 1; i <= z.rows; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, nameOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, sortOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, emailOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(z.raw, "COMMIT; CREATE INDEX o_sort ON o(sort, id); CREATE INDEX o_navn ON o(navn COLLATE NOCASE, id)");
}

// The picker's tab "Objekt" with the object list, as the picker drives it.
void objectTab() {
    rvmail::bindSources(rv::Dec(0));
    rv::ui::Window w("Velg navn");
    rvmail::RecipientSources sources(w);
    sources.add(rvmail::Source::Objects, w.sheet().tab("Objekt"));
    w.open();
    for (const rv::ui::Event& e : w.events()) sources.handle(e);
}

std::string cellOf(rv::ui::List* list, bool selected, size_t column) {
    rv::RuntimeLock::Hold gui;
    const auto& rows = list->rows();
    if (rows.empty()) return {};
    const size_t at = selected && list->selected() >= 1 ? static_cast<size_t>(list->selected() - 1) : 0;
    return at < rows.size() && column < rows[at].cells.size() ? rows[at].cells[column] : std::string();
}

enum class Task { Open, Pages, Search };

void ours(benchmark::State& state, Size& z, Task task) {
    const int moves = z.rows / 100;
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start(objectTab);
        auto w = r.window("Velg navn");
        check(w.ok(), "the window");
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        check(cellOf(list, false, 1).rfind(sortOf(1), 0) == 0, "the first page");
        if (task == Task::Pages) {
            for (int m = 0; m < moves; ++m) w.scroll(list, rv::ui::EventKind::PageDown);
            check(cellOf(list, false, 1).rfind(sortOf(moves * kPage + 1), 0) == 0, "the pages");
        } else if (task == Task::Search) {
            w.chooseTab("Navn");
            for (char c : typedOf(z.rows)) w.key(list, static_cast<unsigned char>(c));
            check(cellOf(list, true, 0).rfind(nameOf(z.rows / 2), 0) == 0, "the search");
        }
        w.close();
        r.settle();
    }
}

// The floor's pages: one prepared statement per order and start.
class RawList {
public:
    explicit RawList(sqlite3* db) {
        prepare(first_, "SELECT id, navn, sort, epost FROM o WHERE sort <> '' ORDER BY sort, id LIMIT ?1", db);
        prepare(next_, "SELECT id, navn, sort, epost FROM o WHERE sort <> '' AND (sort > ?1 OR (sort = ?1 AND id > ?2)) ORDER BY sort, id LIMIT ?3",
                db);
        prepare(byName_,
                "SELECT id, navn, sort, epost FROM o WHERE sort <> '' AND navn >= ?1 COLLATE NOCASE ORDER BY navn COLLATE NOCASE, id LIMIT ?2",
                db);
    }
    ~RawList() {
        for (sqlite3_stmt* s : {first_, next_, byName_}) sqlite3_finalize(s);
    }
    // The first page by sort name.
    std::string first() {
        sqlite3_bind_int(first_, 1, kPage);
        return read(first_, 2);
    }
    // The page after the last one read by sort name.
    std::string next() {
        sqlite3_bind_text(next_, 1, lastSort_.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(next_, 2, lastId_);
        sqlite3_bind_int(next_, 3, kPage);
        return read(next_, 2);
    }
    // The page by name from `typed` on.
    std::string from(const std::string& typed) {
        sqlite3_bind_text(byName_, 1, typed.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(byName_, 2, kPage);
        return read(byName_, 1);
    }

private:
    static void prepare(sqlite3_stmt*& s, const char* sql, sqlite3* db) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql); }
    static std::string text(sqlite3_stmt* s, int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, c))) : std::string();
    }
    // The rows of a page, each cell through its picture and the row's colour from its address; the
    // first row's value of `column`.
    std::string read(sqlite3_stmt* s, int column) {
        std::string first;
        cells_.clear();
        red_.clear();
        while (sqlite3_step(s) == SQLITE_ROW) {
            lastId_ = sqlite3_column_int64(s, 0);
            lastSort_ = text(s, 2);
            if (first.empty()) first = text(s, column);
            cells_.push_back(rv::formatText(text(s, 1), "@s40"));
            cells_.push_back(rv::formatText(lastSort_, "@s10"));
            red_.push_back(text(s, 3).empty());
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(cells_.data());
        return first;
    }
    sqlite3_stmt *first_ = nullptr, *next_ = nullptr, *byName_ = nullptr;
    std::string lastSort_;
    int64_t lastId_ = 0;
    std::vector<std::string> cells_;
    std::vector<bool> red_;
};

void raw(benchmark::State& state, Size& z, Task task) {
    const int moves = z.rows / 100;
    const std::string typed = typedOf(z.rows);
    for (auto _ : state) {
        RawList list(z.raw);
        check(list.first() == sortOf(1), "raw first page");
        if (task == Task::Pages) {
            std::string first;
            for (int m = 0; m < moves; ++m) first = list.next();
            check(first == sortOf(moves * kPage + 1), "raw pages");
        } else if (task == Task::Search) {
            list.from("");  // the inner tab "Navn": its first page
            std::string first;
            for (size_t n = 1; n <= typed.size(); ++n) first = list.from(typed.substr(0, n));
            check(first == nameOf(z.rows / 2), "raw search");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "recipient-sources-bench");
    sizes.build(build);
    for (auto [name, task] : {std::pair{"open", Task::Open}, std::pair{"pages", Task::Pages}, std::pair{"search", Task::Search}})
        sizes.pair(
            name, [task](benchmark::State& s, Size& z) { ours(s, z, task); }, [task](benchmark::State& s, Size& z) { raw(s, z, task); });
    rvbench::shareOneCpu(options);
    const rvbench::RatioReporter& reporter = sizes.run("the picker's object list against the same reads in raw SQLite");
    sizes.print(reporter, "open", "open on the first page", 20.0);
    sizes.print(reporter, "pages", "open, N/100 page downs", 3.0);
    sizes.print(reporter, "search", "open, \"Navn\", 30 characters typed", 5.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
