// The built xmitmail as a real process in a real data folder against the test SMTP server: started
// by hand it is refused and the outbox kept; two runs of one user, the second started while the
// first holds the user's send lease, send each message once; the command line's trace switches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/send_run.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/programs/tests/program_process.h"
#include "mail/client/compose.h"
#include "mail/programs/xmitmail.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/office/mime.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;
namespace fs = std::filesystem;

class XmitmailProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rvmail::testing::logInMailUser(12);
        ASSERT_TRUE(mail_.start());
        const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
        rv::putIni("MAIL", "MailServerSend", "127.0.0.1", ini);
        rv::putIni("MAIL", "MailPortSend", std::to_string(mail_.plain), ini);
        rvint::TableUse use{CCTTG, MailQ};
        rvlookup::SettingsRow account(rvlookup::rowkind::MAILOUT, 12);
        account.set("name", "Kari Nordmann");
        account.set("address", "kari@kontor.no");
        ASSERT_EQ(account.save(), 0);
        for (const char* id : {"001", "002", "003"}) {
            MailQ.table().clearRecord();
            MQ.MESSAGEID = id;
            MQ.GUID = rv::Dec(std::stol(id));
            MQ.MSGTYPE = "O";
            MQ.SUBJECT = std::string("Melding ") + id;
            MailQ_Record::ToList = "ola@example.no";
            MailQ_Record::TextMessage = "Tekst";
            ASSERT_EQ(MailQ.table().add(), 0);
        }
    }
    // The program with `switches` on its command line, its standard error into `errors` when named.
    static pid_t start(std::vector<std::string> switches = {}, const std::string& errors = "") {
        return rvmail::testing::startProgram(XMITMAIL_PROGRAM, std::move(switches), errors);
    }
    static int wait(pid_t pid) { return rvmail::testing::waitProgram(pid); }
    static std::string token() { return rv::getIni("Xmitmail", "Token", "", rvhandover::kFile); }
    static std::vector<std::string> folders() {
        std::vector<std::string> out;
        rvint::TableUse use{MailQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0) out.push_back(MQ.MSGTYPE.clip());
        return out;
    }

    rv::storage::testing::DataFolder folder_;
    rvmail::testing::ProgramEnvironment environment_{folder_.path()};
    rvtest::TestMailServer mail_;
};

TEST_F(XmitmailProcess, StartedByHandItIsRefusedAndTheOutboxKept) {
    EXPECT_NE(wait(start()), 0);
    EXPECT_NE(rvtest::netFileText(fs::path(folder_.path()) / "ui.log").find(" Programmet skal startes via Revikon."), std::string::npos);
    EXPECT_TRUE(mail_.received().empty());
    EXPECT_EQ(folders(), (std::vector<std::string>{"O", "O", "O"}));
}

TEST_F(XmitmailProcess, TwoRunsOfOneUserSendEachMessageOnce) {
    // The lease held here first, so that both runs are under way before either may send.
    ASSERT_EQ(rv::storage::takeLease(rv::workingFolder(), rvmail::sendLeaseName(12)), 0);
    std::vector<pid_t> runs;
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(rvhandover::handOverStart("Xmitmail", {12, false, 1}).empty());
        runs.push_back(start());
        ASSERT_GT(runs.back(), 0);
        for (int round = 0; round < 200000 && !token().empty(); ++round) ::usleep(1000);  // the run takes its start
        ASSERT_TRUE(token().empty()) << rvtest::netFileText(fs::path(folder_.path()) / "ui.log");
    }
    rv::storage::giveLeaseBack(rv::workingFolder(), rvmail::sendLeaseName(12));
    for (const pid_t pid : runs) EXPECT_EQ(wait(pid), 0) << rvtest::netFileText(fs::path(folder_.path()) / "ui.log");
    const auto got = mail_.received();
    std::set<std::string> subjects;
    for (const auto& m : got) subjects.insert(rv::office::readMail(m.eml)->subject);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(subjects, (std::set<std::string>{"Melding 001", "Melding 002", "Melding 003"}));
    EXPECT_EQ(folders(), (std::vector<std::string>{"S", "S", "S"}));
}

// "SendOne" of the start's row sends that message alone; the others stay in the outbox.
TEST_F(XmitmailProcess, SendOneOfTheStartSendsThatMessageAlone) {
    ASSERT_FALSE(rvhandover::handOverStart("Xmitmail", {12, false, 1, "SendOne", "002"}).empty());
    EXPECT_EQ(wait(start()), 0) << rvtest::netFileText(fs::path(folder_.path()) / "ui.log");
    const auto got = mail_.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(rv::office::readMail(got[0].eml)->subject, "Melding 002");
    EXPECT_EQ(folders(), (std::vector<std::string>{"O", "S", "O"}));
}

// The trace switches: on, the protocol goes to standard error as it happens (the login over
// STARTTLS hidden, no message text); "/netnolog" keeps it off; anything else is refused unsent.
TEST_F(XmitmailProcess, TheTraceSwitchesShowTheProtocolWithoutThePasswordOrTheText) {
    const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    rv::putIni("MAIL", "MailPortSend", std::to_string(mail_.starttls), ini);
    rv::putIni("MAIL", "MailAuthSend", "1", ini);
    rv::putIni("MAIL", "MailSecureSend", "1", ini);
    rv::putIni("MAIL", "MailCAFile", mail_.caFile(), ini);
    {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow account(rvlookup::rowkind::MAILOUT, 12);
        ASSERT_TRUE(account.read());
        account.set("user", rvtest::TestMailServer::kUser);
        account.set("password", rvtest::TestMailServer::kPassword);
        ASSERT_EQ(account.save(), 0);
    }
    const std::string errors = (fs::path(folder_.path()) / "errors.txt").string();
    const struct Case {
        std::vector<std::string> switches;
        const char* messageId;  // sent by the run
        bool traced;
    } cases[] = {{{"/NetAll"}, "001", true}, {{"/netall", "/netnolog"}, "002", false}, {{}, "003", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messageId);
        ASSERT_FALSE(rvhandover::handOverStart("Xmitmail", {12, false, 1, "SendOne", c.messageId}).empty());
        EXPECT_EQ(wait(start(c.switches, errors)), 0) << rvtest::netFileText(fs::path(folder_.path()) / "ui.log");
        const std::string trace = rvtest::netFileText(errors);
        EXPECT_EQ(trace.find("xmitmail: > MAIL FROM:<kari@kontor.no>") != std::string::npos, c.traced) << trace;
        EXPECT_EQ(trace.find("xmitmail: > STARTTLS") != std::string::npos, c.traced) << trace;
        EXPECT_EQ(trace.find(rvtest::TestMailServer::kPassword), std::string::npos);
        EXPECT_EQ(trace.find("Tekst"), std::string::npos);
    }
    EXPECT_EQ(folders(), (std::vector<std::string>{"S", "S", "S"}));
    EXPECT_EQ(wait(start({"/netsomething"}, errors)), 2);
    EXPECT_NE(rvtest::netFileText(errors).find("usage: xmitmail"), std::string::npos);
}

// The starter: the hand-over stored for the logged-in user, then xmitmail run and waited for.
TEST_F(XmitmailProcess, TheStarterHandsOverAndWaitsForTheProgram) {
    struct Recorder : rv::Launcher {
        rv::RunResult run(const std::string& program, const std::vector<std::string>& args, bool wait) override {
            seen = program + (args.empty() ? "" : " args") + (wait ? " waited" : "") + (token().empty() ? "" : " token");
            return {0, 0};
        }
        std::string seen;
    } recorder;
    rv::setLauncher(&recorder);
    EXPECT_EQ(rvmail::runXmitmail().error, 0);
    rv::setLauncher(nullptr);
    EXPECT_EQ(recorder.seen, "xmitmail waited token");
    EXPECT_EQ(rvhandover::takeStart("Xmitmail").user, 12);
}

// The compose window's "&Send" with the real program as the second process: the message goes out
// by SMTP and its row is "S"; the document information after it is not in this build (told).
TEST_F(XmitmailProcess, SendOfTheComposeWindowRunsTheProgram) {
    struct Spawner : rv::Launcher {
        rv::RunResult run(const std::string& program, const std::vector<std::string>&, bool) override {
            ran = program;
            return {wait(start()), 0};
        }
        std::string ran;
    } spawner;
    rv::setLauncher(&spawner);
    rv::ui::Robot r;
    r.start([] {
        MailQ.table().clearRecord();
        MQ.GUID = rv::Dec(777);
        MQ.FROM = "Kari Nordmann <kari@kontor.no>";
        MQ.SUBJECT = "Fra skrivevinduet";
        MailQ_Record::ToListID = "Ola <ola@example.no>|#0#|";
        MailQ_Record::TextMessage = "Tekst";
        rvmail::EDITMAILWIN("0");
    });
    r.window("Rediger e-post").press("&Send");
    auto notice = r.nextMessage(std::chrono::milliseconds(60000));
    ASSERT_TRUE(notice.ok());
    EXPECT_EQ(notice.text(), " Denne funksjonen er ikke tilgjengelig i denne versjonen av Revikon.");
    notice.answer(1);
    r.settle();
    rv::setLauncher(nullptr);
    EXPECT_EQ(spawner.ran, "xmitmail");
    const auto got = mail_.received();
    ASSERT_EQ(got.size(), 1u) << rvtest::netFileText(fs::path(folder_.path()) / "ui.log");
    EXPECT_EQ(rv::office::readMail(got[0].eml)->subject, "Fra skrivevinduet");
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = "777";
    ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
    EXPECT_EQ(MQ.MSGTYPE.clip(), "S");
}

}  // namespace
