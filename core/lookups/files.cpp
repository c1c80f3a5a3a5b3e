#include "core/lookups/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/integrity/helpers.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/disk.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

constexpr size_t kPathChars = 254;  // the window's path fields
constexpr size_t kNameBytes = 255;  // a name the file system takes

size_t lastSeparator(std::string_view p) {
    const size_t a = p.find_last_of("\\/");
    return a == std::string_view::npos ? 0 : a + 1;
}

size_t characters(std::string_view utf8) { return rv::utf8ToAnsi(utf8).size(); }

void tell(const char* text) { rv::ui::message(text, "MELDING", Icon::Exclamation); }

}  // namespace

const char* fileNameRefusal(const std::string& folder, const std::string& name, const std::string& ext) {
    if (name.empty()) return " Navn må angis.";
    if (name.find_first_of("\\/") != std::string::npos || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return " Filnavnet kan ikke inneholde \\, / eller ..";
    if ((name + ext).size() > kNameBytes || characters(folder + name + ext) > kPathChars) return " Filnavnet er for langt.";
    return nullptr;
}


void FILERENAMEWIN(std::string_view path) {
    GlobalRequest = 0;
    GlobalResponse = 0;
    struct Done {
        ~Done() { GlobalResponse = 2; }
    } done;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    const std::string given(path.substr(0, kPathChars));
    const size_t cut = lastSeparator(given);
    const std::string folder = given.substr(0, cut), file = given.substr(cut);
    const size_t dot = file.rfind('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);

    rv::ui::Window w("Endre filnavn");
    rv::ui::Container& line = w.group("").sideBySide();
    line.prompt("Endre filnavn til:");
    auto& entry = line.entry(name, "@s254");
    std::string shownExt = ext;
    line.entry(shownExt, "@s254").setReadOnly();
    auto& ok = w.button("&OK").setIcon("save1.ico").isDefault();
    auto& cancel = w.button("Avbryt").setIcon("cancel1.ico");
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) w.select(entry);
        if (e.accepted(cancel)) break;
        if (!e.accepted(ok)) continue;
        name.erase(name.find_last_not_of(' ') + 1);
        if (const char* why = fileNameRefusal(folder, name, ext)) {
            tell(why);
            w.select(entry);
            continue;
        }
        const std::string target = folder + name + ext;
        const std::string nativeTarget = rv::joinPath(rv::nativePath(folder.empty() ? "." : folder), name + ext);
        // Taken in any letter case counts (the office finds names without regard to case); the
        // rename itself refuses a name that another process takes in between.
        const int r = rv::fileExists(target) ? EEXIST : rv::disk::renameWithoutReplacing(rv::nativePath(given), nativeTarget);
        if (r == EEXIST) {
            tell(" Filnavn finnes fra før. Angi annet filnavn.");
            w.select(entry);
            continue;
        }
        if (r != 0) tell(" Kan ikke endre filnavn. Sjekk om fil er åpnet e.l.");
        break;
    }
}

// ---- the listing ------------------------------------------------------------------------------

namespace {


// A regular file whose permission bits let this user write it (root included: a file marked
// read-only stays so).
bool writable(const struct stat& st) {
    if (st.st_uid == ::geteuid()) return st.st_mode & S_IWUSR;
    if (st.st_gid == ::getegid()) return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

// The one directory reader of both listings: the entries of one folder level, as the folder's own
// entries (lstat: a symbolic link is seen as a link and never followed), "." and ".." left out.
// Below the start a folder that became a link since it was listed is not opened either. False when
// the folder cannot be read.
bool readLevel(const std::string& folder, bool below, std::vector<std::pair<std::string, struct stat>>& out) {
    const std::string native = rv::nativePath(folder);
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (below ? O_NOFOLLOW : 0));
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* d = ::readdir(dir)) {
        const std::string n = d->d_name;
        if (n.empty() || n == "." || n == "..") continue;
        struct stat st {};
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        out.emplace_back(n, st);
    }
    ::closedir(dir);
    return true;
}

// The local day number and clock value of a file's last change.
void lastChange(const struct stat& st, ListedFile& f) {
    struct tm tm {};
    const time_t when = st.st_mtime;
    localtime_r(&when, &tm);
    f.date = rv::makeDate(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    f.clock = rv::makeClock(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

struct Walk {
    bool subFolders = true;
    FileNames names = FileNames::Upper;
    std::function<bool()> stop;
    bool writableOnly = true;
    // The tree listing's form: folders and every level's "." and ".." listed too, each entry with
    // its attribute byte.
    bool tree = false;
};

// The tree listing's attribute byte: a folder 16, a regular file 32, one more when not writable (a
// folder by this user, a file by its owner).
uint8_t treeAttributes(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return writable(st) ? 16 : 17;
    return (st.st_mode & S_IWUSR) ? 32 : 33;
}

// Walks one folder; false when `stop` ended the walk. `readable` (when given) tells whether the
// folder itself could be read.
bool walk(const std::string& folder, bool below, const Walk& how, std::vector<ListedFile>& out, bool* readable = nullptr) {
    const auto named = [&](const std::string& s) { return how.names == FileNames::Upper ? rv::upperText(s) : s; };
    std::vector<std::pair<std::string, struct stat>> level;
    const bool read = readLevel(folder, below, level);
    if (readable) *readable = read;
    if (!read) return true;
    std::vector<std::pair<std::string, const struct stat*>> entries;  // read before descending
    for (const auto& [n, st] : level) {
        if (n[0] == '.') continue;  // hidden entries
        if (S_ISDIR(st.st_mode) ? how.subFolders : S_ISREG(st.st_mode) && (!how.writableOnly || writable(st))) entries.emplace_back(n, &st);
        // Symbolic links, devices, sockets and read-only files are neither listed nor followed.
    }
    // In the tree listing a folder given with its separator and one without give the same paths.
    const std::string prefix = how.tree && folder.ends_with('\\') ? folder : folder + "\\";
    const std::string self = how.tree && folder.ends_with('\\') ? folder.substr(0, folder.size() - 1) : folder;
    if (how.tree)
        for (const char* dots : {".", ".."}) out.push_back(ListedFile{prefix + dots, dots, self, 0, 0, 16});
    for (const auto& [n, st] : entries) {
        if (how.stop && how.stop()) return false;
        if (S_ISDIR(st->st_mode)) {
            if (!walk(prefix + n, true, how, out)) return false;
            if (!how.tree) continue;
        }
        ListedFile f{named(prefix + n), named(n), named(how.tree ? self : folder)};
        if (how.tree) f.attrib = treeAttributes(*st);  // the tree's users read no dates
        else lastChange(*st, f);
        out.push_back(std::move(f));
    }
    return true;
}

}  // namespace

void DIR_FILES(std::string_view folder, const std::function<bool()>& stop, FileNames names) {
    std::vector<ListedFile> found;
    walk(std::string(folder), false, Walk{true, names, stop}, found);
    // The process-wide queue is filled once, here, on the caller's thread.
    for (const ListedFile& f : found) {
        GLO.DirList.entry = {};
        GLO.DirList.entry.FULLNAME = f.full;
        GLO.DirList.entry.FILENAME = f.name;
        GLO.DirList.entry.SUBDIR = f.folder;
        GLO.DirList.add();
    }
}

std::optional<std::vector<ListedFile>> listFiles(std::string_view folder, bool subFolders, FileNames names) {
    std::vector<ListedFile> found;
    bool readable = false;
    walk(std::string(folder), false, Walk{subFolders, names, {}, false}, found, &readable);
    if (!readable) return std::nullopt;
    return found;
}

TreeListing listTree(std::string_view folder, const std::function<bool()>& stop) {
    TreeListing l;
    Walk how{true, FileNames::AsOnDisk, stop, false, true};
    l.stopped = !walk(std::string(folder), false, how, l.entries, &l.readable);
    return l;
}

bool DIR_FILES2(std::string_view folder, const std::function<bool()>& stop) {
    const TreeListing l = listTree(folder, stop);
    // The process-wide queue is filled once, here, on the caller's thread.
    for (const ListedFile& f : l.entries) {
        GLO.DirList.entry.FULLNAME = f.full;
        GLO.DirList.entry.FILENAME = f.name;
        GLO.DirList.entry.SUBDIR = f.folder;
        GLO.DirList.entry.FILEATTRIB = f.attrib;
        GLO.DirList.add();
    }
    return !l.stopped;
}

void sortByFullName(std::vector<TreeEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.full < b.full; });
}

bool writableByUser(std::string_view path) {
    struct stat st {};
    return ::lstat(rv::nativePath(path).c_str(), &st) == 0 && writable(st);
}

static uint8_t fileAttributes(const std::string& name, const struct stat& st) {
    uint8_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= kAttrDirectory;
    else a |= kAttrArchive;
    if (!writable(st)) a |= kAttrReadOnly;
    if (!name.empty() && name[0] == '.') a |= kAttrHidden;
    return a;
}

void DIR_FILES1(std::string_view folder, const std::function<bool()>& stop) {
    const std::string f(folder);
    std::vector<std::pair<std::string, struct stat>> level;
    readLevel(f, false, level);
    for (const auto& [n, st] : level) {
        if (stop && stop()) break;
        // Folders and regular files; links, devices and sockets are not entries of the office's.
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        ListedFile changed;
        lastChange(st, changed);
        GLO.DirList.entry = {};
        GLO.DirList.entry.FULLNAME = f + "\\" + n;
        GLO.DirList.entry.FILENAME = n;
        GLO.DirList.entry.SUBDIR = f;
        GLO.DirList.entry.FILEATTRIB = fileAttributes(n, st);
        GLO.DirList.entry.FILEDATE = changed.date;
        GLO.DirList.entry.FILETIME = changed.clock;
        // A size the LONG of the entry cannot hold shows as the largest it can.
        GLO.DirList.entry.FILESIZE = static_cast<int32_t>(std::min<long long>(st.st_size, INT32_MAX));
        GLO.DirList.add();
    }
}

// ---- an assignment's folders ----------------------------------------------------------------------

AssignmentFolders assignmentFolders(const std::string& root, const rv::Dec& assignment) {
    std::string base = root;
    while (!base.empty() && (base.back() == ' ' || base.back() == '\\')) base.pop_back();
    const std::string files = base + "\\files\\" + assignment.toString() + "\\";
    return {files, files + "inmail\\", files + "outmail\\"};
}

}  // namespace rvlookup
