/*
 * Drives the program's main frame through its menu and toolbar and checks what each choice sets
 * off: a procedure run on the right thread, an outside program started with its hand-over values,
 * or a message. The fixture logs in over the headless robot and puts a recording launcher in
 * place, so a test picks an item by its id, lets the robot settle, and then reads the recorded
 * calls, the pending messages and the hand-over file. The robot, the launcher and the global data
 * are shared by the steps of a test, so recorded calls are cleared wherever a count has to start
 * from zero. The last test needs no frame and compares the action table with the list of installed
 * programs.
 */
#include "core/frame/menu_actions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/frame/frame.h"
#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"

namespace rvframe {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::MenuItem;
using rv::ui::Robot;
namespace button = rv::ui::button;

// The frame of employee 12 (level 2, every right) with every item shown, the programs it starts
// recorded instead of run.
class Menu : public ::testing::Test {
protected:
    // The order matters: employee, firm record, INI switches and launcher are all in place before
    // MAIN starts, so the frame finds them when it opens. A fatal failure here makes the test
    // framework skip the test body, but TearDown still runs.
    void SetUp() override {
        addEmployee(12, "Kari Nordmann");
        // The first-level password is blank and a blank password never logs in, so "hoy1234" can
        // only give level 2.
        addLoginRecord(12, "", "hoy1234");
        {
            rvint::TableUse use{Opplysn};
            OPL.NR = "1";
            // The firm record was written by the constructor of Office. It is fetched first so
            // that the put below changes these fields and keeps the rest of the record.
            ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
            OPL.BRUKSELVANG = "1";
            OPL.BRUK_SDOK = "1";
            OPL.BRUKTTY1 = "1";
            OPL.BRUKTTY2 = "1";
            OPL.BRUKTTY3 = "1";
            ASSERT_EQ(Opplysn.put(), 0);
        }
        for (const char* key : {"KUNKnapp"}) rv::putIni("Default", key, "1", office.systemIni());
        for (const char* section : {"KUN", "OPP"})
            for (const char* key : {"Distrikt", "Bransje", "Type", "Kategori", "Fremdrift"}) rv::putIni(section, key, "1", office.systemIni());
        // These globals are set here because the constructor of Office has just reset GLO to its
        // empty state.
        GLO.Use_DBO = 1;
        GLO.User.BUD_TOTALACCESS = "1";  // the budget right
        // Installed before the frame starts, so that no start made by the frame can reach a real
        // program.
        rv::setLauncher(&launcher);
        robot.start(MAIN);
        robot.window("Revikon").type(LOGANS, "12").type(PASSORD, "hoy1234").press("OK");
        frame = robot.window("Revikon - Testkontoret AS");
        ASSERT_TRUE(frame.ok()) << robot.lastError();
    }
    // The frame is ended and the robot settled while the recording launcher is still installed;
    // taken out earlier, something the closing frame starts would no longer be recorded.
    void TearDown() override {
        frame.menu("Fil|Avslutt");
        robot.settle();
        rv::setLauncher(nullptr);
    }
    // Finds what the user would click for an id: a menu item by its own id, or a toolbar button by
    // the tip that tool() gives for the id, so -120 finds the button "E-post". The runtime lock is
    // held while the controls are walked, since the frame lives on another thread. The pointer is
    // only good while the frame is open.
    Control* item(int id) {
        rv::RuntimeLock::Hold model;
        for (Control* c : frame.get()->allControls()) {
            if (c->kind() == ControlKind::MenuItem && static_cast<MenuItem*>(c)->menuId() == id) return c;
            if (c->kind() == ControlKind::Button && c->parent() == &frame.get()->toolbar() && tool(id) == c->tip()) return c;
        }
        return nullptr;
    }
    static std::string tool(int id) {
        static const std::map<int, std::string> tips{{-111, "Kunder"}, {-127, "Navneliste"}, {-124, "Oppdrag"}, {-113, "Dokumenter"},
                                                     {-112, "Gjøremål"}, {-116, "Journal"},  {-120, "E-post"},   {-125, "Bibliotek"}};
        auto it = tips.find(id);
        // An id without a button gets a text that no tip has. An empty string would match the
        // first toolbar button that has no tip.
        return it == tips.end() ? "\x01" : it->second;
    }
    // Presses the item and checks that the robot managed it. Messages the item brings up stay
    // pending for the caller to answer. A failed assertion here leaves only this helper, and the
    // calling test goes on.
    void choose(int id) {
        Control* c = item(id);
        ASSERT_NE(c, nullptr) << id;
        frame.press(c);
        ASSERT_EQ(robot.lastError(), "") << id;
    }
    // A key that is not in the hand-over file comes back as "?". A case that expects "?" thus says
    // the key must not be written, while one that expects "" says it must be there and empty.
    std::string handOver(const char* section, const char* key) { return rv::getIni(section, key, "?", rvhandover::kFile); }

    // Members are built in this order and destroyed in reverse: the office must have its folders
    // and globals ready before the robot runs, and must outlive both the robot and the launcher.
    testing::Office office;
    rv::RecordingLauncher launcher;
    Robot robot;
    // Only a placeholder until SetUp assigns the real frame window; its initializer uses the
    // robot, so it has to be declared after it.
    Robot::WindowRef frame{robot.window("", Robot::Timeout{0})};
};

// Recorders are registered under the target names of the three procedure kinds, so choosing an
// item tells which name was run and on which thread, without opening the real windows.
TEST_F(Menu, EveryRegisterItemStartsItsProcedureWhereItsKindSays) {
    struct Ran {
        std::string name;
        bool onFrameThread;
    };
    // Static, so the registered recorders can reach it without capturing it; it is cleared because
    // it outlives a single run of the test.
    static std::vector<Ran> ran;
    ran.clear();
    std::vector<std::string> names;
    for (const MenuAction& a : menuActions())
        if (a.kind == ActionKind::Thread || a.kind == ActionKind::FrameThread || a.kind == ActionKind::Single) names.push_back(a.target);
    // The thread is compared inside the recorder, while it runs, because afterwards nothing tells
    // where the call was made.
    for (const std::string& name : names)
        rv::registerProcedure(name, [name] { ran.push_back({name, rv::ui::thisThread() == GLO.MainThreadNo}); });
    for (const MenuAction& a : menuActions()) {
        if (a.kind != ActionKind::Thread && a.kind != ActionKind::FrameThread && a.kind != ActionKind::Single) continue;
        SCOPED_TRACE(a.id);
        ran.clear();
        choose(a.id);
        // The procedure may run on a thread of its own, so its entry is only sure to be there once
        // the robot has settled.
        robot.settle();
        ASSERT_EQ(ran.size(), 1u);
        EXPECT_EQ(ran[0].name, a.target);
        // Thread and Single must both run away from the frame's thread; only FrameThread runs on
        // it.
        EXPECT_EQ(ran[0].onFrameThread, a.kind == ActionKind::FrameThread);
    }
    for (const std::string& name : names) rv::unregisterProcedure(name);
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(Menu, ProgramsStartWithTheirHandOverWrittenFirst) {
    const struct Case {
        int id;
        std::vector<std::string> command;  // program, then its arguments
        std::vector<std::pair<const char*, const char*>> written;  // "Section.Key", value ("today": today's day number)
    } cases[] = {
        {-93, {"rv-time"}, {{"Time.Token", "token"}, {"Time.StartID", "?"}, {"Time.ReadOnly", "?"}}},
        {-94, {"rv-fakt"}, {{"Fakt.Token", "token"}, {"Fakt.StartID", "?"}, {"Fakt.ReadOnly", "?"}}},
        {-91, {"rvfind"}, {{"RvFind.Token", "token"}, {"RvFind.StartID", "?"}, {"RvFind.UserID", "?"}, {"RvFind.Event", "Dok"}, {"RvFind.FileFolder", ""}}},
        {-88, {"rv-mail"}, {{"Mail.Folder", "Inbox"}}},
        {-56, {"rvtm", "user=12", "action=ExportKunWin"}, {{"Rvtm.Token", "token"}, {"Rvtm.StartID", "?"}, {"Rvtm.ReadOnly", "?"}}},
        {-57, {"rvtm", "user=12", "action=ExportOppWin"}, {{"Rvtm.Token", "token"}, {"Rvtm.StartID", "?"}, {"Rvtm.ReadOnly", "?"}}},
        {-58, {"rvtm", "user=12", "action=ExportTraWin"}, {{"Rvtm.Token", "token"}, {"Rvtm.StartID", "?"}, {"Rvtm.ReadOnly", "?"}}},
        {-95, {"rvrap"}, {{"Rvrap.Token", "token"}, {"Rvrap.StartID", "?"}, {"Rvrap.ReadOnly", "?"}}},
        {-96, {"rapp"}, {{"Rapp.Token", "token"}, {"Rapp.StartID", "?"}, {"Rapp.ReadOnly", "?"}}},
        {-98, {"rv-selv"}, {{"RvSelv.Token", "token"}, {"RvSelv.StartID", "?"}, {"RvSelv.ReadOnly", "?"}}},
        {-59, {"RvEasy"}, {{"RvEasy.Token", "token"}, {"RvEasy.StartID", "?"}, {"RvEasy.ReadOnly", "?"}}},
        {-120, {"rv-mail"}, {{"Mail.Folder", "Inbox"}}},  // the toolbar's mail button takes -88's action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        rv::deleteIniSection("Time", rvhandover::kFile);
        launcher.calls.clear();
        choose(c.id);
        ASSERT_EQ(launcher.calls.size(), 1u);
        // Program and arguments are joined into one list to compare in a single step: -56 gives
        // "rvtm", "user=12", "action=ExportKunWin".
        std::vector<std::string> got{launcher.calls[0].program};
        got.insert(got.end(), launcher.calls[0].args.begin(), launcher.calls[0].args.end());
        EXPECT_EQ(got, c.command);
        // The frame must stay usable, so it does not wait for the program to end.
        EXPECT_FALSE(launcher.calls[0].wait);
        for (const auto& [where, value] : c.written) {
            const std::string w = where;
            // Splits at the first dot: "Time.Token" becomes section "Time" and key "Token".
            const std::string section = w.substr(0, w.find('.')), key = w.substr(w.find('.') + 1);
            const std::string got = handOver(section.c_str(), key.c_str());
            // A token differs from start to start, so it cannot be compared with a fixed value.
            // Its length is checked, and then it serves as the key to the stored row, which must
            // name the same program as the INI section and the logged-in employee 12.
            if (std::string(value) == "token") {  // a fresh token of 20 hex digits, its start in the database
                EXPECT_EQ(got.size(), 20u) << where;
                rvint::TableUse use{CCTTG};
                rvlookup::SettingsRow row(rvlookup::rowkind::START, rvlookup::kSystemWide, got);
                ASSERT_TRUE(row.read()) << where;
                EXPECT_EQ(row.text("program"), section);
                EXPECT_EQ(row.number("user"), 12);
                continue;
            }
            EXPECT_EQ(got, std::string(value) == "today" ? rvhandover::startId() : value) << where;
        }
    }
}

// A program of the system that this installation does not have is told: the report program in
// its own words, every other one with the not-available notice. A start that fails otherwise
// (the program is there but cannot run) is not told.
TEST_F(Menu, AMissingProgramOfTheSystemIsTold) {
    const struct Case {
        int id;
        const char* told;
    } cases[] = {
        {-93, rvint::kNotAvailable}, {-94, rvint::kNotAvailable}, {-91, rvint::kNotAvailable}, {-88, rvint::kNotAvailable},
        {-56, rvint::kNotAvailable}, {-57, rvint::kNotAvailable}, {-58, rvint::kNotAvailable}, {-96, rvint::kNotAvailable},
        {-98, rvint::kNotAvailable}, {-59, rvint::kNotAvailable}, {-120, rvint::kNotAvailable},
        {-95, "Du har ikke tilgang til Rapporter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The launcher only reports the error it is given, so each item is chosen twice: once as
        // if the program were not found, which must give exactly one message, and once as if
        // access were denied, which must give none.
        launcher.result.error = rv::err::FileNotFound;
        choose(c.id);
        auto m = robot.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.told);
        m.answer(button::Ok);
        EXPECT_FALSE(robot.messagePending());

        launcher.result.error = rv::err::AccessDenied;
        choose(c.id);
        EXPECT_FALSE(robot.messagePending());
    }
    // The update of objects from the outside register, after its two questions.
    launcher.result.error = rv::err::FileNotFound;
    choose(-51);
    robot.nextMessage().answer(button::Yes);
    robot.nextMessage().answer(button::Yes);
    auto m = robot.nextMessage();
    EXPECT_EQ(m.text(), rvint::kNotAvailable);
    m.answer(button::Ok);
    launcher.result.error = 0;
}

TEST_F(Menu, QuestionsAndSwitchesDecideWhatHappens) {
    // Updating objects from the outside register: No at either question starts nothing.
    for (const auto& answers : std::vector<std::vector<int>>{{button::No}, {button::Yes, button::No}, {button::Yes, button::Yes}}) {
        launcher.calls.clear();
        choose(-51);
        for (int a : answers) robot.nextMessage().answer(a);
        // Only the last of the three answer lists has two answers ending in Yes, so the expected
        // numbers of starts are 0, 0 and 1.
        const bool bothYes = answers.size() == 2 && answers[1] == button::Yes;
        EXPECT_EQ(launcher.calls.size(), bothYes ? 1u : 0u);
    }
    // The calls are cleared at the start of a round, not at its end, so the start from the Yes,
    // Yes round is still here to inspect.
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].args, (std::vector<std::string>{"user=12", "action=UpdateFromDBOBJWin"}));

    // The invoice-number switch: a warning sound, a question naming the assignment term (as shown,
    // without the menus' hot-key mark), Yes sets it.
    const int beeps = robot.backend().beeps();
    choose(-73);
    auto q = robot.nextMessage();
    EXPECT_NE(q.text().find("ved time-/utleggsregistrering på Oppdrag.|"), std::string::npos) << q.text();
    EXPECT_EQ(q.caption(), " ADVARSEL");
    q.answer(button::No);
    EXPECT_TRUE(INVOICENUMBERSWITCH.blank());
    choose(-73);
    robot.nextMessage().answer(button::Yes);
    EXPECT_EQ(INVOICENUMBERSWITCH, "1");
    // One sound for each of the two times the item was chosen, whatever was answered.
    EXPECT_EQ(robot.backend().beeps(), beeps + 2);

    // The constructor of Office does not reset this switch, so left set it would carry over into
    // the next test.
    INVOICENUMBERSWITCH.clear();

    // The documentation: each of the three help files is tried, each missing one told.
    choose(-109);
    for (int i = 0; i < 3; ++i) {
        auto missing = robot.nextMessage();
        EXPECT_EQ(missing.text(), " Kan ikke finne filen") << i;
        missing.answer(button::Ok);
    }
    EXPECT_FALSE(robot.messagePending());
    EXPECT_EQ(GLO.RetVal, 2);
}

TEST_F(Menu, TheStartMenuAsksTheFrameAndClosesWithoutAChoiceWhenLeft) {
    robot.start(START_MENY);
    auto menu = robot.window("Start");
    ASSERT_TRUE(menu.ok());
    auto* list = menu.findKind(ControlKind::List);
    // Choosing the row and pressing the list must close the start menu and lead to the same
    // program as menu item -93.
    menu.chooseRow(list, 1).press(list);  // "Timeregistrering"
    robot.settle();
    EXPECT_TRUE(robot.window("Start", Robot::Timeout{0}).ok() == false);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "rv-time");

    // "Metodikk" while the methodology window is open (its item greyed) does nothing.
    static int methodology = 0;
    methodology = 0;
    rv::registerProcedure("METODIKKWIN", [] { ++methodology; });
    // The event alone puts the frame in that state, with no window opened. Settling before the
    // start menu is shown makes sure the frame has handled it first.
    rv::ui::postEvent(GLO.MainThreadNo, 1047);
    robot.settle();
    robot.start(START_MENY);
    menu = robot.window("Start");
    list = menu.findKind(ControlKind::List);
    // Enter is used here where the first choice pressed the list, so both ways of choosing a row
    // are exercised.
    menu.chooseRow(list, 6).key(list, rv::ui::key::Enter);
    robot.settle();
    EXPECT_EQ(methodology, 0);
    rv::ui::postEvent(GLO.MainThreadNo, 1048);
    robot.settle();

    // Losing the focus closes it, and nothing starts.
    robot.start(START_MENY);
    menu = robot.window("Start");
    {
        rv::RuntimeLock::Hold model;
        menu.get()->postFocus(false);
    }
    robot.settle();
    EXPECT_FALSE(robot.window("Start", Robot::Timeout{0}).ok());
    // Still the single start from the first part of the test: the calls were never cleared, so a
    // further one would make it 2.
    EXPECT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(methodology, 0);
    rv::unregisterProcedure("METODIKKWIN");
}

#ifdef REVIKON_INSTALLED_PROGRAMS
// Every program the frame's items start by name is one the installation puts beside the frame
// (cmake/install.cmake), so that none of them is missing from an installed office.
TEST(MenuPrograms, EveryProgramAnItemStartsIsInstalled) {
    // Commas at both ends let a name be searched for as ",rvrap,", which matches whole entries
    // only and also finds the first and the last one. The names in the list have to be in small
    // letters, since the program name is folded before the search.
    const std::string installed = std::string(",") + REVIKON_INSTALLED_PROGRAMS + ",";
    int programs = 0;
    for (const MenuAction& a : menuActions()) {
        if (!a.target || (a.kind != ActionKind::Run && a.kind != ActionKind::Special)) continue;
        // A target may carry arguments, so only its first word is looked at: "rvtm.exe user=12" is
        // searched for as ",rvtm,".
        const std::vector<std::string> words = rv::splitCommandLine(a.target);
        if (words.empty()) continue;
        std::string program = rv::foldCase(words.front());
        if (!program.ends_with(".exe")) continue;  // a procedure by name
        program.resize(program.size() - 4);
        ++programs;
        EXPECT_NE(installed.find("," + program + ","), std::string::npos) << a.id << " " << a.target;
    }
    // Guards against a loop that skips everything and so passes without checking. It counts items,
    // so a program started by three items counts three times.
    EXPECT_GE(programs, 7);
}
#endif

}  // namespace
}  // namespace rvframe
