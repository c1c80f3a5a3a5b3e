// The built recvmail as a real process in a real data folder: started by hand it is refused and
// the hand-over kept; a start that fetches nothing still makes the user's folders and leaves
// Event "0"; an unattended start shows nothing; two runs of one user against dovecot, one waiting
// for the other's lease; the mailbox's starter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "mail/client/mailbox.h"
#include "mail/programs/receive_run.h"
#include "mail/programs/recvmail.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/programs/tests/program_process.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/net/testing/pop3_servers.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace {

namespace fs = std::filesystem;

class RecvmailProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rvmail::testing::logInMailUser(12);
        fs::remove_all(fs::path(folder_.path()) / "systmp");  // the program makes the user's folders
        rv::putIni("RV", "Bruker", "12", rvhandover::kFile);
    }
    // The program run to its end; its exit code, its standard error into errors.txt.
    int run() { return wait(start()); }
    pid_t start() { return rvmail::testing::startProgram(RECVMAIL_PROGRAM, {}, errors()); }
    static int wait(pid_t pid) { return rvmail::testing::waitProgram(pid); }
    std::string errors() const { return (fs::path(folder_.path()) / "errors.txt").string(); }
    std::string shown() const { return rvtest::netFileText(fs::path(folder_.path()) / "ui.log"); }
    static std::string handOver(const char* key) { return rv::getIni("Recvmail", key, "?", rvhandover::kFile); }
    // Dovecot started with `messages` messages ("Melding 1" ...) and the user's account on it.
    static bool serve(rvtest::TestPop3Server& pop, int messages) {
        if (!pop.start()) return false;
        for (int i = 1; i <= messages; ++i) {
            const std::string n = std::to_string(i);
            pop.seed(n, "From: kari@kontor.no\r\nSubject: Melding " + n + "\r\nMessage-ID: <m" + n + "@kontor.no>\r\n\r\nTekst\r\n");
        }
        const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
        rv::putIni("MAIL", "MailServerReceive", "127.0.0.1", ini);
        rv::putIni("MAIL", "MailPortReceive", std::to_string(pop.pop3s), ini);
        rv::putIni("MAIL", "MailSecureReceive", "2", ini);
        rv::putIni("MAIL", "MailCAFile", pop.caFile(), ini);
        rvint::TableUse use{rvdb::CCTTG};
        rvlookup::SettingsRow account(rvlookup::rowkind::MAILIN, 12);
        account.set("user", rvtest::TestPop3Server::kUser);
        account.set("password", rvtest::TestPop3Server::kPassword);
        return account.save() == 0;
    }
    bool userFolders() const {
        const fs::path u = fs::path(folder_.path()) / "systmp" / "U12";
        return fs::is_directory(u / "AQ") && fs::is_directory(u / "EML");
    }

    rv::storage::testing::DataFolder folder_;
    rvmail::testing::ProgramEnvironment environment_{folder_.path()};
};

TEST_F(RecvmailProcess, StartedByHandItIsRefusedAndTheHandOverKept) {
    rvhandover::writeSection("Recvmail", {{"StartID", rvhandover::startId()}, {"UserID", "12"}, {"Event", "MailReceive"}});
    EXPECT_EQ(run(), 1);
    EXPECT_NE(shown().find(" Programmet skal startes via Revikon."), std::string::npos);
    EXPECT_EQ(handOver("Event"), "MailReceive");
    EXPECT_EQ(handOver("StartID"), rvhandover::startId());
    EXPECT_FALSE(userFolders());
}

// The mailbox's start with MailClientType present but blank: nothing fetched, nothing shown; the
// user's folders made and Event "0".
TEST_F(RecvmailProcess, AStartThatFetchesNothingMakesTheFoldersAndEndsTheEvent) {
    rv::putIni("MAIL", "MailClientType", "", rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI"));
    rvhandover::writeSection("Recvmail", {{"Event", "MailReceive"}});
    ASSERT_FALSE(rvhandover::handOverStart("Recvmail", {12, false, 1, "MailReceive"}).empty());
    EXPECT_EQ(run(), 0) << shown();
    EXPECT_TRUE(userFolders());
    EXPECT_EQ(handOver("Event"), "0");
    EXPECT_EQ(handOver("Token"), "?");
    EXPECT_EQ(shown().find("MELDING"), std::string::npos) << shown();
}

// The agent's start of the logged-in user without a server: no window, no message; the reason
// only in the log; Event "0".
TEST_F(RecvmailProcess, AnUnattendedStartShowsNothing) {
    rvhandover::writeSection("Recvmail", {{"StartID", rvhandover::startId()}, {"UserID", "12"}, {"Event", "AgentMailReceive"}});
    EXPECT_EQ(run(), 0) << shown();
    EXPECT_EQ(shown().find("MELDING"), std::string::npos) << shown();
    EXPECT_NE(rvtest::netFileText(errors()).find("Server og/eller port for innkommende e-post er ikke angitt"), std::string::npos);
    EXPECT_EQ(handOver("Event"), "0");
    EXPECT_EQ(handOver("StartID"), "0");
}

// The mailbox's starter and two runs of one user against dovecot, the second started while the
// first waits for the user's lease: every message stored once, Event "0".
TEST_F(RecvmailProcess, TwoRunsOfOneUserFetchEachMessageOnce) {
    rvtest::TestPop3Server pop;
    ASSERT_TRUE(serve(pop, 2));
    ASSERT_EQ(rv::storage::takeLease(rv::workingFolder(), rvmail::receiveLeaseName(12)), 0);
    std::vector<pid_t> runs;
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(rvhandover::handOverStart("Recvmail", {12, false, 1, "MailReceive"}).empty());
        runs.push_back(start());
        for (int round = 0; round < 200000 && handOver("Token") != "?"; ++round) ::usleep(1000);  // the run takes its start
        ASSERT_EQ(handOver("Token"), "?") << shown();
    }
    rv::storage::giveLeaseBack(rv::workingFolder(), rvmail::receiveLeaseName(12));
    for (const pid_t pid : runs) EXPECT_EQ(wait(pid), 0) << shown() << rvtest::netFileText(errors());
    rvint::TableUse use{rvdb::MailQ};
    std::vector<std::string> subjects;
    rvdb::MailQ.table().set(rvdb::MailQ_Fields::MQ_MessageIDKey);
    while (rvdb::MailQ.table().next() == 0) subjects.push_back(rvdb::MQ.SUBJECT.clip());
    EXPECT_EQ(subjects, (std::vector<std::string>{"Melding 1", "Melding 2"}));
    EXPECT_EQ(handOver("Event"), "0");
    EXPECT_EQ(pop.messages().size(), 2u) << "left on the server";
}

// The starter: the hand-over stored for the logged-in user, then recvmail run and waited for.
TEST_F(RecvmailProcess, TheStarterHandsOverAndWaitsForTheProgram) {
    struct Recorder : rv::Launcher {
        rv::RunResult run(const std::string& program, const std::vector<std::string>& args, bool wait) override {
            seen = program + (args.empty() ? "" : " args") + (wait ? " waited" : "") + (handOver("Token") == "?" ? "" : " token");
            return {0, 0};
        }
        std::string seen;
    } recorder;
    rv::setLauncher(&recorder);
    EXPECT_EQ(rvmail::runRecvmail().error, 0);
    rv::setLauncher(nullptr);
    EXPECT_EQ(recorder.seen, "recvmail waited token");
    const rvhandover::StartGrant grant = rvhandover::takeStart("Recvmail");
    EXPECT_EQ(grant.user, 12);
    EXPECT_EQ(grant.event, "MailReceiv") << "the row's ten characters, read back by the program as the event";
}

// The mailbox's "&Oppdater" on the inbox with the real program: recvmail started through the
// hand-over and waited for, the server's messages then at the top of "Innboks".
TEST_F(RecvmailProcess, TheMailboxUpdateFetchesThroughTheRealProgram) {
    rvtest::TestPop3Server pop;
    ASSERT_TRUE(serve(pop, 2));
    // "recvmail" is the program built here, as a real process.
    struct Built : rv::Launcher {
        std::function<int(bool wait)> recvmail;
        rv::RunResult run(const std::string& program, const std::vector<std::string>&, bool wait) override {
            if (program != "recvmail") return {2, 0};
            return {0, recvmail(wait)};
        }
    } built;
    built.recvmail = [this](bool waited) {
        const pid_t pid = start();
        return waited ? wait(pid) : 0;
    };
    rv::setLauncher(&built);
    rv::ui::Robot r;
    r.start(rvmail::MAILBOXWIN, "MAILBOXWIN");
    auto w = r.window("E-post");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    EXPECT_TRUE(w.cells(list, 4).empty());
    w.press("&Oppdater");
    auto q = r.nextMessage();
    EXPECT_EQ(q.text(), " Vil du oppdatere Innboks?");
    q.answer(rv::ui::button::Yes);
    r.settle();
    rv::setLauncher(nullptr);
    const std::vector<std::string> subjects = w.cells(list, 4);
    EXPECT_EQ(subjects.size(), 2u) << shown() << rvtest::netFileText(errors());
    for (const char* s : {"Melding 1", "Melding 2"})
        EXPECT_NE(std::find(subjects.begin(), subjects.end(), s), subjects.end()) << s;
    EXPECT_EQ(handOver("Event"), "0");
    w.close();
    r.settle();
}

}  // namespace
