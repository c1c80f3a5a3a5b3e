#include "runtime/base/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "runtime/base/paths.h"

namespace rv {

FileReplacement::~FileReplacement() { abandon(); }

int FileReplacement::begin(const std::string& path, const struct stat* old, mode_t mode, int flags) {
    abandon();
    static std::atomic<unsigned> counter{0};
    path_ = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    }
    if (!path_.empty() && path_[0] != '/') path_ = joinPath(workingFolder(), path_);  // commit() may come after a chdir
    temp_ = path_ + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (old) mode = old->st_mode & 07777;
    const int fd = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | flags, mode);
    if (fd < 0) return errno;
    if (old) {  // the replacement keeps the owner (where allowed) and the exact mode of the file
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) (void)::fchown(fd, old->st_uid, old->st_gid);
        (void)::fchmod(fd, mode);
    }
    fd_ = fd;
    return 0;
}

int FileReplacement::commit() {
    if (const int error = sync()) return error;
    return install();
}

int FileReplacement::sync() {
    if (fd_ < 0) return EBADF;
    int error = ::fsync(fd_) != 0 ? errno : 0;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    synced_ = error == 0;
    if (error != 0) ::unlink(temp_.c_str());
    return error;
}

int FileReplacement::install() {
    if (!synced_) return EBADF;
    synced_ = false;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_.c_str());
        return error;
    }
    std::string folder = folderOf(path_);
    if (folder.empty()) folder = ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);  // makes the rename itself durable
        ::close(dir);
    }
    return 0;
}

void FileReplacement::abandon() {
    if (synced_) {  // synced, not installed
        synced_ = false;
        ::unlink(temp_.c_str());
    }
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
}

}  // namespace rv
