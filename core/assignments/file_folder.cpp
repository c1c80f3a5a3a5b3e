#include "core/assignments/file_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "core/assignments/neighbours.h"
#include "core/lookups/files.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvassignments {

using namespace rvdb;

int fileIcon(const std::string& type) {
    static const struct {
        int icon;
        std::initializer_list<const char*> types;
    } icons[] = {
        {2, {"DOC", "DOT"}},
        {3, {"XLS", "XLT", "XLW"}},
        {4, {"PDF", "FDF"}},
        {5, {"ZIP", "TAR", "TAZ", "LZH", "ARC", "ARJ", "CAB"}},
        {6, {"EXE", "BAT", "COM"}},
        {7, {"HTM", "HTML", "CSS", "XML"}},
        {8, {"MSG", "EML"}},
        {9, {"PPT", "PPS", "POT"}},
        {10, {"TXT", "RTF", "LOG", "INI"}},
        {11, {"JPG", "JPEG", "JPE", "TIF", "TIFF", "BMP", "GIF", "PNG", "PCD", "PCX"}},
        {12, {"ASF", "ASX", "WM", "WMX", "WMP", "WMV"}},
        {13, {"CHM", "HLP"}},
        {14, {"AVI", "MPEG", "MPG", "MPE", "IVF", "MP4"}},
        {15, {"MP3", "M3U", "WAV", "WMA", "WAX", "MID", "MIDI", "RMI", "CDA", "AIF", "AU"}},
        {16, {"VCF"}},
        {17, {"LIT", "EBO"}},
        {18, {"URL"}},
        {19, {"LNK"}},
    };
    const std::string t = rv::upperText(type);
    for (const auto& i : icons)
        for (const char* each : i.types)
            if (t == each) return i.icon;
    return 1;
}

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

std::vector<FileRow> listFiles(const std::string& folder) {
    std::string shown = folder;
    while (!shown.empty() && (shown.back() == '\\' || shown.back() == '/')) shown.pop_back();
    GLO.DirList.clear();
    rvlookup::DIR_FILES1(shown);
    std::vector<FileRow> rows;
    for (int i = 1; i <= GLO.DirList.count(); ++i) {
        GLO.DirList.get(i);
        const auto& e = GLO.DirList.entry;
        if (e.FILEATTRIB == rvlookup::kAttrDirectory) continue;
        if (e.FILEATTRIB & rvlookup::kAttrDirectory) continue;  // a hidden or read-only folder neither
        const std::string file = e.FILENAME.clip();
        FileRow r;
        const size_t dot = file.rfind('.');
        r.hasDot = dot != std::string::npos;
        r.name = r.hasDot ? file.substr(0, dot) : file;
        r.diskType = r.hasDot ? file.substr(dot + 1) : "";
        r.type = rv::upperText(r.diskType).substr(0, 9);
        r.isProtected = e.FILEATTRIB == rvlookup::kAttrReadOnly ||
                        e.FILEATTRIB == (rvlookup::kAttrReadOnly | rvlookup::kAttrArchive);
        r.date = e.FILEDATE;
        r.time = e.FILETIME;
        r.size = e.FILESIZE;
        r.icon = fileIcon(r.type);
        if (r.name.empty() || r.name == ".") continue;
        rows.push_back(std::move(r));
    }
    GLO.DirList.clear();
    std::stable_sort(rows.begin(), rows.end(), [](const FileRow& a, const FileRow& b) {
        if (a.date != b.date) return a.date > b.date;
        if (a.time != b.time) return a.time > b.time;
        return a.name < b.name;
    });
    return rows;
}

std::string filePath(const std::string& folder, const FileRow& row) {
    return folder + row.name + (row.hasDot ? "." + row.diskType : std::string());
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
