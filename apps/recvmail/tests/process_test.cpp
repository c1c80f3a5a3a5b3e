// The built recvmail as a real process in a real data folder: started by hand it is refused and
// the hand-over kept; a start that fetches nothing still makes the user's folders and leaves
// Event "0"; an unattended start shows nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "mail/programs/recvmail.h"
#include "mail/programs/tests/mail_user.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/storage/tests/test_tables.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class RecvmailProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("REVIKON_WINDIR", folder_.path().c_str(), 1);
        ::setenv("REVIKON_UI_LOG", (fs::path(folder_.path()) / "ui.log").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        rvmail::testing::logInMailUser(12);
        fs::remove_all(fs::path(folder_.path()) / "systmp");  // the program makes the user's folders
        rv::putIni("RV", "Bruker", "12", rvhandover::kFile);
    }
    void TearDown() override {
        ::unsetenv("REVIKON_WINDIR");
        ::unsetenv("REVIKON_UI_LOG");
    }
    // The program run to its end; its exit code, its standard error into errors.txt.
    int run() {
        std::vector<char*> argv{const_cast<char*>(RECVMAIL_PROGRAM), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, RECVMAIL_PROGRAM, &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) return -1;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string errors() const { return (fs::path(folder_.path()) / "errors.txt").string(); }
    std::string shown() const { return rvtest::netFileText(fs::path(folder_.path()) / "ui.log"); }
    static std::string handOver(const char* key) { return rv::getIni("Recvmail", key, "?", rvhandover::kFile); }
    bool userFolders() const {
        const fs::path u = fs::path(folder_.path()) / "systmp" / "U12";
        return fs::is_directory(u / "AQ") && fs::is_directory(u / "EML");
    }

    rv::storage::testing::DataFolder folder_;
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

}  // namespace
