#pragma once
// The user's mail store (namespace rvmail): the tables MailQ and AttachmentQ of the logged-in user
// (GLO:MQ_Filename, GLO:AQ_Filename) and the message files of the user's folder GLO:UserTmpDir:
// EML/<GUID>.EML (a whole message) and AQ/<GUID>_<name> (an attachment's copy). The one place of
// the store's rules, which the mail library and the mail programs follow: the folder codes and
// their moves, the deletion mark, the removal of a message with its files and attachments, the
// file names, and the GUIDs a receiving run hands out.
//
// Removal order, so that a process killed at any point loses nothing the user kept, leaves no
// file that no row names, and a rerun finishes the job: a message's EML file first, then its row,
// then its attachments, each attachment's file before its own row. A killed removal leaves at most
// the row of the message being removed without its EML file, or attachment rows of a message that
// is gone (some naming files already deleted): rows that no list shows as whole mail. Removing the
// message again, or removeOrphans, finishes it.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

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

// Makes the empty file of a new attachment copy in AQ/ for the message's GUID and the
// attachment's own name (rv::reserveUniqueFile on attachmentFileName: never over a file, " (2)"
// before the extension when the name is taken), owner-writable so that DIR_FILES, and so the
// purge, lists it. Its name for AQ:FILENAME (the file's name within AQ/), or nullopt (errno tells).
std::optional<std::string> reserveAttachmentCopy(const rv::Dec& guid, std::string_view name);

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

// Removes the message `messageId`: its EML file when it exists, then its row, then its
// attachments (removeAttachments); a message whose file or row could not be deleted keeps its
// attachments, and its removal is finished by the next. With the row gone already, the
// attachments left. 0, or the error.
int removeMessage(const std::string& messageId);
// Removes the attachment `id`: its file AQ/<AQ:FILENAME> when it exists, then its row (a missing
// file does not stop the row; a file that cannot be deleted keeps the row). 0, 35 when there is no
// such row, or the error.
int removeAttachment(const rv::Dec& id);
// Removes the attachments of `messageId`: for each AttachmentQ row of it (AQ_MessageIDKey) the
// file AQ/<AQ:FILENAME> when it exists, then the row. A missing file does not stop the row. 0, or
// the first error (the rows after it are left for the next removal).
int removeAttachments(const std::string& messageId);
// The update of a folder: removes every marked message of `folder` (the outbox before sending,
// the sent folder), each with removeMessage. The number removed, or -1 on an error.
int removeMarked(Folder folder);
// Finishes removals a killed process left: the attachments of every message that is gone.
// The number of attachment rows removed, or -1 on an error.
int removeOrphans();

// ---- fault points ---------------------------------------------------------------------------------

inline constexpr std::string_view kPurgeRowsFault = "mail.purge.rows";        // before the purge commits
inline constexpr std::string_view kPurgeFileFault = "mail.purge.file";        // before each file of the purge
inline constexpr std::string_view kMessageRowFault = "mail.message.row";      // after a message's EML file, before its row
inline constexpr std::string_view kAttachmentFileFault = "mail.attachment.file";  // before each attachment's row

}  // namespace rvmail
