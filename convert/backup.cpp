#include "convert/backup.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "runtime/base/dates.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tablecopy.h"

namespace rvconvert {
namespace {

namespace fs = std::filesystem;
namespace st = rv::storage;

constexpr const char* kSnapshotEntry = "revikon.db";

std::string homeOf(const std::string& folder) { return folder.empty() ? rv::workingFolder() : folder; }

// A folder of this process's own in the data folder, for what lives only during one step
// (".dataconv3-<what>-<pid>"): what a run that ended on the way left goes with the next run
// (removeLeftovers).
constexpr const char* kScratchPrefix = ".dataconv3-";
constexpr const char* kScratchKinds[] = {"backup", "check", "restore", "convert"};

bool isIni(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return ext == ".ini";
}

std::vector<fs::path> iniFiles(const std::string& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(homeOf(folder), ec))
        if (isIni(e.path().filename().string()) && e.is_regular_file(ec)) out.push_back(e.path());
    return out;
}

int fail(int code, std::string& why, const std::string& text) {
    why = text;
    return code ? code : rv::err::FileSystemError;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Reads an entry to its end, so that libzip checks its CRC, handing each piece to `take` (false:
// it could not be kept).
bool readEntry(zip_t* z, zip_int64_t index, const std::function<bool(std::string_view)>& take, std::string& why) {
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!f) {
        why = zip_strerror(z);
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
        if (n < 0) {
            why = zip_file_strerror(f.get());
            return false;
        }
        if (n == 0) return true;
        if (!take({buffer, static_cast<size_t>(n)})) return false;
    }
}

// An INI file of the archive: its name in the data folder and its bytes.
struct Entry {
    std::string name, bytes;
};

// An entry that is a file of the data folder itself (no folder in its name).
bool folderFile(const std::string& name) {
    return !name.empty() && name != kSnapshotEntry && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

// SQLite's integrity check of the archive's database, unpacked to `snapshot`.
bool soundSnapshot(const std::string& archive, const std::string& snapshot, std::string& why) {
    std::string problem;
    if (rv::storage::checkDatabaseFile(snapshot, problem) == 0) return true;
    why = "Databasen i sikkerhetskopien " + archive + " er skadet: " + problem;
    return false;
}

// Where the database's bytes go as the archive is read back: false when they cannot be taken,
// with the reason in the second argument.
using DatabaseSink = std::function<bool(std::string_view, std::string&)>;

// Opens the archive and reads every entry to its end, so that libzip checks its CRC: the
// snapshot's bytes go to `database`, the folder's files (the INI files) into `files` when given.
ZipPtr readArchive(const std::string& archive, std::string& why, const DatabaseSink& database, std::vector<Entry>* files = nullptr) {
    int error = 0;
    ZipPtr z(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        why = "Sikkerhetskopien " + archive + " kan ikke leses: " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    const zip_int64_t db = zip_name_locate(z.get(), kSnapshotEntry, 0);
    if (db < 0) {
        why = "Sikkerhetskopien " + archive + " har ingen database";
        return nullptr;
    }
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
        std::string reason;
        bool ok = false;
        if (i == db) {
            ok = readEntry(z.get(), i, [&](std::string_view piece) { return database(piece, reason); }, reason);
        } else {
            std::string bytes;
            ok = readEntry(z.get(), i, [&](std::string_view piece) { return bytes.append(piece), true; }, reason);
            if (ok && files && folderFile(name)) files->push_back({name, std::move(bytes)});
        }
        if (!ok) {
            why = "Sikkerhetskopien " + archive + " er skadet (" + name + "): " + reason;
            return nullptr;
        }
    }
    return z;
}

// readArchive with the snapshot unpacked to `snapshot`, and then through SQLite's integrity check
// unless told otherwise.
ZipPtr openChecked(const std::string& archive, const std::string& snapshot, std::string& why, std::vector<Entry>* files = nullptr,
                   bool integrity = true) {
    // direct write: the archive's database unpacked into the run's own scratch folder
    std::ofstream out(snapshot, std::ios::binary | std::ios::trunc);
    auto write = [&](std::string_view piece, std::string& reason) {
        if (out.write(piece.data(), static_cast<std::streamsize>(piece.size()))) return true;
        reason = "kan ikke skrive " + snapshot;
        return false;
    };
    ZipPtr z = readArchive(archive, why, write, files);
    out.close();
    if (z && !out) {
        why = "Sikkerhetskopien " + archive + " er skadet (" + kSnapshotEntry + "): kan ikke skrive " + snapshot;
        return nullptr;
    }
    if (z && integrity && !soundSnapshot(archive, snapshot, why)) return nullptr;
    return z;
}

// The threads of SQLite's check of the database that the archive holds (checkDatabaseFile).
constexpr int kCheckConnections = 4;

// SQLite's check of the database file `database`, which the archive holds, on threads of its own
// (checkDatabaseFile) from its making until result().
class FileCheck {
public:
    FileCheck(const std::string& archive, const std::string& database)
        : thread_([this, archive, database] {
              std::string problem;
              if (rv::storage::checkDatabaseFile(database, problem, kCheckConnections) != 0)
                  unsound_ = "Databasen i sikkerhetskopien " + archive + " er skadet: " + problem;
          }) {}
    ~FileCheck() {
        if (thread_.joinable()) thread_.join();
    }
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;
    int result(std::string& why) {
        thread_.join();
        return unsound_.empty() ? rv::succeeded() : fail(rv::err::FileSystemError, why, unsound_);
    }

private:
    std::string unsound_;
    std::thread thread_;
};

// The archive read back against the folder's database file `database` of `size` bytes, held still
// (readDatabaseFile): every entry's CRC, and the database's entry the file byte for byte.
int readBackAgainst(const std::string& archive, const std::string& database, uint64_t size, std::string& why) {
    const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(rv::err::FileSystemError, why, "Databasen kan ikke leses: " + rv::norwegianReason(errno));
    uint64_t at = 0;
    std::string own;
    const std::string unlike = "Sikkerhetskopien " + archive + " er skadet (" + kSnapshotEntry + "): databasen er ikke lik datamappens";
    auto compare = [&](std::string_view piece, std::string& reason) {
        bool same = at + piece.size() <= size;
        own.resize(piece.size());
        for (size_t done = 0; same && done < piece.size();) {
            const ssize_t n = ::pread(fd, own.data() + done, piece.size() - done, static_cast<off_t>(at + done));
            if (n <= 0) same = false;
            else done += static_cast<size_t>(n);
        }
        same = same && std::memcmp(own.data(), piece.data(), piece.size()) == 0;
        at += piece.size();
        if (!same) reason = "databasen er ikke lik datamappens";
        return same;
    };
    std::string read;
    const bool whole = readArchive(archive, read, compare) != nullptr;
    ::close(fd);
    if (!whole) return fail(rv::err::FileSystemError, why, read);
    if (at != size) return fail(rv::err::FileSystemError, why, unlike);
    return rv::succeeded();
}

// A file's bytes on the disk: 0 or an errno.
int syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int e = rv::disk::sync(fd);
    ::close(fd);
    return e;
}

// The restore's file steps, staged with rows in the restored database while it is still the
// scratch folder's: each INI file of the archive as a whole replacement (its temporary file synced
// beside the folder's file), the removal of the folder's INI files that the archive does not hold,
// and last the removal of the scratch folder. The swap of the database makes them the folder's
// pending steps in the one rename; right after it, or at the next start, they are carried out.
class RestoreSteps {
public:
    int stage(const std::string& home, const std::string& scratch, const std::vector<Entry>& inis, std::string& why);
    // After the commit: the tables closed, so that the scratch database can be closed and moved.
    // The writes' temporary files stay: they are their rows'.
    void close();
    // The database was not swapped: the temporary files go (the rows go with the scratch folder).
    void abandon();

private:
    int undo(int code, std::string& why, const std::string& text);
    st::FileSteps removals_;
    std::vector<std::unique_ptr<st::StagedWrite>> writes_;
};

int RestoreSteps::undo(int code, std::string& why, const std::string& text) {
    const rv::ErrorState e = rv::errorState();
    st::rollbackTransaction();
    rv::restoreErrorState(e);
    abandon();
    return fail(code, why, text);
}

int RestoreSteps::stage(const std::string& home, const std::string& scratch, const std::vector<Entry>& inis, std::string& why) {
    const std::string unopened = "Databasen i sikkerhetskopien kan ikke tas i bruk: ";
    if (removals_.joinFolder(scratch) != 0) return fail(rv::errorCode(), why, unopened + rv::errorText());
    std::vector<st::Table*> tables{removals_.table()};
    for (const Entry& e : inis) {
        writes_.push_back(std::make_unique<st::StagedWrite>(rv::joinPath(home, e.name), st::WriteMode::Replace));
        if (writes_.back()->joinFolder(scratch) != 0) return fail(rv::errorCode(), why, unopened + rv::errorText());
        tables.push_back(writes_.back()->table());
    }
    if (st::beginTransaction(tables) != 0) return fail(rv::errorCode(), why, unopened + rv::errorText());
    std::set<std::string> restored;
    for (size_t i = 0; i < inis.size(); ++i) {
        st::StagedWrite& w = *writes_[i];
        if (const int e = w.stage(inis[i].bytes))
            return undo(rv::err::FileSystemError, why,
                        "Filen " + w.path() + " kan ikke skrives: " +
                            (w.failedStep() == st::StagedWrite::Step::Table ? rv::errorText() : rv::norwegianReason(e)));
        restored.insert(inis[i].name);
    }
    // The archive's INI files are the folder's set: one made since the backup belongs to what the
    // restore gives up, as the rows written since do.
    for (const fs::path& ini : iniFiles(home))
        if (!restored.count(ini.filename().string()) && removals_.remove(ini.string()) != 0)
            return undo(rv::err::FileSystemError, why, removals_.failure());
    if (removals_.remove(scratch) != 0) return undo(rv::err::FileSystemError, why, removals_.failure());
    const std::string unwritten = "Databasen i sikkerhetskopien kan ikke skrives";
    if (const int e = rv::faultAt("restore.commit")) return undo(e, why, unwritten + " (feil " + std::to_string(e) + ")");
    if (st::commitTransaction() != 0) return undo(rv::errorCode(), why, unwritten + ": " + rv::errorText());
    return rv::succeeded();
}

void RestoreSteps::close() {
    for (auto& w : writes_)
        if (w->table()) w->table()->close();
    if (removals_.table()) removals_.table()->close();
}

void RestoreSteps::abandon() {
    for (auto& w : writes_) w->abandon();
    removals_.abandon();
}

}  // namespace

std::string scratchPath(const std::string& folder, const std::string& what) {
    return rv::joinPath(homeOf(folder), kScratchPrefix + what + "-" + std::to_string(::getpid()));
}

ScratchFolder::ScratchFolder(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    // direct write: the run's own scratch folder, made empty for its step and removed with it
    fs::remove_all(path_, ec);
    made_ = rv::makeFolder(path_, rv::kOfficeFolderMode);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // direct write: the run's own scratch folder, made empty for its step and removed with it
    fs::remove_all(path_, ec);
}

std::string backupName() { return "backup25_" + std::to_string(rv::today()) + std::to_string(rv::clockNow()) + ".zip"; }

namespace {

// The check of an archive whose database is a snapshot of a folder on a server: the snapshot
// unpacked, its integrity, and each table's rows and checksum against the server's.
int verifySnapshot(const std::string& folder, const std::string& archive, std::string& why) {
    ScratchFolder scratch(scratchPath(folder, "check"));
    const std::string& check = scratch.path();
    const std::string snapshot = rv::joinPath(check, rv::storage::kDatabaseFile);
    ZipPtr z = openChecked(archive, snapshot, why, nullptr, false);
    if (!z) return rv::failWith(rv::err::FileSystemError, archive);
    rv::storage::Database* live = rv::storage::Database::forFolder(folder, false);
    if (!live) return fail(rv::errorCode(), why, "Databasen kan ikke åpnes: " + rv::errorText());
    const std::vector<std::string> liveTables = rv::storage::storedTables(*live);
    // Both databases' rows are summed by the live table's definition.
    std::vector<rv::storage::TableDef> defs(liveTables.size());
    for (size_t i = 0; i < liveTables.size(); ++i)
        if (!rv::storage::storedDefinition(*live, liveTables[i], defs[i]))
            return fail(rv::errorCode(), why, "Tabellen " + liveTables[i] + " kan ikke leses: " + rv::errorText());
    // The unpacked database's integrity check and its tables' sums each on a thread of its own
    // (the file of the scratch folder, on connections of their own), beside the live database's
    // sums on this thread's connection: the three reads take the time of the longest.
    struct Sums {
        std::vector<std::string> tables;
        std::vector<rv::storage::TableSum> sums;
        std::string failure;
    };
    // The copy's connection made first: its opening sets the file's journal mode, which waits
    // for no reader.
    auto copy = rv::storage::Database::openFile(check, false);
    if (!copy) return fail(rv::errorCode(), why, "Databasen kan ikke åpnes: " + rv::errorText());
    std::string unsound;
    std::thread integrity([&] {
        if (!soundSnapshot(archive, snapshot, unsound) && unsound.empty()) unsound = "Databasen i sikkerhetskopien " + archive + " er skadet";
    });
    // Each of the live tables' sums in `db`, or the failure of the first that cannot be read.
    const auto sumTables = [&](rv::storage::Database& db, Sums& out) {
        for (size_t i = 0; i < liveTables.size(); ++i) {
            rv::storage::TableSum sum;
            if (rv::storage::sumTable(db, liveTables[i], defs[i], sum) != 0) {
                out.failure = "Tabellen " + liveTables[i] + " kan ikke leses: " + rv::errorText();
                return;
            }
            out.sums.push_back(sum);
        }
    };
    Sums copied;
    std::thread copySums([&] {
        copied.tables = rv::storage::storedTables(*copy);
        if (copied.tables == liveTables) sumTables(*copy, copied);
    });
    Sums own{liveTables, {}, {}};
    sumTables(*live, own);
    const int code = rv::errorCode();
    integrity.join();
    copySums.join();
    if (!unsound.empty()) return fail(rv::err::FileSystemError, why, unsound);
    if (!own.failure.empty()) return fail(code, why, own.failure);
    if (copied.failure.empty() && liveTables != copied.tables)
        return fail(rv::err::FileSystemError, why, "Sikkerhetskopien " + archive + " har ikke de samme tabellene");
    if (!copied.failure.empty()) return fail(rv::err::FileSystemError, why, copied.failure);
    for (size_t i = 0; i < liveTables.size(); ++i)
        if (!(own.sums[i] == copied.sums[i]))
            return fail(rv::err::FileSystemError, why,
                        "Tabellen " + liveTables[i] + " i sikkerhetskopien har " + std::to_string(copied.sums[i].rows) + " rader, databasen " +
                            std::to_string(own.sums[i].rows));
    return rv::succeeded();
}

}  // namespace

int makeBackup(const std::string& folder, std::string& archive, std::string& why, const BackupProgress& progress) {
    const std::string home = homeOf(folder);
    const std::string name = backupName();
    archive = rv::joinPath(home, name);
    std::error_code ec;
    if (fs::exists(archive, ec)) return fail(rv::err::AccessDenied, why, "Sikkerhetskopien " + archive + " finnes fra før");
    // The archive takes up to the database's size, and a server's snapshot, made first, as much
    // again: room for both is asked either way.
    uintmax_t needed = 0;
    for (const char* f : {"revikon.db", "revikon.db-wal"}) {
        const uintmax_t size = fs::file_size(rv::joinPath(home, f), ec);
        if (!ec) needed += size;
    }
    for (const auto& ini : iniFiles(folder)) needed += fs::file_size(ini, ec);
    const fs::space_info space = fs::space(home, ec);
    if (ec) return fail(rv::err::FileSystemError, why, "Ledig plass i " + home + " kan ikke leses: " + ec.message());
    if (space.available < 2 * needed + (1 << 20))
        return fail(rv::err::FileSystemError, why,
                    "Det er ikke plass til sikkerhetskopien i " + home + ": " + std::to_string(2 * needed / 1024) + " kB trengs, " +
                        std::to_string(space.available / 1024) + " kB er ledig");
    // The archive (and a server's snapshot) is made in a scratch folder, and the archive, synced, is moved
    // into the data folder under its name only when whole: a run killed on the way leaves no part
    // of an archive there (libzip's own temporary file included), and a conversion that commits has
    // its archive on the disk.
    ScratchFolder scratch(scratchPath(folder, "backup"));
    if (!scratch.made()) return fail(rv::err::AccessDenied, why, "Sikkerhetskopien " + archive + " kan ikke lages");
    const std::string packed = rv::joinPath(scratch.path(), name);
    // The archive of the database file `database` (its first `size` bytes, -1: all of it) and the
    // INI files, made in the scratch folder.
    auto pack = [&](const std::string& database, zip_int64_t size) {
        int error = 0;
        // direct write: the backup archive made in the run's own scratch folder
        zip_t* z = zip_open(packed.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
        if (!z) return fail(rv::err::AccessDenied, why, "Sikkerhetskopien " + archive + " kan ikke lages");
        std::vector<std::pair<std::string, std::string>> files = {{kSnapshotEntry, database}};
        for (const auto& ini : iniFiles(folder)) files.push_back({ini.filename().string(), ini.string()});
        bool added = true;
        for (const auto& [entry, path] : files) {
            if (progress) progress(entry, 0);
            zip_source_t* src = zip_source_file(z, path.c_str(), 0, entry == kSnapshotEntry ? size : -1);
            const zip_int64_t index = src ? zip_file_add(z, entry.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                if (src) zip_source_free(src);
                added = false;
                break;
            }
            // Stored, not deflated: even deflate's fastest level took a quarter of the run, which
            // waits for it, and then again as the check reads the archive back; every entry keeps
            // its CRC, which the check reads. The archive takes the database's size, which the
            // free space above allows for.
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        struct State {
            const BackupProgress* progress;
        } state{&progress};
        if (progress)
            zip_register_progress_callback_with_state(
                z, 0.01,
                [](zip_t*, double done, void* s) {
                    auto* st = static_cast<State*>(s);
                    (*st->progress)(kSnapshotEntry, static_cast<int>(done * 100));
                },
                nullptr, &state);
        if (!added || zip_close(z) != 0) {
            const std::string reason = zip_strerror(z);
            zip_discard(z);
            return fail(rv::err::FileSystemError, why, "Sikkerhetskopien " + archive + " kan ikke skrives: " + reason);
        }
        return rv::succeeded();
    };
    // Synced and moved into the data folder under its name, never over another.
    auto place = [&] {
        int e = syncFile(packed);
        if (e == 0) e = rv::faultAt("convert.archive");
        // direct write: the backup archive, whole and synced, moved into the data folder under its own name, never over another; no row names it
        if (e == 0) e = rv::disk::renameWithoutReplacing(packed, archive);
        if (e == 0) e = rv::disk::syncFolderOf(archive);
        if (e != 0)
            return fail(e == EEXIST ? rv::err::AccessDenied : rv::err::FileSystemError, why,
                        e == EEXIST ? "Sikkerhetskopien " + archive + " finnes fra før"
                                    : "Sikkerhetskopien " + archive + " kan ikke skrives: " + rv::norwegianReason(e));
        if (progress) progress("", 100);
        return rv::succeeded();
    };
    // An SQLite database goes in as its file, read while it is held still (rather than a copy of
    // every row and index made first), and is checked as that file: SQLite's check of it runs on
    // threads of its own while the archive is written, synced and read back against it.
    const int held = st::readDatabaseFile(folder, [&](const std::string& database, uint64_t size) {
        FileCheck check(archive, database);
        if (const int rc = pack(database, static_cast<zip_int64_t>(size))) return rc;
        if (const int rc = place()) return rc;
        if (const int rc = readBackAgainst(archive, database, size, why)) return rc;
        return check.result(why);
    });
    if (held != rv::err::UnsupportedDriverFunction) {
        if (held != 0 && why.empty()) why = "Databasen kan ikke kopieres: " + rv::errorText();
        return held;
    }
    // A folder on a server: an SQLite snapshot of its tables, made in the scratch folder.
    rv::clearError();
    const std::string snapshot = rv::joinPath(scratch.path(), kSnapshotEntry);
    if (rv::storage::snapshotDatabase(folder, snapshot) != 0)
        return fail(rv::errorCode(), why, "Databasen kan ikke kopieres: " + rv::fileErrorText());
    if (const int rc = pack(snapshot, -1)) return rc;
    if (const int rc = place()) return rc;
    return verifySnapshot(folder, archive, why);
}

int restoreBackup(const std::string& folder, const std::string& archive, std::string& why) {
    const std::string home = homeOf(folder);
    // The archive's database is an SQLite file, put in place of the folder's: a folder whose tables
    // are on a server is refused before anything is read.
    if (!st::describeDatabase(home).starts_with("SQLite: "))
        return fail(rv::err::UnsupportedDriverFunction, why, "Sikkerhetskopien kan bare legges tilbake i en datamappe med SQLite-database");
    ScratchFolder scratch(scratchPath(folder, "restore"));
    if (!scratch.made()) return fail(rv::err::AccessDenied, why, "Mappen " + scratch.path() + " kan ikke lages");
    const std::string snapshot = rv::joinPath(scratch.path(), st::kDatabaseFile);
    std::vector<Entry> inis;
    if (!openChecked(archive, snapshot, why, &inis)) return rv::failWith(rv::err::FileSystemError, archive);
    RestoreSteps steps;
    const int staged = steps.stage(home, scratch.path(), inis, why);
    steps.close();
    st::Database::closeFolder(scratch.path());
    if (staged != 0) return staged;
    // The swap: the old database with the old INI files up to here, the archive's with its INI
    // files' pending writes from here on.
    int rc = rv::faultAt("restore.swap");
    if (rc == 0 && st::replaceDatabase(folder, snapshot) != 0) rc = rv::errorCode();
    if (rc != 0) {
        steps.abandon();
        return fail(rc, why, "Databasen kan ikke legges tilbake: " + rv::errorText());
    }
    (void)rv::faultAt("restore.swapped");
    std::vector<st::LostWrite> lost;
    if (const int e = st::finishPendingWrites(folder, {}, &lost))
        return fail(rv::err::FileSystemError, why,
                    "Databasen er lagt tilbake, men INI-filene kunne ikke legges på plass: " + rv::norwegianReason(e) +
                        ". De legges på plass neste gang et program startes i datamappen.");
    if (!lost.empty()) return fail(rv::err::FileSystemError, why, st::lostWritesText(lost));
    return rv::succeeded();
}

void removeLeftovers(const std::string& folder) {
    const std::string home = homeOf(folder);
    std::error_code ec;
    for (const char* kind : kScratchKinds)
        for (const std::string& left : rv::filesOfEndedProcesses(rv::joinPath(home, kScratchPrefix + std::string(kind)), "-"))
            // direct write: the scratch folders of dataconv3 runs that ended on the way
            fs::remove_all(left, ec);
    // A temporary file that a pending step names is that step's: only with none pending are the
    // temporary files of ended processes left over.
    if (st::pendingFileSteps(folder) != 0) return;
    for (const auto& e : fs::directory_iterator(home, ec)) {
        const std::string name = e.path().filename().string();
        const size_t mark = name.find(".~");
        if (mark == std::string::npos) continue;
        const std::string file = name.substr(0, mark);
        if (isIni(file) || (file.starts_with("dataconv3-") && file.ends_with(".log"))) rv::removeLeftReplacements(rv::joinPath(home, file));
    }
}

}  // namespace rvconvert
