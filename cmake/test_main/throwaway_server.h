#pragma once
// A throwaway PostgreSQL server for tests and benchmarks: initdb in a temporary folder, a Unix socket
// there and no TCP port, stopped and removed again with the object. start() hands it to the storage
// in REVIKON_PG_TEST (pgengine.h) until the object goes. With a password the role must log in with
// it (scram-sha-256), and the server is not handed to the storage, whose connection text has none.
// As root the server runs as the postgres user, since PostgreSQL refuses to run as root.

#include <fcntl.h>
#include <glob.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace rvtest {

// The newest installed server's programs, or "".
inline std::string serverBin() {
    glob_t g{};
    std::string best;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; ++i) {
            std::string p = g.gl_pathv[i];
            if (best.empty() || p > best) best = p;
        }
    globfree(&g);
    return best.empty() ? best : best.substr(0, best.size() - std::string("/initdb").size());
}

struct ThrowawayServer {
    // The libpq connection text of the server once started.
    std::string conninfo() const { return "host=" + folder + " user=revikon dbname=postgres"; }

    std::string password;  // set before start()
    std::string folder, bin, as;
    bool started = false;
    std::optional<std::string> handedOver;  // REVIKON_PG_TEST as it was before start() set it

    int run(const std::string& command) const { return std::system((as + command).c_str()); }

    bool start() {
        bin = serverBin();
        char pattern[] = "/tmp/rv-pg-XXXXXX";
        if (bin.empty() || !::mkdtemp(pattern)) {
            std::fprintf(stderr, "no PostgreSQL server to start (postgresql installed?)\n");
            return false;
        }
        folder = pattern;
        passwd* pw = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
        if (pw && ::chown(folder.c_str(), pw->pw_uid, pw->pw_gid) == 0) as = "runuser -u postgres -- ";
        const std::string data = folder + "/data", passwordFile = folder + "/password";
        std::string auth = "-A trust";
        if (!password.empty()) {
            // initdb reads the role's password from a file of the server's user only, removed after it.
            const int fd = ::open(passwordFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            const bool written = fd >= 0 && ::write(fd, password.data(), password.size()) == static_cast<ssize_t>(password.size()) &&
                                 (as.empty() || ::fchown(fd, pw->pw_uid, pw->pw_gid) == 0);
            if (fd >= 0) ::close(fd);
            if (!written) return false;
            auth = "-A scram-sha-256 --pwfile=" + passwordFile;
        }
        const int made = run(bin + "/initdb -D " + data + " " + auth + " -U revikon -E UTF8 --locale=C -N > " + folder + "/initdb.log 2>&1");
        ::unlink(passwordFile.c_str());
        if (made != 0) {
            std::fprintf(stderr, "initdb failed, see %s/initdb.log\n", folder.c_str());
            return false;
        }
        const std::string options = "-k " + folder +
                                    " -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
                                    " -c max_connections=300";
        if (run(bin + "/pg_ctl -D " + data + " -l " + folder + "/server.log -w -o \"" + options + "\" start > /dev/null 2>&1") != 0) {
            std::fprintf(stderr, "the PostgreSQL server did not start, see %s/server.log\n", folder.c_str());
            return false;
        }
        started = true;
        if (password.empty()) {
            const char* was = std::getenv("REVIKON_PG_TEST");
            handedOver = was ? was : "";
            ::setenv("REVIKON_PG_TEST", conninfo().c_str(), 1);
        }
        return true;
    }

    // Stops the server and removes its folder (a server another process started, by its folder).
    void stop() {
        if (started) run(bin + "/pg_ctl -D " + folder + "/data -m immediate -w stop > /dev/null 2>&1");
        started = false;
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
        folder.clear();
    }

    // Leaves the server running when the object goes (a server the test run shares, stopped by a
    // later process through its folder).
    void keep() {
        started = false;
        folder.clear();
    }

    ~ThrowawayServer() {
        if (handedOver && handedOver->empty()) ::unsetenv("REVIKON_PG_TEST");
        else if (handedOver) ::setenv("REVIKON_PG_TEST", handedOver->c_str(), 1);
        stop();
    }
};

}  // namespace rvtest
