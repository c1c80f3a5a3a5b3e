/*
 * Finds the real spelling of names written with either separator and in any letter case, by
 * testing the path as written and then scanning folders for names that fold alike. The file and
 * folder tests, makeFolder and reserveUniqueFile go through that lookup, while setMode, limitMode,
 * newFileMode and openOrMake take the path exactly as given. Permissions are set in a second step
 * after an entry is made, so the umask has no say in them. Failures come back as false, -1, empty
 * or nullopt, and setSystemError turns an errno into the runtime's error state.
 */
#include "runtime/base/paths.h"

#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace rv {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The Latin-1 capitals lie 32 below their small letters (Å U+00C5 gives å U+00E5). Without the
// exception × would become ÷, and Ÿ needs its own case because ÿ lies outside that offset.
char32_t foldCodePoint(char32_t cp) {
    if (cp >= U'A' && cp <= U'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;  // À..Þ without ×
    switch (cp) {
        case 0x0152: return 0x0153;  // Œ
        case 0x0160: return 0x0161;  // Š
        case 0x017D: return 0x017E;  // Ž
        case 0x0178: return 0x00FF;  // Ÿ
        default: return cp;
    }
}

// lstat does not follow links, so a dangling link counts as an entry and nativePath keeps its
// spelling.
bool entryExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether foldCase(name) is `folded`, the ASCII start compared as it is folded, so that the
// entries of a large folder that differ early cost no fold of their own.
bool foldsTo(std::string_view name, std::string_view folded) {
    size_t at = 0;
    for (; at < name.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(name[at]);
        // Each ASCII character folds to one byte, so up to here both texts share the offset. The
        // min keeps substr from throwing when `folded` is the shorter one.
        if (c >= 0x80) return foldCase(name.substr(at)) == folded.substr(std::min(at, folded.size()));
        if (at >= folded.size() || folded[at] != static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c)) return false;
    }
    // A name that is only the beginning of the wanted one fails here: "ab" against "abc" stops at
    // 2, not 3.
    return at == folded.size();
}

// The entry of `folder` whose name equals `name` without regard to case; empty when there is none.
std::string findIgnoringCase(const std::string& folder, std::string_view name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return {};
    const std::string wanted = foldCase(name);
    std::string best;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (!foldsTo(candidate, wanted)) continue;
        // readdir returns entries in no fixed order; taking the smallest in byte order gives the
        // same answer on each scan ("DATA" before "Data"). The assignment copies the name, which
        // the next readdir may overwrite.
        if (best.empty() || candidate < best) best = candidate;
    }
    return best;
}

// Works upwards until a folder exists, then makes the missing ones on the way back. The parent !=
// path test ends the recursion at the root, and EEXIST counts as success because another process
// may have made the folder after the stat.
bool makeFolders(const std::string& path, mode_t mode) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = folderOf(path);
    if (!parent.empty() && parent != path && !makeFolders(parent, mode)) return false;
    return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

// The permissions of an entry of this user: exactly `mode`, or what it has within `mode`.
void adjustMode(const std::string& path, unsigned mode, bool exact) {
    struct stat st;
    // stat follows links, as chmod does, so owner and permissions are those of the target.
    if (::stat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return;
    const mode_t kept = st.st_mode & 07000;  // set-user-id, set-group-id, sticky
    const mode_t permissions = exact ? (mode & 0777) : (st.st_mode & mode & 0777);
    // Example: 02775 set exactly to 0770 becomes 02770. An entry that already has the right bits
    // is not touched.
    if ((st.st_mode & 07777) != (kept | permissions)) (void)::chmod(path.c_str(), kept | permissions);
}

// A path of one character is left alone, so "/" stays the root. Only '/' is removed, not a
// backslash.
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An empty HOME counts as unset; then the user database is asked, and /tmp is the last resort.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

}  // namespace

std::string foldCase(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    size_t pos = 0;
    while (pos < name.size()) {
        const unsigned char c = static_cast<unsigned char>(name[pos]);
        if (c < 0x80) {  // ASCII, the common case
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++pos;
            continue;
        }
        appendUtf8(out, foldCodePoint(nextCodePoint(name, pos)));
    }
    return out;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

std::string nativePath(std::string_view path) {
    std::string written(path);
    for (char& c : written)
        if (c == '\\') c = '/';
    // Testing the whole path first spares the folder scans for a name already spelled right, and
    // is one way the exact spelling wins.
    if (written.empty() || entryExists(written)) return written;

    std::string out;
    // With the leading slashes copied, `out` is empty only at the start of a relative path, which
    // is then looked up in ".".
    size_t pos = 0;
    while (pos < written.size() && written[pos] == '/') out += written[pos++];
    bool found = true;  // every component so far exists
    while (pos < written.size()) {
        const size_t slash = written.find('/', pos);
        const size_t end = slash == std::string::npos ? written.size() : slash;
        const std::string_view component = std::string_view(written).substr(pos, end - pos);
        // Doubled slashes give empty components, which are copied so the path keeps its form.
        // After the first missing component nothing below it can exist, so no more folders are
        // read.
        if (!found || component.empty() || component == "." || component == "..") {
            out += component;
        } else if (entryExists(out + std::string(component))) {
            out += component;
        } else if (std::string real = findIgnoringCase(out.empty() ? "." : out, component); !real.empty()) {
            // Example: "Data\KUNDE.DAT" with data/kunde.dat on disk finds "data" in ".", then
            // "kunde.dat" in "data/". Each scan uses the spelling found before it.
            out += real;
        } else {
            out += component;
            found = false;
        }
        if (slash == std::string::npos) break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

std::string workingFolder() {
    std::string buffer(256, '\0');
    while (true) {
        if (::getcwd(buffer.data(), buffer.size())) {
            // getcwd ends the path with a zero byte; the rest of the buffer is cut off.
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string executableFolder() {
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink neither adds a terminator nor reports a cut result, so a length equal to the
        // buffer may mean a shortened path. Only a shorter one is accepted; otherwise the buffer
        // doubles.
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return folderOf(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string windowsFolder() {
    std::string folder;
    if (const char* dir = std::getenv("REVIKON_WINDIR"); dir && *dir) {
        folder = dir;
    } else if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        folder = joinPath(config, "revikon");  // the XDG rules ignore a relative value
    } else {
        folder = joinPath(joinPath(homeFolder(), ".config"), "revikon");
    }
    folder = withoutTrailingSeparators(std::move(folder));
    struct stat st;
    // Must be read before makeFolders, which would make the answer true. A new folder gets exactly
    // 0700, while an existing one only loses permissions: 0755 becomes 0700, but 0500 stays.
    const bool existed = ::stat(folder.c_str(), &st) == 0;
    makeFolders(folder, kPrivateFolderMode);  // a failure shows when the folder is used
    adjustMode(folder, kPrivateFolderMode, !existed);
    return folder;
}

std::string joinPath(std::string_view folder, std::string_view name, JoinSeparator separator) {
    if (folder.empty() || (!name.empty() && isSeparator(name.front()))) return std::string(name);
    std::string out(folder);
    if (name.empty()) return out;
    if (separator == JoinSeparator::AsFolder) {
        size_t end = out.size();
        while (end > 0 && isSeparator(out[end - 1])) --end;
        // For "/srv/data\" `end` is 9 and the separator found before it is '/', which is used.
        // "C:\" has none earlier and keeps its own '\'; "DATA" has none at all and gets '\'. For
        // "/" `end` is 0, and the root's own slash is put back.
        const size_t last = end == 0 ? std::string::npos : out.find_last_of("/\\", end - 1);
        const char own = last != std::string::npos ? out[last] : end < out.size() ? out.back() : '\\';
        out.resize(end);
        out += own;
    } else if (!isSeparator(out.back())) {
        out += '/';
    }
    out += name;
    return out;
}

bool hasFolder(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

// Runs of separators count as one: "a//b" gives "a". A trailing separator ends the folder part, so
// "a/b/" gives "a/b", and nameOf gives "" for it.
std::string folderOf(std::string_view path) {
    size_t last = path.find_last_of("/\\");
    if (last == std::string_view::npos) return {};
    while (last > 0 && isSeparator(path[last - 1])) --last;
    if (last == 0) return std::string(1, path.front());
    return std::string(path.substr(0, last));
}

std::string nameOf(std::string_view path) {
    const size_t last = path.find_last_of("/\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool fileExists(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    // stat follows links, so a dangling link is not a file here, although nativePath finds it.
    return ::stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolder(std::string_view path, unsigned mode) {
    if (path.empty()) return false;
    const std::string native = nativePath(path);
    if (::mkdir(native.c_str(), mode != 0 ? mode : 0777) == 0) {
        // mkdir has already taken the umask's bits from the mode; this puts them back.
        if (mode != 0) adjustMode(native, mode, true);
        return true;
    }
    // EEXIST also comes when a file has the name, hence the folder test.
    if (errno != EEXIST || !folderExists(native)) return false;
    if (mode != 0) adjustMode(native, mode, false);
    return true;
}

void setMode(std::string_view path, unsigned mode) { adjustMode(std::string(path), mode, true); }
void limitMode(std::string_view path, unsigned mode) { adjustMode(std::string(path), mode, false); }

unsigned newFileMode(std::string_view path) {
    std::string folder = folderOf(path);
    if (folder.empty()) folder = ".";
    struct stat st, work;
    // One permission for group or others is enough for the office mode: files in a folder of mode
    // 0700 get 0600, in one of 0750 they get 0660. A folder that cannot be read by stat gets the
    // office mode too.
    if (::stat(folder.c_str(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return kOfficeFileMode;
    // Device and inode identify the folder however it is spelled, be it relative, absolute or
    // through a link.
    if (::stat(".", &work) == 0 && work.st_dev == st.st_dev && work.st_ino == st.st_ino) return kOfficeFileMode;
    return kPrivateFileMode;
}

int openOrMake(const std::string& path, int flags, unsigned mode, bool* made) {
    // The first open must never create a file, or `made` and the mode would be missed; the second
    // adds both flags itself.
    flags &= ~(O_CREAT | O_EXCL);
    if (made) *made = false;
    // Made exclusively, so that only the file made here gets the mode; one another process makes
    // in between is opened as it is.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A file that appears between the two opens gives EEXIST below and is opened on the next
        // round.
        if (const int fd = ::open(path.c_str(), flags); fd >= 0 || errno != ENOENT) return fd;
        if (const int fd = disk::open(path, flags | O_CREAT | O_EXCL, mode); fd >= 0) {  // a file made: told to the watcher
            (void)::fchmod(fd, mode);  // the umask does not count
            if (made) *made = true;
            return fd;
        } else if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;  // a dangling link, say: EEXIST
}

namespace {

// Where the extension of a safe name starts (its last dot), or the name's size when it has none.
size_t extensionStart(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

// The first `bytes` bytes of a UTF-8 text, not cutting a character.
std::string_view utf8Prefix(std::string_view text, size_t bytes) {
    // Past this test text[bytes] is in range and is the first byte dropped. While it is a
    // continuation byte the cut moves back: "blå" cut at 3 bytes gives "bl".
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

// Bounds the search in a crowded folder. The longest suffix, " (1000)", is 7 bytes, so a name of
// 240 grows to 247, within the usual limit of 255.
constexpr int kUniqueTries = 1000;

}  // namespace

std::string safeFileName(std::string_view wanted) {
    if (const size_t sep = wanted.find_last_of("/\\"); sep != std::string_view::npos) wanted.remove_prefix(sep + 1);
    std::string name(wanted);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are 0x80 or more and pass unchanged; the unsigned
        // cast keeps them from comparing as negative.
        if (u < 0x20 || u == 0x7F) c = '_';
    }
    if (name.empty() || name == "." || name == "..") return "_";
    if (name.size() > kMaxSafeNameBytes) {
        const size_t ext = extensionStart(name);
        std::string extension = name.substr(ext);
        if (extension.size() > kMaxSafeNameBytes / 2) extension.clear();  // no extension that long
        const std::string_view stem = std::string_view(name).substr(0, extension.empty() ? name.size() : ext);
        // A 300-byte name ending in ".pdf" keeps 236 bytes of its stem plus the 4 of the
        // extension. With the extension cleared, the stem is the whole name, cut at 240.
        name = std::string(utf8Prefix(stem, kMaxSafeNameBytes - extension.size())) + extension;
    }
    return name;
}

std::string numberedName(std::string_view name, int n) {
    if (n <= 1) return std::string(name);
    const size_t ext = extensionStart(name);
    return std::string(name.substr(0, ext)) + " (" + std::to_string(n) + ")" + std::string(name.substr(ext));
}

std::optional<std::string> reserveUniqueFile(const std::string& folder, std::string_view wanted) {
    const std::string name = safeFileName(wanted);
    const std::string native = nativePath(folder);
    for (int n = 1; n <= kUniqueTries; ++n) {
        // The safe name holds no separator, so joinPath cannot take it for an absolute path. An
        // empty folder gives a path in the working folder.
        const std::string path = joinPath(native, numberedName(name, n));
        // O_EXCL tests and creates in one step, so two processes asking for the same name get
        // different files.
        const int fd = disk::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kReservedFileMode);
        if (fd >= 0) {
            (void)::fchmod(fd, kReservedFileMode);  // the umask does not count
            ::close(fd);
            return path;
        }
        // Other failures, such as a missing folder or a full disk, do not depend on the number, so
        // further tries would be pointless.
        if (errno != EEXIST) return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

// The errno comes as an argument, so the caller must read it before another call changes it.
void setSystemError(int errnoValue, std::string_view file) {
    switch (errnoValue) {
        case ENOENT: setError(err::FileNotFound, file); break;
        case ENOTDIR: setError(err::PathNotFound, file); break;
        case EACCES:
        case EPERM:
        case EROFS: setError(err::AccessDenied, file); break;
        case EMFILE:
        case ENFILE: setError(err::TooManyOpenFiles, file); break;
        default: setFileSystemError(errnoValue, norwegianReason(errnoValue), file); break;
    }
}

}  // namespace rv
