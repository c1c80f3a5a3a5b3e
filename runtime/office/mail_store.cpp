/*
 * Finds mails on disk, in folders of .eml files or in Maildirs, and lists, copies, deletes or
 * marks them. Each call works out afresh where the folder lies and which of the two kinds it is,
 * so nothing but the root path and the last listing error is kept between calls. list() gives
 * every item an id, and the other operations turn that id back into a path through fileOf() just
 * before they act. An item may have gone since it was listed; the caller then gets an errno.
 */
#include "runtime/office/mail_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "runtime/base/disk.h"
#include "runtime/base/paths.h"
#include "runtime/office/files.h"

namespace rv::office {
namespace {

bool isEmlName(std::string_view name) {
    // The shortest name taken has five characters, such as "a.eml"; a bare ".eml" is a hidden file
    // and no mail.
    if (name.empty() || name.front() == '.' || name.size() < 5) return false;
    return sameNameIgnoringCase(name.substr(name.size() - 4), ".eml");
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isEntry(const std::string& path) {
    // lstat does not follow links, so a link that points nowhere still counts as an entry.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A Maildir: the folder holds cur/ and new/.
bool isMaildir(const std::string& path) { return isFolder(joinPath(path, "cur")) && isFolder(joinPath(path, "new")); }

// The unique name of a Maildir file name: the text before ":2,".
std::string_view uniqueOf(std::string_view name) { return name.substr(0, name.find(':')); }

// A file of the folder (a regular file, not a link, not hidden); with its size.
struct FolderFile {
    std::string sub, name;  // sub: "", "new" or "cur"
    int64_t bytes = 0;
};

// The folder's regular files whose names `wanted` takes; false when the folder cannot be read
// (errno set; a folder that does not exist is ENOENT).
template <class Wanted>
bool readFolder(const std::string& path, const std::string& sub, Wanted wanted, std::vector<FolderFile>& files) {
    // The deleter closes the folder on every way out. It does not run for a null handle, so the
    // errno of a failed opendir is still there for the caller.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir((sub.empty() ? path : joinPath(path, sub)).c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!wanted(std::string_view(entry->d_name))) continue;
        struct stat st {};
        // The check goes through the open folder's descriptor and does not follow links. An entry
        // that vanished after readdir gave its name fails here and is left out.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back({sub, entry->d_name, int64_t(st.st_size)});
    }
    return true;
}

// A name such as ":2,S" has no unique part and could not be found again by an id, so it is
// refused.
bool isMaildirName(std::string_view name) { return !name.empty() && name.front() != '.' && !uniqueOf(name).empty(); }

}  // namespace

MailTime itemTime(const MailMessage& mail, MailFolder folder) {
    if (folder == MailFolder::Inbox && mail.received.known()) return mail.received;
    return mail.sent;
}

std::string EmlFolderStore::defaultFolder(long user) {
    return joinPath(joinPath(windowsFolder(), "mail"), "U" + std::to_string(user)) + "/";
}

std::string EmlFolderStore::folderName(MailFolder folder) { return folder == MailFolder::Sent ? "Sent" : "Inbox"; }

EmlFolderStore::EmlFolderStore(std::string root) : root_(std::move(root)) {}

// Decides the layout on every call. With cur/ and new/ directly in /m and no /m/Inbox, the Inbox
// is /m itself; without /m/Sent, Sent is /m/.Sent, whether or not that exists.
std::string EmlFolderStore::folderPath(MailFolder folder) const {
    const std::string own = nativePath(joinPath(root_, folderName(folder)));
    const std::string root = nativePath(root_);
    // Anything called Inbox or Sent under the root wins over the root's own cur/ and new/, even a
    // plain file or a broken link.
    if (isEntry(own) || !isMaildir(root)) return own;
    return folder == MailFolder::Inbox ? root : joinPath(root, ".Sent");
}

bool EmlFolderStore::folderFound(MailFolder folder) const { return isFolder(folderPath(folder)); }

// Turns an id into a path. For an .eml folder the path is only built, not looked up, so a file
// that has gone shows up as an error of the copy, read or removal that follows. For a Maildir the
// file must be searched for, because its folder and flags may have changed since the listing.
std::string EmlFolderStore::fileOf(const MailItem& item) const {
    const std::string path = folderPath(item.folder);
    if (!isMaildir(path)) {
        if (!isEmlName(item.id) || hasFolder(item.id)) return {};
        return joinPath(path, item.id);
    }
    // The unique name in new/ or cur/, with or without its flags.
    if (!isMaildirName(item.id) || hasFolder(item.id) || uniqueOf(item.id) != item.id) return {};
    std::vector<FolderFile> files;
    // Compares only the text before the colon: the id "17.a" matches "17.a" in new/ as well as
    // "17.a:2,RS" in cur/.
    const auto same = [&](std::string_view name) { return isMaildirName(name) && uniqueOf(name) == item.id; };
    // new/ is read before cur/, so a mail moved from new/ to cur/ between the two reads is still
    // seen. When both hold the name, the one in new/ is taken.
    if (!readFolder(path, "new", same, files) || !readFolder(path, "cur", same, files) || files.empty()) return {};
    return joinPath(joinPath(path, files.front().sub), files.front().name);
}

bool EmlFolderStore::list(MailFolder folder, std::vector<MailItem>& items) {
    items.clear();
    error_.clear();
    const std::string path = folderPath(folder);
    const bool maildir = isMaildir(path);
    std::vector<FolderFile> files;
    const bool read = maildir ? readFolder(path, "new", isMaildirName, files) && readFolder(path, "cur", isMaildirName, files)
                              : readFolder(path, "", isEmlName, files);
    if (!read) {
        // errno comes from the opendir in readFolder, so no other system call may come between. A
        // missing .eml folder is an empty store; for a Maildir, whose subfolders were there a
        // moment ago, it is an error.
        if (!maildir && errno == ENOENT) return true;
        error_ = path;
        return false;
    }
    for (FolderFile& f : files) {
        MailItem item;
        item.folder = folder;
        item.bytes = f.bytes;
        const std::string file = f.sub.empty() ? joinPath(path, f.name) : joinPath(joinPath(path, f.sub), f.name);
        if (const auto mail = readMailFile(file)) {
            item.time = itemTime(*mail, folder);
            item.subject = mail->subject;
            item.fromName = mail->fromName;
            item.fromAddress = mail->fromAddress;
            item.sent = mail->sent;
            for (const MailPart* part : mail->attachments()) item.attachments.push_back(part->fileName);
        }  // a file that cannot be read is an item without a date
        if (maildir) {
            // In cur/, "17.a:2,RS" gives the id "17.a", the flags "RS" and a read item. The same
            // file in new/ counts as unread despite its S. A suffix other than ":2," gives no
            // flags but is still cut from the id.
            const std::string_view name(f.name);
            const size_t info = name.find(":2,");
            item.flags = info == std::string_view::npos ? std::string() : std::string(name.substr(info + 3));
            item.unread = f.sub == "new" || item.flags.find('S') == std::string::npos;
            item.id = std::string(uniqueOf(name));
        } else {
            // The name is moved out only here, after the path for reading the mail was built from
            // it.
            item.id = std::move(f.name);
        }
        items.push_back(std::move(item));
    }
    // readdir gives names in no fixed order; sorting by the bytes of the id makes the listing
    // repeatable.
    std::sort(items.begin(), items.end(), [](const MailItem& a, const MailItem& b) { return a.id < b.id; });
    return true;
}

int EmlFolderStore::saveMail(const MailItem& item, const std::string& path, bool reserved) {
    const std::string file = fileOf(item);
    if (file.empty()) return ENOENT;
    return copyFile(file, path, reserved);
}

int EmlFolderStore::saveAttachment(const MailItem& item, size_t index, const std::string& path, bool reserved) {
    const std::string file = fileOf(item);
    if (file.empty()) return ENOENT;
    // Cleared first so that a nonzero errno below belongs to this read. A failure that sets none
    // is reported as EIO, since 0 would mean success.
    errno = 0;
    const auto mail = readMailFile(file);
    if (!mail) return errno != 0 ? errno : EIO;
    const auto attachments = mail->attachments();
    // The mail was read again from disk, so an index taken from the listing is checked against
    // what the file holds now.
    if (index >= attachments.size()) return ENOENT;
    return writeFile(attachments[index]->content, path, reserved);
}

int EmlFolderStore::remove(const MailItem& item) {
    const std::string file = fileOf(item);
    if (file.empty()) return ENOENT;
    // The folder is synced only after a successful removal, and the sync's result is dropped
    // because the file is already gone.
    if (const int e = disk::remove(file)) return e;
    (void)disk::syncFolderOf(file);
    return 0;
}

int EmlFolderStore::markSeen(const MailItem& item) {
    const std::string file = fileOf(item);
    if (file.empty()) return ENOENT;
    const std::string path = folderPath(item.folder);
    if (!isMaildir(path)) return 0;
    const std::string name = file.substr(file.find_last_of('/') + 1);
    const size_t info = name.find(":2,");
    std::string flags = info == std::string::npos ? std::string() : name.substr(info + 3);
    // Looks at the four characters before the name: in "/m/cur/17.a:2,R" they are "cur/".
    const bool inCur = file.size() > name.size() + 4 && file.compare(file.size() - name.size() - 4, 4, "cur/") == 0;
    // Both conditions must hold to leave the file alone; a mail in new/ that already has S still
    // has to move.
    if (inCur && flags.find('S') != std::string::npos) return 0;
    if (flags.find('S') == std::string::npos) flags += 'S';
    // Maildir flags stand in ASCII order, so "T" becomes "ST" and "R" becomes "RS".
    std::sort(flags.begin(), flags.end());
    // The target is built from the id, which fileOf() has found to hold no colon, so the old
    // suffix is not repeated and the id stays valid after the move.
    const std::string to = joinPath(joinPath(path, "cur"), item.id + ":2," + flags);
    if (const int e = disk::renameWithoutReplacing(file, to)) return e;
    (void)disk::syncFolderOf(to);
    return 0;
}

}  // namespace rv::office
