#include "core/assignments/file_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/assignments/neighbours.h"
#include "core/lookups/files.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvassignments {

using namespace rvdb;

bool ensureAssignmentFolders(const std::string& root, const rv::Dec& assignment) {
    const rvlookup::AssignmentFolders f = rvlookup::assignmentFolders(root, assignment);
    if (rv::folderExists(f.inmail)) return true;
    if (root.empty() || !rv::folderExists(root)) return false;
    std::string base = root;
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    for (const std::string& folder : {base + "files\\", f.files, f.outmail, f.inmail})
        if (!rv::folderExists(folder)) rv::makeFolder(rv::nativePath(folder));
    return rv::folderExists(f.inmail);
}

int copyContents(int in, int out) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += w;
        }
    }
}

namespace {

// Copies `from` into a new file `to` made exclusively; the errno of a failure (EEXIST: the name is
// taken), the half-written file removed.
int copyExclusive(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    ::fstat(in, &st);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (st.st_mode & 0777) | S_IWUSR);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int failed = copyContents(in, out);
    if (::close(out) != 0 && !failed) failed = errno;
    ::close(in);
    if (failed) ::unlink(to.c_str());
    return failed;
}

}  // namespace

std::optional<std::string> copyFile(const std::string& folder, const FileRow& row, bool& allTaken) {
    allTaken = false;
    const std::string source = rv::nativePath(filePath(folder, row));
    const std::string type = row.hasDot ? "." + row.diskType : std::string();
    for (int k = 0; k <= 100; ++k) {
        const std::string name = k == 0 ? row.name + " (Kopi)" : row.name + "(Kopi " + std::to_string(k) + ")";
        const std::string target = folder + name + type;
        if (rv::fileExists(target)) continue;  // taken in another letter case too
        const int e = copyExclusive(source, rv::joinPath(rv::nativePath(folder), name + type));
        if (e == 0) return name;
        if (e != EEXIST) return std::nullopt;
    }
    allTaken = true;
    return std::nullopt;
}

bool protectFile(const std::string& path) {
    const std::string p = rv::nativePath(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::chmod(p.c_str(), st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool removeFile(const std::string& path) {
    const std::string p = rv::nativePath(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!rvlookup::writableByUser(path)) return false;  // read-only: never removed (for root neither)
    return ::unlink(p.c_str()) == 0;
}

}  // namespace rvassignments
