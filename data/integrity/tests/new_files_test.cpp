// A new file that no row registers, under SIGKILL: killed at every step of its making, the next
// start leaves the whole copy or nothing, and the copy done again is made once; a name that is
// taken is never written over.

#include "data/integrity/new_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/integrity/tests/killed.h"
#include "runtime/storage/exportunit.h"

namespace rvint {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(NewFilesKill, ACopyKilledAnywhereIsWholeOrGoneAfterTheNextStart) {
    const std::string content(200000, 'd');  // more than one read of the copy
    for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
        SCOPED_TRACE(point);
        rv::storage::testing::DataFolder folder;
        std::ofstream("kilde.doc", std::ios::binary) << content;
        const std::string copy = rv::joinPath(folder.path(), "kopi.doc");
        EXPECT_TRUE(testing::killedAt(point, 1, [&] { copyToNewFile("kilde.doc", copy); }));
        testing::startAgain();
        const bool done = fs::exists(copy);
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        if (!done) {
            EXPECT_EQ(copyToNewFile("kilde.doc", copy), 0);  // what the user does again
        }
        EXPECT_EQ(contentsOf(copy), content);
        EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
        testing::expectSoundDatabase();
    }
}

TEST(NewFiles, ATakenNameIsNeverWrittenOverAndAFailedCopyLeavesNothing) {
    rv::storage::testing::DataFolder folder;
    std::ofstream("kilde.doc") << "ny";
    std::ofstream("tatt.doc") << "annen";
    EXPECT_EQ(copyToNewFile("kilde.doc", "tatt.doc"), EEXIST);
    EXPECT_EQ(contentsOf("tatt.doc"), "annen");
    EXPECT_EQ(copyToNewFile("mangler.doc", "ny.doc"), ENOENT);
    EXPECT_FALSE(fs::exists("ny.doc"));
    rv::setFault("newfile.sync", rv::FaultAction::Fail, 1);
    EXPECT_NE(copyToNewFile("kilde.doc", "ny.doc"), 0);
    rv::clearFaults();
    EXPECT_FALSE(fs::exists("ny.doc"));
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
}

}  // namespace
}  // namespace rvint
