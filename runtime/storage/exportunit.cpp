#include "runtime/storage/exportunit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "runtime/base/decimal.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"

namespace rv::storage {

namespace {

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}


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

// ---- the pending writes: one row per write staged in a transaction and not yet carried out ----

struct PendingRecord {
    String<40> token;
    String<1> mode;
    Decimal<15, 0> offset;
};
static_assert(sizeof(PendingRecord) == 49);

constexpr const char* kPendingTable = "RV$PENDINGWRITES";
enum PendingMemo { kTarget, kTemp };

const TableDef& pendingDef() {
    static const TableDef def = TableBuilder(kPendingTable, "PEN")
                                    .string("TOKEN", 40)
                                    .string("MODE", 1)
                                    .decimal("OFFSET", 15, 0)
                                    .key("TOKEN_KEY", {"TOKEN"}, key::Primary)
                                    .memo("TARGET", 1 << 16)
                                    .memo("TEMP", 1 << 16)
                                    .build();
    return def;
}

PendingRecord& pendingRecord(Table& t) { return *reinterpret_cast<PendingRecord*>(t.record()); }

// The pending writes of a folder's database, opened (made when `make`): 0, or the runtime error.
int openPending(Table& t, const std::string& folder, bool make) {
    t.nameAs(folder.empty() ? std::string(kPendingTable) : joinPath(folder, kPendingTable));
    int rc = t.open();
    if (rc == err::FileNotFound && make) {
        if ((rc = t.create()) == 0) rc = t.open();
    }
    return rc;
}

// Carries out one write; 0 or an errno. Anyone may do it, as often as it takes: the temporary file
// is the sign that it is not done yet.
int carryOut(WriteMode mode, const std::string& target, const std::string& temp, int64_t offset) {
    struct stat staged {};
    if (::stat(temp.c_str(), &staged) != 0) return errno == ENOENT ? 0 : errno;
    if (const int e = faultAt("export.install")) return e;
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

WriteMode modeOf(const PendingRecord& r) {
    const std::string m = r.mode.clip();
    return m == "A" ? WriteMode::Append : m == "E" ? WriteMode::Extend : WriteMode::Replace;
}

// Carries out the pending writes of the open table, every one or those to `target`, and removes
// their rows. 0, or the first failure: an errno of the file, or a runtime error of the table.
int carryOutPending(Table& t, const std::string* target, bool& tableFailed) {
    tableFailed = false;
    int rc = t.set();
    int first = 0;
    while (rc == 0 && (rc = t.next()) == 0) {
        const std::string rowTarget = t.memo(kTarget);
        if (target && rowTarget != *target) continue;
        const PendingRecord& r = pendingRecord(t);
        const int e = carryOut(modeOf(r), rowTarget, t.memo(kTemp), Dec(r.offset).toInt());
        if (e != 0) {
            if (first == 0) first = e;
            continue;
        }
        if (const int erased = t.erase(); erased != 0 && erased != err::RecordNotAvailable) {
            tableFailed = true;
            return erased;
        }
    }
    if (rc != 0 && rc != err::RecordNotAvailable) {
        tableFailed = true;
        return rc;
    }
    clearError();
    return first;
}

std::string newToken() {
    static std::atomic<unsigned> counter{0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(now.tv_sec) + "." +
           std::to_string(now.tv_nsec);
}

}  // namespace

// ---- StagedWrite ----

struct StagedWrite::Pending {
    Pending() : table(pendingDef()) {}
    Table table;
    bool staged = false;  // a row of this write is in the transaction or committed
};

StagedWrite::StagedWrite(std::string path, WriteMode mode) : path_(replacedFile(path)), mode_(mode) {}

StagedWrite::~StagedWrite() {
    // A staged row may have committed: its temporary file is then the row's to carry out.
    if (!pending_ || !pending_->staged) abandon();
    if (pending_) {
        pending_->table.close();
        delete pending_;
    }
}

int StagedWrite::join(Table& table) {
    if (pending_) return 0;
    const TableLocation where = locateTable(table.openName());
    pending_ = new Pending;
    if (const int rc = openPending(pending_->table, where.folder, true)) {
        delete pending_;
        pending_ = nullptr;
        return rc;
    }
    return 0;
}

Table* StagedWrite::table() { return pending_ ? &pending_->table : nullptr; }

int StagedWrite::fail(Step step, int error) {
    step_ = step;
    return error;
}

int StagedWrite::stage(std::string_view bytes) {
    abandon();
    step_ = Step::None;
    if (pending_) {
        bool tableFailed = false;
        if (const int e = carryOutPending(pending_->table, &path_, tableFailed)) return fail(tableFailed ? Step::Table : Step::Finish, e);
    }
    removeLeftReplacements(path_);

    struct stat old {};
    const int current = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (current < 0 && errno != ENOENT) return fail(Step::Read, errno);
    const bool existed = current >= 0;
    if (existed) ::fstat(current, &old);
    offset_ = existed ? old.st_size : 0;
    // A new file, and the bytes staged for appending (which another station of the office may carry
    // out), get the mode of a file the office makes there.
    FileReplacement out;
    int e = out.begin(path_, existed && mode_ != WriteMode::Append ? &old : nullptr, newFileMode(path_));
    if (e == 0 && existed && mode_ == WriteMode::Extend) e = copyInto(current, out.fd());
    if (existed) ::close(current);
    if (e == 0) e = faultAt("export.write");
    if (e == 0) e = disk::write(out.fd(), bytes);
    if (e != 0) return fail(Step::Write, e);
    // The temporary file's bytes, and its name in the folder before a row names it: once the row
    // is committed, a power cut must leave the file that the row carries out.
    if ((e = faultAt("export.sync")) != 0 || (e = out.sync()) != 0 || (pending_ && (e = disk::syncFolderOf(path_)) != 0))
        return fail(Step::Sync, e);
    temp_ = out.release();
    if (!pending_) return 0;

    Table& t = pending_->table;
    t.clearRecord();
    PendingRecord& r = pendingRecord(t);
    token_ = newToken();
    r.token = token_;
    r.mode = std::string(1, static_cast<char>(mode_));
    r.offset = Dec(offset_);
    t.memo(kTarget) = path_;
    t.memo(kTemp) = temp_;
    if (faultAt("export.row")) return fail(Step::Table, failWith(err::FileSystemError, kPendingTable));
    if (const int rc = t.add()) return fail(Step::Table, rc);
    pending_->staged = true;
    return 0;
}

int StagedWrite::finish() {
    if (temp_.empty()) return 0;
    if (const int e = carryOut(mode_, path_, temp_, offset_)) {
        // Committed: the temporary file is what the row carries out later. Without a row nothing
        // would, and the file stays as it was.
        if (!pending_) disk::remove(temp_);
        temp_.clear();
        return e;
    }
    temp_.clear();
    (void)faultAt("export.carried");
    if (pending_ && pending_->staged) {
        // Another run or start may have carried it out and removed the row already.
        Table& t = pending_->table;
        pendingRecord(t).token = token_;
        if (t.get(0) == 0) (void)t.erase();
        pending_->staged = false;
        clearError();
    }
    return 0;
}

void StagedWrite::abandon() {
    if (!temp_.empty()) disk::remove(temp_);
    temp_.clear();
    if (pending_) pending_->staged = false;
}

int finishPendingWrites(const std::string& folder, const std::string& path) {
    Table t(pendingDef());
    if (openPending(t, folder, false) != 0) {
        clearError();
        return 0;
    }
    bool tableFailed = false;
    const std::string target = path.empty() ? std::string() : replacedFile(path);
    const int e = carryOutPending(t, path.empty() ? nullptr : &target, tableFailed);
    t.close();
    return e;
}

// ---- ExportRun ----

ExportRun::ExportRun(std::string fileName) { (void)alsoFile(std::move(fileName), WriteMode::Extend); files_.front().always = false; }

ExportRun::~ExportRun() {
    for (const Kind& k : kinds_)
        if (k.counted) k.table->releaseUse();
}

int ExportRun::alsoFile(std::string fileName, WriteMode mode) {
    File f;
    f.name = std::move(fileName);
    f.name.erase(f.name.find_last_not_of(' ') + 1);
    f.path = f.name.empty() ? std::string() : nativePath(f.name);
    f.mode = mode == WriteMode::Replace ? WriteMode::Replace : WriteMode::Extend;
    f.always = true;
    files_.push_back(std::move(f));
    return static_cast<int>(files_.size()) - 1;
}

size_t ExportRun::lines() const {
    size_t n = 0;
    for (const File& f : files_) n += f.lines;
    return n;
}

bool ExportRun::add(const LineBuilder& line, int file) {
    if (!line.refusal().empty()) {
        if (outcome_ != Refused) fail(Refused, line.refusal());
        return false;
    }
    encodeLine(line.text(), line.layout().codePage, files_[file].bytes, &missing_);
    ++files_[file].lines;
    return true;
}

void ExportRun::addEncoded(std::string_view bytes, int file) {
    files_[file].bytes.append(bytes);
    ++files_[file].lines;
}

std::string ExportRun::missingText() const {
    std::string text;
    for (const char32_t c : missing_) {
        if (!text.empty()) text += ", ";
        appendUtf8(text, c);
    }
    return text;
}

int ExportRun::markKind(Table& table, std::function<bool()> unmarked, std::function<void()> setMark) {
    const bool counted = table.acquire() == 0;
    kinds_.push_back({&table, std::move(unmarked), std::move(setMark), counted});
    return static_cast<int>(kinds_.size()) - 1;
}

void ExportRun::mark(int kind) { marks_.push_back({kind, kinds_[kind].table->position(kRecordOrder)}); }

ExportRun::Outcome ExportRun::fail(Outcome outcome, std::string text) {
    outcome_ = outcome;
    failure_ = std::move(text);
    return outcome_;
}

std::string ExportRun::refuseName(const std::string& path) {
    if (path.find_first_not_of(' ') == std::string::npos) return "Filnavnet er blankt.";
    const std::string file = lowered(path.substr(path.find_last_of('/') + 1));
    const std::string folder = lowered(folderOf(path));
    const std::string base = lowered(kDatabaseFile);
    const bool holds = folder == "revikon.holds" || (folder.size() > 14 && folder.ends_with("/revikon.holds"));
    if (file.starts_with(base) || holds || file.empty())
        return "Filen " + path + " hører til dataene og kan ikke brukes som overføringsfil.";
    return {};
}

std::string ExportRun::stageFailure(const File& f, const StagedWrite& write, int error) {
    const std::string& name = f.name;
    switch (write.failedStep()) {
        case StagedWrite::Step::Finish:
            return "En tidligere overføring til " + name + " kunne ikke skrives ferdig: " + norwegianReason(error) + ".";
        case StagedWrite::Step::Read: return "Filen " + name + " kan ikke leses: " + norwegianReason(error) + ".";
        case StagedWrite::Step::Write:
            return "Feil ved skriving til en midlertidig fil ved " + name + ": " + norwegianReason(error) + ".";
        case StagedWrite::Step::Sync: return "Feil ved lagring av filen " + name + " på disk: " + norwegianReason(error) + ".";
        case StagedWrite::Step::Table:
        case StagedWrite::Step::None: break;
    }
    return "Feil i " + std::string(kPendingTable) + " (feilkode " + std::to_string(error) + ").";
}

ExportRun::Outcome ExportRun::commit() {
    if (outcome_ == Refused) return outcome_;
    for (const File& f : files_)
        if (const std::string why = refuseName(f.path); !why.empty()) return fail(Refused, why);
    if (files_.size() == 1 && lines() == 0) {
        // Nothing new to send; what an earlier run left pending on the file is written all the same.
        if (!kinds_.empty()) (void)finishPendingWrites(locateTable(kinds_.front().table->openName()).folder, files_.front().path);
        return fail(Nothing, {});
    }
    const std::string told = " Ingenting er overført.";
    errno_ = 0;

    // The files that change: those with lines, the replaced ones, and a missing one to be made.
    std::vector<const File*> changed;
    std::vector<std::unique_ptr<StagedWrite>> writes;
    for (const File& f : files_) {
        if (f.lines == 0 && !(f.always && (f.mode == WriteMode::Replace || sizeOf(f.path) == 0))) continue;
        changed.push_back(&f);
        writes.push_back(std::make_unique<StagedWrite>(f.path, f.mode));
    }
    std::vector<Table*> tables;
    for (const Kind& k : kinds_)
        if (std::find(tables.begin(), tables.end(), k.table) == tables.end()) tables.push_back(k.table);
    // Without marks the rename alone is whole or nothing: no transaction, no pending row.
    const bool transaction = !tables.empty();
    if (transaction) {
        Table* first = tables.front();
        for (auto& w : writes) {
            if (const int rc = w->join(*first))
                return fail(Failed, "Overføringen kunne ikke åpne " + std::string(kPendingTable) + " (feilkode " + std::to_string(rc) + ")." + told);
            tables.push_back(w->table());
        }
        if (const int rc = beginTransaction(tables))
            return fail(Failed, "Overføringen kunne ikke starte en transaksjon (feilkode " + std::to_string(rc) + ")." + told);
    }
    auto rollback = [&](Outcome outcome, std::string text) {
        if (transaction) rollbackTransaction();
        for (auto& w : writes) w->abandon();
        return fail(outcome, std::move(text) + told);
    };

    // The marks: every record read again under the transaction. Only the fields the mark changed
    // are written, with the keys made of them: a whole put would rewrite every key's index entry of
    // every marked record, and a run of many records over a table of many keys would dirty more
    // index pages than the page cache holds.
    std::string before;
    for (const Mark& m : marks_) {
        const Kind& k = kinds_[m.kind];
        if (const int rc = k.table->reget(m.position))
            return rollback(Failed, "Feil ved lesing av " + k.table->def().label + " (feilkode " + std::to_string(rc) + ").");
        if (!k.unmarked()) return rollback(Conflict, "Linjer i denne overføringen er overført fra en annen stasjon i mellomtiden.");
        before.assign(reinterpret_cast<const char*>(k.table->record()), k.table->def().recordSize);
        k.setMark();
        if (const int rc = k.table->putChanged(reinterpret_cast<const unsigned char*>(before.data())))
            return rollback(Failed, "Feil ved merking av " + k.table->def().label + " (feilkode " + std::to_string(rc) + ").");
    }

    // Each file as it is now (inside the transaction, so that a run that committed just before is
    // in it) and its new lines, staged.
    for (size_t i = 0; i < writes.size(); ++i) {
        if (const int e = writes[i]->stage(changed[i]->bytes)) {
            if (writes[i]->failedStep() != StagedWrite::Step::Table) errno_ = e;
            return rollback(Failed, stageFailure(*changed[i], *writes[i], e));
        }
    }

    if (transaction) {
        int rc = faultAt("export.commit") ? err::FileSystemError : 0;
        if (rc == 0) rc = commitTransaction();
        if (rc != 0) {
            std::string names;
            for (const File* f : changed) names += (names.empty() ? "" : ", ") + f->name;
            return rollback(Failed, "Merkene kunne ikke lagres (feilkode " + std::to_string(rc) + "). " +
                                        (changed.size() == 1 ? "Filen " + names + " er ikke endret." : "Filene " + names + " er ikke endret."));
        }
    }
    // After the commit every file is carried out; one that cannot be is left to the next run.
    std::string pending;
    for (size_t i = 0; i < writes.size(); ++i) {
        const int e = writes[i]->finish();
        if (e == 0) continue;
        errno_ = e;
        if (!transaction) return fail(Failed, "Feil ved omdøping til " + changed[i]->name + ": " + norwegianReason(e) + "." + told);
        if (pending.empty())
            pending = "Overføringen er merket, men filen " + changed[i]->name + " kunne ikke skrives ferdig: " + norwegianReason(e) +
                      ". Den skrives ferdig ved neste overføring til filen eller neste gang programmet startes.";
    }
    if (!pending.empty()) return fail(Pending, pending);
    outcome_ = Done;
    failure_.clear();
    return outcome_;
}

}  // namespace rv::storage
