#pragma once
// The office ADMIN's tests run in: the frame tests' office (a data folder with a firm record, a
// workstation folder, cheap hashing) with the program's procedures registered, a way to run a
// procedure on a thread of the data-access layer as the program's thread is, and the pieces of the
// tests that kill a write of rows and files.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "admin/admin.h"
#include "admin/jobs.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "data/access/layer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvadmin::testing {

struct AdminOffice {
    explicit AdminOffice(const std::string& firm = "Testkontoret AS") : office(firm) {
        registerProcedures();
        values() = {};
        rvdb::GLO.CCN_Filename = "";
    }
    // A company register "CCNNG" named by [Default] CCN_File, with the companies given (id, name).
    void companies(std::initializer_list<std::pair<long, const char*>> rows) {
        rv::putIni("Default", "CCN_File", "CCNNG", office.systemIni());
        rvdb::GLO.CCN_Filename = office.path("CCNNG");
        values().companyFile = office.path("CCNNG");
        for (const auto& [id, name] : rows)
            rvframe::testing::addRow(rvdb::CCNNG, [&] {
                rvdb::CCN.ID = static_cast<int32_t>(id);
                rvdb::CCN.CNAME = name;
            });
    }
    rvframe::testing::Office office;
};

// Runs `procedure` on the robot as the program's thread runs it: inside the data-access layer.
inline int startInLayer(rv::ui::Robot& r, std::function<void()> procedure) {
    return r.start([procedure] {
        rvaccess::AccessLayerInit(rvaccess::Program::Admin);
        procedure();
        rvaccess::AccessLayerKill();
    });
}

// Runs `work` in a process of its own that is killed at a fault point: the `hit`-th arrival at a
// point of the storage (runtime/base/faults.h: "steps.row", "storage.committed", ...), of a job's
// steps ("job:TRAKART", setJobFault) or of the user form's save ("save:CCFPASS", setUserSaveFault).
// Whether it was killed there.
inline bool killedAt(const std::string& point, int hit, const std::function<void()>& work) {
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
        const size_t colon = point.find(':');
        if (colon == std::string::npos) {
            rv::setFault(point, rv::FaultAction::Kill, hit);
        } else {
            auto arrivals = std::make_shared<int>(0);
            auto kill = [step = point.substr(colon + 1), hit, arrivals](std::string_view at) {
                if (at == step && ++*arrivals == hit) std::raise(SIGKILL);
                return 0;
            };
            if (point.rfind("job:", 0) == 0) setJobFault(kill);
            else setUserSaveFault(kill);
        }
        work();
        rv::storage::closeThreadStorage();
    });
    return child.wait() == -1;
}

// What every write of rows and files leaves once the start has run: nothing pending, no temporary
// file of a staged write in the data folder, and a sound database.
inline void expectSoundDataFolder() {
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
    for (const auto& e : std::filesystem::recursive_directory_iterator(rv::workingFolder()))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
    rv::storage::closeThreadStorage();
    if (rv::storage::testing::onPostgres()) return;
    std::string problem;
    EXPECT_EQ(rv::storage::checkDatabaseFile(rv::joinPath(rv::workingFolder(), rv::storage::kDatabaseFile), problem), 0) << problem;
}

// The next start of a program on the data folder: what is pending carried out, nothing lost.
inline void startAgain() {
    std::vector<rv::storage::LostWrite> lost;
    EXPECT_EQ(rv::storage::finishPendingWrites("", {}, &lost), 0);
    EXPECT_TRUE(lost.empty()) << rv::storage::lostWritesText(lost);
}

}  // namespace rvadmin::testing
