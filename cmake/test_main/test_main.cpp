// The main of the test programs: each process gets a settings folder of its own (the workstation's
// folder that stands for the Windows folder), so that test processes running side by side never
// share RVBruker.ini or a key file, and nothing is written into the user's own settings.
//
// With REVIKON_TEST_ENGINE=postgres the program starts a throwaway PostgreSQL server of its own
// (initdb in a temporary folder, a Unix socket there and no TCP port), hands it to the storage in
// REVIKON_PG_TEST, so that every data folder of the tests is a schema on it, and stops it at the end;
// under CTest the tests share one server that a fixture starts and stops (REVIKON_PG_SERVER_FILE).
// The programs the tests start inherit the server. As root the server runs as the postgres user,
// since PostgreSQL refuses to run as root.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cmake/test_main/throwaway_server.h"

namespace {

// The connection text of the server the test run shares (the second line of the file
// REVIKON_PG_SERVER_FILE names, written by rv_test_pg_server), or "".
std::string sharedServer() {
    const char* file = std::getenv("REVIKON_PG_SERVER_FILE");
    if (!file || !*file) return {};
    std::ifstream in(file);
    std::string folder, conninfo;
    if (!std::getline(in, folder) || !std::getline(in, conninfo)) return {};
    return conninfo;
}

}  // namespace

int main(int argc, char** argv) {
    const char* engine = std::getenv("REVIKON_TEST_ENGINE");
    rvtest::ThrowawayServer server;
    if (engine && std::string(engine) == "postgres" && !std::getenv("REVIKON_PG_TEST")) {
        if (const std::string shared = sharedServer(); !shared.empty()) ::setenv("REVIKON_PG_TEST", shared.c_str(), 1);
        else if (!server.start()) return 1;
    }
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
