/*
 * Writes new content to a uniquely named temporary file and renames it over the target. begin()
 * opens that file, the caller writes through fd(), and commit(), or sync() followed by install(),
 * finishes. An open fd_ marks the writing stage and synced_ the stage between the two steps;
 * abandon() cleans up after either. The free functions resolve the target's path and find files
 * whose names carry the number of an ended process.
 */
#include "runtime/base/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "runtime/base/disk.h"
#include "runtime/base/paths.h"

namespace rv {

FileReplacement::~FileReplacement() { abandon(); }

int FileReplacement::begin(const std::string& path, const struct stat* old, mode_t mode, int flags) {
    abandon();
    static std::atomic<unsigned> counter{0};
    path_ = replacedFile(path);
    // For example "/d/a.txt.~812-0": the counter keeps two replacements in one process apart, and
    // leftBy() later reads the 812 back. Being in the target's folder lets the rename stay within
    // one file system.
    temp_ = path_ + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (old) mode = old->st_mode & 07777;
    const int fd = disk::open(temp_, O_RDWR | O_CREAT | O_EXCL | flags, mode);
    if (fd < 0) return errno;
    // The replacement keeps the owner (where allowed) of the file; its mode, or the one asked for,
    // is exact whatever the umask.
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) (void)::fchown(fd, old->st_uid, old->st_gid);
    (void)::fchmod(fd, mode);
    // Set only after the open succeeded, so a failed begin() leaves the object inactive with
    // nothing to remove.
    fd_ = fd;
    return 0;
}

int FileReplacement::commit() {
    if (const int error = sync()) return error;
    return install();
}

int FileReplacement::sync() {
    if (fd_ < 0) return EBADF;
    int error = disk::sync(fd_);
    // A write error may surface only at close, so its result counts too, unless the sync has
    // already given an error to report.
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    synced_ = error == 0;
    if (error != 0) disk::remove(temp_);
    return error;
}

int FileReplacement::install() {
    if (!synced_) return EBADF;
    // Cleared before the rename, since on either outcome temp_ is no longer there for abandon() to
    // remove.
    synced_ = false;
    if (const int error = disk::rename(temp_, path_)) {
        disk::remove(temp_);
        return error;
    }
    (void)disk::syncFolderOf(path_);  // makes the rename itself durable
    return 0;
}

std::string FileReplacement::release() {
    // With synced_ false the destructor leaves the file alone.
    synced_ = false;
    return temp_;
}

void FileReplacement::abandon() {
    if (synced_) {  // synced, not installed
        synced_ = false;
        disk::remove(temp_);
    }
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    disk::remove(temp_);
}

std::string replacedFile(const std::string& path) {
    std::string file = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            file = real;
            std::free(real);
        }
    }
    if (!file.empty() && file[0] != '/') file = joinPath(workingFolder(), file);  // commit() may come after a chdir
    return file;
}

// Signal 0 delivers nothing and only tests for the process. Just ESRCH means it has ended; EPERM
// means it lives under another user. Numbers of 0 or less never reach kill(), where they would
// address process groups.
bool processEnded(long pid) { return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); }

namespace {

// The process in the rest of a left file's name after its marker: "<pid>", "<pid>-<n>" or
// "old-<pid>"; 0 when the rest is of none of these forms.
long leftBy(std::string_view rest) {
    const bool old = rest.starts_with("old-");
    if (old) rest.remove_prefix(4);
    long pid = 0;
    size_t i = 0;
    // Reads at most ten digits; an eleventh is then found where the '-' should be, and the name is
    // refused.
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 10; ++i) pid = pid * 10 + (rest[i] - '0');
    if (i == 0) return 0;
    if (i == rest.size()) return pid;
    // "812-3" gives 812, while "812-" and "old-812-3" give 0.
    if (old || rest[i] != '-' || i + 1 == rest.size()) return 0;
    for (size_t j = i + 1; j < rest.size(); ++j)
        if (rest[j] < '0' || rest[j] > '9') return 0;
    return pid;
}

}  // namespace

std::vector<std::string> filesOfEndedProcesses(const std::string& path, std::string_view marker) {
    const std::string file = replacedFile(path);
    const std::string folder = folderOf(file);
    const std::string prefix = file.substr(file.find_last_of('/') + 1) + std::string(marker);
    std::vector<std::string> left;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return left;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (!name.starts_with(prefix)) continue;
        const long pid = leftBy(name.substr(prefix.size()));
        if (pid > 0 && processEnded(pid)) left.push_back(joinPath(folder, std::string(name)));
    }
    ::closedir(dir);
    std::sort(left.begin(), left.end());
    return left;
}

void removeLeftReplacements(const std::string& path) {
    for (const std::string& f : filesOfEndedProcesses(path, ".~")) disk::remove(f);
}

}  // namespace rv
