#pragma once
// The backup before a conversion: a snapshot of the folder's database and every INI file of the
// folder in one zip archive, backup25_<day number><clock>.zip in the folder (never replacing one),
// verified before anything is changed; and the restore of such an archive. Each step works in a
// scratch folder of its process (".dataconv3-<step>-<pid>" in the data folder), removed when it
// ends; removeLeftovers takes away what a killed one left.

#include <functional>
#include <string>

namespace rvconvert {

// The scratch folder of this process for the step `what` (".dataconv3-<what>-<pid>" in the data
// folder): "backup", "check", "restore", or "convert" (where the converted database is built).
std::string scratchPath(const std::string& folder, const std::string& what);

// A scratch folder made empty for its step and removed with all in it when the step ends.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string path);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool made() const { return made_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

// What the archive's window shows while it is written: the file being packed and the percentage.
using BackupProgress = std::function<void(const std::string& file, int percent)>;

// The archive's name for this moment.
std::string backupName();

// Makes the archive in `folder` (its full path into `archive`) and verifies it: the free space
// checked first, then the database and the INI files packed in the scratch folder, the archive,
// synced, moved into the folder under its name, and read back. An SQLite database goes in as its
// file, held still from before it is packed until it is read back (rv::storage::readDatabaseFile):
// read back, every entry's CRC holds and the database's entry is that file byte for byte, and
// SQLite's integrity check of the file (on threads of their own, beside the packing) finds it
// sound. A folder on a server goes in as an SQLite snapshot of its tables: read back, every
// entry's CRC, the unpacked snapshot's integrity, and each table's rows and checksum against the
// server's. 0, or the error with the reason in `why` (Norwegian); nothing is left behind on
// failure but an archive that did not pass its check, and a process killed on the way leaves no
// archive under that name. It works on the calling thread's connections only: the conversion runs
// it on a thread of its own beside the build of the converted database, `progress` told there.
int makeBackup(const std::string& folder, std::string& archive, std::string& why, const BackupProgress& progress = {});

// Puts a verified archive back: the database in place of the folder's and the archive's INI files
// in place of the folder's (an INI file the archive does not hold is removed), all or nothing. The
// archive's database is extracted into the scratch folder and the INI files are staged there as
// writes with rows in that database (exportunit.h); the database then replaces the folder's in one
// rename (replaceDatabase), which brings the pending writes with it, and they are carried out. A
// process killed before the rename leaves the old database and INI files; one killed after it, the
// archive's database, whose pending writes the next start (finishPendingWrites) carries out. The
// caller holds the folder to itself; SQLite only. 0, or the error and `why` (nothing changed when
// the archive does not pass its check).
int restoreBackup(const std::string& folder, const std::string& archive, std::string& why);

// What runs that ended on the way left in the folder: their scratch folders, and the temporary
// files of their INI and log writes (when no file step is pending). The caller holds the folder to
// itself and has carried out what was pending (finishPendingWrites).
void removeLeftovers(const std::string& folder);

}  // namespace rvconvert
