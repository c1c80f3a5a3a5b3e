/*
 * Makes an assignment's folders on disk and copies, write-protects and deletes single files in
 * them. The folder paths come from rvlookup::assignmentFolders and the file paths from filePath,
 * and both become native paths for the system calls. Nothing is kept between calls and no message
 * is shown: the outcome goes back as the return value, and the caller tells the user.
 */
#include "core/assignments/file_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/assignments/neighbours.h"
#include "core/lookups/files.h"
#include "data/integrity/new_files.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvassignments {

using namespace rvdb;

bool ensureAssignmentFolders(const std::string& root, const rv::Dec& assignment) {
    const rvlookup::AssignmentFolders f = rvlookup::assignmentFolders(root, assignment);
    // The inmail folder stands for the whole set: it is made last, so the others are not looked at
    // when it exists.
    if (rv::folderExists(f.inmail)) return true;
    if (root.empty() || !rv::folderExists(root)) return false;
    std::string base = root;
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    for (const std::string& folder : {base + "files\\", f.files, f.outmail, f.inmail})
        if (!rv::folderExists(folder)) rv::makeFolder(rv::nativePath(folder));
    return rv::folderExists(f.inmail);
}

std::optional<std::string> copyFile(const std::string& folder, const FileRow& row, bool& allTaken) {
    allTaken = false;
    const std::string source = rv::nativePath(filePath(folder, row));
    const std::string type = row.hasDot ? "." + row.diskType : std::string();
    for (int k = 0; k <= 100; ++k) {
        // For "brev" of type "pdf" the names tried are "brev (Kopi).pdf", "brev(Kopi 1).pdf" and
        // so on.
        const std::string name = k == 0 ? row.name + " (Kopi)" : row.name + "(Kopi " + std::to_string(k) + ")";
        const std::string target = folder + name + type;
        if (rv::fileExists(target)) continue;  // taken in another letter case too
        const int e = rvint::copyToNewFile(source, rv::joinPath(rv::nativePath(folder), name + type));
        if (e == 0) return name;
        // EEXIST means the name was taken between the check and the copy, so the next one is
        // tried; another error ends the search with allTaken still false.
        if (e != EEXIST) return std::nullopt;
    }
    allTaken = true;
    return std::nullopt;
}

bool protectFile(const std::string& path) {
    const std::string p = rv::nativePath(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // 07777 drops the file type bits that st_mode also holds; a mode of 0664 becomes 0444.
    return ::chmod(p.c_str(), st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool removeFile(const std::string& path) {
    const std::string p = rv::nativePath(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!rvlookup::writableByUser(path)) return false;  // read-only: never removed (for root neither)
    return ::unlink(p.c_str()) == 0;  // direct write: the user's removal of a file that no row names
}

}  // namespace rvassignments
