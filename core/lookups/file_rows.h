#pragma once
// The files of one folder as the file lists show them (an assignment's "Filer" tab, the mail
// folder of the desktop filing window): names split at the last ".", types in upper case as shown
// but kept as on disk for the path, a category icon (1-19) by type, "Beskyttet" for a read-only
// file, the newest first and then by name; and the list's columns and rows.

#include <string>
#include <vector>

namespace rv::ui {
class List;
struct ListRow;
}  // namespace rv::ui

namespace rvlookup {

struct FileRow {
    int icon = 1;          // 1-19 by the type
    std::string name;      // without the folder, the last "." and the type
    std::string type;      // upper case, at most nine characters (shown)
    std::string diskType;  // as on disk, whole (for the path)
    long date = 0, time = 0, size = 0;
    bool hasDot = false;       // the file name holds a "."
    bool isProtected = false;  // attributes exactly read-only, or read-only and archive
    std::string status() const { return isProtected ? "Beskyttet" : ""; }
};

// The icon (1-19) of a type, compared in upper case; 1 for any other type and for none.
int fileIcon(const std::string& type);

// The rows of one folder level (folders skipped, as DIR_FILES1 reads it), newest first, then by name.
std::vector<FileRow> folderFiles(const std::string& folder);

// The path of a row in its folder (a folder ending in "\"): the name, "." and the type as on disk
// (the name alone when the file name has no ".").
std::string filePath(const std::string& folder, const FileRow& row);

// The file list's columns (the icon, `nameHeading`, "Type", "Endret", "Størrelse", the protection)
// and its nineteen category icons.
void declareFileList(rv::ui::List& list, const std::string& nameHeading);
// The rows as that list shows them.
std::vector<rv::ui::ListRow> fileListRows(const std::vector<FileRow>& rows);

}  // namespace rvlookup
