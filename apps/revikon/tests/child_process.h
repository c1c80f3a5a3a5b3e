#pragma once
// A program of the system run as a real process by a test: the demo office with REVIKON_UI_LOG set,
// and what the child logged there (apps/start/ui_log.h): its windows, its message boxes and its
// process id.

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/revikon/tests/demo_session.h"
#include "core/handover/handover.h"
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

}  // namespace rvapp::testing
