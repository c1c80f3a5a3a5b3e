// The export unit under SIGKILL: a run killed at any of its fault points, in a process of its own,
// and then one more run (or a program's start) leave every line in the file once, every record
// whose line is there marked and no other, no temporary file beside it, and a sound database. And
// after a power cut just after the marks committed, or just after the run: the same, as long as
// the database syncs every commit.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/testing/power_cut.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::Customer;
using testing::DataFolder;
using testing::killedAt;
using testing::rec;

constexpr const char* kFile = "eksport.txt";
constexpr const char* kOld = "tidligere\r\n";
const char* const kPoints[] = {"export.write", "export.sync",    "export.row",
                               "export.commit", "export.install", "export.carried"};

Table& customers() {
    Table& t = threadTable(testing::customerDef());
    if (!t.isOpen() && t.open() == err::FileNotFound) {
        EXPECT_EQ(t.create(), 0);
        EXPECT_EQ(t.open(), 0);
    }
    return t;
}

void fill(int count) {
    Table& t = customers();
    for (int n = 1; n <= count; ++n) {
        t.clearRecord();
        rec<Customer>(t).number = n;
        rec<Customer>(t).name = "Kunde " + std::to_string(n);
        ASSERT_EQ(t.add(), 0);
    }
    closeThreadStorage();
}

std::string lineOf(int number) { return "kunde " + std::to_string(number) + "\r\n"; }

// One export run of every unmarked customer (DATO 0 marks it 1) through the export unit.
ExportRun::Outcome exportAll(bool replaceWhole) {
    Table& t = customers();
    ExportRun run(kFile);
    if (replaceWhole) run.replaceWhole();
    const int kind = run.markKind(t, [&] { return rec<Customer>(t).date == 0; }, [&] { rec<Customer>(t).date = 1; });
    t.set();
    while (t.next() == 0) {
        if (rec<Customer>(t).date != 0) continue;
        run.addEncoded(lineOf(rec<Customer>(t).number));
        run.mark(kind);
    }
    const ExportRun::Outcome outcome = run.commit();
    EXPECT_TRUE(outcome == ExportRun::Done || outcome == ExportRun::Nothing) << run.failure();
    return outcome;
}

// The same customers in batches of `batch`, each appended in place once its marks committed: how an
// exporter too long to copy the file for each batch uses the unit.
void exportInBatches(int batch) {
    Table& t = customers();
    StagedWrite file(kFile, WriteMode::Append);
    ASSERT_EQ(file.join(t), 0);
    std::vector<int> waiting;
    t.set();
    while (t.next() == 0)
        if (rec<Customer>(t).date == 0) waiting.push_back(rec<Customer>(t).number);
    for (size_t from = 0; from < waiting.size(); from += batch) {
        ASSERT_EQ(beginTransaction({&t, file.table()}), 0);
        std::string lines;
        for (size_t i = from; i < std::min(waiting.size(), from + batch); ++i) {
            rec<Customer>(t).number = waiting[i];
            ASSERT_EQ(t.get(0), 0);
            rec<Customer>(t).date = 1;
            ASSERT_EQ(t.put(), 0);
            lines += lineOf(waiting[i]);
        }
        ASSERT_EQ(file.stage(lines), 0);
        ASSERT_EQ(faultAt("export.commit"), 0);
        ASSERT_EQ(commitTransaction(), 0);
        ASSERT_EQ(file.finish(), 0);
    }
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The customers marked, and the lines of the file after `head`, each checked against the other.
void expectEachLineOnceAndMarked(const std::string& head, int count) {
    const std::string text = contents(kFile);
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    std::multiset<std::string> lines;
    std::istringstream in(text.substr(head.size()));
    for (std::string l; std::getline(in, l);) lines.insert(l + "\n");
    Table& t = customers();
    t.set();
    int marked = 0;
    while (t.next() == 0) {
        const int n = rec<Customer>(t).number;
        EXPECT_EQ(rec<Customer>(t).date, 1) << "customer " << n << " is not marked";
        EXPECT_EQ(lines.count(lineOf(n)), 1u) << "customer " << n << "'s line";
        ++marked;
    }
    EXPECT_EQ(marked, count);
    EXPECT_EQ(lines.size(), static_cast<size_t>(count)) << text;
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
    closeThreadStorage();
    if (!testing::onPostgres()) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(kDatabaseFile, &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}


TEST(ExportUnitKill, AWholeRunKilledAtAnyStepIsSentOnceByTheNextRunOrStart) {
    for (const bool replaceWhole : {false, true}) {
        for (const bool byStart : {false, true}) {
            for (const char* point : kPoints) {
                SCOPED_TRACE(std::string(point) + (replaceWhole ? ", replaced whole" : ", appended") +
                             (byStart ? ", program start" : ", next run"));
                DataFolder folder;
                fill(12);
                std::ofstream(kFile, std::ios::binary) << kOld;
                EXPECT_TRUE(killedAt(point, 1, [&] { exportAll(replaceWhole); }));
                if (byStart) {
                    EXPECT_EQ(finishPendingWrites(""), 0);
                }
                exportAll(replaceWhole);
                expectEachLineOnceAndMarked(replaceWhole ? "" : kOld, 12);
            }
        }
    }
}

TEST(ExportUnitKill, ABatchKilledAtAnyStepIsAppendedOnceByTheNextRun) {
    for (const char* point : kPoints) {
        SCOPED_TRACE(point);
        DataFolder folder;
        fill(10);
        std::ofstream(kFile, std::ios::binary) << kOld;
        EXPECT_TRUE(killedAt(point, 2, [&] { exportInBatches(4); }));  // in the second batch
        exportInBatches(4);
        expectEachLineOnceAndMarked(kOld, 10);
    }
}

// A run killed after its commit, and a file taken away by the accounting system before the next
// run: the next run's file has the killed run's lines once, after what the file holds now.
TEST(ExportUnitKill, AFileChangedBeforeThePendingWriteIsFinishedKeepsItsNewContent) {
    DataFolder folder;
    fill(5);
    std::ofstream(kFile, std::ios::binary) << kOld;
    EXPECT_TRUE(killedAt("export.install", 1, [] { exportAll(false); }));
    fs::remove(kFile);
    EXPECT_EQ(finishPendingWrites(""), 0);
    expectEachLineOnceAndMarked("", 5);
}

// The power goes just after the marks committed (the file not yet in place: the start puts it
// there) or just after the run (the file in place). With every commit synced, the next start and
// run leave each line once and marked; without, a run whose file is in place loses its marks and
// its lines go again.
TEST(ExportUnitPowerCut, FileAndMarksAgreeAfterAPowerCut) {
    if (testing::onPostgres()) {
        GTEST_SKIP() << "the server keeps its own commits";
    }
    struct Case {
        const char* point;  // nullptr: after the run
        CommitSync sync;
        size_t timesSent;
    };
    const Case cases[] = {{"storage.committed", kOfficeSync, 1}, {nullptr, kOfficeSync, 1},
                          {"storage.committed", CommitSync::Normal, 1}, {nullptr, CommitSync::Normal, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point ? c.point : "after the run") + (c.sync == CommitSync::Full ? ", FULL" : ", NORMAL"));
        DataFolder folder;
        fill(6);
        std::ofstream(kFile, std::ios::binary) << kOld;
        const testing::PowerCut cut = testing::cutPower(
            [&] {
                if (c.point) setFault(c.point, FaultAction::Kill);
                exportAll(false);
            },
            c.sync);
        EXPECT_TRUE(cut.killed);
        EXPECT_EQ(finishPendingWrites(""), 0);
        exportAll(false);
        if (c.timesSent == 1) {
            expectEachLineOnceAndMarked(kOld, 6);
        } else {
            const std::string text = contents(kFile);
            for (int n = 1; n <= 6; ++n) {
                size_t count = 0;
                for (size_t at = text.find(lineOf(n)); at != std::string::npos; at = text.find(lineOf(n), at + 1)) ++count;
                EXPECT_EQ(count, c.timesSent) << "customer " << n;
            }
        }
    }
}

// Temporary files of ended processes go with the next run; one of a living process stays.
TEST(ExportUnit, LeftTemporaryFilesOfEndedProcessesAreRemoved) {
    DataFolder folder;
    fill(3);
    std::ofstream(std::string(kFile) + ".~999999999-0") << "x";  // no such process
    std::ofstream(std::string(kFile) + ".~old-999999999") << "x";
    const std::string living = std::string(kFile) + ".~" + std::to_string(::getpid()) + "-77";
    std::ofstream(living) << "x";
    std::ofstream("annen.txt.~999999999-0") << "x";
    exportAll(false);
    EXPECT_FALSE(fs::exists(std::string(kFile) + ".~999999999-0"));
    EXPECT_FALSE(fs::exists(std::string(kFile) + ".~old-999999999"));
    EXPECT_TRUE(fs::exists(living));
    EXPECT_TRUE(fs::exists("annen.txt.~999999999-0")) << "another file's";
}

// One unit over three files: two lists replaced whole (the first of them the unit's own file) and
// a log extended, with the marks of the log's lines. Every customer goes into both lists; only the
// unmarked ones into the log.
constexpr const char* kList2 = "liste2.txt";
constexpr const char* kLog = "logg.txt";
ExportRun::Outcome exportThree() {
    Table& t = customers();
    ExportRun run(kFile);
    run.replaceWhole();
    const int list2 = run.alsoFile(kList2, WriteMode::Replace);
    const int log = run.alsoFile(kLog, WriteMode::Extend);
    const int kind = run.markKind(t, [&] { return rec<Customer>(t).date == 0; }, [&] { rec<Customer>(t).date = 1; });
    t.set();
    while (t.next() == 0) {
        run.addEncoded(lineOf(rec<Customer>(t).number));
        run.addEncoded("to " + lineOf(rec<Customer>(t).number), list2);
        if (rec<Customer>(t).date != 0) continue;
        run.addEncoded("logg " + lineOf(rec<Customer>(t).number), log);
        run.mark(kind);
    }
    return run.commit();
}

int markedCustomers() {
    Table& t = customers();
    int marked = 0;
    t.set();
    while (t.next() == 0) marked += rec<Customer>(t).date != 0;
    return marked;
}

// A failure at any step of any of the three files leaves the three files and the marks as they
// were; a run killed after the commit has its files carried out by the next start; and a run
// after one that sent everything replaces the lists and adds nothing to the log.
TEST(ExportUnit, ThreeFilesAreOneUnit) {
    for (const char* point : kPoints) {
        for (const int hit : {1, 2, 3}) {
            SCOPED_TRACE(std::string(point) + " at its arrival " + std::to_string(hit));
            DataFolder folder;
            fill(3);
            for (const char* f : {kFile, kList2, kLog}) std::ofstream(f, std::ios::binary) << kOld;
            setFault(point, FaultAction::Fail, hit);
            const ExportRun::Outcome failed = exportThree();
            clearFaults();
            const bool afterCommit = std::string(point) == "export.install" || std::string(point) == "export.carried";
            const bool commitOnce = std::string(point) == "export.commit";
            if (afterCommit) {
                EXPECT_TRUE(failed == ExportRun::Pending || failed == ExportRun::Done);
                EXPECT_EQ(finishPendingWrites(""), 0);
                EXPECT_EQ(markedCustomers(), 3);
                EXPECT_EQ(contents(kLog), std::string(kOld) + "logg " + lineOf(1) + "logg " + lineOf(2) + "logg " + lineOf(3));
                EXPECT_EQ(contents(kList2), "to " + lineOf(1) + "to " + lineOf(2) + "to " + lineOf(3));
                continue;
            }
            if (commitOnce && hit > 1) {
                EXPECT_EQ(failed, ExportRun::Done);
                continue;
            }
            EXPECT_EQ(failed, ExportRun::Failed);
            for (const char* f : {kFile, kList2, kLog}) EXPECT_EQ(contents(f), kOld) << f;
            EXPECT_EQ(markedCustomers(), 0);
            for (const auto& e : fs::directory_iterator("."))
                EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
        }
    }
    DataFolder folder;
    fill(2);
    std::ofstream(kLog, std::ios::binary) << kOld;
    EXPECT_TRUE(killedAt("export.install", 2, [] { exportThree(); }));
    EXPECT_EQ(finishPendingWrites(""), 0);
    EXPECT_EQ(contents(kFile), lineOf(1) + lineOf(2));
    EXPECT_EQ(contents(kList2), "to " + lineOf(1) + "to " + lineOf(2));
    EXPECT_EQ(contents(kLog), std::string(kOld) + "logg " + lineOf(1) + "logg " + lineOf(2));
    EXPECT_EQ(exportThree(), ExportRun::Done);
    EXPECT_EQ(contents(kFile), lineOf(1) + lineOf(2));
    EXPECT_EQ(contents(kLog), std::string(kOld) + "logg " + lineOf(1) + "logg " + lineOf(2));
    EXPECT_EQ(markedCustomers(), 2);
}

}  // namespace
}  // namespace rv::storage
