#pragma once
// The file procedures of the lookup library: renaming a file within its folder (FILERENAMEWIN),
// listing every file below a folder (DIR_FILES) or the entries of one level (DIR_FILES1), and the
// names of an assignment's file folders.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvlookup {

// The window "Endre filnavn": the file (a full path, Windows-style) gets the typed name in its own
// folder with its own extension. The typed name is refused when it holds a folder separator or
// "..", or would make a name longer than the file system or the path fields take; the rename
// never replaces a file (rv::disk::renameWithoutReplacing). A read-only user is refused before the window.
// GlobalResponse is 2 at the end in every case.
void FILERENAMEWIN(std::string_view path);
// Why `name` + `ext` cannot be a file's new name in `folder` (the folder with its separator at the
// end), as FILERENAMEWIN tells it, or nullptr: an empty name (" Navn må angis."), a folder
// separator, "..", or a name too long for the file system or the path fields.
const char* fileNameRefusal(const std::string& folder, const std::string& name, const std::string& ext);

// How the listing gives the names: upper-cased (the old listing's), or as they are on disk.
enum class FileNames { Upper, AsOnDisk };

// Adds to GLO:DirList, once the walk is done, every file below `folder` (a backslash is put after
// it whatever it ends with): FULLNAME the upper-cased full path, FILENAME the upper-cased name,
// SUBDIR the upper-cased folder it lies in (with AsOnDisk all three as they are on disk). Listed are
// regular files the user may write whose name does not begin with "."; folders so named are
// descended into, symbolic links are never followed (neither to files nor to folders). `stop`,
// asked before each entry, ends the walk (a key the caller saw): the files found so far are added.
void DIR_FILES(std::string_view folder, const std::function<bool()>& stop = {}, FileNames names = FileNames::Upper);

// A file of a listing: its full path, its name and the folder it lies in, Windows-style, and its
// last change (local day number and clock value).
struct ListedFile {
    std::string full, name, folder;
    int32_t date = 0, clock = 0;
    uint8_t attrib = 0;  // the tree listing's attribute byte (listTree)
    bool isFolder() const { return attrib == 16 || attrib == 17; }
};

// The files DIR_FILES lists, read-only ones too, as a list of the caller's own (not the
// process-wide queue), in the walk's order; with `subFolders` false those of `folder` itself only.
// Never stopped early; nothing when `folder` itself is missing or cannot be read.
std::optional<std::vector<ListedFile>> listFiles(std::string_view folder, bool subFolders, FileNames names = FileNames::AsOnDisk);

// A tree listed as DIR_FILES2 lists it: every folder (attribute 16, 17 when this user may not write
// it) and regular file (32, 33 without the owner's write bit) below `folder`, the "." and ".."
// entries of every folder level as folders (so that an empty folder is seen), names as they are on
// disk; hidden entries (a name beginning with "."), symbolic links, devices, sockets and FIFOs are
// neither listed nor followed. Depth first, each level in the order the directory gives.
// Its entries are ListedFile's with the attribute byte (folder + "\\" + name, Windows-style).
using TreeEntry = ListedFile;
struct TreeListing {
    std::vector<TreeEntry> entries;
    bool readable = false;  // `folder` itself could be read
    bool stopped = false;   // `stop` ended the walk: `entries` are those found so far
};
// The listing as a list of the caller's own (not the process-wide queue). `stop` is asked before
// each entry.
TreeListing listTree(std::string_view folder, const std::function<bool()>& stop = {});
// The same walk, its entries added to GLO:DirList once it is done, on the caller's thread (FULLNAME,
// FILENAME, SUBDIR and FILEATTRIB; the other parts stay as they were). False when `stop` ended it.
bool DIR_FILES2(std::string_view folder, const std::function<bool()>& stop = {});
// The entries in ascending order of the full path (the order every user of the listing reads).
void sortByFullName(std::vector<TreeEntry>& entries);

// The attribute bits of a directory entry as the office reads them: read-only (the user may not
// write it), hidden (its name begins with "."), a folder, and the archive bit every file has.
inline constexpr uint8_t kAttrReadOnly = 1, kAttrHidden = 2, kAttrDirectory = 16, kAttrArchive = 32;

// Whether the permission bits let this user write the file or folder (root included: a file
// marked read-only stays so); false when it does not exist.
bool writableByUser(std::string_view path);

// Adds to GLO:DirList every entry of one level of `folder` (folders included, "." and ".." not):
// FULLNAME folder + "\\" + the name, FILENAME the name as on disk, SUBDIR the folder, FILEATTRIB,
// FILEDATE and FILETIME of the last change (local time), FILESIZE in bytes. The same reader as
// DIR_FILES: symbolic links are neither listed nor followed. `stop`, asked before each entry, ends
// the listing early.
void DIR_FILES1(std::string_view folder, const std::function<bool()>& stop = {});

// An assignment's files folder (root, exactly one backslash, "files\", the number, "\") and its
// "inmail\" and "outmail\" sub-folders; a root with or without its trailing backslash gives the same.
struct AssignmentFolders {
    std::string files, inmail, outmail;
};
AssignmentFolders assignmentFolders(const std::string& root, const rv::Dec& assignment);

}  // namespace rvlookup
