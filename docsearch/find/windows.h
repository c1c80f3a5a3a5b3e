#pragma once
// RVFIND's two search windows: the document search (only the files the document register knows,
// with their document's data) and the file search (any file of any folder).

#include <string>
#include <vector>

namespace rvfind {

// A row of the document search's "Mappe:": the label shown and the folder searched.
struct FolderRow {
    std::string label, folder;
};

// An immediate subfolder: its full name, its name and its parent folder in upper case, and its path
// as it is spelt on disk.
struct Subfolder {
    std::string fullName, name, parent, path;
};
// The immediate subfolders of `folder` (any spelling) whose names hold no dot, no symbolic link
// among them; no key is looked for meanwhile (the listing is one directory read).
std::vector<Subfolder> ListSubfolders(const std::string& folder);

// " Alle dokumentmapper" on the root, then a row per subfolder of the root from the last name to the
// first (the newest half-year first): "Dokumenter for 1. halvår 2005" for 2005-1, the same rule on
// other names. A subfolder whose own name is FILES (any case) is left out; a root whose path holds
// one elsewhere still offers its subfolders. A blank root gives the first row alone.
std::vector<FolderRow> documentFolders(const std::string& root);

// The document types of "Dokumenttype:", sorted by description: the description and the pattern.
struct TypeRow {
    std::string description, pattern;
};
const std::vector<TypeRow>& documentTypes();

// The document search. Opens DOKFIL, KUNKART, OPPDRAG and ANSKART.
void FindDocWin();
// The file search, on the hand-over's start folder.
void FindFileWin();

// "Sett &aktivt" on the document registered as `file`: the message it shows. The record is read
// again and written in one short write transaction, only when no one has it active.
void setActive(const std::string& file);

// "Til &kladd": copies `source` into the user's draft folder of document imports, never over a
// file there; the message it shows.
void copyToDraft(const std::string& source);

}  // namespace rvfind
