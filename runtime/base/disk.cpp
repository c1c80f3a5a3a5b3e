/*
 * Performs the POSIX file calls and reports them to one optional, process-wide watcher. What is
 * about to be written, replaced or removed is announced before the call, while the old content
 * still exists; what was made, renamed, removed or synced is reported only after the call
 * succeeded. A failed step can thus leave an announcement with no report after it.
 */
#include "runtime/base/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "runtime/base/paths.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace rv::disk {

namespace {

// Not owned. The release store pairs with the acquire load, so a thread that sees the pointer also
// sees the watcher fully built.
std::atomic<Watcher*> current{nullptr};

Watcher* watcher() { return current.load(std::memory_order_acquire); }

// lstat does not follow links, so a dangling symbolic link counts as existing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void setWatcher(Watcher* w) { current.store(w, std::memory_order_release); }

int write(int fd, std::string_view bytes) {
    if (Watcher* w = watcher()) w->writing(fd, -1, bytes.size());
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int writeAt(int fd, std::string_view bytes, int64_t at) {
    if (Watcher* w = watcher()) w->writing(fd, at, bytes.size());
    while (!bytes.empty()) {
        // A short write goes on where it stopped: if 4 of 10 bytes at 100 are taken, the next call
        // puts 6 at 104.
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        at += n;
    }
    return 0;
}

int sync(int fd) {
    if (::fsync(fd) != 0) return errno;
    if (Watcher* w = watcher()) w->synced(fd);
    return 0;
}

int syncFolderOf(const std::string& path) {
    std::string folder = folderOf(path);
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    // Kept before close, which may change errno.
    const int e = ::fsync(dir) != 0 ? errno : 0;
    ::close(dir);
    if (e == 0)
        if (Watcher* w = watcher()) w->folderSynced(folder);
    return e;
}

int open(const std::string& path, int flags, unsigned mode) {
    Watcher* w = watcher();
    // Looked up before the open, which may itself create the file. With O_EXCL a successful open
    // already proves the file is new.
    const bool existed = w && (flags & O_EXCL) == 0 && exists(path);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 && w && !existed) w->made(fd);
    return fd;
}

int rename(const std::string& from, const std::string& to) {
    Watcher* w = watcher();
    if (w && exists(to)) w->replacing(to);
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    if (w) w->renamed(from, to);
    return 0;
}

int renameWithoutReplacing(const std::string& from, const std::string& to) {
    Watcher* w = watcher();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the flag: a new link fails on an existing name just as well.
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        // Both names exist at this point. If the old one cannot be removed, the new one is taken
        // back, and the first errno is the one returned.
        if (::unlink(from.c_str()) != 0) {
            const int e = errno;
            ::unlink(to.c_str());
            return e;
        }
    }
    if (w) w->renamed(from, to);
    return 0;
}

int remove(const std::string& path) {
    Watcher* w = watcher();
    if (w && exists(path)) w->replacing(path);
    if (::unlink(path.c_str()) != 0) return errno;
    if (w) w->removed(path);
    return 0;
}

}  // namespace rv::disk
