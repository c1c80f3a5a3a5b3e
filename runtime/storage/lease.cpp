#include "runtime/storage/lease.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/pgengine.h"

namespace rv::storage {

namespace {

struct Held {
    int fd = -1;
    PGconn* server = nullptr;  // on PostgreSQL: the lease's own session, whose advisory lock it is
    std::string key;
    int takes = 0;
};

// The leases of this process, by folder and name; one open file description each, whose lock the
// threads share.
std::mutex leasesMutex;
std::map<std::string, Held>& leases() {
    static std::map<std::string, Held> held;
    return held;
}

std::string leaseKey(const std::string& folder, std::string_view name) { return folder + '\n' + std::string(name); }

std::string holdName(std::string_view name) { return "~lease." + std::string(name); }

// On PostgreSQL the lease is a session advisory lock on a connection of its own, shared by the
// process's threads as the lock file is: the server frees it when the process ends however it ends.
int takeOnServer(const PgSettings& settings, std::string_view name, Held& h) {
    PGconn* c = pgConnect(settings);
    if (!c) return errorCode();
    h.key = "lease:" + settings.schema + "." + std::string(name);
    const char* values[] = {h.key.c_str()};
    // The one-key form: never the lock of a hold or a gate (the two-key form).
    PGresult* r = PQexecParams(c, "SELECT pg_try_advisory_lock(hashtext($1)::bigint)", 1, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    const bool taken = ok && PQgetvalue(r, 0, 0)[0] == 't';
    const std::string text = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (!taken) {
        PQfinish(c);
        if (!ok) {
            setFileSystemError(EIO, text, holdName(name));
            return errorCode();
        }
        return failWith(err::RecordHeld, holdName(name));
    }
    h.server = c;
    h.takes = 1;
    return succeeded();
}

std::string serverKey(const PgSettings& settings, std::string_view name) { return "lease:" + settings.schema + "." + std::string(name); }

// One advisory-lock call on the lease's session: true when it answered true.
bool serverCall(PGconn* c, const std::string& key, const char* function) {
    const char* values[] = {key.c_str()};
    const std::string sql = std::string("SELECT ") + function + "(hashtext($1)::bigint)";
    PGresult* r = PQexecParams(c, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
    const bool yes = PQresultStatus(r) == PGRES_TUPLES_OK && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    return yes;
}

// The maintenance lease of a folder in this process: shared (the program's own hold), exclusive (a
// job's), or both (the job of a program that held it shared, its shared hold given up meanwhile).
struct Maintenance {
    int fd = -1;
    PGconn* server = nullptr;
    std::string key;
    bool shared = false, exclusive = false;
    int registration = -1;
    std::string registrationFile;
};
std::map<std::string, Maintenance>& maintenances() {
    static std::map<std::string, Maintenance> held;
    return held;
}

constexpr std::string_view kHolderPrefix = "~holder.maintenance.";

std::string hostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return "?";
    return host;
}

// Opens the lock of the maintenance lease without taking it.
int openMaintenance(const std::string& folder, Maintenance& m) {
    PgSettings server;
    if (!readPgSettings(folder, server)) return errorCode();
    if (server.chosen) {
        m.server = pgConnect(server);
        if (!m.server) return errorCode();
        m.key = serverKey(server, kMaintenanceLease);
        return succeeded();
    }
    m.fd = openHoldsFile(folder, holdName(kMaintenanceLease));
    if (m.fd < 0) {
        const int e = errno;
        setFileSystemError(e, norwegianReason(e), holdName(kMaintenanceLease));
        return errorCode();
    }
    return succeeded();
}

void closeMaintenance(Maintenance& m) {
    if (m.server) PQfinish(m.server);
    if (m.fd >= 0) ::close(m.fd);
    if (m.registration >= 0) {
        ::unlink(m.registrationFile.c_str());
        ::close(m.registration);
    }
    m = Maintenance{};
}

// The lock itself: shared or exclusive, taken without waiting.
bool lockMaintenance(Maintenance& m, bool exclusive) {
    if (m.server) return serverCall(m.server, m.key, exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared");
    return lockHoldBytes(m.fd, exclusive ? F_WRLCK : F_RDLCK, 0);
}

// On PostgreSQL a program that was killed holds its lock until the server has seen its session
// end, a moment after its registration went: when no live registered holder is left, the exclusive
// lock is waited for that moment (the server's lock_timeout) before the job is refused.
bool lockMaintenanceAfterEndedHolders(Maintenance& m) {
    if (!m.server) return false;
    PGresult* r = PQexec(m.server, "SET lock_timeout = 2000");
    PQclear(r);
    const char* values[] = {m.key.c_str()};
    r = PQexecParams(m.server, "SELECT pg_advisory_lock(hashtext($1)::bigint)", 1, nullptr, values, nullptr, nullptr, 0);
    const bool taken = PQresultStatus(r) == PGRES_TUPLES_OK;  // else the timeout's error
    PQclear(r);
    r = PQexec(m.server, "RESET lock_timeout");
    PQclear(r);
    return taken;
}

}  // namespace

int takeMaintenanceShared(const std::string& folder, std::string_view program, std::string_view user) {
    std::lock_guard lock(leasesMutex);
    Maintenance& m = maintenances()[folder];
    if (m.shared) return succeeded();
    if (m.fd < 0 && !m.server) {
        if (int rc = openMaintenance(folder, m)) {
            maintenances().erase(folder);
            return rc;
        }
    }
    if (!m.exclusive && !lockMaintenance(m, false)) {
        closeMaintenance(m);
        maintenances().erase(folder);
        return failWith(err::RecordHeld, holdName(kMaintenanceLease));
    }
    m.shared = true;
    // The registration: a file of its own, locked while this process lives, naming who holds it.
    const std::string host = hostName();
    const std::string name = std::string(kHolderPrefix) + host + "." + std::to_string(::getpid());
    const int fd = openHoldsFile(folder, name);
    if (fd >= 0) {
        const std::string text = std::string(program) + '\n' + std::string(user) + '\n' + host + '\n';
        // Locked before it is written, so that a prober never takes it for a dead holder's.
        if (lockHoldBytes(fd, F_WRLCK, 0, 0) && ::ftruncate(fd, 0) == 0 &&
            ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) {
            m.registration = fd;
            m.registrationFile = joinPath(joinPath(folder, "revikon.holds"), name);
        } else {
            ::close(fd);
        }
    }
    return succeeded();
}

std::vector<LeaseHolder> maintenanceHolders(const std::string& folder) {
    std::vector<LeaseHolder> out;
    const std::string dir = joinPath(folder, "revikon.holds");
    const std::string own = std::string(kHolderPrefix) + hostName() + "." + std::to_string(::getpid());
    DIR* d = ::opendir(nativePath(dir).c_str());
    if (!d) return out;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.rfind(kHolderPrefix, 0) == 0 && n != own) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string path = nativePath(joinPath(dir, n));
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        if (lockHoldBytes(fd, F_RDLCK, 0, 0)) {  // nobody holds it: its process has ended
            ::unlink(path.c_str());
            ::close(fd);
            continue;
        }
        char buf[1024];
        const ssize_t got = ::pread(fd, buf, sizeof buf, 0);
        ::close(fd);
        std::istringstream lines(std::string(buf, got > 0 ? static_cast<size_t>(got) : 0));
        LeaseHolder h;
        std::getline(lines, h.program);
        std::getline(lines, h.user);
        std::getline(lines, h.host);
        const size_t dot = n.rfind('.');
        h.pid = std::atol(n.c_str() + dot + 1);
        out.push_back(std::move(h));
    }
    return out;
}

int takeMaintenanceExclusive(const std::string& folder, std::vector<LeaseHolder>& holders) {
    holders.clear();
    {
        std::lock_guard lock(leasesMutex);
        Maintenance& m = maintenances()[folder];
        if (m.exclusive) return succeeded();
        if (m.fd < 0 && !m.server) {
            if (int rc = openMaintenance(folder, m)) {
                maintenances().erase(folder);
                return rc;
            }
        }
        bool taken;
        if (m.server && m.shared) {
            // A session's shared and exclusive advisory locks are two: the shared one goes first.
            serverCall(m.server, m.key, "pg_advisory_unlock_shared");
            taken = lockMaintenance(m, true);
            if (!taken && maintenanceHolders(folder).empty()) taken = lockMaintenanceAfterEndedHolders(m);
            if (!taken) serverCall(m.server, m.key, "pg_try_advisory_lock_shared");
        } else {
            taken = lockMaintenance(m, true);  // a file's shared lock is converted in place
            if (!taken && m.server && maintenanceHolders(folder).empty()) taken = lockMaintenanceAfterEndedHolders(m);
        }
        if (taken) {
            m.exclusive = true;
            return succeeded();
        }
        if (!m.shared) {
            closeMaintenance(m);
            maintenances().erase(folder);
        }
    }
    holders = maintenanceHolders(folder);
    return failWith(err::RecordHeld, holdName(kMaintenanceLease));
}

void endMaintenanceExclusive(const std::string& folder) {
    std::lock_guard lock(leasesMutex);
    auto it = maintenances().find(folder);
    if (it == maintenances().end() || !it->second.exclusive) return;
    Maintenance& m = it->second;
    m.exclusive = false;
    if (!m.shared) {
        closeMaintenance(m);
        maintenances().erase(it);
        return;
    }
    if (m.server) {
        serverCall(m.server, m.key, "pg_advisory_unlock");
        serverCall(m.server, m.key, "pg_try_advisory_lock_shared");
    } else {
        lockHoldBytes(m.fd, F_RDLCK, 0);  // back to shared in place
    }
}

void giveMaintenanceBack(const std::string& folder) {
    std::lock_guard lock(leasesMutex);
    auto it = maintenances().find(folder);
    if (it == maintenances().end()) return;
    closeMaintenance(it->second);
    maintenances().erase(it);
}

int takeLease(const std::string& folder, std::string_view name) {
    std::lock_guard lock(leasesMutex);
    Held& h = leases()[leaseKey(folder, name)];
    if (h.takes > 0) {
        ++h.takes;
        return succeeded();
    }
    PgSettings server;
    if (!readPgSettings(folder, server)) {
        leases().erase(leaseKey(folder, name));
        return errorCode();
    }
    if (server.chosen) {
        const int rc = takeOnServer(server, name, h);
        if (rc != 0) leases().erase(leaseKey(folder, name));
        return rc;
    }
    const int fd = openHoldsFile(folder, holdName(name));
    if (fd < 0) {
        const int e = errno;
        leases().erase(leaseKey(folder, name));
        setFileSystemError(e, norwegianReason(e), holdName(name));
        return errorCode();
    }
    if (!lockHoldBytes(fd, F_WRLCK, 0)) {
        const int e = errno;
        ::close(fd);
        leases().erase(leaseKey(folder, name));
        if (e == EAGAIN || e == EACCES) return failWith(err::RecordHeld, holdName(name));
        setFileSystemError(e, norwegianReason(e), holdName(name));
        return errorCode();
    }
    h.fd = fd;
    h.takes = 1;
    return succeeded();
}

void giveLeaseBack(const std::string& folder, std::string_view name) {
    std::lock_guard lock(leasesMutex);
    auto it = leases().find(leaseKey(folder, name));
    if (it == leases().end()) return;
    if (--it->second.takes > 0) return;
    if (it->second.server) PQfinish(it->second.server);  // the session's lock goes with it
    else ::close(it->second.fd);  // the lock goes with the last descriptor of its open file description
    leases().erase(it);
}

bool holdsLease(const std::string& folder, std::string_view name) {
    std::lock_guard lock(leasesMutex);
    auto it = leases().find(leaseKey(folder, name));
    return it != leases().end() && it->second.takes > 0;
}

}  // namespace rv::storage
