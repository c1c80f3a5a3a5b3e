#pragma once
// A table as one thread uses it: the thread's record buffer, memo buffers, position, current record
// and use counter for one definition, over the table of that name in the data folder's database.
//
// Every operation returns 0 or a runtime error code and leaves the same code in the thread's error
// state (errors.h); nothing throws. The codes:
//   2 the table (or its database) does not exist     5 access denied        32 locked (busy) too long
//   33 no (more) record: end of the walk, no current record, or the row is gone
//   35 no record with that key value                 36 the disk name cannot name a table
//   37 the table is not open                         40 the add or put would duplicate a unique key
//   43 the record is held by another thread or process
//   46 the keys must be rebuilt (the key definitions or the collation changed)
//   47 the stored layout differs from the definition  52 already open
//   48 the transaction is refused: its tables are not all keyed tables of one database
//   85 a put or erase of a record that a projection read without all its fields (project)
//   89 the record was changed by another thread or process since it was read
//   80 the table's driver has no such operation (line and binary files: see below)
//   90 a database error (its own code and text in fileErrorCode/fileErrorText)
//
// A definition with driver Ascii (line file) or Dos (binary file) names a plain file instead: the
// table hands open, create, close, set(kRecordOrder), next, add, records, empty and removeFile to
// its FileDriver (linefile.h), and every other operation on the file gives 80. A definition with
// driver Odbc or MsSql names an outside table of an ODBC data source: open, close, records, empty,
// set, next, get, add, put, erase, execute and nextResult go to its OdbcDriver (odbc.h); the rest
// give 80.
//
// Reading in key order keeps no statement open between calls: each batch is a fresh seek from the
// last key value and row, served from a small cache that is dropped whenever the table may have
// changed: another connection committed (looked at a moment after the read, except for the rows
// the caller asked for at once, which are one read), or this connection wrote to it (except a put
// or erase of the record the walk stands on, which leaves the rows after it as they were).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/storage/linefile.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

class Database;
class Statement;
struct KeptHolds;
class InsertBinder;
struct RecordReader;
struct TableRename;

// A value bound to a parameter of an SQL condition: integer, real, or UTF-8 text.
using SqlValue = std::variant<int64_t, double, std::string>;

inline constexpr int kDefaultOpenMode = 0x42;  // read/write, deny none
inline constexpr size_t kMaxPositionSize = 512;
inline constexpr int kRecordOrder = -1;  // walk in the order records were added

class Table {
public:
    explicit Table(const TableDef& def);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& def() const { return def_; }
    unsigned char* record() { return record_.get(); }
    const unsigned char* record() const { return record_.get(); }
    // The memo's contents, Windows-1252 like the record; read and written with the record.
    std::string& memo(int index) { return memos_[index]; }
    const std::string& memo(int index) const { return memos_[index]; }
    // Blanks in every STRING, NUL in every CSTRING, zero in every number, empty memos.
    void clearRecord();

    int used = 0;  // the procedures of this thread that hold the table open
    // Opens on the first use of the thread and counts the use; the last release closes.
    int acquire(int mode = kDefaultOpenMode);
    void releaseUse();

    // The table on disk.
    int open(int mode = kDefaultOpenMode);
    int create();  // makes the table (and the database) when missing; an existing table stays
    // The same, waiting at most waitMs for another connection's transaction (32 after it): a create
    // that a transaction about to begin needs waits no longer than that transaction would.
    int create(int waitMs);
    int close();
    bool isOpen() const;
    std::string openName() const;  // the disk name the table was opened with
    // The disk name this thread's table opens, creates and removes under in place of its
    // definition's (a run's own table in a folder of its own); empty: the definition's again.
    void nameAs(std::string diskName) { ownName_ = std::move(diskName); }
    std::string diskName() const { return ownName_.empty() ? def_.currentDiskName() : ownName_; }
    int records();
    int buildKeys();  // recomputes every key of every record and stores the current definitions
    // A load of many adds into a table made for it (a run's own table in its PrivateFolder): while
    // the indexes are deferred the adds write each row with its key columns and leave the key
    // indexes out; ending the deferral makes every key's index again in one pass over the rows
    // (sorted once rather than searched at every add). Only inside the thread's transaction (48
    // otherwise), ended before its commit: a rollback brings the indexes back, and so does a
    // process that dies inside it. A duplicate of a unique key is found when its index is made (40,
    // the key named as an add names it). Gets and walks work meanwhile, without the indexes.
    int deferIndexes(bool defer);
    // Ends a deferral as deferIndexes(false) does, but for a run's own table (in a PrivateFolder,
    // which no other process reads) whose readers go by few of its keys: the unique keys' indexes
    // are made now, each other key's when a read first goes by that key (a get or a walk in its
    // order, a walk that joins by it), in one pass over the rows then. What a read finds is the
    // same without the index, only slower. Elsewhere every index is made now.
    int deferIndexesToUse();
    int empty();      // deletes every record
    // The table file itself, by this definition: remove it, rename it, or copy it (replacing the
    // target) to another disk name, also in another folder. The table must not be open.
    int removeFile();
    int renameTo(std::string_view diskName);  // inside the thread's transaction, undone with it
    int copyTo(std::string_view diskName);

    // Bulk add: every record of `source` (open, another keyed table of this table's database, or
    // inside the transaction of a build of the SQLite database it was attached to before,
    // attachFolderToBuild; of another definition) added to this table (open, empty) in one statement, in the source's row
    // order, row ids and versions as add() one at a time gives them. Each field of `fields` takes
    // the value of its source field, carried exactly: a number into a number field of another type
    // or other places (a REAL only when it is the decimal of the field's places), a text into a
    // text field at least as long (a CSTRING into a STRING without its trailing blanks), a text
    // that is a plain number (digits between blanks) into a number field. The field `numbered`
    // (or none: -1) takes the record's number from 1; each memo the source's memo of its name
    // without trailing blanks; every other field stays cleared. A key whose encoding is one of the
    // source's keys' (the same parts over fields carried as they are) takes its value from there,
    // the others are encoded from the records, and the indexes are built at the end.
    // `carried` false and nothing written when a row would not carry exactly (a value without a
    // place in its field, one that would be rounded, a text that is no plain number) or a pair of
    // types is not one carried so: the rows are then the caller's, one by one. A failure (40 for a
    // unique key that two records share, duplicateKey() naming it) leaves this table as it was.
    // Inside the thread's transaction, or in one of its own.
    struct CarriedField {
        int field = 0;  // of this table
        int from = 0;   // of the source
    };
    int addCarried(Table& source, const std::vector<CarriedField>& fields, int numbered, bool& carried);

    // Walking. set(key) places before the first record in that key's order (next) or after the last
    // (previous); setFrom(key) starts at the key value in the record buffer: next gives the first
    // record at or after it, previous the last at or before it.
    int set(int key = kRecordOrder);
    int setFrom(int key);
    int next();
    int previous();
    // The walk's next read from the database fetches this many records at once and serves them as
    // one read, with the end if it finds it (a list says how many rows it is missing); later reads
    // grow from there. Set, setFrom, reset and standAt start with a read of one.
    void readAhead(int rows);
    // The first record (in row order) whose key value equals the buffer's. The walk is not moved.
    int get(int key);
    // get() for a look-up asked again and again with few values (a view's join): the records it
    // found are kept, and the same key value is answered from them while this connection has not
    // written the table and the data version stands (looked at again kFreshFor after it was last,
    // as a walk's rows read ahead are); never while a hold is armed. At most kKeptGets records.
    int getKept(int key);
    // Limits the walks (not get) to records meeting an SQL condition over this table's columns,
    // named by their field names; each '?' in it is bound to the next of `params`. The condition is
    // the program's own text, never the user's: values come in through params only. An empty
    // condition removes the filter. Resets the walk; 90 when the condition is not valid. `blobs` are
    // bound after `params` as encoded values of the key `boundsKey`, compared with its column.
    int setFilter(std::string condition, std::vector<SqlValue> params = {}, std::vector<std::string> blobs = {},
                  int boundsKey = kRecordOrder);
    // Limits what the walks (not get, reget, reread, readStored) read to the fields named (indexes
    // into the definition's fields) and the fields of every key, so that a walk that looks at a few
    // fields of a wide record decodes those alone. The other fields are left cleared (blanks, NUL,
    // zero) and the memos empty, and a record read so is partial: put and erase refuse it with 85
    // until it is read whole (get, reget, reread, or a hold, which reads it again). A list that
    // names every field (of a table without memos), or none, reads whole records again. Resets the
    // walk; 36 for a field that does not exist.
    int project(const std::vector<int>& fields);
    // The same with the fields of `keys` alone beside `fields`, not every key's: a walk by one of
    // those keys that looks at a few fields of a record with many keys. A set or setFrom by another
    // key is refused (36) while it stands, and the record's place in another key is not read.
    int project(const std::vector<int>& fields, const std::vector<int>& keys);
    bool projected() const { return projection_ != nullptr; }
    // Whether the current record was read through a projection (and so cannot be written back).
    bool partialRecord() const { return current_.partial; }
    // A term for a condition over this table's columns (setFilter, View::where) that the database
    // answers from another table inside the same query: whether `other` holds a record whose field
    // `otherField` equals this record's field `field` and, when `boundField` is one of other's fields,
    // whose `boundField` equals the term's one '?' value and, when `within` is given, which meets
    // that condition over other's columns (its '?' bound after the term's own). Both are keyed
    // tables of one database (this one need not be open yet); "" otherwise. A list of persons per
    // record (who may open it) is one read of the page this way, not a look-up per record.
    // With `listed` the term asks whether this record's field is among other's values of
    // `otherField` (IN): for a few related records among many (a selection's members in the whole
    // register), whose rows the database then finds by this table's index on the field and sorts,
    // rather than walking this table's order and asking each record.
    std::string relatedTerm(int field, const Table& other, int otherField, int boundField = -1,
                            const std::string& within = {}, bool listed = false) const;
    // Look-ups answered inside the walk's query (View::join does this for its joins): with each
    // record a walk reads, the first record (in row order) of `table` whose key `key` equals this
    // record's field `field`, as get would find it after the field was copied into the key. Only a
    // key of one ascending number and a number field of as many decimal places (integers: none),
    // so that the key's column and the field's hold the same integer; both keyed tables, open, of one
    // connection or of two SQLite files (the joined one's database attached to this connection,
    // outside a transaction: a report over a basis of its own folder joins the office's records).
    // false (the joins left as they were) when one is not so; an empty
    // list ends them. Resets the walk. A join that names `fields` (indexes into its table's fields)
    // brings those and its table's keys' fields alone, as project() reads: a list that shows a name
    // of a wide joined record does not copy the record's hundred columns a row. Its records are then
    // partial (loadJoined), which put and erase refuse until they are read whole. With `keys` false
    // a join's `fields` come alone, its keys' other fields cleared: a record only looked at (a
    // report's line), whose position in a key's order is not asked of its table.
    // With `whole` (a join that names `fields`, on SQLite) the walk reads about as many records as
    // the joined table holds, in an order that is not the table's: its records are read once, in
    // the table's own row order, at the walk's first read, and each of the walk's rows finds its
    // record among them (a walk by another key than the joined table's row order would else read
    // each record's page apart, and a table larger than the connection's page cache from the
    // system again row after row). They serve while the joined table's database is as it was when
    // they were read and this connection has not written the table; after a change the joined
    // records come with the walk's rows from its query again, as without `whole`.
    struct WalkJoin {
        Table* table = nullptr;
        int key = 0;
        int field = 0;
        std::vector<int> fields = {};  // none: every field and memo
        bool keys = true;
        bool whole = false;
    };
    bool joinInWalk(const std::vector<WalkJoin>& joins);
    // After a step of the walk: join `i`'s record of the current record into its table's buffer, as
    // a get would load it (0; its current record then), or 35 when there is none (the buffer as it
    // was); -1 when the current record did not come with it (not read by the walk, or that table
    // has a hold armed, which a get takes): the caller does the get.
    int loadJoined(size_t i);
    // How the database reads the walk's next records in a key's order under the current filter:
    // the details of its query plan, each followed by ';' ("SEARCH KUNDE USING INDEX ..."), or ""
    // when the table is not open. For tests that hold a walk to its key.
    std::string queryPlan(int key);
    // The sum of a DECIMAL or integer field over the records an SQL condition keeps (all without
    // one; the program's own text, values through `params`, as setFilter), in one read of the
    // database, exact; 0 for none. The walk and its filter stay as they are. Keyed tables only.
    int sum(std::string_view field, rv::Dec& total, const std::string& condition = {}, const std::vector<SqlValue>& params = {});

    // Whether a record holds in the field (its number) exactly the value that the field has in
    // `image`, a record of this table's layout: one read of the database that stops at the first,
    // for a relation whose related table has no key on the field. The walk, its filter and the
    // buffer stay as they are. Keyed tables only.
    int holds(int field, const unsigned char* image, bool& found);

    // A token of at most kMaxPositionSize bytes for the current record in a key's order: reset()
    // makes the next next()/previous() start at that record (or where it was, if it is gone);
    // standAt() places the walk as if it had just read that record, so that next() gives the
    // record after it and previous() the one before; reget() reads that record again.
    std::string position(int key) const;
    int reset(const std::string& position);
    int standAt(const std::string& position);
    int reget(const std::string& position);
    int reread();  // the current record again, as stored now (after 89 the next put can succeed)
    // The current record as stored now, into `image` (the record's bytes, without memos): the
    // buffer and the current record, with the version the next put checks, stay as they were.
    // 33 when there is no current record or its row is gone.
    int readStored(std::string& image);

    // Writing. add() inserts the buffer as a new record, which becomes the current one; put() and
    // erase() change and delete the current record (addressed by its row, so put may change any key).
    // A record that another table (of this or another thread or process) holds is not written: 43,
    // at once. Another's write of the record is no hold: the write waits for it (the engine's
    // bounded wait, then 32) and then finds the record changed (89).
    int add();
    // Adds in bulk, for a table that one run fills with many new records (a report's work table):
    // queueAdd() keeps the buffer's record and memos as add() would write them, for the next
    // addQueued(), which adds every record kept in the order kept (their row ids rising in that
    // order) as INSERTs of many rows each (kQueuedRowsPerInsert, fewer when the record has many
    // columns), on either engine, and forgets them. addQueued() gives 0 or the error of the first
    // INSERT that failed: 40 (duplicateKey() names the key) when a unique key refuses one of its
    // rows, whether a record stored already or another of the queue holds the value, and none of
    // that INSERT's rows is added; the INSERTs before it stay, so that a caller that wants all or
    // none adds inside a transaction and rolls it back. The records then stay queued. Afterwards
    // there is no current record. The queue keeps its room for the records queued next; close and
    // dropQueued() forget what is queued and give the room back. Each record is bound by the
    // table's InsertBinder (rowcodec.h), stored as add() stores it. Keyed tables only
    // (80 for line, binary and outside tables). A queueAdd() that brings the queue to
    // kQueuedBeforeAdding records adds them itself (its result addQueued()'s), so that a long fill
    // holds no more than that many in memory.
    static constexpr int kQueuedRowsPerInsert = 100;
    static constexpr size_t kQueuedBeforeAdding = 5000;
    int queueAdd();
    int addQueued();
    size_t queuedAdds() const { return queued_; }
    void dropQueued();
    int put();
    // put() of only the named fields (indexes into the definition's fields) and the keys made of
    // them: the rest of the record stays as stored, whatever the buffer holds. The same checks and
    // codes as put (the version read, the holds); a write of a few fields of a record with many
    // keys then rewrites only those keys' index entries. Every field named must be one the caller
    // changed or means to store; memos are written too.
    int putFields(std::initializer_list<int> fields);
    // putFields() of what changed: the fields whose bytes differ from `before` (an image of the
    // record as it was read, record size long). For a pass that changes a few fields of many
    // records, whose put would rewrite every key's index.
    int putChanged(const unsigned char* before);
    // Puts in bulk, for a pass that changes a few fields of many records in one transaction:
    // queuePut(before) takes what putChanged(before) would write of the current record (the fields
    // whose bytes differ from `before` and the keys made of them), but not its memos, after put's
    // checks (43 for a record another holds, PartialRecord for one a projection read), and leaves
    // no current record. putQueued() writes every record queued, in the order queued, as UPDATEs of
    // many rows each (kQueuedRowsPerUpdate at most), each row only at the version it was read at,
    // and forgets them: 89 when one of them was changed or removed since it was read, or the
    // engine's error. The UPDATEs before a failed one stay, so that a caller that wants all or none
    // queues inside a transaction and rolls it back. Until then a record queued stands as it was
    // stored: the caller reads none of them meanwhile. A queuePut that brings the queue to
    // kQueuedBeforeAdding records writes them itself (its result putQueued()'s); dropQueued() and
    // close forget what is queued. Keyed tables only (80 for line, binary and outside tables).
    static constexpr int kQueuedRowsPerUpdate = 200;
    int queuePut(const unsigned char* before);
    int putQueued();
    size_t queuedPuts() const { return queuedPuts_.size(); }
    // A record as read, to be made the current one again later without reading it (resumeRead): a
    // pass that reads its records before its transaction and writes them inside it. Its row, the
    // version read and its fields' bytes; not its memos.
    struct RecordRead {
        int64_t row = 0;
        int64_t version = 0;
        std::string image;
    };
    RecordRead recordRead() const;  // the current record's; row 0 when there is none or a projection read it
    // Makes `read` the current record: the buffer holds its fields as read, its memos are empty and
    // not known, so that put(), putFields() and putChanged() refuse it (PartialRecord), while
    // erase() and queuePut() take it, each only at the version read (89 when it has changed since).
    // No hold is taken. 33 for a RecordRead of no record.
    int resumeRead(const RecordRead& read);
    // Of records read earlier, the index of the first one that is gone or stands at another version
    // now, or reads.size() when each stands as read; -1 with the error set when the read fails. The
    // rows' versions are read many to a statement.
    long firstChangedSince(std::span<const RecordRead> reads);
    int erase();
    // Line and binary files: adds the first `bytes` bytes of the buffer (at most the record) as one
    // line or block; add() is add(record size). 80 on a keyed table.
    int add(size_t bytes);
    std::string duplicateKey() const { return duplicateKey_; }  // the key that made the last 40
    int64_t rowId() const { return current_.row; }
    int64_t rowVersion() const { return current_.version; }  // of the current record as read

    // Holds: after hold(), the next record read is held against other holders and writers until
    // release(), the next hold, close, or the end of the thread or process; if another holds it, the
    // read waits up to `waitSeconds` and then fails with 43, leaving buffer and position as they
    // were. The record is read under the hold, so it is as the last holder left it. Inside a
    // transaction a hold never waits (43 at once): the transaction keeps the data folder's writers
    // out. A record written inside a transaction counts as held by its writer until the
    // transaction ends, against holds; other writers wait for the transaction in the engine.
    void hold(int waitSeconds = 0);
    void release();

    // Line and binary files (linefile.h). The code page of a line file, kept across close and open
    // (Ansi unless set; no effect on other tables); what the last next() brought: its bytes (a
    // line's up to the record length, a block's size) and whether the line was longer than the
    // record and so was cut.
    void setLineEncoding(LineEncoding encoding);
    LineEncoding lineEncoding() const;
    // Fixed-length lines (linefile.h): each line exactly the length added, trailing blanks kept;
    // kept across close and open, off unless set.
    void setFixedLineLength(bool fixed);
    bool fixedLineLength() const;
    size_t lastReadBytes() const;
    bool lastLineCut() const;
    // A line or binary file open for writing: its length (-1 on failure), a flush to the disk, and a
    // cut back to a length it had; 80 (-1 for the length) on other tables.
    int64_t fileSize();
    int flushFile();
    int cutFile(int64_t length);

    // Outside tables (odbc.h): runs a statement of the program's own text on the table's connection,
    // each '?' bound to the next of `params` (never user text in the SQL); nextResult() reads the
    // next row of its result into the record buffer (33 at the end). 80 on other tables.
    int execute(std::string_view sql, std::vector<SqlValue> params = {});
    int nextResult();

private:
    struct Row;
    struct Walk;
    struct Cursor {
        int64_t row = 0;
        int64_t version = 0;
        bool partial = false;      // read through a projection
        bool memosUnread = false;  // made current by resumeRead: its memos are not known
    };

    friend int beginTransaction(std::span<Table* const> tables, int waitMs);
    friend int commitTransaction();
    friend int rollbackTransaction();
    void noteWrittenInTransaction();
    void restoreVersion(int64_t row, int64_t version);
    int requireOpen();
    int requireWritable();
    void readRow(Statement& s, Row& out, const RecordReader& reader);
    void readRow(Statement& s, Row& out) { readRow(s, out, *reader_); }
    const RecordReader& walkReader() const { return projection_ ? *projection_ : *reader_; }
    void dropWalk();
    static int bindValues(Statement& st, const std::vector<SqlValue>& values);
    void loadRow(const Row& r);
    int readOne(Statement& s, int notFound);
    int stepOne(Statement& s, int notFound);
    int readCurrentRow(bool load);
    int place(const std::string& position, bool past);
    int fetch(bool forward);
    void bindSeek(Statement& s, int condition, const std::string& key, int64_t row, int limit);
    void sendNextBatchAhead(Statement& s, bool forward, bool fromAhead, uint64_t writes);
    bool cacheServes(bool forward);
    const std::string& walkKey();  // of the record the walk stands on
    int step(bool forward);
    void wroteWalkRow(int64_t row);
    int takeHold(Row& row, bool& gone);
    int openHolds();
    bool lockByte(int64_t row, bool lock, bool shared = false);
    bool claimRow(int64_t row);
    int claimForWrite();
    void endWrite(int64_t row);
    void keepForTransaction();
    static std::vector<KeptHolds> keptHolds(const std::vector<Table*>& keeping);
    int changedOrGone();
    int failedWrite(Statement& s, int rc);
    int putSet(const std::vector<bool>& fields);
    Statement& prepared(int slot);
    Statement& seekStatement(int key, bool forward, int condition);
    std::string sqlFor(int slot) const;
    std::string seekSql(int key, bool forward, int condition, const std::string& filter, int firstParam) const;
    int locate(std::string& folder, std::string& table, Database*& db, bool create);
    int locateExisting(std::string& name, std::string& folder, std::string& table, Database*& db);
    int undo(Database* db, bool ownTransaction);
    int writeKeys(Database* db, const std::string& table, const std::string& name, const std::vector<size_t>& keys);
    friend int renameTables(std::span<const TableRename> renames);
    bool storeSignatures(Database* db, const std::string& table, const std::string& name);
    void noteDuplicateKey(const std::string& message);

    const TableDef& def_;
    std::unique_ptr<unsigned char[]> record_;
    std::string cleared_;  // the record as clearRecord() leaves it
    std::vector<std::string> memos_;
    Database* db_ = nullptr;
    uint64_t* writes_ = nullptr;  // this connection's write counter of the table
    std::string table_;   // the table's name in its database
    std::string folder_;  // the database's folder
    std::string openName_;
    std::string ownName_;
    int mode_ = kDefaultOpenMode;
    std::unique_ptr<Row> one_;  // the row of a single read
    Cursor current_;
    std::unique_ptr<Walk> walk_;
    std::unique_ptr<Walk> spare_;  // a walk dropped, kept for its buffers
    std::unique_ptr<RecordReader> reader_;      // every field and memo
    std::unique_ptr<RecordReader> projection_;  // what the walks read, when project() limits it
    bool keysProjected_ = false;                // project(fields, keys): the keys whose fields it reads
    std::vector<int> projectedKeys_;
    int projectWith(std::vector<int> fields, const std::vector<int>* keys);
    std::vector<std::unique_ptr<Statement>> statements_;
    // putFields' statements, by the fields they write (a bit per field, in the definition's order).
    std::vector<std::pair<std::vector<bool>, std::unique_ptr<Statement>>> partialPuts_;
    int putWith(Statement& s, const std::vector<bool>* fields);
    std::string filter_;
    std::vector<SqlValue> filterParams_;
    std::vector<std::string> filterBlobs_;
    int filterBoundsKey_ = kRecordOrder;
    int filterParamCount() const { return static_cast<int>(filterParams_.size() + filterBlobs_.size()); }
    std::vector<std::unique_ptr<Statement>> filtered_;
    // joinInWalk's joins, their columns after the walk's own, and the walk's row the current
    // record came from (its joined records).
    std::vector<WalkJoin> walkJoins_;
    std::vector<std::unique_ptr<RecordReader>> joinReaders_;  // a join's projection, or none: whole
    bool indexesDeferred_ = false;  // deferIndexes
    uint64_t deferredIn_ = 0;       // the thread's transaction that deferred them (transactionNumber)
    // Per key, whether its index is left to the first read by it (deferIndexesToUse; learned when
    // a run's own table opens), and that read's making it.
    std::vector<bool> unindexed_;
    void noteUnindexed();
    void indexForRead(int key);
    std::vector<std::string> joinSchemas_;  // a join's attached database (Database::attachedSchema), or "": this one
    // A WalkJoin::whole join's records as read at the walk's first read, or none (a join in the
    // walk's query: not whole, on a server, or since its table changed).
    struct JoinedAhead;
    std::vector<std::unique_ptr<JoinedAhead>> joinAhead_;
    bool joinedAhead(size_t i) const { return i < joinAhead_.size() && joinAhead_[i] != nullptr; }
    int readJoinsAhead();
    void findJoinedAhead(size_t i, Row& out) const;
    int joinColumns(size_t i) const;  // of join i in the walk's query
    int joinedColumns_ = 0;
    const Row* joinedRow_ = nullptr;
    std::string withJoins(const std::string& sql, int key, bool forward) const;
    bool joinsInline(const std::string& filter) const;
    std::string joinedSelect() const;
    std::string joinedFrom(const std::string& own) const;
    uint64_t walkVersion(bool now);
    uint64_t joinedWrites() const;
    void readJoined(Statement& s, Row& out);
    // getKept's records by key and value, and what they stand on.
    struct Kept;
    std::unique_ptr<Kept> kept_;
    std::vector<std::string> scratch_;
    std::string keyValue_;  // what a get looks for, or the key a hold's walk goes on from
    std::string duplicateKey_;
    int holdWait_ = -1;  // >= 0 while armed
    int64_t heldRow_ = 0;
    int holdFd_ = -1;
    bool keepsBytes_ = false;  // rows written in the transaction stay locked until it ends
    int64_t claimedTo_ = 0;    // the last row the transaction's claims reach, 0 none (claimRow)
    // queueAdd's records: their images one after the other, their memos (when the table has any)
    // by record; the INSERT of a full batch of them and each row's bound texts.
    std::string queuedImages_;
    std::vector<std::vector<std::string>> queuedMemos_;
    size_t queued_ = 0;
    std::unique_ptr<Statement> queuedInsert_;
    std::unique_ptr<InsertBinder> queuedBinder_;  // made by the first addQueued
    std::vector<std::vector<std::string>> queuedScratch_;
    // queuePut's records, in the order queued: each row with the version read and its field set
    // (an index into queuedPutSets_), the images one after the other; the UPDATE of a full batch
    // of each set, and the rows' versions read back by firstChangedSince.
    struct QueuedPut {
        int64_t row;
        int64_t version;
        size_t set;
    };
    std::vector<QueuedPut> queuedPuts_;
    std::string queuedPutImages_;
    std::vector<std::vector<bool>> queuedPutSets_;
    std::vector<std::unique_ptr<Statement>> queuedUpdates_;  // by set, made by the first putQueued of it
    std::unique_ptr<Statement> versionsOf_;
    std::vector<bool> changedFields(const unsigned char* before) const;
    void passOverIfAhead(const std::vector<bool>* fields);
    int queuedRowsPerUpdate(size_t set) const;
    std::string queuedUpdateSql(size_t set, int rows) const;
    InsertBinder& queuedBinder();
    int queuedRowsPerInsert() const;
    std::string queuedInsertSql(int rows) const;
    std::unique_ptr<FileDriver> file_;  // for a line or binary file, from construction on
    std::unique_ptr<OdbcDriver> odbc_;  // for an outside table, from construction on
};

// Several tables of one database renamed inside the thread's transaction (undone with it), or
// in one of their own, each as renameTo renames it: its indexes, row id counter and signature row
// go with it under the new name. On SQLite the schema is edited for all of them at once and read
// again once, where an ALTER TABLE reads the whole schema again for every table (and the indexes
// would be made again from their rows); a table whose schema holds what the edit does not know
// (a trigger, an index of another name) is renamed by ALTER TABLE. Each table must not be open.
struct TableRename {
    Table* table = nullptr;
    std::string diskName;
};
int renameTables(std::span<const TableRename> renames);

// The key a position() token was taken in (kRecordOrder for record order); false when the text is
// not a position token.
bool positionKey(const std::string& position, int& key);

// The calling thread's table for a registered definition, made on first use and freed when the
// thread ends.
Table& threadTable(const TableDef& def);

// Closes every table of the calling thread and then its database connections (both also happen
// when the thread ends).
void closeThreadStorage();

namespace testing {
// For the tests of what a program does when a read fails, on either engine: from now on every read
// that brings the row `row` of the database table `table` (a walk's batch, a get) fails as a read
// the database refused (90), on every thread, until row 0 ends it. One row at a time.
void failReadsOf(const std::string& table, int64_t row);
}  // namespace testing

// Where a disk name lives: the database folder and the table's name in it. A backslash is a folder
// separator; a name without a folder is in the working folder; ".tps" is dropped and the name is
// upper case. Empty table name when the disk name cannot name a table (error 36 set).
struct TableLocation {
    std::string folder;
    std::string table;
};
TableLocation locateTable(std::string_view diskName);

// A folder of the calling thread's own, made empty under `parent` for one run and removed with
// its database (every table in it) when the run ends; the thread's tables in it must be closed by
// then. Its tables are named by diskName(): a database that nothing else in the data folder sees.
// Each is named for its workstation and process ("run-<host>-<pid>-<n>"): folders under `parent`
// that processes of this workstation ended without removing (killed, or died) are removed when a
// new one is made there; those of living processes and of other workstations (a shared folder) stay.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& parent);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string diskName(std::string_view table) const;

private:
    std::string path_;
};

// The calling thread's tables named in a PrivateFolder of their own while this lives (each by its
// definition's label there): closed and named there when it is made, closed and named back before
// the folder goes. So two runs (two windows, two stations of one user) never share their rows.
// A folder may also be shared by the threads of one run (built on one thread, read on another):
// each thread names its own tables there with a PrivateTables over the shared folder, which at its
// end also closes that thread's connection to the folder; the folder goes with its last holder.
class PrivateTables {
public:
    PrivateTables(const std::string& parent, std::vector<Table*> tables);
    PrivateTables(std::shared_ptr<PrivateFolder> folder, std::vector<Table*> tables);
    ~PrivateTables();
    PrivateTables(const PrivateTables&) = delete;
    PrivateTables& operator=(const PrivateTables&) = delete;
    bool ok() const { return folder_ && folder_->ok(); }

private:
    void name(bool own);
    std::shared_ptr<PrivateFolder> folder_;
    std::vector<Table*> tables_;
};

// Whether a table of that disk name exists (removing, renaming and copying go through a Table:
// removeFile, renameTo, copyTo).
bool tableExists(std::string_view diskName);

// The statements the databases of the data folders have run, in this process and on every thread:
// what a test holds an operation to (a page of a list is one read).
uint64_t statementsRun();

// Transactions: begin over the thread's connection of the given tables, waiting at most waitMs for
// other writers (32 when they do not finish in time, 56 when one is already active); a rollback or
// a process that dies inside leaves every table as before the begin. The tables must be open (37)
// keyed tables of one database (48 otherwise: a commit could not be one step). The data folder has
// one writer at a time, so a transaction is kept short: nothing inside it waits for the user.
int beginTransaction(std::span<Table* const> tables, int waitMs = 2000);
inline int beginTransaction(std::initializer_list<Table*> tables, int waitMs = 2000) {
    return beginTransaction(std::span<Table* const>(tables.begin(), tables.size()), waitMs);
}
// The thread's transaction over the whole database of a data folder, before any of its tables is
// open: a run that makes, renames and drops tables as well as writing them (the conversion). A
// `bulk` one writes most of the database: on SQLite its connection's page cache is raised to
// 1 GiB until the transaction ends (pages are taken as needed), so that the tables it
// writes and then reads again (their keys and indexes built, the old ones dropped) stay in memory
// rather than spilled into the WAL and read back from there; a commit writes them once.
int beginFolderTransaction(const std::string& folder, int waitMs = 2000, bool bulk = false);
int commitTransaction();
int rollbackTransaction();
bool inTransaction();
// A number of the thread's open transaction, another for each transaction the thread begins; 0
// outside one.
uint64_t transactionNumber();

}  // namespace rv::storage
