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

int copyFile(const std::string& from, const std::string& to, bool reserved) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    if (reserved ? !isReservation(to) : ::lstat(to.c_str(), &st) == 0) {
        ::close(in);
        return EEXIST;
    }
    FileReplacement out;
    int rc = out.begin(to, nullptr, kOfficeFileMode);  // the office's file, whatever the umask
    char buffer[65536];
    while (rc == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) rc = errno;
            continue;
        }
        for (ssize_t done = 0; done < n && rc == 0;) {
            const ssize_t w = ::write(out.fd(), buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR) rc = errno;
            if (w > 0) done += w;
        }
    }
    ::close(in);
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

}  // namespace rv::office
