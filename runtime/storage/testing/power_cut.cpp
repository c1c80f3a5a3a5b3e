#include "runtime/storage/testing/power_cut.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage::testing {

namespace {

// ---- the journal: one entry per step, appended in the order taken ----

enum class Step : uint32_t {
    Data = 1,      // bytes written or cut at `offset`; `data` what they replaced, `size` the length before
    Synced,        // the file's bytes are on disk
    Made,          // the file was made at `path`
    Renamed,       // `path` renamed to `to`; `data` names the saved file that `to` was before, if any
    Removed,       // `path` removed; `data` names the saved file
    FolderSynced,  // the names in folder `path` are on disk
};

struct Head {
    Step step;
    uint32_t pathSize, toSize;
    uint32_t unused = 0;
    uint64_t dev, ino;
    int64_t offset, size;
    uint64_t dataSize;
};

struct Entry {
    Head head;
    std::string path, to, data;
};

constexpr const char* kJournal = "journal";

class Journal {
public:
    explicit Journal(const std::string& folder)
        : folder_(folder), fd_(::open(joinPath(folder, kJournal).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}

    void add(Step step, uint64_t dev, uint64_t ino, int64_t offset, int64_t size, const std::string& path,
             const std::string& to = {}, const std::string& data = {}) {
        Head h{step, static_cast<uint32_t>(path.size()), static_cast<uint32_t>(to.size()), 0, dev, ino, offset, size, data.size()};
        std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
        bytes += path;
        bytes += to;
        bytes += data;
        std::lock_guard lock(guard_);
        // One write an entry: a process killed between two steps leaves whole entries. (Not
        // disk::write, which the journal watches.)
        for (std::string_view rest = bytes; !rest.empty();) {
            const ssize_t n = ::write(fd_, rest.data(), rest.size());
            if (n <= 0) std::abort();
            rest.remove_prefix(static_cast<size_t>(n));
        }
    }

    // A name for a file that is renamed over or removed: the same file by a second name (a copy
    // where the folders lie on different file systems).
    std::string save(const std::string& path) {
        std::string saved;
        {
            std::lock_guard lock(guard_);
            saved = joinPath(folder_, "saved-" + std::to_string(++saves_));
        }
        if (::link(path.c_str(), saved.c_str()) == 0) return saved;
        std::error_code ec;
        std::filesystem::copy_file(path, saved, ec);
        return ec ? std::string() : saved;
    }

private:
    std::string folder_;
    int fd_;
    std::mutex guard_;
    int saves_ = 0;
};

Journal* journal = nullptr;  // the child's

std::string fdPath(int fd) {
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// A path as the journal names it: its folder resolved, so that a path named through the working
// folder or a link and the one /proc gives for a descriptor are one text.
std::string canonical(const std::string& path) {
    std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    std::string folder = folderOf(absolute);
    char real[PATH_MAX];
    if (!folder.empty() && ::realpath(folder.c_str(), real)) return joinPath(real, absolute.substr(absolute.find_last_of('/') + 1));
    return absolute;
}

// ---- the files written beside the database ----

class FileWatch : public disk::Watcher {
public:
    void writing(int fd, int64_t at, size_t size) override {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return;
        if (at < 0) at = (::fcntl(fd, F_GETFL) & O_APPEND) ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
        std::string old;
        if (at < st.st_size) {
            // The descriptor may be open for writing only.
            const int in = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
            old.resize(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), st.st_size - at)));
            const ssize_t got = in >= 0 ? ::pread(in, old.data(), old.size(), at) : -1;
            old.resize(got > 0 ? static_cast<size_t>(got) : 0);
            if (in >= 0) ::close(in);
        }
        journal->add(Step::Data, st.st_dev, st.st_ino, at, st.st_size, fdPath(fd), {}, old);
    }
    void synced(int fd) override {
        struct stat st {};
        if (::fstat(fd, &st) == 0) journal->add(Step::Synced, st.st_dev, st.st_ino, 0, 0, fdPath(fd));
    }
    void made(int fd) override {
        struct stat st {};
        if (::fstat(fd, &st) == 0) journal->add(Step::Made, st.st_dev, st.st_ino, 0, 0, fdPath(fd));
    }
    void replacing(const std::string& path) override {
        const std::string name = canonical(path);
        const std::string saved = journal->save(name);
        std::lock_guard lock(guard_);
        saved_[name] = saved;
    }
    void renamed(const std::string& from, const std::string& to) override {
        const std::string name = canonical(to);
        journal->add(Step::Renamed, 0, 0, 0, 0, canonical(from), name, takeSaved(name));
    }
    void removed(const std::string& path) override {
        const std::string name = canonical(path);
        journal->add(Step::Removed, 0, 0, 0, 0, name, {}, takeSaved(name));
    }
    void folderSynced(const std::string& folder) override {
        char real[PATH_MAX];
        journal->add(Step::FolderSynced, 0, 0, 0, 0, ::realpath(folder.c_str(), real) ? std::string(real) : folder);
    }

private:
    std::string takeSaved(const std::string& name) {
        std::lock_guard lock(guard_);
        auto it = saved_.find(name);
        if (it == saved_.end()) return {};
        std::string saved = std::move(it->second);
        saved_.erase(it);
        return saved;
    }
    std::mutex guard_;
    std::map<std::string, std::string> saved_;
};

// ---- SQLite's files: a VFS over the unix one ----

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // the unix VFS's file, right after this one
    std::string* path;
    uint64_t dev, ino;
    bool noted;  // the database, its WAL or its journal
};
static_assert(sizeof(ShimFile) % 8 == 0);

sqlite3_vfs* unixVfs = nullptr;

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return shim(f)->real; }

// Before the bytes from `offset` on (to `end`) change: what they are now, and the length.
void noteChange(ShimFile* f, sqlite3_int64 offset, sqlite3_int64 end) {
    sqlite3_int64 size = 0;
    if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) return;
    std::string old;
    if (offset < size) {
        old.resize(static_cast<size_t>(std::min(end, size) - offset));
        (void)f->real->pMethods->xRead(f->real, old.data(), static_cast<int>(old.size()), offset);
    }
    journal->add(Step::Data, f->dev, f->ino, offset, size, *f->path, {}, old);
}

int shimClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods->xClose(real(f));
    delete shim(f)->path;
    return rc;
}
int shimRead(sqlite3_file* f, void* into, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), into, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* bytes, int amount, sqlite3_int64 offset) {
    if (shim(f)->noted) noteChange(shim(f), offset, offset + amount);
    return real(f)->pMethods->xWrite(real(f), bytes, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (shim(f)->noted) noteChange(shim(f), size, INT64_MAX);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    if (rc == SQLITE_OK && shim(f)->noted) journal->add(Step::Synced, shim(f)->dev, shim(f)->ino, 0, 0, *shim(f)->path);
    return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shimUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shimCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void shimShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shimShmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); }

const sqlite3_io_methods shimMethods = {
    3,         shimClose,       shimRead,      shimWrite,       shimTruncate,
    shimSync,  shimFileSize,    shimLock,      shimUnlock,      shimCheckReservedLock,
    shimFileControl, shimSectorSize, shimDeviceCharacteristics, shimShmMap, shimShmLock,
    shimShmBarrier,  shimShmUnmap,   shimFetch, shimUnfetch,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    ShimFile* f = shim(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    std::memset(f->real, 0, static_cast<size_t>(unixVfs->szOsFile));
    const int rc = unixVfs->xOpen(unixVfs, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        return rc;
    }
    struct stat st {};
    f->noted = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) && ::stat(name, &st) == 0;
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    f->path = new std::string(name ? canonical(name) : std::string());
    f->base.pMethods = &shimMethods;
    return SQLITE_OK;
}

void installVfs() {
    static sqlite3_vfs vfs;
    unixVfs = sqlite3_vfs_find("unix");
    vfs = *unixVfs;
    vfs.pNext = nullptr;
    vfs.zName = "rv-power-cut";
    vfs.pAppData = nullptr;
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + unixVfs->szOsFile;
    vfs.xOpen = shimOpen;
    // The rest as the unix VFS does them, which finds its own data in its own object.
    vfs.xDelete = [](sqlite3_vfs*, const char* n, int d) { return unixVfs->xDelete(unixVfs, n, d); };
    vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* o) { return unixVfs->xAccess(unixVfs, n, f, o); };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int s, char* o) { return unixVfs->xFullPathname(unixVfs, n, s, o); };
    vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return unixVfs->xDlOpen(unixVfs, n); };
    vfs.xDlError = [](sqlite3_vfs*, int n, char* o) { unixVfs->xDlError(unixVfs, n, o); };
    vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return unixVfs->xDlSym(unixVfs, h, s); };
    vfs.xDlClose = [](sqlite3_vfs*, void* h) { unixVfs->xDlClose(unixVfs, h); };
    vfs.xRandomness = [](sqlite3_vfs*, int n, char* o) { return unixVfs->xRandomness(unixVfs, n, o); };
    vfs.xSleep = [](sqlite3_vfs*, int us) { return unixVfs->xSleep(unixVfs, us); };
    vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return unixVfs->xCurrentTime(unixVfs, t); };
    vfs.xGetLastError = [](sqlite3_vfs*, int n, char* o) { return unixVfs->xGetLastError(unixVfs, n, o); };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return unixVfs->xCurrentTimeInt64(unixVfs, t); };
    vfs.xSetSystemCall = [](sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p) { return unixVfs->xSetSystemCall(unixVfs, n, p); };
    vfs.xGetSystemCall = [](sqlite3_vfs*, const char* n) { return unixVfs->xGetSystemCall(unixVfs, n); };
    vfs.xNextSystemCall = [](sqlite3_vfs*, const char* n) { return unixVfs->xNextSystemCall(unixVfs, n); };
    sqlite3_vfs_register(&vfs, 1);
}

// ---- the cut ----

std::vector<Entry> readJournal(const std::string& folder) {
    std::vector<Entry> entries;
    std::string bytes;
    if (FILE* in = std::fopen(joinPath(folder, kJournal).c_str(), "rb")) {
        char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
        std::fclose(in);
    }
    for (size_t at = 0; at + sizeof(Head) <= bytes.size();) {
        Entry e;
        std::memcpy(&e.head, bytes.data() + at, sizeof(Head));
        at += sizeof(Head);
        const size_t rest = size_t{e.head.pathSize} + e.head.toSize + e.head.dataSize;
        if (at + rest > bytes.size()) break;
        e.path = bytes.substr(at, e.head.pathSize);
        e.to = bytes.substr(at + e.head.pathSize, e.head.toSize);
        e.data = bytes.substr(at + e.head.pathSize + e.head.toSize, e.head.dataSize);
        at += rest;
        entries.push_back(std::move(e));
    }
    return entries;
}

bool sameFile(const std::string& path, const Head& h) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == h.dev && st.st_ino == h.ino;
}

// Where the file of an entry is now: at its path, else by its inode in one of the folders the
// journal names (renamed since), else nowhere (removed: what it held no longer matters).
std::string whereNow(const Entry& e, const std::set<std::string>& folders) {
    if (sameFile(e.path, e.head)) return e.path;
    for (const std::string& folder : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        std::string found;
        while (const dirent* d = ::readdir(dir))
            if (d->d_ino == e.head.ino && sameFile(joinPath(folder, d->d_name), e.head)) {
                found = joinPath(folder, d->d_name);
                break;
            }
        ::closedir(dir);
        if (!found.empty()) return found;
    }
    return {};
}

void undoData(const Entry& e, const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::ftruncate(fd, e.head.size) != 0 ||
        (!e.data.empty() && ::pwrite(fd, e.data.data(), e.data.size(), e.head.offset) != static_cast<ssize_t>(e.data.size())))
        std::abort();  // the cut would be no cut
    ::close(fd);
}

// Undoes every step of the journal that no later sync made durable, the latest first; how many.
int undoUnsynced(const std::string& journalFolder) {
    const std::vector<Entry> entries = readJournal(journalFolder);
    std::set<std::string> folders{journalFolder};
    for (const Entry& e : entries) {
        for (const std::string* p : {&e.path, &e.to})
            if (!p->empty() && e.head.step != Step::FolderSynced) folders.insert(folderOf(*p));
    }
    // Walking back: a file synced later, or a folder synced later, keeps what came before.
    std::set<std::pair<uint64_t, uint64_t>> syncedFiles;
    std::set<std::string> syncedFolders;
    int undone = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const Entry& e = *it;
        const std::string& named = e.head.step == Step::Renamed ? e.to : e.path;
        const bool durable = e.head.step == Step::Data ? syncedFiles.count({e.head.dev, e.head.ino}) > 0
                                                       : syncedFolders.count(folderOf(named)) > 0;
        switch (e.head.step) {
            case Step::Synced: syncedFiles.insert({e.head.dev, e.head.ino}); continue;
            case Step::FolderSynced: syncedFolders.insert(e.path); continue;
            default: break;
        }
        if (durable) continue;
        ++undone;
        switch (e.head.step) {
            case Step::Data:
                if (const std::string now = whereNow(e, folders); !now.empty()) undoData(e, now);
                break;
            case Step::Made:
                if (sameFile(e.path, e.head)) ::unlink(e.path.c_str());
                break;
            case Step::Renamed:
                ::rename(e.to.c_str(), e.path.c_str());
                if (!e.data.empty()) ::rename(e.data.c_str(), e.to.c_str());
                break;
            case Step::Removed:
                if (!e.data.empty()) ::rename(e.data.c_str(), e.path.c_str());
                break;
            default: break;
        }
    }
    return undone;
}

}  // namespace

PowerCut cutPower(const std::function<void()>& work, CommitSync sync) {
    closeThreadStorage();
    char folder[] = "/tmp/rv-power-cut-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    Child child([&](Child&) {
        setCommitSync(sync);
        journal = new Journal(folder);  // the child's for the rest of its life
        installVfs();
        static FileWatch watch;
        disk::setWatcher(&watch);
        // Open on this thread as a program's frame keeps it: a procedure thread that ends is then
        // not the last to close the database, whose close would checkpoint (and sync) the WAL.
        (void)Database::forFolder(workingFolder(), false);
        clearError();
        work();
        ::kill(::getpid(), SIGKILL);  // the power goes
    });
    PowerCut cut;
    cut.killed = child.wait() == -1;
    cut.undone = undoUnsynced(folder);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return cut;
}

}  // namespace rv::storage::testing
