// A new mail handed over: to the mail library in a fresh hand-over file, the compose window after
// CREATENEWMAILINFOWIN (which shows nothing); to the MAPI mail sender through RVBruker.ini and the
// launcher, or refused without an assignment to file it with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/handover/mail_handoff.h"
#include "mail/client/mail.h"
#include "mail/client/register.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using V = std::vector<std::string>;

class Mail : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rv-mail-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        windir_.emplace("REVIKON_WINDIR", dir_);
        GLO.UserTmpINI = dir_ + "/TMP20.INI";
        GLO.Beoppdrag = "Sak";
        GLOP.F.STD_OPPNR = 0;
        rv::setLauncher(&launched_);
        registerProcedures();
    }
    void TearDown() override {
        rv::setLauncher(nullptr);
        rv::unregisterProcedure("CREATENEWMAILINFOWIN");
        windir_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    std::optional<rv::testing::ScopedEnv> windir_;
    rv::RecordingLauncher launched_;
};

// The hand-over file holds this mail alone; the compose window reads it after the information
// window, which answers cancelled and shows no window.
TEST_F(Mail, TheMailLibraryGetsAFreshHandOverFile) {
    rv::putIni("SelectDOK", "Left", "over", GLO.UserTmpINI.clip());
    std::vector<std::string> calls;
    std::string action, to, customer, left;
    int infoResponse = -1;
    std::vector<std::string> windows;
    rv::testing::StandIn compose("EDITMAILWIN", [&] {
        calls.push_back("EDITMAILWIN");
        infoResponse = GlobalResponse;
        const std::string file = GLO.UserTmpINI.clip();
        action = rv::getIni("CreateMail", "Action", "?", file);
        to = rv::getIni("CreateMail", "To_OBJID", "?", file);
        customer = rv::getIni("CreateMail", "To_KUN", "?", file);
        left = rv::getIni("SelectDOK", "Left", "gone", file);
    });
    rv::ui::Robot r;
    r.start([&] {
        GlobalResponse = 0;
        rvhandover::startNewMail({.recipient = rv::Dec(4711), .mailLibrary = true, .details = {{"To_KUN", "1001"}}});
        windows = r.openWindows();
    });
    r.settle();
    EXPECT_EQ(calls, V{"EDITMAILWIN"});
    EXPECT_EQ(infoResponse, 2) << "the information window answers cancelled";
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(action, "New");
    EXPECT_EQ(to, "4711");
    EXPECT_EQ(customer, "1001");
    EXPECT_EQ(left, "gone") << "the file was made anew";
    EXPECT_TRUE(launched_.calls.empty());
}

// [Mail] of RVBruker.ini and MAPIPOST, not waited for; without an assignment the user is told and
// neither is touched.
TEST_F(Mail, TheMapiSenderNeedsAnAssignmentToFileTheMailWith) {
    rv::ui::Robot r;
    r.start([] { rvhandover::startNewMail({.recipient = rv::Dec(0)}); });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    EXPECT_EQ(m.text(), "Sak for nytt dokument ikke angitt|i Systemopplysninger");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(launched_.calls.empty());
    EXPECT_EQ(rv::getIni("Mail", "Folder", "none", rvhandover::kFile), "none");

    GLOP.F.STD_OPPNR = 900;
    r.start([] { rvhandover::startNewMail({.recipient = rv::Dec(4711)}); });
    r.settle();
    ASSERT_EQ(launched_.calls.size(), 1u);
    EXPECT_EQ(launched_.calls[0].program, "mapipost");
    EXPECT_TRUE(launched_.calls[0].args.empty());
    EXPECT_FALSE(launched_.calls[0].wait);
    for (auto [key, value] : {std::pair{"Folder", "Outbox"}, std::pair{"Document", "Ingen vedlegg"}, std::pair{"OPP", "900"},
                              std::pair{"DM_OBJ", "4711"}})
        EXPECT_EQ(rv::getIni("Mail", key, "?", rvhandover::kFile), value) << key;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A value with a line break (a document's description) is handed over on one line, its breaks as
// blanks: the file holds exactly the mail's keys.
TEST_F(Mail, ALineBreakInAValueIsHandedOverAsABlank) {
    rv::testing::StandIn compose("EDITMAILWIN", [] {});
    rv::ui::Robot r;
    r.start([] {
        rvhandover::startNewMail({.recipient = rv::Dec(4711), .mailLibrary = true, .details = {{"Subject", "Brev om\r\nskatt\n"}}});
    });
    r.settle();
    EXPECT_EQ(fileText(GLO.UserTmpINI.clip()), "[CreateMail]\r\nAction=New\r\nTo_OBJID=4711\r\nSubject=Brev om  skatt \r\n");

    GLOP.F.STD_OPPNR = 900;
    r.start([] { rvhandover::startNewMail({.recipient = rv::Dec(4711), .attachment = "Brev\nom skatt.doc"}); });
    r.settle();
    ASSERT_EQ(launched_.calls.size(), 1u);
    // The keys of the mail, then the start's token (who sends).
    const std::string written = fileText(dir_ + "/" + rvhandover::kFile), keys = "[Mail]\r\nFolder=Outbox\r\nDocument=Brev om skatt.doc\r\nOPP=900\r\nDM_OBJ=4711\r\nToken=";
    EXPECT_EQ(written.substr(0, keys.size()), keys);
    EXPECT_EQ(written.substr(keys.size()), rv::getIni("Mail", "Token", "?", rvhandover::kFile) + "\r\n");
}

// A hand-over file that cannot be written is told, and no mail window or sender is started.
TEST_F(Mail, AHandOverFileThatCannotBeWrittenStartsNothing) {
    bool composed = false;
    rv::testing::StandIn compose("EDITMAILWIN", [&] { composed = true; });
    GLOP.F.STD_OPPNR = 900;
    std::filesystem::create_directory(dir_ + "/" + rvhandover::kFile);  // a folder where the file should be
    struct Case {
        bool mailLibrary;
        std::string file;
    };
    for (const Case& c : {Case{true, dir_ + "/gone/TMP20.INI"}, Case{false, dir_ + "/" + rvhandover::kFile}}) {
        SCOPED_TRACE(c.mailLibrary ? "mail library" : "MAPI sender");
        GLO.UserTmpINI = dir_ + "/gone/TMP20.INI";
        rv::ui::Robot r;
        r.start([&] { rvhandover::startNewMail({.recipient = rv::Dec(4711), .mailLibrary = c.mailLibrary}); });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "FEIL!");
        EXPECT_EQ(m.text(), "Filen kan ikke skrives: " + c.file + "|Ingen e-post er startet.");
        m.answer(rv::ui::button::Ok);
        r.settle();
    }
    EXPECT_FALSE(composed);
    EXPECT_TRUE(launched_.calls.empty());
}

}  // namespace
}  // namespace rvmail
