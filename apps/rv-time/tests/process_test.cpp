// The built rv-time as a real process: started by the frame's item "Timeregistrering" (the frame of
// this test process, its real launcher) and started by hand. The child shows its windows on the
// offscreen platform and logs them to REVIKON_UI_LOG, which also answers its message boxes.

#include <signal.h>

#include <QAction>
#include <QProcess>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/revikon/tests/child_process.h"
#include "apps/revikon/tests/demo_session.h"
#include "core/handover/handover.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace {

using rvapp::testing::until;

using Office = rvapp::testing::ChildOffice;
using rvapp::testing::ended;
using rvapp::testing::hasRecord;
using rvapp::testing::kRefused;
using rvapp::testing::kRounds;
using rvapp::testing::readFile;
using rvapp::testing::records;

TEST(RvTimeProcess, StartedByTheFramesItemItTakesItsHandOverAndOpens) {
    Office office;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    QAction* item = nullptr;
    for (QAction* a : frame->findChildren<QAction*>())
        if (a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Timeregistrering"))) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();

    // The child's frame and its working window, on its own.
    const bool opened = until([&] {
        return hasRecord(office.log, {"window", "Revikon Time"}) && hasRecord(office.log, {"window", "Time- og utleggsregistrering"});
    }, kRounds);
    ASSERT_TRUE(opened) << readFile(office.log);
    for (const auto& r : records(office.log)) EXPECT_TRUE(r.empty() || r.front() != "message") << readFile(office.log);  // nothing to complain of
    // The hand-over is used up: the token is gone from the section.
    EXPECT_EQ(rv::getIni("Time", "Token", "none", rvhandover::kFile), "none");

    pid_t pid = 0;
    for (const auto& r : records(office.log))
        if (r.size() == 2 && r[0] == "start") pid = static_cast<pid_t>(std::stol(r[1]));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_TRUE(until([&] { return ended(pid); }, kRounds));

    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, kRounds));
}

// Started by hand, whatever the section holds: the start message, an exit code other than 0, and
// the hand-over file as it was.
TEST(RvTimeProcess, StartedByHandItShowsTheStartMessageAndEnds) {
    Office office;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    const struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> section;
    } cases[] = {
        {"no section", {}},
        {"today's StartID and read-only", {{"StartID", rvhandover::startId()}, {"ReadOnly", "1"}}},
        {"a token the database does not hold", {{"Token", "0123456789abcdef0123"}, {"ReadOnly", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rv::deleteIniSection("Time", rvhandover::kFile);
        for (const auto& [key, value] : c.section) rv::putIni("Time", key, value, rvhandover::kFile);
        rv::putIni("RV", "Bruker", "12", rvhandover::kFile);
        const std::string before = readFile(office.handOver);
        std::remove(office.log.c_str());

        QProcess child;
        child.setWorkingDirectory(QString::fromStdString(office.options.dataFolder));
        child.start(QString::fromStdString(rv::joinPath(rv::executableFolder(), "rv-time")), {});
        ASSERT_TRUE(child.waitForStarted(kRounds));
        ASSERT_TRUE(child.waitForFinished(kRounds)) << readFile(office.log);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(child.exitCode(), 0);
        EXPECT_TRUE(hasRecord(office.log, kRefused)) << readFile(office.log);
        EXPECT_FALSE(hasRecord(office.log, {"window", "Revikon Time"}));
        EXPECT_EQ(readFile(office.handOver), before);
    }
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
