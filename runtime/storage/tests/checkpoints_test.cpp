#include "runtime/storage/checkpoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/storage/testing/two_processes.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

using testing::Customer;
using testing::DataFolder;
using testing::rec;
using testing::openCustomers;

// One transaction of enough customers (each with a long note) to leave more than the checkpoint
// threshold's pages in the log.
void addManyCustomers(Table& t, int first) {
    ASSERT_EQ(beginTransaction({&t}), 0);
    for (int i = first; i < first + 12000; ++i) {
        t.clearRecord();
        rec<Customer>(t).number = i;
        rec<Customer>(t).name = "Kunde";
        t.memo(0) = std::string(400, 'n');
        ASSERT_EQ(t.add(), 0);
    }
    ASSERT_EQ(commitTransaction(), 0);
}

// The commit leaves the copy of its pages into the database file to the checkpoint thread, which
// has done it once it is idle, the connection still open; a process forked while the thread is
// likely at work on the next one opens and writes the database.
TEST(Checkpoints, ALargeCommitsPagesReachTheDatabaseFileBesideTheRun) {
    if (testing::onPostgres()) GTEST_SKIP() << "SQLite's log";
    DataFolder folder;
    const std::string file = joinPath(folder.path(), kDatabaseFile);
    Table& t = openCustomers();
    addManyCustomers(t, 1);
    awaitCheckpoints();
    EXPECT_GT(std::filesystem::file_size(file), 5u << 20);
    addManyCustomers(t, 20001);
    t.close();
    closeThreadStorage();
    const std::vector<int> codes = testing::inProcesses(1, [](const std::function<void()>& ready) {
        ready();
        Table& theirs = openCustomers();
        theirs.clearRecord();
        rec<Customer>(theirs).number = 99999;
        return theirs.add() == 0 ? 0 : 1;
    });
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(openCustomers().records(), 24001);
}

// A checkpoint asked of a database is dropped, or awaited, when its last connection closes: its
// folder removed at once stays removed.
TEST(Checkpoints, NoneOpensADatabaseAgainOnceItsLastConnectionHasClosed) {
    if (testing::onPostgres()) GTEST_SKIP() << "SQLite's log";
    for (int round = 0; round < 3; ++round) {
        std::string path;
        {
            DataFolder folder;
            path = folder.path();
            addManyCustomers(openCustomers(), 1);
            closeThreadStorage();
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
        awaitCheckpoints();
        EXPECT_FALSE(std::filesystem::exists(path)) << round;
    }
}

}  // namespace
}  // namespace rv::storage
