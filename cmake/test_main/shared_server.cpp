// The throwaway PostgreSQL server that a test run shares: `start <file>` starts one and writes its
// folder into <file> (a server a stopped run left behind is stopped first); `stop <file>` stops the
// server named there and removes its folder and the file. The test programs read the file
// (REVIKON_PG_SERVER_FILE) and put every test's data folder in a schema of their own on it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cmake/test_main/throwaway_server.h"

namespace {

// The server that <file> names, stopped and removed.
void stopNamed(const std::string& file) {
    std::ifstream in(file);
    std::string folder;
    if (!std::getline(in, folder) || folder.empty()) return;
    rvtest::ThrowawayServer s;
    s.bin = rvtest::serverBin();
    s.folder = folder;
    std::error_code ec;
    if (std::filesystem::exists(folder + "/data/postmaster.pid", ec)) {
        if (::geteuid() == 0 && ::getpwnam("postgres")) s.as = "runuser -u postgres -- ";
        s.started = true;
    }
    s.stop();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "start" && std::string(argv[1]) != "stop")) {
        std::fprintf(stderr, "usage: %s start|stop <file>\n", argv[0]);
        return 2;
    }
    const std::string file = argv[2];
    stopNamed(file);
    std::error_code ec;
    std::filesystem::remove(file, ec);  // direct write: the test run's own note of its server
    if (std::string(argv[1]) == "stop") return 0;
    rvtest::ThrowawayServer server;
    if (!server.start()) return 1;
    std::ofstream out(file);  // direct write: the test run's own note of its server
    out << server.folder << "\n" << server.conninfo() << "\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    server.keep();
    return 0;
}
