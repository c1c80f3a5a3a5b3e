#pragma once
// The backup before a conversion: a snapshot of the folder's database and every INI file of the
// folder in one zip archive, backup25_<day number><clock>.zip in the folder (never replacing one),
// verified before anything is changed; and the restore of such an archive.

#include <functional>
#include <string>

namespace rvconvert {

// What the archive's window shows while it is written: the file being packed and the percentage.
using BackupProgress = std::function<void(const std::string& file, int percent)>;

// The archive's name for this moment.
std::string backupName();

// Makes the archive in `folder` (its full path into `archive`): the free space checked first, then
// the snapshot and the INI files packed. 0, or the error with the reason in `why` (Norwegian);
// nothing is left behind on failure.
int makeBackup(const std::string& folder, std::string& archive, std::string& why, const BackupProgress& progress = {});

// Reads the archive back: every entry's CRC, the snapshot through SQLite's integrity check, and
// each table's rows and checksum against the folder's live database. 0, or the error and `why`.
int verifyBackup(const std::string& folder, const std::string& archive, std::string& why);

// Puts a verified archive back: the database in place of the folder's and the INI files over
// theirs. The caller holds the folder to itself. 0, or the error and `why` (nothing changed when the
// archive does not pass its check).
int restoreBackup(const std::string& folder, const std::string& archive, std::string& why);

}  // namespace rvconvert
