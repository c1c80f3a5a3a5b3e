#pragma once
// The mail program's local store as far as the office takes mails from it: a user's Inbox and Sent
// folders, their items listed once, an item's mail and attachments saved as files, an item deleted.
// The outside mail program keeps its store as folders of RFC 822 files (.eml): a mail is saved in
// that form, as an .eml file; there is no .msg.
//
// Items are named by an identity that stays while the folder changes (no index that moves when an
// item before it is deleted), so a list taken once can be visited while items are deleted.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/office/mime.h"

namespace rv::office {

// The mail program's numbers of its default folders.
enum class MailFolder { Sent = 5, Inbox = 6 };

struct MailItem {
    MailFolder folder = MailFolder::Inbox;
    std::string id;                        // the item's identity in its folder
    MailTime time;                         // received (Inbox) or sent (Sent); not known: unreadable
    std::string subject;
    std::vector<std::string> attachments;  // display names, in order (index for saveAttachment)
    std::string fromName{}, fromAddress{};  // the sender (MailMessage's)
    MailTime sent{};                       // the Date header
    int64_t bytes = 0;                     // the mail's size on disk
    std::string flags{};                   // a Maildir item's flags ("RS": replied, seen), in order
    bool unread = false;                   // a Maildir item in new/ or without the flag "S"
};

class MailStore {
public:
    virtual ~MailStore() = default;
    // The items of the folder as they are now, in the store's order; false, with error(), when the
    // folder cannot be read (a folder that does not exist yet has no items).
    virtual bool list(MailFolder folder, std::vector<MailItem>& items) = 0;
    // The item's mail as RFC 822 written onto `path` (rv::office::copyFile's rules: with
    // `reserved` onto an empty file made for it, else a new file; nothing else is replaced). 0 or
    // an errno (ENOENT: the item is gone).
    virtual int saveMail(const MailItem& item, const std::string& path, bool reserved) = 0;
    // The item's attachment `index` (of item.attachments) written onto `path` likewise.
    virtual int saveAttachment(const MailItem& item, size_t index, const std::string& path, bool reserved) = 0;
    // Deletes the item by its identity. 0 or an errno (ENOENT: gone already).
    virtual int remove(const MailItem& item) = 0;
    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

// The store as the mail program keeps it on this workstation: <root>/Inbox and <root>/Sent, each a
// folder of .eml files (any letter case; hidden files, links and other entries are not items). An
// item's identity is its file name, the items come in the order of the names.
//
// Either folder may instead be a Maildir (it holds cur/ and new/; tmp/ is the writers' and never
// read): an item is a file of cur/ or new/ named "<unique>" or "<unique>:2,<flags>"; its identity
// is the unique name (which stays when the program moves it to cur/ or changes its flags), the
// items come in the order of the unique names. The per-user INI's [OUTLOOK] MailStore points the
// root at the Maildir the desktop mail program keeps. A root without an Inbox that is a Maildir
// itself is a Maildir++ store, as most desktop mail programs and sync tools keep one: its inbox is
// the root (cur/ and new/ there, its subfolders never read as items), its sent mail the folder
// .Sent (unless the root has a Sent).
class EmlFolderStore : public MailStore {
public:
    // `mail/U<user>/` in the workstation's settings folder (rv::windowsFolder()), beside the
    // contacts folder (ContactFolder::defaultFolder()).
    static std::string defaultFolder(long user);
    // The folder of `folder` under `root`: "Inbox" or "Sent".
    static std::string folderName(MailFolder folder);
    explicit EmlFolderStore(std::string root);
    // Whether the store has the folder: Inbox or Sent under the root, or the Maildir++ store's own.
    // list() gives no items for one it has not (a store not made yet); a reader that takes an
    // empty list for an empty folder asks this first.
    bool folderFound(MailFolder folder) const;

    bool list(MailFolder folder, std::vector<MailItem>& items) override;
    int saveMail(const MailItem& item, const std::string& path, bool reserved) override;
    int saveAttachment(const MailItem& item, size_t index, const std::string& path, bool reserved) override;
    int remove(const MailItem& item) override;
    // Marks a Maildir item read as a mail program does: into cur/ with the flag "S" among its
    // flags (in order). 0 (also for an item that is read already, and for an .eml folder, which
    // keeps no flags) or an errno (ENOENT: gone).
    int markSeen(const MailItem& item);

    // The file that holds the item now; empty for an identity that names no item.
    std::string fileOf(const MailItem& item) const;

private:
    // Where the folder's items lie: <root>/Inbox or <root>/Sent, else in a Maildir++ store the root
    // or <root>/.Sent.
    std::string folderPath(MailFolder folder) const;
    std::string root_;
};

// An item's time as the store types it: the received time in the Inbox (the Date header when
// there is no Received header), the sent time (the Date header) in Sent.
MailTime itemTime(const MailMessage& mail, MailFolder folder);

}  // namespace rv::office
