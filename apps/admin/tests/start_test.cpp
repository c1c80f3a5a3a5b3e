// ADMIN's start through the shared program start: its SQL rule (warn and run on).
#include <gtest/gtest.h>

#include "admin/admin.h"
#include "admin/tests/admin_office.h"
#include "apps/start/program_start.h"
#include "rvdb/globals.h"
#include "runtime/ui/headless.h"

namespace rvadmin {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using testing::AdminOffice;
namespace button = rv::ui::button;

// On SQL without a data source the program warns and runs on to its login (it opens no SQL table).
TEST(AdminStart, SqlWithoutADataSourceWarnsAndRunsOn) {
    AdminOffice o;
    GLO.UseSQL = 1;
    GLO.DS_SQL = "";
    Robot r;
    int ended = -1;
    rvprogram::startMain(startProgram, "MAIN", [&](int code) { ended = code; }, rvprogram::SqlRule::Warn);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "No SQL Data Source");
    EXPECT_EQ(m.caption(), "WARNING");
    m.answer(button::Ok);
    auto login = r.window("Revikon");
    ASSERT_TRUE(login.ok()) << "the start goes on";
    login.press("Avbryt");
    r.settle();
    EXPECT_EQ(ended, 0);
    GLO.UseSQL = 0;
}

}  // namespace
}  // namespace rvadmin
