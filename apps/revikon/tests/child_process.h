#pragma once
// A program of the system run as a real process by a test: the demo office with REVIKON_UI_LOG set,
// and what the child logged there (apps/start/ui_log.h): its windows, its message boxes and its
// process id.

#include <signal.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QProcess>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/revikon/tests/demo_session.h"
#include "core/handover/handover.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvapp::testing {

inline constexpr int kRounds = 120000;  // rounds of the event loop waiting on a condition, at least two minutes

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The records of the child's log, each split at its tabs.
inline std::vector<std::vector<std::string>> records(const std::string& log) {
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

inline bool hasRecord(const std::string& log, const std::vector<std::string>& wanted) {
    for (const auto& r : records(log))
        if (r == wanted) return true;
    return false;
}

inline const std::vector<std::string> kRefused{"message", "MELDING", " Programmet skal startes via Revikon.| Programmet lukkes.", "1"};

// Ended: gone, or a zombie its new parent has not reaped yet.
inline bool ended(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
}

struct ChildOffice : DemoOffice {
    std::string log = dir.filePath(QStringLiteral("ui.log")).toStdString();
    std::string handOver = rv::joinPath(rv::windowsFolder(), rvhandover::kFile);

    ChildOffice() { ::setenv("REVIKON_UI_LOG", log.c_str(), 1); }
    ~ChildOffice() { ::unsetenv("REVIKON_UI_LOG"); }
};

// Ends the child whose start the log records (SIGTERM) and waits until it has ended.
inline void endLoggedChild(const std::string& log) {
    pid_t pid = 0;
    for (const auto& r : records(log))
        if (r.size() == 2 && r[0] == "start") pid = static_cast<pid_t>(std::stol(r[1]));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_TRUE(until([&] { return ended(pid); }, kRounds));
}

// The program started by the frame's menu item that `isItem` picks (its text without '&'), in a
// real frame of the test's process: it takes the hand-over of `section` and shows `windows` with
// nothing to complain of; the token is used up. The child is then ended and the frame closed.
// `prepared` sets the office up further before the login (a setting of its system INI).
inline void expectStartedByTheItem(const std::function<bool(const QString&)>& isItem, const char* section,
                                   const std::vector<std::string>& windows,
                                   const std::function<void(const ChildOffice&)>& prepared = {}) {
    ChildOffice office;
    ASSERT_EQ(prepare(office.options), 0);
    if (prepared) prepared(office);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    QAction* item = nullptr;
    for (QAction* a : frame->findChildren<QAction*>())
        if (isItem(a->text().remove(QLatin1Char('&')))) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();

    // The child's windows, on its own.
    const bool opened = until([&] {
        for (const std::string& w : windows)
            if (!hasRecord(office.log, {"window", w})) return false;
        return true;
    }, kRounds);
    ASSERT_TRUE(opened) << readFile(office.log);
    for (const auto& r : records(office.log)) EXPECT_TRUE(r.empty() || r.front() != "message") << readFile(office.log);  // nothing to complain of
    // The hand-over is used up: the token is gone from the section.
    EXPECT_EQ(rv::getIni(section, "Token", "none", rvhandover::kFile), "none");
    endLoggedChild(office.log);

    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, kRounds));
}

// The program (beside the test's executable) started by hand, whatever its section holds: the
// start message, an exit code other than 0, no `frameTitle`, and the hand-over file as it was.
inline void expectRefusedByHand(const char* program, const char* section, const char* frameTitle) {
    ChildOffice office;
    ASSERT_EQ(prepare(office.options), 0);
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
        rv::deleteIniSection(section, rvhandover::kFile);
        for (const auto& [key, value] : c.section) rv::putIni(section, key, value, rvhandover::kFile);
        rv::putIni("RV", "Bruker", "12", rvhandover::kFile);
        const std::string before = readFile(office.handOver);
        std::remove(office.log.c_str());

        QProcess child;
        child.setWorkingDirectory(QString::fromStdString(office.options.dataFolder));
        child.start(QString::fromStdString(rv::joinPath(rv::executableFolder(), program)), {});
        ASSERT_TRUE(child.waitForStarted(kRounds));
        ASSERT_TRUE(child.waitForFinished(kRounds)) << readFile(office.log);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(child.exitCode(), 0);
        EXPECT_TRUE(hasRecord(office.log, kRefused)) << readFile(office.log);
        EXPECT_FALSE(hasRecord(office.log, {"window", frameTitle}));
        EXPECT_EQ(readFile(office.handOver), before);
    }
}

}  // namespace rvapp::testing
