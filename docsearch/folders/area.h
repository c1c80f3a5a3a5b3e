#pragma once
// The document-folder area of an assignment on disk, below the root the firm record names
// (OPL:DDOMAPPE): R<n>\ the assignment's folder, R<n>\files\ its file area, R<n>\<n>_<k>\ its
// registered document folders. Paths are Windows-style (nativePath finds them on disk); the
// listings keep the names as they are on disk, and only what is shown and the copies' names are in
// upper case.

#include <functional>
#include <string>
#include <vector>

#include "core/lookups/files.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/exportunit.h"

namespace rvfolders {

// The root with its separator: GLOP:F's copy gets a "\" at its end in memory (the stored firm
// record is not changed). Empty while no root is set.
std::string root();
// The assignment number as a plain integer ("1234").
std::string number(const rv::Dec& n);
// R<n>\ (R the root), and R<n>\files\ (the file area), each with the separator at its end.
std::string assignmentFolder(const rv::Dec& n);
std::string fileArea(const rv::Dec& n);

// Makes one folder: 0 when it was made, EEXIST when something is there already, else the errno.
int makeOneFolder(const std::string& path);
// R<n>\ and R<n>\files\ made where missing: 0, or the errno of the first that could not be made
// (one that exists already is no failure), with the folder in `failed`.
int makeAssignmentFolders(const rv::Dec& n, std::string* failed = nullptr);

// A numbered folder claimed by creating it: the first k from 1 whose R<n>\<n>_<k>\ could be made
// (made by nobody else: two registrations never share one). k 0 when none could be made.
struct Claim {
    int k = 0;
    std::string reference;  // <n>_<k>
    std::string folder;     // <n>\<n>_<k>\ (relative to the root)
    std::string full;       // the root + folder
    int error = 0;          // why none could be made
};
Claim claimFolder(const rv::Dec& n, int highest = 10000);

// Removes a claimed folder whose copies have gone (CopyResult below): its folders, empty by then,
// from the bottom up; true when it is gone. A file that is still there keeps its folder.
bool removeTree(const std::string& path);

// The copy of a folder tree into a claimed folder with upper-case names.
struct CopyResult {
    enum Kind { Copied, Cancelled, Failed, NameClash } kind = Copied;
    std::string what;  // the entry that failed, or the names that meet in one target
    int error = 0;
    // The copies, each a new file noted among the data folder's pending files (rv::storage::NewFile)
    // until the record that registers the folder confirms it (addFolderRecord, links.h). Unless so
    // registered they go with the result, and after a kill with the next start.
    std::vector<rv::storage::NewFile> files;
};
// Lists `source` (stopped when `cancel` says so), finds names that differ only in case and would
// meet in one upper-case target (told before anything is copied), then makes every folder of the
// tree (empty ones too) and copies every file to target + its relative folder and name, upper-cased.
// `progress` is told each entry's full name before it is copied. Nothing is left half: on any
// failure or cancel the copies go, and the caller removes the target's folders (removeTree).
CopyResult copyTree(const std::string& source, const std::string& target, const std::function<bool()>& cancel = {},
                    const std::function<void(const std::string&)>& progress = {});

// What writes one file of the tree or of the fetch onto its new file (from: a native path; 0 or the
// errno): NewFile::copyFrom, unless a test puts another in its place (nullptr: back to it).
using TreeFileCopy = int (*)(const std::string& from, rv::storage::NewFile& to);
void setTreeFileCopy(TreeFileCopy copy);

// The upper-cased targets (relative to `source`) that two or more entries of the listing would meet
// in, each once, in order; empty when every entry has a target of its own.
std::vector<std::string> caseClashes(const std::vector<rvlookup::TreeEntry>& entries, const std::string& source);

// A file of the file area: its path relative to the area (its sub-folder's, Windows-style), the
// upper-case name split at its last "." and whether it is protected.
struct AreaFile {
    std::string relative;  // as on disk: "A.doc", "sub\\A.doc"
    std::string name;      // upper case, before the last "."
    std::string type;      // upper case, after it
    bool isProtected = false;
    // The value that links it in JouFil: name "." type, with its sub-folder before it (upper case)
    // for a file below the area's top.
    std::string linkValue() const;
};
// The files of the area (folders and "." entries left out), sorted by name, then by path; empty
// when the area cannot be read.
std::vector<AreaFile> areaFiles(const std::string& area);

// A folder's files as the "Mapper" tab's content list shows them: every regular file that is not
// hidden, read-only ones too, sorted by sub-folder then name.
struct FolderFile {
    std::string name;       // upper case, with its type
    std::string type;       // after the last "."
    std::string subFolder;  // relative to the folder, with "\" at its end; empty at its top
    std::string full;       // as on disk (the shown column is its upper case)
};
std::vector<FolderFile> folderFiles(const std::string& folder);

// Why a typed name cannot be a bare file name (a separator or ".."), or nullptr.
const char* bareNameRefusal(const std::string& name);

// The fetch of every file below a folder into the file area, flat and without overwriting: one
// failure per file that was not fetched, with its reason in the office's words; the rest fetched,
// each a new file whole or gone after the next start (no row registers them: rvint::keepNewFile).
struct FetchFailure {
    std::string target;
    std::string reason;
};
std::vector<FetchFailure> fetchFiles(const std::string& source, const std::string& area);
// The reason of a failed copy onto `target` as the fetch tells it.
std::string fetchReason(int error);

}  // namespace rvfolders
