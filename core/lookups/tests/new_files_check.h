#pragma once
// What the kill tests of the archive's new files look at once the next start has run: the data
// folder's database sound (SQLite's integrity check, on SQLite only), nothing left pending, and no
// temporary file of a write (".~") below a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvdocuments::testing {

// The working folder's database; the calling thread's tables are closed first.
inline void expectSoundDatabase() {
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
    rv::storage::closeThreadStorage();
    if (rv::storage::testing::onPostgres()) return;
    std::string problem;
    EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
}

// A window of a station of its own (a process) that the fault point kills as "OK" is pressed:
// `open` opens it on the robot (one that is not ok is not pressed). Whether the station was killed.
template <class Open>
bool killedPressingOk(const char* point, Open open) {
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child station([&](rv::storage::testing::Child&) {
        rv::ui::Robot r;
        auto w = open(r);
        if (!w.ok()) return;
        rv::setFault(point, rv::FaultAction::Kill);
        w.press("OK");
        r.settle();
    });
    return station.wait() == -1;
}

inline void expectNoTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
}

}  // namespace rvdocuments::testing
