/*
 * Makes, fills, lists and removes an assignment's folders on disk. A registration claims a
 * numbered folder with claimFolder and then fills it with copyTree, whose copies stay pending
 * inside CopyResult until a record confirms them. If that fails, the result has to go before
 * removeTree can succeed, because removeTree deletes folders and no files. The listings and the
 * fetch walk the same kind of tree listing, each with its own naming and order. Calls share two
 * pieces of state: the root held in GLOP and the replaceable function that copies one file.
 */
#include "docsearch/folders/area.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#include "data/integrity/new_files.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvfolders {

using namespace rvdb;
using rvlookup::TreeEntry;

std::string root() {
    std::string r = GLOP.F.DDOMAPPE.clip();
    if (r.empty()) return r;
    if (!r.ends_with('\\') && !r.ends_with('/')) {
        r += '\\';
        GLOP.F.DDOMAPPE = r;  // the copy in memory only
    }
    return r;
}

std::string number(const rv::Dec& n) { return std::to_string(n.toInt()); }
// Needs a root: while none is set, the result is the relative path "1234\", so a caller has to
// test root() first.
std::string assignmentFolder(const rv::Dec& n) { return root() + number(n) + "\\"; }
std::string fileArea(const rv::Dec& n) { return assignmentFolder(n) + "files\\"; }

int makeOneFolder(const std::string& path) {
    // The trailing separators go, but a lone "/" stays. mkdir makes one level, so the parent must
    // exist already.
    std::string native = rv::nativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (::mkdir(native.c_str(), rv::kOfficeFolderMode) == 0) return 0;
    return errno;
}

int makeAssignmentFolders(const rv::Dec& n, std::string* failed) {
    // The order matters: the file area lies inside the assignment's folder. EEXIST is accepted
    // just for a real folder; a plain file of that name is reported as the failure.
    for (const std::string& f : {assignmentFolder(n), fileArea(n)}) {
        const int e = makeOneFolder(f);
        if (e == 0 || (e == EEXIST && rv::folderExists(f))) continue;
        if (failed) *failed = f;
        return e;
    }
    return 0;
}

Claim claimFolder(const rv::Dec& n, int highest) {
    Claim c;
    const std::string base = assignmentFolder(n);
    if (const int e = makeOneFolder(base); e != 0 && !(e == EEXIST && rv::folderExists(base))) {
        c.error = e;
        return c;
    }
    const std::string nr = number(n);
    // mkdir is both the test and the claim, so no gap lies between finding a free number and
    // taking it. With 1234_1 and 1234_2 present, k ends as 3 and the reference as "1234_3". An
    // error other than EEXIST ends the search at once, since later numbers would hardly fare
    // better.
    for (int k = 1; k <= highest; ++k) {
        const std::string ref = nr + "_" + std::to_string(k);
        const int e = makeOneFolder(base + ref);
        if (e == EEXIST) continue;  // another registration's (or a file of that name)
        if (e != 0) {
            c.error = e;
            return c;
        }
        c.k = k;
        c.reference = ref;
        c.folder = nr + "\\" + ref + "\\";
        c.full = root() + c.folder;
        return c;
    }
    c.error = EEXIST;
    return c;
}

bool removeTree(const std::string& path) {
    const std::filesystem::path p(rv::nativePath(path));
    std::vector<std::string> folders{p.string()};
    std::error_code ec;
    // A link to a folder is not collected, so nothing behind it is touched; the link itself stays
    // and keeps its folder in place.
    for (auto it = std::filesystem::recursive_directory_iterator(p, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) folders.push_back(it->path().string());
    // The deepest first: each is empty once those below it are gone.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Failures are ignored here because rmdir refuses a folder that still holds something. The
    // answer comes from looking at the top folder afterwards, without following a link.
    for (const std::string& f : folders) ::rmdir(f.c_str());
    return !std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

namespace {

// Wraps the member function, because TreeFileCopy is a plain function pointer.
int plainCopy(const std::string& from, rv::storage::NewFile& to) { return to.copyFrom(from); }
std::atomic<TreeFileCopy> treeFileCopy{plainCopy};

}  // namespace

void setTreeFileCopy(TreeFileCopy copy) { treeFileCopy = copy ? copy : plainCopy; }

namespace {

// The entry's folder relative to the listed folder, with "\" at its end ("" at the top).
std::string relativeFolder(const TreeEntry& e, const std::string& source) {
    std::string s = source;
    while (!s.empty() && s.back() == '\\') s.pop_back();
    // Compares lengths, not text, so the entry must come from a listing of this very source. For
    // the source "C:\M\" an entry in "C:\M\sub" gives "sub\", and one in "C:\M" gives "".
    if (e.folder.size() <= s.size()) return {};
    return e.folder.substr(s.size() + 1) + "\\";
}

}  // namespace

std::vector<std::string> caseClashes(const std::vector<TreeEntry>& entries, const std::string& source) {
    std::map<std::string, std::vector<std::string>> byTarget;
    std::vector<std::string> order;
    for (const TreeEntry& e : entries) {
        if (e.name == "." || e.name == "..") continue;
        const std::string real = relativeFolder(e, source) + e.name;
        const std::string target = rv::upperText(real);
        auto& names = byTarget[target];
        // The same spelling listed twice is no clash. "Brev.doc" followed by "BREV.DOC" brings the
        // list to two names and reports "BREV.DOC"; a third spelling makes it three and reports
        // nothing more.
        if (std::find(names.begin(), names.end(), real) != names.end()) continue;
        names.push_back(real);
        if (names.size() == 2) order.push_back(target);
    }
    return order;
}

CopyResult copyTree(const std::string& source, const std::string& target, const std::function<bool()>& cancel,
                    const std::function<void(const std::string&)>& progress) {
    const std::string s = source.ends_with('\\') ? source : source + "\\";
    rvlookup::TreeListing l = rvlookup::listTree(s, cancel);
    if (l.stopped) return {CopyResult::Cancelled, {}, 0, {}};
    if (!l.readable) return {CopyResult::Failed, source, ENOENT, {}};
    if (const auto clashes = caseClashes(l.entries, s); !clashes.empty()) {
        std::string what;
        for (const std::string& c : clashes) what += (what.empty() ? "" : ", ") + c;
        return {CopyResult::NameClash, what, 0, {}};
    }
    rvlookup::sortByFullName(l.entries);
    const std::string d = target.ends_with('\\') ? target : target + "\\";
    CopyResult copied;
    // The folders first, every parent before its children (so that empty ones are made too).
    for (const TreeEntry& e : l.entries) {
        // Takes the folder an entry lies in, not the entry's own name, so an empty folder is made
        // through entries such as "." listed inside it.
        const std::string rel = rv::upperText(relativeFolder(e, s));
        if (rel.empty()) continue;
        std::error_code ec;
        std::filesystem::create_directories(rv::nativePath(d + rel), ec);
        if (ec) return {CopyResult::Failed, d + rel, ec.value(), {}};
    }
    for (auto it = l.entries.rbegin(); it != l.entries.rend(); ++it) {
        if (it->isFolder()) continue;
        // Asked between files: a copy under way is finished before a cancel takes effect.
        if (cancel && cancel()) return {CopyResult::Cancelled, {}, 0, {}};
        if (progress) progress(it->full);
        const std::string to = d + rv::upperText(relativeFolder(*it, s) + it->name);
        rv::storage::NewFile file;
        int e = file.makeIn("", rv::nativePath(to));
        if (e == 0) e = treeFileCopy.load()(rv::nativePath(it->full), file);
        // Synced before the file joins the result, so a write error surfaces here and not after
        // the folder has been registered.
        if (e == 0) e = file.sync();
        if (e != 0) return {CopyResult::Failed, it->full, e, {}};  // the copies so far go with `copied`
        file.closeFile();  // a tree of many files keeps no descriptor of each
        copied.files.push_back(std::move(file));
    }
    return copied;
}

std::string AreaFile::linkValue() const {
    // The example "sub\A.doc" gives "SUB\A.DOC". The window stores and looks up journal links by
    // this value, so a change of its form would part existing links from their files.
    const size_t cut = relative.find_last_of('\\');
    const std::string sub = cut == std::string::npos ? std::string() : rv::upperText(relative.substr(0, cut + 1));
    return sub + name + "." + type;
}

namespace {

std::string withSeparator(const std::string& folder) { return folder.ends_with('\\') ? folder : folder + "\\"; }

// The files of the tree below the folder (folders and "." entries left out), by full path.
std::vector<TreeEntry> filesBelow(const std::string& folder) {
    rvlookup::TreeListing l = rvlookup::listTree(folder);
    std::erase_if(l.entries, [](const TreeEntry& e) { return e.isFolder(); });
    rvlookup::sortByFullName(l.entries);
    // The explicit move is needed: a member of a local is not moved by itself on return.
    return std::move(l.entries);
}

// "A.B.DOC" splits into "A.B" and "DOC"; a name without a dot gets an empty type.
void splitName(const std::string& upper, std::string& name, std::string& type) {
    const size_t dot = upper.rfind('.');
    name = dot == std::string::npos ? upper : upper.substr(0, dot);
    type = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
}

}  // namespace

std::vector<AreaFile> areaFiles(const std::string& area) {
    std::vector<AreaFile> out;
    const std::string a = withSeparator(area);
    for (const TreeEntry& e : filesBelow(a)) {
        AreaFile f;
        f.relative = e.full.substr(a.size());
        splitName(rv::upperText(e.name), f.name, f.type);
        // Two exact values count as protected; any other leaves the file open to deletion in the
        // window.
        f.isProtected = e.attrib == 1 || e.attrib == 33;
        out.push_back(std::move(f));
    }
    std::stable_sort(out.begin(), out.end(), [](const AreaFile& x, const AreaFile& y) {
        // The name is without its type, so A.DOC and A.TXT tie on it and the path decides.
        return x.name != y.name ? x.name < y.name : x.relative < y.relative;
    });
    return out;
}

std::vector<FolderFile> folderFiles(const std::string& folder) {
    std::vector<FolderFile> out;
    const std::string f = withSeparator(folder);
    for (const TreeEntry& e : filesBelow(f)) {
        FolderFile r;
        r.name = rv::upperText(e.name);
        std::string base;
        splitName(r.name, base, r.type);
        r.subFolder = rv::upperText(relativeFolder(e, f));
        r.full = e.full;
        out.push_back(std::move(r));
    }
    // Compares the sub-folder alone; the stable sort keeps the full-path order from filesBelow
    // within each.
    std::stable_sort(out.begin(), out.end(), [](const FolderFile& x, const FolderFile& y) { return x.subFolder < y.subFolder; });
    return out;
}

const char* bareNameRefusal(const std::string& name) {
    // ".." is refused anywhere, so "a..b.doc" fails too. A NUL is refused because the system calls
    // would end the name there.
    if (name.find_first_of("\\/") != std::string::npos || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return " Navnet kan ikke inneholde \\, / eller ..";
    return nullptr;
}

std::string fetchReason(int error) {
    return error == EEXIST ? "finnes fra før" : rv::norwegianReason(error);
}

std::vector<FetchFailure> fetchFiles(const std::string& source, const std::string& area) {
    std::vector<FetchFailure> failures;
    const std::string s = source.ends_with('\\') ? source : source + "\\";
    rvlookup::TreeListing l = rvlookup::listTree(s);
    rvlookup::sortByFullName(l.entries);
    for (auto it = l.entries.rbegin(); it != l.entries.rend(); ++it) {
        if (it->isFolder()) continue;
        // `area` must end with its separator, as fileArea gives it. Sub-folders are dropped, so
        // "x\a.doc" and "y\A.DOC" both aim at "A.DOC": the first one kept wins and the other is
        // reported as already there.
        const std::string to = area + rv::upperText(it->name);
        // Taken in any letter case counts: the area's names are the upper-case ones.
        int e = rv::fileExists(to) ? EEXIST : 0;
        rv::storage::NewFile file;
        if (e == 0) e = file.makeIn("", rv::nativePath(to));
        if (e == 0) e = treeFileCopy.load()(rv::nativePath(it->full), file);
        // The last step on purpose: a file that failed earlier is never kept, and the loop goes on
        // with the next one.
        if (e == 0) e = rvint::keepNewFile(file);
        if (e != 0) failures.push_back({to, fetchReason(e)});
    }
    return failures;
}

}  // namespace rvfolders
