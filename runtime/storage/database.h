#pragma once
// The SQLite database of a data folder, as one thread sees it: one connection per thread and folder
// (threads of a process share no table state; they meet as workstations do, through the file).
// WAL mode, a busy timeout, and the Norwegian collations registered on every connection.
// The database file is named kDatabaseFile in its folder. The folder and the database's files
// (with its -wal and -shm files) belong to the office: a new database file gets kOfficeFileMode
// whatever the umask, and opening narrows the folder to kOfficeFolderMode and the files to
// kOfficeFileMode (paths.h), so that nobody outside the office's group reads them.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rv::storage {

inline constexpr const char* kDatabaseFile = "revikon.db";
inline constexpr int kBusyTimeoutMs = 5000;

// A prepared statement, reset after every use so that no read stays open between calls.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& o) noexcept : s_(o.s_), rc_(o.rc_) { o.s_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return s_ != nullptr; }
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return s_; }
    int step() { return sqlite3_step(s_); }
    void reset() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }

private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_OK;
};

class Database {
public:
    // The calling thread's connection to the database in `folder` (a native path). With create the
    // database file is made when missing; otherwise a missing file gives nullptr and error 2.
    static Database* forFolder(const std::string& folder, bool create);
    // Closes the calling thread's connection to the database in `folder`, if it has one.
    static void closeFolder(const std::string& folder);
    // Closes the calling thread's connections (they are closed at thread end anyway).
    static void closeThreadConnections();
    // Makes the calling thread's connection list (so that it outlives what is made after it).
    static void prepareThread();

    ~Database();
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

    // Runs SQL without results; on failure sets the error state and returns false.
    bool exec(std::string_view sql, std::string_view file = {});
    // The same, retrying while another connection holds a lock that SQLite does not wait for itself.
    bool execPatiently(std::string_view sql, std::string_view file = {});

    // The data version: it changes with every commit to the database, this connection's and the
    // others'. readVersion() is the version of the connection's last read (inside a statement's
    // read, that read's) and costs no statement; dataVersion() begins a read to see the commits of
    // other connections since. Only equality means anything.
    uint64_t readVersion() const;
    uint64_t dataVersion();
    // This connection's writes to a table, counted (and all raised by a rollback); the counter
    // stays at its address while the connection lives.
    uint64_t* writeCounter(const std::string& table) { return &writes_[table]; }
    void noteWrite(const std::string& table) { ++writes_[table]; }

    bool tableExists(const std::string& table);

    // One write transaction per connection: begin waits up to waitMs for the other writers.
    bool begin(int waitMs);
    bool commit();
    bool rollback();
    bool inTransaction() const { return inTransaction_; }

private:
    Database() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    Statement dataVersion_;
    Statement tableExists_;
    std::unordered_map<std::string, uint64_t> writes_;
    bool inTransaction_ = false;
};

// Maps an SQLite result to the runtime's error codes and sets the thread's error state:
// busy/locked 32, cannot open 2, permission/read-only 5, unique constraint 40, full/io/corrupt and
// everything else 90 with SQLite's code and message.
int setSqliteError(sqlite3* db, int rc, std::string_view file);

// The lock file of a table's holds, "<folder>/revikon.holds/<table>", opened for reading and writing
// (made when missing); the folder and the file get the office's modes (kOfficeFolderMode,
// kOfficeFileMode). The descriptor, or -1 with errno set.
int openHoldsFile(const std::string& folder, const std::string& table);

// "name" with embedded quotes doubled: any text is safe as an SQL identifier.
std::string quoteIdentifier(std::string_view name);

}  // namespace rv::storage
