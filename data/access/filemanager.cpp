/*
 * Gives callers access to one storage table, adding late opening, rule checks before writes and
 * messages to the user. Opening a manager only counts a use; the disk file is opened by the first
 * operation that needs it, and each read, positioning or write passes through that same check.
 * Inserts and updates test the record against the field rules before storage sees it. The "try"
 * forms hand a storage error back silently, while the plain forms also report it. A manager has to
 * be initialised first, then opened, and each open is paired with a close.
 */
#include "data/access/filemanager.h"

#include <atomic>
#include <cstring>

#include "data/access/fieldrules.h"
#include "data/access/messages.h"
#include "data/access/tables.h"
#include "data/integrity/linkvalues.h"
#include "runtime/base/errors.h"

namespace rvaccess {
namespace {

using rv::storage::Table;
using rv::storage::TableDef;

// Atomic because it may be replaced while other threads open tables; null means the table's own
// open is used.
std::atomic<DiskOpener> gOpener{nullptr};

int openTable(Table& t, int mode) {
    DiskOpener opener = gOpener.load();
    return opener ? opener(t, mode) : t.open(mode);
}

constexpr int kWriteAccess = 0x03;  // the access nibble's write bits (1 write, 2 read and write)

}  // namespace

void setDiskOpenerForTesting(DiskOpener opener) { gOpener = opener; }

FileManager::FileManager(const TableDef& def) : def_(def), table_(rv::storage::threadTable(def)) {}

void FileManager::init(FileManager* aliased) {
    // Only a pointer is kept, and ruleTable follows it at each check, so the aliased manager must
    // outlive its use here or until kill.
    aliasedFile = aliased;
    create = true;
    lockRecover = 10;
    keys_.clear();
    for (size_t k = 0; k < def_.keys.size(); ++k) {
        const std::string name = def_.prefix + ":" + def_.keys[k].name;
        keys_.push_back({static_cast<int>(k), std::string(rvaccess::keyDescription(name)), false});
    }
    initialised_ = true;
}

void FileManager::kill() {
    keys_.clear();
    bound_.clear();
    aliasedFile = nullptr;
    initialised_ = false;
}

std::string FileManager::fileName() const { return table_.isOpen() ? table_.openName() : def_.currentDiskName(); }

// A key without a description gets its qualified name instead. An unknown key number, or any key
// before init or after kill, gives an empty text.
std::string FileManager::keyDescription(int key) const {
    for (const KeyEntry& k : keys_)
        if (k.key == key) return k.description.empty() ? def_.prefix + ":" + def_.keys[key].name : k.description;
    return {};
}

// The disk is not touched here, so a missing or locked file shows itself only at the first access.
int FileManager::open() {
    ++table_.used;
    bound_.clear();
    if (bindsMemos(def_.label))
        for (const auto& m : def_.memos) bound_.push_back(def_.prefix + ":" + m.name);
    return rv::succeeded();
}

int FileManager::close() {
    if (table_.used == 0) return rv::failWith(rv::err::FileNotOpen, def_.label);
    table_.releaseUse();
    return rv::succeeded();
}

// At most two attempts; each retries once when access is denied (the lock-recovery retry).
int FileManager::openOnDisk() {
    if (table_.isOpen()) return rv::succeeded();
    int mode = openMode;
    // The first attempt may repair the cause and the second proves the repair. For a missing file
    // with create set, attempt 1 creates it and attempt 2 opens it; any failure of attempt 2 is
    // final, so the loop cannot run on.
    for (int attempt = 1;; ++attempt) {
        int rc = openTable(table_, mode);
        if (rc == rv::err::AccessDenied && lockRecover > 0) rc = openTable(table_, mode);
        if (rc == 0 || rc == rv::err::FileAlreadyOpen) return rv::succeeded();
        if (attempt == 2) {
            reportMessage(msg::OpenFailed, fileName());
            return rc;
        }
        switch (rc) {
            case rv::err::FileNotFound:
                if (!create) break;
                if (table_.create() != 0) {
                    // Another station's transaction outlasted the wait: told as a transaction that
                    // could not be framed; the program goes on without the table.
                    const int failed = rv::errorCode();
                    reportMessage(failed == rv::err::FileLocked ? msg::TransactionFailed : msg::CreateFailed, fileName());
                    return failed;
                }
                continue;
            case rv::err::AccessDenied:
                if ((mode & kWriteAccess) == 0) break;
                // Dropping the write bits falls back to reading only: mode 0x42 becomes 0x40. A
                // mode without them has nothing left to give up and fails instead. Only the local
                // copy changes, so a later opening starts again from openMode.
                mode &= ~kWriteAccess;
                reportMessage(msg::AccessDenied, fileName());
                continue;
            case rv::err::RebuildKeys:
                reportMessage(msg::RebuildKeys, fileName());
                if (table_.buildKeys() != 0) {
                    // Read before the message is reported, so that nothing done while reporting
                    // can change the code returned.
                    const int failed = rv::errorCode();
                    reportMessage(msg::RebuildFailed, fileName());
                    return failed;
                }
                continue;
            default: break;
        }
        // A break above leaves only the switch and ends here, whereas continue goes on to the
        // second attempt.
        reportMessage(msg::OpenFailed, fileName());
        return rc;
    }
}

int FileManager::usable() {
    if (table_.used == 0) {
        reportMessage(msg::NotOpened, fileName());
        return rv::failWith(rv::err::FileNotOpen, def_.label);
    }
    return openOnDisk();
}

int FileManager::fetch(int key) {
    int rc = usable();
    if (rc == 0) rc = table_.get(key);
    if (rc != 0) table_.clearRecord();  // not found (or unreadable): a cleared record, no message
    return rc;
}

int FileManager::fetchKept(int key) {
    int rc = usable();
    if (rc == 0) rc = table_.getKept(key);
    if (rc != 0) table_.clearRecord();
    return rc;
}

int FileManager::set(int key) {
    // Unlike fetch, a table that cannot be used leaves the record buffer uncleared here.
    if (int rc = usable()) return rc;
    return table_.set(key);
}

int FileManager::setFrom(int key) {
    if (int rc = usable()) return rc;
    return table_.setFrom(key);
}

int FileManager::next() {
    if (int rc = usable()) return rc;
    return table_.next();
}

int FileManager::previous() {
    if (int rc = usable()) return rc;
    return table_.previous();
}

// An alias obeys its base table's rules and starts with its base table's initial values; its
// layout is the base table's, so they apply to its own buffer directly.
const TableDef& FileManager::ruleTable() const { return aliasedFile ? aliasedFile->def() : def_; }

void FileManager::primeRecord() {
    table_.clearRecord();
    prime(ruleTable(), buffer());
}

int FileManager::validateField(int number, bool report) {
    // Field numbers start at 1 and count the memos first: with 2 memos, number 3 is field index 0.
    // A memo's number comes out negative and passes as valid, since rules cover fields only.
    const int field = number - static_cast<int>(def_.memos.size()) - 1;
    if (field < 0 || field >= static_cast<int>(def_.fields.size())) return 0;
    const ValidationRule* rule = ruleOf(ruleTable(), field);
    if (!rule || allowed(*rule, ruleTable(), buffer())) return 0;
    if (report) {
        // The prompt has to be set before the report, whose text names the field by it.
        setMessageField(rule->prompt);
        reportMessage(msg::FieldNotInList, fileName(), rule->list);
    }
    return kInvalidField;
}

int FileManager::firstInvalidField() const {
    const int f = firstDisallowedField(ruleTable(), table_.record());
    // 0 can stand for "none" because field numbers start at 1.
    return f < 0 ? 0 : fieldNumber(f);
}

int FileManager::validateRecord(bool report) {
    const int invalid = firstInvalidField();
    return invalid == 0 ? 0 : validateField(invalid, report);
}

int FileManager::tryInsert() {
    if (int rc = usable()) return rc;
    // The rule check reports its own failure, so callers get kInvalidField with the user already
    // told, and nothing is written.
    if (validateRecord(true) != 0) return kInvalidField;
    return table_.add();
}

int FileManager::tryQueueInsert() {
    if (int rc = usable()) return rc;
    if (validateRecord(true) != 0) return kInvalidField;
    return table_.queueAdd();
}

int FileManager::insert() {
    const int rc = tryInsert();
    // These two codes are left out because validateRecord and usable have already shown a message
    // for them; reporting here would tell the user twice.
    if (rc != 0 && rc != kInvalidField && rc != rv::err::FileNotOpen) reportWriteError(rc);
    return rc;
}

int FileManager::tryUpdate() {
    if (int rc = usable()) return rc;
    if (validateRecord(true) != 0) return kInvalidField;
    return table_.put();
}

int FileManager::update() {
    const int rc = tryUpdate();
    if (rc != 0 && rc != kInvalidField && rc != rv::err::FileNotOpen) reportWriteError(rc);
    return rc;
}

int FileManager::erase() {
    // No rules are checked for a deletion, and a storage error goes back to the caller without a
    // message.
    if (int rc = usable()) return rc;
    return table_.erase();
}

void FileManager::reportWriteError(int rc) {
    if (rc == rv::err::DuplicateKey) {
        // The table is asked which key clashed, so this has to run before another operation on it.
        // The name arrives qualified and is stripped for the lookup; if no key matches, it is
        // shown as it came.
        const std::string dup = table_.duplicateKey();
        const int key = def_.keyIndex(rvint::unqualified(dup));
        reportMessage(msg::DuplicateKey, fileName(), key >= 0 ? keyDescription(key) : dup);
    } else if (rc == rv::err::RecordChanged) {
        reportMessage(msg::RecordChanged, fileName());
    } else {
        reportMessage(msg::FileError, fileName());
    }
}

}  // namespace rvaccess
