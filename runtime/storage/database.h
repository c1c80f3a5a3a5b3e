#pragma once
// The SQLite database of a data folder, as one thread sees it: one connection per thread and folder
// (threads of a process share no table state; they meet as workstations do, through the file).
// WAL mode with every commit synced (CommitSync), a busy timeout, and the Norwegian collations
// registered on every connection.
// The database file is named kDatabaseFile in its folder. The folder and the database's files
// (with its -wal and -shm files) belong to the office: a new database file gets kOfficeFileMode
// whatever the umask, and opening narrows the folder to kOfficeFolderMode and the files to
// kOfficeFileMode (paths.h), so that nobody outside the office's group reads them.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rv::storage {

inline constexpr const char* kDatabaseFile = "revikon.db";
inline constexpr int kBusyTimeoutMs = 5000;
// The page cache of each connection, in KiB (SQLite's own is 2 MiB). A key's index of a large
// table is larger than the columns it orders by (the encoded blobs, keycodec.h): with 2 MiB the
// pages that 10,000 adds into a table of a million records touch no longer stay in the cache, and
// the adds cost twice what they do with the cache large enough. Memory is taken as pages are read.
inline constexpr int kPageCacheKib = 16384;
// The page cache of a connection to a run's own database (a scratch folder: PrivateFolder), in
// KiB. Such a table is filled in one order and read in another (a report's basis in its key's
// order): its rows' pages are read apart, and a table larger than kPageCacheKib would be read
// from the system again and again. Its pages are taken as they are read and given back when the
// run's connection closes.
inline constexpr int kScratchPageCacheKib = 131072;

class Database;
class PgStatement;

// When a commit reaches the disk (SQLite's synchronous setting in WAL mode). Full: COMMIT returns
// only after the WAL is synced, so that a commit that returned (and what the user was told of it)
// survives a power cut. Normal: the WAL is synced at checkpoints only, and a power cut may take
// back the commits since the last one (the database stays sound, but a posting run would be undone
// after its numbers were printed).
enum class CommitSync : uint8_t { Full, Normal };
// What the office's databases are opened with. Normal is for benchmarks (one set beside raw SQLite
// kept so, or bench/durability_bench measuring what the sync costs) and tests (theirs look at what
// is written; the power-cut tests show what Normal loses): never a setting of a user.
inline constexpr CommitSync kOfficeSync = CommitSync::Full;
// Process-wide, for the connections opened from then on.
void setCommitSync(CommitSync sync);
CommitSync commitSync();
// A folder whose database nobody needs after a power cut (a PrivateFolder's, removed after its
// run; the shots' demo office): opened with Normal whatever the office's, so that its commits are
// not synced for nothing.
void setScratchFolder(const std::string& folder, bool scratch);
// A folder whose database is built to be put in place of another's (replaceDatabase) and is thrown
// away when the process ends first: opened without a WAL, its rollback journal kept in memory (a
// rollback and a savepoint's still undo), nothing synced on commit (the caller syncs the file once
// before its rename), and temporary tables and sorts in memory.
void setBuildFolder(const std::string& folder, bool build);

// What step() gives besides an error: a row, or the statement has run to its end.
inline constexpr int kRow = SQLITE_ROW;
inline constexpr int kDone = SQLITE_DONE;

// A prepared statement, reset after every use so that no read stays open between calls. The one
// interface of both engines: parameters are numbered from 1 ("?1"), columns from 0. The SQLite
// engine's calls are inline; the PostgreSQL engine's go through its statement, one pointer test
// each (readRecord reads a row's columns with one test per row, rowcodec.h).
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);  // on an SQLite connection itself (tests)
    Statement(Database& db, std::string_view sql);
    // Lends an SQLite statement made elsewhere (benchmarks): release() gives it back unfinalized.
    explicit Statement(sqlite3_stmt* lent) : s_(lent) {}
    sqlite3_stmt* release() {
        sqlite3_stmt* s = s_;
        s_ = nullptr;
        return s;
    }
    ~Statement();
    Statement(Statement&& o) noexcept : s_(o.s_), pg_(o.pg_), rc_(o.rc_) { o.s_ = nullptr, o.pg_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return s_ != nullptr || pg_ != nullptr; }
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return s_; }  // the SQLite statement, nullptr on PostgreSQL
    PgStatement* pg() const { return pg_; }   // the PostgreSQL statement, nullptr on SQLite
    int step();  // kRow, kDone, or the engine's error (Database::fail maps it)
    // Ready to run again, its bindings cleared; `rebound`: every parameter is bound again before
    // the next step, so SQLite's are left to be written over.
    void reset(bool rebound = false);

    void bindInt64(int i, int64_t v);
    void bindDouble(int i, double v);
    // Text and keys stay where they are until the statement has run.
    void bindText(int i, std::string_view v);
    // An encoded key value (keycodec.h), compared byte by byte. A number key (isNumberKey) is kept
    // as its integer on both engines, so that index searches compare integers; any other key SQLite
    // keeps as text of the BINARY collation, so that its index search takes its memcmp fast path (a
    // blob takes the generic record comparison, about half the instructions of a get), and
    // PostgreSQL as bytea.
    void bindKey(int i, std::string_view v, bool numberKey);

    int64_t int64(int col) const;
    double real(int col) const;
    std::string_view text(int col) const;
    bool isNull(int col) const;
    int columns() const;  // of the result
    // A key column's encoded value, as bindKey stored it.
    void key(int col, std::string& out) const;

    int64_t changes() const;     // rows the last write changed
    int64_t insertedId() const;  // "$id" of the row the last INSERT made

private:
    sqlite3_stmt* s_ = nullptr;
    PgStatement* pg_ = nullptr;
    int rc_ = SQLITE_OK;
};

enum class Engine : uint8_t { Sqlite, Postgres };

// The longest identifier PostgreSQL keeps whole, in bytes; longer ones it cuts without a word.
inline constexpr size_t kPgNameMax = 63;

class PgConnection;

// The holds that an open transaction's writes kept in one table, for the transaction's end to give
// up (Database::commit, rollback).
struct KeptHolds {
    std::string table;   // the table's name in the database
    const void* owner;   // the Table whose holds they are
    int holdFd = -1;     // its holds file (SQLite), -1 when it has none open
    int64_t keep = 0;    // the row the table holds itself, which stays held (0: none)
};

class Database {
public:
    // The calling thread's connection to the database of `folder` (a native path): the folder's
    // SQLite file, or the PostgreSQL database its RVSYSTEM.INI names (pgengine.h). With create the
    // SQLite file is made when missing; otherwise a missing file gives nullptr and error 2.
    static Database* forFolder(const std::string& folder, bool create);
    // A connection of its own (outside the thread's list) to the SQLite file of `folder`, whatever
    // its RVSYSTEM.INI says: what a move to a server copies from.
    static std::unique_ptr<Database> openFile(const std::string& folder, bool create);
    // Closes the calling thread's connection to the database in `folder`, if it has one.
    static void closeFolder(const std::string& folder);
    // Closes the calling thread's connections (they are closed at thread end anyway).
    static void closeThreadConnections();
    // Makes the calling thread's connection list (so that it outlives what is made after it).
    static void prepareThread();

    ~Database();
    Engine engine() const { return engine_; }
    sqlite3* handle() const { return db_; }  // the SQLite connection, nullptr on PostgreSQL
    PgConnection* pg() const { return pg_; }
    const std::string& path() const { return path_; }
    // The database of a run's own folder (setScratchFolder when it opened): none but this process reads it.
    bool scratch() const { return scratch_; }
    int pageCacheKib() const { return scratch_ ? kScratchPageCacheKib : kPageCacheKib; }  // its page cache's size

    // Runs SQL without results; on failure sets the error state and returns false.
    bool exec(std::string_view sql, std::string_view file = {});
    // The same, retrying while another connection holds a lock that SQLite does not wait for itself.
    bool execPatiently(std::string_view sql, std::string_view file = {});
    // Sets the thread's error state from a failed step (or prepare) of this connection's statement
    // and returns the runtime's code (setSqliteError; the PostgreSQL engine maps its SQLSTATE).
    int fail(int rc, std::string_view file);
    std::string errorMessage() const;  // of the last failure, naming the key's index on 40

    // The data version: it changes with every commit to the database, this connection's and the
    // others'. readVersion() is the version of the connection's last read (inside a statement's
    // read, that read's) and costs no statement; dataVersion() begins a read to see the commits of
    // other connections since. Only equality means anything. On PostgreSQL both are the table's
    // change counter (pgengine.h), so they take the table.
    uint64_t readVersion(const std::string& table) const;
    uint64_t dataVersion(const std::string& table);
    // This connection's writes to a table, counted (and all raised by a rollback); the counter
    // stays at its address while the connection lives.
    uint64_t* writeCounter(const std::string& table) { return &writes_[table]; }
    void noteWrite(const std::string& table) { ++writes_[table]; }

    // The schema under which this SQLite connection reads the database of `other`, another SQLite
    // connection's file, attached at its first use (so that a walk's query joins a table of another
    // folder: Table::joinInWalk); "main" for this connection itself. "" when it cannot be: on
    // PostgreSQL, inside a transaction (SQLite attaches outside them only), or when the attach
    // fails (the error state left as it was).
    std::string attachedSchema(const Database& other);
    // The data version of an attached schema, as readVersion and dataVersion give this database's.
    uint64_t readVersionOf(const std::string& schema) const;
    uint64_t dataVersionOf(const std::string& schema);

    bool tableExists(const std::string& table);
    // The indexes made on a table and its columns, by name (buildKeys).
    std::vector<std::string> indexesOf(const std::string& table);
    std::vector<std::string> columnsOf(const std::string& table);
    // How the database would run a query: the plan's lines, each followed by ';'.
    std::string queryPlan(const std::string& sql);

    // After a table was made: what the engine keeps beside it (PostgreSQL: its change trigger).
    bool tableMade(const std::string& table, std::string_view file);
    // The highest row id the table has given (deleted rows count: ids are never given again), and
    // setting it, for a copy.
    int64_t lastRowId(const std::string& table);
    bool setLastRowId(const std::string& table, int64_t id, std::string_view file);
    // What follows the VALUES of a record's INSERT: on PostgreSQL the new row's id (Statement::insertedId)
    // and no error for a duplicate, which would end the transaction it is in (the engine tells it
    // as 40 all the same, pgengine.h).
    const char* insertTail() const { return engine_ == Engine::Sqlite ? "" : " ON CONFLICT DO NOTHING RETURNING \"$id\""; }

    // Whether the engine keeps `table` as a name of its own; otherwise false with error 36 for
    // `file`. PostgreSQL cuts identifiers at kPgNameMax bytes, so that longer names would meet there.
    bool keepsTableName(const std::string& table, std::string_view file) const;

    // The engine's words where its SQL differs: a key column's type and its empty value (a number
    // key on PostgreSQL: BIGINT).
    const char* keyType(bool numberKey) const {
        return engine_ == Engine::Sqlite ? "BLOB" : numberKey ? "BIGINT" : "BYTEA";
    }
    const char* emptyKey(bool numberKey) const {
        return engine_ == Engine::Sqlite ? "''" : numberKey ? "0" : "'\\x'::bytea";
    }
    // The key version (keycodec.h) that this engine's tables are stored with.
    int keyVersion() const;

    // One write transaction per connection: begin waits up to waitMs for the other writers (SQLite:
    // of the whole database; PostgreSQL: the other transactions over one of `tables`, so that
    // transactions over unrelated tables never wait for each other), then fails with 32.
    bool begin(int waitMs, const std::vector<std::string>& tables = {});
    // The end of the transaction, which gives up the holds its writes kept (kCommitGate).
    bool commit(std::span<const KeptHolds> kept = {});
    bool rollback(std::span<const KeptHolds> kept = {});
    bool inTransaction() const { return inTransaction_; }

    // The statements of the tables closed on this SQLite connection, kept by their SQL (at most
    // kKeptStatements), so that the next table of the same definition, or the next open, prepares
    // none of them again: a look-up that opens a table of its own for one read costs a read, not a
    // parse. takeStatement gives a kept statement (reset, nothing bound) to the caller alone, or
    // nullptr; keepStatement resets one and keeps it, or lets it go when the cache is full (and
    // always on PostgreSQL).
    static constexpr size_t kKeptStatements = 256;
    std::unique_ptr<Statement> takeStatement(std::string_view sql);
    void keepStatement(std::unique_ptr<Statement> s);

private:
    friend class PgConnection;
    Database() = default;
    Engine engine_ = Engine::Sqlite;
    bool scratch_ = false;
    sqlite3* db_ = nullptr;
    PgConnection* pg_ = nullptr;
    std::unique_ptr<PgConnection> pgOwned_;
    std::string path_;
    Statement dataVersion_;
    // A schema's version read while `pragma` (its PRAGMA data_version) has its read open.
    uint64_t versionWhileReading(Statement& pragma, const std::string& schema);
    Statement tableExists_;
    struct Attached {
        std::string path, schema;
        Statement dataVersion;  // PRAGMA <schema>.data_version
    };
    std::vector<std::unique_ptr<Attached>> attached_;
    std::unordered_multimap<std::string, std::unique_ptr<Statement>> kept_;
    std::unordered_map<std::string, uint64_t> writes_;
    bool inTransaction_ = false;
    // How long a statement waits for another connection's lock (busyWait in database.cpp), and
    // when the present wait began.
    int busyWaitMs_ = kBusyTimeoutMs;
    std::chrono::steady_clock::time_point busySince_;
    static int busyWait(void* self, int attempt);
};

// For a data folder on a PostgreSQL server: connects the calling thread and gives 0, or the error
// with the server's reason in the error state (fileErrorText); 0 at once for an SQLite folder.
int connectServer(const std::string& folder);

// The database the tables of `folder` live in, for people: "SQLite: <file>" or
// "PostgreSQL <user>@<host>:<port>/<database>".
std::string describeDatabase(const std::string& folder);

// Counts a statement the PostgreSQL engine ran (statementsRun, table.h).
void noteStatementRun();

// Maps an SQLite result to the runtime's error codes and sets the thread's error state:
// busy/locked 32, cannot open 2, permission/read-only 5, unique constraint 40, full/io/corrupt and
// everything else 90 with SQLite's code and message.
int setSqliteError(sqlite3* db, int rc, std::string_view file);

// The lock file of a table's holds, "<folder>/revikon.holds/<table>", opened for reading and writing
// (made when missing); the folder and the file get the office's modes (kOfficeFolderMode,
// kOfficeFileMode). The descriptor, or -1 with errno set.
int openHoldsFile(const std::string& folder, const std::string& table);

// Byte locks of a holds file, taken on its open file description (so that two opens of one file in
// a process exclude each other as two processes do, and a holder's locks go when it dies):
// `length` bytes from `start` (0: to the end of the file) as `type` (F_WRLCK, F_RDLCK or F_UNLCK).
// Without `wait` false with errno EAGAIN or EACCES when another holds one of them; a wait lets the
// process's other threads run meanwhile.
bool lockHoldBytes(int fd, short type, int64_t start, int64_t length = 1, bool wait = false);

// Byte 0 of a table's holds file, and row 0 of its holds on a server, is no row's: it is the
// table's commit gate. The end of a transaction closes the gate of each table whose rows its writes
// kept held (takes it exclusively) before the commit or rollback and opens it once it has given
// those rows up. A station that finds a row held passes the gate (shared) and tries the row once
// more: a row that is held because its transaction is ending is free then, so that the rows are
// given up as part of the commit, and nobody meets one held (43) that its writer has committed.
inline constexpr int64_t kCommitGate = 0;

// Opens an SQLite connection as sqlite3_open_v2 does, with SQLite's fallback that reads a
// double-quoted name it does not know as a text turned off (SQLITE_DBCONFIG_DQS_DML and _DDL): a
// misspelt column in quotes is an error, never the text of its name. Every SQLite connection of the
// system and its benchmarks is opened here. SQLite's result; *db as sqlite3_open_v2 leaves it.
int openSqlite(const std::string& path, sqlite3** db, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);

// "name" with embedded quotes doubled: any text is safe as an SQL identifier.
std::string quoteIdentifier(std::string_view name);

// ---- the statement's calls: SQLite inline, PostgreSQL through its engine ----

int pgStep(PgStatement* s);
void pgReset(PgStatement* s);
void pgBindInt64(PgStatement* s, int i, int64_t v);
void pgBindDouble(PgStatement* s, int i, double v);
void pgBindBytes(PgStatement* s, int i, std::string_view v, bool binary);
int64_t pgInt64(const PgStatement* s, int col);
double pgReal(const PgStatement* s, int col);
std::string_view pgText(const PgStatement* s, int col);
bool pgIsNull(const PgStatement* s, int col);
int pgColumns(const PgStatement* s);
bool pgIsInteger(const PgStatement* s, int col);
int64_t pgChanges(const PgStatement* s);
int64_t pgInsertedId(const PgStatement* s);

inline int Statement::step() {
    if (pg_) [[unlikely]]
        return pgStep(pg_);
    return sqlite3_step(s_);
}
inline void Statement::reset(bool rebound) {
    if (pg_) [[unlikely]]
        return pgReset(pg_);
    if (s_) {
        sqlite3_reset(s_);
        if (!rebound) sqlite3_clear_bindings(s_);
    }
}
inline void Statement::bindInt64(int i, int64_t v) {
    if (pg_) [[unlikely]]
        return pgBindInt64(pg_, i, v);
    sqlite3_bind_int64(s_, i, v);
}
inline void Statement::bindDouble(int i, double v) {
    if (pg_) [[unlikely]]
        return pgBindDouble(pg_, i, v);
    sqlite3_bind_double(s_, i, v);
}
inline void Statement::bindText(int i, std::string_view v) {
    if (pg_) [[unlikely]]
        return pgBindBytes(pg_, i, v, false);
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}
inline int64_t Statement::int64(int col) const {
    if (pg_) [[unlikely]]
        return pgInt64(pg_, col);
    return sqlite3_column_int64(s_, col);
}
inline double Statement::real(int col) const {
    if (pg_) [[unlikely]]
        return pgReal(pg_, col);
    return sqlite3_column_double(s_, col);
}
inline std::string_view Statement::text(int col) const {
    if (pg_) [[unlikely]]
        return pgText(pg_, col);
    const unsigned char* t = sqlite3_column_text(s_, col);
    return {t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(s_, col))};
}
inline bool Statement::isNull(int col) const {
    if (pg_) [[unlikely]]
        return pgIsNull(pg_, col);
    return sqlite3_column_type(s_, col) == SQLITE_NULL;
}
inline int Statement::columns() const {
    if (pg_) [[unlikely]]
        return pgColumns(pg_);
    return sqlite3_column_count(s_);
}
inline int64_t Statement::changes() const {
    if (pg_) [[unlikely]]
        return pgChanges(pg_);
    return sqlite3_changes(sqlite3_db_handle(s_));
}
inline int64_t Statement::insertedId() const {
    if (pg_) [[unlikely]]
        return pgInsertedId(pg_);
    return sqlite3_last_insert_rowid(sqlite3_db_handle(s_));
}

}  // namespace rv::storage
