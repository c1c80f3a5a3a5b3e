#pragma once
// What RVTM's tests share: a procedure thread of the program that runs a piece of work and
// answers its messages, and SQLite's ODBC driver set up as the process's only ODBC driver.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/headless.h"
#include "transfer/program.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace rvtm::testing {

inline constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Runs `work` on a procedure thread of RVTM, answering every message with OK; the texts told.
inline std::vector<std::string> onThread(const std::function<void()>& work) {
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    std::vector<std::string> told;
    r.start([&] {
        ThreadLayer layer;
        work();
        ended = true;
    });
    for (int i = 0; !ended && i < 20000; ++i) {
        if (r.messagePending()) {
            auto m = r.nextMessage();
            told.push_back(m.text());
            m.answer(rv::ui::button::Ok);
        } else {
            r.advanceClock(1);
        }
    }
    r.settle();
    EXPECT_TRUE(ended);
    return told;
}

// A fresh folder (from the template "/tmp/rv-...-XXXXXX") whose odbcinst.ini names SQLite's driver
// "SQLite3" and whose odbc.ini holds `dataSources`, both made the process's ODBC files. Before the
// first ODBC call of the process. The driver manager and the driver keep allocations for the life
// of the process: the leak checker of the sanitizer build is told not to count them.
inline std::string sqliteOdbcFolder(const char* prefix, const std::string& dataSources = "") {
    if (__lsan_disable) __lsan_disable();
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    const std::string folder = ::mkdtemp(tmpl.data());
    std::ofstream(folder + "/odbcinst.ini") << "[SQLite3]\nDriver=" << kSqliteDriver << "\n";
    std::ofstream(folder + "/odbc.ini") << dataSources;
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    return folder;
}

}  // namespace rvtm::testing
