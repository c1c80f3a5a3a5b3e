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
    if (name.empty() || name.front() == '.' || name.size() < 5) return false;
    return sameNameIgnoringCase(name.substr(name.size() - 4), ".eml");
}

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

std::string EmlFolderStore::fileOf(const MailItem& item) const {
    if (!isEmlName(item.id) || hasFolder(item.id)) return {};
    return joinPath(nativePath(joinPath(root_, folderName(item.folder))), item.id);
}

bool EmlFolderStore::list(MailFolder folder, std::vector<MailItem>& items) {
    items.clear();
    error_.clear();
    const std::string path = nativePath(joinPath(root_, folderName(folder)));
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) {
        if (errno == ENOENT) return true;
        error_ = path;
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isEmlName(entry->d_name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        MailItem item;
        item.folder = folder;
        if (const auto mail = readMailFile(joinPath(path, name))) {
            item.time = itemTime(*mail, folder);
            item.subject = mail->subject;
            for (const MailPart* part : mail->attachments()) item.attachments.push_back(part->fileName);
        }  // a file that cannot be read is an item without a date
        item.id = std::move(name);
        items.push_back(std::move(item));
    }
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
    errno = 0;
    const auto mail = readMailFile(file);
    if (!mail) return errno != 0 ? errno : EIO;
    const auto attachments = mail->attachments();
    if (index >= attachments.size()) return ENOENT;
    return writeFile(attachments[index]->content, path, reserved);
}

int EmlFolderStore::remove(const MailItem& item) {
    const std::string file = fileOf(item);
    if (file.empty()) return ENOENT;
    if (const int e = disk::remove(file)) return e;
    (void)disk::syncFolderOf(file);
    return 0;
}

}  // namespace rv::office
