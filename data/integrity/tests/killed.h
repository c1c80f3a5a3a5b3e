#pragma once
// The kill tests of the writes that span the tables and files: the work in a process of its own
// that a fault point kills (SIGKILL), and the checks after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvint::testing {

using rv::storage::testing::killedAt;

// What the next start does: every pending step of the data folder carried out, the new files of
// ended processes removed; nothing left pending and nothing lost.
inline void startAgain(const std::string& folder = "") {
    std::vector<rv::storage::LostWrite> lost;
    EXPECT_EQ(rv::storage::finishPendingWrites(folder, {}, &lost), 0);
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(rv::storage::pendingFileSteps(folder), 0);
}

// The data folder's database sound (SQLite's check; the server keeps its own on PostgreSQL).
inline void expectSoundDatabase(const std::string& folder = "") {
    rv::storage::closeThreadStorage();
    if (rv::storage::testing::onPostgres()) return;
    std::string problem;
    EXPECT_EQ(rv::storage::checkDatabaseFile(rv::joinPath(folder.empty() ? rv::workingFolder() : folder, rv::storage::kDatabaseFile), problem), 0)
        << problem;
}

// No temporary file of a replacement ("<name>.~<pid>-<n>") below the folder.
inline void expectNoTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        EXPECT_EQ(it->path().filename().string().find(".~"), std::string::npos) << "left: " << it->path();
}

}  // namespace rvint::testing
