#include "runtime/storage/folderfile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tablecopy.h"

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

// The tables of a folder on a server copied into the new SQLite database `path` (named as a
// folder's database is): every table with its rows, ids, versions and signature, and the folder's
// own rows, read in one transaction of the server that holds off every writer of them (a SHARE
// lock) until the copy is done, so that the copy is of one moment. Nothing is left at `path` when
// it fails.
int snapshotServer(Database& server, const std::string& path) {
    const std::filesystem::path file(path);
    if (file.filename() != kDatabaseFile) return failWith(err::InvalidFilespec, path);
    std::unique_ptr<Database> copy = Database::openFile(file.parent_path().string(), true);
    if (!copy) return errorCode();
    auto failed = [&] {
        const ErrorState e = errorState();
        copy.reset();
        server.rollback();
        std::error_code ec;
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side, ec);
        restoreErrorState(e);
        return e.code ? e.code : err::FileSystemError;
    };
    if (!server.begin(kBusyTimeoutMs)) return failed();
    const std::vector<std::string> tables = storedTables(server);
    const bool ownRows = server.tableExists("$folder");
    std::string locked = "\"$tables\"";
    for (const std::string& t : tables) locked += ", " + quoteIdentifier(t);
    if (ownRows) locked += ", \"$folder\"";
    if (!server.exec("LOCK TABLE " + locked + " IN SHARE MODE", path) || !copy->begin(kBusyTimeoutMs)) return failed();
    for (const std::string& t : tables) {
        TableDef def;
        if (!storedDefinition(server, t, def) || copyTable(server, t, *copy, t, def, t) != 0) return failed();
    }
    if (ownRows) {
        if (!copy->exec(kVersionTable, path)) return failed();
        Statement read(server, "SELECT name, value FROM \"$folder\"");
        Statement write(*copy, "INSERT INTO \"$folder\"(name, value) VALUES(?1, ?2)");
        if (!read.ok()) return server.fail(read.prepareResult(), path), failed();
        if (!write.ok()) return copy->fail(write.prepareResult(), path), failed();
        int rc;
        std::string name;  // bound as it is (SQLite keeps no copy)
        while ((rc = read.step()) == kRow) {
            write.bindText(1, name = read.text(0));
            write.bindInt64(2, read.int64(1));
            const int wrc = write.step();
            write.reset();
            if (wrc != kDone) return copy->fail(wrc, path), failed();
        }
        read.reset();
        if (rc != kDone) return server.fail(rc, path), failed();
    }
    if (!copy->commit()) return failed();
    server.rollback();  // it only read
    return succeeded();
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
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return failWith(err::AccessDenied, path);
    if (db->engine() != Engine::Sqlite) return snapshotServer(*db, path);
    Statement vacuum(*db, "VACUUM INTO ?1");
    if (!vacuum.ok()) return db->fail(vacuum.prepareResult(), path);
    vacuum.bindText(1, path);
    int rc = vacuum.step();
    vacuum.reset();
    if (rc != kDone) return db->fail(rc, path);
    return succeeded();
}

namespace {

// SQLite's check of a file on a connection of its own (read only), opened once for every pass it
// makes.
class CheckConnection {
public:
    explicit CheckConnection(const std::string& path) {
        sqlite3* raw = nullptr;
        rc_ = openSqlite(path, &raw, SQLITE_OPEN_READONLY);
        db_.reset(raw);
        // The file may be a folder's database that other connections read meanwhile (the
        // conversion's build and its parts): a lock that one of them holds for a moment is waited for.
        if (raw) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        if (rc_ != SQLITE_OK) failure_ = raw ? sqlite3_errmsg(raw) : "cannot open";
    }
    // One pass (`pragma`: "integrity_check(1)", "quick_check(1)", or one table's
    // "integrity_check('<name>')"): "" when it finds nothing, else its first finding (or why the
    // file cannot be read); `rc` the code to report it under.
    std::string pass(const std::string& pragma, int& rc) {
        rc = rc_;
        if (!failure_.empty()) return failure_;
        Statement check(db_.get(), "PRAGMA " + pragma);
        rc = check.ok() ? check.step() : check.prepareResult();
        if (rc != kRow) return sqlite3_errmsg(db_.get());
        std::string first(check.text(0));
        rc = SQLITE_CORRUPT;
        return first == "ok" ? std::string() : first;
    }
    sqlite3* handle() const { return db_.get(); }
    const std::string& failure() const { return failure_; }  // why it could not be opened
    int code() const { return rc_; }

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_{nullptr, sqlite3_close};
    int rc_ = SQLITE_OK;
    std::string failure_;
};

std::string quotedText(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

int checkDatabaseFile(const std::string& path, std::string& problem, int connections) {
    problem.clear();
    int rc = SQLITE_OK;
    if (connections <= 1) {
        problem = CheckConnection(path).pass("integrity_check(1)", rc);
    } else {
        std::vector<std::string> tables;
        {
            CheckConnection db(path);
            if (!db.failure().empty()) {
                problem = db.failure(), rc = db.code();
            } else {
                // The largest first (its rows times its btrees: a check reads each row once and
                // finds it in each index), so that no large table is left to one connection at the
                // end while the others have nothing left to take.
                Statement list(db.handle(),
                               "SELECT t.name, (SELECT count(*) FROM sqlite_schema i WHERE i.type='index' AND i.tbl_name=t.name) "
                               "FROM sqlite_schema t WHERE t.type='table' ORDER BY t.rootpage");
                std::vector<std::pair<int64_t, std::string>> sized;
                while (list.ok() && (rc = list.step()) == kRow) {
                    const std::string name(list.text(0));
                    const int64_t btrees = list.int64(1) + 1;
                    int64_t rows = 0;
                    Statement last(db.handle(), "SELECT max(rowid) FROM " + quoteIdentifier(name));
                    if (last.ok() && last.step() == kRow) rows = last.int64(0);  // none (WITHOUT ROWID): 0
                    sized.emplace_back(-(rows + 1) * btrees, name);
                }
                if (!list.ok() || rc != kDone) problem = sqlite3_errmsg(db.handle());
                std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (auto& [weight, name] : sized) tables.push_back(std::move(name));
            }
        }
        // The first finding of any pass, and its code.
        std::mutex found;
        int foundRc = SQLITE_OK;
        std::atomic<size_t> next{0};
        std::atomic<bool> stop{false};
        auto report = [&](const std::string& finding, int code) {
            std::lock_guard<std::mutex> lock(found);
            if (problem.empty()) problem = finding, foundRc = code;
            stop = true;
        };
        // Each thread on one connection, the tables taken one at a time.
        auto tablesPass = [&] {
            CheckConnection db(path);
            for (size_t i; !stop && (i = next++) < tables.size();) {
                int code = SQLITE_OK;
                const std::string finding = db.pass("integrity_check(" + quotedText(tables[i]) + ")", code);
                if (!finding.empty()) report(finding, code);
            }
        };
        if (problem.empty()) {
            std::vector<std::thread> passes;
            passes.emplace_back([&] {
                int code = SQLITE_OK;
                const std::string finding = CheckConnection(path).pass("quick_check(1)", code);
                if (!finding.empty()) report(finding, code);
            });
            for (int i = 1; i < connections; ++i) passes.emplace_back(tablesPass);
            for (std::thread& t : passes) t.join();
            rc = foundRc;
        }
    }
    if (!problem.empty()) {
        setFileSystemError(rc == kRow || rc == SQLITE_OK ? SQLITE_CORRUPT : rc, problem, path);
        return err::FileSystemError;
    }
    return succeeded();
}

int readDatabaseFile(const std::string& folder, const std::function<int(const std::string& path, uint64_t size)>& use) {
    Database* own = folderDatabase(folder);
    if (!own) return errorCode();
    if (own->engine() != Engine::Sqlite) return failWith(err::UnsupportedDriverFunction, own->path());
    if (own->inTransaction()) return failWith(err::TransactionActive, own->path());
    const std::string path = own->path();
    if (const int rc = checkpointWhole(path)) return rc;
    sqlite3* raw = nullptr;
    int rc = openSqlite(path, &raw, SQLITE_OPEN_READONLY);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        setFileSystemError(rc, raw ? sqlite3_errmsg(raw) : "cannot open", path);
        return err::FileSystemError;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // The read begins with the WAL empty: the transaction reads the file alone, and while it lasts
    // no checkpoint may write into the file (SQLite's read lock 0).
    {
        Statement begin(db.get(), "BEGIN");
        Statement read(db.get(), "SELECT count(*) FROM sqlite_schema");
        rc = begin.ok() ? begin.step() : begin.prepareResult();
        if (rc == kDone) rc = read.ok() ? read.step() : read.prepareResult();
        if (rc != kRow) {
            setFileSystemError(rc, sqlite3_errmsg(db.get()), path);
            return err::FileSystemError;
        }
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    int result = ec ? failWithErrno(ec.value(), path) : use(path, size);
    const ErrorState e = errorState();
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    restoreErrorState(e);
    return result;
}

int attachFolderToBuild(const std::string& build, const std::string& folder) {
    Database* own = folderDatabase(folder);
    if (!own) return errorCode();
    if (own->engine() != Engine::Sqlite) return failWith(err::UnsupportedDriverFunction, own->path());
    if (own->inTransaction()) return failWith(err::TransactionActive, own->path());
    // With the WAL empty the build's reads, like the backup's, read the file alone (SQLite's read
    // lock 0), which the backup's own checkpoint does not wait for.
    if (const int rc = checkpointWhole(own->path())) return rc;
    Database* into = Database::forFolder(build, true);
    if (!into) return errorCode();
    if (into->engine() != Engine::Sqlite) return failWith(err::UnsupportedDriverFunction, build);
    if (into->attachedSchema(*own).empty()) {
        if (into->inTransaction()) return failWith(err::TransactionActive, build);
        return failWith(err::FileSystemError, own->path());
    }
    return succeeded();
}

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

struct SchemaEntry {
    std::string type, name, table, sql;
};

}  // namespace

int carryTables(const std::string& build, const std::string& folder, const std::vector<std::string>& leave) {
    Database* from = folderDatabase(folder);
    Database* into = from ? Database::forFolder(build, false) : nullptr;
    if (!into) return errorCode();
    if (from->engine() != Engine::Sqlite || into->engine() != Engine::Sqlite) return failWith(err::UnsupportedDriverFunction, into->path());
    const std::string schema = into->attachedSchema(*from);  // attached before (attachFolderToBuild)
    if (schema.empty()) return failWith(err::TransactionRefused, from->path());
    const std::string s = quoteIdentifier(schema);
    std::vector<std::string> left;
    for (const std::string& name : leave) left.push_back(locateTable(name).table);
    auto carried = [&](std::string_view table) {
        if (table.substr(0, 7) == "sqlite_" || sameName(table, "$tables")) return false;
        return std::none_of(left.begin(), left.end(), [&](const std::string& l) { return sameName(l, table); });
    };
    std::vector<SchemaEntry> entries;
    bool sequence = false;  // the folder's file keeps the highest ids given
    {
        Statement list(*into, "SELECT type, name, tbl_name, sql FROM " + s + ".sqlite_schema ORDER BY rowid");
        if (!list.ok()) return into->fail(list.prepareResult(), from->path());
        int rc;
        while ((rc = list.step()) == kRow) {
            SchemaEntry e{std::string(list.text(0)), std::string(list.text(1)), std::string(list.text(2)), std::string(list.text(3))};
            if (e.type == "table" && e.name == "sqlite_sequence") sequence = true;
            if (!list.isNull(3) && (e.type == "view" || carried(e.table))) entries.push_back(std::move(e));
        }
        list.reset();
        if (rc != kDone) return into->fail(rc, from->path());
    }
    auto run = [&](const std::string& sql, const std::string& name, const std::string& bound = {}) {
        Statement st(*into, sql);
        if (!st.ok()) return into->fail(st.prepareResult(), name) == 0;
        if (!bound.empty()) st.bindText(1, bound);
        const int rc = st.step();
        st.reset();
        return rc == kDone || into->fail(rc, name) == 0;
    };
    // The tables with their rows first, then what is made over them (an index built over the rows,
    // not grown row by row), then the views.
    for (const SchemaEntry& e : entries) {
        if (e.type != "table") continue;
        if (const int rc = faultAt("storage.carry")) return failWith(rc, e.name);
        const std::string t = quoteIdentifier(e.name);
        if (!run(e.sql, e.name) || !run("INSERT INTO main." + t + " SELECT * FROM " + s + "." + t, e.name) ||
            !run("INSERT OR REPLACE INTO main.\"$tables\" SELECT * FROM " + s + ".\"$tables\" WHERE name=?1", e.name, e.name))
            return errorCode();
        if (sequence && into->tableExists("sqlite_sequence") &&
            (!run("DELETE FROM main.sqlite_sequence WHERE name=?1", e.name, e.name) ||
             !run("INSERT INTO main.sqlite_sequence(name, seq) SELECT name, seq FROM " + s + ".sqlite_sequence WHERE name=?1", e.name, e.name)))
            return errorCode();
        into->noteWrite(e.name);
    }
    for (const char* type : {"index", "trigger", "view"})
        for (const SchemaEntry& e : entries)
            if (e.type == type && !run(e.sql, e.name)) return errorCode();
    return succeeded();
}

int attachPartToBuild(const std::string& build, const std::string& part) {
    Database* into = Database::forFolder(build, true);
    Database* from = into ? Database::forFolder(part, true) : nullptr;
    if (!from) return errorCode();
    if (into->engine() != Engine::Sqlite || from->engine() != Engine::Sqlite) return failWith(err::UnsupportedDriverFunction, build);
    if (into->attachedSchema(*from).empty()) {
        if (into->inTransaction()) return failWith(err::TransactionActive, build);
        return failWith(err::FileSystemError, from->path());
    }
    return succeeded();
}

namespace {

// One statement run to its end on the build's connection, `bound` as its ?1: false with the error set.
bool runOn(Database& db, const std::string& sql, const std::string& name, const std::string& bound = {}) {
    Statement st(db, sql);
    if (!st.ok()) return db.fail(st.prepareResult(), name) == 0;
    if (!bound.empty()) st.bindText(1, bound);
    const int rc = st.step();
    st.reset();
    return rc == kDone || rc == kRow || db.fail(rc, name) == 0;
}

// The build's connection and its schema name for the part (attachPartToBuild before), else "".
std::string partSchema(const std::string& build, const std::string& part, Database*& into) {
    into = Database::forFolder(build, false);
    Database* from = into ? Database::forFolder(part, false) : nullptr;
    if (!from) return {};
    if (into->engine() != Engine::Sqlite || from->engine() != Engine::Sqlite) {
        failWith(err::UnsupportedDriverFunction, build);
        return {};
    }
    std::string schema = into->attachedSchema(*from);
    if (schema.empty()) failWith(err::TransactionRefused, from->path());
    return schema;
}

}  // namespace

int transferTables(const std::string& build, const std::string& part, const std::vector<std::string>& tables) {
    Database* into = nullptr;
    const std::string schema = partSchema(build, part, into);
    if (schema.empty()) return errorCode() ? errorCode() : failWith(err::TransactionRefused, part);
    const std::string s = quoteIdentifier(schema);
    // The part's tables were made by its own connection after it was attached here: a first read
    // of its schema finds the schema changed, and SQLite reads it again before going on.
    if (!runOn(*into, "SELECT 1 FROM " + s + ".sqlite_schema LIMIT 1", part)) return errorCode();
    for (const std::string& name : tables) {
        const std::string table = locateTable(name).table;
        if (table.empty()) return errorCode();
        if (const int rc = faultAt("storage.transfer")) return failWith(rc, name);
        const std::string t = quoteIdentifier(table);
        // The build's table is empty with the part's indexes and no trigger: SQLite's transfer.
        if (!runOn(*into, "INSERT INTO main." + t + " SELECT * FROM " + s + "." + t, name) ||
            !runOn(*into,
                   "UPDATE main.\"$tables\" SET layout=p.layout, keys=p.keys, collation=p.collation FROM " + s +
                       ".\"$tables\" AS p WHERE p.name=?1 AND main.\"$tables\".name=?1",
                   name, table))
            return errorCode();
        into->noteWrite(table);
    }
    return succeeded();
}

int carryPartIds(const std::string& build, const std::vector<std::pair<std::string, std::string>>& tables) {
    for (const auto& [part, name] : tables) {
        Database* into = Database::forFolder(build, false);
        if (!into) return errorCode();
        const std::string table = locateTable(name).table;
        if (table.empty()) return errorCode();
        if (!into->tableExists("sqlite_sequence")) continue;  // no table of the build has given an id
        // A table the build made itself: its own row moved to the end.
        if (part == build) {
            Statement seq(*into, "SELECT seq FROM main.sqlite_sequence WHERE name=?1");
            if (!seq.ok()) return into->fail(seq.prepareResult(), name);
            seq.bindText(1, table);
            const int rc = seq.step();
            if (rc != kRow && rc != kDone) return into->fail(rc, name);
            if (rc == kDone) continue;
            const std::string value = std::to_string(seq.int64(0));
            seq.reset();
            if (!runOn(*into, "DELETE FROM main.sqlite_sequence WHERE name=?1", name, table) ||
                !runOn(*into, "INSERT INTO main.sqlite_sequence(name, seq) VALUES(?1, " + value + ")", name, table))
                return errorCode();
            continue;
        }
        const std::string schema = partSchema(build, part, into);
        if (schema.empty()) return errorCode() ? errorCode() : failWith(err::TransactionRefused, part);
        const std::string s = quoteIdentifier(schema);
        bool kept = false;  // the part keeps the highest ids given
        {
            Statement has(*into, "SELECT 1 FROM " + s + ".sqlite_schema WHERE type='table' AND name='sqlite_sequence'");
            if (!has.ok()) return into->fail(has.prepareResult(), part);
            const int rc = has.step();
            if (rc != kRow && rc != kDone) return into->fail(rc, part);
            kept = rc == kRow;
        }
        if (!runOn(*into, "DELETE FROM main.sqlite_sequence WHERE name=?1", name, table) ||
            (kept && !runOn(*into, "INSERT INTO main.sqlite_sequence(name, seq) SELECT name, seq FROM " + s + ".sqlite_sequence WHERE name=?1",
                            name, table)))
            return errorCode();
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
    // The old file held open over the rename: its blocks are given back to the file system when
    // the last descriptor goes (for a large database a quarter of a second inside the rename), and
    // that close is left to a thread of its own, so that the caller does not wait for it.
    const int old = disk::open(target, O_RDONLY, 0);
    if (const int e = disk::rename(path, target)) {
        if (old >= 0) ::close(old);
        return failWithErrno(e, target);
    }
    if (old >= 0) std::thread([old] { ::close(old); }).detach();
    (void)disk::syncFolderOf(target);  // the rename is done: what stands there is the snapshot
    return succeeded();
}

}  // namespace rv::storage
