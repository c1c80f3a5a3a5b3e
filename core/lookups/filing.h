#pragma once
// Filing a file into the office's archive: a copy under a new name in the half-year folder of the
// document folder (OPL.FILMAPPE), by the naming rule of new documents, its extension the text after
// the last point of the source's name. The copy is a new file of the archive (naming.h): made under
// its reserved name, never over another file, and registered by the transaction that adds its
// document; the process's current folder is never changed.

#include <optional>
#include <string>

#include "core/lookups/naming.h"

namespace rv::storage {
class FileSteps;
}

namespace rvdocuments {

// "brev.docx" docx, "notat" none.
std::string filedExtension(const std::string& source);

// The archive copy of `source` for the document in the DOK buffer (its customer and assignment
// name it), written whole, for the caller to register (registerNewFile); nothing after the user was
// told why (a folder not made, no free name, a failed copy), with no copy left.
std::optional<ArchiveFile> fileIntoArchive(const std::string& source);

// After the commit of a registration that staged the removal of its filed source with its rows
// (FileSteps::remove, so that a process killed after the commit leaves it to the next start): the
// removal carried out; told when it cannot be (it stays pending for the next start).
void removeFiledSource(rv::storage::FileSteps& steps);

}  // namespace rvdocuments
