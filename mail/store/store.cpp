/*
 * Holds the rules of the user's mail store: which folder a message may move to, what its files are
 * called, which GUIDs are free and how rows and files go together. The rules on fields work on the
 * MailQ record buffer, so a caller reads the row first and writes it back after a change. Files
 * are found through the row, by the GUID for the EML file and by the stored name for attachments.
 * Every removal runs through one transaction helper, which stages file removals beside the erased
 * rows and carries them out after the commit.
 */
#include "mail/store/store.h"

#include <cerrno>
#include <functional>
#include <vector>

#include "core/lookups/files.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"

namespace rvmail {

using namespace rvdb;

namespace {
constexpr int kNumberedNames = 1000;  // " (2)" up to " (1000)", as rv::reserveUniqueFile tries
}  // namespace

// ---- folders --------------------------------------------------------------------------------------

std::optional<Folder> folderOf(std::string_view code) {
    // Exactly one character counts, so an empty type field gives no folder.
    if (code.size() != 1) return std::nullopt;
    switch (code[0]) {
        case 'I': return Folder::Inbox;
        case 'D': return Folder::Draft;
        case 'O': return Folder::Outbox;
        case 'S': return Folder::Sent;
        default: return std::nullopt;
    }
}

// Relies on each Folder value being its letter; moveTo stores it and folderOf reads it back.
std::string codeOf(Folder folder) { return std::string(1, static_cast<char>(folder)); }

// An empty `from` stands for a message not yet stored. It compares unequal to every folder, so a
// new message cannot go straight to Sent. A draft may be saved as a draft again, but an outbox
// message may not enter the outbox twice.
bool mayMove(std::optional<Folder> from, Folder to) {
    switch (to) {
        case Folder::Draft: return !from || *from == Folder::Draft || *from == Folder::Outbox;
        case Folder::Outbox: return !from || *from == Folder::Draft;
        case Folder::Sent: return from == Folder::Outbox;
        case Folder::Inbox: return !from;
    }
    return false;
}

// Changes the record buffer only; storing it is left to the caller. Every refusal comes before the
// first assignment, so after false the buffer is as it was.
bool moveTo(Folder to, bool stored, int32_t date, int32_t clock) {
    const std::optional<Folder> from = stored ? folderOf(MQ.MSGTYPE.clip()) : std::nullopt;
    if (stored && !from) return false;  // a code the store does not know moves nowhere
    if (!mayMove(from, to)) return false;
    switch (to) {
        case Folder::Draft: MQ.MSGOPENED = 1; break;
        case Folder::Outbox:
            if (std::string(MailQ_Record::ToList).find_first_not_of(' ') == std::string::npos) return false;
            // A message that comes back through Draft loses any earlier sent date here; sendable()
            // would pass over it otherwise.
            MQ.MSGOPENED = 0;
            MQ.SENTDATE_D = 0;
            MQ.SENTDATE_T = 0;
            break;
        case Folder::Sent:
            MQ.SENTDATE_D = date;
            MQ.SENTDATE_T = clock;
            break;
        case Folder::Inbox: MQ.MSGOPENED = 0; break;
    }
    MQ.MSGTYPE = codeOf(to);
    return true;
}

// ---- the fields' meanings -------------------------------------------------------------------------

bool marked() { return long(MQ.DELETEWHENUPDATE) == 1; }

// Looks at the buffer, not at the table. An outbox row with a sent date of 80000 is not sendable,
// nor is one marked for deletion.
bool sendable() { return folderOf(MQ.MSGTYPE.clip()) == Folder::Outbox && !marked() && long(MQ.SENTDATE_D) == 0; }

// The text field answers first without touching a table. Only when it is blank are the attachment
// rows asked, and a table that cannot be used or searched reads as no attachments.
bool hasAttachments() {
    if (std::string(MailQ_Record::Attachments).find_first_not_of(' ') != std::string::npos) return true;
    rvint::TableUse use{AttachmentQ};
    if (!use.ok()) return false;
    // The search value goes into a record of its own, so the AQ buffer is not written for it.
    AttachmentQ_Fields image{};
    image.MESSAGEID = MQ.MESSAGEID;
    bool found = false;
    const int field = AttachmentQ.def().fieldIndex("MESSAGEID");
    return AttachmentQ.table().holds(field, reinterpret_cast<const unsigned char*>(&image), found) == 0 && found;
}

// ---- names and paths ------------------------------------------------------------------------------

std::string guidDigits(const rv::Dec& guid) { return guid.toString(); }

std::string emlFolder() { return rv::joinPath(GLO.UserTmpDir.clip(), "EML"); }
std::string attachmentFolder() { return rv::joinPath(GLO.UserTmpDir.clip(), "AQ"); }

std::string emlPath(const rv::Dec& guid) { return rv::joinPath(emlFolder(), guidDigits(guid) + ".EML"); }

std::string attachmentFileName(const rv::Dec& guid, std::string_view name) {
    // The inner rule takes the name's own folder and bytes away; the outer one shortens the whole.
    std::string stored = rv::safeFileName(guidDigits(guid) + "_" + rv::safeFileName(name));
    // As AQ:FILENAME keeps it (Windows-1252, without trailing blanks), so that the row names the file.
    stored = rv::ansiToUtf8(rv::utf8ToAnsi(stored, '_'));
    // If only blanks were left, find_last_not_of gives npos, and npos + 1 is 0, so the whole name
    // is erased.
    stored.erase(stored.find_last_not_of(' ') + 1);
    return stored;
}

// A name that safeFileName would alter is refused, not corrected: the corrected name would no
// longer be the one the row holds.
std::optional<std::string> attachmentPath(std::string_view storedName) {
    if (storedName.empty() || rv::safeFileName(storedName) != storedName) return std::nullopt;
    return rv::joinPath(attachmentFolder(), storedName);
}

int makeAttachmentCopy(rv::storage::Table& table, const rv::Dec& guid, std::string_view name, rv::storage::NewFile& file,
                       std::string& stored) {
    const std::string wanted = attachmentFileName(guid, name);
    const std::string folder = attachmentFolder();
    // Starts as "exists" to enter the loop. Creating the file is itself the test for a free name;
    // any other error ends the tries at once. When all 1000 names are taken, EEXIST is returned
    // and `stored` is empty.
    int e = EEXIST;
    for (int n = 1; n <= kNumberedNames && e == EEXIST; ++n) {
        stored = rv::numberedName(wanted, n);
        e = file.make(table, rv::joinPath(folder, stored));
    }
    if (e != 0) stored.clear();
    return e;
}

// ---- GUIDs of a receiving run ---------------------------------------------------------------------

namespace {

constexpr int64_t kLargestGuid = 999999999999999;  // 15 digits

// The part of a file name before its first '_' or '.', when it is all digits.
std::string leadingDigits(const std::string& name) {
    size_t n = 0;
    while (n < name.size() && name[n] >= '0' && name[n] <= '9') ++n;
    // Takes the digits in front whatever follows: "501_a.txt" gives "501", "12ab" gives "12",
    // "a.txt" gives "". The caller checks the character after them.
    return name.substr(0, n);
}

}  // namespace

// Reads the names in use once, so that next() need not search the table for each GUID. A table or
// folder that cannot be read adds nothing to the sets.
GuidRun::GuidRun(const rv::Dec& start) : last_(start) {
    {
        rvint::TableUse use{MailQ};
        if (use.ok()) {
            rv::storage::Table& t = MailQ.table();
            // Only the GUID is needed from each row; the projection is lifted after the loop
            // because others read whole records through the same table.
            t.project({MailQ.def().fieldIndex("GUID")});
            t.set(MailQ_Fields::MQ_MessageIDKey);
            while (t.next() == 0) rows_.insert(guidDigits(MQ.GUID));
            t.project({});
        }
    }
    using rvlookup::listFiles;
    if (const auto eml = listFiles(emlFolder(), false))
        for (const rvlookup::ListedFile& f : *eml) emlFiles_.insert(rv::foldCase(f.name));
    if (const auto aq = listFiles(attachmentFolder(), false))
        for (const rvlookup::ListedFile& f : *aq) {
            // "501_a.txt" takes GUID 501, "501.txt" takes none. The length is compared first, so
            // the index stays inside the name.
            const std::string digits = leadingDigits(f.name);
            if (!digits.empty() && f.name.size() > digits.size() && f.name[digits.size()] == '_') attachmentGuids_.insert(digits);
        }
}

// The sets are as old as the constructor; the last test looks at the disk for an EML file that
// came later.
bool GuidRun::taken(const std::string& digits) const {
    return rows_.count(digits) || attachmentGuids_.count(digits) || emlFiles_.count(rv::foldCase(digits + ".eml")) ||
           rv::fileExists(rv::joinPath(emlFolder(), digits + ".EML"));
}

std::optional<rv::Dec> GuidRun::next() {
    // Each taken GUID is passed once, so the loop ends after at most as many steps as names read.
    for (;;) {
        // Steps before testing, so the start value itself is never handed out: from 500 with 501
        // taken, the result is 502. Past the limit, further calls give nothing as well.
        last_ += rv::Dec(1);
        if (last_ > rv::Dec(kLargestGuid)) return std::nullopt;
        if (!taken(guidDigits(last_))) return last_;
    }
}

// ---- deletion -------------------------------------------------------------------------------------

namespace {

// The MailQ row of `messageId` into the buffer: 0, or 35 when there is none.
int readMessage(const std::string& messageId) {
    MailQ.table().clearRecord();
    MQ.MESSAGEID = messageId;
    return MailQ.table().get(MailQ_Fields::MQ_MessageIDKey);
}

// The AttachmentQ ids of `messageId`, in the key's order.
std::vector<rv::Dec> attachmentIds(const std::string& messageId) {
    // The ids are gathered before anything is erased, since erasing an attachment uses the same
    // buffer and position as this loop.
    std::vector<rv::Dec> ids;
    rv::storage::Table& t = AttachmentQ.table();
    t.clearRecord();
    AQ.MESSAGEID = messageId;
    t.setFrom(AttachmentQ_Fields::AQ_MessageIDKey);
    while (t.next() == 0 && AQ.MESSAGEID == messageId) ids.push_back(AQ.ID);
    return ids;
}

// Erases the attachment row `id` and stages its file's removal (a stored name that is no safe
// name removes no file): inside the removal's transaction. 0, 35 when there is no such row, or the
// error.
int stageAttachmentRemoval(const rv::Dec& id, rv::storage::FileSteps& files) {
    rv::storage::Table& t = AttachmentQ.table();
    t.clearRecord();
    AQ.ID = id;
    if (const int rc = t.get(AttachmentQ_Fields::AQ_IDKey)) return rc;
    // The file name must be read from the buffer before the row is erased. Nothing leaves the disk
    // here; that waits for the commit.
    if (const auto path = attachmentPath(AQ.FILENAME.clip()))
        if (const int rc = files.remove(rv::nativePath(*path))) return rc;
    return t.erase();
}

int stageAttachmentRemovals(const std::string& messageId, rv::storage::FileSteps& files) {
    // A row that has gone since the ids were listed counts as removed.
    for (const rv::Dec& id : attachmentIds(messageId))
        if (const int rc = stageAttachmentRemoval(id, files); rc != 0 && rc != rv::err::RecordNotFound) return rc;
    return 0;
}

// One removal: `stage` erases rows and stages their files' removals inside one transaction of
// `tables` and the file steps; after the commit the files go (a file that cannot go now goes with
// the next start). 0, or the error (rolled back, the error state kept).
int removeInOneTransaction(std::vector<rv::storage::Table*> tables, const std::function<int(rv::storage::FileSteps&)>& stage) {
    // `tables` must not be empty. The file steps join before the transaction begins, because their
    // own table has to be part of it.
    rv::storage::FileSteps files;
    if (const int rc = files.join(*tables.front())) return rc;
    tables.push_back(files.table());
    if (const int rc = rv::storage::beginTransaction(tables)) return rc;
    int rc = stage(files);
    if (rc == 0 && (rc = rv::faultAt(kRemoveCommitFault)) != 0) rv::setFileSystemError(rc, "fault point", "MailQ");
    // Files go only after the commit; removed earlier, they would be missing for rows that a
    // rollback brings back.
    if (rc == 0 && (rc = rv::storage::commitTransaction()) == 0) {
        (void)files.finish();
        return 0;
    }
    // Saved first, so that the rollback and the abandoned steps cannot replace the error the
    // caller is to see.
    const rv::ErrorState error = rv::errorState();
    rv::storage::rollbackTransaction();
    files.abandon();
    rv::restoreErrorState(error);
    return rc;
}

}  // namespace

int removeAttachment(const rv::Dec& id) {
    rvint::TableUse use{AttachmentQ};
    // The table may be unusable with no error code set; -1 keeps that from reading as success.
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : -1;
    return removeInOneTransaction({&AttachmentQ.table()}, [&](rv::storage::FileSteps& files) { return stageAttachmentRemoval(id, files); });
}

int removeAttachments(const std::string& messageId) {
    rvint::TableUse use{AttachmentQ};
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : -1;
    return removeInOneTransaction({&AttachmentQ.table()},
                                  [&](rv::storage::FileSteps& files) { return stageAttachmentRemovals(messageId, files); });
}

int removeMessage(const std::string& messageId, const std::vector<std::string>& alsoFiles) {
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : -1;
    return removeInOneTransaction({&MailQ.table(), &AttachmentQ.table()}, [&](rv::storage::FileSteps& files) {
        int rc = readMessage(messageId);
        // Without the row the GUID is unknown, so only attachments left under this id are removed;
        // `alsoFiles` are not touched.
        if (rc == rv::err::RecordNotFound) return stageAttachmentRemovals(messageId, files);  // the row went before
        if (rc != 0) return rc;
        // A GUID of 0 names no EML file.
        if (const rv::Dec guid = MQ.GUID; guid != rv::Dec(0))
            if ((rc = files.remove(rv::nativePath(emlPath(guid)))) != 0) return rc;
        for (const std::string& f : alsoFiles)
            if ((rc = files.remove(f)) != 0) return rc;
        if ((rc = MailQ.table().erase()) != 0) return rc;
        return stageAttachmentRemovals(messageId, files);
    });
}

Deleted deleteMessage(const std::string& messageId) {
    rvint::TableUse use{MailQ};
    if (!use.ok()) return Deleted::Failed;
    const int rc = readMessage(messageId);
    if (rc == rv::err::RecordNotFound) return Deleted::Missing;
    if (rc != 0) return Deleted::Failed;
    // A draft goes at once. In other folders the call switches the mark: the first gives Marked,
    // the next Unmarked.
    if (folderOf(MQ.MSGTYPE.clip()) == Folder::Draft) return removeMessage(messageId) == 0 ? Deleted::Removed : Deleted::Failed;
    const bool wasMarked = marked();
    MQ.DELETEWHENUPDATE = wasMarked ? 0 : 1;
    if (MailQ.table().put() != 0) return Deleted::Failed;
    return wasMarked ? Deleted::Unmarked : Deleted::Marked;
}

int removeMarked(Folder folder) {
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return -1;
    // Ids first, removals after: removeMessage reads into the same MailQ buffer and would disturb
    // the walk.
    std::vector<std::string> ids;
    rv::storage::Table& t = MailQ.table();
    t.clearRecord();
    MQ.MSGTYPE = codeOf(folder);
    // The largest date and time place the start ahead of the folder's newest row.
    MQ.SENTDATE_D = INT32_MAX;  // the key runs newest first within the folder
    MQ.SENTDATE_T = INT32_MAX;
    if (t.setFrom(MailQ_Fields::MQ_SentDate_DescKey) != 0) return -1;
    while (t.next() == 0 && MQ.MSGTYPE.clip() == codeOf(folder))
        if (marked()) ids.push_back(MQ.MESSAGEID.clip());
    int removed = 0;
    for (const std::string& id : ids) {
        // Each message has its own transaction, so those removed before a failure stay removed
        // although -1 is returned.
        if (removeMessage(id) != 0) return -1;
        ++removed;
    }
    return removed;
}

int removeOrphans() {
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return -1;
    std::set<std::string> orphans;
    {
        // A set, so a message with several attachments is looked up once.
        std::set<std::string> seen;
        rv::storage::Table& t = AttachmentQ.table();
        t.set(AttachmentQ_Fields::AQ_MessageIDKey);
        while (t.next() == 0) seen.insert(AQ.MESSAGEID.clip());
        // Only a definite "not found" makes an orphan; after any other read error the attachments
        // are kept.
        for (const std::string& id : seen)
            if (readMessage(id) == rv::err::RecordNotFound) orphans.insert(id);
    }
    int removed = 0;
    for (const std::string& id : orphans) {
        // Counts attachment rows, not messages, and must do so before they are erased.
        removed += static_cast<int>(attachmentIds(id).size());
        if (removeAttachments(id) != 0) return -1;
    }
    return removed;
}

}  // namespace rvmail
