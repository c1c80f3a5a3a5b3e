#pragma once
// The user's mail store (namespace rvmail): the tables MailQ and AttachmentQ of the logged-in user
// (GLO:MQ_Filename, GLO:AQ_Filename) and the message files of the user's folder GLO:UserTmpDir:
// EML/<GUID>.EML (a whole message) and AQ/<GUID>_<name> (an attachment's copy). The one place of
// the store's rules, which the mail library and the mail programs follow: the folder codes and
// their moves, the deletion mark, the removal of a message with its files and attachments, the
// file names, and the GUIDs a receiving run hands out.
//
// A message's files go with its rows: a removal erases the rows and stages the removal of their
// files (rv::storage::FileSteps) in one transaction, carried out after its commit, or by the next
// start of any program when the process ended first; a new file (a received message's EML, an
// attachment's copy) is a rv::storage::NewFile, made and written before the transaction that adds
// its row, and removed by the next start when that transaction never committed. So whatever
// moment a process is killed at, once the next start has run every file of EML/ and AQ/ is named by
// a row and no row of a whole message names a file that is gone.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rv::storage {
class NewFile;
class Table;
}  // namespace rv::storage

namespace rvmail {

// ---- folders --------------------------------------------------------------------------------------

// MQ:MSGTYPE: inbox, draft, outbox, sent; no other value is used.
enum class Folder : char { Inbox = 'I', Draft = 'D', Outbox = 'O', Sent = 'S' };
// The folder of a MSGTYPE code; nullopt for any other text.
std::optional<Folder> folderOf(std::string_view code);
std::string codeOf(Folder folder);

// Whether a message may move from `from` (nullopt: a message not stored yet) to `to`: new -> D;
// new or D -> O (only with recipients); O -> D (document information entered); O -> S (sent);
// new -> I (received). Nothing else, and never into the folder it is in except D -> D (a draft
// saved again).
bool mayMove(std::optional<Folder> from, Folder to);
// Puts MailQ's buffer into `to` when mayMove allows it from the buffer's own folder (`stored`
// false: the message is not stored yet), with the fields the move sets: D MSGOPENED 1; O MSGOPENED
// 0, the sent date 0, and only when MQ:ToList is not blank; S the date and time given; I
// MSGOPENED 0. False, and the buffer unchanged, when the move is not allowed.
bool moveTo(Folder to, bool stored, int32_t date = 0, int32_t clock = 0);

// ---- the fields' meanings (MailQ's buffer) ---------------------------------------------------------

// Marked for deletion (MQ:DELETEWHENUPDATE 1).
bool marked();
// An outbox message that may go: folder O, not marked, no sent date.
bool sendable();
// The message has attachments: MQ:Attachments is not blank, or an AttachmentQ row carries its
// message id. AttachmentQ is used for the look-up (its buffer and walk left as they were).
bool hasAttachments();

// ---- names and paths ------------------------------------------------------------------------------

// A GUID as plain digits ("123456789012345").
std::string guidDigits(const rv::Dec& guid);
// The user's folder's subfolders (GLO:UserTmpDir + "EML" ...).
std::string emlFolder();
std::string attachmentFolder();
// EML/<GUID>.EML in the user's folder.
std::string emlPath(const rv::Dec& guid);
// AQ:FILENAME of an attachment named `name` (from outside: a file's name, a mail's part): the
// GUID's digits, "_" and rv::safeFileName(name), shortened as safeFileName shortens, so that the
// whole is one safe name of at most rv::kMaxSafeNameBytes bytes; and as the field keeps it, so
// that the row names the file on disk: a character Windows-1252 lacks becomes '_', trailing
// blanks go.
std::string attachmentFileName(const rv::Dec& guid, std::string_view name);
// AQ/<AQ:FILENAME> in the user's folder; nullopt when the stored name is not a safe name of one
// file (it holds a folder, "..", a control character, or is too long): such a row names no file
// of the store and no file is touched for it.
std::optional<std::string> attachmentPath(std::string_view storedName);

// Makes the new file of an attachment copy in AQ/ for the message's GUID and the attachment's own
// name: `file` made (NewFile::make on the data folder of `table`) under attachmentFileName, never
// over a file: while the name is taken, " (2)", " (3)" ... before its extension
// (rv::numberedName). The copy is written and synced into `file`, and confirmed in the transaction
// that adds its row. 0 with `stored` its name for AQ:FILENAME (the file's name within AQ/), or the
// errno or runtime error of NewFile::make.
int makeAttachmentCopy(rv::storage::Table& table, const rv::Dec& guid, std::string_view name, rv::storage::NewFile& file,
                       std::string& stored);

// ---- GUIDs of a receiving run ---------------------------------------------------------------------

// The GUIDs of one receiving run: start + 1, start + 2, ..., skipping every GUID that a row of the
// user's MailQ carries or whose files exist (EML/<GUID>.EML, AQ/<GUID>_...). MQ:GUID has no key:
// the GUIDs of the rows and the names of the files are read once when the run starts (one walk of
// the GUID field, one listing of each folder), and each next() is a look-up in them and one check
// of the EML file, so a run never reads the table once per message.
class GuidRun {
public:
    explicit GuidRun(const rv::Dec& start);
    // The next free GUID; nullopt when the 15 digits are used up.
    std::optional<rv::Dec> next();

private:
    bool taken(const std::string& digits) const;
    rv::Dec last_;
    std::set<std::string> rows_, emlFiles_, attachmentGuids_;
};

// ---- deletion -------------------------------------------------------------------------------------

enum class Deleted { Removed, Marked, Unmarked, Missing, Failed };
// The user deletes the message `messageId`: a draft is removed at once (removeMessage); a message
// of the other folders is marked, or unmarked when it was marked already. Failed: the error state
// tells why, nothing changed.
Deleted deleteMessage(const std::string& messageId);

// Removes the message `messageId` in one transaction: its row and its attachments' rows erased,
// and its EML file, each attachment's file AQ/<AQ:FILENAME> and `alsoFiles` (native paths) removed
// after the commit (a file that is not there is no failure). With the row gone already, the
// attachments left. 0, or the error (then nothing of it changed).
int removeMessage(const std::string& messageId, const std::vector<std::string>& alsoFiles = {});
// Removes the attachment `id`: its row and its file AQ/<AQ:FILENAME>, as removeMessage removes
// them. 0, 35 when there is no such row, or the error.
int removeAttachment(const rv::Dec& id);
// Removes the attachments of `messageId` (AQ_MessageIDKey) in one transaction, as removeMessage
// removes them. 0, or the error.
int removeAttachments(const std::string& messageId);
// The update of a folder: removes every marked message of `folder` (the outbox before sending,
// the sent folder), each with removeMessage. The number removed, or -1 on an error.
int removeMarked(Folder folder);
// Removes the attachments (rows and files) of every message whose row is gone.
// The number of attachment rows removed, or -1 on an error.
int removeOrphans();

// ---- fault points ---------------------------------------------------------------------------------

inline constexpr std::string_view kPurgeRowsFault = "mail.purge.rows";        // before the purge commits
inline constexpr std::string_view kRemoveCommitFault = "mail.remove.commit";  // before a removal commits

}  // namespace rvmail
