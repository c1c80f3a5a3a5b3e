#pragma once
// New files that no row registers (a copy beside a file, a file fetched into a folder), made whole
// or not at all and never over another file: the file is made under a note of the data folder's
// pending files (rv::storage::NewFile, runtime/storage/exportunit.h), written, synced and kept by
// removing the note in a transaction of its own. A process killed on the way leaves the note, and
// the next start of a program on the data folder removes the half-made file.
//
//   rv::storage::NewFile file;
//   int e = file.makeIn("", to);            // EEXIST: the name is taken
//   if (e == 0) e = file.write(bytes);      // or copyFrom, or another program by its path
//   if (e == 0) e = rvint::keepNewFile(file);
//   // on failure the NewFile removes the file as it goes

#include <functional>
#include <string>
#include <vector>

namespace rv::storage {
class NewFile;
class Table;
}

namespace rvint {

// Registers a new file: `file` synced, then one transaction over `tables` (null ones left out) and
// the file's note, in which `rows` writes the rows that name the file and the note is confirmed.
// 0 committed: the file is the register's. Else the error (an errno of the sync, or a runtime
// error, its state as the failing step left it), all rolled back: the file is still the caller's,
// to try again or to let go (abandon, or the end of the NewFile, removes it). Without a file
// (nullptr) the same transaction with the rows alone; without rows, a file that no row names (a
// saved mail, a viewing copy) kept once it is whole. No transaction may be open.
int registerNewFile(rv::storage::NewFile* file, std::vector<rv::storage::Table*> tables, const std::function<int()>& rows = {});
// The same for several new files named by the rows (a received mail's EML and attachments, a
// folder's copies): all of them registered, or none.
int registerNewFiles(const std::vector<rv::storage::NewFile*>& files, std::vector<rv::storage::Table*> tables,
                     const std::function<int()>& rows = {});

// Syncs the file and removes its note, so that it stays: 0, or the errno of the sync (EIO when the
// note could not be removed); on failure the file goes with the NewFile.
int keepNewFile(rv::storage::NewFile& file);

// `from` copied onto the new file `to` (native paths), noted in the working folder's data folder: 0,
// EEXIST when the name is taken (nothing made), or the errno of the failure (nothing left).
int copyToNewFile(const std::string& from, const std::string& to);

}  // namespace rvint
