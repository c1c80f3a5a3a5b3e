#include "invoicing/journal/import_path.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/integrity/tableuse.h"
#include "runtime/base/dates.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/replacement.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rvfakt {

namespace st = rv::storage;

IMPFILER_Record& buffer_IMPFILER() { return st::threadRecord<IMPFILER_Record>(def_IMPFILER()); }

const st::TableDef& def_IMPFILER() {
    static const st::TableDef& def = []() -> const st::TableDef& {
        static st::TableDef d = st::TableBuilder("IMPFILER", "IMF")
                                    .diskName("IMPFILER")
                                    .string("HASH", 64)
                                    .string("NAVN", 150)
                                    .field("DATO", st::FieldType::Long)
                                    .field("TID", st::FieldType::Long)
                                    .key("HashKey", {"HASH"}, st::key::Primary)
                                    .build();
        st::registerTable(d);
        return d;
    }();
    return def;
}

std::string trimmedField(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::optional<rv::Dec> strictAmount(std::string_view field) {
    const std::string t = trimmedField(field);
    size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    const size_t digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == digits) return std::nullopt;
    if (i < t.size()) {
        if (t[i] != '.' && t[i] != ',') return std::nullopt;
        const size_t point = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == point || i - point > 2 || i != t.size()) return std::nullopt;
    }
    std::string dotted = t;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return rv::Dec::parse(dotted);
}

std::optional<int64_t> strictWhole(std::string_view field) {
    const std::string t = trimmedField(field);
    if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(t);
}

std::optional<int32_t> strictDate(std::string_view d) {
    if (d.size() != 8 || d.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const std::string s(d);
    const int year = std::stoi(s.substr(0, 4)), month = std::stoi(s.substr(4, 2)), day = std::stoi(s.substr(6, 2));
    if (!rv::isValidDate(day, month, year)) return std::nullopt;
    return rv::makeDate(day, month, year);
}

std::string listedLines(const std::string& head, const std::vector<std::string>& items) {
    std::string text = head;
    const size_t shown = std::min<size_t>(items.size(), 12);
    for (size_t i = 0; i < shown; ++i) text += "|" + items[i];
    if (items.size() > shown) text += "|... og " + std::to_string(items.size() - shown) + " til";
    return text;
}

std::string contentHash(std::string_view bytes) {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

namespace {

// This host's name as a claim carries it: what a file name may hold.
std::string hostTag() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    std::string tag = host;
    for (char& c : tag)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return tag;
}

// The data folder of IMPFILER: its pending files hold the removals of the claims.
std::string importFolder() { return st::locateTable(IMPFILER.table().diskName()).folder; }

// The claims on `native` left by processes of this host that ended before their import did, oldest
// contents first: a claim whose import committed has its removal carried out here (as the next
// start would), and one whose pending step cannot be seen to now is left alone.
std::vector<std::string> leftClaims(const std::string& native, std::string_view marker) {
    std::vector<std::string> open;
    for (const std::string& f : rv::filesOfEndedProcesses(native, claimMarker(marker)))
        if (st::finishPendingWrites(importFolder(), f) == 0 && ::access(f.c_str(), F_OK) == 0) open.push_back(f);
    rv::clearError();
    std::sort(open.begin(), open.end(), [](const std::string& a, const std::string& b) {
        struct stat sa {}, sb {};
        ::stat(a.c_str(), &sa);
        ::stat(b.c_str(), &sb);
        return sa.st_mtim.tv_sec != sb.st_mtim.tv_sec ? sa.st_mtim.tv_sec < sb.st_mtim.tv_sec
                                                      : sa.st_mtim.tv_nsec < sb.st_mtim.tv_nsec;
    });
    return open;
}

}  // namespace

std::string claimMarker(std::string_view marker) { return std::string(marker) + hostTag() + "."; }

void takeBackLeftClaims(const std::string& native, std::string_view marker, bool supersede) {
    std::vector<std::string> left = leftClaims(native, marker);
    if (left.empty()) return;
    const bool free = ::access(native.c_str(), F_OK) != 0;
    if (!supersede) {
        // direct write: a claim an ended process left, given back under the outside system's name before any row is read
        if (free) (void)rv::disk::renameWithoutReplacing(left.front(), native);
        return;
    }
    // direct write: the newest claim an ended process left, given back under the outside system's name
    if (free && rv::disk::renameWithoutReplacing(left.back(), native) == 0) left.pop_back();
    // direct write: the older claims of values, which the newest (or the new file) supersedes
    for (const std::string& f : left) (void)rv::disk::remove(f);
}

namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string shownDate(int32_t date, int32_t clock) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", rv::dayOf(date), rv::monthOf(date), rv::yearOf(date),
                  rv::hoursOf(clock), rv::minutesOf(clock));
    return text;
}

}  // namespace

int claimFile(const std::string& native, std::string_view marker, std::string& claimed) {
    const std::string name = native + claimMarker(marker) + std::to_string(::getpid());
    // direct write: the claim: the outside system's file renamed to a name of this process's own before any row is read, never over another
    const int rc = rv::disk::renameWithoutReplacing(native, name);
    if (rc == 0) claimed = name;
    return rc;
}

ImportOutcome importFile(const std::string& native, std::string_view marker, const ImportSteps& steps) {
    ImportOutcome out;
    takeBackLeftClaims(native, marker, steps.values || steps.again);
    if (::access(native.c_str(), F_OK) != 0) return out;
    std::string claimed;
    int rc = rv::faultAt("import.claim");
    if (rc == 0) rc = claimFile(native, marker, claimed);
    if (rc == ENOENT) return out;  // another station claimed it first
    if (rc != 0) {
        out.end = ImportEnd::NotClaimed;
        out.code = rc;
        return out;
    }
    auto giveBack = [&](ImportEnd end) {
        out.end = end;
        // direct write: a claim given back when nothing of it was imported
        if (rv::disk::renameWithoutReplacing(claimed, native) != 0) out.keptAs = claimed;
        return out;
    };

    if (rv::faultAt("import.read") != 0) return giveBack(ImportEnd::Unreadable);
    std::ifstream in(claimed, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return giveBack(ImportEnd::Unreadable);
    in.close();
    const std::string contents = bytes.str();
    out.bad = steps.parse(linesOf(contents));
    if (!out.bad.empty()) return giveBack(ImportEnd::BadLines);

    std::vector<const st::TableDef*> defs = steps.tables;
    defs.push_back(&IMPFILER.def());
    rvint::TableUse use(defs);
    if (!use.ok()) {
        out.code = rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
        return giveBack(ImportEnd::Failed);
    }
    const std::string hash = contentHash(contents);
    IMPFILER.clearRecord();
    IMF.HASH = hash;
    const bool before = IMPFILER.get(IMPFILER_Record::HashKey) == 0;
    if (before && !steps.again) {
        out.earlier = IMF.NAVN.clip() + " " + shownDate(IMF.DATO, IMF.TID);
        return giveBack(ImportEnd::Repeated);
    }
    if (steps.prepare && (rc = steps.prepare()) != 0) {
        out.code = rc;
        return giveBack(rc == kImportCancelled ? ImportEnd::Cancelled : ImportEnd::Failed);
    }
    // The claimed file goes as a step of the rows' transaction: once they are in, it is never
    // offered again, whenever the process ends.
    st::FileSteps files;
    std::vector<st::Table*> tables = use.tables();
    if ((rc = files.joinFolder(importFolder())) == 0) {
        tables.push_back(files.table());
        rc = st::beginTransaction(tables);
    }
    if (rc != 0) {
        out.code = rv::errorCode() ? rv::errorCode() : rc;
        return giveBack(ImportEnd::Failed);
    }
    rc = rv::faultAt("import.rows");
    if (rc == 0) rc = steps.write();
    if (rc == 0) {
        IMPFILER.clearRecord();
        IMF.HASH = hash;
        if (before) rc = IMPFILER.get(IMPFILER_Record::HashKey);
        IMF.NAVN = native.substr(native.find_last_of('/') + 1);
        IMF.DATO = rv::today();
        IMF.TID = rv::clockNow();
        if (rc == 0) rc = before ? IMPFILER.put() : IMPFILER.add();
    }
    if (rc == 0) rc = files.remove(rv::replacedFile(claimed));
    if (rc == 0) rc = rv::faultAt("import.commit");
    if (rc == 0) rc = st::commitTransaction();
    if (rc != 0) {
        st::rollbackTransaction();
        files.abandon();
        out.code = rc;
        return giveBack(rc == kImportCancelled ? ImportEnd::Cancelled : ImportEnd::Failed);
    }
    (void)rv::faultAt("import.committed");
    // A removal that fails now stays pending: the next start, or the next import once this process
    // has ended, carries it out.
    (void)files.finish();
    out.end = ImportEnd::Imported;
    return out;
}

std::string importOutcomeText(const ImportOutcome& o, const std::string& what) {
    std::string text;
    switch (o.end) {
        case ImportEnd::Imported:
        case ImportEnd::Missing: return {};
        case ImportEnd::NotClaimed: text = " Kan ikke åpne " + what + " (feilkode " + std::to_string(o.code) + ")."; break;
        case ImportEnd::Unreadable: text = " Kan ikke lese " + what + ". Ingenting er importert."; break;
        case ImportEnd::BadLines: text = listedLines(" I " + what + " er det linjer som ikke kan leses. Ingenting er importert:", o.bad); break;
        case ImportEnd::Repeated: text = " " + what + " er importert før (" + o.earlier + "). Ingenting er importert."; break;
        case ImportEnd::Cancelled: text = " Importen er avbrutt. Ingenting er importert."; break;
        case ImportEnd::Failed: text = " " + what + " kunne ikke lagres (feilkode " + std::to_string(o.code) + "). Ingenting er importert."; break;
    }
    if (!o.keptAs.empty()) text += "|Filen kunne ikke få tilbake navnet sitt og ligger som " + o.keptAs + ".";
    return text;
}

}  // namespace rvfakt
