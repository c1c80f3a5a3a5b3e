// The demo office as it is made: every row written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/demo/rows.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"

namespace rvframe {
namespace {

class DemoOffice : public ::testing::Test {
protected:
    DemoOffice() : office_("") { made_ = makeDemoOffice(); }
    testing::Office office_;
    bool made_ = false;
};

TEST_F(DemoOffice, EveryRowIsWritten) {
    ASSERT_TRUE(made_);
    EXPECT_EQ(demo::faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rvframe
