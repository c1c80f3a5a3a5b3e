#include "runtime/storage/exportunit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/text.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"

namespace rv::storage {

namespace {

std::atomic<ExportRun::Step> injected{ExportRun::Step::None};

int injectedAt(ExportRun::Step step) { return injected.load() == step ? EIO : 0; }

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

std::string systemText(int error) { return std::strerror(error); }

int writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// Copies what `from` holds onto `to`; 0 or an errno.
int copyInto(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (const int e = writeAll(to, buffer, static_cast<size_t>(n))) return e;
    }
}

// A second name for the old file, to put it back with: a hard link, or a synced copy where the
// file system has no links. 0 or an errno.
int keepOld(const std::string& path, const std::string& kept) {
    ::unlink(kept.c_str());
    if (::link(path.c_str(), kept.c_str()) == 0) return 0;
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return errno;
    const int to = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) {
        const int e = errno;
        ::close(from);
        return e;
    }
    int e = copyInto(from, to);
    if (e == 0 && ::fsync(to) != 0) e = errno;
    ::close(from);
    if (::close(to) != 0 && e == 0) e = errno;
    if (e != 0) ::unlink(kept.c_str());
    return e;
}

}  // namespace

void ExportRun::failAt(Step step) { injected = step; }

ExportRun::ExportRun(std::string fileName) : name_(std::move(fileName)) {
    name_.erase(name_.find_last_not_of(' ') + 1);
    path_ = name_.empty() ? std::string() : nativePath(name_);
}

ExportRun::~ExportRun() {
    for (const Kind& k : kinds_)
        if (k.counted) k.table->releaseUse();
}

bool ExportRun::add(const LineBuilder& line) {
    if (!line.refusal().empty()) {
        if (outcome_ != Refused) fail(Refused, line.refusal());
        return false;
    }
    encodeLine(line.text(), line.layout().codePage, bytes_, &missing_);
    ++lines_;
    return true;
}

void ExportRun::addEncoded(std::string_view bytes) {
    bytes_.append(bytes);
    ++lines_;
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

ExportRun::Outcome ExportRun::commit() {
    if (outcome_ == Refused) return outcome_;
    if (const std::string why = refuseName(path_); !why.empty()) return fail(Refused, why);
    if (lines_ == 0) return fail(Nothing, {});
    const std::string told = " Ingenting er overført.";
    int e = 0;

    std::vector<Table*> tables;
    for (const Kind& k : kinds_)
        if (std::find(tables.begin(), tables.end(), k.table) == tables.end()) tables.push_back(k.table);
    const bool transaction = !tables.empty();
    if (transaction) {
        if (const int rc = beginTransaction(tables)) {
            return fail(Failed, "Overføringen kunne ikke starte en transaksjon (feilkode " + std::to_string(rc) + ")." + told);
        }
    }
    auto rollback = [&](Outcome outcome, std::string text) {
        if (transaction) rollbackTransaction();
        errno_ = e;
        return fail(outcome, std::move(text) + told);
    };

    // The file as it is now (inside the transaction, so that a run that committed just before is
    // in it) and the new lines, into the temporary file.
    struct stat old {};
    const int current = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (current < 0 && errno != ENOENT) {
        e = errno;
        return rollback(Failed, "Filen " + name_ + " kan ikke leses: " + systemText(e) + ".");
    }
    const bool existed = current >= 0;
    if (existed) ::fstat(current, &old);
    FileReplacement out;
    e = out.begin(path_, existed ? &old : nullptr, 0666);
    if (e == 0 && existed && append_) e = copyInto(current, out.fd());
    if (existed) ::close(current);
    if (e == 0) e = injectedAt(Step::TempWrite);
    if (e == 0) e = writeAll(out.fd(), bytes_.data(), bytes_.size());
    if (e != 0) {
        out.abandon();
        return rollback(Failed, "Feil ved skriving til en midlertidig fil ved " + name_ + ": " + systemText(e) + ".");
    }

    // The marks: every record read again under the transaction.
    for (const Mark& m : marks_) {
        const Kind& k = kinds_[m.kind];
        if (const int rc = k.table->reget(m.position)) {
            out.abandon();
            return rollback(Failed, "Feil ved lesing av " + k.table->def().label + " (feilkode " + std::to_string(rc) + ").");
        }
        if (!k.unmarked()) {
            out.abandon();
            return rollback(Conflict, "Linjer i denne overføringen er overført fra en annen stasjon i mellomtiden.");
        }
        k.setMark();
        if (const int rc = k.table->put()) {
            out.abandon();
            return rollback(Failed, "Feil ved merking av " + k.table->def().label + " (feilkode " + std::to_string(rc) + ").");
        }
    }

    e = injectedAt(Step::Sync);
    if (e == 0) e = out.sync();
    if (e != 0) {
        out.abandon();
        return rollback(Failed, "Feil ved lagring av filen " + name_ + " på disk: " + systemText(e) + ".");
    }
    const std::string kept = out.path() + ".~old-" + std::to_string(::getpid());
    if (existed && (e = keepOld(out.path(), kept)) != 0) {
        out.abandon();
        return rollback(Failed, "Filen " + name_ + " kan ikke tas vare på før den erstattes: " + systemText(e) + ".");
    }
    e = injectedAt(Step::Rename);
    if (e == 0) e = out.install();
    if (e != 0) {
        out.abandon();
        if (existed) ::unlink(kept.c_str());
        return rollback(Failed, "Feil ved omdøping til " + name_ + ": " + systemText(e) + ".");
    }

    // The marks commit, or the old file comes back.
    int rc = injectedAt(Step::Commit) ? 90 : 0;
    if (transaction && rc == 0) rc = commitTransaction();
    if (rc != 0) {
        if (transaction) rollbackTransaction();
        const bool back = existed ? ::rename(kept.c_str(), out.path().c_str()) == 0 : ::unlink(out.path().c_str()) == 0;
        std::string text = "Merkene kunne ikke lagres (feilkode " + std::to_string(rc) + ").";
        text += back ? " Filen " + name_ + " er satt tilbake som den var." + told
                     : " Filen " + name_ + " kunne ikke settes tilbake: " + systemText(errno) + ".";
        return fail(Failed, text);
    }
    if (existed) ::unlink(kept.c_str());
    outcome_ = Done;
    failure_.clear();
    return outcome_;
}

}  // namespace rv::storage
