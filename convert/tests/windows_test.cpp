// The start window and its question, and a whole run through the windows, on the headless window
// backend.

#include <gtest/gtest.h>

#include "convert/run.h"
#include "convert/windows.h"
#include "runtime/storage/database.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "rvdb25/tables.h"

namespace {

namespace st = rv::storage;
using rv::ui::Icon;
namespace button = rv::ui::button;

// Gives each test a data folder of its own with one old table holding one row, marked as an old
// folder, so that a run has something to convert.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(st::Database::forFolder(data.path(), true), nullptr);
        st::Table& t = rvdb25::Kaku25.table();
        // The table object outlives the fixture, so it is pointed at this test's folder only while
        // the row is written; the empty name further down undoes that.
        t.nameAs(data.path() + "/KAKU");
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        // The record buffer is filled before add(), which takes the row from it.
        rvdb25::KAK25.KATEGORI = "Revisjon";
        ASSERT_EQ(t.add(), 0);
        t.close();
        t.nameAs({});
        ASSERT_EQ(rvconvert::markOldFolder(data.path()), 0);
        st::closeThreadStorage();
    }
    int version() {
        int v = 0;
        EXPECT_EQ(st::folderVersion(data.path(), v), 0);
        return v;
    }
    rv::storage::testing::DataFolder data;
    rv::ui::Robot robot;
};

// Goes through the question twice, first answering No and then Yes. Neither path reaches the
// conversion, so the folder must still have the old version at the end.
TEST_F(Windows, AvbrytAsksAndNoKeepsTheStartWindowYesEndsWithNothingChanged) {
    robot.start(rvconvert::StartWin);
    auto w = robot.window(rvconvert::kTitle);
    ASSERT_TRUE(w.ok());
    EXPECT_NE(w.find("NB! All bruk av Revikon må være avsluttet før konvertering påbegynnes!"), nullptr);
    w.press("Avbryt");
    auto question = robot.nextMessage();
    EXPECT_EQ(question.caption(), "ADVARSEL");
    EXPECT_EQ(question.text(), " Oppgradering er ikke fullført før konvertering er utført.| Vil du likevel avbryte?");
    EXPECT_EQ(question.icon(), Icon::Question);
    EXPECT_EQ(question.defaultButton(), button::No);
    question.answer(button::No);
    // After No the start window is the only one open, and it still takes the second press of
    // "Avbryt".
    EXPECT_EQ(robot.openWindows(), std::vector<std::string>{rvconvert::kTitle});
    w.press("Avbryt");
    robot.nextMessage().answer(button::Yes);
    auto notice = robot.nextMessage();
    EXPECT_EQ(notice.text(), " Konvertering er avbrutt.");
    EXPECT_EQ(notice.caption(), "MELDING");
    notice.answer(button::Ok);
    // The start window closes only after the notice is answered, so the robot waits before the
    // open windows are listed.
    robot.settle();
    EXPECT_TRUE(robot.openWindows().empty());
    EXPECT_EQ(version(), rvconvert::kOldVersion);
}

TEST_F(Windows, OkConvertsAndTheFinishWindowTellsIt) {
    robot.start(rvconvert::StartWin);
    robot.window(rvconvert::kTitle).press("OK");
    // The whole office converted before the finish window takes input: on a loaded server that
    // takes longer than the robot's usual wait.
    auto finish = robot.window(rvconvert::kTitle, std::chrono::seconds(120));
    ASSERT_TRUE(finish.ok());
    ASSERT_TRUE(robot.settle(std::chrono::seconds(120)));
    // The start, step and finish windows carry the same title, so the window is fetched again once
    // things have settled; the earlier handle may belong to a window that has since closed.
    auto done = robot.window(rvconvert::kTitle);
    EXPECT_NE(done.find("Konvertering fullført!"), nullptr);
    EXPECT_NE(done.find("og programmet kan tas i bruk."), nullptr);
    done.press("OK");
    robot.settle();
    EXPECT_EQ(version(), st::kCurrentFolderVersion);
}

}  // namespace
