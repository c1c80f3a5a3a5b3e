#pragma once
// The mail tests' kills and what must hold after them: work run in a process of its own that a
// fault point kills at its hit-th arrival; the next start (what every program's start does); and
// the logged-in user's store checked against its files: no file of EML/ or AQ/ that no row names,
// no row whose file is gone, no temporary file, the database sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvmail::testing {

using rv::storage::testing::killedAt;

// The next start of a program on the data folder (the working folder): every pending step carried
// out, nothing left pending.
inline void expectTheStartFinishes() {
    std::vector<rv::storage::LostWrite> lost;
    EXPECT_EQ(rv::storage::finishPendingWrites("", {}, &lost), 0);
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
}

inline void expectSoundDatabase() {
    rv::storage::closeThreadStorage();
    if (rv::storage::testing::onPostgres()) return;
    std::string problem;
    EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
}

// The files of the data folder whose name holds ".~" (a replacement's or a staged write's
// temporary file).
inline std::vector<std::string> temporaryFiles() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
        if (e.path().filename().string().find(".~") != std::string::npos) out.push_back(e.path().string());
    return out;
}

// What of the user's store does not agree: "file <name>" for a file of EML/ or AQ/ that no row
// names, "row <name>" for an attachment row whose file is gone, and, with `everyMessageHasEml`,
// "row <GUID>.EML" for a message whose EML file is gone.
inline std::vector<std::string> storeMismatches(bool everyMessageHasEml) {
    namespace fs = std::filesystem;
    using namespace rvdb;
    std::set<std::string> named;
    std::vector<std::string> out;
    {
        rvint::TableUse use{MailQ, AttachmentQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0) {
            const std::string eml = fs::path(emlPath(MQ.GUID)).filename().string();
            named.insert("EML/" + eml);
            if (everyMessageHasEml && !fs::exists(emlPath(MQ.GUID))) out.push_back("row " + eml);
        }
        AttachmentQ.table().set(AttachmentQ_Fields::AQ_IDKey);
        while (AttachmentQ.table().next() == 0) {
            named.insert("AQ/" + AQ.FILENAME.clip());
            const auto path = attachmentPath(AQ.FILENAME.clip());
            if (path && !fs::exists(*path)) out.push_back("row " + AQ.FILENAME.clip());
        }
    }
    for (const char* sub : {"EML", "AQ"}) {
        const fs::path folder = fs::path(GLO.UserTmpDir.clip()) / sub;
        if (!fs::exists(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = std::string(sub) + "/" + e.path().filename().string();
            if (!named.count(name)) out.push_back("file " + name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace rvmail::testing
