#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/frame/passwords.h"
#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvframe {
namespace {

using namespace rvdb;
using rv::ui::Robot;
namespace button = rv::ui::button;

// Employees of the login cases: 12 with two passwords, 13 passive, 14 without a login record, 15
// with the same password twice, 16 with blank passwords, 17 with a password in small letters.
void addCaseEmployees() {
    addEmployee(12, "Kari Nordmann");
    addLoginRecord(12, "hemmeli", "sjef123", 1, 0);
    addEmployee(13, "Per Passiv", false);
    addLoginRecord(13, "pass13", "");
    addEmployee(14, "Uten Tilgang");
    addEmployee(15, "Lik Lik");
    addLoginRecord(15, "samme", "samme");
    addEmployee(16, "Blank Blank");
    addLoginRecord(16, "", "");
    addEmployee(17, "Liten Bokstav");
    addLoginRecord(17, "abc", "");
}

// Runs the login and tries one number and password; true when the window closed logged in.
bool tryLogin(Robot& r, const std::string& number, const std::string& password) {
    auto w = r.window("Revikon");
    if (!w.ok()) return false;
    w.type(LOGANS, number).type(PASSORD, password).press("OK");
    if (r.messagePending()) {
        auto m = r.nextMessage();
        EXPECT_EQ(m.text(), " Feil brukernr eller passord!");
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        EXPECT_EQ(w.shown(LOGANS), "");
        EXPECT_EQ(w.shown(LOGGNVN), "");
        EXPECT_TRUE(PASSORD.blank());
        return false;
    }
    r.settle();
    return r.openWindows().empty();
}

TEST(Login, OneMessageForEveryCauseAndTheHigherLevelWins) {
    const struct Case {
        const char* number;
        const char* password;
        int level;  // 0: refused
    } cases[] = {
        {"99", "hemmeli", 0},   // not in the register
        {"13", "pass13", 0},    // passive
        {"14", "noe", 0},       // no login record
        {"16", "", 0},          // a blank password never logs in
        {"12", "", 0},
        {"17", "ABC", 0},       // case counts
        {"12", "HEMMELI", 0},
        {"12", "hemmel", 0},
        {"17", "abc  ", 1},     // trailing blanks do not
        {"12", "hemmeli", 1},
        {"12", "sjef123", 2},
        {"15", "samme", 2},     // both match: level 2
    };
    for (const Case& c : cases) {
        testing::Office office;
        addCaseEmployees();
        Robot r;
        r.start(LOGGWIN);
        EXPECT_EQ(tryLogin(r, c.number, c.password), c.level != 0) << c.number << " " << c.password;
        if (c.level == 0) {
            EXPECT_EQ(GLO.LogAns, 0);
            r.window("Revikon").press("Avbryt");
            EXPECT_EQ(r.haltCode(), 0) << c.number << " " << c.password << ": " << r.lastError();
        } else {
            EXPECT_EQ(LOGNIVA, c.level) << c.number << " " << c.password;
            EXPECT_EQ(GLO.LogAns, std::atol(c.number));
        }
        EXPECT_TRUE(PASSORD.blank());  // the typed password is not kept
    }
}

TEST(Login, TheNameBesideTheNumberTellsUnknownAndPassiveEmployees) {
    testing::Office office;
    addCaseEmployees();
    Robot r;
    r.start(LOGGWIN);
    auto w = r.window("Revikon");
    w.type(LOGANS, "12");
    EXPECT_EQ(w.shown(LOGGNVN), "Kari Nordmann");
    w.type(LOGANS, "13");
    EXPECT_EQ(w.shown(LOGGNVN), "*** PASSIV BRUKER ***");
    w.type(LOGANS, "99");
    EXPECT_EQ(w.shown(LOGGNVN), "*** UKJENT BRUKER ***");
    w.type(LOGANS, "0");  // changes nothing
    EXPECT_EQ(w.shown(LOGGNVN), "*** UKJENT BRUKER ***");
    {
        rv::RuntimeLock::Hold model;
        const rv::ui::Control* ok = w.find("OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->tip(), "OK");
        EXPECT_EQ(ok->message(), "Trykk OK for å fortsette");  // the status bar's text while it is pointed at
    }
    w.press("Avbryt");
}

TEST(Login, ASuccessfulLoginSetsUpTheUsersFilesAndNames) {
    testing::Office office;
    addCaseEmployees();
    rv::putIni("12", "ReadOnly", "1", office.systemIni());
    rv::putIni("12", "TipFlag", "1", office.systemIni());
    // One of the user's folders is there already, open to everybody.
    std::filesystem::create_directories(office.path("systmp/U12/EML"));
    for (const char* f : {"systmp", "systmp/U12", "systmp/U12/EML"}) ::chmod(office.path(f).c_str(), 0777);
    Robot r;
    r.start(LOGGWIN);
    r.window("Revikon").type(LOGANS, "12").type(PASSORD, "sjef123").press("OK");
    auto notice = r.nextMessage();
    EXPECT_EQ(notice.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    notice.answer(button::Ok);
    ASSERT_TRUE(r.openWindows().empty());

    const std::string tmp = office.path("systmp/U12");
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01;
    };
    for (const char* sub : {"", "/AQ", "/EML", "/TMP"}) {
        EXPECT_TRUE(rv::folderExists(tmp + sub)) << sub;
        EXPECT_EQ(modeOf(tmp + sub), 0700u) << sub;  // the user's own, also the one that was open
    }
    EXPECT_EQ(modeOf(office.path("systmp")), 0770u);  // the office's
    EXPECT_EQ(GLO.UserINI.str(), office.path("RV12.INI"));
    EXPECT_EQ(GLO.UserTmpDir.str(), tmp + "/");
    EXPECT_EQ(GLO.UserTmpINI.str(), tmp + "/TMP12.INI");
    EXPECT_EQ(GLO.MQ_Filename.str(), "MQ12");
    EXPECT_EQ(GLO.AQ_Filename.str(), "AQ12");
    EXPECT_EQ(rv::getIni("RV", "Bruker", "", rv::joinPath(office.windowsFolder(), "RVBruker.ini")), "12");
    EXPECT_EQ(GLO.ReadOnly, 1);
    EXPECT_TRUE(rv::ui::tipsOff());
    EXPECT_EQ(GLAN.F.ANSATTNAVN.clip(), "Kari Nordmann");
    EXPECT_EQ(TILGFASTE, 1);
    EXPECT_EQ(TILGSYST, 0);
    EXPECT_TRUE(GLO.CCN_Filename.str().empty());  // no company register configured
}

// The employee's own section of the system INI is named by the employee's number, however it was
// typed: every program of the system, handed the number, reads the same section.
TEST(Login, ANumberTypedWithALeadingZeroReadsTheEmployeesOwnSection) {
    testing::Office office;
    addCaseEmployees();
    rv::putIni("12", "TipFlag", "1", office.systemIni());
    Robot r;
    r.start(LOGGWIN);
    ASSERT_TRUE(tryLogin(r, "012", "hemmeli"));
    EXPECT_EQ(GLO.LogAns, 12);
    EXPECT_TRUE(rv::ui::tipsOff());
}

TEST(Login, TheAgentIsStartedAfterRvActiveIsWritten) {
    testing::Office office;
    addCaseEmployees();
    rv::putIni("DEFAULT", "UseAgent", "1", office.path("RV12.INI"));
    Robot r;
    r.start(LOGGWIN);
    EXPECT_TRUE(tryLogin(r, "12", "hemmeli"));  // the agent is not installed: nothing is reported
    EXPECT_EQ(rv::getIni("DEFAULT", "RVActive", "", office.path("RV12.INI")), "1");
}

TEST(Login, ClearPasswordsBecomeHashesAtTheFirstLoginAndStillWork) {
    testing::Office office;
    addCaseEmployees();
    {
        Robot r;
        r.start(LOGGWIN);
        ASSERT_TRUE(tryLogin(r, "12", "hemmeli"));
    }
    {
        rvint::TableUse use{CCFFG, CCFPASS};
        CCFFG.clearRecord();
        CCF.ANSATTNR = 12;
        ASSERT_EQ(CCFFG.get(CCF.Ansatt), 0);
        EXPECT_TRUE(CCF.NIVA1.blank());
        EXPECT_TRUE(CCF.NIVA2.blank());
        CCFPASS.clearRecord();
        CFP.ANSATTNR = 12;
        ASSERT_EQ(CCFPASS.get(CFP.Ansatt), 0);
        EXPECT_EQ(CFP.HASH1.str().rfind("$argon2id$", 0), 0u);
        EXPECT_EQ(CFP.HASH2.str().find("sjef123"), std::string::npos);
    }
    for (const auto& [password, level] : {std::pair{"hemmeli", 1}, {"sjef123", 2}}) {
        GLO.LogAns = 0;
        Robot r;
        r.start(LOGGWIN);
        EXPECT_TRUE(tryLogin(r, "12", password)) << password;
        EXPECT_EQ(LOGNIVA, level);
    }
    Robot r;
    r.start(LOGGWIN);
    EXPECT_FALSE(tryLogin(r, "12", "Hemmeli"));
    r.window("Revikon").press("Avbryt");
}

TEST(Login, WithoutTheFirmRecordTheProgramEnds) {
    testing::Office office("");
    Robot r;
    r.start(LOGGWIN);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Programmet har ikke tilgang til nødvendige systemopplysninger. | Programmet avsluttes");
    EXPECT_EQ(m.icon(), rv::ui::Icon::Stop);
    m.answer(button::Ok);
    EXPECT_EQ(r.haltCode(), 1);
}

}  // namespace
}  // namespace rvframe
