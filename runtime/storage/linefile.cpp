/*
 * Reads and appends plain files through one POSIX descriptor and a record buffer owned by the
 * caller, a record being one line or one fixed-size block. Reading needs open() and then set();
 * next() moves offset_ forward with positioned reads, through a buffer for lines and straight into
 * the record for blocks. add() ignores offset_ and relies on O_APPEND, so reading and adding can
 * be mixed on one descriptor. empty() swaps that descriptor for one of a temporary file, which
 * close() or the destructor commits. Failures set the runtime's error state and come back as its
 * code, or as -1 from the calls that return a count or size.
 */
#include "runtime/storage/linefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rv::storage {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// pread until `size` bytes came or the file ended; -1 on an error (errno set).
ssize_t readAt(int fd, void* into, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        // A read may bring fewer bytes than asked, so each round continues behind what has come. A
        // result below `size` therefore means that the file ended there.
        ssize_t n = ::pread(fd, static_cast<char*>(into) + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

// Neither argument is copied: the definition and the record buffer must outlive the driver, and
// the buffer must hold at least recordSize bytes.
FileDriver::FileDriver(const TableDef& def, unsigned char* record) : def_(def), record_(record) {}

FileDriver::~FileDriver() {
    // While a replacement is active fd_ is borrowed from it, so it is committed and not closed
    // here as well. A destructor cannot report the commit's error; call close() to get it.
    if (replacement_.active()) (void)replacement_.commit();  // what was written stands, as close() leaves it
    else if (fd_ >= 0) ::close(fd_);
}

int FileDriver::unsupported() const {
    return failWith(err::UnsupportedDriverFunction, fd_ >= 0 ? openName_ : def_.label);
}

int FileDriver::failSystem(int errnoValue, const std::string& name) const {
    setSystemError(errnoValue, name);
    return errorCode();
}

int FileDriver::requireOpen() const {
    if (fd_ < 0) return failWith(err::FileNotOpen, def_.label);
    return 0;
}

int FileDriver::resolve(std::string& name, std::string& path) const {
    name = def_.currentDiskName();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return failWith(err::InvalidFilespec, def_.label);
    path = nativePath(name);
    return 0;
}

// ---- the file ----

int FileDriver::open(int mode) {
    if (fd_ >= 0) return failWith(err::FileAlreadyOpen, openName_);
    std::string name, path;
    if (int rc = resolve(name, path)) return rc;
    bool writable = (mode & 0x0F) != 0;
    // O_APPEND makes the system place each write at the current end of the file, whatever other
    // writers have added meanwhile. Without O_CREAT a missing file is an error.
    int fd = ::open(path.c_str(), (writable ? O_RDWR | O_APPEND : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return failSystem(errno, name);
    struct stat st {};
    // A directory can be opened read-only without an error, so it has to be turned away here. The
    // zeroed `st` keeps S_ISDIR false when fstat itself failed.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // Taken before ::close, which may change errno.
        int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return failSystem(e, name);
    }
    fd_ = fd;
    writable_ = writable;
    openName_ = name;
    path_ = path;
    // All state of an earlier walk is reset, because the driver can be reopened on another file;
    // next() fails until set() is called again.
    walking_ = false;
    offset_ = 0;
    afterOpenEnd_ = false;
    bufferStart_ = 0;
    bufferLength_ = 0;
    lastBytes_ = 0;
    lastCut_ = false;
    return succeeded();
}

int FileDriver::create() {
    std::string name, path;
    if (int rc = resolve(name, path)) return rc;
    // The descriptor is local and closed at once, so fd_ and a running walk are not touched.
    const int fd = openOrMake(path, O_WRONLY | O_CLOEXEC, newFileMode(path));  // an existing file stays as it is
    if (fd < 0) return failSystem(errno, name);
    ::close(fd);
    return succeeded();
}

// The driver counts as closed even when the commit fails, and the failure is returned afterwards.
// openName_ is kept so that the error can name the file. Closing a driver that is not open
// succeeds.
int FileDriver::close() {
    int error = 0;
    if (replacement_.active()) error = replacement_.commit();  // the file written as a whole goes into place
    else if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    walking_ = false;
    bufferLength_ = 0;
    if (error) return failSystem(error, openName_);
    return succeeded();
}

int FileDriver::removeFile() {
    if (fd_ >= 0) return failWith(err::FileAlreadyOpen, openName_);
    std::string name, path;
    if (int rc = resolve(name, path)) return rc;
    if (const int e = disk::remove(path)) return failSystem(e, name);
    return succeeded();
}

int FileDriver::records() {
    if (requireOpen()) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        failSystem(errno, openName_);
        return -1;
    }
    const off_t size = st.st_size;
    if (!lines()) {
        // At least 1, so that a record size of zero does not divide by zero.
        const off_t block = std::max<off_t>(def_.recordSize, 1);
        clearError();
        // Rounds up to count the short last block: 250 bytes in blocks of 100 give 349 / 100 = 3.
        return static_cast<int>((size + block - 1) / block);
    }
    // Counting uses its own chunk and position, so a walk in progress keeps its buffer and
    // offset_.
    std::string chunk(kReadChunk, '\0');
    int64_t count = 0;
    // Starts as a line end so that an empty file counts 0 lines and not 1.
    char last = '\n';
    for (off_t at = 0;;) {
        ssize_t n = readAt(fd_, chunk.data(), chunk.size(), at);
        if (n < 0) {
            failSystem(errno, openName_);
            return -1;
        }
        if (n == 0) break;
        count += std::count(chunk.data(), chunk.data() + n, '\n');
        last = chunk[static_cast<size_t>(n) - 1];
        at += n;
    }
    if (last != '\n') ++count;  // a last line without a line end
    clearError();
    return static_cast<int>(count);
}

int FileDriver::empty() {
    if (int rc = requireOpen()) return rc;
    if (!writable_) return failWith(err::AccessDenied, openName_);
    if (!replacement_.active()) {
        // The file is written anew: into a temporary file beside it, renamed over it by close().
        // In a folder where no file may be made, the file itself is emptied.
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return failSystem(errno, openName_);
        // The temporary file takes over the old file's permission bits and is also opened for
        // appending, as add() expects. If begin() fails, fd_ still refers to the old file.
        if (const int error = replacement_.begin(path_, &st, st.st_mode & 07777, O_APPEND); error == 0) {
            ::close(fd_);
            fd_ = replacement_.fd();
        } else if (error != EACCES && error != EPERM) {
            return failSystem(error, openName_);
        }
    }
    // Reached on three ways: for the new temporary file, for the file itself when the folder
    // refused one, and for a temporary file already in use when empty() is called a second time.
    if (::ftruncate(fd_, 0) != 0) return failSystem(errno, openName_);
    offset_ = 0;
    afterOpenEnd_ = false;
    bufferLength_ = 0;
    return succeeded();
}

// ---- reading ----

int FileDriver::set() {
    if (int rc = requireOpen()) return rc;
    // The read buffer is kept: fill() compares positions, so it is used again only if it covers
    // the start of the file.
    walking_ = true;
    offset_ = 0;
    afterOpenEnd_ = false;
    return succeeded();
}

int FileDriver::next() {
    if (int rc = requireOpen()) return rc;
    if (!walking_) return failWith(err::RecordNotAvailable, openName_);
    return lines() ? nextLine() : nextBlock();
}

// True also means "at the end": the buffer is then empty and starts at offset_, so callers must
// compare the position with bufferLength_. Since the end is not remembered, a later call reads
// again and finds lines appended in the meantime.
bool FileDriver::fill() {
    if (offset_ >= bufferStart_ && offset_ < bufferStart_ + static_cast<off_t>(bufferLength_)) return true;
    if (buffer_.size() != kReadChunk) buffer_.resize(kReadChunk);
    ssize_t n = readAt(fd_, buffer_.data(), buffer_.size(), offset_);
    if (n < 0) {
        bufferLength_ = 0;
        failSystem(errno, openName_);
        return false;
    }
    bufferStart_ = offset_;
    bufferLength_ = static_cast<size_t>(n);
    return true;
}

int FileDriver::peek() {
    if (!fill()) return -2;
    if (offset_ >= bufferStart_ + static_cast<off_t>(bufferLength_)) return -1;
    return static_cast<unsigned char>(buffer_[static_cast<size_t>(offset_ - bufferStart_)]);
}

int FileDriver::nextLine() {
    const size_t width = def_.recordSize;
    // Example: the file ended in "abc" and was read; add() then wrote CR LF, "def", CR LF. The
    // first CR LF only ends "abc" and is skipped here, else it would read as an empty line before
    // "def".
    if (afterOpenEnd_) {
        // The last line read ended the file without a line end; an add may since have ended it.
        int c = peek();
        if (c == -2) return errorCode();
        if (c >= 0) afterOpenEnd_ = false;
        if (c == '\n') {
            ++offset_;
        } else if (c == '\r') {
            ++offset_;
            int d = peek();
            if (d == -2) return errorCode();
            if (d == '\n') ++offset_;
            else --offset_;
        }
    }
    scratch_.clear();
    size_t length = 0;  // of the line without its end
    bool any = false, ended = false;
    char last = 0;
    // One round per buffer: a line that crosses a buffer's edge is collected over several rounds.
    // `length` counts all its bytes, while scratch_ stops growing at width + 1.
    for (;;) {
        if (!fill()) return errorCode();
        size_t pos = static_cast<size_t>(offset_ - bufferStart_);
        if (pos >= bufferLength_) break;  // the end of the file
        const char* p = buffer_.data() + pos;
        size_t n = bufferLength_ - pos;
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
        size_t take = lf ? static_cast<size_t>(lf - p) : n;
        // One byte more than the record is kept, so that a line of exactly the width plus its CR fits.
        if (scratch_.size() <= width) scratch_.append(p, std::min(take, width + 1 - scratch_.size()));
        if (take) last = p[take - 1];
        length += take;
        // Set even for an empty line, where only the LF was consumed; this tells an empty line
        // from the end of the file.
        any = true;
        offset_ += static_cast<off_t>(take + (lf ? 1 : 0));
        if (lf) {
            ended = true;
            break;
        }
    }
    if (!any) return failWith(err::RecordNotAvailable, openName_);
    // `last` is remembered apart from scratch_, because the CR of an overlong line is not kept
    // there. With width 80, 80 characters plus CR give length 81, then 80, and the line is not
    // cut.
    if (length > 0 && last == '\r') --length;
    if (!ended) afterOpenEnd_ = true;
    size_t kept = std::min(length, width);
    scratch_.resize(kept);
    // Converted after cutting; the copy below takes `kept` bytes, which relies on one byte in
    // giving one byte out.
    if (encoding_ == LineEncoding::Oem) scratch_ = oemToAnsi(scratch_);
    std::memcpy(record_, scratch_.data(), kept);
    std::memset(record_ + kept, ' ', width - kept);
    lastBytes_ = kept;
    lastCut_ = length > width;
    return succeeded();
}

int FileDriver::nextBlock() {
    const size_t size = def_.recordSize;
    // Reads into the record itself, so after an error the record may already be partly
    // overwritten.
    ssize_t n = readAt(fd_, record_, size, offset_);
    if (n < 0) return failSystem(errno, openName_);
    if (n == 0) return failWith(err::RecordNotAvailable, openName_);
    std::memset(record_ + n, ' ', size - static_cast<size_t>(n));
    // Moves by the bytes that came, not by the block size: after a short block the walk goes on
    // right behind it if the file grows.
    offset_ += n;
    lastBytes_ = static_cast<size_t>(n);
    lastCut_ = false;
    return succeeded();
}

// ---- writing ----

bool FileDriver::lastFileByte(int& byte) {
    byte = -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        failSystem(errno, openName_);
        return false;
    }
    if (st.st_size == 0) return true;
    unsigned char c = 0;
    // readAt leaves errno alone when the file shrank after fstat and no byte came; the zero makes
    // that case report EIO and not a stale error.
    errno = 0;
    if (readAt(fd_, &c, 1, st.st_size - 1) != 1) {
        failSystem(errno ? errno : EIO, openName_);
        return false;
    }
    byte = c;
    return true;
}

int FileDriver::add(size_t bytes) {
    if (int rc = requireOpen()) return rc;
    if (!writable_) return failWith(err::AccessDenied, openName_);
    size_t n = std::min<size_t>(bytes, def_.recordSize);
    // Without fixed-length lines a line is written without its trailing blanks (it reads back
    // padded with blanks again).
    if (lines() && !fixedLength_)
        while (n > 0 && record_[n - 1] == ' ') --n;
    const std::string_view data(reinterpret_cast<const char*>(record_), n);
    scratch_.clear();
    if (lines()) {
        int last;
        if (!lastFileByte(last)) return errorCode();
        // The file may end in the middle of a CR LF, in which case only the LF is added. An empty
        // file gives -1 and gets no line end in front.
        if (last == '\r') scratch_ += '\n';
        else if (last >= 0 && last != '\n') scratch_ += "\r\n";
        scratch_ += encoding_ == LineEncoding::Oem ? ansiToOem(data) : std::string(data);
        scratch_ += "\r\n";
    } else {
        scratch_.assign(data);
    }
    // One write on a file opened for appending: records of several writers do not mix.
    if (const int e = disk::write(fd_, scratch_)) return failSystem(e, openName_);
    return succeeded();
}

int64_t FileDriver::size() {
    if (requireOpen()) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        failSystem(errno, openName_);
        return -1;
    }
    succeeded();
    return static_cast<int64_t>(st.st_size);
}

int FileDriver::flush() {
    if (int rc = requireOpen()) return rc;
    // Syncs the current descriptor; after empty() that is the temporary file, which still has to
    // be renamed by close().
    if (const int e = disk::sync(fd_)) return failSystem(e, openName_);
    return succeeded();
}

int FileDriver::cutTo(int64_t length) {
    if (int rc = requireOpen()) return rc;
    if (!writable_) return failWith(err::AccessDenied, openName_);
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return failSystem(errno, openName_);
    // Dropped because the buffer may hold bytes that the cut removed.
    buffer_.clear();
    bufferLength_ = 0;
    return succeeded();
}

}  // namespace rv::storage
