#pragma once
// Replacing a file as a whole: the new content goes into a temporary file beside it, which is
// synced and then renamed over it, so that a reader finds the old file or the new one, never a
// part of either. A program that ends before commit leaves the old file as it was.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace rv {

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // abandons an uncommitted replacement
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file beside `path` (a symbolic link: beside the file it names; a
    // relative path is taken in the working folder of now), open for reading and writing with
    // `flags` added (O_APPEND). It gets the owner (where allowed) and mode of `old` when given,
    // else exactly `mode` (the umask does not count). 0 or an errno.
    int begin(const std::string& path, const struct stat* old, mode_t mode, int flags = 0);
    bool active() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Syncs and closes the temporary file, renames it over the path and syncs the folder. 0 or an
    // errno; on failure the temporary file is removed and the old file stays.
    int commit();
    // commit() in its two steps, for a caller that does work between them: sync() syncs and
    // closes the temporary file (on failure it is removed); install() renames it over the path and
    // syncs the folder (on failure the temporary file is removed and the old file stays).
    int sync();
    int install();
    const std::string& path() const { return path_; }  // the file replaced (a link resolved)
    // Closes and removes the temporary file.
    void abandon();
    // After sync(): the temporary file is the caller's from now on (it is neither installed nor
    // removed here); its name.
    std::string release();

private:
    int fd_ = -1;
    bool synced_ = false;
    std::string path_, temp_;
};

// The file a replacement of `path` writes: a symbolic link resolved, a relative path taken in the
// working folder of now.
std::string replacedFile(const std::string& path);

// Whether the process of that number has ended (on this host): what a file named for its process
// ("...~<pid>...") is left by when no process has it any longer.
bool processEnded(long pid);

// The files beside `path` that processes named for themselves and left when they ended:
// "<name><marker><pid>", "<name><marker><pid>-<n>" or "<name><marker>old-<pid>", whose process has
// ended; full paths, sorted.
std::vector<std::string> filesOfEndedProcesses(const std::string& path, std::string_view marker);

// Removes the temporary files that replacements of `path` left when their process ended before
// they were installed ("<name>.~<pid>-<n>", and the "<name>.~old-<pid>" copies of the old file that
// earlier versions kept). Those of living processes stay.
void removeLeftReplacements(const std::string& path);

}  // namespace rv
