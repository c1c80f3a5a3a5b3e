#include "runtime/storage/table.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/storage/bytes.h"
#include "runtime/storage/database.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/pgengine.h"
#include "runtime/storage/rowcodec.h"
#include "runtime/storage/tablecopy.h"

namespace rv::storage {

struct Table::Row {
    int64_t row = 0;
    int64_t version = 0;
    std::string image;
    std::vector<std::string> memos;
    bool partial = false;  // read through a projection (RecordReader::partial)
    // A walk's row: the records of its joinInWalk joins, found or not.
    struct Joined {
        int64_t row = 0, version = 0;
        bool found = false;
        bool partial = false;  // read through the join's projection
        std::string image;
        std::vector<std::string> memos;
    };
    std::vector<Joined> joined;
};

// A WalkJoin::whole join's records, read in its table's row order: per record its row, version
// and the bytes of the fields its projection reads (`stride` bytes a record in `bytes`), found by
// the key's value (the first record by row of a value that repeats); the data version and this
// connection's writes of the table when they were read.
struct Table::JoinedAhead {
    std::unordered_map<int64_t, uint32_t> at;
    std::string bytes;
    size_t stride = 0;
    bool read = false;
    uint64_t version = 0, writes = 0;
};

struct Table::Kept {
    // By the value asked for: the key's encoded value followed by the key's number
    // (two bytes), so that a value found again is one hash, not a search of a tree of pairs. None:
    // not found.
    std::unordered_map<std::string, std::optional<Row>> rows;
    std::string probe;  // the value being asked for, its room kept from one get to the next
    uint64_t writes = 0, dataVersion = 0;
    std::chrono::steady_clock::time_point checkedAt;
};

struct Table::Walk {
    enum class Start { Edge, From, At };
    int key = kRecordOrder;
    Start start = Start::Edge;
    std::string startKey;
    int64_t startRow = 0;
    bool positioned = false;  // a record was read: lastKey/lastRow are where the walk stands
    // The key value of that record in the walk's key, encoded from its cached row (at lastIndex)
    // only when a seek or a put needs it: reads do not bring the key column.
    std::string lastKey;
    bool lastKeyPending = false;
    size_t lastIndex = 0;
    int64_t lastRow = 0;
    bool pastEnd = false;     // the last step in direction `forward` found nothing more
    bool forward = true;
    std::vector<Row> cache;
    size_t cacheSize = 0, cursor = 0;
    bool cacheForward = true;
    uint64_t dataVersion = 0;  // of the read that brought the batch
    uint64_t writes = 0;       // this connection's writes to the table then
    uint64_t joinedWrites = 0;  // and to the tables of joinInWalk's joins
    std::chrono::steady_clock::time_point checkedAt;
    int batch = 1;
    bool endAfter = false;     // the read found nothing after its last row
    bool asked = false;        // the next batch's length is what the caller asked for (readAhead)
    // On a server, the read of the batch after this one sent ahead (PgConnection::sendAhead): the
    // version, this connection's writes and the time when it was sent.
    uint64_t aheadVersion = 0, aheadWrites = 0;
    std::chrono::steady_clock::time_point aheadAt;
    Row aheadFrom;       // the row it goes on from
    bool aheadSent = false;
    bool aheadLost = false;  // one was thrown away (something else ran between): no more for this walk
    size_t oneRead = 0;        // steps still served as part of the read that brought the batch
    std::unordered_set<int64_t> skip;  // rows this table moved ahead of the walk by a put

    // A fresh walk in `key`'s order that keeps the cache's rows, so that their buffers are reused.
    void restart(int order) {
        std::vector<Row> rows = std::move(cache);
        *this = Walk();
        cache = std::move(rows);
        key = order;
    }
};

namespace {

// The rows a walk on SQLite reads at most at once: 256, and up to 1,024 for records small enough
// that so many stay within 512 KiB (each read of a batch starts a statement again: a walk of a
// register of small records went 2 % faster in batches of 1,024).
constexpr int kMaxBatch = 256;
constexpr int kMaxSmallBatch = 1024;
constexpr size_t kBatchBytes = 512 * 1024;
int maxBatch(const TableDef& def) {
    return static_cast<int>(std::clamp<size_t>(kBatchBytes / std::max<size_t>(def.recordSize, 1), kMaxBatch, kMaxSmallBatch));
}
// On a server: a fresh walk's first read, enough for a small table in one round trip without
// bringing thousands of rows to a caller that wants the first; the reads after it, large enough
// that the round trips of a long walk cost little beside its rows (1,024: a walk of 100,000
// records took 2.9 times raw libpq's one read, 4,096: 1.65-1.95).
constexpr int kFirstServerBatch = 1024;
constexpr int kMaxServerBatch = 4096;
// A cached batch is served without asking the database whether another connection committed for
// this long after the last look; this connection's own writes drop it at once.
constexpr auto kFreshFor = std::chrono::milliseconds(50);
constexpr int kTokenHeader = 4 + 2 + 8 + 1;

enum Slot { ByRow, Insert, Update, Delete, Count, VersionOf, FirstGetByKey };

std::string positionToken(int key, int64_t row, const std::string* keyValue) {
    bool withKey = keyValue && keyValue->size() + kTokenHeader <= kMaxPositionSize;
    char head[kTokenHeader] = {'R', 'V', 'P', '1', static_cast<char>(key & 0xFF), static_cast<char>((key >> 8) & 0xFF)};
    for (int i = 0; i < 8; ++i) head[6 + i] = static_cast<char>((static_cast<uint64_t>(row) >> (8 * i)) & 0xFF);
    head[14] = withKey ? '\1' : '\0';
    std::string t;
    t.reserve(kTokenHeader + (withKey ? keyValue->size() : 0));
    t.append(head, kTokenHeader);
    if (withKey) t += *keyValue;
    return t;
}

bool parseToken(const std::string& t, int& key, int64_t& row, bool& hasKey, std::string& keyValue) {
    if (t.size() < kTokenHeader || t.compare(0, 4, "RVP1") != 0) return false;
    key = static_cast<int16_t>(static_cast<uint8_t>(t[4]) | (static_cast<uint8_t>(t[5]) << 8));
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r |= static_cast<uint64_t>(static_cast<uint8_t>(t[6 + i])) << (8 * i);
    row = static_cast<int64_t>(r);
    hasKey = t[14] == '\1';
    keyValue = t.substr(kTokenHeader);
    return true;
}

int compareKeys(const std::string& a, int64_t rowA, const std::string& b, int64_t rowB) {
    int c = a.compare(b);
    if (c != 0) return c;
    return rowA < rowB ? -1 : rowA > rowB ? 1 : 0;
}

struct ThreadTables {
    std::vector<std::unique_ptr<Table>> tables;
    ThreadTables() {
        // Thread-local objects are destroyed in the reverse order of their making: make the error
        // state and the connections first, so they outlive the tables at thread end.
        (void)errorState();
        Database::prepareThread();
    }
    ~ThreadTables() {
        // Tables close before the thread's connections go.
        tables.clear();
    }
};

ThreadTables& threadTables() {
    thread_local ThreadTables t;
    return t;
}

// The transactions the thread has begun: what tells one of its transactions from the next.
thread_local uint64_t transactionsBegun = 0;

struct ThreadTransaction {
    std::vector<Database*> databases;
    // The version each table's current record had before its first write in the transaction: a
    // rollback puts it back, so that the record's next write is not taken for another's change.
    struct Written {
        Table* table;
        int64_t row, version;
    };
    std::vector<Written> written;
    // The (table, row) pairs of `written`, so that a transaction of many writes notes each row in
    // constant time.
    struct WrittenHash {
        size_t operator()(const std::pair<const Table*, int64_t>& w) const {
            return std::hash<const void*>()(w.first) ^ (std::hash<int64_t>()(w.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_set<std::pair<const Table*, int64_t>, WrittenHash> writtenRows;
    std::vector<Table*> keeping;  // tables that keep the bytes of rows written in the transaction
    bool bulk = false;            // the database's page cache raised for the transaction (kBulkCacheKib)
};

ThreadTransaction& threadTransaction() {
    thread_local ThreadTransaction t;
    return t;
}

}  // namespace

// ---- locations ----

TableLocation locateTable(std::string_view diskName) {
    std::string name(diskName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::replace(name.begin(), name.end(), '\\', '/');
    TableLocation loc;
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (slash != std::string::npos) loc.folder = nativePath(name.substr(0, slash + 1));
    if (base.size() > 4 && sameNameIgnoringCase(base.substr(base.size() - 4), ".tps")) base.resize(base.size() - 4);
    base = upperText(base);
    bool valid = !base.empty() && base.size() <= 128 && base[0] != '$' && base != "." && base != ".." &&
                 !sameNameIgnoringCase(base.substr(0, std::min<size_t>(7, base.size())), "sqlite_");
    for (unsigned char c : base)
        if (c < 0x20 || c == 0x7F) valid = false;
    if (!valid) {
        setError(err::InvalidFilespec, diskName);
        return {};
    }
    loc.table = std::move(base);
    return loc;
}

std::vector<std::string> tablesMatching(std::string_view pattern) {
    std::string text(pattern);
    std::replace(text.begin(), text.end(), '\\', '/');
    const size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : nativePath(text.substr(0, slash + 1));
    const std::string glob = upperText(slash == std::string::npos ? text : text.substr(slash + 1));
    Database* db = Database::forFolder(folder, false);
    std::vector<std::string> out;
    if (!db) {
        clearError();
        return out;
    }
    for (std::string& t : storedTables(*db))
        if (::fnmatch(glob.c_str(), upperText(t).c_str(), 0) == 0) out.push_back(std::move(t));
    std::sort(out.begin(), out.end());
    return out;
}

bool tableExists(std::string_view diskName) {
    TableLocation loc = locateTable(diskName);
    if (loc.table.empty()) return false;
    Database* db = Database::forFolder(loc.folder, false);
    bool found = db && db->keepsTableName(loc.table, diskName) && db->tableExists(loc.table);
    clearError();
    return found;
}

// ---- the table ----

Table::Table(const TableDef& def)
    : def_(def), record_(new unsigned char[def.recordSize ? def.recordSize : 1]), reader_(std::make_unique<RecordReader>(fullReader(def))) {
    memos_.resize(def_.memos.size());
    one_ = std::make_unique<Row>();
    if (FileDriver::handles(def_.driver)) file_ = std::make_unique<FileDriver>(def_, record_.get());
    if (OdbcDriver::handles(def_.driver)) odbc_ = std::make_unique<OdbcDriver>(def_, record_.get(), memos_);
    clearRecordImage(def_, record_.get());
    cleared_.assign(reinterpret_cast<const char*>(record_.get()), def_.recordSize);
}

Table::~Table() {
    release();
    if (holdFd_ >= 0) ::close(holdFd_);
}

void Table::clearRecord() {
    std::memcpy(record_.get(), cleared_.data(), cleared_.size());
    for (auto& m : memos_) m.clear();
}

bool Table::isOpen() const { return odbc_ ? odbc_->isOpen() : file_ ? file_->isOpen() : db_ != nullptr; }
std::string Table::openName() const { return odbc_ ? odbc_->openName() : file_ ? file_->openName() : openName_; }

int Table::locate(std::string& folder, std::string& table, Database*& db, bool create) {
    std::string name = diskName();
    TableLocation loc = locateTable(name);
    if (loc.table.empty()) return errorCode();
    db = Database::forFolder(loc.folder, create);
    if (!db || !db->keepsTableName(loc.table, name)) return errorCode();
    folder = loc.folder.empty() ? workingFolder() : loc.folder;
    table = loc.table;
    return 0;
}

int Table::locateExisting(std::string& name, std::string& folder, std::string& table, Database*& db) {
    name = diskName();
    if (int rc = locate(folder, table, db, false)) return rc;
    if (!db->tableExists(table)) return failWith(err::FileNotFound, name);
    return 0;
}

// Rolls back what this call began and returns the error that made it fail.
int Table::undo(Database* db, bool ownTransaction) {
    ErrorState e = errorState();
    if (ownTransaction) db->rollback();
    restoreErrorState(e);
    return e.code ? e.code : failWith(err::FileSystemError, def_.label);
}

// Stores the definition's layout and key signatures with the table, which open() compares.
bool Table::storeSignatures(Database* db, const std::string& table, const std::string& name) {
    Statement meta(*db, "INSERT INTO \"$tables\"(name, layout, keys, \"collation\") VALUES(?1,?2,?3,?4) ON CONFLICT(name) DO UPDATE SET "
                        "layout=excluded.layout, keys=excluded.keys, \"collation\"=excluded.\"collation\"");
    std::string layout = def_.layoutSignature(), keys = def_.keySignature();
    meta.bindText(1, table);
    meta.bindText(2, layout);
    meta.bindText(3, keys);
    meta.bindInt64(4, db->keyVersion());
    int rc = meta.step();
    if (rc == kDone) return true;
    db->fail(rc, name);
    return false;
}

// After 40: which unique key refused the record. The engine's message names its column ("... failed:
// KUNDE.$k:NR_KEY", several joined by ", ", from SQLite; Key ("$k:NR_KEY")=... in PostgreSQL's
// detail), matched whole, since one key's name may begin with another's.
void Table::noteDuplicateKey(const std::string& message) {
    for (const auto& k : def_.keys) {
        if (!k.unique()) continue;
        const std::string column = "$k:" + k.name;
        for (size_t at = message.find(column); at != std::string::npos; at = message.find(column, at + 1)) {
            const size_t end = at + column.size();
            if (end == message.size() || message[end] == ',' || message[end] == '"') {
                duplicateKey_ = def_.prefix + ':' + k.name;
                return;
            }
        }
    }
}

int Table::acquire(int mode) {
    if (used == 0) {
        int rc = open(mode);
        if (rc != 0) return rc;
    }
    ++used;
    return 0;
}

void Table::releaseUse() {
    if (used > 0 && --used == 0) close();
}

int Table::open(int mode) {
    if (odbc_) return odbc_->open(mode);
    if (file_) return file_->open(mode);
    if (isOpen()) return failWith(err::FileAlreadyOpen, openName_);
    std::string name, folder, table;
    Database* db = nullptr;
    if (int rc = locateExisting(name, folder, table, db)) return rc;

    static constexpr std::string_view kSignatures = "SELECT layout, keys, \"collation\" FROM \"$tables\" WHERE name=?1";
    std::unique_ptr<Statement> kept = db->takeStatement(kSignatures);
    if (!kept) kept = std::make_unique<Statement>(*db, kSignatures);
    struct Keep {  // the statement back to the connection's cache, reset, whatever the outcome
        Database* db;
        std::unique_ptr<Statement>& s;
        ~Keep() { db->keepStatement(std::move(s)); }
    } keep{db, kept};
    Statement& meta = *kept;
    meta.bindText(1, table);
    int rc = meta.step();
    if (rc != kRow) {
        if (rc != kDone) return db->fail(rc, name);
        return failWith(err::InvalidRecordDeclaration, name);
    }
    auto text = [&](int col) { return std::string(meta.text(col)); };
    if (text(0) != def_.layoutSignature()) return failWith(err::InvalidRecordDeclaration, name);
    if (text(1) != def_.keySignature() || meta.int64(2) != db->keyVersion())
        return failWith(err::RebuildKeys, name);

    db_ = db;
    table_ = table;
    writes_ = db->writeCounter(table);
    folder_ = folder;
    openName_ = name;
    mode_ = mode;
    current_ = {};
    dropWalk();
    if (db->scratch()) noteUnindexed();
    return succeeded();
}

int Table::create() { return create(kBusyTimeoutMs); }

int Table::create(int waitMs) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->create();
    std::string name = diskName();
    std::string folder, table;
    Database* db = nullptr;
    if (int rc = locate(folder, table, db, true)) return rc;
    if (db->tableExists(table)) return succeeded();
    bool ownTransaction = !db->inTransaction();
    if (ownTransaction && !db->begin(waitMs)) return errorCode();
    if (db->pg() && !db->pg()->lockName(table, name)) return undo(db, ownTransaction);
    if (db->tableExists(table)) {  // another process made it while this one waited to write
        if (ownTransaction) db->commit();
        return succeeded();
    }
    bool done = db->exec(createTableSql(def_, "main", table, db->engine()), name) && db->tableMade(table, name);
    for (const auto& k : def_.keys) done = done && db->exec(createIndexSql(def_, k, "main", table, db->engine()), name);
    if (!done || !storeSignatures(db, table, name)) return undo(db, ownTransaction);
    if (ownTransaction && !db->commit()) return errorCode();
    return succeeded();
}

// A table's statements handed to its connection's cache (Database::keepStatement), the list left empty.
static void keepStatements(Database* db, std::vector<std::unique_ptr<Statement>>& statements) {
    if (db)
        for (auto& s : statements) db->keepStatement(std::move(s));
    statements.clear();
}

int Table::close() {
    if (odbc_) return odbc_->close();
    if (file_) return file_->close();
    queuedPuts_.clear();  // their claims end with the table's below
    release();
    if (holdFd_ >= 0) {
        ::close(holdFd_);  // gives up every byte of the table
        holdFd_ = -1;
    }
    if (PgConnection* pg = db_ ? db_->pg() : nullptr) pg->unlockAll(table_, this);
    keepsBytes_ = false;
    claimedTo_ = 0;
    keepStatements(db_, statements_);
    keepStatements(db_, filtered_);
    if (db_ && queuedInsert_) db_->keepStatement(std::move(queuedInsert_));
    queuedInsert_.reset();
    dropQueued();
    partialPuts_.clear();
    queuedPutSets_.clear();
    queuedUpdates_.clear();
    versionsOf_.reset();
    kept_.reset();
    filter_.clear();
    filterParams_.clear();
    filterBlobs_.clear();
    projection_.reset();
    keysProjected_ = false;
    walkJoins_.clear();
    joinReaders_.clear();
    joinSchemas_.clear();
    joinAhead_.clear();
    joinedColumns_ = 0;
    joinedRow_ = nullptr;
    walk_.reset();
    spare_.reset();
    indexesDeferred_ = false;
    unindexed_.clear();
    db_ = nullptr;
    current_ = {};
    return succeeded();
}

int Table::requireOpen() {
    if (!db_) return failWith(err::FileNotOpen, def_.label);
    return 0;
}

int Table::requireWritable() {
    if (int rc = requireOpen()) return rc;
    if ((mode_ & 0x0F) == 0) return failWith(err::AccessDenied, openName_);
    return 0;
}

std::string Table::sqlFor(int slot) const {
    const std::string t = quoteIdentifier(table_);
    const std::string cols = selectColumns(def_);
    switch (slot) {
        case ByRow: return "SELECT " + cols + " FROM " + t + " WHERE \"$id\"=?1";
        case Insert: {
            std::string names = "\"$ver\"", values = "1";
            int n = 0;
            for (const auto& f : def_.fields) names += ',' + quoteIdentifier(f.name), values += ",?" + std::to_string(++n);
            for (const auto& m : def_.memos) names += ',' + quoteIdentifier(m.name), values += ",?" + std::to_string(++n);
            for (const auto& k : def_.keys) names += ',' + keyColumn(k), values += ",?" + std::to_string(++n);
            return "INSERT INTO " + t + '(' + names + ") VALUES(" + values + ')' + db_->insertTail();
        }
        case Update: {
            std::string sets = "\"$ver\"=\"$ver\"+1";
            int n = 0;
            for (const auto& f : def_.fields) sets += ',' + quoteIdentifier(f.name) + "=?" + std::to_string(++n);
            for (const auto& m : def_.memos) sets += ',' + quoteIdentifier(m.name) + "=?" + std::to_string(++n);
            for (const auto& k : def_.keys) sets += ',' + keyColumn(k) + "=?" + std::to_string(++n);
            return "UPDATE " + t + " SET " + sets + " WHERE \"$id\"=?" + std::to_string(n + 1) + " AND \"$ver\"=?" +
                   std::to_string(n + 2);
        }
        case Delete: return "DELETE FROM " + t + " WHERE \"$id\"=?1 AND \"$ver\"=?2";
        case Count: return "SELECT count(*) FROM " + t;
        case VersionOf: return "SELECT \"$ver\" FROM " + t + " WHERE \"$id\"=?1";
        default: break;
    }
    int keys = static_cast<int>(def_.keys.size());
    if (slot < FirstGetByKey + keys) {
        const KeyDef& k = def_.keys[slot - FirstGetByKey];
        // A unique key's value is one record's: nothing to order (on a server, no sort of one row).
        return "SELECT " + cols + " FROM " + t + " WHERE " + keyColumn(k) + "=?1" + (k.unique() ? "" : " ORDER BY \"$id\" LIMIT 1");
    }
    // Seeks: slot = FirstGetByKey + keys + ((key + 1) * 2 + backward) * 4 + condition.
    int rel = slot - FirstGetByKey - keys;
    return seekSql(rel / 8 - 1, (rel / 4) % 2 == 0, rel % 4, {}, 1);
}

namespace {

// The filter's parameters numbered in order ("?" becomes "?1", "?2", ... outside quotes), so that
// the condition can stand twice in one statement and bind the same values both times.
std::string numberedParameters(const std::string& condition) {
    std::string out;
    out.reserve(condition.size() + 8);
    int n = 0;
    char quote = 0;
    for (size_t i = 0; i < condition.size(); ++i) {
        const char c = condition[i];
        out += c;
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and opens again
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == '?') {
            if (i + 1 < condition.size() && condition[i + 1] >= '0' && condition[i + 1] <= '9') {
                while (i + 1 < condition.size() && condition[i + 1] >= '0' && condition[i + 1] <= '9') out += condition[++i];
                n = std::max(n, std::atoi(out.c_str() + out.rfind('?') + 1));
            } else {
                out += std::to_string(++n);
            }
        }
    }
    return out;
}

}  // namespace

// SELECT ... WHERE [(filter) AND] <seek condition> ORDER BY <key order> LIMIT ?.
// Conditions: 0 none, 1 strictly after (key value, row), 2 at or after a key value, 3 at or after
// (key value, row); "after" meaning before when walking backwards. Seek parameters are numbered
// from firstParam on, after the filter's own.
std::string Table::seekSql(int key, bool forward, int condition, const std::string& filter, int firstParam) const {
    const RecordReader& reader = walkReader();
    // On SQLite a walk has its joins inside its own query (joinsInline), every column of its
    // table named by the table's own name (which a filter's related terms name it by too); else
    // they are put around it (withJoins).
    const bool inline_ = joinsInline(filter);
    const std::string w = inline_ ? quoteIdentifier(table_) + "." : "";
    const std::string t = quoteIdentifier(table_) + (inline_ ? joinedFrom(w) : "");
    const std::string id = w + "\"$id\"";
    std::string kb = key == kRecordOrder ? "" : w + keyColumn(def_.keys[key]);
    const std::string columns = inline_ ? selectColumns(def_, reader, w) : selectColumns(def_, reader);
    const std::string joined = inline_ ? joinedSelect() : "";
    // On a server the joins' LEFT JOINs keep no order of their own: the walk's rows bring their key
    // column, which the query around them orders by (withJoins).
    const std::string orderColumn = !kb.empty() && db_ && db_->pg() && !walkJoins_.empty() ? "," + kb : "";
    std::string select = "SELECT " + columns + orderColumn + joined + " FROM " + t;
    const char* gt = forward ? ">" : "<";
    const char* ge = forward ? ">=" : "<=";
    const std::string dir = forward ? "" : " DESC";
    // The seek's condition comes before the filter's: of two bounds on one column (a view's range
    // is one) SQLite searches by the first, and a seek bounded by the range's start would read the
    // range again from there at every batch.
    const std::string bounded = filter.empty() ? "" : "(" + numberedParameters(filter) + ")";
    const std::string filtered = filter.empty() ? "" : " AND " + bounded;
    std::string where;
    int p = firstParam;
    if (kb.empty()) {
        if (condition == 1) where = id + gt + "?" + std::to_string(p++);
        if (condition == 3) where = id + ge + "?" + std::to_string(p++);
    } else if ((condition == 1 || condition == 3) && def_.keys[key].unique()) {
        // No two records share a unique key's value: the key value alone says where to go on.
        where = kb + (condition == 1 ? gt : ge) + "?" + std::to_string(p++);
    } else if (condition == 1 || condition == 3) {
        // A key whose values repeat. "(key, row) after (?, ?)" as one row value is searched by the
        // key value alone, so every seek would read again the records of the value the walk stands
        // in; two searches of the index, merged in key order in one statement, go straight there:
        // the rest of that value by row, then the values after it. The result brings the key column
        // for the merge.
        const std::string value = "?" + std::to_string(p), row = "?" + std::to_string(p + 1);
        const std::string keyed = "SELECT " + columns + "," + kb + joined + " FROM " + t + " WHERE ";
        const size_t keyPlace = 3 + reader.fields.size() + (reader.memos ? def_.memos.size() : 0);
        return keyed + kb + "=" + value + " AND " + id + (condition == 1 ? gt : ge) + row + filtered + " UNION ALL " + keyed + kb +
               gt + value + filtered + " ORDER BY " + std::to_string(keyPlace) + dir + ",1" + dir + " LIMIT ?" + std::to_string(p + 2);
    } else if (condition == 2) {
        where = kb + ge + "?" + std::to_string(p++);
    }
    if (!filter.empty()) where = where.empty() ? bounded : where + filtered;
    // A unique key orders by itself; the row after it would have a server sort what its index gives.
    std::string order = kb.empty() ? id + dir : def_.keys[key].unique() ? kb + dir : kb + dir + "," + id + dir;
    return select + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order + " LIMIT ?" + std::to_string(p);
}

Statement& Table::prepared(int slot) {
    if (static_cast<size_t>(slot) >= statements_.size()) statements_.resize(slot + 1);
    auto& s = statements_[slot];
    if (!s) {
        if (slot >= FirstGetByKey && !unindexed_.empty()) {
            // A get by a key, or a seek in its order (slot = FirstGetByKey + keys + ((key + 1) * 2 + backward) * 4 + condition).
            const int keys = static_cast<int>(def_.keys.size()), rel = slot - FirstGetByKey;
            indexForRead(rel < keys ? rel : (rel - keys) / 8 - 1);
        }
        const std::string sql = sqlFor(slot);
        s = db_->takeStatement(sql);
        if (!s) s = std::make_unique<Statement>(*db_, sql);
        if (!s->ok()) db_->fail(s->prepareResult(), openName_);
    }
    return *s;
}

Statement& Table::seekStatement(int key, bool forward, int condition) {
    int index = ((key + 1) * 2 + (forward ? 0 : 1)) * 4 + condition;
    if (filter_.empty() && !projection_ && walkJoins_.empty()) return prepared(FirstGetByKey + static_cast<int>(def_.keys.size()) + index);
    if (static_cast<size_t>(index) >= filtered_.size()) filtered_.resize(index + 1);
    auto& s = filtered_[index];
    if (!s) {
        indexForRead(key);
        for (const WalkJoin& j : walkJoins_) j.table->indexForRead(j.key);
        const std::string sql = withJoins(seekSql(key, forward, condition, filter_, filterParamCount() + 1), key, forward);
        s = db_->takeStatement(sql);
        if (!s) s = std::make_unique<Statement>(*db_, sql);
        if (!s->ok()) db_->fail(s->prepareResult(), openName_);
    }
    return *s;
}

int Table::setFilter(std::string condition, std::vector<SqlValue> params, std::vector<std::string> blobs, int boundsKey) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (int rc = requireOpen()) return rc;
    filter_ = db_->pg() ? quoteColumnNames(condition, def_) : std::move(condition);
    filterParams_ = std::move(params);
    filterBlobs_ = std::move(blobs);
    filterBoundsKey_ = boundsKey >= 0 && boundsKey < static_cast<int>(def_.keys.size()) ? boundsKey : kRecordOrder;
    keepStatements(db_, filtered_);  // the same condition again (a list run anew) finds them
    dropWalk();
    if (!filter_.empty()) {
        // Prepare one seek now, so that a condition that is not valid SQL is reported here.
        Statement& s = seekStatement(kRecordOrder, true, 0);
        if (!s.ok()) {
            int rc = errorCode();
            filter_.clear();
            filterParams_.clear();
            filterBlobs_.clear();
            filtered_.clear();
            return rc;
        }
    }
    return succeeded();
}

int Table::project(const std::vector<int>& fields) { return projectWith(fields, nullptr); }

int Table::project(const std::vector<int>& fields, const std::vector<int>& keys) { return projectWith(fields, &keys); }

int Table::projectWith(std::vector<int> fields, const std::vector<int>* keys) {
    if (odbc_ || file_) return fields.empty() ? succeeded() : failWith(err::UnsupportedDriverFunction, def_.label);
    for (int f : fields)
        if (f < 0 || f >= static_cast<int>(def_.fields.size())) return failWith(err::InvalidFilespec, def_.label);
    if (keys)
        for (int k : *keys) {
            if (k < 0 || k >= static_cast<int>(def_.keys.size())) return failWith(err::InvalidFilespec, def_.label);
            for (const KeyPart& part : def_.keys[k].parts) fields.push_back(part.field);
        }
    std::unique_ptr<RecordReader> projection;
    if (!fields.empty()) {
        RecordReader r = projectedReader(def_, fields, keys == nullptr);
        if (r.partial) projection = std::make_unique<RecordReader>(std::move(r));
    }
    keysProjected_ = projection && keys;
    projectedKeys_ = keysProjected_ ? *keys : std::vector<int>{};
    if (!projection && !projection_) return succeeded();
    if (projection && projection_ && projection->fields == projection_->fields) return succeeded();
    projection_ = std::move(projection);
    // Their text names the columns read: handed to the connection, as setFilter's are, so that the
    // same view set again (a list's every reset) finds them instead of preparing them anew.
    keepStatements(db_, filtered_);
    walkJoins_.clear();
    joinReaders_.clear();
    joinSchemas_.clear();
    joinAhead_.clear();
    joinedColumns_ = 0;
    dropWalk();
    return succeeded();
}

// The walk ends; its rows' buffers are kept for the next.
void Table::dropWalk() {
    joinedRow_ = nullptr;
    if (walk_) spare_ = std::move(walk_);
}

std::string Table::relatedTerm(int field, const Table& other, int otherField, int boundField,
                                 const std::string& within, bool listed) const {
    const auto fieldOf = [](const Table& t, int i) -> const std::string* {
        return i >= 0 && i < static_cast<int>(t.def_.fields.size()) ? &t.def_.fields[i].name : nullptr;
    };
    const std::string* own = fieldOf(*this, field);
    const std::string* match = fieldOf(other, otherField);
    const std::string* bound = fieldOf(other, boundField);
    if (odbc_ || file_ || other.odbc_ || other.file_ || !own || !match || (boundField >= 0 && !bound)) return {};
    // This table may be opened after the term is made (a view opens with the run): one database
    // is one folder, and a table's name in it follows from its disk name.
    const ErrorState before = errorState();  // a name that names no table is only "no term"
    const TableLocation here = locateTable(diskName()), there = locateTable(other.diskName());
    restoreErrorState(before);
    if (here.table.empty() || there.table.empty() || here.folder != there.folder) return {};
    // Every name qualified by its table: the sub-select's own columns never stand for the
    // filtered table's, and the server's quoting of column names leaves quoted names alone.
    const std::string o = quoteIdentifier(there.table), t = quoteIdentifier(here.table);
    if (listed) {
        // Each side through the key of its field alone when it has one (whose column holds the
        // field's integer), so that indexes answer the list and find this table's rows.
        std::string term = t + "." + indexedColumn(def_, *own) + " IN (SELECT " + o + "." + indexedColumn(other.def_, *match) + " FROM " + o;
        std::string conditions;
        if (bound) conditions = o + "." + indexedColumn(other.def_, *bound) + "=?";
        if (!within.empty()) conditions += (conditions.empty() ? "(" : " AND (") + within + ")";
        if (!conditions.empty()) term += " WHERE " + conditions;
        return term + ")";
    }
    // The match through the key of `otherField` alone when it has one, so that an index answers it
    // ("+": this table's value without its column's affinity, which would keep that index out).
    const std::string matched = indexedColumn(other.def_, *match);
    std::string term = "EXISTS (SELECT 1 FROM " + o + " WHERE " + o + "." + matched + "=" +
                       (matched == quoteIdentifier(*match) ? "" : "+") + t + "." + quoteIdentifier(*own);
    if (bound) term += " AND " + o + "." + quoteIdentifier(*bound) + "=?";
    if (!within.empty()) term += " AND (" + within + ")";
    return term + ")";
}

bool Table::joinInWalk(const std::vector<WalkJoin>& joins) {
    if (joins.empty()) {
        if (walkJoins_.empty()) return true;
        keepStatements(db_, filtered_);
        walkJoins_.clear();
        joinReaders_.clear();
        joinSchemas_.clear();
        joinAhead_.clear();
        joinedColumns_ = 0;
        dropWalk();
        return true;
    }
    if (odbc_ || file_ || !db_) return false;
    std::vector<std::string> schemas;
    // A number of either table as the integer its column holds: a DECIMAL scaled by its places.
    const auto places = [](const FieldDef& f) { return f.type == FieldType::Decimal ? f.places : 0; };
    const auto integral = [](FieldType t) { return t != FieldType::Real && t != FieldType::String && t != FieldType::CString; };
    int columns = 0;
    std::vector<std::unique_ptr<RecordReader>> readers;
    std::vector<std::unique_ptr<JoinedAhead>> aheads;
    for (const WalkJoin& j : joins) {
        const Table* t = j.table;
        if (!t || t->odbc_ || t->file_ || !t->db_ || j.key < 0 || j.key >= static_cast<int>(t->def_.keys.size()) || j.field < 0 ||
            j.field >= static_cast<int>(def_.fields.size()))
            return false;
        // Another folder's table: its database attached to this connection (SQLite files only).
        schemas.push_back(t->db_ == db_ ? std::string() : db_->attachedSchema(*t->db_));
        if (t->db_ != db_ && schemas.back().empty()) return false;
        const KeyDef& k = t->def_.keys[j.key];
        if (k.parts.size() != 1 || k.parts[0].descending) return false;
        const FieldDef& to = t->def_.fields[k.parts[0].field];
        const FieldDef& from = def_.fields[j.field];
        if (!integral(to.type) || !integral(from.type) || places(to) != places(from)) return false;
        if (projection_ && std::find(projection_->fields.begin(), projection_->fields.end(), j.field) == projection_->fields.end())
            return false;
        std::unique_ptr<RecordReader> reader;
        if (!j.fields.empty()) {
            for (int f : j.fields)
                if (f < 0 || f >= static_cast<int>(t->def_.fields.size())) return false;
            if (RecordReader r = projectedReader(t->def_, j.fields, j.keys); r.partial)
                reader = std::make_unique<RecordReader>(std::move(r));
        }
        std::unique_ptr<JoinedAhead> ahead;
        if (j.whole && reader && !db_->pg()) {
            ahead = std::make_unique<JoinedAhead>();
            ahead->stride = 2 * sizeof(int64_t);
            for (const RecordReader::Step& step : reader->steps) ahead->stride += step.size;
        } else {
            columns += 2 + (reader ? static_cast<int>(reader->fields.size()) : static_cast<int>(t->def_.fields.size() + t->def_.memos.size()));
        }
        readers.push_back(std::move(reader));
        aheads.push_back(std::move(ahead));
    }
    keepStatements(db_, filtered_);
    walkJoins_ = joins;
    joinReaders_ = std::move(readers);
    joinSchemas_ = std::move(schemas);
    joinAhead_ = std::move(aheads);
    joinedColumns_ = columns;
    dropWalk();
    return true;
}

int Table::loadJoined(size_t i) {
    if (!joinedRow_ || i >= walkJoins_.size() || i >= joinedRow_->joined.size()) return -1;
    Table& t = *walkJoins_[i].table;
    if (!t.db_ || t.holdWait_ >= 0) return -1;
    const Row::Joined& r = joinedRow_->joined[i];
    if (!r.found) return failWith(err::RecordNotFound, t.openName_);
    std::memcpy(t.record_.get(), r.image.data(), t.def_.recordSize);
    for (size_t m = 0; m < t.memos_.size(); ++m) t.memos_[m] = r.memos[m];
    t.current_ = {r.row, r.version, r.partial};
    return succeeded();
}

// The walk's query with each join's record beside its rows: a unique key's one record by its
// index, a key whose values repeat the first by row, as get finds it. The walk's rows are the
// outer side of LEFT JOINs, read in the walk's order (`key`, `forward`): SQLite keeps the order of
// the outer side, a server is told it again by the columns the walk's rows bring (seekSql).
namespace {

// Whether an SQL condition holds, as a word or a quoted name, the name of a column of a table
// joined in the walk ("$id", "$ver", a field, a memo, a key's column; "rowid" is every table's).
// Every name SQLite could take for a column is one of those tokens; a word that only looks like
// one (a function's name, a keyword) can only make the answer yes, never a wrong no.
bool namesJoinedColumn(const std::string& condition, const std::vector<Table::WalkJoin>& joins) {
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
        return true;
    };
    const auto joinedColumn = [&](std::string_view name) {
        for (const char* every : {"$id", "$ver", "rowid", "oid", "_rowid_"})
            if (same(name, every)) return true;
        for (const Table::WalkJoin& j : joins) {
            const TableDef& d = j.table->def();
            for (const auto& f : d.fields)
                if (same(name, f.name)) return true;
            for (const auto& m : d.memos)
                if (same(name, m.name)) return true;
            for (const auto& k : d.keys)
                if (name.size() == k.name.size() + 3 && same(name.substr(0, 3), "$k:") && same(name.substr(3), k.name)) return true;
        }
        return false;
    };
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); };
    for (size_t i = 0; i < condition.size();) {
        const char c = condition[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A text (its quotes doubled inside it) or a quoted name.
            const char close = c == '[' ? ']' : c;
            std::string text;
            size_t j = i + 1;
            for (; j < condition.size(); ++j) {
                if (condition[j] != close) text += condition[j];
                else if (close != ']' && j + 1 < condition.size() && condition[j + 1] == close) text += condition[++j];
                else break;
            }
            if (c != '\'' && joinedColumn(text)) return true;
            i = j + 1;
        } else if (word(c)) {
            size_t j = i;
            while (j < condition.size() && word(condition[j])) ++j;
            if (joinedColumn(std::string_view(condition).substr(i, j - i))) return true;
            i = j;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

// Whether the walk's joins stand inside its own query: on SQLite, unless its filter names a column
// that a joined table has too (a filter's column names are its table's, unqualified, and would
// be ambiguous there). The rows the walk reads are then not copied once more through a query
// around them (about 4,000 instructions a row of a wide record).
bool Table::joinsInline(const std::string& filter) const {
    return !walkJoins_.empty() && db_ && !db_->pg() && (filter.empty() || !namesJoinedColumn(filter, walkJoins_));
}

// The joins' columns after the walk's own, each join's record under the alias j<i>.
std::string Table::joinedSelect() const {
    std::string select;
    for (size_t i = 0; i < walkJoins_.size(); ++i) {
        if (joinedAhead(i)) continue;
        const TableDef& d = walkJoins_[i].table->def_;
        const std::string a = "j" + std::to_string(i);
        select += "," + a + ".\"$id\"," + a + ".\"$ver\"";
        if (const RecordReader* reader = joinReaders_[i].get())
            for (int f : reader->fields) select += "," + a + "." + quoteIdentifier(d.fields[f].name);
        else {
            for (const auto& f : d.fields) select += "," + a + "." + quoteIdentifier(f.name);
            for (const auto& m : d.memos) select += "," + a + "." + quoteIdentifier(m.name);
        }
    }
    return select;
}

// The joins' LEFT JOINs to the walk's rows, whose columns `own` qualifies ("w.").
std::string Table::joinedFrom(const std::string& own) const {
    std::string from;
    for (size_t i = 0; i < walkJoins_.size(); ++i) {
        if (joinedAhead(i)) continue;
        const WalkJoin& j = walkJoins_[i];
        const KeyDef& k = j.table->def_.keys[j.key];
        const std::string a = "j" + std::to_string(i),
                          t = (joinSchemas_[i].empty() ? "" : quoteIdentifier(joinSchemas_[i]) + ".") + quoteIdentifier(j.table->table_);
        // "+": the field's value without its column's affinity, which would convert the key column's
        // values before the comparison and so keep its index out.
        const std::string field = "+" + own + quoteIdentifier(def_.fields[j.field].name);
        from += " LEFT JOIN " + t + " AS " + a + " ON " +
                (k.unique() ? a + "." + keyColumn(k) + "=" + field
                            : a + ".\"$id\"=(SELECT \"$id\" FROM " + t + " WHERE " + keyColumn(k) + "=" + field + " ORDER BY \"$id\" LIMIT 1)");
    }
    return from;
}

std::string Table::withJoins(const std::string& sql, int key, bool forward) const {
    if (walkJoins_.empty() || joinsInline(filter_)) return sql;
    const std::string select = "SELECT w.*" + joinedSelect(), from = " FROM (" + sql + ") AS w" + joinedFrom("w.");
    if (!db_->pg()) return select + from;
    const RecordReader& reader = walkReader();
    const std::string dir = forward ? "" : " DESC";
    const std::string keyPlace = std::to_string(3 + reader.fields.size() + (reader.memos ? def_.memos.size() : 0));
    const std::string order = key == kRecordOrder ? "1" + dir : def_.keys[key].unique() ? keyPlace + dir : keyPlace + dir + ",1" + dir;
    return select + from + " ORDER BY " + order;
}

uint64_t Table::joinedWrites() const {
    uint64_t n = 0;
    for (const WalkJoin& j : walkJoins_) n += j.table->writes_ ? *j.table->writes_ : 0;
    return n;
}

int Table::joinColumns(size_t i) const {
    const TableDef& d = walkJoins_[i].table->def_;
    return 2 + (joinReaders_[i] ? static_cast<int>(joinReaders_[i]->fields.size()) : static_cast<int>(d.fields.size() + d.memos.size()));
}

// Before a walk's read: each whole join's records read in its table's row order, the first time;
// later, when its table's database changed or this connection wrote the table since, the join
// goes back into the walk's query (its statements made again with it).
int Table::readJoinsAhead() {
    for (size_t i = 0; i < joinAhead_.size(); ++i) {
        if (!joinAhead_[i]) continue;
        JoinedAhead& a = *joinAhead_[i];
        const WalkJoin& j = walkJoins_[i];
        const Table& t = *j.table;
        const uint64_t writes = t.writes_ ? *t.writes_ : 0;
        const std::string& schema = joinSchemas_[i];
        if (a.read) {
            const uint64_t version = schema.empty() ? db_->dataVersion(t.table_) : db_->dataVersionOf(schema);
            if (version == a.version && writes == a.writes) continue;
            joinAhead_[i].reset();
            joinedColumns_ += joinColumns(i);
            keepStatements(db_, filtered_);
            continue;
        }
        // The index the walk goes by made first: its commit would count as a change after the read.
        if (walk_) indexForRead(walk_->key);
        const RecordReader& reader = *joinReaders_[i];
        const std::string sql = "SELECT " + keyColumn(t.def_.keys[j.key]) + "," + selectColumns(t.def_, reader) + " FROM " +
                                (schema.empty() ? "" : quoteIdentifier(schema) + ".") + quoteIdentifier(t.table_) + " ORDER BY \"$id\"";
        std::unique_ptr<Statement> s = db_->takeStatement(sql);
        if (!s) s = std::make_unique<Statement>(*db_, sql);
        if (!s->ok()) return db_->fail(s->prepareResult(), t.openName_);
        std::string image(t.def_.recordSize, '\0');
        std::vector<std::string> memos(t.def_.memos.size());
        a.at.clear();
        a.bytes.clear();
        int rc = s->step();
        for (; rc == kRow; rc = s->step()) {
            if (!a.at.emplace(s->int64(0), static_cast<uint32_t>(a.at.size())).second) continue;
            readRecord(*s, 3, reader, reinterpret_cast<unsigned char*>(image.data()), memos);
            const int64_t head[2] = {s->int64(1), s->int64(2)};
            a.bytes.append(reinterpret_cast<const char*>(head), sizeof head);
            for (const RecordReader::Step& step : reader.steps) a.bytes.append(image, step.offset, step.size);
        }
        a.version = db_->readVersionOf(schema.empty() ? "main" : schema);
        s->reset();
        db_->keepStatement(std::move(s));
        if (rc != kDone) return db_->fail(rc, t.openName_);
        a.read = true;
        a.writes = writes;
    }
    return 0;
}

// A whole join's record of the walk's row `out`, as the walk's query would bring it.
void Table::findJoinedAhead(size_t i, Row& out) const {
    Row::Joined& r = out.joined[i];
    const JoinedAhead& a = *joinAhead_[i];
    const Table& t = *walkJoins_[i].table;
    const FieldDef& f = def_.fields[walkJoins_[i].field];
    int64_t value = 0;  // a join's field is integral (joinInWalk)
    (void)integralKeyValue(f, reinterpret_cast<const unsigned char*>(out.image.data()) + f.offset, value);
    const auto it = a.at.find(value);
    r.found = it != a.at.end();
    if (!r.found) return;
    const char* p = a.bytes.data() + it->second * a.stride;
    std::memcpy(&r.row, p, sizeof r.row);
    std::memcpy(&r.version, p + sizeof r.row, sizeof r.version);
    p += 2 * sizeof(int64_t);
    r.partial = true;
    r.image = t.cleared_;
    for (const RecordReader::Step& step : joinReaders_[i]->steps) {
        std::memcpy(r.image.data() + step.offset, p, step.size);
        p += step.size;
    }
    r.memos.assign(t.def_.memos.size(), std::string());
}

// The joined records of a walk's row, from the columns after the walk's own.
void Table::readJoined(Statement& s, Row& out) {
    out.joined.resize(walkJoins_.size());
    int col = s.columns() - joinedColumns_;
    for (size_t i = 0; i < walkJoins_.size(); ++i) {
        if (joinedAhead(i)) {
            findJoinedAhead(i, out);
            continue;
        }
        const Table& t = *walkJoins_[i].table;
        const RecordReader* projection = joinReaders_[i].get();
        const RecordReader& reader = projection ? *projection : *t.reader_;
        Row::Joined& r = out.joined[i];
        r.found = !s.isNull(col);
        if (r.found) {
            r.row = s.int64(col);
            r.version = s.int64(col + 1);
            r.partial = projection != nullptr;
            if (r.image.size() != t.def_.recordSize) r.image.resize(t.def_.recordSize);
            if (r.memos.size() != t.def_.memos.size()) r.memos.resize(t.def_.memos.size());
            readRecord(s, col + 2, reader, reinterpret_cast<unsigned char*>(r.image.data()), r.memos);
        }
        col += joinColumns(i);
    }
}

std::string Table::queryPlan(int key) {
    if (!db_ || key < 0 || key >= static_cast<int>(def_.keys.size())) return {};
    return db_->queryPlan(seekSql(key, true, 1, filter_, filterParamCount() + 1));
}

[[gnu::always_inline]] inline void Table::readRow(Statement& s, Row& out, const RecordReader& reader) {
    if (out.image.size() != def_.recordSize) [[unlikely]]
        out.image.resize(def_.recordSize);
    if (out.memos.size() != def_.memos.size()) [[unlikely]]
        out.memos.resize(def_.memos.size());
    out.partial = reader.partial;
    RowHead head;
    readRecord(s, head, reader, reinterpret_cast<unsigned char*>(out.image.data()), out.memos);
    out.row = head.row;
    out.version = head.version;
}

[[gnu::always_inline]] inline void Table::loadRow(const Row& r) {
    joinedRow_ = nullptr;
    std::memcpy(record_.get(), r.image.data(), def_.recordSize);
    for (size_t i = 0; i < memos_.size(); ++i) memos_[i] = r.memos[i];
    current_ = {r.row, r.version, r.partial};
}

namespace {

// The row whose reads a test refuses (testing::failReadsOf); a walk pays one relaxed load per row.
std::atomic<bool> readRefusalSet{false};
std::mutex readRefusalGuard;
std::string refusedTable;
int64_t refusedRow = 0;

bool readRefused(const std::string& table, int64_t row) {
    if (!readRefusalSet.load(std::memory_order_relaxed)) [[likely]]
        return false;
    std::lock_guard lock(readRefusalGuard);
    return row == refusedRow && table == refusedTable;
}

int refuseRead(std::string_view file) {
    setFileSystemError(0, "lesingen ble avvist", file);
    return err::FileSystemError;
}

}  // namespace

void testing::failReadsOf(const std::string& table, int64_t row) {
    std::lock_guard lock(readRefusalGuard);
    refusedTable = table;
    refusedRow = row;
    readRefusalSet = row != 0;
}

// Runs a statement that reads at most one row into one_.
int Table::stepOne(Statement& s, int notFound) {
    if (!s.ok()) return errorCode();
    int rc = s.step();
    if (rc == kRow) readRow(s, *one_);
    s.reset();
    if (rc == kRow && readRefused(table_, one_->row)) [[unlikely]]
        return refuseRead(openName_);
    if (rc == kDone) return failWith(notFound, openName_);
    if (rc != kRow) return db_->fail(rc, openName_);
    return succeeded();
}

// Runs a statement that reads at most one row and loads it (taking a hold when armed).
int Table::readOne(Statement& s, int notFound) {
    if (int rc = stepOne(s, notFound)) return rc;
    bool gone;
    if (int h = takeHold(*one_, gone)) return h;
    if (gone) return failWith(notFound, openName_);
    loadRow(*one_);
    return succeeded();
}

int Table::records() {
    if (odbc_) return odbc_->records();
    if (file_) return file_->records();
    if (requireOpen()) return -1;
    Statement& s = prepared(Count);
    int64_t n = -1;
    if (s.ok() && s.step() == kRow) n = s.int64(0);
    s.reset();
    if (n >= 0) clearError();
    return static_cast<int>(n);
}

// ---- walking ----

int Table::set(int key) {
    if (odbc_) return odbc_->set(key);
    if (file_) return key == kRecordOrder ? file_->set() : file_->unsupported();
    if (int rc = requireOpen()) return rc;
    if (key < kRecordOrder || key >= static_cast<int>(def_.keys.size())) return failWith(err::InvalidFilespec, def_.label);
    // A projection of some keys' fields: a walk in another key's order would not know its place.
    if (keysProjected_ && key != kRecordOrder && std::find(projectedKeys_.begin(), projectedKeys_.end(), key) == projectedKeys_.end())
        return failWith(err::InvalidFilespec, def_.label);
    if (!walk_) walk_ = spare_ ? std::move(spare_) : std::make_unique<Walk>();
    walk_->restart(key);
    return succeeded();
}

int Table::setFrom(int key) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (int rc = set(key)) return rc;
    if (key != kRecordOrder) {
        walk_->start = Walk::Start::From;
        walk_->startKey = encodeKey(def_, def_.keys[key], record_.get());
    }
    return 0;
}

void Table::readAhead(int rows) {
    if (!walk_) return;
    walk_->batch = std::clamp(rows, 1, maxBatch(def_));
    walk_->asked = true;
}

int Table::next() { return odbc_ ? odbc_->next() : file_ ? file_->next() : step(true); }
int Table::previous() { return odbc_ ? odbc_->unsupported() : file_ ? file_->unsupported() : step(false); }

// ---- outside tables ----

int Table::execute(std::string_view sql, std::vector<SqlValue> params) {
    if (odbc_) return odbc_->execute(sql, params);
    return failWith(err::UnsupportedDriverFunction, def_.label);
}

int Table::nextResult() {
    if (odbc_) return odbc_->nextResult();
    return failWith(err::UnsupportedDriverFunction, def_.label);
}

// Binds values from parameter 1 on; returns the next parameter number.
int Table::bindValues(Statement& st, const std::vector<SqlValue>& values) {
    int p = 1;
    for (const SqlValue& v : values) {
        if (auto i = std::get_if<int64_t>(&v)) st.bindInt64(p, *i);
        else if (auto d = std::get_if<double>(&v)) st.bindDouble(p, *d);
        else st.bindText(p, std::get<std::string>(v));
        ++p;
    }
    return p;
}

// One aggregate read: a DECIMAL is stored as its scaled integer, so the database's integer sum is
// exact (an overflow is an error, never a rounded total). The walk and its filter are not touched.
int Table::sum(std::string_view field, Dec& total, const std::string& condition, const std::vector<SqlValue>& params) {
    total = Dec(0);
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireOpen()) return rc;
    const int f = def_.fieldIndex(field);
    if (f < 0) return failWith(err::InvalidFilespec, def_.label);
    const FieldDef& fd = def_.fields[f];
    const bool decimal = fd.type == FieldType::Decimal;
    if (!decimal && fd.type != FieldType::Long && fd.type != FieldType::Short && fd.type != FieldType::Byte &&
        fd.type != FieldType::ULong && fd.type != FieldType::UShort)
        return failWith(err::InvalidFilespec, def_.label);
    std::string sql = "SELECT sum(" + quoteIdentifier(fd.name) + ") FROM " + quoteIdentifier(table_);
    if (!condition.empty()) sql += " WHERE " + numberedParameters(db_->pg() ? quoteColumnNames(condition, def_) : condition);
    Statement s(*db_, sql);
    if (!s.ok()) return db_->fail(s.prepareResult(), openName_);
    bindValues(s, params);
    const int rc = s.step();
    if (rc != kRow) return db_->fail(rc, openName_);
    if (!s.isNull(0)) total = decimal ? Dec::fromUnits(s.int64(0), fd.places) : Dec(s.int64(0));
    return succeeded();
}

// One read that stops at the first record found; the walk, its filter and the buffer stay.
int Table::holds(int field, const unsigned char* image, bool& found) {
    found = false;
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireOpen()) return rc;
    if (field < 0 || field >= static_cast<int>(def_.fields.size())) return failWith(err::InvalidFilespec, def_.label);
    const FieldDef& fd = def_.fields[field];
    Statement s(*db_, "SELECT 1 FROM " + quoteIdentifier(table_) + " WHERE " + quoteIdentifier(fd.name) + " = ?1 LIMIT 1");
    if (!s.ok()) return db_->fail(s.prepareResult(), openName_);
    std::string scratch;
    bindField(s, 1, fd, image, scratch);
    const int rc = s.step();
    if (rc != kRow && rc != kDone) return db_->fail(rc, openName_);
    found = rc == kRow;
    return succeeded();
}

// Binds a seek's filter, where it goes on from (by `condition`, as seekSql) and its batch length.
void Table::bindSeek(Statement& s, int condition, const std::string& key, int64_t row, int limit) {
    const Walk& w = *walk_;
    const bool keyed = w.key != kRecordOrder;
    int p = bindValues(s, filterParams_);
    const bool numberBounds = filterBoundsKey_ >= 0 && isNumberKey(def_, def_.keys[filterBoundsKey_]);
    for (const std::string& b : filterBlobs_) s.bindKey(p++, b, numberBounds);
    if (condition == 1 || condition == 3 || condition == 2) {
        if (keyed) s.bindKey(p++, key, isNumberKey(def_, def_.keys[w.key]));
        bool byRowToo = !keyed || !def_.keys[w.key].unique();
        if (condition != 2 && byRowToo) s.bindInt64(p++, row);
    }
    s.bindInt64(p, limit);
}

// A long walk on a server (a full batch after the first, that nobody asked for): the read of the
// next batch goes on from the last row of `s`'s, sent before that is decoded, so that the server
// reads it while this process decodes. Nothing the connection does may come between
// (PgConnection::sendAhead): the next step of the walk takes it as the rest of this read.
void Table::sendNextBatchAhead(Statement& s, bool forward, bool fromAhead, uint64_t writes) {
    Walk& w = *walk_;
    Row& last = w.aheadFrom;
    pgSeekRow(s.pg(), w.batch - 1);
    readRow(s, last, walkReader());
    pgSeekRow(s.pg(), 0);
    std::string key;
    if (w.key != kRecordOrder) encodeKey(def_, def_.keys[w.key], reinterpret_cast<const unsigned char*>(last.image.data()), key);
    Statement& next = seekStatement(w.key, forward, 1);
    if (!next.ok()) return;
    // The version and writes of the read that brings this batch: the next is part of it.
    const uint64_t version = fromAhead ? w.aheadVersion : walkVersion(false);
    const auto at = fromAhead ? w.aheadAt : std::chrono::steady_clock::now();
    bindSeek(next, 1, key, last.row, kMaxServerBatch);
    w.aheadSent = db_->pg()->sendAhead(*next.pg());
    if (w.aheadSent) w.aheadVersion = version, w.aheadWrites = writes, w.aheadAt = at;
}

int Table::fetch(bool forward) {
    Walk& w = *walk_;
    int condition = 0;
    bool strictlyAfter = w.positioned && !(w.pastEnd && w.forward != forward);
    if (w.positioned) condition = strictlyAfter ? 1 : 3;
    else if (w.start == Walk::Start::From) condition = 2;
    else if (w.start == Walk::Start::At) condition = 3;

    if (!joinAhead_.empty())
        if (int rc = readJoinsAhead()) return rc;
    uint64_t writes = *writes_;
    Statement& s = seekStatement(w.key, forward, condition);
    if (!s.ok()) return errorCode();
    // On a server a fresh walk's first read brings a whole batch: a round trip costs more than the
    // rows, and a small table is walked in one.
    if (db_->pg() && !w.positioned && !w.asked) w.batch = kFirstServerBatch;
    // (the key before the read overwrites its row)
    bindSeek(s, condition, w.positioned ? walkKey() : w.startKey, w.positioned ? w.lastRow : w.startRow, w.batch);
    // A read sent ahead is this one's only while this connection has not written the table since.
    if (db_->pg() && w.aheadWrites != writes) db_->pg()->dropAhead();
    size_t n = 0;
    int rc = s.step();
    const bool fromAhead = s.pg() && pgFromAhead(s.pg());
    if (w.aheadSent && !fromAhead) w.aheadLost = true;
    w.aheadSent = false;
    // A long walk on a server: the next batch's read goes out before this one is decoded.
    if (rc == kRow && s.pg() && w.positioned && !w.asked && !w.aheadLost && holdWait_ < 0 && w.batch == kMaxServerBatch &&
        pgRowCount(s.pg()) == w.batch)
        sendNextBatchAhead(s, forward, fromAhead, writes);
    if (w.cache.size() < static_cast<size_t>(w.batch)) w.cache.reserve(w.batch);
    const RecordReader& reader = walkReader();
    joinedRow_ = nullptr;
    bool refused = false;
    for (; rc == kRow; rc = s.step()) {
        if (n == w.cache.size()) w.cache.emplace_back();
        readRow(s, w.cache[n], reader);
        if (!walkJoins_.empty()) readJoined(s, w.cache[n]);
        if (readRefused(table_, w.cache[n].row)) [[unlikely]] {
            refused = true;
            break;
        }
        ++n;
    }
    // The version of the read the rows came from: a commit after it drops them. A batch read ahead
    // is part of the read that sent it.
    uint64_t version = fromAhead ? w.aheadVersion : walkVersion(false);
    s.reset();
    w.cursor = 0;
    if (refused) {
        w.cacheSize = 0;
        w.endAfter = false;
        return refuseRead(openName_);
    }
    if (rc != kDone) {
        w.cacheSize = 0;
        w.endAfter = false;
        return db_->fail(rc, openName_);
    }
    w.cacheSize = n;
    w.endAfter = n < static_cast<size_t>(w.batch);
    w.cacheForward = forward;
    w.dataVersion = version;
    w.writes = writes;
    w.joinedWrites = joinedWrites();
    // What the caller asked for at once (and the end, when the read found it) is served as the one
    // read it came in; rows read ahead beyond that are looked at again after kFreshFor.
    w.oneRead = w.asked ? n + (w.endAfter ? 1 : 0) : 0;
    if (!w.asked) w.checkedAt = fromAhead ? w.aheadAt : std::chrono::steady_clock::now();
    w.asked = false;
    // A round trip to a server costs more than a statement of the file: after the first read its
    // batches are as large as they get.
    w.batch = db_->pg() ? kMaxServerBatch : std::min(w.batch * 4, maxBatch(def_));
    return 0;
}

// Whether the walk's next step in this direction, a row or the end that the last read found, can
// come from that read: not after this connection wrote to the table, and not after another
// connection committed (looked at kFreshFor after the read, unless the caller asked for the rows).
[[gnu::always_inline]] inline bool Table::cacheServes(bool forward) {
    Walk& w = *walk_;
    bool held = w.cursor < w.cacheSize || (w.cursor == w.cacheSize && w.endAfter);
    if (!held || w.cacheForward != forward || w.writes != *writes_) return false;
    if (!walkJoins_.empty() && w.joinedWrites != joinedWrites()) return false;
    if (w.oneRead > 0) {
        --w.oneRead;
        return true;
    }
    auto now = std::chrono::steady_clock::now();
    if (now - w.checkedAt < kFreshFor) return true;
    w.checkedAt = now;
    return walkVersion(true) == w.dataVersion;
}

// The version the walk's rows stand on (of the last read, or `now`): the table's, and on a server,
// where each table has a version of its own, the sum with those of the tables joined in the walk.
uint64_t Table::walkVersion(bool now) {
    uint64_t v = now ? db_->dataVersion(table_) : db_->readVersion(table_);
    if (db_->pg())
        for (const WalkJoin& j : walkJoins_) v += now ? db_->dataVersion(j.table->table_) : db_->readVersion(j.table->table_);
    else
        for (const std::string& schema : joinSchemas_)  // an attached database's own commits
            if (!schema.empty()) v += now ? db_->dataVersionOf(schema) : db_->readVersionOf(schema);
    return v;
}

int Table::step(bool forward) {
    if (int rc = requireOpen()) return rc;
    if (!walk_) return failWith(err::RecordNotAvailable, openName_);
    Walk& w = *walk_;
    for (;;) {
        if (!cacheServes(forward)) {
            if (w.cacheForward != forward && !w.asked) w.batch = 1;
            if (int rc = fetch(forward)) return rc;
            continue;
        }
        if (w.cursor == w.cacheSize) {  // the end, as the read found it
            w.pastEnd = true;
            w.forward = forward;
            return failWith(err::RecordNotAvailable, openName_);
        }
        Row& r = w.cache[w.cursor];
        // Passed over: a row this table moved ahead of the walk, or one deleted while its hold waited.
        bool passOver = !w.skip.empty() && w.skip.count(r.row);
        // A hold reads the record again, maybe changed: the walk goes on from the key it had.
        const bool keyFirst = !passOver && holdWait_ >= 0 && w.key != kRecordOrder;
        if (keyFirst) encodeKey(def_, def_.keys[w.key], reinterpret_cast<const unsigned char*>(r.image.data()), keyValue_);
        if (!passOver && holdWait_ >= 0)
            if (int h = takeHold(r, passOver)) return h;
        w.positioned = true;
        w.lastRow = r.row;
        w.lastIndex = w.cursor++;
        w.lastKeyPending = w.key != kRecordOrder && !keyFirst;
        if (keyFirst) w.lastKey.swap(keyValue_);
        if (passOver) continue;
        loadRow(r);
        joinedRow_ = &r;
        w.pastEnd = false;
        w.forward = forward;
        return succeeded();
    }
}

const std::string& Table::walkKey() {
    Walk& w = *walk_;
    if (w.lastKeyPending) {
        encodeKey(def_, def_.keys[w.key], reinterpret_cast<const unsigned char*>(w.cache[w.lastIndex].image.data()), w.lastKey);
        w.lastKeyPending = false;
    }
    return w.lastKey;
}

// After a put or erase: when the row written is the one the walk stands on, the rows it read
// ahead are as they were (a record whose new key lies ahead is passed over by `skip`).
void Table::wroteWalkRow(int64_t row) {
    if (walk_ && walk_->positioned && walk_->lastRow == row && walk_->writes + 1 == *writes_) walk_->writes = *writes_;
}

int Table::get(int key) {
    if (odbc_) return odbc_->get(key);
    if (file_) return file_->unsupported();
    if (int rc = requireOpen()) return rc;
    if (key < 0 || key >= static_cast<int>(def_.keys.size())) return failWith(err::InvalidFilespec, def_.label);
    Statement& s = prepared(FirstGetByKey + key);
    if (!s.ok()) return errorCode();
    encodeKey(def_, def_.keys[key], record_.get(), keyValue_);
    s.bindKey(1, keyValue_, isNumberKey(def_, def_.keys[key]));
    return readOne(s, err::RecordNotFound);
}

// Enough for the related records of a run (activities, employees, a run's customers) without
// holding a register's worth of records.
constexpr size_t kKeptGets = 4096;

int Table::getKept(int key) {
    if (odbc_ || file_ || holdWait_ >= 0) return get(key);
    if (int rc = requireOpen()) return rc;
    if (key < 0 || key >= static_cast<int>(def_.keys.size())) return failWith(err::InvalidFilespec, def_.label);
    if (!kept_) kept_ = std::make_unique<Kept>();
    Kept& k = *kept_;
    if (!k.rows.empty()) {
        // A commit that a read of this connection has seen since (its own or another's) counts at
        // once; one no read has seen yet, after kFreshFor.
        bool stands = k.writes == *writes_ && db_->readVersion(table_) == k.dataVersion;
        const auto now = std::chrono::steady_clock::now();
        if (stands && now - k.checkedAt >= kFreshFor) {
            stands = db_->dataVersion(table_) == k.dataVersion;
            k.checkedAt = now;
        }
        if (!stands) k.rows.clear();
    }
    std::string& at = k.probe;
    encodeKey(def_, def_.keys[key], record_.get(), at);
    at.push_back(static_cast<char>(key & 0xff));
    at.push_back(static_cast<char>(key >> 8));
    if (auto found = k.rows.find(at); found != k.rows.end()) {
        if (!found->second) return failWith(err::RecordNotFound, openName_);
        loadRow(*found->second);
        return succeeded();
    }
    Statement& s = prepared(FirstGetByKey + key);
    if (!s.ok()) return errorCode();
    keyValue_.assign(at, 0, at.size() - 2);
    s.bindKey(1, keyValue_, isNumberKey(def_, def_.keys[key]));
    const int rc = readOne(s, err::RecordNotFound);
    if (rc != 0 && rc != err::RecordNotFound) return rc;
    const uint64_t version = db_->readVersion(table_);
    if (k.rows.size() >= kKeptGets || (!k.rows.empty() && version != k.dataVersion)) k.rows.clear();
    if (k.rows.empty()) {
        k.writes = *writes_;
        k.dataVersion = version;
        k.checkedAt = std::chrono::steady_clock::now();
    }
    if (rc == 0) k.rows.emplace(at, *one_);
    else k.rows.emplace(at, std::nullopt);
    return rc;
}

std::string Table::position(int key) const {
    if (key >= 0 && key < static_cast<int>(def_.keys.size())) {
        thread_local std::string value;
        encodeKey(def_, def_.keys[key], record_.get(), value);
        return positionToken(key, current_.row, &value);
    }
    return positionToken(kRecordOrder, current_.row, nullptr);
}

int Table::reset(const std::string& position) { return place(position, false); }
int Table::standAt(const std::string& position) { return place(position, true); }

// A walk from a position token: starting at its record, or standing on it (`past`).
int Table::place(const std::string& position, bool past) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (int rc = requireOpen()) return rc;
    int key;
    int64_t row;
    bool hasKey;
    std::string value;
    if (!parseToken(position, key, row, hasKey, value) || key < kRecordOrder || key >= static_cast<int>(def_.keys.size()))
        return failWith(err::InvalidFilespec, openName_);
    if (key != kRecordOrder && !hasKey) {
        // The key was too long for the token: take it from the record as it is stored now.
        Statement& s = prepared(ByRow);
        s.bindInt64(1, row);
        int rc = s.step();
        if (rc == kRow) readRow(s, *one_);
        s.reset();
        if (rc != kRow) return failWith(err::RecordNotFound, openName_);
        value = encodeKey(def_, def_.keys[key], reinterpret_cast<const unsigned char*>(one_->image.data()));
    }
    if (!walk_) walk_ = spare_ ? std::move(spare_) : std::make_unique<Walk>();
    walk_->restart(key);
    if (past) {
        walk_->positioned = true;
        walk_->lastKey = std::move(value);
        walk_->lastRow = row;
    } else {
        walk_->start = Walk::Start::At;
        walk_->startKey = std::move(value);
        walk_->startRow = row;
    }
    return succeeded();
}

bool positionKey(const std::string& position, int& key) {
    int64_t row;
    bool hasKey;
    std::string value;
    return parseToken(position, key, row, hasKey, value);
}

int Table::reget(const std::string& position) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (int rc = requireOpen()) return rc;
    int key;
    int64_t row;
    bool hasKey;
    std::string value;
    if (!parseToken(position, key, row, hasKey, value)) return failWith(err::InvalidFilespec, openName_);
    Statement& s = prepared(ByRow);
    s.bindInt64(1, row);
    return readOne(s, err::RecordNotFound);
}

// Reads the current record's row as stored now into one_, and into the buffer when `load`.
int Table::readCurrentRow(bool load) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (int rc = requireOpen()) return rc;
    if (current_.row == 0) return failWith(err::RecordNotAvailable, openName_);
    Statement& s = prepared(ByRow);
    s.bindInt64(1, current_.row);
    return load ? readOne(s, err::RecordNotAvailable) : stepOne(s, err::RecordNotAvailable);
}

int Table::reread() { return readCurrentRow(true); }

int Table::readStored(std::string& image) {
    if (int rc = readCurrentRow(false)) return rc;
    image = one_->image;
    return succeeded();
}

// ---- writing ----

int Table::add() {
    if (odbc_) return odbc_->add();
    if (file_) return file_->add(def_.recordSize);
    if (int rc = requireWritable()) return rc;
    duplicateKey_.clear();
    Statement& s = prepared(Insert);
    if (!s.ok()) return errorCode();
    int next = bindRecord(s, 1, def_, record_.get(), memos_, scratch_);
    bindKeys(s, next, def_, record_.get(), scratch_);
    int rc = s.step();
    if (rc != kDone) return failedWrite(s, rc);
    s.reset();
    current_ = {s.insertedId(), 1};
    ++*writes_;
    return succeeded();
}

// ---- adds in bulk ----

int Table::queueAdd() {
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireWritable()) return rc;
    queuedImages_.append(reinterpret_cast<const char*>(record_.get()), def_.recordSize);
    if (!def_.memos.empty()) queuedMemos_.push_back(memos_);
    if (++queued_ >= kQueuedBeforeAdding) return addQueued();
    return succeeded();
}

void Table::dropQueued() {
    std::string().swap(queuedImages_);  // its memory too: the table lives as long as its thread
    std::vector<std::vector<std::string>>().swap(queuedMemos_);
    queued_ = 0;
    for (const QueuedPut& q : queuedPuts_) endWrite(q.row);
    std::vector<QueuedPut>().swap(queuedPuts_);
    std::string().swap(queuedPutImages_);
}

InsertBinder& Table::queuedBinder() {
    if (!queuedBinder_) queuedBinder_ = std::make_unique<InsertBinder>(def_);
    return *queuedBinder_;
}

// As many rows as the engine binds parameters for, kQueuedRowsPerInsert at most.
int Table::queuedRowsPerInsert() const {
    const int perRow = queuedBinder_->parameters();
    const int limit = db_->pg() ? 65535 : sqlite3_limit(db_->handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    return std::clamp(limit / std::max(perRow, 1), 1, kQueuedRowsPerInsert);
}

// The INSERT of `rows` records, each as add() writes one. Its parameters are plain '?' but for
// the key columns that take a field's parameter again (InsertBinder::sharedField): SQLite looks a
// numbered one up among the numbered ones before it, which grows with the square of their count.
// No DO NOTHING on a server: a refused row fails the INSERT (under the engine's savepoint inside a
// transaction) with the server's own error naming the key.
std::string Table::queuedInsertSql(int rows) const {
    const InsertBinder& binder = *queuedBinder_;
    std::string names = "\"$ver\"";
    for (const auto& f : def_.fields) names += ',' + quoteIdentifier(f.name);
    for (const auto& m : def_.memos) names += ',' + quoteIdentifier(m.name);
    for (const auto& k : def_.keys) names += ',' + keyColumn(k);
    std::string sql = "INSERT INTO " + quoteIdentifier(table_) + '(' + names + ") VALUES";
    const size_t own = def_.fields.size() + def_.memos.size();
    for (int r = 0; r < rows; ++r) {
        const int firstOfRow = 1 + r * binder.parameters();
        sql += r ? ",(1" : "(1";
        for (size_t c = 0; c < own; ++c) sql += ",?";
        for (size_t k = 0; k < def_.keys.size(); ++k) {
            const int field = binder.sharedField(k);
            sql += field < 0 ? ",?" : ",?" + std::to_string(firstOfRow + field);
        }
        sql += ')';
    }
    return sql;
}

int Table::addQueued() {
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireWritable()) return rc;
    duplicateKey_.clear();
    InsertBinder& binder = queuedBinder();
    const int full = queuedRowsPerInsert();
    if (queuedScratch_.size() < static_cast<size_t>(full)) queuedScratch_.resize(full);
    const std::vector<std::string> noMemos;
    size_t done = 0;
    // A failed INSERT: what the ones before it added stays added, the rest stays queued.
    const auto failed = [&] {
        queuedImages_.erase(0, done * def_.recordSize);
        if (!queuedMemos_.empty()) queuedMemos_.erase(queuedMemos_.begin(), queuedMemos_.begin() + static_cast<std::ptrdiff_t>(done));
        queued_ -= done;
        current_ = {};
        ++*writes_;
        return errorCode();
    };
    while (done < queued_) {
        const int rows = static_cast<int>(std::min<size_t>(full, queued_ - done));
        std::unique_ptr<Statement> part;  // the INSERT of the last rows, fewer than a full one
        if (rows == full && !queuedInsert_) {
            const std::string sql = queuedInsertSql(rows);
            queuedInsert_ = db_->takeStatement(sql);
            if (!queuedInsert_) queuedInsert_ = std::make_unique<Statement>(*db_, sql);
        } else if (rows < full) {
            part = std::make_unique<Statement>(*db_, queuedInsertSql(rows));
        }
        Statement& s = rows == full ? *queuedInsert_ : *part;
        if (!s.ok()) {
            db_->fail(s.prepareResult(), openName_);
            if (rows == full) queuedInsert_.reset();
            return failed();
        }
        int next = 1;
        for (int r = 0; r < rows; ++r) {
            const auto* image = reinterpret_cast<const unsigned char*>(queuedImages_.data()) + (done + r) * def_.recordSize;
            const std::vector<std::string>& memos = def_.memos.empty() ? noMemos : queuedMemos_[done + r];
            next = binder.bind(s, next, image, memos, queuedScratch_[r]);
        }
        const int rc = s.step();
        if (rc != kDone) {
            failedWrite(s, rc);
            return failed();
        }
        s.reset(/*rebound=*/true);  // every row's fields and keys are bound again before the next step
        done += rows;
        ++*writes_;
    }
    // Written: the room stays for the records queued next (a fill that adds every
    // kQueuedBeforeAdding records); dropQueued and close give it back.
    queuedImages_.clear();
    queuedMemos_.clear();
    queued_ = 0;
    current_ = {};
    return succeeded();
}

int Table::add(size_t bytes) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->add(bytes);
    return failWith(err::UnsupportedDriverFunction, def_.label);
}

// A write whose statement did not end with done: the engine's failure, the key named when a unique
// key refused it; the statement reset for its next use.
int Table::failedWrite(Statement& s, int rc) {
    std::string message = db_->errorMessage();
    s.reset();
    db_->fail(rc, openName_);
    if (errorCode() == err::DuplicateKey) noteDuplicateKey(message);
    return errorCode();
}

int Table::changedOrGone() {
    Statement& v = prepared(VersionOf);
    v.bindInt64(1, current_.row);
    int rc = v.step();
    v.reset();
    return failWith(rc == kRow ? err::RecordChanged : err::RecordNotAvailable, openName_);
}

int Table::put() {
    if (odbc_) return odbc_->put();
    if (file_) return file_->unsupported();
    if (int rc = requireWritable()) return rc;
    if (current_.row == 0) return failWith(err::RecordNotAvailable, openName_);
    return putWith(prepared(Update), nullptr);
}

int Table::putFields(std::initializer_list<int> fields) {
    if (odbc_ || file_) return put();
    std::vector<bool> set(def_.fields.size(), false);
    for (int f : fields) {
        if (f < 0 || f >= static_cast<int>(set.size())) return failWith(err::InvalidFilespec, def_.label);
        set[f] = true;
    }
    return putSet(set);
}

// The fields whose bytes in the buffer differ from `before`'s.
std::vector<bool> Table::changedFields(const unsigned char* before) const {
    std::vector<bool> set(def_.fields.size(), false);
    for (size_t f = 0; f < def_.fields.size(); ++f) {
        const FieldDef& d = def_.fields[f];
        set[f] = std::memcmp(record_.get() + d.offset, before + d.offset, d.size) != 0;
    }
    return set;
}

int Table::putChanged(const unsigned char* before) {
    if (odbc_ || file_) return put();
    return putSet(changedFields(before));
}

// The update of `set`'s fields, the memos and the keys made of those fields, its statement
// prepared once for each set.
int Table::putSet(const std::vector<bool>& set) {
    if (int rc = requireWritable()) return rc;
    if (current_.row == 0) return failWith(err::RecordNotAvailable, openName_);
    auto kept = std::find_if(partialPuts_.begin(), partialPuts_.end(), [&](const auto& p) { return p.first == set; });
    if (kept == partialPuts_.end()) {
        std::string sets = "\"$ver\"=\"$ver\"+1";
        int n = 0;
        for (size_t f = 0; f < def_.fields.size(); ++f)
            if (set[f]) sets += ',' + quoteIdentifier(def_.fields[f].name) + "=?" + std::to_string(++n);
        for (const auto& m : def_.memos) sets += ',' + quoteIdentifier(m.name) + "=?" + std::to_string(++n);
        for (const auto& k : def_.keys)
            if (std::any_of(k.parts.begin(), k.parts.end(), [&](const KeyPart& p) { return set[p.field]; }))
                sets += ',' + keyColumn(k) + "=?" + std::to_string(++n);
        auto s = std::make_unique<Statement>(*db_, "UPDATE " + quoteIdentifier(table_) + " SET " + sets + " WHERE \"$id\"=?" +
                                                       std::to_string(n + 1) + " AND \"$ver\"=?" + std::to_string(n + 2));
        if (!s->ok()) return db_->fail(s->prepareResult(), openName_);
        partialPuts_.emplace_back(set, std::move(s));
        kept = partialPuts_.end() - 1;
    }
    return putWith(*kept->second, &kept->first);
}

// The update of the current record by `s`: every field and key, or only `fields` and the keys
// made of them (putFields).
int Table::putWith(Statement& s, const std::vector<bool>* fields) {
    // The fields a projection left out are blanks in the buffer, not the record's values; the
    // memos of a resumed record are not known.
    if (current_.partial || current_.memosUnread) return failWith(err::PartialRecord, openName_);
    duplicateKey_.clear();
    if (!s.ok()) return errorCode();
    if (int h = claimForWrite()) return h;
    int next;
    if (!fields) {
        next = bindRecord(s, 1, def_, record_.get(), memos_, scratch_);
        next = bindKeys(s, next, def_, record_.get(), scratch_);
    } else {
        // Bound in the statement's order: the fields, the memos, the keys (bindField and bindKeys'
        // encoding, in scratch of the same places).
        next = bindFields(s, 1, def_, record_.get(), &memos_, *fields, scratch_);
    }
    s.bindInt64(next, current_.row);
    s.bindInt64(next + 1, current_.version);
    int rc = s.step();
    endWrite(current_.row);
    if (rc != kDone) return failedWrite(s, rc);
    s.reset();
    if (s.changes() == 0) return changedOrGone();
    noteWrittenInTransaction();
    ++current_.version;
    ++*writes_;
    wroteWalkRow(current_.row);
    passOverIfAhead(fields);
    return succeeded();
}

// After a write of the current record's `fields` (all when null): a record whose new key lies
// ahead of the walk would be met again, so the walk passes over it. A put of some fields changes
// the walk's key only when the key is made of one of them.
void Table::passOverIfAhead(const std::vector<bool>* fields) {
    const auto written = [&](const KeyDef& k) {
        return !fields || std::any_of(k.parts.begin(), k.parts.end(), [&](const KeyPart& p) { return (*fields)[p.field]; });
    };
    if (walk_ && walk_->key != kRecordOrder && walk_->positioned && written(def_.keys[walk_->key])) {
        std::string value = encodeKey(def_, def_.keys[walk_->key], record_.get());
        int c = compareKeys(value, current_.row, walkKey(), walk_->lastRow);
        if (walk_->forward ? c > 0 : c < 0) walk_->skip.insert(current_.row);
    }
}

// ---- puts in bulk ----

int Table::queuePut(const unsigned char* before) {
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireWritable()) return rc;
    if (current_.row == 0) return failWith(err::RecordNotAvailable, openName_);
    if (current_.partial) return failWith(err::PartialRecord, openName_);
    std::vector<bool> fields = changedFields(before);
    auto known = std::find(queuedPutSets_.begin(), queuedPutSets_.end(), fields);
    const size_t set = static_cast<size_t>(known - queuedPutSets_.begin());
    if (known == queuedPutSets_.end()) queuedPutSets_.push_back(std::move(fields));
    if (int h = claimForWrite()) return h;
    passOverIfAhead(&queuedPutSets_[set]);
    queuedPuts_.push_back({current_.row, current_.version, set});
    queuedPutImages_.append(reinterpret_cast<const char*>(record_.get()), def_.recordSize);
    current_ = {};
    if (queuedPuts_.size() >= kQueuedBeforeAdding) return putQueued();
    return succeeded();
}

// As many rows of `set` as the engine binds parameters for, kQueuedRowsPerUpdate at most: each
// its row, its version, its fields and the keys made of them.
int Table::queuedRowsPerUpdate(size_t set) const {
    const std::vector<bool>& fields = queuedPutSets_[set];
    int perRow = 2 + static_cast<int>(std::count(fields.begin(), fields.end(), true));
    for (const KeyDef& k : def_.keys)
        perRow += std::any_of(k.parts.begin(), k.parts.end(), [&](const KeyPart& p) { return fields[p.field]; });
    const int limit = db_->pg() ? 65535 : sqlite3_limit(db_->handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    return std::clamp(limit / perRow, 1, kQueuedRowsPerUpdate);
}

// One UPDATE of `rows` records from a list of values, each row (its id, the version read, then
// bindFields' fields and keys without memos) joined to the table's by its id and version. The
// parameters are plain '?' (SQLite looks a numbered one up among those before it); on PostgreSQL
// each carries its column's type, which a list of values does not take from the table.
std::string Table::queuedUpdateSql(size_t set, int rows) const {
    const std::vector<bool>& fields = queuedPutSets_[set];
    const bool pg = db_->pg();
    std::vector<const char*> types = {"bigint", "bigint"};
    const std::string t = quoteIdentifier(table_);
    std::string sets = "\"$ver\"=" + t + ".\"$ver\"+1";
    const auto take = [&](const std::string& column, const char* type) {
        types.push_back(type);
        sets += ',' + column + "=v.column" + std::to_string(types.size());
    };
    for (size_t f = 0; f < def_.fields.size(); ++f) {
        if (!fields[f]) continue;
        const FieldType type = def_.fields[f].type;
        take(quoteIdentifier(def_.fields[f].name), type == FieldType::Real ? "double precision"
                                                   : type == FieldType::String || type == FieldType::CString ? "text"
                                                                                                            : "bigint");
    }
    for (const KeyDef& k : def_.keys)
        if (std::any_of(k.parts.begin(), k.parts.end(), [&](const KeyPart& p) { return fields[p.field]; }))
            take(keyColumn(k), isNumberKey(def_, k) ? "bigint" : "bytea");
    std::string row = "(";
    for (size_t c = 0; c < types.size(); ++c) row += std::string(c ? "," : "") + "?" + (pg ? std::string("::") + types[c] : "");
    row += ')';
    std::string values;
    for (int r = 0; r < rows; ++r) values += (r ? "," : "") + row;
    return "UPDATE " + t + " SET " + sets + " FROM (VALUES " + values + ") AS v WHERE " + t + ".\"$id\"=v.column1 AND " + t +
           ".\"$ver\"=v.column2";
}

int Table::putQueued() {
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireWritable()) return rc;
    duplicateKey_.clear();
    if (queuedUpdates_.size() < queuedPutSets_.size()) queuedUpdates_.resize(queuedPutSets_.size());
    // Whatever the outcome, the queue is written or given up whole: its claims end with it.
    const auto end = [&](int rc) {
        dropQueued();
        current_ = {};
        return rc;
    };
    size_t done = 0;
    while (done < queuedPuts_.size()) {
        const size_t set = queuedPuts_[done].set;
        const int full = queuedRowsPerUpdate(set);
        size_t rows = 1;
        while (rows < static_cast<size_t>(full) && done + rows < queuedPuts_.size() && queuedPuts_[done + rows].set == set) ++rows;
        std::unique_ptr<Statement>& made = queuedUpdates_[set];
        if (!made) made = std::make_unique<Statement>(*db_, queuedUpdateSql(set, full));
        Statement& s = *made;
        if (!s.ok()) {
            const int prepared = s.prepareResult();
            made.reset();
            return end(db_->fail(prepared, openName_));
        }
        if (queuedScratch_.size() < static_cast<size_t>(full)) queuedScratch_.resize(full);
        // A statement of fewer rows than a full one repeats its first row's values under row 0,
        // which no record has (row ids start at 1): every UPDATE of the set is the same one.
        int next = 1;
        for (int r = 0; r < full; ++r) {
            const size_t q = done + (static_cast<size_t>(r) < rows ? r : 0);
            const auto* image = reinterpret_cast<const unsigned char*>(queuedPutImages_.data()) + q * def_.recordSize;
            s.bindInt64(next++, static_cast<size_t>(r) < rows ? queuedPuts_[q].row : 0);
            s.bindInt64(next++, queuedPuts_[q].version);
            next = bindFields(s, next, def_, image, nullptr, queuedPutSets_[set], queuedScratch_[r]);
        }
        const int rc = s.step();
        ++*writes_;
        if (rc != kDone) return end(failedWrite(s, rc));
        s.reset(/*rebound=*/true);
        if (s.changes() != static_cast<int64_t>(rows)) return end(failWith(err::RecordChanged, openName_));
        done += rows;
    }
    return end(succeeded());
}

Table::RecordRead Table::recordRead() const {
    if (current_.row == 0 || current_.partial) return {};
    return {current_.row, current_.version, std::string(reinterpret_cast<const char*>(record_.get()), def_.recordSize)};
}

int Table::resumeRead(const RecordRead& read) {
    if (odbc_ || file_) return failWith(err::UnsupportedDriverFunction, def_.label);
    if (int rc = requireOpen()) return rc;
    if (read.row == 0 || read.image.size() != def_.recordSize) return failWith(err::RecordNotAvailable, openName_);
    joinedRow_ = nullptr;
    std::memcpy(record_.get(), read.image.data(), def_.recordSize);
    for (auto& m : memos_) m.clear();
    current_ = {read.row, read.version, false, true};
    return succeeded();
}

long Table::firstChangedSince(std::span<const RecordRead> reads) {
    if (odbc_ || file_) {
        failWith(err::UnsupportedDriverFunction, def_.label);
        return -1;
    }
    if (requireOpen()) return -1;
    constexpr size_t kRowsPerRead = 500;
    if (!versionsOf_) {
        std::string in;
        for (size_t i = 0; i < kRowsPerRead; ++i) in += i ? ",?" : "?";
        versionsOf_ = std::make_unique<Statement>(*db_, "SELECT \"$id\",\"$ver\" FROM " + quoteIdentifier(table_) + " WHERE \"$id\" IN (" + in + ')');
    }
    Statement& s = *versionsOf_;
    if (!s.ok()) {
        const int prepared = s.prepareResult();
        versionsOf_.reset();
        db_->fail(prepared, openName_);
        return -1;
    }
    std::vector<std::pair<int64_t, int64_t>> stored;  // a part's rows as they stand, by row
    for (size_t first = 0; first < reads.size(); first += kRowsPerRead) {
        const size_t n = std::min(kRowsPerRead, reads.size() - first);
        // A part of fewer rows asks for its first row again in the places left.
        for (size_t i = 0; i < kRowsPerRead; ++i) s.bindInt64(static_cast<int>(i) + 1, reads[first + (i < n ? i : 0)].row);
        stored.clear();
        int rc;
        while ((rc = s.step()) == kRow) stored.emplace_back(s.int64(0), s.int64(1));
        s.reset(/*rebound=*/true);
        if (rc != kDone) {
            db_->fail(rc, openName_);
            return -1;
        }
        std::sort(stored.begin(), stored.end());
        for (size_t i = 0; i < n; ++i) {
            const RecordRead& r = reads[first + i];
            auto at = std::lower_bound(stored.begin(), stored.end(), std::make_pair(r.row, INT64_MIN));
            if (at == stored.end() || at->first != r.row || at->second != r.version) return static_cast<long>(first + i);
        }
    }
    clearError();
    return static_cast<long>(reads.size());
}

int Table::erase() {
    if (odbc_) return odbc_->erase();
    if (file_) return file_->unsupported();
    if (int rc = requireWritable()) return rc;
    if (current_.row == 0) return failWith(err::RecordNotAvailable, openName_);
    // What a delete does with the record's fields (the relations' cascades) needs them all.
    if (current_.partial) return failWith(err::PartialRecord, openName_);
    Statement& s = prepared(Delete);
    if (!s.ok()) return errorCode();
    if (int h = claimForWrite()) return h;
    s.bindInt64(1, current_.row);
    s.bindInt64(2, current_.version);
    int rc = s.step();
    s.reset();
    endWrite(current_.row);
    if (rc != kDone) return db_->fail(rc, openName_);
    if (s.changes() == 0) return changedOrGone();
    if (heldRow_ == current_.row) release();
    ++*writes_;
    wroteWalkRow(current_.row);
    current_ = {};
    return succeeded();
}

int Table::empty() {
    if (odbc_) return odbc_->empty();
    if (file_) return file_->empty();
    if (int rc = requireWritable()) return rc;
    if (!db_->exec("DELETE FROM " + quoteIdentifier(table_), openName_)) return errorCode();
    current_ = {};
    ++*writes_;
    return succeeded();
}

// ---- line and binary files ----

void Table::setLineEncoding(LineEncoding encoding) {
    if (file_) file_->setEncoding(encoding);
}
LineEncoding Table::lineEncoding() const { return file_ ? file_->encoding() : LineEncoding::Ansi; }
void Table::setFixedLineLength(bool fixed) {
    if (file_) file_->setFixedLength(fixed);
}
bool Table::fixedLineLength() const { return file_ && file_->fixedLength(); }
size_t Table::lastReadBytes() const { return file_ ? file_->lastReadBytes() : 0; }
bool Table::lastLineCut() const { return file_ && file_->lastLineCut(); }
int64_t Table::fileSize() {
    if (file_) return file_->size();
    setError(err::UnsupportedDriverFunction);
    return -1;
}
int Table::flushFile() { return file_ ? file_->flush() : failWith(err::UnsupportedDriverFunction); }
int Table::cutFile(int64_t length) { return file_ ? file_->cutTo(length) : failWith(err::UnsupportedDriverFunction); }

// ---- holds ----

void Table::hold(int waitSeconds) { holdWait_ = waitSeconds < 0 ? 0 : waitSeconds; }

void Table::release() {
    // A record written in the open transaction stays held until the transaction ends.
    if (heldRow_ != 0 && !keepsBytes_) lockByte(heldRow_, false);
    heldRow_ = 0;
    holdWait_ = -1;
}

// Holds are byte locks on a lock file per table ("<folder>/revikon.holds/<TABLE>"), one byte per
// row, taken on an open file description of this table: another table, thread or process cannot
// take the same byte, and the system frees it when the holder closes the table or dies.
int Table::openHolds() {
    if (holdFd_ >= 0 || db_->pg()) return 0;  // PostgreSQL: the server's advisory locks
    holdFd_ = openHoldsFile(folder_, table_);
    if (holdFd_ < 0) {
        setSystemError(errno, openName_);
        return errorCode();
    }
    return 0;
}

// Takes (or gives up) the row's byte without waiting; false with errno when another has it. A byte
// another has is tried once more past the table's commit gate (kCommitGate): a transaction that is
// ending keeps it closed until it has given its rows up. `shared`: a write's claim, which other
// writes' claims share and a hold keeps out (claimForWrite).
bool Table::lockByte(int64_t row, bool lock, bool shared) {
    if (PgConnection* pg = db_ ? db_->pg() : nullptr) {
        if (!lock) pg->unlockRow(table_, row, this, shared);
        return !lock || pg->lockRow(table_, row, this, shared);
    }
    if (holdFd_ < 0) return !lock;
    if (!lock) return lockHoldBytes(holdFd_, F_UNLCK, row);
    const short type = shared ? F_RDLCK : F_WRLCK;
    if (lockHoldBytes(holdFd_, type, row)) return true;
    if ((errno != EAGAIN && errno != EACCES) || !lockHoldBytes(holdFd_, F_RDLCK, kCommitGate, 1, true)) return false;
    const bool taken = lockHoldBytes(holdFd_, type, row);
    const int e = errno;
    lockHoldBytes(holdFd_, F_UNLCK, kCommitGate);
    errno = e;
    return taken;
}

// Takes the hold armed by hold() on the row just read, then reads the row again under it: the
// holder before may have changed it while this one waited. `gone` when the row was deleted
// meanwhile (nothing is held then).
int Table::takeHold(Row& r, bool& gone) {
    gone = false;
    if (holdWait_ < 0) return 0;
    const int64_t row = r.row;
    if (heldRow_ == row) {
        holdWait_ = -1;
        return 0;
    }
    if (int rc = openHolds()) return rc;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(holdWait_);
    while (!lockByte(row, true)) {
        if (errno != EAGAIN && errno != EACCES) {
            setSystemError(errno, openName_);
            return errorCode();
        }
        // Waiting inside a transaction would keep every other writer of the data folder waiting too.
        if (db_->inTransaction() || std::chrono::steady_clock::now() >= deadline) return failWith(err::RecordHeld, openName_);
        RuntimeLock::Yield waiting;  // the holder may be another procedure thread of this process
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Statement& s = prepared(ByRow);
    if (!s.ok()) return errorCode();
    s.bindInt64(1, row);
    int rc = s.step();
    if (rc == kRow) readRow(s, r);
    s.reset();
    if (rc != kRow) {
        if (!keepsBytes_) lockByte(row, false);
        if (rc != kDone) return db_->fail(rc, openName_);
        gone = true;
        return 0;
    }
    if (heldRow_ != 0) release();
    heldRow_ = row;
    holdWait_ = -1;
    return 0;
}

// Before a put or erase of the current record: 43 when another table holds it. The write claims the
// record's byte itself, until the write is done (endWrite) or, inside a transaction, until the
// transaction ends: so nobody begins to hold the record in between and reads it as it was.
//
// The claim is the byte taken shared, where a hold takes it exclusively: another station's write
// of the record (whose claim covers its commit, with synchronous=FULL the fsync too) shares it and
// is no 43. Two writes of a record wait for each other in the engine, a bounded time (SQLite's
// write lock, kBusyTimeoutMs; PostgreSQL's row lock, lock_timeout), and the version check tells the
// later one that the record changed (89). A claim is never waited for, which keeps those waits
// free of circles: a writer that has the write lock never waits for a byte that a writer waiting
// for that lock has. A claim refused is a hold's (or a row that an ending transaction keeps, tried
// again past the commit gate): 43 at once.
int Table::claimForWrite() {
    if (heldRow_ != current_.row) {
        if (int rc = openHolds()) return rc;
        if (!claimRow(current_.row)) {
            if (errno == EAGAIN || errno == EACCES) return failWith(err::RecordHeld, openName_);
            setSystemError(errno, openName_);
            return errorCode();
        }
    }
    if (db_->inTransaction()) keepForTransaction();
    return 0;
}

// A write's claim on its row, shared (claimForWrite). Inside a transaction, on a file's table, it
// reaches from the last row claimed up to this one in one lock when the gap is small: the system
// merges it with the claims before, so that a pass writing rows in file order keeps one lock
// however many rows it writes, where a lock per row made each claim cost more than the one before
// (the kernel walks a file's locks). The rows between stay claimed until the transaction ends, as
// the rows written do: another's hold of one waits or is refused (43) meanwhile. A gap that
// another holds, or that holds this table's own hold (a claim over it would make it shared), is
// claimed a row at a time.
bool Table::claimRow(int64_t row) {
    constexpr int64_t kWidestGap = 64;
    const bool ranges = db_->inTransaction() && !db_->pg() && holdFd_ >= 0;
    const bool reaches = ranges && claimedTo_ != 0 && row > claimedTo_ && row - claimedTo_ <= kWidestGap &&
                         !(heldRow_ > claimedTo_ && heldRow_ <= row);
    if (reaches && lockHoldBytes(holdFd_, F_RDLCK, claimedTo_ + 1, row - claimedTo_)) {
        claimedTo_ = row;
        return true;
    }
    if (!lockByte(row, true, true)) return false;
    if (ranges) claimedTo_ = std::max(claimedTo_, row);
    return true;
}

void Table::endWrite(int64_t row) {
    if (!keepsBytes_ && row != heldRow_) lockByte(row, false, true);
}

// ---- the table file ----
// ---- the table file ----

// The keys `keys` (indexes into the definition's) of every record encoded and written: buildKeys'
// pass, and addCarried's for the keys it does not take from its source.
int Table::writeKeys(Database* db, const std::string& table, const std::string& name, const std::vector<size_t>& keys) {
    if (keys.empty()) return 0;
    const std::string t = quoteIdentifier(table);
    std::string sets;
    int n = 0;
    for (size_t k : keys) {
        if (n++) sets += ',';
        sets += keyColumn(def_.keys[k]) + "=?" + std::to_string(n);
    }
    // The keys' fields alone are read: a wide record's other columns are not decoded.
    const RecordReader keyFields = projectedReader(def_, {});
    Statement read(*db, "SELECT " + selectColumns(def_, keyFields) + " FROM " + t);
    Statement write(*db, "UPDATE " + t + " SET " + sets + " WHERE \"$id\"=?" + std::to_string(n + 1));
    if (!read.ok() || !write.ok()) return db->fail(read.ok() ? write.prepareResult() : read.prepareResult(), name);
    Row row;
    std::vector<std::string> encoded(keys.size());
    int rc;
    while ((rc = read.step()) == kRow) {
        readRow(read, row, keyFields);
        const auto* image = reinterpret_cast<const unsigned char*>(row.image.data());
        for (size_t i = 0; i < keys.size(); ++i) {
            const KeyDef& k = def_.keys[keys[i]];
            encodeKey(def_, k, image, encoded[i]);
            write.bindKey(static_cast<int>(i) + 1, encoded[i], isNumberKey(def_, k));
        }
        write.bindInt64(n + 1, row.row);
        const int wrc = write.step();
        write.reset();
        if (wrc != kDone) return db->fail(wrc, name);
    }
    if (rc != kDone) return db->fail(rc, name);
    return 0;
}

int Table::buildKeys() {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    std::string name, folder, table;
    Database* db = nullptr;
    if (int rc = locateExisting(name, folder, table, db)) return rc;
    bool ownTransaction = !db->inTransaction();
    if (ownTransaction && !db->begin(kBusyTimeoutMs)) return errorCode();

    auto failed = [&]() { return undo(db, ownTransaction); };
    const std::string t = quoteIdentifier(table);

    // Drop the key indexes and bring the key columns in line with the definition.
    std::vector<std::string> indexes = db->indexesOf(table), keyColumns;
    for (std::string& col : db->columnsOf(table))
        if (col.rfind("$k:", 0) == 0) keyColumns.push_back(std::move(col));
    for (const auto& i : indexes)
        if (!db->exec("DROP INDEX " + quoteIdentifier(i), name)) return failed();
    for (const auto& col : keyColumns) {
        bool wanted = std::any_of(def_.keys.begin(), def_.keys.end(), [&](const KeyDef& k) { return "$k:" + k.name == col; });
        if (!wanted && !db->exec("ALTER TABLE " + t + " DROP COLUMN " + quoteIdentifier(col), name)) return failed();
    }
    for (const auto& k : def_.keys) {
        bool present = std::find(keyColumns.begin(), keyColumns.end(), "$k:" + k.name) != keyColumns.end();
        const bool number = isNumberKey(def_, k);
        const std::string column = keyColumn(k), type = db->keyType(number), empty = db->emptyKey(number);
        if (!present && !db->exec("ALTER TABLE " + t + " ADD COLUMN " + column + " " + type + " NOT NULL DEFAULT " + empty, name))
            return failed();
        // PostgreSQL's columns have a type: a key stored in an older form, or whose field changed
        // between a number and a text, gets the column its values are written in below.
        if (present && db->engine() == Engine::Postgres &&
            !db->exec("ALTER TABLE " + t + " ALTER COLUMN " + column + " DROP DEFAULT, ALTER COLUMN " + column + " TYPE " + type +
                          " USING " + empty + ", ALTER COLUMN " + column + " SET DEFAULT " + empty,
                      name))
            return failed();
    }

    // Recompute every key of every record.
    std::vector<size_t> all(def_.keys.size());
    for (size_t k = 0; k < all.size(); ++k) all[k] = k;
    if (writeKeys(db, table, name, all) != 0) return failed();
    for (const auto& k : def_.keys) {
        if (!db->exec(createIndexSql(def_, k, "main", table, db->engine()), name)) {
            if (errorCode() == err::DuplicateKey) duplicateKey_ = def_.prefix + ':' + k.name;
            return failed();
        }
    }
    if (!storeSignatures(db, table, name)) return failed();
    db->noteWrite(table);
    if (ownTransaction && !db->commit()) return errorCode();
    return succeeded();
}

int Table::deferIndexes(bool defer) {
    if (odbc_ || file_) return succeeded();  // no indexes of ours
    if (int rc = requireWritable()) return rc;
    if (indexesDeferred_ && deferredIn_ != transactionNumber()) indexesDeferred_ = false;  // its rollback brought them back
    if (defer == indexesDeferred_) return succeeded();
    if (!db_->inTransaction()) return failWith(err::TransactionRefused, openName_);
    for (const auto& k : def_.keys) {
        // (IF EXISTS: a key's index left to its first read, deferIndexesToUse.)
        const std::string sql = defer ? "DROP INDEX IF EXISTS " + (db_->pg() ? std::string() : "main.") + indexName(table_, k, db_->engine())
                                      : createIndexSql(def_, k, "main", table_, db_->engine());
        if (!db_->exec(sql, openName_)) {
            if (!defer && errorCode() == err::DuplicateKey) duplicateKey_ = def_.prefix + ':' + k.name;
            return errorCode();
        }
    }
    indexesDeferred_ = defer;
    deferredIn_ = transactionNumber();
    unindexed_.clear();
    dropWalk();
    return succeeded();
}

int Table::deferIndexesToUse() {
    if (odbc_ || file_) return succeeded();
    if (int rc = requireWritable()) return rc;
    if (db_->pg() || !db_->scratch()) return deferIndexes(false);
    if (indexesDeferred_ && deferredIn_ != transactionNumber()) indexesDeferred_ = false;  // its rollback brought them back
    if (!indexesDeferred_) return succeeded();
    std::vector<bool> left(def_.keys.size(), false);
    for (size_t k = 0; k < def_.keys.size(); ++k) {
        const KeyDef& key = def_.keys[k];
        left[k] = !key.unique();
        if (left[k]) continue;
        if (!db_->exec(createIndexSql(def_, key, "main", table_, db_->engine()), openName_)) {
            if (errorCode() == err::DuplicateKey) duplicateKey_ = def_.prefix + ':' + key.name;
            return errorCode();
        }
    }
    indexesDeferred_ = false;
    unindexed_ = std::move(left);
    // The statements of reads made while deferred are prepared again, each making its key's index.
    keepStatements(db_, statements_);
    keepStatements(db_, filtered_);
    dropWalk();
    return succeeded();
}

// Which keys' indexes the table lacks (none but a unique key's is ever missing for long: they are
// left to their first read by deferIndexesToUse).
void Table::noteUnindexed() {
    const ErrorState e = errorState();
    const std::vector<std::string> present = db_->indexesOf(table_);
    restoreErrorState(e);
    unindexed_.assign(def_.keys.size(), false);
    bool any = false;
    for (size_t k = 0; k < def_.keys.size(); ++k) {
        const KeyDef& key = def_.keys[k];
        if (key.unique()) continue;
        const std::string name = indexName(table_, key, db_->engine());
        unindexed_[k] = std::none_of(present.begin(), present.end(), [&](const std::string& i) { return quoteIdentifier(i) == name; });
        any = any || unindexed_[k];
    }
    if (!any) unindexed_.clear();
}

// Before a read by `key` is prepared: its index, when it was left to this read. A read goes on
// without it when it cannot be made (the thread's error state stays as it was).
void Table::indexForRead(int key) {
    if (key < 0 || static_cast<size_t>(key) >= unindexed_.size() || !unindexed_[key]) return;
    std::string sql = createIndexSql(def_, def_.keys[key], "main", table_, db_->engine());
    sql.insert(sql.find(" INDEX ") + 7, "IF NOT EXISTS ");  // another thread's table of the run may have made it
    const ErrorState e = errorState();
    if (db_->exec(sql, openName_)) unindexed_[key] = false;
    restoreErrorState(e);
}

int Table::removeFile() {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->removeFile();
    if (isOpen()) return failWith(err::FileAlreadyOpen, openName_);
    std::string name, folder, table;
    Database* db = nullptr;
    if (int rc = locateExisting(name, folder, table, db)) return rc;
    Statement meta(*db, "DELETE FROM \"$tables\" WHERE name=?1");
    meta.bindText(1, table);
    bool ownTransaction = !db->inTransaction();
    if (ownTransaction && !db->begin(kBusyTimeoutMs)) return errorCode();
    bool done = db->exec("DROP TABLE " + quoteIdentifier(table), name) && meta.step() == kDone;
    if (!done) return undo(db, ownTransaction);
    db->noteWrite(table);
    if (ownTransaction && !db->commit()) return errorCode();
    return succeeded();
}

int Table::copyTo(std::string_view diskName) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (isOpen()) return failWith(err::FileAlreadyOpen, openName_);
    std::string name, folder, table;
    Database* db = nullptr;
    if (int rc = locateExisting(name, folder, table, db)) return rc;
    TableLocation to = locateTable(diskName);
    if (to.table.empty()) return errorCode();
    if (!Database::forFolder(to.folder, true)) return errorCode();  // makes the target database
    std::string target = joinPath(to.folder.empty() ? workingFolder() : to.folder, kDatabaseFile);
    bool sameDatabase = Database::forFolder(to.folder, false) == db;
    if (sameDatabase && to.table == table) return succeeded();

    Database* into = Database::forFolder(to.folder, false);
    // Inside the thread's transaction the copy is one of its steps, undone with it; a copy into
    // another database could not be undone with it, so it is refused there.
    const bool joined = db->inTransaction();
    if (joined && !sameDatabase) return failWith(err::TransactionRefused, diskName);
    if (db->engine() != Engine::Sqlite || into->engine() != Engine::Sqlite) {
        // PostgreSQL has no attached databases: the rows go across, ids and versions as they are.
        if (int rc = copyTable(*db, table, *into, to.table, def_, std::string(diskName))) return rc;
        into->noteWrite(to.table);
        return succeeded();
    }
    std::string schema = sameDatabase ? "main" : "copyto";
    if (!sameDatabase) {
        Statement attach(*db, "ATTACH DATABASE ?1 AS copyto");
        attach.bindText(1, target);
        if (int rc = attach.step(); rc != kDone) return db->fail(rc, target);
    }
    const std::string s = quoteIdentifier(schema), tt = s + '.' + quoteIdentifier(to.table);
    bool done = joined || db->begin(kBusyTimeoutMs);
    done = done && db->exec("DROP TABLE IF EXISTS " + tt, std::string(diskName));
    done = done && db->exec(createTableSql(def_, schema, to.table, db->engine()), std::string(diskName));
    for (const auto& k : def_.keys)
        done = done && db->exec(createIndexSql(def_, k, schema, to.table, db->engine()), std::string(diskName));
    std::string cols = selectColumns(def_);
    for (const auto& k : def_.keys) cols += ',' + keyColumn(k);
    done = done && db->exec("INSERT INTO " + tt + '(' + cols + ") SELECT " + cols + " FROM main." + quoteIdentifier(table), name);
    if (done) {
        Statement meta(*db, "INSERT INTO " + s + ".\"$tables\"(name, layout, keys, \"collation\") "
                            "SELECT ?1, layout, keys, \"collation\" FROM main.\"$tables\" WHERE name=?2 ON CONFLICT(name) DO UPDATE SET "
                            "layout=excluded.layout, keys=excluded.keys, \"collation\"=excluded.\"collation\"");
        meta.bindText(1, to.table);
        meta.bindText(2, table);
        if (int rc = meta.step(); rc != kDone) done = db->fail(rc, diskName) == 0;
    }
    ErrorState e = errorState();
    if (done) done = joined || db->commit();
    else if (!joined) db->rollback();
    if (!done && e.code == 0) e = errorState();
    if (!sameDatabase) db->exec("DETACH DATABASE copyto");
    if (!done) {
        restoreErrorState(e);
        return e.code;
    }
    into->noteWrite(to.table);
    return succeeded();
}

int Table::renameTo(std::string_view diskName) {
    if (odbc_) return odbc_->unsupported();
    if (file_) return file_->unsupported();
    if (isOpen()) return failWith(err::FileAlreadyOpen, openName_);
    std::string name, folder, table;
    Database* db = nullptr;
    if (int rc = locateExisting(name, folder, table, db)) return rc;
    TableLocation to = locateTable(diskName);
    if (to.table.empty()) return errorCode();
    Database* target = Database::forFolder(to.folder, true);
    if (!target || !target->keepsTableName(to.table, diskName)) return errorCode();
    if (target != db) {
        // Another folder: copy there, then remove here (refused inside a transaction: two databases).
        if (db->inTransaction()) return failWith(err::TransactionRefused, diskName);
        if (int rc = copyTo(diskName)) return rc;
        return removeFile();
    }
    // In the same database: renameTables, which edits the schema rather than ALTER TABLE.
    const TableRename one{this, std::string(diskName)};
    return renameTables({&one, 1});
}

// ---- per thread ----

Table& threadTable(const TableDef& def) {
    if (def.id < 0) {
        std::fprintf(stderr, "table %s is not registered\n", def.label.c_str());
        std::abort();
    }
    auto& tables = threadTables().tables;
    if (static_cast<size_t>(def.id) >= tables.size()) tables.resize(def.id + 1);
    auto& t = tables[def.id];
    if (!t) t = std::make_unique<Table>(*registeredTable(def.id));
    return *t;
}

void closeThreadStorage() {
    for (auto& t : threadTables().tables)
        if (t) {
            t->close();
            t->used = 0;
        }
    threadTransaction() = ThreadTransaction{};  // the tables' bytes went with their files
    Database::closeThreadConnections();
}

// ---- transactions ----

int beginTransaction(std::span<Table* const> tables, int waitMs) {
    auto& tx = threadTransaction();
    if (!tx.databases.empty()) return failWith(err::TransactionActive, "");
    Database* db = nullptr;
    std::vector<std::string> names;
    for (Table* t : tables) {
        if (!t->isOpen()) return failWith(err::FileNotOpen, t->def().label);
        // Two databases commit one after the other: a process that dies between would keep half
        // of the transaction. Plain files and outside tables are not in the database at all.
        Database* d = FileDriver::handles(t->def().driver) || OdbcDriver::handles(t->def().driver)
                          ? nullptr
                          : Database::forFolder(locateTable(t->openName()).folder, false);
        if (!d || (db && d != db)) return failWith(err::TransactionRefused, t->openName());
        db = d;
        names.push_back(t->table_);
    }
    if (!db) return succeeded();  // no table: nothing to frame
    if (!db->begin(waitMs, names)) return errorCode();
    tx.databases = {db};
    ++transactionsBegun;
    return succeeded();
}

namespace {

// A bulk transaction's page cache, in KiB (1 GiB; pages are taken as they are needed).
constexpr int kBulkCacheKib = 1 << 20;

// The page cache of a bulk transaction's database set back (after its commit or rollback).
void endBulk(const std::vector<Database*>& databases) {
    const ErrorState e = errorState();
    for (Database* d : databases) d->exec("PRAGMA cache_size=-" + std::to_string(d->pageCacheKib()));
    restoreErrorState(e);
}

}  // namespace

int beginFolderTransaction(const std::string& folder, int waitMs, bool bulk) {
    auto& tx = threadTransaction();
    if (!tx.databases.empty()) return failWith(err::TransactionActive, "");
    Database* db = Database::forFolder(folder, false);
    if (!db) return errorCode();
    if (!db->begin(waitMs)) return errorCode();
    tx.databases = {db};
    ++transactionsBegun;
    if (bulk && db->engine() == Engine::Sqlite) {
        if (!db->exec("PRAGMA cache_size=-" + std::to_string(kBulkCacheKib), folder)) {
            const ErrorState e = errorState();
            rollbackTransaction();
            restoreErrorState(e);
            return e.code;
        }
        tx.bulk = true;
    }
    return succeeded();
}


void Table::keepForTransaction() {
    if (keepsBytes_) return;
    keepsBytes_ = true;
    threadTransaction().keeping.push_back(this);
}

// The bytes that the transaction's writes kept, for its end to give up; a table's own hold stays.
std::vector<KeptHolds> Table::keptHolds(const std::vector<Table*>& keeping) {
    std::vector<KeptHolds> kept;
    for (Table* t : keeping) {
        t->keepsBytes_ = false;
        t->claimedTo_ = 0;
        kept.push_back({t->table_, t, t->holdFd_, t->heldRow_});
    }
    return kept;
}

// The commit gives up the rows the transaction wrote (Database::commit): nobody finds one of them
// held once it is committed.
int commitTransaction() {
    auto& tx = threadTransaction();
    const std::vector<KeptHolds> kept = Table::keptHolds(tx.keeping);
    int rc = 0;
    for (Database* d : tx.databases)
        if (!d->commit(kept) && rc == 0) rc = errorCode();
    if (tx.bulk) endBulk(tx.databases);
    tx = ThreadTransaction{};
    if (rc) return rc;
    (void)faultAt("storage.committed");  // where the power-cut tests stop a process
    return succeeded();
}

int rollbackTransaction() {
    auto& tx = threadTransaction();
    const std::vector<KeptHolds> kept = Table::keptHolds(tx.keeping);
    for (Database* d : tx.databases) d->rollback(kept);
    if (tx.bulk) endBulk(tx.databases);
    for (auto it = tx.written.rbegin(); it != tx.written.rend(); ++it) it->table->restoreVersion(it->row, it->version);
    tx = ThreadTransaction{};
    return succeeded();
}

void Table::noteWrittenInTransaction() {
    auto& tx = threadTransaction();
    if (tx.databases.empty()) return;
    if (!tx.writtenRows.insert({this, current_.row}).second) return;
    tx.written.push_back({this, current_.row, current_.version});
}

void Table::restoreVersion(int64_t row, int64_t version) {
    if (current_.row == row) current_.version = version;
}

bool inTransaction() { return !threadTransaction().databases.empty(); }

uint64_t transactionNumber() { return inTransaction() ? transactionsBegun : 0; }

namespace {

// This workstation's name as a run folder carries it: the host name, a character that could not
// stand in a file name as "_". The system folder may be shared by the stations of an office, and a
// process number says whether a run lives only on the station that started it.
const std::string& stationName() {
    static const std::string name = [] {
        char host[256] = {};
        std::string n = ::gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "localhost";
        for (char& c : n)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) c = '_';
        return n;
    }();
    return name;
}

bool digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// The process a run folder of this station is named for ("run-<station>-<pid>-<n>"), or 0 for a
// folder of another station or of another name.
long runFolderProcess(std::string_view name) {
    const std::string prefix = "run-" + stationName() + "-";
    if (!name.starts_with(prefix)) return 0;
    const std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
    return std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
}

// The run folders of this station under `base` whose process has ended (killed, or died before
// its runs ended) go with their databases; those of living processes and of other stations stay.
void removeEndedRunFolders(const std::string& base) {
    std::error_code ec;
    std::vector<std::filesystem::path> ended;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const long pid = runFolderProcess(entry.path().filename().string());
        if (pid > 0 && pid != static_cast<long>(::getpid()) && processEnded(pid) && entry.is_directory(ec)) ended.push_back(entry.path());
    }
    for (const auto& p : ended) std::filesystem::remove_all(p, ec);
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& parent) {
    static std::atomic<unsigned> runs{0};
    std::error_code ec;
    const std::string base = parent.empty() ? workingFolder() : nativePath(parent);
    std::filesystem::create_directories(base, ec);
    removeEndedRunFolders(base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string p = joinPath(base, "run-" + stationName() + "-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        if (::mkdir(p.c_str(), kOfficeFolderMode) == 0) {
            path_ = p;
            setScratchFolder(path_, true);
            return;
        }
        if (errno != EEXIST) break;
    }
    setError(err::PathNotFound, base);
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    Database::closeFolder(path_);
    setScratchFolder(path_, false);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string PrivateFolder::diskName(std::string_view table) const { return joinPath(path_, std::string(table)); }

PrivateTables::PrivateTables(const std::string& parent, std::vector<Table*> tables)
    : PrivateTables(std::make_shared<PrivateFolder>(parent), std::move(tables)) {}

PrivateTables::PrivateTables(std::shared_ptr<PrivateFolder> folder, std::vector<Table*> tables)
    : folder_(std::move(folder)), tables_(std::move(tables)) {
    if (ok()) name(true);
}

PrivateTables::~PrivateTables() {
    if (!ok()) return;
    name(false);
    Database::closeFolder(folder_->path());  // this thread's connection; the folder goes with its last holder
}

void PrivateTables::name(bool own) {
    for (Table* t : tables_) {
        t->close();
        t->used = 0;
        t->nameAs(own ? folder_->diskName(t->def().label) : std::string());
    }
}

}  // namespace rv::storage
