/*
 * Runs the program's side of the hand-over against a real INI file in a temporary folder. The code
 * under test runs on a Robot's thread, since it may show a message and halt; the test answers the
 * message and then reads the halt code. Values that the code should have reset are read back from
 * the file afterwards.
 */
#include "core/handover/handover.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/ui/headless.h"

namespace rvhandover {
namespace {

namespace button = rv::ui::button;

// Gives each test an empty settings folder of its own by pointing REVIKON_WINDIR at it, so no test
// sees another's file or the workstation's.
class HandOver : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rv-handover-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        windir_.emplace("REVIKON_WINDIR", dir_);
    }
    void TearDown() override {
        // The override ends before the folder it names is deleted.
        windir_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The default "?" tells a missing key from one that was set to "0".
    std::string get(const char* section, const char* key) { return rv::getIni(section, key, "?", kFile); }
    std::string dir_;
    std::optional<rv::testing::ScopedEnv> windir_;
};

TEST_F(HandOver, AProgramStartsOnlyOnTheDayTheFrameStartedIt) {
    const struct Case {
        const char* what;
        std::string startId;  // "" no section
        bool starts;
    } cases[] = {
        {"today", std::to_string(rv::today()), true},
        {"yesterday", std::to_string(rv::today() - 1), false},
        {"no section", "", false},
        {"already taken", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the "no section" case would still find the day number that "yesterday"
        // wrote.
        rv::deleteIniSection("Xmitmail", kFile);
        if (!c.startId.empty()) writeSection("Xmitmail", {{"StartID", c.startId}, {"Event", "SendOne"}, {"MQID", "17"}});
        rv::ui::Robot r;
        // Stays false unless acceptStart returns, which shows that a refused program gets no
        // further.
        bool ran = false;
        r.start([&] {
            acceptStart("Xmitmail", {"Event", "MQID"});
            ran = true;
        });
        if (!c.starts) {
            // The halt comes after the message, so the message must be answered before the code
            // can be read.
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), "Programmet skal startes via Revikon.| Programmet lukkes.");
            m.answer(button::Ok);
            EXPECT_EQ(r.haltCode(), 1);
        }
        r.settle();
        EXPECT_EQ(ran, c.starts);
        if (c.starts) {
            EXPECT_EQ(get("Xmitmail", "StartID"), "0");  // a second start is refused
            EXPECT_EQ(get("Xmitmail", "Event"), "0");
            EXPECT_EQ(get("Xmitmail", "MQID"), "0");
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(rv::joinPath(dir_, kFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the workstation's file is its owner's only
}

TEST_F(HandOver, TheUserAndTheReadOnlyRightComeOnceFromTheFile) {
    writeSection("Time", {{"StartID", startId()}, {"ReadOnly", "1"}});
    rv::putIni("RV", "Bruker", "12", kFile);
    rv::ui::Robot r;
    long user = 0;
    // Each starts as the opposite of what is expected, so the checks also fail if the body never
    // ran.
    bool readOnly = false, again = true;
    r.start([&] {
        user = startedUser();
        readOnly = takeReadOnly("Time");
        again = takeReadOnly("Time");
    });
    EXPECT_EQ(user, 12);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(again);

    // Now the refusal: the user number 0 must bring the message and the halt instead of a return.
    rv::putIni("RV", "Bruker", "0", kFile);
    r.start([] { startedUser(); });
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Feil med INI-fil, kontakt systemkonsulent !");
    m.answer(button::Ok);
    EXPECT_EQ(r.haltCode(), 1);
}

}  // namespace
}  // namespace rvhandover
