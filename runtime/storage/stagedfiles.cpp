// The file steps that belong to transactions (exportunit.h): the data folder's pending files, the
// staged writes, moves, removals and INI edits carried out after their commit, and the new files
// noted before theirs.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "runtime/base/decimal.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/strings.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"

namespace rv::storage {

namespace {

// Copies what `from` holds from `at` on onto `to`; 0 or an errno.
int copyInto(int from, int to, off_t at = 0) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        at += n;
        if (const int e = disk::write(to, {buffer, static_cast<size_t>(n)})) return e;
    }
}

// The size of a file, 0 when it does not exist; -1 (errno set) when it cannot be looked at.
int64_t sizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_size;
    return errno == ENOENT ? 0 : -1;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A file's modification time in nanoseconds as text, "" when it does not exist: with its size, what
// tells a file that nobody changed since a write was staged.
std::string modifiedOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

// FNV-1a, 64 bits: what a write staged is recognised by in its file once its temporary file is gone.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(std::string_view bytes) {
        for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    }
    std::string hex() const {
        char s[17];
        std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
        return s;
    }
};

// The hash of `length` bytes of the file from `at` on; "" when it has fewer.
std::string hashOfRange(const std::string& path, int64_t at, int64_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    Fnv f;
    char buffer[1 << 16];
    int64_t left = length;
    while (left > 0) {
        const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(std::min<int64_t>(left, sizeof buffer)), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        f.add({buffer, static_cast<size_t>(n)});
        at += n;
        left -= n;
    }
    ::close(fd);
    return left == 0 ? f.hex() : std::string();
}

// ---- which process staged a step: its host, number and start, so that a step of a process that
// has ended is told from one still at work (a number is given again to a later process) ----

std::string hostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    return host;
}

// The start of a process (clock ticks since boot, /proc/<pid>/stat's 22nd field); "" when it has none.
std::string startOf(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return {};
    const std::string_view stat(buffer, static_cast<size_t>(n));
    size_t at = stat.rfind(')');  // the name before it may hold blanks
    if (at == std::string_view::npos) return {};
    for (int field = 2; field < 22; ++field) {
        at = stat.find(' ', at + 1);
        if (at == std::string_view::npos) return {};
    }
    const size_t end = stat.find(' ', at + 1);
    return std::string(stat.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1));
}

// Worked out again in a forked child, which is a process of its own.
std::string thisProcess() {
    static std::mutex mutex;
    static long pid = 0;
    static std::string owner;
    std::lock_guard<std::mutex> lock(mutex);
    if (pid != ::getpid()) {
        pid = ::getpid();
        owner = hostName() + ":" + std::to_string(pid) + ":" + startOf(pid);
    }
    return owner;
}

// Whether the process that staged a step has ended. One of another host is taken to live: only a
// start on its own host can tell.
bool ownerEnded(const std::string& owner) {
    const size_t a = owner.rfind(':', owner.size());
    const size_t b = a == std::string::npos || a == 0 ? std::string::npos : owner.rfind(':', a - 1);
    if (b == std::string::npos) return false;
    if (owner.substr(0, b) != hostName()) return false;
    const long pid = std::strtol(owner.c_str() + b + 1, nullptr, 10);
    if (pid <= 0 || processEnded(pid)) return true;
    return startOf(pid) != owner.substr(a + 1);
}

// ---- the pending files: one row per file step of a transaction not yet carried out ----

struct PendingRecord {
    String<40> token;
    String<1> kind;
    Decimal<15, 0> offset;  // a write: the file's size when staged
    Decimal<15, 0> length;  // a write: the length of its new bytes
    String<16> hash;        // a write: their hash
    String<24> modified;    // a write: the file's modification time when staged
    String<80> owner;       // the process that staged it
};
static_assert(sizeof(PendingRecord) == 40 + 1 + 8 + 8 + 16 + 24 + 80);

constexpr const char* kPendingTable = "RV$PENDINGFILES";
enum PendingMemo { kTarget, kSource };

// The kinds of step besides the writes (WriteMode's letters).
constexpr char kMove = 'M', kRemove = 'D', kIni = 'I', kNewFile = 'N';

const TableDef& pendingDef() {
    static const TableDef def = TableBuilder(kPendingTable, "PEF")
                                    .string("TOKEN", 40)
                                    .string("KIND", 1)
                                    .decimal("OFFSET", 15, 0)
                                    .decimal("LENGTH", 15, 0)
                                    .string("HASH", 16)
                                    .string("MODIFIED", 24)
                                    .string("OWNER", 80)
                                    .key("TOKEN_KEY", {"TOKEN"}, key::Primary)
                                    .memo("TARGET", 1 << 16)
                                    .memo("SOURCE", 1 << 20)
                                    .build();
    return def;
}

PendingRecord& pendingRecord(Table& t) { return *reinterpret_cast<PendingRecord*>(t.record()); }

// The pending files of a folder's database, opened (made when `make`): 0, or the runtime error.
int openPending(Table& t, const std::string& folder, bool make) {
    t.nameAs(folder.empty() ? std::string(kPendingTable) : joinPath(folder, kPendingTable));
    int rc = t.open();
    if (rc == err::FileNotFound && make) {
        if ((rc = t.create()) == 0) rc = t.open();
    }
    return rc;
}

// The pending files of a folder's database into `into`, unless it has them already (made when
// missing): 0, or the runtime error.
int joinPending(std::unique_ptr<Table>& into, const std::string& folder) {
    if (into) return 0;
    auto t = std::make_unique<Table>(pendingDef());
    if (const int rc = openPending(*t, folder, true)) return rc;
    into = std::move(t);
    return 0;
}

// Tokens sort in the order the steps were staged: the clock, then the process and its count.
std::string newToken() {
    static std::atomic<unsigned> counter{0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char s[48];
    std::snprintf(s, sizeof s, "%020lld-%010ld-%06u",
                  static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec, static_cast<long>(::getpid()),
                  counter++ % 1000000);
    return s;
}

// A new row of the given kind in the buffer (the caller sets the rest and adds it).
void newRow(Table& t, char kind, const std::string& target, std::string& token) {
    t.clearRecord();
    PendingRecord& r = pendingRecord(t);
    token = newToken();
    r.token = token;
    r.kind = std::string(1, kind);
    r.owner = thisProcess();
    t.memo(kTarget) = target;
}

int readRow(Table& t, const std::string& token) {
    t.clearRecord();
    pendingRecord(t).token = token;
    return t.get(0);
}

// The steps this thread staged in its open transaction. Its connection sees their rows before the
// commit, and they are not to be carried out before it: a second write to a file in one
// transaction follows the first.
struct OpenStep {
    uint64_t transaction;
    std::string token, target;
    char kind;
    int64_t length;
};

std::vector<OpenStep>& openSteps() {
    thread_local std::vector<OpenStep> steps;
    const uint64_t now = transactionNumber();
    std::erase_if(steps, [&](const OpenStep& s) { return s.transaction != now; });
    return steps;
}

void noteOpenStep(const std::string& token, const std::string& target, char kind, int64_t length) {
    if (const uint64_t now = transactionNumber()) openSteps().push_back({now, token, target, kind, length});
}

bool isOpenStep(const std::string& token) {
    const std::vector<OpenStep>& steps = openSteps();
    return std::any_of(steps.begin(), steps.end(), [&](const OpenStep& s) { return s.token == token; });
}

// The size the file will have once the writes staged to it in the open transaction are carried
// out, from its size now.
int64_t sizeAfterOpenWrites(const std::string& target, int64_t size) {
    for (const OpenStep& s : openSteps()) {
        if (s.target != target) continue;
        if (s.kind == static_cast<char>(WriteMode::Replace)) size = s.length;
        else if (s.kind == static_cast<char>(WriteMode::Extend) || s.kind == static_cast<char>(WriteMode::Append)) size += s.length;
    }
    return size;
}

// ---- the INI edits as a row keeps them: one edit a line, its fields separated by tabs, each with
// '%', tab and line breaks written as %25, %09, %0A and %0D ----

std::string escaped(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '%') out += "%25";
        else if (c == '\t') out += "%09";
        else if (c == '\n') out += "%0A";
        else if (c == '\r') out += "%0D";
        else out += c;
    }
    return out;
}

std::string unescaped(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const std::string_view code = s.substr(i + 1, 2);
            const char c = code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : code == "0D" ? '\r' : 0;
            if (c) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string editsText(const std::vector<IniEdit>& edits) {
    std::string text;
    for (const IniEdit& e : edits)
        text += std::string(1, static_cast<char>(e.kind)) + "\t" + escaped(e.section) + "\t" + escaped(e.key) + "\t" + escaped(e.value) + "\n";
    return text;
}

std::vector<IniEdit> editsOf(std::string_view text) {
    std::vector<IniEdit> edits;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string fields[4];
        for (int f = 0; f < 4; ++f) {
            const size_t tab = f < 3 ? line.find('\t') : std::string_view::npos;
            fields[f] = unescaped(line.substr(0, tab));
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        }
        if (fields[0].size() != 1) continue;
        edits.push_back({static_cast<IniEdit::Kind>(fields[0][0]), fields[1], fields[2], fields[3]});
    }
    return edits;
}

// ---- carrying a step out: anyone may do it, as often as it takes ----

// How a step came out: done (or found done), not done now (an errno), or lost: a write whose
// temporary file someone removed while its file is as it was when the write was staged.
struct Carried {
    int error = 0;
    bool lost = false;
};

// Whether the file shows the write: the staged bytes where the row says they go.
bool shows(WriteMode mode, const std::string& target, const PendingRecord& r) {
    const int64_t length = Dec(r.length).toInt(), offset = Dec(r.offset).toInt();
    if (mode == WriteMode::Replace) return sizeOf(target) == length && hashOfRange(target, 0, length) == r.hash.clip();
    return sizeOf(target) >= offset + length && hashOfRange(target, offset, length) == r.hash.clip();
}

// A write whose temporary file is there: put into the file. 0 or an errno.
int install(WriteMode mode, const std::string& target, const std::string& temp, int64_t offset, const struct stat& staged) {
    if (mode == WriteMode::Append) {
        std::string bytes;
        const int in = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return errno == ENOENT ? 0 : errno;
        bytes.resize(static_cast<size_t>(staged.st_size));
        ssize_t got = 0;
        while (got < staged.st_size) {
            const ssize_t n = ::pread(in, bytes.data() + got, bytes.size() - got, got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        const int readError = got == staged.st_size ? 0 : (errno ? errno : EIO);
        ::close(in);
        if (readError) return readError;
        const int out = openOrMake(target, O_WRONLY | O_CLOEXEC, newFileMode(target));
        if (out < 0) return errno;
        struct stat now {};
        int e = ::fstat(out, &now) != 0 ? errno : 0;
        // At the offset the row names, so that writing twice writes the same bytes once; a file
        // that has become shorter meanwhile (changed by other hands) gets them at its end.
        const off_t at = now.st_size >= offset ? offset : now.st_size;
        if (e == 0) e = disk::writeAt(out, bytes, at);
        if (e == 0) e = disk::sync(out);
        if (::close(out) != 0 && e == 0) e = errno;
        if (e != 0) return e;
        if (const int gone = disk::remove(temp); gone != 0 && gone != ENOENT) return gone;
        return disk::syncFolderOf(target);
    }
    if (mode == WriteMode::Extend && sizeOf(target) != offset) {
        // The file changed by other hands since the run read it (taken away by the accounting
        // system, say): the run's own lines, from the offset on, follow what it holds now.
        const int current = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (current < 0 && errno != ENOENT) return errno;
        struct stat old {};
        if (current >= 0) ::fstat(current, &old);
        FileReplacement again;
        int e = again.begin(target, current >= 0 ? &old : nullptr, staged.st_mode & 07777);
        if (e == 0 && current >= 0) e = copyInto(current, again.fd());
        if (current >= 0) ::close(current);
        if (e == 0) {
            const int tail = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
            e = tail < 0 ? errno : copyInto(tail, again.fd(), offset);
            if (tail >= 0) ::close(tail);
        }
        if (e == 0) e = again.commit();
        if (e != 0) return e;
        if (const int gone = disk::remove(temp); gone != 0 && gone != ENOENT) return gone;
        return 0;
    }
    if (const int e = disk::rename(temp, target)) return e == ENOENT ? 0 : e;
    return disk::syncFolderOf(target);
}

WriteMode writeModeOf(char kind) { return kind == 'A' ? WriteMode::Append : kind == 'E' ? WriteMode::Extend : WriteMode::Replace; }

// A move of a file or a folder, never over another: done when the source is gone and the target
// there; lost when both are gone.
Carried move(const std::string& from, const std::string& to) {
    if (const int e = faultAt("steps.move")) return {e};
    if (exists(from)) {
        if (const int e = disk::renameWithoutReplacing(from, to)) return {e};
        if (const int e = disk::syncFolderOf(to)) return {e};
        return {folderOf(from) == folderOf(to) ? 0 : disk::syncFolderOf(from)};
    }
    return {0, !exists(to)};
}

// A file, or a folder with all it holds; gone already is done.
int removeStep(const std::string& path) {
    if (const int e = faultAt("steps.remove")) return e;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (ec) return ec.value();
    } else if (const int e = disk::remove(path); e != 0 && e != ENOENT) {
        return e;
    }
    return disk::syncFolderOf(path);
}

int iniStep(const std::string& file, std::string_view edits) {
    if (const int e = faultAt("steps.ini")) return e;
    if (editIni(editsOf(edits), file)) return 0;
    const int e = fileErrorCode();
    clearError();
    return e > 0 ? e : EIO;
}

Carried carryOut(const PendingRecord& r, const std::string& target, const std::string& source) {
    const char kind = r.kind.clip().empty() ? 'R' : r.kind.clip()[0];
    switch (kind) {
        case kMove: return move(source, target);
        case kRemove: return {removeStep(target)};
        case kIni: return {iniStep(target, source)};
        case kNewFile: return {};  // not carried out: undone, once its process has ended (sweep)
        default: break;
    }
    struct stat staged {};
    if (::stat(source.c_str(), &staged) != 0) {
        if (errno != ENOENT) return {errno};
        // The temporary file is gone: renamed into the file, or removed once its bytes were in it;
        // or taken away by other hands, which the file shows when it is as it was.
        const WriteMode mode = writeModeOf(kind);
        if (r.hash.blank() || shows(mode, target, r)) return {};
        const bool unchanged = sizeOf(target) == Dec(r.offset).toInt() && modifiedOf(target) == r.modified.clip();
        return {0, unchanged};
    }
    if (const int e = faultAt("export.install")) return {e};
    return {install(writeModeOf(kind), target, source, Dec(r.offset).toInt(), staged)};
}

// One step carried out by its token, as anyone carries it out: in a transaction of its own (so that
// two stations never carry out one step at once) or in the caller's, the row read again under it
// (gone: another did it), the step carried out and its row removed. A lost write's row is removed
// only when it can be told (`tell`); a new file's only when `sweep` (its process has ended: the
// file was never registered, and goes).
struct OneOutcome {
    int error = 0;              // an errno of the file (the row stays), or a runtime error (`table`)
    bool table = false;
    bool lost = false;
    std::string target, source;
};

OneOutcome carryOutOne(Table& t, const std::string& token, bool tell, bool sweep) {
    OneOutcome out;
    const bool own = !inTransaction();
    if (own) {
        if (const int rc = beginTransaction({&t})) {
            out.error = rc;
            out.table = true;
            return out;
        }
    }
    auto end = [&](bool keep) {
        if (!own) return 0;
        return keep ? commitTransaction() : rollbackTransaction();
    };
    if (readRow(t, token) != 0) {
        clearError();
        end(false);
        return out;
    }
    const PendingRecord r = pendingRecord(t);
    out.target = t.memo(kTarget);
    out.source = t.memo(kSource);
    const bool newFile = r.kind.clip() == std::string(1, kNewFile);
    if (newFile && !(sweep && ownerEnded(r.owner.clip()))) {
        end(false);
        return out;
    }
    Carried c;
    if (newFile) {
        // Never registered: the file goes, and what a program that wrote it by its path left
        // beside it (the temporary file of its replacement).
        c.error = removeStep(out.target);
        if (c.error == 0) removeLeftReplacements(out.target);
    }
    else c = carryOut(r, out.target, out.source);
    if (c.error != 0 || (c.lost && !tell)) {
        end(false);
        out.error = c.error;
        return out;
    }
    if (!newFile) (void)faultAt("export.carried");
    if (const int erased = t.erase(); erased != 0 && erased != err::RecordNotAvailable) {
        end(false);
        out.error = erased;
        out.table = true;
        return out;
    }
    if (const int committed = end(true)) {
        // The step is done; its row goes with the next start, which finds it done.
        clearError();
        (void)committed;
    }
    out.lost = c.lost;
    return out;
}

// Carries out the pending steps of the open table, every one or those to `target`, in the order
// they were staged. A lost write goes into `lost` (and its row with it), or stays when there is no
// `lost` to tell it. 0, or the first failure: an errno of a file (its row stays), or a runtime
// error of the table (`tableFailed`).
int carryOutPending(Table& t, const std::string* target, std::vector<LostWrite>* lost, bool sweep, bool& tableFailed) {
    tableFailed = false;
    std::vector<std::string> tokens;
    int rc = t.set();
    while (rc == 0 && (rc = t.next()) == 0) {
        if (target && t.memo(kTarget) != *target) continue;
        if (isOpenStep(pendingRecord(t).token.clip())) continue;
        tokens.push_back(pendingRecord(t).token.clip());
    }
    if (rc != 0 && rc != err::RecordNotAvailable) {
        tableFailed = true;
        return rc;
    }
    clearError();
    int first = 0;
    for (const std::string& token : tokens) {
        const OneOutcome o = carryOutOne(t, token, lost != nullptr, sweep);
        if (o.table) {
            tableFailed = true;
            return o.error;
        }
        if (o.error != 0 && first == 0) first = o.error;
        if (o.lost) lost->push_back({o.target, o.source});
    }
    clearError();
    return first;
}

// ---- the rows of an earlier version (RV$PENDINGWRITES: writes without their hash), carried out
// once and the table dropped ----

struct LegacyRecord {
    String<40> token;
    String<1> mode;
    Decimal<15, 0> offset;
};

int finishLegacyWrites(const std::string& folder) {
    static const TableDef def = TableBuilder("RV$PENDINGWRITES", "PEN")
                                    .string("TOKEN", 40)
                                    .string("MODE", 1)
                                    .decimal("OFFSET", 15, 0)
                                    .key("TOKEN_KEY", {"TOKEN"}, key::Primary)
                                    .memo("TARGET", 1 << 16)
                                    .memo("TEMP", 1 << 16)
                                    .build();
    Table t(def);
    t.nameAs(folder.empty() ? std::string("RV$PENDINGWRITES") : joinPath(folder, "RV$PENDINGWRITES"));
    if (t.open() != 0) {
        clearError();
        return 0;
    }
    int first = 0;
    t.set();
    while (t.next() == 0) {
        const LegacyRecord& r = *reinterpret_cast<LegacyRecord*>(t.record());
        const std::string mode = r.mode.clip();
        struct stat staged {};
        const std::string temp = t.memo(1);
        int e = 0;
        if (::stat(temp.c_str(), &staged) == 0)
            e = install(writeModeOf(mode.empty() ? 'R' : mode[0]), t.memo(0), temp, Dec(r.offset).toInt(), staged);
        if (e != 0) {
            if (first == 0) first = e;
            continue;
        }
        (void)t.erase();
    }
    const bool empty = t.records() == 0;
    t.close();
    if (empty) (void)t.removeFile();
    clearError();
    return first;
}

}  // namespace

// ---- the staging journal: the files this process stages writes to, noted before a temporary file
// is made beside one (revikon.holds/~staged.<host>.<pid>.<start>, a line per file), so that the
// start finds the temporary files of a transaction that never committed: no row names them, and
// the file they were for may never be written again ----

constexpr std::string_view kJournalPrefix = "~staged.";

std::string journalFolder(const std::string& folder) { return joinPath(folder.empty() ? workingFolder() : folder, "revikon.holds"); }

void noteStaging(const std::string& folder, const std::string& target) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> noted;  // this process's, by folder and file
    static long notedBy = 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (notedBy != ::getpid()) noted.clear(), notedBy = ::getpid();  // a forked child is another process
    if (!noted.insert({folder, target}).second) return;
    const std::string dir = journalFolder(folder);
    makeFolder(dir, kOfficeFolderMode);
    std::string owner = thisProcess();
    std::replace(owner.begin(), owner.end(), ':', '.');
    const int fd = openOrMake(joinPath(dir, std::string(kJournalPrefix) + owner), O_WRONLY | O_APPEND | O_CLOEXEC, kOfficeFileMode);
    if (fd < 0) return;  // then a kill may leave a temporary file, which the next write to the file removes
    (void)disk::write(fd, target + "\n");
    ::close(fd);
}

// The journals of ended processes: for each file they name that no pending step still needs, the
// temporary files that ended processes left beside it go; then the journal.
void sweepStaging(const std::string& folder, Table& pending) {
    const std::string dir = journalFolder(folder);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> ended;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!name.starts_with(kJournalPrefix)) continue;
        const size_t b = name.rfind('.'), a = b == std::string::npos || b == 0 ? std::string::npos : name.rfind('.', b - 1);
        if (a == std::string::npos || a < kJournalPrefix.size()) continue;
        const std::string owner = name.substr(kJournalPrefix.size(), a - kJournalPrefix.size()) + ":" + name.substr(a + 1, b - a - 1) + ":" +
                                  name.substr(b + 1);
        if (ownerEnded(owner)) ended.push_back(joinPath(dir, name));
    }
    ::closedir(d);
    if (ended.empty()) return;
    std::set<std::string> needed;
    pending.set();
    while (pending.next() == 0) needed.insert(pending.memo(kTarget));
    clearError();
    for (const std::string& journal : ended) {
        std::string text;
        const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        ::close(fd);
        bool kept = false;
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string target = text.substr(at, end - at);
            if (target.empty()) continue;
            if (needed.count(target)) kept = true;
            else removeLeftReplacements(target);
        }
        if (!kept) (void)disk::remove(journal);
    }
}

// ---- StagedWrite ----

StagedWrite::StagedWrite(std::string path, WriteMode mode) : path_(replacedFile(path)), mode_(mode) {}

StagedWrite::~StagedWrite() {
    // A staged row may have committed: its temporary file is then the row's to carry out.
    if (!staged_) abandon();
    if (own_) own_->close();
}

int StagedWrite::join(Table& table) { return joinFolder(locateTable(table.openName()).folder); }

int StagedWrite::joinFolder(const std::string& folder) {
    if (pending_) return 0;
    if (const int rc = joinPending(own_, folder)) return rc;
    pending_ = own_.get();
    return 0;
}

Table* StagedWrite::table() { return pending_; }

int StagedWrite::fail(Step step, int error) {
    step_ = step;
    return error;
}

int StagedWrite::stage(std::string_view bytes) {
    return stageWith([&](const std::function<int(std::string_view)>& put) { return put(bytes); });
}

int StagedWrite::stageFile(const std::string& source) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(Step::Read, errno);
    const int e = stageWith([&](const std::function<int(std::string_view)>& put) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return 0;
            if (const int w = put({buffer, static_cast<size_t>(n)})) return w;
        }
    });
    ::close(in);
    return e;
}

int StagedWrite::stageWith(const std::function<int(const std::function<int(std::string_view)>&)>& writeNew) {
    abandon();
    step_ = Step::None;
    if (pending_) {
        bool tableFailed = false;
        if (const int e = carryOutPending(*pending_, &path_, nullptr, false, tableFailed))
            return fail(tableFailed ? Step::Table : Step::Finish, e);
        noteStaging(locateTable(pending_->openName()).folder, path_);
    }
    removeLeftReplacements(path_);

    struct stat old {};
    const int current = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (current < 0 && errno != ENOENT) return fail(Step::Read, errno);
    const bool existed = current >= 0;
    if (existed) ::fstat(current, &old);
    offset_ = existed ? old.st_size : 0;
    // Bytes appended after others appended in the same transaction go where those end.
    if (mode_ == WriteMode::Append && pending_) offset_ = sizeAfterOpenWrites(path_, offset_);
    const std::string modified = existed ? modifiedOf(path_) : std::string();
    // A new file, and the bytes staged for appending (which another station of the office may carry
    // out), get the mode of a file the office makes there.
    FileReplacement out;
    int e = out.begin(path_, existed && mode_ != WriteMode::Append ? &old : nullptr, newFileMode(path_));
    if (e == 0 && existed && mode_ == WriteMode::Extend) e = copyInto(current, out.fd());
    if (existed) ::close(current);
    if (e == 0) e = faultAt("export.write");
    Fnv hash;
    int64_t length = 0;
    if (e == 0) e = writeNew([&](std::string_view piece) {
        hash.add(piece);
        length += static_cast<int64_t>(piece.size());
        return disk::write(out.fd(), piece);
    });
    if (e != 0) return fail(Step::Write, e);
    // The temporary file's bytes, and its name in the folder before a row names it: once the row
    // is committed, a power cut must leave the file that the row carries out.
    if ((e = faultAt("export.sync")) != 0 || (e = out.sync()) != 0 || (pending_ && (e = disk::syncFolderOf(path_)) != 0))
        return fail(Step::Sync, e);
    temp_ = out.release();
    if (!pending_) return 0;

    Table& t = *pending_;
    newRow(t, static_cast<char>(mode_), path_, token_);
    PendingRecord& r = pendingRecord(t);
    r.offset = Dec(offset_);
    r.length = Dec(length);
    r.hash = hash.hex();
    r.modified = modified;
    t.memo(kSource) = temp_;
    if (faultAt("export.row")) return fail(Step::Table, failWith(err::FileSystemError, kPendingTable));
    if (const int rc = t.add()) return fail(Step::Table, rc);
    staged_ = true;
    noteOpenStep(token_, path_, static_cast<char>(mode_), length);
    return 0;
}

int StagedWrite::finish() {
    if (temp_.empty()) return 0;
    if (!pending_ || !staged_) {
        // No row: the rename alone is whole or nothing.
        struct stat staged {};
        int e = ::stat(temp_.c_str(), &staged) != 0 ? errno : faultAt("export.install");
        if (e == 0) e = install(mode_, path_, temp_, offset_, staged);
        if (e != 0) disk::remove(temp_);
        temp_.clear();
        if (e == 0) (void)faultAt("export.carried");
        return e;
    }
    temp_.clear();
    staged_ = false;
    const OneOutcome o = carryOutOne(*pending_, token_, false, false);
    return o.table ? EIO : o.error;
}

void StagedWrite::abandon() {
    if (!temp_.empty()) disk::remove(temp_);
    temp_.clear();
    staged_ = false;
}

// ---- FileSteps ----

FileSteps::FileSteps() = default;

FileSteps::~FileSteps() {
    if (!committed_) abandon();
    writes_.clear();
    if (pending_) pending_->close();
}

int FileSteps::join(Table& table) { return joinFolder(locateTable(table.openName()).folder); }

int FileSteps::joinFolder(const std::string& folder) { return joinPending(pending_, folder); }

Table* FileSteps::table() { return pending_.get(); }

int FileSteps::failed(std::string text, int error) {
    failure_ = std::move(text);
    return error;
}

int FileSteps::addRow(char kind, const std::string& target, const std::string& source) {
    if (!pending_) return failed("Filendringene er ikke knyttet til dataene.", failWith(err::FileNotOpen, kPendingTable));
    Table& t = *pending_;
    std::string token;
    newRow(t, kind, target, token);
    t.memo(kSource) = source;
    if (faultAt("steps.row")) return failed("Feil i " + std::string(kPendingTable) + ".", failWith(err::FileSystemError, kPendingTable));
    if (const int rc = t.add()) return failed("Feil i " + std::string(kPendingTable) + " (feilkode " + std::to_string(rc) + ").", rc);
    tokens_.push_back(token);
    noteOpenStep(token, target, kind, 0);
    return 0;
}

int FileSteps::write(const std::string& path, WriteMode mode, std::string_view bytes) {
    if (!pending_) return failed("Filendringene er ikke knyttet til dataene.", failWith(err::FileNotOpen, kPendingTable));
    auto w = std::make_unique<StagedWrite>(path, mode);
    w->pending_ = pending_.get();
    if (const int e = w->stage(bytes)) {
        return failed((w->failedStep() == StagedWrite::Step::Table ? "Feil i " + std::string(kPendingTable)
                                                                    : "Filen " + w->path() + " kan ikke skrives: " + norwegianReason(e)) + ".",
                      e);
    }
    tokens_.push_back(w->token_);
    writes_.push_back(std::move(w));
    return 0;
}

int FileSteps::copy(const std::string& path, const std::string& source) {
    if (!pending_) return failed("Filendringene er ikke knyttet til dataene.", failWith(err::FileNotOpen, kPendingTable));
    auto w = std::make_unique<StagedWrite>(path, WriteMode::Replace);
    w->pending_ = pending_.get();
    if (const int e = w->stageFile(nativePath(source))) {
        return failed((w->failedStep() == StagedWrite::Step::Table ? "Feil i " + std::string(kPendingTable)
                       : w->failedStep() == StagedWrite::Step::Read ? "Filen " + source + " kan ikke leses: " + norwegianReason(e)
                                                                    : "Filen " + w->path() + " kan ikke skrives: " + norwegianReason(e)) + ".",
                      e);
    }
    tokens_.push_back(w->token_);
    writes_.push_back(std::move(w));
    return 0;
}

int FileSteps::move(const std::string& from, const std::string& to) { return addRow(kMove, nativePath(to), nativePath(from)); }

int FileSteps::remove(const std::string& path) { return addRow(kRemove, nativePath(path), {}); }

int FileSteps::editIni(const std::string& file, const std::vector<IniEdit>& edits) {
    return addRow(kIni, iniPath(file), editsText(edits));
}

int FileSteps::finish() {
    committed_ = true;
    for (auto& w : writes_) w->staged_ = false, w->temp_.clear();  // their rows carry them out now
    writes_.clear();
    if (!pending_ || tokens_.empty()) return 0;
    // Every step in one transaction, its rows removed with one commit: a kill before it leaves them
    // all to the next start, which finds the steps done so far done.
    int first = 0;
    bool tableFailed = false;
    const int begun = beginTransaction({pending_.get()});
    for (const std::string& token : tokens_) {
        const OneOutcome o = begun == 0 ? carryOutOne(*pending_, token, false, false) : OneOutcome{begun, true, false, {}, {}};
        tableFailed = tableFailed || o.table;
        if (o.error == 0 || first != 0) continue;
        first = o.table ? EIO : o.error;
        failed((o.target.empty() ? std::string("En filendring") : "Endringen av " + o.target) + " kunne ikke gjøres ferdig: " +
                   norwegianReason(first) + ". Den gjøres ferdig neste gang programmet startes.",
               first);
    }
    if (begun == 0) {
        if (tableFailed) rollbackTransaction();
        else if (commitTransaction() != 0) clearError();  // done; the rows go with the next start
    }
    tokens_.clear();
    clearError();
    return first;
}

void FileSteps::handOver() {
    committed_ = true;
    for (auto& w : writes_) w->staged_ = false, w->temp_.clear();  // their rows carry them out
    writes_.clear();
    tokens_.clear();
    if (pending_) pending_->close();
}

void FileSteps::abandon() {
    for (auto& w : writes_) w->abandon();
    writes_.clear();
    tokens_.clear();
}

// ---- NewFile ----

NewFile::NewFile() = default;

NewFile::~NewFile() { abandon(); }

NewFile::NewFile(NewFile&& other) noexcept { *this = std::move(other); }

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        abandon();
        pending_ = std::move(other.pending_);
        path_ = std::move(other.path_);
        token_ = std::move(other.token_);
        fd_ = std::exchange(other.fd_, -1);
        synced_ = std::exchange(other.synced_, false);
        other.path_.clear();
        other.token_.clear();
    }
    return *this;
}

int NewFile::make(Table& table, const std::string& path) { return makeIn(locateTable(table.openName()).folder, path); }

int NewFile::makeIn(const std::string& folder, const std::string& path) {
    abandon();
    if (inTransaction()) return failWith(err::TransactionActive, path);
    if (const int rc = joinPending(pending_, folder)) return rc;
    Table& t = *pending_;
    // The note first, committed: a process that ends after the file is made leaves a row that
    // names it, and the next start removes the file.
    std::string token;
    const std::string native = nativePath(path);
    newRow(t, kNewFile, native, token);
    if (const int e = faultAt("newfile.note")) return e;
    if (const int rc = t.add()) return rc;
    token_ = token;
    path_ = native;
    synced_ = false;
    if (const int e = faultAt("newfile.make")) return e;
    fd_ = disk::open(path_, O_WRONLY | O_CREAT | O_EXCL, newFileMode(path_));
    if (fd_ < 0) {
        const int e = errno;
        dropNote();
        path_.clear();
        return e;
    }
    setMode(path_, newFileMode(path_));  // whatever the umask
    return 0;
}

int NewFile::write(std::string_view bytes) {
    if (fd_ < 0) return EBADF;
    if (const int e = faultAt("newfile.write")) return e;
    synced_ = false;
    return disk::write(fd_, bytes);
}

int NewFile::copyFrom(const std::string& source) {
    if (fd_ < 0) return EBADF;
    if (const int e = faultAt("newfile.write")) return e;
    const int in = ::open(nativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    synced_ = false;
    const int e = copyInto(in, fd_);
    ::close(in);
    return e;
}

int NewFile::sync() {
    if (path_.empty()) return EBADF;
    if (synced_) return 0;  // nothing written through it since
    if (const int e = faultAt("newfile.sync")) return e;
    int fd = fd_;
    if (fd < 0 && (fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC)) < 0) return errno;
    int e = disk::sync(fd);
    if (fd != fd_) ::close(fd);
    if (e == 0) e = disk::syncFolderOf(path_);
    synced_ = e == 0;
    return e;
}

void NewFile::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int NewFile::confirm() {
    if (token_.empty() || !pending_) return failWith(err::FileNotOpen, kPendingTable);
    if (faultAt("newfile.confirm")) return failWith(err::FileSystemError, kPendingTable);
    if (const int rc = readRow(*pending_, token_)) return rc;
    return pending_->erase();
}

int NewFile::keep() {
    if (token_.empty() || !pending_) return failWith(err::FileNotOpen, kPendingTable);
    if (inTransaction()) return failWith(err::TransactionActive, path_);
    closeFile();
    if (const int rc = beginTransaction({pending_.get()})) return rc;
    if (const int rc = confirm()) {
        rollbackTransaction();
        return rc;
    }
    if (const int rc = commitTransaction()) return rc;
    token_.clear();
    return 0;
}

void NewFile::dropNote() {
    if (token_.empty() || !pending_) return;
    if (readRow(*pending_, token_) == 0) (void)pending_->erase();
    clearError();
    token_.clear();
}

void NewFile::abandon() {
    closeFile();
    if (token_.empty() || !pending_) {
        token_.clear();
        return;
    }
    // The note gone means the registration committed: the file is the register's now.
    if (inTransaction() || readRow(*pending_, token_) != 0) {
        clearError();
        token_.clear();
        path_.clear();
        return;
    }
    if (removeStep(path_) == 0) dropNote();
    token_.clear();
    path_.clear();
}

// ---- the start ----

int finishPendingWrites(const std::string& folder, const std::string& path, std::vector<LostWrite>* lost) {
    const int legacy = path.empty() ? finishLegacyWrites(folder) : 0;
    Table t(pendingDef());
    if (openPending(t, folder, false) != 0) {
        clearError();
        return legacy;
    }
    bool tableFailed = false;
    const std::string target = path.empty() ? std::string() : replacedFile(path);
    const int e = carryOutPending(t, path.empty() ? nullptr : &target, lost, path.empty(), tableFailed);
    if (path.empty() && !tableFailed) sweepStaging(folder, t);
    t.close();
    return e ? e : legacy;
}

int pendingFileSteps(const std::string& folder) {
    Table t(pendingDef());
    if (const int rc = openPending(t, folder, false)) {
        clearError();
        return rc == err::FileNotFound ? 0 : -1;
    }
    const int n = t.records();
    t.close();
    return n;
}

std::string lostWritesText(const std::vector<LostWrite>& lost) {
    std::string text;
    for (const LostWrite& l : lost) text += "|" + l.target;
    return " Disse filene ble ikke skrevet ferdig: det som skulle legges på plass i dem, ble fjernet før det ble gjort. Det som er "
           "merket som skrevet til dem, står ikke i filene:" + text;
}

}  // namespace rv::storage
