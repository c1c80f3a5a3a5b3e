#pragma once
// The files a user names for an export or an import. The name is checked before its line file is
// opened, so that a folder or a file that is not there is a message and the dialog asks again:
// CHECKOPEN makes a missing line file (an import would read an empty file it made) and ends the
// program when it cannot make it. The program's own files (temporary files, logs, files named by
// a setting) are opened by CHECKOPEN as before.
//
//   if (!rvint::fileUsable(file, rvint::FileUse::Read)) { w.select(entry); continue; }
//
// Names are taken as the line files take them: trailing blanks dropped, the Windows spelling
// turned into the one on disk by rv::nativePath; a name without a folder is in the working folder.

#include <string>
#include <string_view>

#include "runtime/storage/table.h"

namespace rvint {

enum class FileUse {
    Read,   // an import: the file is there, a plain file, and may be read
    Write,  // an export: its folder is there, and the file is a plain file that may be written or
            // may be made in that folder
};

// Why the file cannot be used so, in Norwegian and naming the folder or the file ("" when it can).
std::string fileRefusal(std::string_view name, FileUse use);

// The refusal told in a message box ("MELDING"); true when there was none.
bool fileUsable(std::string_view name, FileUse use);

// The line or binary file `table` names (its disk name) checked as fileUsable does and opened:
// for reading only and never made, or for writing, made when missing. A table open already is
// left as it is. false when the file cannot be used or opened (told, the table not open); the
// TableUse that follows counts the open table and closes it at its end.
bool openUserFile(rv::storage::Table& table, FileUse use);

}  // namespace rvint
