#pragma once
// The office ADMIN's tests run in: the frame tests' office (a data folder with a firm record, a
// workstation folder, cheap hashing) with the program's procedures registered, and a way to run a
// procedure on a thread of the data-access layer as the program's thread is.

#include <functional>
#include <string>

#include "admin/admin.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "data/access/layer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/storage/table.h"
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

}  // namespace rvadmin::testing
