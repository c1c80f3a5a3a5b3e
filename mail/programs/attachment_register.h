#pragma once
// The attachment register of received mail (AttachmentQ of the logged-in user): the rows through
// which the mailbox, the message view and the filing windows find a received message's
// attachments, and the removal of those whose message is gone.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvmail {

// One attachment row to add: AQ:NAME and AQ:FILENAME (the stored file's name within AQ/).
struct AttachmentEntry {
    std::string name, fileName;
};

// Adds the rows of the message `messageId` (AttachmentQ open; inside the caller's transaction
// when it has one), each with an AQ:ID above every AQ:ID present, counting up; an id another writer
// took meanwhile (a duplicate) is drawn again above it. 0, or the error of the first row that
// could not be added (the rows before it added).
int addAttachmentRows(const std::string& messageId, const std::vector<AttachmentEntry>& entries);

// The entries of an MQ:Attachments list: split at each comma, the blanks around each removed,
// blank entries left out.
std::vector<std::string> listedAttachments(const std::string& list);

// What UpdateAttachmentQ came to.
struct AttachmentUpdate {
    int added = 0, removed = 0;
};

// The register brought up to date after a fetch ("Oppdaterer vedlegg", shown hidden). For each
// MailQ row that lists attachments (MQ:Attachments) and has no AttachmentQ row yet, each listed
// name whose file is in AQ/ (as AQ/<GUID>_<safe name>, or under its own safe name, which is then
// moved to that) gets a row; the rows of one message are added in one transaction with its moves
// (rv::storage::FileSteps: carried out after the commit, or by the next start), so that a killed
// run leaves a message with all its rows and its files under their names, or no row and its files
// as they were, and the next run adds them. A listed name without a file is skipped. Then the rows
// (and files) of every message that is gone are removed (removeOrphans).
AttachmentUpdate UpdateAttachmentQ();

// The fault point before a message's rows and moves commit.
inline constexpr std::string_view kAttachmentRowsFault = "mail.attachments.rows";

}  // namespace rvmail
