#pragma once
// An assignment's file folders as the form's "Filer" tab works them: the folder check that makes
// the four folders, the listing of one folder (names split at the last ".", types in upper case as
// shown but kept as on disk for the path, the newest first), the icons by type, and the copy,
// protection and removal of one file.

#include <optional>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvassignments {

struct FileRow {
    int icon = 1;          // 1-19 by the type
    std::string name;      // without the folder, the last "." and the type
    std::string type;      // upper case, at most nine characters (shown)
    std::string diskType;  // as on disk, whole (for the path)
    long date = 0, time = 0, size = 0;
    bool hasDot = false;   // the file name holds a "."
    bool isProtected = false;  // attributes exactly read-only, or read-only and archive
    std::string status() const { return isProtected ? "Beskyttet" : ""; }
};

// The icon (1-19) of a type, compared in upper case; 1 for any other type and for none.
int fileIcon(const std::string& type);

// The folder check: true when the inmail folder exists or, the root existing, the folders
// root "files\", the files folder, the outmail and the inmail folder were made (one that exists
// is left alone) and the inmail folder exists afterwards.
bool ensureAssignmentFolders(const std::string& root, const rv::Dec& assignment);

// The rows of one folder level (folders skipped, as DIR_FILES1 reads it), newest first, then by name.
std::vector<FileRow> listFiles(const std::string& folder);

// The path of a row in its folder (a folder ending in "\"): the name, "." and the type as on disk
// (the name alone when the file name has no ".").
std::string filePath(const std::string& folder, const FileRow& row);

// The copy of a row's file beside it under the first free name of " (Kopi)", "(Kopi 1)" ...
// "(Kopi 100)" after its name, the target made exclusively (two stations copying at once never
// overwrite each other, nor any file). The copy's name without type, or nothing when it failed;
// `allTaken` says every name was taken.
std::optional<std::string> copyFile(const std::string& folder, const FileRow& row, bool& allTaken);

// The rest of the open file `in` written to `out`: 0, or the errno of the failure.
int copyContents(int in, int out);

// "&Beskytt": every write permission taken away. False when it could not be done.
bool protectFile(const std::string& path);

// Removes the file unless it is read-only (the user may not write it) or cannot be removed.
bool removeFile(const std::string& path);

}  // namespace rvassignments
