#include "runtime/office/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/base/disk.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"

namespace rv::office {

int reserveFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOfficeFileMode);
    if (fd < 0) return errno;
    (void)::fchmod(fd, kOfficeFileMode);  // whatever the umask
    ::close(fd);
    return 0;
}

bool isReservation(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

namespace {

// Begins the replacement that makes `to`: a new file, or with `reserved` the empty file made for
// it, whose mode it keeps.
int beginNew(FileReplacement& out, const std::string& to, bool reserved) {
    struct stat st {};
    const bool exists = ::lstat(to.c_str(), &st) == 0;
    if (reserved ? !(exists && S_ISREG(st.st_mode) && st.st_size == 0) : exists) return EEXIST;
    return out.begin(to, reserved ? &st : nullptr, kOfficeFileMode);  // the office's file, whatever the umask
}

// Installs what `out` holds (rc: 0, or the error of its writing) as `to`.
int finishNew(FileReplacement& out, const std::string& to, bool reserved, int rc) {
    if (rc != 0) {
        out.abandon();
        return rc;
    }
    if (reserved) return out.commit();
    // The name is taken only while it is free, the test and the naming one step: a file another
    // process made under it during the copy stays as it is.
    if (const int e = out.sync()) return e;
    const std::string temp = out.release();
    rc = disk::renameWithoutReplacing(temp, to);
    if (rc != 0) {
        (void)disk::remove(temp);
        return rc;
    }
    (void)disk::syncFolderOf(to);
    return 0;
}

int writeAll(int fd, const char* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t w = ::write(fd, bytes + done, size - done);
        if (w < 0 && errno != EINTR) return errno;
        if (w > 0) done += static_cast<size_t>(w);
    }
    return 0;
}

}  // namespace

int copyFile(const std::string& from, const std::string& to, bool reserved) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    FileReplacement out;
    int rc = beginNew(out, to, reserved);
    char buffer[65536];
    while (rc == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) rc = errno;
            continue;
        }
        rc = writeAll(out.fd(), buffer, static_cast<size_t>(n));
    }
    ::close(in);
    return finishNew(out, to, reserved, rc);
}

int writeFile(std::string_view bytes, const std::string& to, bool reserved) {
    FileReplacement out;
    int rc = beginNew(out, to, reserved);
    if (rc == 0) rc = writeAll(out.fd(), bytes.data(), bytes.size());
    return finishNew(out, to, reserved, rc);
}

}  // namespace rv::office
