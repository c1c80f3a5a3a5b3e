#pragma once
// Windows-style paths on a case-sensitive file system, and the program's standard folders.
//
// Programs name files the Windows way: backslashes, any letter case. nativePath() turns such a name
// into the spelling that exists on disk. Names are UTF-8; entries on disk that are not valid UTF-8
// are read as Windows-1252, so older files named in that code page are found as well.

#include <optional>
#include <string>
#include <string_view>

namespace rv {

// Backslashes become '/'. When the path does not exist as written, each component is looked up in
// its folder without regard to letter case and replaced by the entry's real spelling; from the first
// component that does not exist on, the rest stays as written (a file about to be created keeps its
// name, its existing folders are found). Relative paths stay relative; a trailing separator is kept.
// When several entries differ only in case, the exact spelling wins, else the first in byte order.
std::string nativePath(std::string_view path);

// The current directory (the shared data folder); empty when it cannot be determined.
std::string workingFolder();
// The folder of the running program (of /proc/self/exe).
std::string executableFolder();
// The workstation's own settings folder, standing for the Windows folder: $REVIKON_WINDIR, else
// $XDG_CONFIG_HOME/revikon, else $HOME/.config/revikon. Missing folders are created with mode 0700;
// an existing settings folder of this user with wider permissions is narrowed to 0700.
std::string windowsFolder();

// The separator joinPath puts between folder and name: '/' after a folder that does not end in a
// separator (Slash), or the folder's own in place of the separators it ends with (AsFolder: the
// last separator before those, else the one it ends with, else '\\'), so that a name the Windows
// way stays one and a path on disk stays one: "/srv/data\\" + "12" gives "/srv/data/12".
enum class JoinSeparator { Slash, AsFolder };
// folder + '/' + name with one separator between them (either separator style counts); an empty
// folder or an absolute name gives name, an empty name gives folder.
std::string joinPath(std::string_view folder, std::string_view name, JoinSeparator separator = JoinSeparator::Slash);
// True when the name holds a folder separator ('/' or '\\').
bool hasFolder(std::string_view name);
// The folder part of a path without its trailing separator ("" for a bare name, "/" for "/x").
std::string folderOf(std::string_view path);
// The last part of a path, after its last separator (either style): the file's own name.
std::string nameOf(std::string_view path);

// Through nativePath: an existing entry that is not a folder / an existing folder.
bool fileExists(std::string_view path);
bool folderExists(std::string_view path);
// Permissions that do not depend on the umask. The shared data folder, the folders in it and the
// files the office makes (its database, INI files, line and export files, documents) belong to the
// office (the owner and the office's group, nobody else); a user's own folders (the settings
// folder, the temporary folders) and the files in them to the user alone.
inline constexpr unsigned kOfficeFolderMode = 0770;
inline constexpr unsigned kOfficeFileMode = 0660;
inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

// Creates the folder when it is missing (its parent must exist); true when it exists afterwards.
// Without a mode the umask decides; with one, a folder it makes gets exactly that mode and an
// existing folder is narrowed to it (limitMode).
bool makeFolder(std::string_view path, unsigned mode = 0);
// Permissions of an entry (folder or file) of this user, whatever the umask: setMode gives it
// exactly `mode`, limitMode takes away every permission outside `mode` (0755 limited to 0770 gives
// 0750). The set-group-id and sticky bits stay; a missing entry or another user's is left alone.
void setMode(std::string_view path, unsigned mode);
void limitMode(std::string_view path, unsigned mode);

// The mode of a file the office makes at `path` (a native path): kPrivateFileMode in a folder of
// this user's own, closed to everyone else (the settings folder, the temporary folders systmp/U<n>,
// a private folder a user exports into), else kOfficeFileMode. The working folder is the data
// folder: its files are the office's whatever the folder's own mode.
unsigned newFileMode(std::string_view path);
// Opens `path` with `flags` (O_WRONLY, O_RDWR, O_APPEND ...), making it when it is missing: a file
// made here gets exactly `mode` whatever the umask (and `made` is set), an existing one stays as it
// is. The descriptor, or -1 with errno set.
int openOrMake(const std::string& path, int flags, unsigned mode, bool* made = nullptr);

// A name from outside (an attachment's display name, a name typed or sent) made safe as the name
// of a file in one folder: the base name only (the text after the last '/' or '\\'), control
// characters (below 0x20, and 0x7F) replaced by '_'; an empty name, "." or ".." becomes "_". A name
// longer than kMaxSafeNameBytes is shortened before its extension (at a character boundary), so
// that the suffix of reserveUniqueFile still fits. The rest stays as written (letter case, spaces,
// a leading dot, UTF-8).
inline constexpr size_t kMaxSafeNameBytes = 240;
std::string safeFileName(std::string_view wanted);
// The mode of a file reserveUniqueFile makes: the owner writes, the office's group reads.
inline constexpr unsigned kReservedFileMode = 0640;
// Creates folder + safeFileName(wanted) exclusively (O_CREAT|O_EXCL, not following a link, mode
// kReservedFileMode whatever the umask); while the name is taken the same with " (2)", " (3)", ...
// before the last extension ("x.tar.gz" -> "x.tar (2).gz", "notat" -> "notat (2)", ".profil" ->
// ".profil (2)": a leading dot starts no extension). The full path of the empty file made (the
// folder as nativePath finds it), nullopt when none could be made (errno tells why). No file that
// exists is ever opened or replaced; the caller writes onto the reservation (through
// rv::office::copyFile(.., reserved) or a replacement of the empty file).
std::optional<std::string> reserveUniqueFile(const std::string& folder, std::string_view wanted);
// The n-th name reserveUniqueFile tries for a safe name: the name itself for 1, else " (n)" before
// its last extension.
std::string numberedName(std::string_view safeName, int n);

// The form names are compared in when letter case does not count: UTF-8 with ASCII, Latin-1 and
// the Windows-1252 letters (Š Œ Ž Ÿ) in lower case. Invalid UTF-8 bytes are read as Windows-1252.
std::string foldCase(std::string_view name);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// Sets the per-thread error state for a failed system call on `file`: ENOENT -> 2, ENOTDIR -> 3,
// EACCES/EPERM/EROFS -> 5, EMFILE/ENFILE -> 4, anything else -> 90 carrying errno and its reason
// in our words (norwegianReason, errors.h), which the messages show.
void setSystemError(int errnoValue, std::string_view file);

}  // namespace rv
