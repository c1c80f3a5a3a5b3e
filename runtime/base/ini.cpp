#include "runtime/base/ini.h"

#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace rv {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// ---- The file as lines ---------------------------------------------------------------------------

enum class Kind { Other, Blank, Comment, Section, Key };

struct Line {
    std::string text;  // the bytes of the line without its end
    std::string end;   // "\r\n", "\n", "\r" or "" (last line without an end)
    Kind kind = Kind::Other;
    std::string folded;     // section or key: the name in foldCase() form
    size_t valueStart = 0;  // key: where the value begins in text
};

struct Document {
    bool utf8 = false;  // the file started with a UTF-8 byte order mark
    std::vector<Line> lines;

    std::string decode(std::string_view bytes) const { return utf8 ? std::string(bytes) : ansiToUtf8(bytes); }
    std::string encode(std::string_view text) const { return utf8 ? std::string(text) : utf8ToAnsi(text); }

    // The name of a section or key line, UTF-8.
    std::string name(const Line& line) const {
        std::string_view t = trim(line.text);
        if (line.kind == Kind::Section) {
            t.remove_prefix(1);
            t = trim(t.substr(0, t.find(']')));
        } else {
            t = trim(t.substr(0, t.find('=')));
        }
        return decode(t);
    }

    std::string value(const Line& line) const {
        std::string_view v = trim(std::string_view(line.text).substr(line.valueStart));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return decode(v);
    }

    void classify(Line& line) const {
        line.kind = Kind::Other;
        line.folded.clear();
        const std::string_view t = line.text;
        const std::string_view s = trim(t);
        if (s.empty()) {
            line.kind = Kind::Blank;
        } else if (s.front() == ';') {
            line.kind = Kind::Comment;
        } else if (s.front() == '[') {
            line.kind = Kind::Section;
        } else if (const size_t eq = t.find('='); eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
            line.kind = Kind::Key;
            const size_t value = t.find_first_not_of(kBlanks, eq + 1);
            // "key =  " keeps one blank after '=' when a value is written into it
            line.valueStart = value != std::string_view::npos ? value
                              : eq + 1 < t.size()             ? eq + 2
                                                              : eq + 1;
        }
        if (line.kind == Kind::Section || line.kind == Kind::Key) line.folded = foldCase(name(line));
    }

    Line makeLine(std::string text) const {
        Line line;
        line.text = std::move(text);
        line.end = kLineEnd;
        classify(line);
        return line;
    }

    // Index of the first header of the section, or npos.
    size_t findSection(std::string_view folded) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::Section && lines[i].folded == folded) return i;
        return std::string::npos;
    }
    // One past the last line of the section that starts at header.
    size_t sectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != Kind::Section) ++i;
        return i;
    }
    size_t findKey(size_t header, std::string_view folded) const {
        for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i)
            if (lines[i].kind == Kind::Key && lines[i].folded == folded) return i;
        return std::string::npos;
    }
};

Document parse(std::string_view content) {
    Document doc;
    if (content.starts_with(kUtf8Bom)) {
        doc.utf8 = true;
        content.remove_prefix(kUtf8Bom.size());
    }
    // A line ends at CR LF, LF or a lone CR; the end is kept as it was.
    size_t pos = 0;
    while (pos < content.size()) {
        Line line;
        const size_t stop = std::min(content.find_first_of("\r\n", pos), content.size());
        line.text = content.substr(pos, stop - pos);
        size_t next = stop;
        if (next < content.size() && content[next] == '\r') ++next;
        if (next < content.size() && content[next] == '\n') ++next;
        line.end = content.substr(stop, next - stop);
        doc.classify(line);
        doc.lines.push_back(std::move(line));
        pos = next;
    }
    return doc;
}

std::string serialize(const Document& doc) {
    std::string out;
    if (doc.utf8) out = kUtf8Bom;
    for (const Line& line : doc.lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

// ---- Files ---------------------------------------------------------------------------------------

// Reads the whole file; a missing file reads as empty with exists = false. Returns 0 or errno.
int readFile(const std::string& path, std::string& content, bool& exists, struct stat* info = nullptr) {
    content.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    struct stat st;
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    char buffer[16384];
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) content.append(buffer, static_cast<size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) error = errno;
    }
    ::close(fd);
    if (error == 0) {
        exists = true;
        if (info) *info = st;
    }
    return error;
}

// Loads the file for reading; false (error state set) when it exists but cannot be read.
bool load(std::string_view file, Document& doc) {
    if (file.empty()) {
        clearError();
        return true;
    }
    const std::string path = iniPath(file);
    std::string content;
    bool exists = false;
    if (const int error = readFile(path, content, exists); error != 0) {
        setSystemError(error, path);
        return false;
    }
    doc = parse(content);
    clearError();
    return true;
}

bool sameFolder(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// An exclusive lock on "<file>.lock", held until destruction. The lock file is never replaced, so
// every writer locks the same inode while the file itself is renamed over.
class WriteLock {
public:
    WriteLock() = default;
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }

    int acquire(const std::string& lockPath, unsigned mode) {
        fd_ = openOrMake(lockPath, O_RDWR | O_CLOEXEC, mode);
        if (fd_ < 0 && errno == EACCES) fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return errno;
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) return errno;
        return 0;
    }

private:
    int fd_ = -1;
};

// Within one process the writers also queue on a mutex: on file systems that emulate flock with
// process-wide record locks (NFS), two threads would not exclude each other.
std::mutex& processWriteMutex() {
    static std::mutex mutex;
    return mutex;
}

// Writes bytes to a temporary file beside path, syncs it and renames it over path. Returns 0 or errno.
int replaceFile(const std::string& path, std::string_view bytes, const struct stat* old, unsigned mode) {
    FileReplacement replacement;
    if (const int error = replacement.begin(path, old, mode)) return error;
    if (const int error = disk::write(replacement.fd(), bytes)) return error;  // the temporary file goes with it
    return replacement.commit();
}

// Applies change(Document&) -> bool (true when it changed something) to the file under the lock.
template <class Change>
bool update(std::string_view file, Change&& change) {
    if (file.empty()) {
        setError(err::FileNotFound, file);
        return false;
    }
    std::string path = iniPath(file);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    std::string folder = folderOf(path);
    if (folder.empty()) folder = ".";
    const unsigned mode = newFileMode(path);

    std::lock_guard<std::mutex> inProcess(processWriteMutex());
    WriteLock lock;
    if (const int error = lock.acquire(path + ".lock", mode); error != 0) {
        if (error == ENOENT || error == ENOTDIR) setError(err::PathNotFound, path);
        else setSystemError(error, path);
        return false;
    }
    std::string content;
    bool exists = false;
    if (const int error = readFile(path, content, exists, &st); error != 0) {
        setSystemError(error, path);
        return false;
    }
    Document doc = parse(content);
    if (!change(doc)) {
        clearError();
        return true;
    }
    if (exists && ::access(path.c_str(), W_OK) != 0) {  // a read-only file stays as it is
        setSystemError(errno, path);
        return false;
    }
    // An INI file of the data folder (RVSYSTEM.INI, the users' RV<n>.INI) is the office's, as its
    // database is: one found open to others is narrowed to the office's mode.
    if (exists && sameFolder(folder, ".")) st.st_mode = (st.st_mode & ~0777) | (st.st_mode & kOfficeFileMode);
    if (const int error = replaceFile(path, serialize(doc), exists ? &st : nullptr, mode); error != 0) {
        setSystemError(error, path);
        return false;
    }
    clearError();
    return true;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool refuse(std::string_view file) {
    setFileSystemError(EINVAL, "Invalid section, key or value", file);
    return false;
}

bool validSection(std::string_view section) {
    return !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool validKey(std::string_view key) {
    key = trim(key);
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[';
}

}  // namespace

std::string iniPath(std::string_view file) {
    if (file.empty()) return {};
    if (!hasFolder(file)) return nativePath(joinPath(windowsFolder(), file));
    return nativePath(file);
}

std::string getIni(std::string_view section, std::string_view key, std::string_view defaultValue,
                   std::string_view file) {
    Document doc;
    if (!load(file, doc)) return std::string(defaultValue);
    const size_t header = doc.findSection(foldCase(trim(section)));
    if (header == std::string::npos) return std::string(defaultValue);
    const size_t line = doc.findKey(header, foldCase(trim(key)));
    if (line == std::string::npos) return std::string(defaultValue);
    return doc.value(doc.lines[line]);
}

namespace {

// The changes on a loaded document, each true when it changed something. Section and key are
// trimmed and valid.
bool putKey(Document& doc, std::string_view section, std::string_view key, std::string_view value) {
    const std::string encoded = doc.encode(value);
    const size_t header = doc.findSection(foldCase(section));
    if (header != std::string::npos) {
        if (const size_t at = doc.findKey(header, foldCase(key)); at != std::string::npos) {
            Line& line = doc.lines[at];
            std::string text = line.text.substr(0, line.valueStart) + encoded;
            if (text == line.text) return false;
            line.text = std::move(text);
            line.end = kLineEnd;
            doc.classify(line);
            return true;
        }
        size_t at = doc.sectionEnd(header);
        while (doc.lines[at - 1].kind == Kind::Blank) --at;  // stops at the header at the latest
        if (doc.lines[at - 1].end.empty()) doc.lines[at - 1].end = kLineEnd;
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), doc.makeLine(doc.encode(key) + "=" + encoded));
        return true;
    }
    if (!doc.lines.empty()) {
        if (doc.lines.back().end.empty()) doc.lines.back().end = kLineEnd;
        if (doc.lines.back().kind != Kind::Blank) doc.lines.push_back(doc.makeLine({}));
    }
    doc.lines.push_back(doc.makeLine("[" + doc.encode(section) + "]"));
    doc.lines.push_back(doc.makeLine(doc.encode(key) + "=" + encoded));
    return true;
}

bool deleteKey(Document& doc, std::string_view section, std::string_view key) {
    const std::string foldedKey = foldCase(key);
    const size_t header = doc.findSection(foldCase(section));
    if (header == std::string::npos) return false;
    const auto first = doc.lines.begin() + static_cast<std::ptrdiff_t>(header + 1);
    const auto last = doc.lines.begin() + static_cast<std::ptrdiff_t>(doc.sectionEnd(header));
    const auto kept = std::remove_if(first, last, [&](const Line& line) { return line.kind == Kind::Key && line.folded == foldedKey; });
    if (kept == last) return false;
    doc.lines.erase(kept, last);
    return true;
}

bool deleteSection(Document& doc, std::string_view section) {
    const std::string folded = foldCase(section);
    bool changed = false;
    for (size_t header; (header = doc.findSection(folded)) != std::string::npos; changed = true)
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(header),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(doc.sectionEnd(header)));
    return changed;
}

bool validEdit(const IniEdit& e) {
    if (!validSection(e.section)) return false;
    if (e.kind == IniEdit::DeleteSection) return true;
    return validKey(e.key) && (e.kind != IniEdit::Put || !hasLineBreak(e.value));
}

}  // namespace

bool putIni(std::string_view section, std::string_view key, std::string_view value, std::string_view file) {
    if (!validSection(section) || !validKey(key) || hasLineBreak(value)) return refuse(file);
    return update(file, [&](Document& doc) { return putKey(doc, trim(section), trim(key), value); });
}

bool deleteIniKey(std::string_view section, std::string_view key, std::string_view file) {
    return update(file, [&](Document& doc) { return deleteKey(doc, trim(section), trim(key)); });
}

bool deleteIniSection(std::string_view section, std::string_view file) {
    return update(file, [&](Document& doc) { return deleteSection(doc, trim(section)); });
}

bool editIni(const std::vector<IniEdit>& edits, std::string_view file) {
    for (const IniEdit& e : edits)
        if (!validEdit(e)) return refuse(file);
    return update(file, [&](Document& doc) {
        bool changed = false;
        for (const IniEdit& e : edits) {
            switch (e.kind) {
                case IniEdit::Put: changed = putKey(doc, trim(e.section), trim(e.key), e.value) || changed; break;
                case IniEdit::DeleteKey: changed = deleteKey(doc, trim(e.section), trim(e.key)) || changed; break;
                case IniEdit::DeleteSection: changed = deleteSection(doc, trim(e.section)) || changed; break;
            }
        }
        return changed;
    });
}

std::vector<std::string> iniKeys(std::string_view section, std::string_view file) {
    std::vector<std::string> keys;
    Document doc;
    if (!load(file, doc)) return keys;
    const size_t header = doc.findSection(foldCase(trim(section)));
    if (header == std::string::npos) return keys;
    std::vector<std::string_view> seen;
    for (size_t i = header + 1, end = doc.sectionEnd(header); i < end; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != Kind::Key || std::find(seen.begin(), seen.end(), line.folded) != seen.end()) continue;
        seen.push_back(line.folded);
        keys.push_back(doc.name(line));
    }
    return keys;
}

std::vector<std::string> iniSections(std::string_view file) {
    std::vector<std::string> sections;
    Document doc;
    if (!load(file, doc)) return sections;
    std::vector<std::string_view> seen;
    for (const Line& line : doc.lines) {
        if (line.kind != Kind::Section || std::find(seen.begin(), seen.end(), line.folded) != seen.end()) continue;
        seen.push_back(line.folded);
        sections.push_back(doc.name(line));
    }
    return sections;
}

}  // namespace rv
