// The built rvrap as a real process: started by the frame's item "Rapporter" (the frame of
// this test process, its real launcher) and started by hand. The child shows its windows on the
// offscreen platform and logs them to REVIKON_UI_LOG, which also answers its message boxes.

#include <signal.h>

#include <QAction>
#include <QProcess>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/revikon/tests/demo_session.h"
#include "core/handover/handover.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace {

using rvapp::testing::DemoOffice;
using rvapp::testing::until;

constexpr int kRounds = 120000;  // rounds of the event loop waiting on a condition, at least two minutes

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The records of the child's log, each split at its tabs.
std::vector<std::vector<std::string>> records(const std::string& log) {
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
        out.push_back(fields);
    }
    return out;
}

bool hasRecord(const std::string& log, const std::vector<std::string>& wanted) {
    for (const auto& r : records(log))
        if (r == wanted) return true;
    return false;
}

const std::vector<std::string> kRefused{"message", "MELDING", " Programmet skal startes via Revikon.| Programmet lukkes.", "1"};

// Ended: gone, or a zombie its new parent has not reaped yet.
bool ended(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
}

struct Office : DemoOffice {
    std::string log = dir.filePath(QStringLiteral("ui.log")).toStdString();
    std::string handOver = rv::joinPath(rv::windowsFolder(), rvhandover::kFile);

    Office() { ::setenv("REVIKON_UI_LOG", log.c_str(), 1); }
    ~Office() { ::unsetenv("REVIKON_UI_LOG"); }
};

TEST(RvrapProcess, StartedByTheFramesItemItTakesItsHandOverAndOpens) {
    Office office;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    QAction* item = nullptr;
    for (QAction* a : frame->findChildren<QAction*>())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Rapporter...")) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();

    // The child's frame, on its own.
    const bool opened = until([&] {
        return hasRecord(office.log, {"window", "Rapporter Revikon"});
    }, kRounds);
    ASSERT_TRUE(opened) << readFile(office.log);
    for (const auto& r : records(office.log)) EXPECT_TRUE(r.empty() || r.front() != "message") << readFile(office.log);  // nothing to complain of
    // The hand-over is used up: the token is gone from the section.
    EXPECT_EQ(rv::getIni("Rvrap", "Token", "none", rvhandover::kFile), "none");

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
TEST(RvrapProcess, StartedByHandItShowsTheStartMessageAndEnds) {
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
        rv::deleteIniSection("Rvrap", rvhandover::kFile);
        for (const auto& [key, value] : c.section) rv::putIni("Rvrap", key, value, rvhandover::kFile);
        rv::putIni("RV", "Bruker", "12", rvhandover::kFile);
        const std::string before = readFile(office.handOver);
        std::remove(office.log.c_str());

        QProcess child;
        child.setWorkingDirectory(QString::fromStdString(office.options.dataFolder));
        child.start(QString::fromStdString(rv::joinPath(rv::executableFolder(), "rvrap")), {});
        ASSERT_TRUE(child.waitForStarted(kRounds));
        ASSERT_TRUE(child.waitForFinished(kRounds)) << readFile(office.log);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(child.exitCode(), 0);
        EXPECT_TRUE(hasRecord(office.log, kRefused)) << readFile(office.log);
        EXPECT_FALSE(hasRecord(office.log, {"window", "Rapporter Revikon"}));
        EXPECT_EQ(readFile(office.handOver), before);
    }
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
