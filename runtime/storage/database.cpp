#include "runtime/storage/database.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/thread_end.h"
#include "runtime/storage/checkpoints.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/pgengine.h"
#include "runtime/storage/table.h"

namespace rv::storage {
namespace {

int collateNorwegian(void*, int na, const void* a, int nb, const void* b) {
    return collateUtf8({static_cast<const char*>(a), static_cast<size_t>(na)}, {static_cast<const char*>(b), static_cast<size_t>(nb)},
                       false);
}

int collateNorwegianNoCase(void*, int na, const void* a, int nb, const void* b) {
    return collateUtf8({static_cast<const char*>(a), static_cast<size_t>(na)}, {static_cast<const char*>(b), static_cast<size_t>(nb)},
                       true);
}

std::atomic<uint64_t> statementCount{0};

int countStatement(unsigned, void*, void*, void*) {
    statementCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

struct ThreadConnections {
    std::unordered_map<std::string, std::unique_ptr<Database>> byFolder;
};

ThreadConnections& threadConnections() {
    thread_local ThreadConnections connections;
    return connections;
}

std::string canonicalFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path p = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
    auto c = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.string() : c.string();
}

std::atomic<CommitSync> officeSync{kOfficeSync};
std::mutex scratchGuard;
std::set<std::string> scratchFolders;  // canonical

std::set<std::string> buildFolders;  // canonical
std::atomic<size_t> buildFolderCount{0};  // its size, read without the lock (Database::begin)

bool isScratch(const std::string& folder) {
    std::lock_guard lock(scratchGuard);
    return scratchFolders.count(folder) > 0;
}
bool isBuild(const std::string& folder) {
    std::lock_guard lock(scratchGuard);
    return buildFolders.count(folder) > 0;
}

// The one place where a database's commit sync is decided: the office's, but Normal for a scratch
// folder's.
CommitSync syncOf(const std::string& folder) { return isScratch(folder) ? CommitSync::Normal : officeSync.load(); }

// The database file and its side files with the office's modes: exactly, for a database this
// connection has just made, else narrowed to them.
void settleDatabaseModes(const std::string& path, bool made) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        made ? setMode(file, kOfficeFileMode) : limitMode(file, kOfficeFileMode);
    }
}

}  // namespace

int openHoldsFile(const std::string& folder, const std::string& table) {
    const std::string dir = joinPath(folder, "revikon.holds");
    makeFolder(dir, kOfficeFolderMode);
    const std::string file = joinPath(dir, table);
    bool made = false;
    const int fd = openOrMake(file, O_RDWR | O_CLOEXEC, kOfficeFileMode, &made);
    if (fd >= 0 && !made) limitMode(file, kOfficeFileMode);
    return fd;
}

bool lockHoldBytes(int fd, short type, int64_t start, int64_t length, bool wait) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    if (!wait) return fcntl(fd, F_OFD_SETLK, &l) == 0;
    RuntimeLock::Yield waiting;  // the holder may be another procedure thread of this process
    int rc;
    while ((rc = fcntl(fd, F_OFD_SETLKW, &l)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

namespace {

// SQLite: the gates of the tables whose rows are kept, each once (two tables of one thread may be
// one table of the database), closed before the transaction ends.
std::vector<const KeptHolds*> closeGates(std::span<const KeptHolds> kept) {
    std::vector<const KeptHolds*> gates;
    for (const KeptHolds& k : kept) {
        if (k.holdFd < 0) continue;
        if (std::any_of(gates.begin(), gates.end(), [&](const KeptHolds* g) { return g->table == k.table; })) continue;
        lockHoldBytes(k.holdFd, F_WRLCK, kCommitGate, 1, true);
        gates.push_back(&k);
    }
    return gates;
}

// After the end: every row kept but the one each table holds itself given up, then the gates opened.
void giveUpKept(std::span<const KeptHolds> kept, const std::vector<const KeptHolds*>& gates) {
    for (const KeptHolds& k : kept) {
        if (k.holdFd < 0) continue;
        const int64_t first = kCommitGate + 1;
        if (k.keep == 0) {
            lockHoldBytes(k.holdFd, F_UNLCK, first, 0);
            continue;
        }
        if (k.keep > first) lockHoldBytes(k.holdFd, F_UNLCK, first, k.keep - first);
        lockHoldBytes(k.holdFd, F_UNLCK, k.keep + 1, 0);
    }
    for (const KeptHolds* g : gates) lockHoldBytes(g->holdFd, F_UNLCK, kCommitGate);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) {
    rc_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    if (rc_ != SQLITE_OK) {
        sqlite3_finalize(s_);
        s_ = nullptr;
    }
}

Statement::Statement(Database& db, std::string_view sql) {
    if (db.pg()) pg_ = db.pg()->prepare(sql, rc_);
    else *this = Statement(db.handle(), sql);
}

Statement::~Statement() {
    sqlite3_finalize(s_);
    PgConnection::finalize(pg_);
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(s_);
        PgConnection::finalize(pg_);
        s_ = o.s_;
        pg_ = o.pg_;
        rc_ = o.rc_;
        o.s_ = nullptr;
        o.pg_ = nullptr;
    }
    return *this;
}

Database* Database::forFolder(const std::string& folder, bool create) {
    std::string key = canonicalFolder(folder);
    auto& map = threadConnections().byFolder;
    if (auto it = map.find(key); it != map.end()) return it->second.get();

    // A folder whose RVSYSTEM.INI names a PostgreSQL server keeps its tables there.
    static const bool hooked = (addThreadEndHook(closeThreadStorage), true);
    (void)hooked;
    PgSettings server;
    if (!readPgSettings(key, server)) return nullptr;
    if (server.chosen) {
        std::error_code missing;
        if (!std::filesystem::is_directory(key, missing)) {
            setError(err::PathNotFound, joinPath(key, kDatabaseFile));
            return nullptr;
        }
        std::unique_ptr<Database> d(new Database);
        d->engine_ = Engine::Postgres;
        d->path_ = server.describe();
        d->pgOwned_ = PgConnection::open(server, *d);
        if (!d->pgOwned_) return nullptr;
        d->pg_ = d->pgOwned_.get();
        Database* raw = d.get();
        map.emplace(key, std::move(d));
        clearError();
        return raw;
    }

    std::unique_ptr<Database> d = openFile(key, create);
    if (!d) return nullptr;
    Database* raw = d.get();
    map.emplace(key, std::move(d));
    clearError();
    return raw;
}

std::unique_ptr<Database> Database::openFile(const std::string& folder, bool create) {
    const std::string key = canonicalFolder(folder);
    std::string path = joinPath(key, kDatabaseFile);
    std::error_code ec;
    struct stat before;
    // Empty too: SQLite gives an empty database file its own default mode again when it opens it.
    const bool made = ::stat(path.c_str(), &before) != 0 || before.st_size == 0;
    if (!std::filesystem::exists(path, ec)) {
        if (!create) {
            setError(std::filesystem::is_directory(key, ec) ? err::FileNotFound : err::PathNotFound, path);
            return nullptr;
        }
        if (!std::filesystem::is_directory(key, ec)) {
            setError(err::PathNotFound, path);
            return nullptr;
        }
    }
    // (A procedure thread lets its tables and connections go when it ends, before anyone waiting
    // for it sees it ended: the hook above.)
    std::unique_ptr<Database> d(new Database);
    d->path_ = path;
    d->scratch_ = isScratch(key);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = openSqlite(path, &d->db_, flags);
    if (rc != SQLITE_OK) {
        setSqliteError(d->db_, rc, path);
        return nullptr;
    }
    // Before WAL mode makes the side files: SQLite gives them the database file's mode.
    limitMode(key, kOfficeFolderMode);
    settleDatabaseModes(path, made);
    sqlite3_extended_result_codes(d->db_, 1);
    sqlite3_busy_handler(d->db_, &Database::busyWait, d.get());
    sqlite3_trace_v2(d->db_, SQLITE_TRACE_STMT, countStatement, nullptr);
    sqlite3_create_collation(d->db_, "NORWEGIAN", SQLITE_UTF8, nullptr, collateNorwegian);
    sqlite3_create_collation(d->db_, "NORWEGIAN_NOCASE", SQLITE_UTF8, nullptr, collateNorwegianNoCase);
    // Several processes may make or first open the same database at once; switching it to WAL and
    // creating the signature table can then meet a lock that SQLite does not wait for.
    // A build's file leaves WAL mode with nothing synced: its sync is set first, so that the switch
    // does not wait for the file's bytes to reach the disk.
    const bool build = isBuild(key);
    const char* sync = build ? "PRAGMA synchronous=OFF" : syncOf(key) == CommitSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if ((build && !d->exec(sync, path)) || !d->execPatiently(build ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=WAL", path) ||
        !d->exec(sync, path) ||
        !d->exec("PRAGMA cache_size=-" + std::to_string(d->pageCacheKib()), path) ||
        (build && !d->exec("PRAGMA temp_store=MEMORY", path)) ||
        !d->execPatiently("CREATE TABLE IF NOT EXISTS \"$tables\"(name TEXT PRIMARY KEY, layout TEXT NOT NULL, keys TEXT NOT NULL, "
                          "collation INTEGER NOT NULL)",
                          path))
        return nullptr;
    settleDatabaseModes(path, made);
    if (!build) checkpointInTheBackground(d->db_);
    d->dataVersion_ = Statement(d->db_, "PRAGMA data_version");
    d->tableExists_ = Statement(d->db_, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
    clearError();
    return d;
}

void setCommitSync(CommitSync sync) { officeSync = sync; }
CommitSync commitSync() { return officeSync.load(); }

void setScratchFolder(const std::string& folder, bool scratch) {
    const std::string key = canonicalFolder(folder);
    std::lock_guard lock(scratchGuard);
    if (scratch) scratchFolders.insert(key);
    else scratchFolders.erase(key);
}

void setBuildFolder(const std::string& folder, bool build) {
    const std::string key = canonicalFolder(folder);
    std::lock_guard lock(scratchGuard);
    if (build) buildFolders.insert(key);
    else buildFolders.erase(key);
    buildFolderCount = buildFolders.size();
}

void Database::closeFolder(const std::string& folder) { threadConnections().byFolder.erase(canonicalFolder(folder)); }

void Database::closeThreadConnections() { threadConnections().byFolder.clear(); }
void Database::prepareThread() { (void)threadConnections(); }

Database::~Database() {
    if (inTransaction_) rollback();
    dataVersion_ = Statement();
    tableExists_ = Statement();
    // Nothing checkpoints a database of this connection once it has closed (checkpoints.h).
    if (db_) {
        std::vector<std::string> schemas = {"main"};
        for (const auto& a : attached_) schemas.push_back(a->schema);
        for (const std::string& schema : schemas)
            if (const char* path = sqlite3_db_filename(db_, schema.c_str()); path && *path) forgetCheckpoints(path);
    }
    attached_.clear();
    kept_.clear();
    pg_ = nullptr;
    pgOwned_.reset();
    if (db_) sqlite3_close_v2(db_);
}

bool Database::exec(std::string_view sql, std::string_view file) {
    if (pg_) return pg_->exec(sql, file.empty() ? std::string_view(path_) : file);
    int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        setSqliteError(db_, rc, file.empty() ? std::string_view(path_) : file);
        return false;
    }
    return true;
}

bool Database::execPatiently(std::string_view sql, std::string_view file) {
    if (pg_) return exec(sql, file);
    const std::string text(sql);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
        int primary = rc & 0xFF;
        if (rc == SQLITE_OK) return true;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) {
            setSqliteError(db_, rc, file.empty() ? std::string_view(path_) : file);
            return false;
        }
        RuntimeLock::Yield waiting;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int Database::fail(int rc, std::string_view file) {
    if (pg_) return pg_->fail(file);
    return setSqliteError(db_, rc, file);
}

std::string Database::errorMessage() const { return pg_ ? pg_->errorMessage() : std::string(sqlite3_errmsg(db_)); }

void Statement::bindKey(int i, std::string_view v, bool numberKey) {
    if (pg_) return numberKey ? pgBindInt64(pg_, i, numberKeyValue(v)) : pgBindBytes(pg_, i, v, true);
    if (numberKey) sqlite3_bind_int64(s_, i, numberKeyValue(v));
    else sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

void Statement::key(int col, std::string& out) const {
    if (pg_ ? pgIsInteger(pg_, col) : sqlite3_column_type(s_, col) == SQLITE_INTEGER) return numberKeyBytes(int64(col), out);
    out.assign(text(col));
}

uint64_t Database::readVersion(const std::string& table) const {
    if (pg_) return pg_->changeCount(table);
    return readVersionOf("main");
}

// PRAGMA data_version leaves out this connection's own commits; the version is read while the
// pragma's read is open instead, so that it is the same count readVersion() gives.
uint64_t Database::dataVersion(const std::string& table) {
    if (pg_) return pg_->changeCountNow(table);
    return versionWhileReading(dataVersion_, "main");
}

uint64_t Database::versionWhileReading(Statement& pragma, const std::string& schema) {
    uint64_t version = 0;
    if (pragma.ok()) {
        pragma.step();
        version = readVersionOf(schema);
    }
    pragma.reset();
    return version;
}

std::string Database::attachedSchema(const Database& other) {
    if (&other == this) return "main";
    if (engine_ != Engine::Sqlite || other.engine_ != Engine::Sqlite || !db_) return {};
    for (const auto& a : attached_)
        if (a->path == other.path_) return a->schema;
    if (inTransaction_ || !sqlite3_get_autocommit(db_)) return {};
    const ErrorState saved = errorState();
    auto a = std::make_unique<Attached>();
    a->path = other.path_;
    static std::atomic<unsigned> attaches{0};  // never a name again: a kept statement names its own
    a->schema = "rv_attached" + std::to_string(++attaches);
    Statement attach(*this, "ATTACH DATABASE ?1 AS " + quoteIdentifier(a->schema));
    bool ok = attach.ok();
    if (ok) {
        attach.bindText(1, a->path);
        ok = attach.step() == kDone;
    }
    attach = Statement();
    // The attached file's pages kept as much as this connection's own (an attached schema starts
    // with SQLite's small default).
    ok = ok && exec("PRAGMA " + quoteIdentifier(a->schema) + ".cache_size=-" + std::to_string(kPageCacheKib), a->path);
    if (ok) a->dataVersion = Statement(*this, "PRAGMA " + quoteIdentifier(a->schema) + ".data_version");
    restoreErrorState(saved);
    if (!ok || !a->dataVersion.ok()) return {};
    attached_.push_back(std::move(a));
    return attached_.back()->schema;
}

uint64_t Database::readVersionOf(const std::string& schema) const {
    unsigned int version = 0;
    if (db_) sqlite3_file_control(db_, schema.c_str(), SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

uint64_t Database::dataVersionOf(const std::string& schema) {
    for (const auto& a : attached_)
        if (a->schema == schema) return versionWhileReading(a->dataVersion, schema);
    return readVersionOf(schema);
}

int Database::keyVersion() const { return engine_ == Engine::Sqlite ? kCollationVersion : kPgCollationVersion; }

bool Database::keepsTableName(const std::string& table, std::string_view file) const {
    if (engine_ != Engine::Postgres || table.size() <= kPgNameMax) return true;
    setError(err::InvalidFilespec, file);
    return false;
}

std::unique_ptr<Statement> Database::takeStatement(std::string_view sql) {
    if (kept_.empty()) return nullptr;
    auto it = kept_.find(std::string(sql));
    if (it == kept_.end()) return nullptr;
    std::unique_ptr<Statement> s = std::move(it->second);
    kept_.erase(it);
    return s;
}

void Database::keepStatement(std::unique_ptr<Statement> s) {
    if (!s || !s->get() || pg_ || kept_.size() >= kKeptStatements) return;
    s->reset();  // no read left open, nothing bound that may go
    const char* sql = sqlite3_sql(s->get());
    if (!sql) return;
    kept_.emplace(sql, std::move(s));
}

bool Database::tableExists(const std::string& table) {
    if (!tableExists_.ok()) tableExists_ = Statement(*this, pg_ ? PgConnection::kTableExistsSql : "SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
    tableExists_.bindText(1, table);
    bool found = tableExists_.step() == kRow;
    tableExists_.reset();
    return found;
}

namespace {

std::vector<std::string> names(Database& db, std::string_view sql, const std::string& table) {
    std::vector<std::string> out;
    Statement s(db, sql);
    s.bindText(1, table);
    while (s.ok() && s.step() == kRow) out.emplace_back(s.text(0));
    s.reset();
    return out;
}

}  // namespace

std::vector<std::string> Database::indexesOf(const std::string& table) {
    return names(*this, pg_ ? PgConnection::kIndexesSql : "SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL", table);
}

std::vector<std::string> Database::columnsOf(const std::string& table) {
    return names(*this, pg_ ? PgConnection::kColumnsSql : "SELECT name FROM pragma_table_info(?1)", table);
}

bool Database::tableMade(const std::string& table, std::string_view file) { return !pg_ || pg_->tableMade(table, file); }

int64_t Database::lastRowId(const std::string& table) {
    if (pg_) return pg_->lastRowId(table);
    Statement s(*this, "SELECT seq FROM sqlite_sequence WHERE name=?1");
    s.bindText(1, table);
    return s.ok() && s.step() == kRow ? s.int64(0) : 0;
}

bool Database::setLastRowId(const std::string& table, int64_t id, std::string_view file) {
    if (pg_) {
        if (pg_->setLastRowId(table, id)) return true;
        pg_->fail(file);
        return false;
    }
    Statement up(*this, "UPDATE sqlite_sequence SET seq=?2 WHERE name=?1");
    up.bindText(1, table);
    up.bindInt64(2, id);
    int rc = up.step();
    if (rc == kDone && up.changes() == 0) {
        Statement add(*this, "INSERT INTO sqlite_sequence(name, seq) VALUES(?1, ?2)");
        add.bindText(1, table);
        add.bindInt64(2, id);
        rc = add.step();
        if (rc != kDone) return fail(rc, file) == 0;
    }
    return rc == kDone || fail(rc, file) == 0;
}

std::string Database::queryPlan(const std::string& sql) {
    Statement s(*this, (pg_ ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql);
    std::string plan;
    while (s.ok() && s.step() == kRow) plan += std::string(s.text(pg_ ? 0 : 3)) + ";";
    return plan;
}

// SQLite's own busy timeout sleeps ever longer between tries, up to 100 ms, so a station saving
// line after line in short transactions holds the lock at nearly every try and the other station
// waits out its whole time. Trying again every millisecond takes the lock in the gaps between them.
int Database::busyWait(void* self, int attempt) {
    auto* d = static_cast<Database*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) d->busySince_ = now;
    if (now - d->busySince_ >= std::chrono::milliseconds(d->busyWaitMs_)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

bool Database::begin(int waitMs, const std::vector<std::string>& tables) {
    if (inTransaction_) {
        setError(err::TransactionActive, path_);
        return false;
    }
    if (pg_) {
        if (!pg_->begin(waitMs, tables)) return false;
        inTransaction_ = true;
        return true;
    }
    // BEGIN IMMEDIATE would take the write lock of every attached database too (another folder's,
    // the office's, attached for a walk's join): a transaction goes without them, and a walk that
    // joined through one is told its tables are gone (90) rather than holding the office's writers.
    // A build's database (setBuildFolder) is written by this connection alone: it begins deferred
    // and keeps what is attached to it (the database it is built from), whose tables its writes
    // read under read locks only; its first write takes the lock of its own file.
    const bool build = buildFolderCount > 0 && isBuild(std::filesystem::path(path_).parent_path().string());
    if (!build) {
        for (const auto& a : attached_) {
            a->dataVersion = Statement();
            sqlite3_exec(db_, ("DETACH DATABASE " + quoteIdentifier(a->schema)).c_str(), nullptr, nullptr, nullptr);
        }
        attached_.clear();
    }
    busyWaitMs_ = waitMs;
    int rc;
    {
        RuntimeLock::Yield waiting;  // the wait for other writers lets this process's other threads run
        rc = sqlite3_exec(db_, build ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    busyWaitMs_ = kBusyTimeoutMs;
    if (rc != SQLITE_OK) {
        setSqliteError(db_, rc, path_);
        return false;
    }
    inTransaction_ = true;
    return true;
}

// The server ends the transaction and gives up its kept holds in one round trip (pgengine.h); on
// SQLite the gates stay closed from before the COMMIT until the rows are given up.
bool Database::commit(std::span<const KeptHolds> kept) {
    if (!inTransaction_) return true;
    const std::vector<const KeptHolds*> gates = pg_ ? std::vector<const KeptHolds*>{} : closeGates(kept);
    const bool done = pg_ ? pg_->commit(path_, kept) : exec("COMMIT");
    if (!done) rollback();
    if (!pg_) giveUpKept(kept, gates);
    inTransaction_ = false;
    return done;
}

bool Database::rollback(std::span<const KeptHolds> kept) {
    if (!inTransaction_) return true;
    inTransaction_ = false;
    const std::vector<const KeptHolds*> gates = pg_ ? std::vector<const KeptHolds*>{} : closeGates(kept);
    int rc = pg_ ? (pg_->rollback(kept) ? SQLITE_OK : SQLITE_ERROR) : sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!pg_) giveUpKept(kept, gates);
    // Every table of this connection may hold rows that are gone now.
    for (auto& [table, count] : writes_) ++count;
    return rc == SQLITE_OK;
}

int connectServer(const std::string& folder) {
    PgSettings server;
    if (!readPgSettings(folder, server)) return errorCode();
    if (!server.chosen) return 0;
    return Database::forFolder(folder, false) ? succeeded() : errorCode();
}

std::string describeDatabase(const std::string& folder) {
    PgSettings server;
    if (readPgSettings(folder, server) && server.chosen) return server.describe();
    clearError();
    return "SQLite: " + joinPath(folder, kDatabaseFile);
}

uint64_t statementsRun() { return statementCount.load(std::memory_order_relaxed); }
void noteStatementRun() { statementCount.fetch_add(1, std::memory_order_relaxed); }

int setSqliteError(sqlite3* db, int rc, std::string_view file) {
    int primary = rc & 0xFF;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: setError(err::FileLocked, file); break;
        case SQLITE_CANTOPEN: setError(err::FileNotFound, file); break;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH: setError(err::AccessDenied, file); break;
        default:
            if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
                setError(err::DuplicateKey, file);
            } else {
                setFileSystemError(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), file);
            }
    }
    return errorCode();
}

int openSqlite(const std::string& path, sqlite3** db, int flags) {
    // SQLite's count of the memory it holds takes a process-wide mutex at every allocation and
    // release, and nothing here reads it. It can only be switched off before the library starts.
    static const bool uncounted = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)uncounted;
    const int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_db_config(*db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(*db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return rc;
}

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace rv::storage
