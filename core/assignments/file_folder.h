#pragma once
// An assignment's file folders as the form's "Filer" tab works them: the folder check that makes
// the four folders, and the copy, protection and removal of one file (the listing of a folder is
// core/lookups/file_rows.h).

#include <optional>
#include <string>
#include <vector>

#include "core/lookups/file_rows.h"
#include "runtime/base/decimal.h"

namespace rvassignments {

// The rows of a folder, their icons and paths: those of every file list (core/lookups/file_rows.h).
using rvlookup::FileRow;
using rvlookup::filePath;

// The folder check: true when the inmail folder exists or, the root existing, the folders
// root "files\", the files folder, the outmail and the inmail folder were made (one that exists
// is left alone) and the inmail folder exists afterwards.
bool ensureAssignmentFolders(const std::string& root, const rv::Dec& assignment);

// The copy of a row's file beside it under the first free name of " (Kopi)", "(Kopi 1)" ...
// "(Kopi 100)" after its name, the target made exclusively (two stations copying at once never
// overwrite each other, nor any file) and whole or not at all (rvint::copyToNewFile: a copy cut
// short by a kill goes with the next start). The copy's name without type, or nothing when it
// failed; `allTaken` says every name was taken.
std::optional<std::string> copyFile(const std::string& folder, const FileRow& row, bool& allTaken);

// "&Beskytt": every write permission taken away. False when it could not be done.
bool protectFile(const std::string& path);

// Removes the file unless it is read-only (the user may not write it) or cannot be removed.
bool removeFile(const std::string& path);

}  // namespace rvassignments
