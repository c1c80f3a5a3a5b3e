#pragma once
// Filing a file into the office's archive: a copy under a new name in the half-year folder of the
// document folder (OPL.FILMAPPE), by the naming rule of new documents, its extension the text after
// the last point of the source's name. The copy goes through a temporary file onto the reserved
// name, so that no other file is replaced; the process's current folder is never changed.

#include <optional>
#include <string>

namespace rvdocuments {

// "brev.docx" docx, "notat" none.
std::string filedExtension(const std::string& source);

// The archive copy of `source` for the document in the DOK buffer (its customer and assignment
// name it); nothing after the user was told why (a folder not made, no free name, a failed copy),
// with no copy left.
std::optional<std::string> fileIntoArchive(const std::string& source);

// Deletes a filed source; told when it cannot be.
void deleteFiledSource(const std::string& source);

}  // namespace rvdocuments
