#pragma once
// The PostgreSQL engine behind Database and Statement (database.h), for offices whose workstations
// are several machines: the data folder's RVSYSTEM.INI chooses it and names the server,
//
//   [Revikon Database]
//   Engine=PostgreSQL
//   Host=db.kontor.lan        (a host name, or the folder of the server's Unix socket)
//   Port=5432
//   Name=revikon              (the database)
//   User=revikon
//   Password=rvs1:...         (sealed as the other stored passwords are; none for peer/trust logins)
//   Schema=public             (the schema that holds the folder's tables)
//
// and everything else stays as the SQLite engine does it: the same tables and columns (BIGINT for
// integers, DOUBLE PRECISION, TEXT compared byte by byte, BYTEA for the encoded keys, which compare
// byte by byte as SQLite's blobs do), the same statements with "?N" parameters (rewritten to "$N"
// when prepared) and every value bound, never written into the SQL.
//
// Engine differences:
//  - A statement runs when it is first stepped and brings its whole result (a walk's batch) at once;
//    nothing stays open on the server between calls. A long walk outside a transaction sends the
//    read of its next batch before it decodes the present one (sendAhead), so that the server reads
//    while this process decodes; whatever else the connection does first throws that read away.
//  - Holds are session advisory locks (pg_try_advisory_lock on the table's name and the row): the
//    server frees them when the holder's connection ends, however the holder ends, and they need no
//    shared file system. A holds table would outlive a killed holder until someone cleaned it.
//  - Writers lock rows, not the database: a transaction over one table never waits for another
//    station's transaction over another table. begin() waits for nobody; inside the transaction a
//    write that meets a row another transaction has written waits up to the begin's wait and then
//    fails with 32, as the begin of the SQLite engine does.
//  - Another station's change is seen by LISTEN/NOTIFY: every table has a statement trigger that
//    notifies "rv_changes" with its name at commit; the connection counts what it is told per table
//    and that count is the table's data version (readVersion/dataVersion), read without a statement;
//    what was told before a statement's result came counts with that read.
//  - The server keeps 63 bytes of a name (kPgNameMax) and cuts the rest without a word, so that two
//    long names would be one table: a table's name longer than that is refused (36) on this engine,
//    and an index name that would be longer is cut and ended by a hash of the whole (indexName).
//  - A connection lost in the middle of a transaction has been rolled back by the server: the next
//    statement and the commit report it (90 with the server's text) and the next begin connects again.
//
// Tests: with $REVIKON_PG_TEST (libpq connection text), every data folder without a section of its
// own is a schema of that server ("rv_" and a hash of the folder's path), made on first use.

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

class Database;

// A condition of the program's own text with the table's field and memo names that stand in it
// unquoted put in quotes: SQLite takes them in any case, PostgreSQL folds them to lower case, while
// the columns are named as the fields are. Texts in quotes and other words stay as they are.
std::string quoteColumnNames(std::string_view condition, const TableDef& def);

inline constexpr const char* kEngineSection = "Revikon Database";

struct PgSettings {
    bool chosen = false;
    std::string host, port, name, user, password, schema = "public";
    std::string conninfo;  // libpq connection text, when given whole (tests)
    std::string describe() const;  // for messages: "PostgreSQL revikon@host:port/name"
};

// The engine section of `folder`'s RVSYSTEM.INI (or the test server). False with the error state set
// when the section chooses PostgreSQL but its password cannot be opened.
bool readPgSettings(const std::string& folder, PgSettings& out);

// Opens sealed passwords; set by the layer that owns the secrets (data/integrity), since the storage
// cannot open them itself. Without it a sealed password is refused.
void setSecretOpener(std::function<std::optional<std::string>(std::string_view)> opener);

// A connection to the server, or nullptr with the error state set (5 when the server refuses the
// login, 90 with the server's text when it cannot be reached).
PGconn* pgConnect(const PgSettings& settings);

class PgStatement;

class PgConnection {
public:
    // Connects and prepares the folder's schema; nullptr with the error state set (5 when the
    // server refuses the login, 90 with the server's text when it cannot be reached).
    static std::unique_ptr<PgConnection> open(const PgSettings& settings, Database& owner);
    ~PgConnection();

    PgStatement* prepare(std::string_view sql, int& rc);
    static void finalize(PgStatement* s);
    bool exec(std::string_view sql, std::string_view file);
    int fail(std::string_view file);
    std::string errorMessage() const { return message_; }
    PGconn* conn() const { return conn_; }
    const std::string& schema() const { return schema_; }

    // BEGIN, then the transaction's claim on each of `tables` (transaction advisory locks, taken in
    // name order), waiting up to waitMs for another transaction's; the lock timeout of its writes
    // is waitMs too.
    bool begin(int waitMs, const std::vector<std::string>& tables);
    // COMMIT or ROLLBACK with the holds that the transaction's writes kept given up, in one round
    // trip: each table's gate (kCommitGate) closed before the end and opened after its rows.
    bool commit(std::string_view file, std::span<const KeptHolds> kept = {});
    bool rollback(std::span<const KeptHolds> kept = {});
    // Inside a transaction: waits until no other transaction makes or changes the table `name`
    // (what the SQLite engine's one writer gives at once); false with the error state set for
    // `file` (32 when that transaction outlasts the begin's wait).
    bool lockName(const std::string& name, std::string_view file);
    // After a CREATE TABLE (or a copy): the trigger that tells the others of its changes.
    bool tableMade(const std::string& table, std::string_view file);

    // The count of changes of a table that other connections committed, as told so far / after
    // reading what the server has told since.
    uint64_t changeCount(const std::string& table) const;
    uint64_t changeCountNow(const std::string& table);

    // Holds: a row of a table held by `owner` (a Table of this thread); false with errno EAGAIN when
    // another owner (of this or another connection) holds it. A row another connection holds is
    // tried once more past the table's gate, which a transaction that is ending keeps closed until
    // it has given its rows up. `shared`: a write's claim (Table::claimForWrite), which other
    // claims share and only a hold (exclusive) keeps out; an owner's hold covers its claim.
    bool lockRow(const std::string& table, int64_t row, const void* owner, bool shared = false);
    void unlockRow(const std::string& table, int64_t row, const void* owner, bool shared = false);
    // Every row `owner` holds or claims in the table but its hold of `keep` (0: every row).
    void unlockAll(const std::string& table, const void* owner, int64_t keep = 0);

    // The highest row id a table has given, and setting it (copies keep it).
    int64_t lastRowId(const std::string& table);
    bool setLastRowId(const std::string& table, int64_t id);

    static const char* const kTableExistsSql;
    static const char* const kIndexesSql;
    static const char* const kColumnsSql;

    // For the statements: the result of running one, with the connection's error kept.
    PGresult* run(const std::string& name, int params, const char* const* values, const int* lengths, const int* formats);
    PGresult* query(const char* sql, std::initializer_list<std::string> values);
    // The name of the engine's own query `sql` in this session, prepared on its first use; nullptr
    // with the failure noted when it cannot be prepared.
    const std::string* queryName(const char* sql, int params);
    bool succeeds(const char* sql, std::initializer_list<std::string> values);
    PGresult* framed(const std::function<bool()>& send);
    PGresult* runFramed(const std::string& name, int params, const char* const* values, const int* lengths, const int* formats);
    void noteFailure(const PGresult* r);
    int duplicateOf(PgStatement& s);

    // A read sent ahead: outside a transaction, `s` as bound now is sent at once and its result
    // left to come while the caller does other work; the next step of `s` with the same parameters
    // takes it (one read, counted then), and any other use of the connection first throws it away,
    // so that nothing the connection does falls between the read and its use. False when nothing
    // was sent.
    bool sendAhead(PgStatement& s);
    void dropAhead();
    // While a read sent ahead comes: what has arrived is taken in, so that the server is not held
    // up by a full socket.
    void feedAhead() {
        if (ahead_) (void)(PQconsumeInput(conn_) && PQisBusy(conn_));
    }

private:
    PgConnection() = default;
    friend int pgStep(PgStatement* s);
    void readNotifications();
    void takeNotifications();
    bool startSession();
    bool reconnect();
    bool ready(PgStatement& s);
    PGresult* takeAhead(PgStatement& s);
    PGresult* endWithHolds(const char* end, std::span<const KeptHolds> kept);
    // The rows `owner` holds (`rows`) and claims (`claimed`) in the table but its hold of `keep`,
    // out of held_, appended as the items of a bigint array ("1,2").
    void takeHeld(const std::string& table, const void* owner, int64_t keep, std::string& rows, std::string& claimed);

    PGconn* conn_ = nullptr;
    PgStatement* ahead_ = nullptr;  // whose read was sent ahead and not yet taken
    Database* owner_ = nullptr;
    std::string schema_;
    std::string message_, state_;
    int nextName_ = 0;
    int generation_ = 0;  // sessions made again after a lost connection
    std::unordered_map<std::string, uint64_t> changes_;
    // The holds and claims of this connection's tables: who has which row, so that two tables of
    // one thread keep each other out as two processes do (the server's locks are the connection's).
    // Each is one lock on the server (shared ones are counted there).
    struct Held {
        const void* owner;
        bool shared;
    };
    std::multimap<std::pair<std::string, int64_t>, Held> held_;
    // The statements of query(), prepared on their first use in the session: the name of each by
    // its text (a hold's lock runs once for every write outside a transaction, and planning it
    // again each time cost the server more than running it).
    std::unordered_map<std::string, std::string> queries_;
};

// A prepared statement and its last result.
class PgStatement {
public:
    PgConnection* conn = nullptr;
    std::string name, text;
    int generation = 0;  // of the session it was prepared on
    int params = 0;
    bool returnsId = false;  // an INSERT ... RETURNING "$id": stepping it gives kDone
    bool writes = false;     // INSERT, UPDATE or DELETE
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<std::string> owned;  // numbers as their binary images
    PGresult* result = nullptr;
    std::vector<Oid> types;  // of the result's columns, read once a result
    int row = -1, rows = 0;
    int64_t changed = 0, insertedId = 0;
    std::vector<std::string> sentAhead;  // the parameters of the read sent ahead, as sent
    bool fromAhead = false;              // the last run's result is that read's
};

// For the walk: the rows of the present result, standing on one of them, and whether the result
// came from a read sent ahead (PgConnection::sendAhead).
int pgRowCount(const PgStatement* s);
void pgSeekRow(PgStatement* s, int row);
bool pgFromAhead(const PgStatement* s);

// A PostgreSQL row's columns, for readRecord (rowcodec.cpp).
struct PgColumns {
    const PgStatement* s;
    explicit PgColumns(const PgStatement* st) : s(st) {}
    int64_t int64(int i) const;
    double real(int i) const;
    std::string_view text(int i) const;
};

}  // namespace rv::storage
