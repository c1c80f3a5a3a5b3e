// The built rv-mail and mapipost as real processes: rv-mail started by the frame's item "E-post..."
// with the extended mail off opens its inbox; mapipost started by a register's new mail opens its
// send window; each started by hand ends with its start message. The children show their windows
// on the offscreen platform and log them to REVIKON_UI_LOG, which also answers their message boxes.

#include <QProcess>

#include "apps/revikon/tests/child_process.h"
#include "core/handover/mail_handoff.h"
#include "rvdb/globals.h"
#include "runtime/ui/threads.h"

namespace {

using namespace rvapp::testing;

void extendedMailOff(const ChildOffice& office) {
    rv::putIni("MAIL", "UseExtendedMail", "0", rv::joinPath(office.options.dataFolder, "RVSYSTEM.INI"));
}

TEST(RvMailProcess, TheFramesItemWithTheExtendedMailOffStartsRvMailOnItsInbox) {
    expectStartedByTheItem([](const QString& text) { return text == QStringLiteral("E-post..."); }, "Mail",
                           {"Revikon E-post ", "Inngående e-post"}, extendedMailOff);
}

// A register's new mail with the extended mail off hands it to mapipost, which opens its send
// window and consumes the hand-over; started again by hand it ends with the start message.
TEST(RvMailProcess, ANewMailStartsMapipostOnItsSendWindowAndASecondStartIsRefused) {
    ChildOffice office;
    ASSERT_EQ(prepare(office.options), 0);
    extendedMailOff(office);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    rvdb::GLOP.F.STD_OPPNR = 1;  // the firm's assignment for filed mail
    rv::ui::startThread([] { rvhandover::startNewMail({.recipient = rv::Dec(0)}); });
    ASSERT_TRUE(until([&] { return hasRecord(office.log, {"window", "Send e-post"}); }, kRounds)) << readFile(office.log);
    EXPECT_EQ(rv::getIni("Mail", "Token", "none", rvhandover::kFile), "none");
    EXPECT_EQ(rv::getIni("Mail", "Folder", "?", rvhandover::kFile), "None");
    EXPECT_EQ(rv::getIni("Mail", "Document", "?", rvhandover::kFile), "Ingen vedlegg");
    endLoggedChild(office.log);

    std::remove(office.log.c_str());
    QProcess again;
    again.setWorkingDirectory(QString::fromStdString(office.options.dataFolder));
    again.start(QString::fromStdString(rv::joinPath(rv::executableFolder(), "mapipost")), {});
    ASSERT_TRUE(again.waitForStarted(kRounds));
    ASSERT_TRUE(again.waitForFinished(kRounds)) << readFile(office.log);
    EXPECT_NE(again.exitCode(), 0);
    EXPECT_TRUE(hasRecord(office.log, {"message", "MELDING", "Programmet er ikke startet på riktig måte, og vil avslutte.", "1"}))
        << readFile(office.log);
    EXPECT_FALSE(hasRecord(office.log, {"window", "Send e-post"}));
    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, kRounds));
}

// rv-mail by hand, whatever its section holds: the start message, and the section as it was.
TEST(RvMailProcess, StartedByHandItShowsTheStartMessageAndEnds) { expectRefusedByHand("rv-mail", "Mail", "Revikon E-post "); }

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
