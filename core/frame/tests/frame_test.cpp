#include "core/frame/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/frame/register.h"
#include "core/frame/session.h"
#include "core/frame/single_instance.h"
#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/pgengine.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"

namespace rvframe {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::MenuItem;
using rv::ui::Robot;
namespace button = rv::ui::button;

// An office whose employee 12 logs in at the level its passwords give.
struct Started {
    testing::Office office;
    Robot robot;
    Robot::WindowRef frame{robot.window("", Robot::Timeout{0})};

    explicit Started(int level = 2, int systemRight = 1, const std::string& firm = "Testkontoret AS") : office(firm) {
        addEmployee(12, "Kari Nordmann");
        addLoginRecord(12, level == 1 ? "lav1234" : "", level == 2 ? "hoy1234" : "", 1, systemRight);
    }
    void start(const std::string& title = "Revikon - Testkontoret AS") {
        robot.start(MAIN);
        robot.window("Revikon").type(LOGANS, "12").type(PASSORD, LOGNIVA_PASSWORD()).press("OK");
        while (robot.messagePending()) robot.nextMessage().answer(button::Ok);  // the read-only notice
        frame = robot.window(title);
        ASSERT_TRUE(frame.ok()) << robot.lastError();
    }
    std::string LOGNIVA_PASSWORD() {
        rvint::TableUse use{CCFFG};
        CCFFG.clearRecord();
        CCF.ANSATTNR = 12;
        CCFFG.get(CCF.Ansatt);
        return CCF.NIVA1.blank() ? "hoy1234" : "lav1234";
    }
    // A menu item or sub-menu of the frame by its number.
    Control* item(int id) {
        rv::RuntimeLock::Hold model;
        for (Control* c : frame.get()->allControls())
            if (c->kind() == ControlKind::MenuItem && static_cast<MenuItem*>(c)->menuId() == id) return c;
        return nullptr;
    }
    Control* named(const char* caption) {
        rv::RuntimeLock::Hold model;
        for (Control* c : frame.get()->allControls())
            if (c->text() == caption) return c;
        return nullptr;
    }
    bool enabled(Control* c) {
        rv::RuntimeLock::Hold model;
        return c && c->enabled();
    }
    bool hidden(Control* c) {
        rv::RuntimeLock::Hold model;
        return c && c->hidden();
    }
    void close() {
        frame.menu("Fil|Avslutt");
        robot.settle();
    }
};

TEST(Frame, TitleMenusAndToolbarFollowTheOfficeAndItsTerms) {
    Started s;
    s.start();
    EXPECT_NE(s.named("&Kunder..."), nullptr);  // the office's term for customer
    EXPECT_NE(s.named("Grupper &Oppdrag..."), nullptr);
    EXPECT_FALSE(s.hidden(s.item(-59)));  // EasyRegn: data exchange shown with its caption
    EXPECT_EQ(s.named("Data&utveksling InfoEasy..."), s.item(-59));
    EXPECT_TRUE(s.hidden(s.item(-98)));   // no tax-return administration
    EXPECT_TRUE(s.hidden(s.item(-87)));
    EXPECT_TRUE(s.hidden(s.item(-51)));
    {
        rv::RuntimeLock::Hold model;
        EXPECT_EQ(s.item(-5)->message(), "Ajourhold kunder");
        EXPECT_EQ(s.frame.get()->status().size(), 4u);
        EXPECT_FALSE(s.frame.get()->status()[2].empty());  // today's date
        EXPECT_EQ(s.frame.get()->icon(), "~revikon.ico");
        // The toolbar's tips name the office's terms as they read, without their hot-key marks.
        // Then the record toolbar's buttons, one per action, disabled while no list offers them.
        std::vector<std::string> tips;
        std::set<int> records;
        for (Control* c : s.frame.get()->allControls()) {
            if (c->kind() != ControlKind::Button || c->parent() != &s.frame.get()->toolbar()) continue;
            if (const int action = rv::ui::recordActionOf(*c); action >= 0) {
                records.insert(action);
                EXPECT_FALSE(c->enabled()) << c->tip();
            } else if (!c->tip().empty()) {
                tips.push_back(c->tip());
            }
        }
        EXPECT_EQ(tips, (std::vector<std::string>{"Navneliste", "Kunder", "Oppdrag", "Gjøremål", "Journal", "E-post", "Dokumenter",
                                                  "Bibliotek", "Klipp ut", "Kopier", "Lim inn"}));
        EXPECT_EQ(records.size(), static_cast<size_t>(rv::ui::kRecordActions));
    }
    s.close();
    EXPECT_TRUE(s.robot.openWindows().empty());
    EXPECT_EQ(rv::getIni("DEFAULT", "RVActive", "", s.office.path("RV12.INI")), "0");  // always written
}

// The item for filing from the desktop mail program follows the user's [OUTLOOK] UseGetOutMailWin.
TEST(Frame, FilingFromTheDesktopMailProgramFollowsItsUserSetting) {
    for (const auto& [value, shown] : std::vector<std::pair<std::string, bool>>{{"1", true}, {"0", false}, {"", false}}) {
        Started s;
        rv::putIni("OUTLOOK", "UseGetOutMailWin", value, s.office.path("RV12.INI"));
        s.start();
        EXPECT_EQ(s.hidden(s.item(-87)), !shown) << value;
        s.close();
    }
}

TEST(Frame, AnEmptyFirmNameGivesTheBareTitleAndUniShowsItsExchange) {
    Started s(2, 1, "");
    writeFirmRecord("");
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.FIRMA = "";
        OPL.REGNSYST = "Uni";
        ASSERT_EQ(Opplysn.put(), 0);
    }
    s.start("Revikon");
    EXPECT_EQ(s.named("Data&utveksling Uni..."), s.item(-59));
    EXPECT_FALSE(s.hidden(s.item(-59)));
    s.close();
}

TEST(Frame, RightsGreyTheirItemsForTheWholeRun) {
    const struct Case {
        const char* what;
        int level, systemRight;
        const char* readOnly;
        const char* useObj;
        std::vector<int> greyed, open;
        std::vector<const char*> greyedMenus;
    } cases[] = {
        {"level 2, all rights", 2, 1, "0", "1", {-97}, {-74, -94, -3, -70}, {}},
        {"level 1", 1, 1, "0", "1", {-74, -94}, {-3}, {}},
        {"no system right", 2, 0, "0", "1", {}, {-74, -94}, {"&Diverse hjelperutiner"}},
        {"read-only", 2, 1, "1", "1", {}, {-74}, {"&Import", "&Diverse hjelperutiner"}},
        {"no objects", 2, 1, "0", "0", {-3, -22, -55, -69, -70}, {-74}, {"&Objekt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started s(c.level, c.systemRight);
        rv::putIni("12", "ReadOnly", c.readOnly, s.office.systemIni());
        rv::putIni("OBJ", "Use_OBJ", c.useObj, s.office.systemIni());
        s.start();
        for (int id : c.greyed) EXPECT_FALSE(s.enabled(s.item(id))) << id;
        for (int id : c.open) EXPECT_TRUE(s.enabled(s.item(id))) << id;
        for (const char* m : c.greyedMenus) EXPECT_FALSE(s.enabled(s.named(m))) << m;
        s.close();
    }
}

// The merge commands and fields follow "Maler..." only for a login with the right to change system
// data.
TEST(Frame, TheMergeRegistersAreShownOnlyWithTheSystemRight) {
    for (int right : {1, 0}) {
        SCOPED_TRACE(right);
        Started s(2, right);
        s.start();
        EXPECT_EQ(s.named("Flette&kommandoer..."), s.item(-66));
        EXPECT_EQ(s.named("Flette&felter..."), s.item(-62));
        for (int id : {-66, -62}) {
            ASSERT_NE(s.item(id), nullptr) << id;
            EXPECT_EQ(s.hidden(s.item(id)), right == 0) << id;
        }
        s.close();
    }
}

TEST(Frame, ARegisterGreysItsMenuPairWhileItIsOpenAndUnknownItemsSaySo) {
    Started s;
    rv::registerProcedure("TBLKUNDE", [] {
        rv::ui::postEvent(GLO.MainThreadNo, 1027);
        rv::ui::Window w("Kunder");
        w.mdiChild();
        for (const rv::ui::Event& e : w.events()) (void)e;
        rv::ui::postEvent(GLO.MainThreadNo, 1028);
    });
    rv::putIni("Default", "KUNKnapp", "1", s.office.systemIni());
    s.start();
    s.frame.menu("Fil|Kartotek|Kunder...");
    auto customers = s.robot.window("Kunder");
    ASSERT_TRUE(customers.ok());
    EXPECT_FALSE(s.enabled(s.item(-5)));
    customers.close();
    s.robot.settle();
    EXPECT_TRUE(s.enabled(s.item(-5)));

    s.frame.menu("Fil|Kartotek|Personal...");  // no such register in this build
    auto m = s.robot.nextMessage();
    EXPECT_EQ(m.text(), rvint::kNotAvailable);
    m.answer(button::Ok);
    rv::unregisterProcedure("TBLKUNDE");
    s.close();
}

TEST(Frame, SingleInstanceRegistersAreBroughtToTheFrontInsteadOfStartedTwice) {
    Started s;
    static int starts = 0, fronts = 0;
    starts = fronts = 0;
    rv::registerProcedure("TBL_UTVALGSHODE", [] {
        ++starts;
        rv::ui::Window w("Utvalg");
        for (const rv::ui::Event& e : w.events())
            if (e.user(kBringToFront)) ++fronts;
        removeInstance("TBL_Utvalgshode");
    });
    s.start();
    s.frame.menu("Fil|Kartotek|Utvalg...");
    auto lists = s.robot.window("Utvalg");
    ASSERT_TRUE(lists.ok());
    s.frame.menu("Fil|Kartotek|Utvalg...");
    s.robot.settle();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(fronts, 1);
    lists.close();
    s.robot.settle();
    s.frame.menu("Fil|Kartotek|Utvalg...");  // opened anew after it closed
    ASSERT_TRUE(s.robot.window("Utvalg").ok());
    EXPECT_EQ(starts, 2);
    s.robot.window("Utvalg").close();
    rv::unregisterProcedure("TBL_UTVALGSHODE");
    s.close();
}

TEST(Frame, ASingleInstanceEntryOfAnEndedThreadCountsAsAbsent) {
    testing::Office office;
    Robot r;
    const int thread = r.start([] {
        rv::ui::Window w("Journal");
        for (const rv::ui::Event& e : w.events()) (void)e;
    });
    addInstance("TBLJournal", thread);
    EXPECT_EQ(runningInstance("TBLJournal"), thread);
    r.window("Journal").close();  // it ends without removing its entry
    r.settle();
    EXPECT_EQ(runningInstance("TBLJournal"), 0);
    EXPECT_EQ(GLO.Thread_QUE.count(), 0);
}

TEST(Frame, TheAboutWindowTellsTheDatabaseAndTheUser) {
    Started s;
    registerProcedures();
    s.start();
    s.frame.menu("Hjelp|Om Revikon");
    auto about = s.robot.window("Om Revikon");
    ASSERT_TRUE(about.ok());
    // The file the office's tables live in, or the server's schema that holds them.
    const rv::storage::Database* db = rv::storage::Database::forFolder(rv::folderOf(s.office.path("revikon.db")), false);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(about.shown("Database:"), db->pg() ? "PostgreSQL (" + db->pg()->schema() + ")" : "SQLite: " + s.office.path("revikon.db"));
    EXPECT_EQ(about.shown("Brukernr.:"), "12");
    EXPECT_EQ(about.shown("Brukernavn:"), "Kari Nordmann");
    about.chooseTab("System info").press("IP-adresser");  // the mail library's list is not in this build
    auto m = s.robot.nextMessage();
    EXPECT_EQ(m.text(), rvint::kNotAvailable);
    m.answer(button::Ok);
    ASSERT_TRUE(s.robot.window("Om Revikon").ok());
    about.press("OK");
    {
        rv::RuntimeLock::Hold model;
        GLO.UseSQL = 1;
        GLO.DS_SQL = "SRV1,KONTOR,sa,hemmelig";
    }
    s.frame.menu("Hjelp|Om Revikon");
    about = s.robot.window("Om Revikon");
    EXPECT_EQ(about.shown("Database:"), "MS SQL - Server: SRV1  Database: KONTOR");
    about.press("OK");
    s.close();
}

TEST(Frame, WithoutALoginTheFrameRefusesToOpen) {
    testing::Office office;
    Robot r;
    r.start(MAIN);
    r.window("Revikon").close();  // the login window closed without OK
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), "Ugyldig innlogging !");
    m.answer(button::Ok);
    EXPECT_EQ(r.haltCode(), 1);
}

// The frame's wallpaper, through the helper RV-TIME's frame shares: hidden, the user's file missing
// (the system's with the system's layout), neither file (the built-in picture).
TEST(Frame, TheWallpaperFallsBackFromTheUserToTheSystemToTheBuiltIn) {
    using Mode = rv::ui::Window::WallpaperMode;
    const struct Case {
        const char *what, *hide;
        bool userFile, systemFile;
        const char* shown;  // "system": the system's file
        Mode mode;
    } cases[] = {
        {"hidden", "1", true, true, "", Mode::Stretched},
        {"the user's file missing", "0", false, true, "system", Mode::Tiled},
        {"neither file", "0", false, false, "~bak.gif", Mode::Stretched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started s;
        const std::string theirs = s.office.path("theirs.gif"), mine = s.office.path("mine.gif");
        if (c.systemFile) rv::putIni("x", "x", "x", theirs);  // any file will do
        rv::putIni("Default", "Hide_Wallpaper", c.hide, s.office.systemIni());
        rv::putIni("Default", "WPMain", theirs, s.office.systemIni());
        rv::putIni("Default", "WPMainDsp", "T", s.office.systemIni());
        rv::putIni("Display", "WPMain", c.userFile ? theirs : mine, s.office.path("RV12.INI"));
        rv::putIni("Display", "WPMainDsp", "C", s.office.path("RV12.INI"));
        s.start();
        {
            rv::RuntimeLock::Hold model;
            EXPECT_EQ(s.frame.get()->wallpaper(), std::string(c.shown) == "system" ? theirs : std::string(c.shown));
            if (*c.shown) {
                EXPECT_EQ(s.frame.get()->wallpaperMode(), c.mode);
            }
        }
        s.close();
    }
}

// The deadline check runs on the frame's thread once the frame is shown, and the to-do window of
// a user who starts with it comes only after the check's box is answered; a build without the
// check starts the to-do window as before.
TEST(Frame, TheDeadlineCheckIsAnsweredBeforeTheToDoWindowStarts) {
    for (const bool withCheck : {true, false}) {
        Started s;
        std::atomic<int> todoStarts{0}, checks{0};
        rv::testing::StandIn todo("TBLGJOREMAAL", [&] {
            ++todoStarts;
            rv::ui::Window w("Gjøremål");
            for (const rv::ui::Event& e : w.events()) (void)e;
        });
        std::optional<rv::testing::StandIn> check;
        if (withCheck)
            check.emplace("SJEKKFRIST", [&] {
                ++checks;
                EXPECT_EQ(rv::ui::thisThread(), GLO.MainThreadNo);
                rv::ui::message("forfalt", "MELDING", rv::ui::Icon::Information);
            });
        rvlookup::writeKeyFor(rvlookup::empkey::Start_Gjoremaal, 12, "1");
        s.robot.start(MAIN);
        s.robot.window("Revikon").type(LOGANS, "12").type(PASSORD, s.LOGNIVA_PASSWORD()).press("OK");
        bool told = false;
        while (s.robot.messagePending()) {
            auto m = s.robot.nextMessage();
            if (m.text() == "forfalt") {
                told = true;
                EXPECT_EQ(todoStarts, 0);
                EXPECT_TRUE(s.robot.window("Revikon - Testkontoret AS", Robot::Timeout{0}).ok());
            }
            m.answer(button::Ok);
            s.robot.settle();
        }
        EXPECT_EQ(told, withCheck);
        EXPECT_EQ(checks, withCheck ? 1 : 0);
        auto w = s.robot.window("Gjøremål");
        EXPECT_TRUE(w.ok()) << withCheck;
        EXPECT_EQ(todoStarts, 1);
        w.close();
        s.frame = s.robot.window("Revikon - Testkontoret AS");
        s.close();
    }
}

// Two starts in a row, the frame's "Oppgaver..." and then the customer card's task list, before
// either new thread ran: each thread takes the hand-over and scratch values of its own start.
TEST(Frame, EachStartedTaskWindowTakesTheValuesOfItsOwnStart) {
    testing::Office office;
    Robot robot;
    std::mutex m;
    std::vector<std::string> seen;
    auto record = [&] {
        const TaskHandOver& t = TASKHANDOVER;
        std::lock_guard lk(m);
        seen.push_back(std::to_string(static_cast<long>(t.customer)) + "/" + rv::Dec(t.assignment).toString() + "/" +
                       rv::Dec(t.methodology).toString() + " " + t.taskOrigin.clip() + t.methodologyMark.clip() + " " +
                       rv::Dec(GLO.TMP_ID).toString() + " " + GLO.TMP_S2.clip() + TMP_S1.clip());
    };
    rv::testing::StandIn tasks("TBLTASK", record), methods("METODIKKWIN", record);
    robot.start([] {
        TASKHANDOVER = {};  // as the frame's row -39 fills it
        TASKHANDOVER.taskOrigin = "E";
        startWithHandOver("TBLTASK");
        TASKHANDOVER = {};  // as the customer card fills it
        TASKHANDOVER.customer = 810;
        TASKHANDOVER.taskOrigin = "E";
        startWithHandOver("TBLTASK");
        TASKHANDOVER = {};  // and a methodology window of an assignment with its scratch values
        TASKHANDOVER.assignment = 55;
        TASKHANDOVER.methodology = 9;
        TASKHANDOVER.methodologyMark = "S";
        GLO.TMP_ID = 4;
        GLO.TMP_S2 = "K";
        TMP_S1 = "A";
        startWithHandOver("METODIKKWIN");
        TASKHANDOVER = {};
        GLO.TMP_ID = 0;
        GLO.TMP_S2 = "";
        TMP_S1 = "";
    });
    robot.settle();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"0/0/0 E 0 ", "0/55/9 S 4 KA", "810/0/0 E 0 "}));
}

// Each register's window posts its pair's first event as it opens and the second as it closes;
// with two of them open (the general methodology window and an assignment's) the item stays greyed
// until the last one has closed.
TEST(Frame, EveryMenuPairCountsItsOpenWindows) {
    Started s;
    s.start();
    struct Pair {
        int disable, enable, item;  // the pair's menu item
    };
    const Pair pairs[] = {{1025, 1026, -84}, {1027, 1028, -5}, {1029, 1030, -7},  {1031, 1032, -8},
                          {1041, 1042, -89}, {1045, 1046, -4}, {1047, 1048, -92}, {1049, 1056, -3}};
    auto post = [&](int event) {
        rv::ui::postEvent(GLO.MainThreadNo, event);
        s.robot.settle();
    };
    for (const Pair& p : pairs) {
        const int id = p.item;
        Control* c = s.item(id);
        ASSERT_NE(c, nullptr) << id;
        ASSERT_TRUE(s.enabled(c)) << id;
        post(p.disable);
        post(p.disable);
        EXPECT_FALSE(s.enabled(c)) << id;
        post(p.enable);
        EXPECT_FALSE(s.enabled(c)) << id << ": one window of the pair is still open";
        post(p.enable);
        EXPECT_TRUE(s.enabled(c)) << id;
        post(p.enable);  // a closing told twice opens nothing to grey again
        post(p.disable);
        EXPECT_FALSE(s.enabled(c)) << id;
        post(p.enable);
        EXPECT_TRUE(s.enabled(c)) << id;
    }
    s.close();
}

}  // namespace
}  // namespace rvframe
