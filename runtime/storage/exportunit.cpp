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


// The size of a file, 0 when it does not exist; -1 (errno set) when it cannot be looked at.
int64_t sizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_size;
    return errno == ENOENT ? 0 : -1;
}

constexpr const char* kPendingTable = "RV$PENDINGFILES";

}  // namespace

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
    // Without marks one file's rename alone is whole or nothing: no transaction, no pending row.
    // Several files are written in one transaction over the data folder's pending files, so that
    // all of them change or none.
    const bool transaction = !tables.empty() || writes.size() > 1;
    if (transaction) {
        for (auto& w : writes) {
            if (const int rc = tables.empty() ? w->joinFolder("") : w->join(*tables.front()))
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
