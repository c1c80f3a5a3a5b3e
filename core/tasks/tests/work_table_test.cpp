// The work table of the methodology and task-list reports: a run's own table in a folder of its
// own, gone when the run ends; its rows in the order of each level's sort text and then its id, and
// the groups that break on both.
#include "core/tasks/work_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvtasks::worktable_test {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;

class WorkTable : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(userFolder());
        GLO.UserTmpDir = userFolder() + "/";
    }
    std::string userFolder() const { return office.path("systmp/U12"); }
    // What the user's work folder holds now (the runs' folders).
    std::vector<std::string> leftInUserFolder() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(userFolder())) out.push_back(e.path().filename().string());
        return out;
    }
    rvframe::testing::Office office;
};

struct Row {
    long met, tn1;
    const char *metSort, *tn1Sort, *tasSort;
    long task;
};

void addRow(WorkTableRun& run, const Row& r) {
    TMP_TAS.table().clearRecord();
    TTAS.ID = run.nextId();
    TTAS.MET_ID = r.met;
    TTAS.TN1_ID = r.tn1;
    TTAS.TAS_ID = r.task;
    TTAS.MET_SORT = r.metSort;
    TTAS.TN1_SORT = r.tn1Sort;
    TTAS.TAS_SORT = r.tasSort;
    ASSERT_EQ(TMP_TAS.table().add(), 0);
}

// Two level-1 headings sorted "B" (ids 7 and 3) and one sorted "a" (lower case, before them):
// read heading by heading, sort text first and then id, and a new group at each heading.
TEST_F(WorkTable, RowsComeBySortTextThenIdAndGroupsBreakOnBoth) {
    std::vector<long> tasks, groupStarts;
    std::string folder;
    {
        WorkTableRun run;
        ASSERT_TRUE(run.ok());
        folder = run.folder();
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(userFolder()));
        EXPECT_EQ(run.rows(), 0);
        for (const Row& r : std::vector<Row>{{1, 7, "M", "B", "1", 71},
                                             {1, 3, "M", "B", "2", 31},
                                             {1, 7, "M", "B", "0", 70},
                                             {1, 3, "M", "B", "1", 30},
                                             {1, 9, "M", "a", "5", 90}})
            addRow(run, r);
        EXPECT_EQ(run.rows(), 5);
        EXPECT_EQ(rv::Dec(TTAS.ID), rv::Dec(5));  // ids counted within the run
        rv::report::RecordFeed feed = workTableRows(run);
        auto heading = workTableGroup(WorkTableLevel::Heading1);
        std::string last;
        while (feed.read() == 0) {
            tasks.push_back(static_cast<long>(rv::Dec(TTAS.TAS_ID).toInt()));
            if (heading() != last) groupStarts.push_back(tasks.back());
            last = heading();
        }
    }
    EXPECT_EQ(tasks, (std::vector<long>{90, 30, 31, 70, 71}));
    EXPECT_EQ(groupStarts, (std::vector<long>{90, 30, 70}));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(leftInUserFolder().empty());
    EXPECT_EQ(TMP_TAS.table().diskName(), TMP_TAS.def().currentDiskName()) << "named back";
}

// Without a work folder of the user's the runs go under the working folder's "systmp".
TEST_F(WorkTable, WithoutAUserFolderTheRunLiesUnderSystmp) {
    GLO.UserTmpDir.clear();
    WorkTableRun run;
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(fs::path(run.folder()).parent_path(), fs::path(rv::joinPath(rv::workingFolder(), "systmp")));
}

}  // namespace
}  // namespace rvtasks::worktable_test
