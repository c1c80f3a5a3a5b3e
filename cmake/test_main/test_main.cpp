// The main of the test programs: each process gets a settings folder of its own (the workstation's
// folder that stands for the Windows folder), so that test processes running side by side never
// share RVBruker.ini or a key file, and nothing is written into the user's own settings.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string own;
    if (!std::getenv("REVIKON_WINDIR")) {
        char pattern[] = "/tmp/rv-test-windir-XXXXXX";
        if (::mkdtemp(pattern)) {
            own = pattern;
            ::setenv("REVIKON_WINDIR", own.c_str(), 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!own.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(own, ec);
    }
    return result;
}
