// The browse list beside its floor in raw SQLite, at 10,000, 100,000 and 1,000,000 records
// (bench/sized_runs.h; --rows=N: N alone).
//
// For each size a table of courses is built once per run in the size's data folder, by the storage
// layer and as a plain table (the same columns, an index on the number) in the size's floor
// database in WAL mode with our page cache (kPageCacheKib), as ours is. "ours" opens the browse list (headless, driven by the robot as a user would)
// and moves 1,000 pages of 10: page down, and at the end of a small table back to the top. "raw" is
// the fair floor for the same work: a thread of its own opens the database, reads each page with one
// prepared statement that seeks past the last number of the page before, formats the cells through
// the browse's pictures, and hands the page to the caller, which waits for it — one hand-over to
// another thread and back per page, as a page-down of ours pays. After the run the time of ours over
// raw is printed for each size, with the growth. Both run on one processor (bench/ratio.h: --any-cpu).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/sized_runs.h"
#include "data/forms/browse.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rv;
using namespace rv::storage;

constexpr int kMoves = 1000;
constexpr int kPage = 10;
constexpr const char* kPictures[] = {"@n_6", "@s30", "@d17"};

struct Course {
    Long nr;
    String<30> name;
    Long date;
};

const TableDef& courseDef() {
    static TableDef def = [] {
        return TableBuilder("BENCHKURS", "BKU")
            .field("NR", FieldType::Long)
            .string("NAVN", 30)
            .field("DATO", FieldType::Long)
            .key("NR_KEY", {"NR"}, key::Primary)
            .key("NAVN_KEY", {"NAVN"}, key::Dup | key::NoCase)
            .build();
    }();
    registerTable(def);
    return def;
}

using rvbench::check;

std::string nameOf(int i, int rows) { return "Kurs " + std::to_string((static_cast<int64_t>(i) * 7919) % rows); }
int dateOf(int i) { return 80000 + i % 5000; }

using rvbench::Size;

TableRef courses(&courseDef);
const char* const kRawTable = "k";

void build(Size& z) {
    Table& t = courses.table();
    check(t.create() == 0 && t.open() == 0, "create");
    check(beginTransaction({&t}) == 0, "begin");
    auto& c = *reinterpret_cast<Course*>(t.record());
    for (int i = 1; i <= z.rows; ++i) {
        t.clearRecord();
        c.nr = i;
        c.name = nameOf(i, z.rows);
        c.date = dateOf(i);
        check(t.add() == 0, "add");
    }
    check(commitTransaction() == 0, "commit");
    closeThreadStorage();

    rvbench::exec(z.raw, (std::string("CREATE TABLE ") + kRawTable + "(nr INTEGER, navn TEXT, dato INTEGER); BEGIN").c_str());
    sqlite3_stmt* s;
    sqlite3_prepare_v2(z.raw, (std::string("INSERT INTO ") + kRawTable + " VALUES(?,?,?)").c_str(), -1, &s, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        std::string n = nameOf(i, z.rows);
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_text(s, 2, n.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, dateOf(i));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    rvbench::exec(z.raw, (std::string("COMMIT; CREATE UNIQUE INDEX ") + kRawTable + "_nr ON " + kRawTable + "(nr)").c_str());
}

// The moves through a table of `rows`: page down, and back to the top from its last page. Returns
// the page shown at the end (0 the first).
template <class Move>
int movePages(int rows, Move move) {
    const int pages = rows / kPage;
    int page = 0;
    for (int m = 1; m < kMoves; ++m) {
        bool top = page == pages - 1;
        move(top);
        page = top ? 0 : page + 1;
    }
    return page;
}

rvforms::BrowseDecl browseDecl(const TableRef& table) {
    rvforms::BrowseDecl b(table);
    b.title = "Kurs";
    b.rows = kPage;
    b.tabs = {{"", "BKU:NR_KEY", rvforms::Locator::FirstChar, rvforms::Stops::Number}};
    b.columns = {{"BKU:NR", "Nr", kPictures[0]}, {"BKU:NAVN", "Navn", kPictures[1]}, {"BKU:DATO", "Dato", kPictures[2]}};
    return b;
}

std::string firstCell(ui::List* list) {
    RuntimeLock::Hold gui;
    return list->rows().empty() ? std::string() : list->rows().front().cells[0];
}

void browseOurs(benchmark::State& state, Size& z) {
    const rvforms::BrowseDecl decl = browseDecl(courses);
    for (auto _ : state) {
        ui::Robot r;
        r.start([&] {
            rvdb::GlobalRequest = 0;
            rvforms::runBrowse(decl);
        });
        auto w = r.window("Kurs");
        auto* list = static_cast<ui::List*>(w.findKind(ui::ControlKind::List));
        int last = movePages(z.rows, [&](bool top) { w.scroll(list, top ? ui::EventKind::ScrollTop : ui::EventKind::PageDown); });
        check(std::stoi(firstCell(list)) == last * kPage + 1, "browse pages");
        w.close();
    }
}

// The floor: a thread that reads and formats each page the caller asks for, on its own connection.
class RawBrowse {
public:
    explicit RawBrowse(const Size& z) : z_(z), worker_([this] { run(); }) { ask(Ask::Top); }  // opening shows the first page
    ~RawBrowse() {
        ask(Ask::Stop);
        worker_.join();
    }
    enum class Ask { None, Next, Top, Stop };
    // Hands the request over and waits for its page.
    void ask(Ask a) {
        std::unique_lock lk(m_);
        ask_ = a;
        request_.notify_one();
        answered_.wait(lk, [&] { return ask_ == Ask::None; });
    }
    const std::vector<std::vector<std::string>>& page() const { return page_; }

private:
    void run() {
        sqlite3* db = nullptr;
        check(rv::storage::openSqlite("raw.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) == SQLITE_OK, "raw open");
        const std::string cache = "PRAGMA cache_size=-" + std::to_string(kPageCacheKib);  // as our connections have it
        sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        std::string sql = std::string("SELECT nr, navn, dato FROM ") + kRawTable + " WHERE nr > ? ORDER BY nr LIMIT ?";
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK, "raw prepare");
        int last = 0;
        std::unique_lock lk(m_);
        for (;;) {
            request_.wait(lk, [&] { return ask_ != Ask::None; });
            if (ask_ == Ask::Stop) break;
            if (ask_ == Ask::Top) last = 0;
            sqlite3_bind_int(s, 1, last);
            sqlite3_bind_int(s, 2, kPage);
            page_.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                last = sqlite3_column_int(s, 0);
                std::string name(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                page_.push_back({format(Dec(last), kPictures[0]), formatText(name, kPictures[1]),
                                 format(Dec(sqlite3_column_int(s, 2)), kPictures[2])});
            }
            sqlite3_reset(s);
            ask_ = Ask::None;
            answered_.notify_one();
        }
        ask_ = Ask::None;
        answered_.notify_one();
        lk.unlock();
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    const Size& z_;
    std::mutex m_;
    std::condition_variable request_, answered_;
    Ask ask_ = Ask::None;
    std::vector<std::vector<std::string>> page_;
    std::thread worker_;
};

void browseRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        RawBrowse b(z);
        int last = movePages(z.rows, [&](bool top) { b.ask(top ? RawBrowse::Ask::Top : RawBrowse::Ask::Next); });
        check(std::stoi(b.page().front()[0]) == last * kPage + 1, "raw pages");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 7);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "forms-bench", {10000, 100000, 1000000});
        sizes.build(build);
        sizes.pair("browse", browseOurs, browseRaw);
        rvbench::shareOneCpu(options);
        const rvbench::RatioReporter& reporter = sizes.run("the browse against its floor in raw SQLite");
        sizes.print(reporter, "browse", "open a browse of N, move 1,000 pages", 2.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
