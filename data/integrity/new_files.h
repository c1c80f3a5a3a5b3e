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

#include <string>

namespace rv::storage {
class NewFile;
}

namespace rvint {

// Syncs the file and removes its note, so that it stays: 0, or the errno of the sync (EIO when the
// note could not be removed); on failure the file goes with the NewFile.
int keepNewFile(rv::storage::NewFile& file);

// `from` copied onto the new file `to` (native paths), noted in the working folder's data folder: 0,
// EEXIST when the name is taken (nothing made), or the errno of the failure (nothing left).
int copyToNewFile(const std::string& from, const std::string& to);

}  // namespace rvint
