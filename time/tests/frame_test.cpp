// RV-TIME's frame: its items by the firm and the rights, its wallpaper, and the end of the program
// when the working window closes.

#include "time/frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/frame/tests/office.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "time/calculator.h"
#include "time/start.h"
#include "time/values.h"

namespace rvtime {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvlookup::SettingsRow;
namespace rowkind = rvlookup::rowkind;
namespace button = rv::ui::button;

// A stand-in for the working window: it opens "Registrering" and, when closed, posts the frame its
// close; "&Mer" opens another window on a thread of its own.
void standInWorkingWindow() {
    rv::ui::Window w("Registrering");
    auto& more = w.button("&Mer");
    // The loop runs until the window is closed, and only then is the frame told to close. The
    // second window has a thread of its own, so this loop goes on handling events while that one
    // is open.
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(more)) rv::ui::startThread([] {
                rv::ui::Window other("Annet vindu");
                for (const rv::ui::Event& e2 : other.events()) (void)e2;
            }, "OTHER");
    // The frame's thread must already be in TIME when this window closes, or the event has no
    // frame to reach.
    rv::ui::postEvent(TIME.GLO_FrameThread, kCloseProgram);
}

class TimeFrame : public ::testing::Test {
protected:
    TimeFrame() {
        rvframe::addEmployee(12, "Kari Nordmann");
        rvframe::addLoginRecord(12, "", "");
        rv::registerProcedure("TIMEREGWIN", standInWorkingWindow);
        setStartGrant({12, false, 2});
    }
    ~TimeFrame() override { rv::unregisterProcedure("TIMEREGWIN"); }
    void firm(const char* system) {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.REGNSYST = system;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    // The first character is the balances right and the rest the settlement right: "10" stores "1"
    // and "0". An empty string removes the row, which tests a user with no rights stored.
    void rights(const char* tru) {
        rvint::TableUse use{CCTTG};
        SettingsRow row(rowkind::TRURIGHT, 12);
        if (!*tru) {
            row.erase();
            return;
        }
        row.set("balances", std::string(tru, 1));
        row.set("settlement", std::string(tru + 1));
        ASSERT_EQ(row.save(), 0);
    }
    // Finds a menu item by its id, whether or not it is hidden or enabled. The callers dereference
    // the result at once, so the id must exist in the menu.
    static rv::ui::Control* item(rv::ui::Robot::WindowRef& w, int id) {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == rv::ui::ControlKind::MenuItem && static_cast<rv::ui::MenuItem*>(c)->menuId() == id) return c;
        return nullptr;
    }
    Office office;
};

TEST_F(TimeFrame, ItemsFollowTheAccountingSystemAndTheRights) {
    const struct Case {
        const char* system;
        const char* tru;
        bool exportShown, balances, settlement;
    } cases[] = {
        {"Nav1", "", true, false, false},
        {"Navision", "10", false, true, false},
        {"nav1", "01", false, false, true},
        {"EasyRegn", "11", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.tru);
        // The firm and the rights are stored before the frame starts, and each row gets a new
        // robot and a new frame.
        firm(c.system);
        rights(c.tru);
        rv::ui::Robot r;
        bool ended = false;
        r.start([&] {
            TIMEMAIN();
            ended = true;
        });
        auto frame = r.window("Revikon Time");
        ASSERT_TRUE(frame.ok());
        EXPECT_TRUE(r.window("Registrering").ok());  // the frame opened its working window itself
        // The accounting system decides whether the export item is shown at all, while the rights
        // only enable or grey their items. The report follows the settlement right.
        EXPECT_EQ(!item(frame, timemenu::Export)->hidden(), c.exportShown);
        EXPECT_EQ(item(frame, timemenu::Balances)->enabled(), c.balances);
        EXPECT_EQ(item(frame, timemenu::Settle)->enabled(), c.settlement);
        EXPECT_EQ(item(frame, timemenu::Report)->enabled(), c.settlement);
        EXPECT_TRUE(item(frame, timemenu::StartWindow)->hidden());
        r.window("Registrering").close();
        // The callable writes to a local of this loop round, so the program must have ended before
        // the round does.
        r.settle();
        EXPECT_TRUE(ended);
    }
}

TEST_F(TimeFrame, ClosingTheWorkingWindowEndsTheProgramWithOtherWindowsOpen) {
    rv::ui::Robot r;
    bool ended = false;
    r.start([&] {
        TIMEMAIN();
        ended = true;
    });
    r.window("Registrering").press("&Mer");
    ASSERT_TRUE(r.window("Annet vindu").ok());
    r.window("Registrering").close();
    r.settle();
    // The other window is still open here, which shows that the program's end does not wait for
    // it. It is closed afterwards so that its own thread can finish too.
    EXPECT_TRUE(ended);
    r.window("Annet vindu").close();
}

TEST_F(TimeFrame, AnItemWhosePartIsMissingSaysNotAvailable) {
    // This system and these rights make the three items below visible and enabled, so the message
    // comes from the absent procedure and not from a blocked item.
    firm("Nav1");
    rights("11");
    rv::ui::Robot r;
    r.start(TIMEMAIN);
    for (const char* path : {"Fil|Overføring fakturagrunnlag...", "Fil|Timeuttak|Oppgjør timeuttak...", "Fil|Timeuttak|Rapport timeuttak..."}) {
        SCOPED_TRACE(path);
        r.window("Revikon Time").menu(path);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), rvint::kNotAvailable);
        m.answer(button::Ok);
    }
    EXPECT_EQ(GLO.BinFil1Navn.clip(), GLOP.F.EKSPORTFIL.clip());
    r.window("Registrering").close();
    r.settle();
}

TEST_F(TimeFrame, TheAboutBoxOpensOnTheFramesThread) {
    firm("Nav1");
    rights("11");
    // The menu reaches the box by its registered name, so the real procedure is registered under
    // it before the frame starts.
    rv::registerProcedure("OMTIMEWIN", OMTIMEWIN);
    rv::ui::Robot r;
    r.start(TIMEMAIN);
    auto frame = r.window("Revikon Time");
    frame.menu("Hjelp|Om...");
    auto about = r.window("Om");
    ASSERT_TRUE(about.ok()) << r.lastError();
    {
        rv::RuntimeLock::Hold lock;
        // Equal threads mean that the box runs on the frame's own thread and not on a new one like
        // the working window's.
        EXPECT_EQ(about.get()->thread(), frame.get()->thread());
    }
    about.press("&OK");
    r.window("Registrering").close();
    r.settle();
}

// The wallpaper goes through the helper the system's frame uses too.
TEST_F(TimeFrame, TheWallpaperFallsBackFromTheUserToTheSystemToTheBuiltIn) {
    // Only theirs.gif is created, so mine.gif stands for a configured picture whose file is
    // missing.
    const std::string mine = office.path("mine.gif"), theirs = office.path("theirs.gif");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // frame looks for it.
    std::ofstream(theirs) << "GIF89a";
    const struct Case {
        const char* what;
        const char* hide;
        std::string user, userHow, system, systemHow;
        std::string shown;
        // The mode goes with the picture that is chosen: when the user's file is missing, its "C"
        // is dropped and the system's "T" gives Tiled. With neither file, both "C" settings are
        // ignored and the built-in picture is stretched.
        rv::ui::Window::WallpaperMode mode;
    } cases[] = {
        {"hidden", "1", theirs, "C", theirs, "C", "", rv::ui::Window::WallpaperMode::Stretched},
        {"the user's file is missing", "0", mine, "C", theirs, "T", theirs, rv::ui::Window::WallpaperMode::Tiled},
        {"the user's, centred", "0", theirs, "C", "", "", theirs, rv::ui::Window::WallpaperMode::Centered},
        {"any other character stretches", "0", theirs, "x", "", "", theirs, rv::ui::Window::WallpaperMode::Stretched},
        {"neither file", "0", mine, "C", mine, "C", "bakbla.gif", rv::ui::Window::WallpaperMode::Stretched},
    };
    const std::string userIni = office.path("RV12.INI");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round writes all five settings, so none is left over from the row before, and does
        // so before the frame starts.
        rv::putIni("Default", "Hide_Wallpaper", c.hide, office.systemIni());
        rv::putIni("Default", "WPMain", c.system, office.systemIni());
        rv::putIni("Default", "WPMainDsp", c.systemHow, office.systemIni());
        rv::putIni("Display", "WPMain", c.user, userIni);
        rv::putIni("Display", "WPMainDsp", c.userHow, userIni);
        rv::ui::Robot r;
        r.start(TIMEMAIN);
        auto frame = r.window("Revikon Time");
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(frame.get()->wallpaper(), c.shown);
            // The hidden row has no picture, so the mode given in it is only a filler and is not
            // compared.
            if (!c.shown.empty()) {
                EXPECT_EQ(frame.get()->wallpaperMode(), c.mode);
            }
        }
        r.window("Registrering").close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvtime
