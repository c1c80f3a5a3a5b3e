#pragma once
// The steps by which the files the system writes beside its database reach the disk: bytes
// written, a file synced, a file made, renamed or removed, and a folder synced (which makes those
// names durable). The file replacement (replacement.h), the INI files, the line files and the
// export unit (runtime/storage/exportunit.h) take these steps, so that a watcher can follow what is
// not on disk yet: the power-cut test's (runtime/storage/testing/power_cut.h) records what a power
// cut would undo. A program sets none and pays one pointer test a step.
//
// Every step answers 0 or an errno (open: the descriptor or -1 with errno); none sets the error
// state.

#include <cstdint>
#include <string>
#include <string_view>

namespace rv::disk {

// Told of each step, from the thread that takes it. The steps name descriptors; a watcher finds
// their files itself.
class Watcher {
public:
    virtual ~Watcher() = default;
    // Before `size` bytes go to fd at `at` (-1: where write() puts them).
    virtual void writing(int fd, int64_t at, size_t size) = 0;
    virtual void synced(int fd) = 0;  // after fd's bytes reached the disk
    virtual void made(int fd) = 0;    // after an open made fd's file
    // Before `path` is renamed over or removed (when it exists), and after.
    virtual void replacing(const std::string& path) = 0;
    virtual void renamed(const std::string& from, const std::string& to) = 0;
    virtual void removed(const std::string& path) = 0;
    virtual void folderSynced(const std::string& folder) = 0;  // after
};
// Process-wide; nullptr: none.
void setWatcher(Watcher* watcher);

// Every byte, at the descriptor's offset (with O_APPEND at the end), or at `at`.
int write(int fd, std::string_view bytes);
int writeAt(int fd, std::string_view bytes, int64_t at);
int sync(int fd);
// The folder of `path` ("." for a bare name), so that what was made, renamed or removed in it
// stays after a power cut.
int syncFolderOf(const std::string& path);
// open(2) with O_CLOEXEC added; `flags` hold O_CREAT.
int open(const std::string& path, int flags, unsigned mode);
int rename(const std::string& from, const std::string& to);
// Renames `from` to `to` unless `to` exists, the test and the rename being one step of the file
// system (renameat2 with RENAME_NOREPLACE, else a new link), so a file another process makes under
// the new name is never replaced. 0, or the errno of the failure (EEXIST when the name is taken).
int renameWithoutReplacing(const std::string& from, const std::string& to);
int remove(const std::string& path);

}  // namespace rv::disk
