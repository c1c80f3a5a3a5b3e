// The start every program shares: SQL without a data source ends the program before its body runs.

#include "apps/start/program_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "apps/start/ui_log.h"
#include "runtime/ui/window.h"

#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/sample_login.h"
#include "runtime/ui/threads.h"

namespace rvprogram {
namespace {

using namespace rvdb;
namespace button = rv::ui::button;

// An office whose RVSYSTEM.INI names a PostgreSQL server that is not there: the reason is told at
// the start, and the program ends without running.
TEST(ProgramStart, AServerThatCannotBeReachedIsToldAtTheStart) {
    char folder[] = "/tmp/rv-start-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("RVSYSTEM.INI") << "[Revikon Database]\r\nEngine=PostgreSQL\r\nHost=" << folder << "/ingen\r\n";
    rv::ui::Robot r;
    int ended = -1;
    bool ran = false;
    startMain([&] { ran = true; }, "MAIN", [&](int code) { ended = code; });
    auto m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Database");
    EXPECT_NE(m.text().find("Databasetjeneren kan ikke nås: "), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(ended, 1);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

TEST(ProgramStart, SqlWithoutADataSourceEndsTheProgramUnlessItsRuleSaysOtherwise) {
    const struct Case {
        int useSql;
        const char* source;
        SqlRule rule;
        bool told, starts;
    } cases[] = {{0, "", SqlRule::Halt, false, true},    {1, "", SqlRule::Halt, true, false}, {1, "srv,db", SqlRule::Halt, false, true},
                 {1, "", SqlRule::Warn, true, true},     {1, "", SqlRule::None, false, true}, {1, "srv,db", SqlRule::Warn, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.useSql) + " " + c.source + " " + std::to_string(static_cast<int>(c.rule)));
        GLO.UseSQL = c.useSql;
        GLO.DS_SQL = c.source;
        rv::ui::Robot r;
        int ended = -1;
        bool ran = false;
        startMain([&] { ran = true; }, "MAIN", [&](int code) { ended = code; }, c.rule);
        if (c.told) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), "No SQL Data Source");
            EXPECT_EQ(m.caption(), "WARNING");
            m.answer(button::Ok);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(ran, c.starts);
        EXPECT_EQ(ended, c.starts ? 0 : 1);
    }
    GLO.UseSQL = 0;
}

// The automation log: each message box answers itself with its default button (the first of its
// buttons when it names none, or names one it does not have) and is logged with its answer, as is
// each window opened; the wrapped backend shows the windows but never the message boxes.
TEST(ProgramStart, TheUiLogRecordsAndAnswersWhatTheProgramShows) {
    struct Shown : rv::ui::Backend {
        int messages = 0, opened = 0;
        void windowOpened(rv::ui::Window&) override { ++opened; }
        int message(const rv::ui::MessageRequest&) override { return ++messages, button::Cancel; }
        int popup(const std::vector<rv::ui::PopupItem>&) override { return 0; }
        std::optional<std::string> chooseFile(const rv::ui::FileRequest&) override { return {}; }
        void setClipboard(const std::string&) override {}
        std::string clipboard() override { return {}; }
    } shown;
    ::unsetenv("REVIKON_UI_LOG");
    EXPECT_EQ(UiLog::fromEnvironment(shown), nullptr);

    const std::string path = (std::filesystem::temp_directory_path() / ("rv-ui-log-" + std::to_string(::getpid()))).string();
    std::remove(path.c_str());
    ::setenv("REVIKON_UI_LOG", path.c_str(), 1);
    auto log = UiLog::fromEnvironment(shown);
    ::unsetenv("REVIKON_UI_LOG");
    ASSERT_NE(log, nullptr);
    const struct Case {
        int buttons, defaultButton, answer;
    } cases[] = {
        {0, 0, button::Ok},
        {button::Yes | button::No, 0, button::Yes},
        {button::Yes | button::No, button::No, button::No},
        {button::Yes | button::No | button::Cancel, button::Cancel, button::Cancel},
        {button::Retry | button::Cancel, button::Ok, button::Retry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log->message({"Linje 1|linje\t2", " MELDING", rv::ui::Icon::Question, c.buttons, c.defaultButton}), c.answer) << c.buttons;
    EXPECT_EQ(log->message({"Med\ttab", "", rv::ui::Icon::None, button::Ok, 0}), button::Ok);
    rv::ui::Window w("Revikon Time");
    log->windowOpened(w);
    EXPECT_EQ(shown.messages, 0);
    EXPECT_EQ(shown.opened, 1);

    std::ifstream in(path);
    std::ostringstream got;
    got << in.rdbuf();
    std::ostringstream want;
    want << "start\t" << ::getpid() << "\n";
    for (const Case& c : cases) want << "message\t MELDING\tLinje 1|linje 2\t" << c.answer << "\n";
    want << "message\t\tMed tab\t1\nwindow\tRevikon Time\n";
    EXPECT_EQ(got.str(), want.str());
    std::remove(path.c_str());
}

// The log's script: the login window's typing fields get the texts in their order (the read-only
// name is passed over) and its default button is pressed, once; a window to close closes as it
// opens. Nothing but the log's variables drives the procedures.
TEST(ProgramStart, TheUiLogsScriptFillsOneWindowAndClosesAnother) {
    namespace samples = rv::ui::samples;
    const std::string path = (std::filesystem::temp_directory_path() / ("rv-ui-script-" + std::to_string(::getpid()))).string();
    rv::testing::ScopedEnv logged("REVIKON_UI_LOG", path);
    rv::testing::ScopedEnv fill("REVIKON_UI_FILL", "Pålogging|12|hemmeli");
    rv::testing::ScopedEnv close("REVIKON_UI_CLOSE", "Vindu");
    rv::ui::Robot r;
    auto log = UiLog::fromEnvironment(r.backend());
    ASSERT_NE(log, nullptr);
    rv::ui::setBackend(log.get());

    samples::login = {};
    r.start(samples::loginWindow);
    ASSERT_TRUE(r.settle());
    EXPECT_TRUE(samples::login.loggedIn);
    EXPECT_EQ(samples::login.name, "Kari Nordmann");

    // Once only: the next login window waits for its user.
    samples::login = {};
    r.start(samples::loginWindow);
    ASSERT_TRUE(r.settle());
    EXPECT_FALSE(samples::login.done);
    r.window("Pålogging").press("&Avbryt");
    EXPECT_EQ(r.haltCode(), 1);

    std::atomic<int> closes{0};
    r.start([&] {
        rv::ui::Window w("Vindu");
        w.button("&OK");
        for (const rv::ui::Event& e : w.events())
            if (e.kind() == rv::ui::EventKind::CloseWindow) ++closes;
    });
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(closes.load(), 1);
    EXPECT_TRUE(r.openWindows().empty());
    rv::ui::setBackend(&r.backend());
    std::remove(path.c_str());
}

// A program started without a data folder enters the one REVIKON_DATA names; one it is given wins.
TEST(ProgramStart, TheDataFolderIsTheOneGivenElseTheOneOfRevikonData) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("rv-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "kontor");
    std::filesystem::create_directories(base / "annet");
    const std::string before = rv::workingFolder();
    rv::testing::ScopedEnv office("REVIKON_DATA", (base / "kontor").string());
    ASSERT_EQ(enterDataFolder("", false, "test"), 0);
    EXPECT_EQ(std::filesystem::path(rv::workingFolder()), std::filesystem::canonical(base / "kontor"));
    ASSERT_EQ(enterDataFolder((base / "annet").string(), false, "test"), 0);
    EXPECT_EQ(std::filesystem::path(rv::workingFolder()), std::filesystem::canonical(base / "annet"));
    {
        rv::testing::ScopedEnv missing("REVIKON_DATA", (base / "borte").string());
        EXPECT_EQ(enterDataFolder("", false, "test"), 1);
    }
    ASSERT_EQ(::chdir(before.c_str()), 0);
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace rvprogram
