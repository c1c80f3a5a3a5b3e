#include "runtime/storage/lease.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "runtime/base/errors.h"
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

}  // namespace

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
