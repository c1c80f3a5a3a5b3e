#include "convert/backup.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tablecopy.h"

namespace rvconvert {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSnapshotEntry = "revikon.db";

std::string folderOf(const std::string& folder) { return folder.empty() ? rv::workingFolder() : folder; }

// A path of this process's own in the folder, for a file that lives only during one step.
std::string scratchPath(const std::string& folder, const std::string& what) {
    return rv::joinPath(folderOf(folder), ".dataconv3-" + what + "-" + std::to_string(::getpid()));
}

std::vector<fs::path> iniFiles(const std::string& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folderOf(folder), ec)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (ext == ".ini" && e.is_regular_file(ec)) out.push_back(e.path());
    }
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

// Copies an entry to a file, reading it to its end so that libzip checks its CRC.
bool extractEntry(zip_t* z, zip_int64_t index, const std::string& path, std::string& why) {
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!f) {
        why = zip_strerror(z);
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
        if (n < 0) {
            why = zip_file_strerror(f.get());
            return false;
        }
        if (n == 0) break;
        out.write(buffer, n);
    }
    out.close();
    if (!out) {
        why = "kan ikke skrive " + path;
        return false;
    }
    return true;
}

// Opens the archive and checks every entry's CRC; the snapshot goes to `snapshot`.
ZipPtr openChecked(const std::string& archive, const std::string& snapshot, std::string& why) {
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
        std::string reason;
        const std::string target = i == db ? snapshot : snapshot + ".entry";
        const bool ok = extractEntry(z.get(), i, target, reason);
        if (i != db) std::remove(target.c_str());
        if (!ok) {
            why = "Sikkerhetskopien " + archive + " er skadet (" + zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0) + "): " + reason;
            return nullptr;
        }
    }
    std::string problem;
    if (rv::storage::checkDatabaseFile(snapshot, problem) != 0) {
        why = "Databasen i sikkerhetskopien " + archive + " er skadet: " + problem;
        return nullptr;
    }
    return z;
}

}  // namespace

std::string backupName() { return "backup25_" + std::to_string(rv::today()) + std::to_string(rv::clockNow()) + ".zip"; }

int makeBackup(const std::string& folder, std::string& archive, std::string& why, const BackupProgress& progress) {
    const std::string home = folderOf(folder);
    archive = rv::joinPath(home, backupName());
    std::error_code ec;
    if (fs::exists(archive, ec)) return fail(rv::err::AccessDenied, why, "Sikkerhetskopien " + archive + " finnes fra før");
    // The snapshot and the archive each take up to the database's size.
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
    const std::string snapshot = scratchPath(folder, "snapshot");
    fs::remove(snapshot, ec);
    if (rv::storage::snapshotDatabase(folder, snapshot) != 0)
        return fail(rv::errorCode(), why, "Databasen kan ikke kopieres: " + rv::fileErrorText());
    auto removeSnapshot = [&]() { fs::remove(snapshot, ec); };
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!z) {
        removeSnapshot();
        return fail(rv::err::AccessDenied, why, "Sikkerhetskopien " + archive + " kan ikke lages");
    }
    std::vector<std::pair<std::string, std::string>> files = {{kSnapshotEntry, snapshot}};
    for (const auto& ini : iniFiles(folder)) files.push_back({ini.filename().string(), ini.string()});
    bool added = true;
    for (const auto& [name, path] : files) {
        if (progress) progress(name, 0);
        zip_source_t* src = zip_source_file(z, path.c_str(), 0, -1);
        const zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            added = false;
            break;
        }
        // The fastest deflate: a database packs well at any level, and the run waits for it.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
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
        removeSnapshot();
        fs::remove(archive, ec);
        return fail(rv::err::FileSystemError, why, "Sikkerhetskopien " + archive + " kan ikke skrives: " + reason);
    }
    removeSnapshot();
    if (progress) progress("", 100);
    return rv::succeeded();
}

int verifyBackup(const std::string& folder, const std::string& archive, std::string& why) {
    const std::string check = scratchPath(folder, "check");
    std::error_code ec;
    fs::remove_all(check, ec);
    fs::create_directories(check, ec);
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(path, e);
        }
    } cleanup{check};
    const std::string snapshot = rv::joinPath(check, rv::storage::kDatabaseFile);
    ZipPtr z = openChecked(archive, snapshot, why);
    if (!z) return rv::failWith(rv::err::FileSystemError, archive);
    auto copy = rv::storage::Database::openFile(check, false);
    rv::storage::Database* live = rv::storage::Database::forFolder(folder, false);
    if (!copy || !live) return fail(rv::errorCode(), why, "Databasen kan ikke åpnes: " + rv::errorText());
    const std::vector<std::string> liveTables = rv::storage::storedTables(*live), copied = rv::storage::storedTables(*copy);
    if (liveTables != copied) return fail(rv::err::FileSystemError, why, "Sikkerhetskopien " + archive + " har ikke de samme tabellene");
    for (const std::string& table : liveTables) {
        rv::storage::TableDef def;
        rv::storage::TableSum a, b;
        if (!rv::storage::storedDefinition(*live, table, def) || rv::storage::sumTable(*live, table, def, a) != 0 ||
            rv::storage::sumTable(*copy, table, def, b) != 0)
            return fail(rv::errorCode(), why, "Tabellen " + table + " kan ikke leses: " + rv::errorText());
        if (!(a == b))
            return fail(rv::err::FileSystemError, why,
                        "Tabellen " + table + " i sikkerhetskopien har " + std::to_string(b.rows) + " rader, databasen " + std::to_string(a.rows));
    }
    return rv::succeeded();
}

int restoreBackup(const std::string& folder, const std::string& archive, std::string& why) {
    const std::string snapshot = scratchPath(folder, "restore");
    std::error_code ec;
    fs::remove(snapshot, ec);
    ZipPtr z = openChecked(archive, snapshot, why);
    if (!z) {
        fs::remove(snapshot, ec);
        return rv::failWith(rv::err::FileSystemError, archive);
    }
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == kSnapshotEntry || name.find('/') != std::string::npos || name.find("..") != std::string::npos) continue;
        if (!extractEntry(z.get(), i, rv::joinPath(folderOf(folder), name), why)) return fail(rv::err::FileSystemError, why, why);
    }
    if (rv::storage::replaceDatabase(folder, snapshot) != 0) {
        fs::remove(snapshot, ec);
        return fail(rv::errorCode(), why, "Databasen kan ikke legges tilbake: " + rv::errorText());
    }
    return rv::succeeded();
}

}  // namespace rvconvert
