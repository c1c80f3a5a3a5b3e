#pragma once
// The file manager of one table on one thread: the one way the class-based programs open, read and
// write a table. It works on the thread's table of its definition (the same record buffer as the
// dictionary's KUN, KUNKART, ...), opens the file on the disk only on first use, creates a missing
// file, falls back to reading only when write access is refused, rebuilds keys that must be rebuilt,
// names a duplicated key by its description, and checks the field rules before every write.
//
// Failures are reported through the thread's messages (messages.h) and returned as the runtime's
// error code; nothing throws. An operation on a table that the thread has not opened gives message
// 42 and 37.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rvaccess {

struct KeyEntry {
    int key = 0;              // the key's number in the definition
    std::string description;  // names the key to the user
    bool autoInc = false;     // no key of the layer is numbered automatically
};

// The failure level of a field that breaks its rule.
inline constexpr int kInvalidField = 5;

class FileManager {
public:
    explicit FileManager(const rv::storage::TableDef& def);

    // The settings of the layer; `aliased` is the base table's manager of an alias, else nullptr.
    void init(FileManager* aliased);
    void kill();
    bool initialised() const { return initialised_; }

    const rv::storage::TableDef& def() const { return def_; }
    rv::storage::Table& table() const { return table_; }
    unsigned char* buffer() const { return table_.record(); }
    std::string fileName() const;  // the table's disk name, as the messages name it

    FileManager* aliasedFile = nullptr;
    bool create = true;
    int lockRecover = 10;
    bool lazyOpen = true;
    int openMode = rv::storage::kDefaultOpenMode;
    const std::vector<KeyEntry>& keys() const { return keys_; }
    std::string keyDescription(int key) const;  // the description, or the key's name when it is blank
    // The memos bound under their own names at the last open ("OBJ:Notat"); empty for most tables.
    const std::vector<std::string>& boundMemos() const { return bound_; }

    // Opening. open() counts a use of the thread and binds the names; the disk is touched by the
    // first operation that needs it (openOnDisk). close() gives the use back and closes the file
    // with the thread's last use.
    int open();
    int close();
    int openOnDisk();
    int useCount() const { return table_.used; }

    // Reading, as the storage layer's Table does; the disk is opened when needed.
    // The record whose key value the buffer holds; not found (or unreadable), the buffer cleared.
    int fetch(int key);
    // fetch() for a report's lookup asked again and again with few values: a value read before is
    // answered from what the table kept of it (storage's getKept).
    int fetchKept(int key);
    int set(int key = rv::storage::kRecordOrder);
    int setFrom(int key);
    int next();
    int previous();

    // A new record: the buffer cleared, then the initial values set.
    void primeRecord();
    // The field validation hook, by field number: the memos count first (1..memos), then the
    // fields in order. 0 when valid, kInvalidField when not (after message 17 when `report`).
    int validateField(int number, bool report);
    // Every field from the first; the number of the first invalid one (0 when all are valid).
    int firstInvalidField() const;
    int validateRecord(bool report);  // 0 or kInvalidField
    int fieldNumber(int field) const { return static_cast<int>(def_.memos.size()) + field + 1; }

    // Writing. Each validates the record first (reporting) and writes nothing when a field is
    // invalid (kInvalidField). insert() and update() report a failed write (message 15 naming the
    // duplicated key, 7 for a record changed by another station, else message 90); the try forms
    // report only the field rules and leave the error to the caller.
    int insert();
    int tryInsert();
    // tryInsert() of a run that fills a table with many new records: the record validated and kept
    // for the table's next addQueued() (storage's Table::queueAdd), which writes them many to an
    // INSERT; the write's error comes from that call.
    int tryQueueInsert();
    int update();
    int tryUpdate();
    int erase();
    // Reports the failure of the last write (its error code in the thread's error state).
    void reportWriteError(int rc);

private:
    int usable();  // 0 when the thread has opened the table and the file is open on disk
    int validate(bool report, const unsigned char* record) const;
    const rv::storage::TableDef& ruleTable() const;

    const rv::storage::TableDef& def_;
    rv::storage::Table& table_;
    std::vector<KeyEntry> keys_;
    std::vector<std::string> bound_;
    bool initialised_ = false;
};

// For tests: opens a table on disk in place of the storage layer (to stand for a driver that
// refuses access); nullptr restores the storage layer. Process-wide.
using DiskOpener = int (*)(rv::storage::Table& table, int mode);
void setDiskOpenerForTesting(DiskOpener opener);

}  // namespace rvaccess
