// The file steps of a transaction and the new files noted before one, under SIGKILL: a unit of
// rows, an INI edit, moves of a file and a folder, a removal and a write, and a new file with the
// row that registers it, each killed at every fault point in a process of its own; after the next
// start the rows and the files agree (all or nothing), and a rerun finishes what was not done,
// once. And the writes whose temporary file someone took away are told, not taken as done.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

namespace fs = std::filesystem;
using testing::Customer;
using testing::DataFolder;
using testing::killedAt;
using testing::rec;

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Table& customerTable() {
    Table& t = threadTable(testing::customerDef());
    if (!t.isOpen() && t.open() == err::FileNotFound) {
        EXPECT_EQ(t.create(), 0);
        EXPECT_EQ(t.open(), 0);
    }
    return t;
}

int markedCount() {
    Table& t = customerTable();
    int marked = 0;
    t.set();
    while (t.next() == 0) marked += rec<Customer>(t).date != 0;
    return marked;
}

void expectSoundDatabase() {
    closeThreadStorage();
    if (testing::onPostgres()) return;
    std::string problem;
    EXPECT_EQ(checkDatabaseFile(kDatabaseFile, problem), 0) << problem;
}

void expectNoTemporaryFiles() {
    for (const auto& e : fs::recursive_directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
}

// ---- a unit of rows and file steps: a person's number moved as ADMIN moves it ----

constexpr const char* kIni = "./SYSTEM.INI";
constexpr const char* kOldList = "gammel\r\n";

void makeOffice() {
    Table& t = customerTable();
    for (int n = 1; n <= 3; ++n) {
        t.clearRecord();
        rec<Customer>(t).number = n;
        ASSERT_EQ(t.add(), 0);
    }
    closeThreadStorage();
    std::ofstream(kIni, std::ios::binary) << "[30]\r\nNavn=Kari\r\nKode=7\r\n\r\n[40]\r\nNavn=Ola\r\n";
    std::ofstream("RV30.INI") << "[Bruker]\r\n";
    fs::create_directory("U30");
    std::ofstream("U30/notat.txt") << "notat";
    std::ofstream("slett.txt") << "borte";
    std::ofstream("liste.txt", std::ios::binary) << kOldList;
    std::ofstream("mal.txt", std::ios::binary) << "gammel mal";
    std::ofstream("kilde.txt", std::ios::binary) << "ny mal";
}

// The unit: every customer marked, the section [30] renamed [31], RV30.INI and U30 moved to the new
// number, slett.txt removed, a line added to liste.txt and mal.txt replaced by a copy of kilde.txt.
// 0 when it committed.
int moveNumber() {
    Table& t = customerTable();
    FileSteps files;
    if (files.join(t) != 0) return 1;
    if (beginTransaction({&t, files.table()}) != 0) return 2;
    t.set();
    while (t.next() == 0) {
        rec<Customer>(t).date = 1;
        if (t.put() != 0) return rollbackTransaction(), 3;
    }
    const std::vector<IniEdit> edits{{IniEdit::Put, "31", "Navn", "Kari"}, {IniEdit::Put, "31", "Kode", "7"}, {IniEdit::DeleteSection, "30", "", ""}};
    if (files.editIni(kIni, edits) != 0 || files.move("RV30.INI", "RV31.INI") != 0 || files.move("U30", "U31") != 0 ||
        files.remove("slett.txt") != 0 || files.write("liste.txt", WriteMode::Extend, "ny\r\n") != 0 ||
        files.copy("mal.txt", "kilde.txt") != 0) {
        rollbackTransaction();
        files.abandon();
        return 4;
    }
    if (faultAt("export.commit") != 0 || commitTransaction() != 0) {
        rollbackTransaction();
        files.abandon();
        return 5;
    }
    return files.finish() == 0 ? 0 : 6;
}

// The rows and files are all before the unit or all after it.
void expectWholeOrNothing(bool& done) {
    const int marked = markedCount();
    closeThreadStorage();
    done = marked == 3;
    SCOPED_TRACE(done ? "done" : "not done");
    EXPECT_TRUE(marked == 0 || marked == 3) << marked;
    EXPECT_EQ(getIni("30", "Navn", "-", kIni), done ? "-" : "Kari");
    EXPECT_EQ(getIni("31", "Navn", "-", kIni), done ? "Kari" : "-");
    EXPECT_EQ(getIni("31", "Kode", "-", kIni), done ? "7" : "-");
    EXPECT_EQ(getIni("40", "Navn", "-", kIni), "Ola");
    EXPECT_EQ(fs::exists("RV30.INI"), !done);
    EXPECT_EQ(fs::exists("RV31.INI"), done);
    EXPECT_EQ(contentsOf(done ? "U31/notat.txt" : "U30/notat.txt"), "notat");
    EXPECT_FALSE(fs::exists(done ? "U30" : "U31"));
    EXPECT_EQ(fs::exists("slett.txt"), !done);
    EXPECT_EQ(contentsOf("liste.txt"), std::string(kOldList) + (done ? "ny\r\n" : ""));
    EXPECT_EQ(contentsOf("mal.txt"), done ? "ny mal" : "gammel mal");
}

TEST(FileStepsKill, AUnitOfRowsAndFileStepsIsWholeAfterAKillAnywhere) {
    struct Point {
        const char* name;
        int hits;
    };
    const Point points[] = {{"steps.row", 4}, {"export.write", 2}, {"export.sync", 2}, {"export.row", 2},
                            {"export.commit", 1}, {"steps.ini", 1}, {"steps.move", 2}, {"steps.remove", 1},
                            {"export.install", 2}, {"export.carried", 6}};
    for (const Point& p : points) {
        for (int hit = 1; hit <= p.hits; ++hit) {
            for (const bool byStart : {true, false}) {
                SCOPED_TRACE(std::string(p.name) + " #" + std::to_string(hit) + (byStart ? ", then the start" : ", then the rerun"));
                DataFolder folder;
                makeOffice();
                EXPECT_TRUE(killedAt(p.name, hit, [] { moveNumber(); }));
                if (byStart) {
                    std::vector<LostWrite> lost;
                    EXPECT_EQ(finishPendingWrites("", {}, &lost), 0);
                    EXPECT_TRUE(lost.empty());
                    EXPECT_EQ(pendingFileSteps(""), 0);
                    expectNoTemporaryFiles();
                    bool done = false;
                    expectWholeOrNothing(done);
                    if (!done) {
                        EXPECT_EQ(moveNumber(), 0);
                    }
                } else if (markedCount() == 0) {
                    // Killed before the commit: the rerun does it all, the earlier run's temporary
                    // files go with its write.
                    EXPECT_EQ(moveNumber(), 0);
                }
                EXPECT_EQ(finishPendingWrites(""), 0);
                bool done = false;
                expectWholeOrNothing(done);
                EXPECT_TRUE(done);
                expectNoTemporaryFiles();
                expectSoundDatabase();
            }
        }
    }
}

// A move never goes over a file that is there: it stays pending, told, and is carried out once the
// name is free.
TEST(FileSteps, AMoveWaitsWhileItsTargetIsTaken) {
    DataFolder folder;
    std::ofstream("fra.txt") << "fra";
    Table& t = customerTable();
    FileSteps files;
    ASSERT_EQ(files.join(t), 0);
    ASSERT_EQ(beginTransaction({&t, files.table()}), 0);
    ASSERT_EQ(files.move("fra.txt", "til.txt"), 0);
    std::ofstream("til.txt") << "annen";
    ASSERT_EQ(commitTransaction(), 0);
    EXPECT_EQ(files.finish(), EEXIST);
    EXPECT_NE(files.failure().find("til.txt"), std::string::npos) << files.failure();
    EXPECT_EQ(contentsOf("til.txt"), "annen");
    EXPECT_EQ(contentsOf("fra.txt"), "fra");
    EXPECT_EQ(pendingFileSteps(""), 1);
    fs::remove("til.txt");
    EXPECT_EQ(finishPendingWrites(""), 0);
    EXPECT_EQ(contentsOf("til.txt"), "fra");
    EXPECT_EQ(pendingFileSteps(""), 0);
}

// Two writes to one file in one transaction follow each other, whether the commit's own run or the
// next start carries them out; none is carried out before the commit.
TEST(FileSteps, TwoWritesToOneFileInOneTransactionFollowEachOther) {
    struct Case {
        WriteMode mode;
        const char* after;
    };
    const Case cases[] = {{WriteMode::Extend, "gammel\r\nen\r\nto\r\n"},
                          {WriteMode::Append, "gammel\r\nen\r\nto\r\n"},
                          {WriteMode::Replace, "to\r\n"}};
    for (const Case& c : cases) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(1, static_cast<char>(c.mode)) + (killed ? ", killed after the commit" : ""));
            DataFolder folder;
            std::ofstream("fil.txt", std::ios::binary) << kOldList;
            customerTable();
            const auto run = [&] {
                Table& t = customerTable();
                FileSteps files;
                ASSERT_EQ(files.join(t), 0);
                ASSERT_EQ(beginTransaction({&t, files.table()}), 0);
                ASSERT_EQ(files.write("fil.txt", c.mode, "en\r\n"), 0);
                ASSERT_EQ(files.write("fil.txt", c.mode, "to\r\n"), 0);
                EXPECT_EQ(contentsOf("fil.txt"), kOldList) << "nothing before the commit";
                ASSERT_EQ(commitTransaction(), 0);
                EXPECT_EQ(files.finish(), 0);
            };
            if (killed) {
                EXPECT_TRUE(killedAt("export.install", 1, run));
                EXPECT_EQ(finishPendingWrites(""), 0);
            } else {
                run();
            }
            EXPECT_EQ(contentsOf("fil.txt"), c.after);
            EXPECT_EQ(pendingFileSteps(""), 0);
            expectNoTemporaryFiles();
        }
    }
}

// ---- a new file and the row that registers it ----

constexpr const char* kArchived = "arkiv/dok1.txt";
constexpr const char* kContent = "dokumentets innhold\r\n";

Table& documents() {
    Table& t = threadTable(testing::documentDef());
    if (!t.isOpen() && t.open() == err::FileNotFound) {
        EXPECT_EQ(t.create(), 0);
        EXPECT_EQ(t.open(), 0);
    }
    return t;
}

bool registered() {
    Table& t = documents();
    t.clearRecord();
    rec<testing::Document>(t).counter = 1;
    const bool found = t.get(0) == 0;
    clearError();
    return found;
}

// Files the document: the file made and written, then its row and the note's removal in one
// transaction. 0 when it committed.
int fileDocument() {
    Table& t = documents();
    NewFile file;
    if (const int e = file.make(t, kArchived)) return e;
    if (file.write(kContent) != 0 || file.sync() != 0) return 2;
    if (beginTransaction({&t, file.table()}) != 0) return 3;
    t.clearRecord();
    rec<testing::Document>(t).counter = 1;
    rec<testing::Document>(t).category = "brev";
    if (t.add() != 0 || file.confirm() != 0 || faultAt("export.commit") != 0 || commitTransaction() != 0) {
        rollbackTransaction();
        return 4;
    }
    return 0;
}

TEST(NewFileKill, ANewFileIsRegisteredOrGoneAfterAKillAnywhere) {
    const char* const points[] = {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm",
                                  "export.commit", "storage.committed"};
    for (const char* point : points) {
        SCOPED_TRACE(point);
        DataFolder folder;
        fs::create_directory("arkiv");
        documents();
        closeThreadStorage();
        // "storage.committed": just after the registration committed.
        EXPECT_TRUE(killedAt(point, 1, [] { fileDocument(); }));
        // What a program that wrote the file by its path left beside it (its replacement's
        // temporary file, of an ended process) goes with an unregistered file.
        const std::string leftBeside = std::string(kArchived) + ".~999999999-0";
        if (fs::exists(kArchived) && std::string(point) != "storage.committed") std::ofstream(leftBeside) << "halv";
        EXPECT_EQ(finishPendingWrites(""), 0);
        EXPECT_FALSE(fs::exists(leftBeside));
        EXPECT_EQ(pendingFileSteps(""), 0);
        const bool done = registered();
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        if (done) EXPECT_EQ(contentsOf(kArchived), kContent);
        else EXPECT_FALSE(fs::exists(kArchived));
        if (!done) {
            EXPECT_EQ(fileDocument(), 0);
        }
        EXPECT_TRUE(registered());
        EXPECT_EQ(contentsOf(kArchived), kContent);
        EXPECT_EQ(pendingFileSteps(""), 0);
        expectSoundDatabase();
    }
}

// A failure before the registration commits removes the file; a file kept without a row stays; the
// name of a file that is there is never taken; a start leaves the new file of a process still at
// work alone.
TEST(NewFile, TheFileGoesWithAFailedRegistrationAndALivingProcessKeepsItsFile) {
    DataFolder folder;
    Table& t = documents();
    {
        NewFile file;
        ASSERT_EQ(file.make(t, "utkast.txt"), 0);
        ASSERT_EQ(file.write("x"), 0);
        EXPECT_EQ(finishPendingWrites(""), 0);
        EXPECT_TRUE(fs::exists("utkast.txt")) << "its process is at work";
        ASSERT_EQ(beginTransaction({&t, file.table()}), 0);
        ASSERT_EQ(file.confirm(), 0);
        ASSERT_EQ(rollbackTransaction(), 0);
    }
    EXPECT_FALSE(fs::exists("utkast.txt"));
    EXPECT_EQ(pendingFileSteps(""), 0);
    {
        NewFile copy;  // one that no row registers
        ASSERT_EQ(copy.make(t, "kopi.txt"), 0);
        ASSERT_EQ(copy.write("kopi"), 0);
        ASSERT_EQ(copy.sync(), 0);
        ASSERT_EQ(copy.keep(), 0);
    }
    EXPECT_EQ(contentsOf("kopi.txt"), "kopi");
    EXPECT_EQ(pendingFileSteps(""), 0);
    std::ofstream("tatt.txt") << "annen";
    NewFile taken;
    EXPECT_EQ(taken.make(t, "tatt.txt"), EEXIST);
    EXPECT_EQ(contentsOf("tatt.txt"), "annen");
    EXPECT_EQ(pendingFileSteps(""), 0);
}

// ---- a write whose temporary file someone took away ----

TEST(StagedWriteLost, ARemovedTemporaryFileIsToldOnceAndNotTakenAsWritten) {
    for (const bool fileChangedSince : {false, true}) {
        SCOPED_TRACE(fileChangedSince ? "the file changed since" : "the file as it was");
        DataFolder folder;
        std::ofstream("eksport.txt", std::ios::binary) << kOldList;
        EXPECT_TRUE(killedAt("export.install", 1, [] {
            Table& t = customerTable();
            FileSteps files;
            ASSERT_EQ(files.join(t), 0);
            ASSERT_EQ(beginTransaction({&t, files.table()}), 0);
            ASSERT_EQ(files.write("eksport.txt", WriteMode::Extend, "linje\r\n"), 0);
            ASSERT_EQ(commitTransaction(), 0);
            files.finish();
        }));
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().find(".~") != std::string::npos) fs::remove(e.path());
        if (fileChangedSince) std::ofstream("eksport.txt", std::ios::binary | std::ios::app) << "annet\r\n";
        EXPECT_EQ(finishPendingWrites(""), 0);
        EXPECT_EQ(pendingFileSteps(""), fileChangedSince ? 0 : 1) << "kept for a start that can tell it";
        std::vector<LostWrite> lost;
        EXPECT_EQ(finishPendingWrites("", {}, &lost), 0);
        ASSERT_EQ(lost.size(), fileChangedSince ? 0u : 1u);
        if (!fileChangedSince) {
            EXPECT_EQ(lost[0].target, (fs::current_path() / "eksport.txt").string());
            EXPECT_NE(lostWritesText(lost).find("eksport.txt"), std::string::npos);
        }
        EXPECT_EQ(pendingFileSteps(""), 0);
        EXPECT_EQ(contentsOf("eksport.txt"), std::string(kOldList) + (fileChangedSince ? "annet\r\n" : ""));
    }
}

// Killed after the write was carried out and before its row went: the temporary file is gone, and
// the file shows the write: done, nothing told, nothing written twice.
TEST(StagedWriteLost, AWriteCarriedOutBeforeTheKillIsNotLost) {
    DataFolder folder;
    std::ofstream("eksport.txt", std::ios::binary) << kOldList;
    EXPECT_TRUE(killedAt("export.carried", 1, [] {
        Table& t = customerTable();
        FileSteps files;
        ASSERT_EQ(files.join(t), 0);
        ASSERT_EQ(beginTransaction({&t, files.table()}), 0);
        ASSERT_EQ(files.write("eksport.txt", WriteMode::Replace, "ny\r\n"), 0);
        ASSERT_EQ(commitTransaction(), 0);
        files.finish();
    }));
    std::vector<LostWrite> lost;
    EXPECT_EQ(finishPendingWrites("", {}, &lost), 0);
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(pendingFileSteps(""), 0);
    EXPECT_EQ(contentsOf("eksport.txt"), "ny\r\n");
}

}  // namespace
}  // namespace rv::storage
