// The permissions of a data folder's files: the office's (owner and group), never anybody else's,
// whatever the umask of the program that made them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

using testing::Customer;
using testing::DataFolder;
using testing::rec;

unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 01;  // missing: no mode a test expects
    return st.st_mode & 07777;
}

// Opens the customer table (made when missing) and holds its record 1, which makes the holds file.
void useTheDatabase() {
    Table& t = threadTable(testing::customerDef());
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    t.clearRecord();
    rec<Customer>(t).number = 1;
    if (t.get(0) != 0) {
        ASSERT_EQ(t.add(), 0);
    }
    t.hold();
    ASSERT_EQ(t.get(0), 0);
}

TEST(DataFolderModes, ANewDatabaseItsSideFilesAndItsHoldsBelongToTheOfficeWhateverTheUmask) {
    if (testing::onPostgres()) GTEST_SKIP() << "the SQLite engine's files";
    for (const mode_t mask : {mode_t{077}, mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        rv::testing::ScopedUmask scoped(mask);
        DataFolder folder;
        useTheDatabase();
        const std::string db = joinPath(folder.path(), kDatabaseFile);
        for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(db + std::string(suffix)), 0660u) << suffix;
        EXPECT_EQ(modeOf(joinPath(folder.path(), "revikon.holds")), 0770u);
        EXPECT_EQ(modeOf(joinPath(folder.path(), "revikon.holds/KUNDE")), 0660u);
        EXPECT_EQ(modeOf(folder.path()), 0700u);  // a folder is narrowed to the office, never widened
    }
}

TEST(DataFolderModes, AnExistingDataFolderOpenToOthersIsNarrowedToTheOffice) {
    if (testing::onPostgres()) GTEST_SKIP() << "the SQLite engine's files";
    DataFolder folder;
    useTheDatabase();
    closeThreadStorage();
    const std::string db = joinPath(folder.path(), kDatabaseFile);
    const std::string holds = joinPath(folder.path(), "revikon.holds");
    ::chmod(folder.path().c_str(), 0777);
    ::chmod(db.c_str(), 0666);
    ::chmod(holds.c_str(), 0777);
    ::chmod((holds + "/KUNDE").c_str(), 0644);
    useTheDatabase();
    EXPECT_EQ(modeOf(folder.path()), 0770u);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(db + std::string(suffix)), 0660u) << suffix;
    EXPECT_EQ(modeOf(holds), 0770u);
    EXPECT_EQ(modeOf(holds + "/KUNDE"), 0640u);  // narrowed, the group's rights as they were
    closeThreadStorage();
    ::chmod(db.c_str(), 0644);
    useTheDatabase();
    EXPECT_EQ(modeOf(db), 0640u);
    EXPECT_EQ(modeOf(db + "-wal"), 0640u);  // SQLite gives its side files the database's mode
}

}  // namespace
}  // namespace rv::storage
