// The activity areas of the time lines set from their activities, all at once or not at all.

#include <gtest/gtest.h>

#include <algorithm>

#include "admin/jobs.h"
#include "admin/tests/admin_office.h"
#include "runtime/base/errors.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/ui/control.h"

namespace rvadmin {
namespace {

using namespace rvdb;

struct ActivityAreas : ::testing::Test {
    testing::AdminOffice admin;
    void SetUp() override {
        for (auto [nr, area] : {std::pair{1, 3}, {2, 0}})
            rvframe::testing::addRow(ARTKART, [&] {
                ART.ARTSNR = nr;
                ART.ARTBRUDD = static_cast<int16_t>(area);
            });
        // activity, area: changed / area 0 on the activity / no such activity / already right
        long id = 1;
        for (auto [activity, area] : {std::pair{1, 0}, {2, 5}, {9, 4}, {1, 3}})
            rvframe::testing::addRow(TRAKART, [&] {
                TRA.ID = rv::Dec(id++);
                TRA.TRAARBART = static_cast<int16_t>(activity);
                TRA.TRABRUDD = static_cast<uint8_t>(area);
            });
    }
    static std::vector<int> areas() {
        std::vector<int> out;
        rvframe::testing::eachRecord(TRAKART, rv::storage::kRecordOrder, [&] { out.push_back(static_cast<int>(TRA.TRABRUDD)); });
        return out;
    }
};

TEST_F(ActivityAreas, TakeTheActivitysAreaUnlessItIsZeroOrTheActivityIsGone) {
    const AreaOutcome out = reconcileActivityAreas();
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(out.read, 4);
    EXPECT_EQ(out.changed, 1);
    EXPECT_EQ(areas(), (std::vector<int>{3, 5, 4, 3}));
}

TEST_F(ActivityAreas, AFailedWriteChangesNothing) {
    setJobFault([](std::string_view at) { return at == "TRAKART" ? rv::err::FileSystemError : 0; });
    const AreaOutcome out = reconcileActivityAreas();
    setJobFault(nullptr);
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(out.changed, 0);
    EXPECT_EQ(areas(), (std::vector<int>{0, 5, 4, 3}));
}

// The second page plays ADMIN's clip while the job runs (the running view of every job), and the
// clip is gone once the job has ended.
TEST_F(ActivityAreas, TheRunningPagePlaysTheProgramsClipWhileTheJobRuns) {
    rv::testing::ScopedEnv images{"REVIKON_IMAGES", ADMIN_CLIPS};
    std::vector<std::pair<std::string, bool>> shown;  // the picture, hidden
    rv::ui::whenDisplayed([&](rv::ui::Window& w) {
        for (const rv::ui::Control* c : w.allControls())
            if (c->kind() == rv::ui::ControlKind::Image) shown.emplace_back(c->text(), c->hidden());
    });
    rv::ui::Robot r;
    testing::startInLayer(r, aktivitetsavstemming);
    auto w = r.window("Avstemming aktivitetsområder");
    w.press("&Start");
    rv::ui::Control* region = w.findKind(rv::ui::ControlKind::Image);
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(w.visible(region));
    w.press("&Lukk");
    r.settle();
    rv::ui::whenDisplayed(nullptr);
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::pair<std::string, bool>{PROCFILE_AVI, false}), shown.end());
    EXPECT_EQ(areas(), (std::vector<int>{3, 5, 4, 3}));
}

}  // namespace
}  // namespace rvadmin
