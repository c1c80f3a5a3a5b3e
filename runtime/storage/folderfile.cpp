#include "runtime/storage/folderfile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"

namespace rv::storage {
namespace {

const char* kVersionTable = "CREATE TABLE IF NOT EXISTS \"$folder\"(name TEXT PRIMARY KEY, value INTEGER NOT NULL)";

Database* folderDatabase(const std::string& folder) {
    Database* db = Database::forFolder(folder, false);
    if (!db) return nullptr;
    return db;
}

// Every commit of the SQLite file `path` written into it and its WAL emptied, so that the file
// alone holds the database: 0, or the error (another connection at work in it: 5).
int checkpointWhole(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = openSqlite(path, &raw, SQLITE_OPEN_READWRITE);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        setFileSystemError(rc, raw ? sqlite3_errmsg(raw) : "cannot open", path);
        return err::FileSystemError;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    bool whole = false;
    {
        Statement checkpoint(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
        rc = checkpoint.ok() ? checkpoint.step() : checkpoint.prepareResult();
        whole = rc == kRow && checkpoint.int64(0) == 0;
    }
    if (!whole) {
        if (rc != kRow) {
            setFileSystemError(rc, sqlite3_errmsg(db.get()), path);
            return err::FileSystemError;
        }
        return failWith(err::AccessDenied, path);
    }
    return succeeded();
}

int syncFile(const std::string& path) {
    const int fd = disk::open(path, O_RDONLY, 0);
    if (fd < 0) return errno;
    const int e = disk::sync(fd);
    ::close(fd);
    return e;
}

int failWithErrno(int e, const std::string& path) {
    setSystemError(e, path);
    return errorCode();
}

}  // namespace

int folderVersion(const std::string& folder, int& version) {
    version = kCurrentFolderVersion;
    Database* db = folderDatabase(folder);
    if (!db) return errorCode();
    if (!db->tableExists("$folder")) return succeeded();
    Statement read(*db, "SELECT value FROM \"$folder\" WHERE name='version'");
    if (!read.ok()) return db->fail(read.prepareResult(), kDatabaseFile);
    int rc = read.step();
    if (rc == kRow) version = static_cast<int>(read.int64(0));
    else if (rc != kDone) return db->fail(rc, kDatabaseFile);
    read.reset();
    return succeeded();
}

int setFolderVersion(const std::string& folder, int version) {
    Database* db = folderDatabase(folder);
    if (!db) return errorCode();
    if (!db->exec(kVersionTable, kDatabaseFile)) return errorCode();
    Statement write(*db, "INSERT INTO \"$folder\"(name, value) VALUES('version', ?1) ON CONFLICT(name) DO UPDATE SET value=excluded.value");
    if (!write.ok()) return db->fail(write.prepareResult(), kDatabaseFile);
    write.bindInt64(1, version);
    int rc = write.step();
    write.reset();
    if (rc != kDone) return db->fail(rc, kDatabaseFile);
    return succeeded();
}

int snapshotDatabase(const std::string& folder, const std::string& path) {
    Database* db = folderDatabase(folder);
    if (!db) return errorCode();
    if (db->engine() != Engine::Sqlite) return failWith(err::UnsupportedDriverFunction, path);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return failWith(err::AccessDenied, path);
    Statement vacuum(*db, "VACUUM INTO ?1");
    if (!vacuum.ok()) return db->fail(vacuum.prepareResult(), path);
    vacuum.bindText(1, path);
    int rc = vacuum.step();
    vacuum.reset();
    if (rc != kDone) return db->fail(rc, path);
    return succeeded();
}

int checkDatabaseFile(const std::string& path, std::string& problem) {
    problem.clear();
    sqlite3* raw = nullptr;
    int rc = openSqlite(path, &raw, SQLITE_OPEN_READONLY);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        problem = raw ? sqlite3_errmsg(raw) : "cannot open";
        setFileSystemError(rc, problem, path);
        return err::FileSystemError;
    }
    {
        Statement check(db.get(), "PRAGMA integrity_check(1)");
        rc = check.ok() ? check.step() : check.prepareResult();
        if (rc == kRow) {
            std::string first(check.text(0));
            if (first != "ok") problem = first;
        } else {
            problem = sqlite3_errmsg(db.get());
        }
    }
    if (!problem.empty()) {
        setFileSystemError(rc == kRow ? SQLITE_CORRUPT : rc, problem, path);
        return err::FileSystemError;
    }
    return succeeded();
}

int replaceDatabase(const std::string& folder, const std::string& path) {
    Database::closeFolder(folder);
    const std::string target = joinPath(folder.empty() ? workingFolder() : folder, kDatabaseFile);
    // Both files whole on their own first: the snapshot carries no WAL of its own with it, and the
    // old database's side files can go without taking a commit with them (a kill before the rename
    // then leaves it as it was).
    if (const int rc = checkpointWhole(path)) return rc;
    std::error_code ec;
    if (std::filesystem::exists(target, ec))
        if (const int rc = checkpointWhole(target)) return rc;
    if (const int e = syncFile(path)) return failWithErrno(e, path);
    for (const char* side : {"-wal", "-shm"}) {
        std::filesystem::remove(target + side, ec);
        if (ec) return failWith(err::AccessDenied, target + side);
    }
    if (const int e = faultAt("storage.replace")) return failWithErrno(e, target);
    if (const int e = disk::rename(path, target)) return failWithErrno(e, target);
    (void)disk::syncFolderOf(target);  // the rename is done: what stands there is the snapshot
    return succeeded();
}

}  // namespace rv::storage
