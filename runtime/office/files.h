#pragma once
// New files of the office's archive: a path reserved by creating it, so that two workstations
// choosing names at the same moment never get the same one, and the content written into a
// temporary file beside it that is renamed onto it once complete, so that no other file is ever
// replaced and a failure leaves no half-written document. Paths are native ones (nativePath).

#include <string>
#include <string_view>

namespace rv::office {

// Creates `path` empty, with the office's file mode, failing when anything exists there. 0, or the
// errno (EEXIST: the name is taken).
int reserveFile(const std::string& path);

// Copies `from` onto `to` through a temporary file beside it. `to` must not exist, or, with
// `reserved`, must be an empty regular file (one that reserveFile made): no other file is replaced.
// Without a reservation the finished copy takes the name without replacing
// (disk::renameWithoutReplacing), so a file made under it while the copy ran is kept (EEXIST).
// 0 or an errno; on failure `to` is as it was.
// A file written onto a reservation keeps the reservation's mode.
int copyFile(const std::string& from, const std::string& to, bool reserved = false);
// The same with the bytes given.
int writeFile(std::string_view bytes, const std::string& to, bool reserved = false);

// Whether `path` may be replaced as a reservation: an empty regular file (not a link).
bool isReservation(const std::string& path);

}  // namespace rv::office
