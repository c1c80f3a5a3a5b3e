#include "convert/run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "convert/backup.h"
#include "convert/values.h"
#include "data/dictionary/version25.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/tablecopy.h"
#include "rvdb/dictionary.h"
#include "rvdb25/tables.h"

namespace rvconvert {
namespace {

namespace st = rv::storage;

constexpr int kTransactionWaitMs = 10000;

struct Pair {
    const st::TableDef* old;
    const st::TableDef* current;
    std::vector<rvdb25::FieldMatch> matches;
    bool present = false;  // the folder holds the old table
    int64_t rows = 0;      // its rows, as the check counted them
};

std::vector<Pair> catalog() {
    std::vector<Pair> out;
    for (const rvdb25::PairSpec& p : rvdb25::pairSpecs()) {
        Pair pair{&rvdb25::definition(p.oldDefinition), rvdb::findDefinition(p.current), {}};
        for (int i = 0; i < p.matchCount; ++i) pair.matches.push_back(rvdb25::fieldMatches()[p.firstMatch + i]);
        out.push_back(std::move(pair));
    }
    return out;
}

std::string home(const std::string& folder) { return folder.empty() ? rv::workingFolder() : folder; }
std::string inFolder(const std::string& folder, const std::string& name) { return rv::joinPath(home(folder), name); }

// The thread's table of a definition, named in the folder while this lives.
class Named {
public:
    Named(const st::TableDef& def, const std::string& folder, const std::string& name) : t_(st::threadTable(def)) {
        t_.close();
        t_.nameAs(inFolder(folder, name));
    }
    ~Named() {
        t_.close();
        t_.nameAs({});
    }
    st::Table* operator->() { return &t_; }
    st::Table& table() { return t_; }

private:
    st::Table& t_;
};

std::string upperOf(std::string_view ansi) {
    std::string clipped(ansi.substr(0, ansi.find_last_not_of(' ') + 1));
    return rv::upperText(rv::ansiToUtf8(clipped));
}

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The clean-up rules of the six old tables, kept per table as the copy reads it: why a record is
// dropped, or "" when it stays.
class CleanUp {
public:
    // `folder` and `old` where the old table is read (its alias opens it there).
    CleanUp(const std::string& label, const std::string& folder, const std::string& old) : label_(label), folder_(folder), old_(old) {}

    std::string drops() {
        if (label_ == "BRUDDTXT") return rvdb25::BRU25.BRNR == 0 ? "aktivitetsområde 0" : "";
        if (label_ == "Kommune") return rvdb25::KOM25.NR.value().isZero() ? "kommunenummer 0" : "";
        if (label_ == "Kaku") return seen(upperOf(rvdb25::KAK25.KATEGORI.ansi())) ? "kategorien finnes fra før" : "";
        if (label_ == "Stikart") return seen(upperOf(rvdb25::STK25.STIKKORD.ansi())) ? "stikkordet finnes fra før" : "";
        if (label_ == "TRANTEXT") return seen(std::to_string(rvdb25::TTX25.TRAID)) ? "transaksjonen har tekst fra før" : "";
        if (label_ == "UTVLINJE") return repeatedLine();
        return {};
    }

private:
    bool seen(const std::string& value) { return !values_.insert(value).second; }

    // The record that the unique key of the alias finds for the line's values is another line.
    std::string repeatedLine() {
        if (!alias_) alias_ = std::make_unique<Named>(rvdb25::UTVLINJE25_C.def(), folder_, old_);
        if (!(*alias_)->isOpen() && (*alias_)->open() != 0) return {};
        rvdb25::UTL_C.UTH_ID = rvdb25::UTL25.UTH_ID;
        rvdb25::UTL_C.KUNDENUMMER = rvdb25::UTL25.KUNDENUMMER;
        rvdb25::UTL_C.OBJ_ID = rvdb25::UTL25.OBJ_ID;
        if ((*alias_)->get(rvdb25::UTVLINJE25_Fields::Key_Unik) != 0) return {};
        return rvdb25::UTL_C.UTL_ID != rvdb25::UTL25.UTL_ID ? "linjen finnes fra før i utvalget" : "";
    }

    std::string label_, folder_, old_;
    std::set<std::string> values_;
    std::unique_ptr<Named> alias_;
};

// The keep rules: a record without its number is not written.
std::string keepRefuses(const std::string& label) {
    if (label == "ANSKART" && rvdb::ANS.ANSATTNR == 0) return "ansattnummer 0";
    if (label == "KUNKART" && rvdb::KUN.KUNDENUMMER == 0) return "kundenummer 0";
    if (label == "Objekt" && rvdb::OBJ.ID.value().isZero()) return "objekt-id 0";
    if (label == "OPPDRAG" && rvdb::OPP.OPPDRAGNR.value().isZero()) return "oppdragsnummer 0";
    return {};
}

// Whether a table's rows may be copied in one statement (Table::addCarried): where the clean-up
// and keep rules are a number field of zero, none of the old table's rows has it; the other
// clean-up rules (a value seen before, a line the alias finds) take the rows one by one.
bool rulesLetBulk(const Pair& p, st::Table& old) {
    struct ZeroRule {
        const char* label;
        const char* field;
        bool inOld;  // the field is the old table's (a clean-up rule), else the new one's (a keep rule)
    };
    static constexpr ZeroRule kZero[] = {{"BRUDDTXT", "BRNR", true},      {"Kommune", "NR", true},
                                         {"ANSKART", "ANSATTNR", false},  {"KUNKART", "KUNDENUMMER", false},
                                         {"Objekt", "ID", false},         {"OPPDRAG", "OPPDRAGNR", false}};
    const std::string& label = p.current->label;
    if (label == "Kaku" || label == "Stikart" || label == "TRANTEXT" || label == "UTVLINJE") return false;
    for (const ZeroRule& r : kZero) {
        if (label != r.label) continue;
        int field = -1;
        if (r.inOld) {
            field = p.old->fieldIndex(r.field);
        } else {
            const int current = p.current->fieldIndex(r.field);
            for (const rvdb25::FieldMatch& m : p.matches)
                if (m.currentField == current) field = m.oldField;
        }
        // A text holds its number in many ways: the rows go one by one.
        if (field < 0 || p.old->fields[static_cast<size_t>(field)].type == st::FieldType::String ||
            p.old->fields[static_cast<size_t>(field)].type == st::FieldType::CString)
            return false;
        old.clearRecord();  // zero in every number
        bool found = true;
        if (old.holds(field, old.record(), found) != 0 || found) return false;
    }
    return true;
}

// The backup (makeBackup) made on a thread of its own, or on the caller's.
class Backup {
public:
    ~Backup() { (void)wait(); }
    void start(const std::string& folder, const BackupProgress& progress, bool beside) {
        auto make = [this, folder, progress] {
            const int rc = makeBackup(folder, archive_, why_, progress);
            code_ = rc == 0 ? 0 : rv::errorCode() ? rv::errorCode() : rc;
        };
        if (!beside) {
            make();
            return;
        }
        thread_ = std::thread([make] {
            make();
            st::closeThreadStorage();  // its connections to the folder go with it
        });
    }
    // 0 when the archive is made and verified, else the error.
    int wait() {
        if (thread_.joinable()) thread_.join();
        return code_;
    }
    int code() const { return code_; }
    const std::string& archive() const { return archive_; }
    const std::string& why() const { return why_; }

private:
    std::thread thread_;
    int code_ = -1;
    std::string archive_, why_;
};

// What one table's copy tells: its log lines and count, the progress it shows (told as it comes
// when `live`, else kept to be told by the run's own thread) and why it stopped.
struct Told {
    const Steps* live = nullptr;
    struct Shown {
        std::string text;
        int64_t done, total;
    };
    std::vector<Shown> shown;
    std::vector<std::string> lines;
    std::vector<TableCount> counts;
    int code = 0;  // 0: not stopped
    std::string cause;
};

// A share of the converted tables, built on a thread of its own in a database of its own beside
// the build (a part: a folder inside the build's scratch folder), whose tables the build then takes
// whole (st::transferTables).
struct Part {
    std::string folder;
    std::vector<size_t> pairs;  // the catalog's order
    int64_t weight = 0;
    std::thread thread;
    bool ok = false;  // every table of the share built and committed
};

// The most parts a build has: the folder's database and the parts are attached to the build's
// connection (SQLite's limit of ten attached databases).
constexpr size_t kMostParts = 4;

// `what` with the thread's last error after it, as a cause is told: "what (error: file's error)".
std::string withLastError(const std::string& what) {
    std::string reason = rv::errorText();
    if (!rv::fileErrorText().empty()) reason += ": " + rv::fileErrorText();
    return what + " (" + reason + ")";
}

class Run {
public:
    Run(const std::string& folder, const Steps& steps, Outcome& out) : folder_(folder), work_(folder), steps_(steps), out_(out) {}
    ~Run() {
        joinParts();
        if (!build_) return;
        closeParts();
        st::Database::closeFolder(build_->path());
        st::setBuildFolder(build_->path(), false);
    }

    void convert();
    // The log of a run that did not convert, whole by its rename (a converted run's is staged with
    // its transaction).
    void writeLog();

private:
    bool refuse(int code, const std::string& cause) {
        out_.code = code ? code : rv::err::FileSystemError;
        out_.cause = cause;
        return false;
    }
    bool refuseWithError(const std::string& what) { return refuse(rv::errorCode(), withLastError(what)); }
    void progress(const std::string& text, int64_t done, int64_t total) {
        if (steps_.progress) steps_.progress(text, done, total);
    }
    void log(const std::string& line) { out_.lines.push_back(line); }

    bool check();
    bool removeTables(const std::vector<Removal>& removals);
    bool renameAll();
    bool carry();
    // A pair's table written in `into` (the build, a part, or the folder in place), what it tells in `told`.
    bool copy(Pair& p, const std::string& into, Told& told);
    bool copyHere(size_t index);
    bool makeEmpty(const Pair& p);
    bool makeParts();
    void startParts();
    void buildPart(size_t index);
    bool assemble();
    void joinParts();
    void closeParts();
    void tellAll();
    // Where the old table of a pair is read: in the folder under its own name beside a build, else
    // renamed X.25 in place.
    const std::string& oldHome() const { return build_ ? folder_ : work_; }
    const std::string& oldName(const Pair& p) const { return build_ ? p.current->diskName : p.old->diskName; }
    bool finish(Pair& p);
    std::string logBytes() const;

    bool build();
    bool noteBackup();
    bool backedUpAndConfirmed(std::vector<Removal>& removals);
    bool putInPlace(st::FileSteps& files);

    std::string folder_;
    // Where the tables are converted: the build's scratch folder (an SQLite folder), else the
    // folder itself (on a server).
    std::string work_;
    std::unique_ptr<ScratchFolder> build_;
    Backup backup_;  // after build_: a run that ends waits for its backup before the build goes
    const Steps& steps_;
    Outcome& out_;
    std::vector<Pair> pairs_ = catalog();
    std::vector<Told> told_ = std::vector<Told>(pairs_.size());
    // Beside a build: the parts, and for each pair the part that builds its table (-1: the build's own thread).
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<int> partOf_ = std::vector<int>(pairs_.size(), -1);
    std::atomic<bool> stop_{false};  // a part or the run failed: the parts build no further table
    std::mutex partGuard_;
    std::condition_variable partChanged_;
    size_t partsReady_ = 0;             // attached to the folder's database
    std::vector<size_t> partsFinished_;  // in the order they finished
};

std::string shownName(const Pair& p) { return p.current->label == "Seaarkart" ? "SEAARKART" : rv::upperText(p.current->diskName); }

bool Run::check() {
    int version = 0;
    if (!st::Database::forFolder(folder_, false)) return refuseWithError("Datamappen " + home(folder_) + " har ingen database");
    if (st::folderVersion(folder_, version) != 0) return refuseWithError("Datamappens versjon kan ikke leses");
    if (version == st::kCurrentFolderVersion)
        return refuse(rv::err::AccessDenied, "Datamappen " + home(folder_) + " er allerede konvertert til versjon 3");
    if (version != kOldVersion) return refuse(rv::err::AccessDenied, "Datamappen har ukjent versjon " + std::to_string(version));
    for (Pair& p : pairs_) {
        if (st::tableExists(inFolder(folder_, p.old->diskName)))
            return refuse(rv::err::AccessDenied, "Tabellen " + p.old->diskName + " finnes fra før i datamappen");
        p.present = st::tableExists(inFolder(folder_, p.current->diskName));
        if (!p.present) continue;
        Named old(*p.old, folder_, p.current->diskName);
        const int rc = old->open();
        if (rc == rv::err::InvalidRecordDeclaration || rc == rv::err::RebuildKeys)
            return refuse(rc, "Tabellen " + p.current->diskName + " er ikke lagret med oppsettet fra versjon 2.5");
        if (rc != 0) return refuseWithError("Tabellen " + p.current->diskName + " kan ikke åpnes");
        p.rows = old->records();
    }
    return true;
}

bool Run::removeTables(const std::vector<Removal>& removals) {
    st::Database* db = st::Database::forFolder(work_, false);
    for (const Removal& r : removals) {
        st::TableDef def;
        if (!db || !st::storedDefinition(*db, r.table, def)) return refuseWithError("Tabellen " + r.table + " kan ikke leses");
        def.diskName = inFolder(work_, r.table);
        st::Table t(def);
        if (int rc = rv::faultAt("convert.remove")) return refuse(rc, "Tabellen " + r.table + " kan ikke slettes (feil " + std::to_string(rc) + ")");
        if (t.removeFile() != 0) return refuseWithError("Tabellen " + r.table + " kan ikke slettes");
        log("Slettet " + r.table + " (" + std::to_string(r.rows) + " rader)");
    }
    return true;
}

// The build's copy of every table of the folder that is not converted (the work tables to be
// removed, the tables outside the conversion, the folder's own rows), each as it is.
bool Run::carry() {
    std::vector<std::string> converted;
    for (const Pair& p : pairs_)
        if (p.present) converted.push_back(inFolder(folder_, p.current->diskName));
    if (st::carryTables(work_, folder_, converted) != 0) return refuseWithError("Tabellene kan ikke kopieres");
    return true;
}

// Every X becomes X.25, all in one rename; a rename that fails stops the run (a table left in
// place would be taken for the new one).
bool Run::renameAll() {
    std::vector<std::unique_ptr<Named>> tables;
    std::vector<st::TableRename> renames;
    for (Pair& p : pairs_) {
        if (!p.present) continue;
        if (int rc = rv::faultAt("convert.rename"))
            return refuse(rc, "Tabellen " + p.current->diskName + " kan ikke gis navnet " + p.old->diskName + " (feil " + std::to_string(rc) + ")");
        tables.push_back(std::make_unique<Named>(*p.old, work_, p.current->diskName));
        renames.push_back({&tables.back()->table(), inFolder(work_, p.old->diskName)});
    }
    if (st::renameTables(renames) != 0)
        return refuseWithError("Tabellene kan ikke gis navnene fra versjon 2.5");
    return true;
}

bool Run::copy(Pair& p, const std::string& into, Told& told) {
    const std::string name = shownName(p);
    auto refuse = [&](int code, const std::string& cause) {
        told.code = code ? code : rv::err::FileSystemError;
        told.cause = cause;
        return false;
    };
    auto refuseWithError = [&](const std::string& what) { return refuse(rv::errorCode(), withLastError(what)); };
    auto progress = [&](const std::string& text, int64_t done, int64_t total) {
        if (told.live) {
            if (told.live->progress) told.live->progress(text, done, total);
        } else {
            told.shown.push_back({text, done, total});
        }
    };
    auto log = [&](const std::string& line) { told.lines.push_back(line); };
    TableCount count{name};
    if (int rc = rv::faultAt("convert.copy")) return refuse(rc, "Konverteringen av " + name + " stoppet (feil " + std::to_string(rc) + ")");
    Named current(*p.current, into, p.current->diskName);
    if (current->create() != 0 || current->open() != 0) return refuseWithError("Tabellen " + name + " kan ikke lages");
    int64_t total = 0;
    std::unique_ptr<Named> old;
    if (p.present) {
        old = std::make_unique<Named>(*p.old, oldHome(), oldName(p));
        if ((*old)->open() != 0) return refuseWithError("Tabellen " + p.old->diskName + " kan ikke åpnes");
        total = (*old)->records();
        if ((*old)->set() != 0) return refuseWithError("Tabellen " + p.old->diskName + " kan ikke leses");
        (*old)->readAhead(500);
    }
    progress("Konverterer " + name, 0, total);
    CleanUp clean(p.current->label, oldHome(), oldName(p));
    // The 19 tables that gain an id in front of the old fields number their records from 1.
    const bool numbered = !p.current->fields.empty() && p.current->fields[0].name == "ID" &&
                          std::none_of(p.matches.begin(), p.matches.end(), [](const rvdb25::FieldMatch& m) { return m.currentField == 0; });
    // Where no row needs a rule, the rows go in one statement, their keys with them; else (or when
    // two rows would share a unique key, which the rows one by one then name) one by one below.
    bool bulk = false;
    if (old && rulesLetBulk(p, old->table())) {
        std::vector<st::Table::CarriedField> fields;
        for (const rvdb25::FieldMatch& m : p.matches) fields.push_back({m.currentField, m.oldField});
        if (current->addCarried(old->table(), fields, numbered ? 0 : -1, bulk) != 0) {
            if (rv::errorCode() != rv::err::DuplicateKey) return refuseWithError("Tabellen " + name + " kan ikke skrives");
            rv::clearError();
            bulk = false;
        }
        if (bulk) {
            count.read = count.written = total;
            progress("Konverterer " + name, count.read, total);
        }
    }
    std::string note;
    // A dropped row is named by its number in the old table and by its key there.
    auto dropped = [&](const std::string& why) {
        ++count.dropped;
        const std::string key = keyText(*p.old, old->table().record());
        log(name + " rad " + std::to_string(count.read) + " utelatt: " + why + (key.empty() ? "" : " (" + key + ")"));
        return true;
    };
    // One record of the old table into the new one, or dropped; false when the run stops.
    auto copyOne = [&]() -> bool {
        st::Table& from = old->table();
        st::Table& to = current.table();
        to.clearRecord();
        if (const std::string why = clean.drops(); !why.empty()) return dropped(why);
        for (const rvdb25::FieldMatch& m : p.matches) {
            const st::FieldDef& f = p.old->fields[m.oldField];
            const st::FieldDef& t = p.current->fields[m.currentField];
            const Carried c = carryField(f, from.record(), t, to.record(), note);
            if (c == Carried::Refused)
                return refuse(rv::err::InvalidRecordDeclaration, name + " rad " + std::to_string(count.read) + " felt " + t.name + ": " + note);
            if (c == Carried::Lost) log(name + " rad " + std::to_string(count.read) + " felt " + t.name + ": " + note);
        }
        for (size_t m = 0; m < p.current->memos.size(); ++m) {
            const int o = p.old->memoIndex(p.current->memos[m].name);
            if (o >= 0) to.memo(static_cast<int>(m)) = trimmed(from.memo(o));
        }
        if (numbered) {
            const st::FieldDef& id = p.current->fields[0];
            rv::detail::packDecimal(to.record() + id.offset, static_cast<int>(id.size), id.digits, id.places, rv::Dec(count.written + 1));
        }
        if (const std::string refused = keepRefuses(p.current->label); !refused.empty()) return dropped(refused);
        if (to.add() != 0) {
            if (rv::errorCode() == rv::err::DuplicateKey)
                return refuse(rv::err::DuplicateKey, name + " rad " + std::to_string(count.read) + ": nøkkelen " + to.duplicateKey() +
                                                         " har verdien fra før");
            return refuseWithError(name + " rad " + std::to_string(count.read) + " kan ikke skrives");
        }
        ++count.written;
        return true;
    };
    int rc = 0;
    int unshown = 0;  // records counted since the counter was last shown
    while (old && !bulk && (rc = (*old)->next()) == 0) {
        ++count.read;
        if (!copyOne()) return false;
        // Every record counts, a dropped one too; the counter is shown at every 11th, and at the end.
        if (++unshown > 10) {
            unshown = 0;
            progress("Konverterer " + name, count.read, total);
        }
    }
    if (unshown > 0) progress("Konverterer " + name, count.read, total);
    if (old && !bulk && rc != rv::err::RecordNotAvailable) return refuseWithError("Tabellen " + p.old->diskName + " kan ikke leses ferdig");
    if (count.read != total || count.read != count.written + count.dropped || current->records() != count.written)
        return refuse(rv::err::FileSystemError, "Tabellen " + name + ": " + std::to_string(total) + " rader, " + std::to_string(count.read) +
                                                    " lest, " + std::to_string(count.written) + " skrevet, " +
                                                    std::to_string(count.dropped) + " utelatt");
    progress("Bygger " + name + ". Vennligst vent...", 0, 0);
    if (int rk = rv::faultAt("convert.keys")) return refuse(rk, "Nøklene til " + name + " kan ikke bygges (feil " + std::to_string(rk) + ")");
    if (!bulk && current->buildKeys() != 0) {
        if (rv::errorCode() == rv::err::DuplicateKey)
            return refuse(rv::err::DuplicateKey, "Nøklene til " + name + " kan ikke bygges: " + current->duplicateKey() + " har en verdi to ganger");
        return refuseWithError("Nøklene til " + name + " kan ikke bygges");
    }
    log(name + ": lest " + std::to_string(count.read) + ", skrevet " + std::to_string(count.written) + ", utelatt " +
        std::to_string(count.dropped));
    told.counts.push_back(count);
    return true;
}

// X.25 is dropped when X exists, else it gets its name back. Beside a build the old table stays in
// the folder's database, which the built one replaces.
bool Run::finish(Pair& p) {
    if (!p.present || build_) return true;
    Named old(*p.old, work_, p.old->diskName);
    const bool converted = st::tableExists(inFolder(work_, p.current->diskName));
    if ((converted ? old->removeFile() : old->renameTo(inFolder(work_, p.current->diskName))) != 0)
        return refuseWithError("Tabellen " + p.old->diskName + " kan ikke avsluttes");
    return true;
}

std::string Run::logBytes() const {
    std::string bytes;
    for (const std::string& line : out_.lines) st::encodeLine(rv::utf8ToAnsi(line), st::CodePage::Ansi1252, bytes);
    if (!out_.cause.empty()) st::encodeLine(rv::utf8ToAnsi("Konverteringen er ikke utført: " + out_.cause), st::CodePage::Ansi1252, bytes);
    return bytes;
}

void Run::writeLog() {
    st::StagedWrite log(out_.log, st::WriteMode::Replace);  // joins no pending files: no row
    if (log.stage(logBytes()) == 0) (void)log.finish();
}

void Run::convert() {
    if (!check()) return;
    out_.log = inFolder(folder_, "dataconv3-" + std::to_string(rv::today()) + std::to_string(rv::clockNow()) + ".log");
    progress("Tar sikkerhetskopi av database før konvertering påbegynnes", 0, 0);
    if (!build()) return;
    // Beside a build the backup runs on its own thread (the folder's database is not written until
    // the built one replaces it); in place (a folder on a server) it is made first, and the removals
    // are confirmed before the transaction begins.
    // The parts start first, each attached to the folder's database before the backup holds it.
    startParts();
    backup_.start(folder_, steps_.backup, build_ != nullptr);
    std::vector<Removal> removals;
    if (!build_ && !backedUpAndConfirmed(removals)) return;
    if (st::beginFolderTransaction(work_, kTransactionWaitMs, true) != 0) {
        refuseWithError("Databasen kan ikke tas i bruk alene");
        return;
    }
    // A build begins with the folder's tables that the conversion leaves as they are; in place every
    // old table is renamed X.25 first.
    bool done = build_ ? carry() : renameAll();
    // In place each old table goes as soon as its rows are copied, so that the tables copied after
    // it take its pages rather than the file growing by them. Beside a build a table that a part
    // builds is made empty here, in its turn, and takes the part's table whole once that is built.
    for (size_t i = 0; done && i < pairs_.size(); ++i) done = partOf_[i] >= 0 ? makeEmpty(pairs_[i]) : copyHere(i) && finish(pairs_[i]);
    if (!parts_.empty()) done = done && assemble();
    joinParts();
    tellAll();
    // A build waits for its verified backup here, and the removals are confirmed: a backup that
    // failed or a removal refused stops the run with the folder as it was.
    if (done && build_) done = backedUpAndConfirmed(removals);
    done = done && removeTables(removals);
    if (done && st::setFolderVersion(work_, st::kCurrentFolderVersion) != 0) done = refuseWithError("Versjonen kan ikke settes");
    // The log of what was converted, dropped and lost is written with the conversion: staged with a
    // row in its transaction (the pending files' table made inside it when missing), put in place
    // when the converted database is the folder's, or by the next start when the process dies first.
    st::FileSteps files;
    if (done && files.joinFolder(work_) != 0) done = refuseWithError("Loggen " + out_.log + " kan ikke skrives");
    if (done && files.write(out_.log, st::WriteMode::Replace, logBytes()) != 0) done = refuse(rv::err::FileSystemError, files.failure());
    // The build's scratch folder goes with the steps that the built database brings along.
    if (done && build_ && files.remove(build_->path()) != 0) done = refuse(rv::err::FileSystemError, files.failure());
    if (done) {
        if (int rc = rv::faultAt("convert.commit")) done = refuse(rc, "Konverteringen kan ikke lagres (feil " + std::to_string(rc) + ")");
        else if (st::commitTransaction() != 0) done = refuseWithError("Konverteringen kan ikke lagres");
    }
    if (!done) {
        const rv::ErrorState e = rv::errorState();
        st::rollbackTransaction();
        files.abandon();
        (void)noteBackup();  // a run stopped beside its backup still names a verified archive
        rv::restoreErrorState(e);
        out_.counts.clear();
        return;
    }
    if (build_) {
        if (!putInPlace(files)) out_.counts.clear();
        return;
    }
    (void)files.finish();  // a step that fails stays pending for the next start
}

// Whether the backup is made and verified (waited for): its archive then the outcome's and the
// log's first line.
bool Run::noteBackup() {
    if (backup_.wait() != 0) return false;
    if (out_.archive.empty()) {
        out_.archive = backup_.archive();
        out_.lines.insert(out_.lines.begin(), "Sikkerhetskopi: " + out_.archive);
    }
    return true;
}

// The backup's outcome, the removals counted and confirmed.
bool Run::backedUpAndConfirmed(std::vector<Removal>& removals) {
    if (!noteBackup()) {
        refuse(backup_.code(), "Sikkerhetskopien er ikke i orden, og ingenting er endret: " + backup_.why());
        return false;
    }
    if (planRemovals(work_, removals) != 0) return refuseWithError("Tabellene kan ikke telles");
    std::vector<Removal> unfinished;
    for (const Removal& r : removals)
        if (r.unfinished) unfinished.push_back(r);
    if ((!removals.empty() && steps_.confirmRemovals && !steps_.confirmRemovals(removals)) ||
        (!unfinished.empty() && steps_.confirmUnfinished && !steps_.confirmUnfinished(unfinished))) {
        out_.cancelled = true;
        return refuse(rv::err::AccessDenied, "Konverteringen er avbrutt, og ingenting er endret");
    }
    return true;
}

// An SQLite folder's tables are converted in a database of their own, made empty in the run's
// scratch folder and opened as a build (setBuildFolder: no WAL, nothing synced) with the folder's
// database attached to it (attachFolderToBuild): each converted table is written there from the old
// one, the others copied as they are (carryTables), and the build replaces the folder's database in
// one rename when the run has committed in it. Until that rename the folder's database and files
// are as they were; a process that dies first leaves a scratch folder, which the next run removes.
// A folder on a server is converted in place, in one transaction of the server.
bool Run::build() {
    st::Database* db = st::Database::forFolder(folder_, false);
    if (!db) return refuseWithError("Datamappen " + home(folder_) + " har ingen database");
    if (db->engine() != st::Engine::Sqlite) return true;
    build_ = std::make_unique<ScratchFolder>(scratchPath(folder_, "convert"));
    if (!build_->made()) return refuse(rv::err::AccessDenied, "Mappen " + build_->path() + " kan ikke lages");
    st::setBuildFolder(build_->path(), true);
    if (st::attachFolderToBuild(build_->path(), folder_) != 0) return refuseWithError("Databasen kan ikke kopieres");
    work_ = build_->path();
    return makeParts();
}

// The tables that the folder holds shared between the build's own thread and the parts, the
// largest first (the build's own thread takes it), each to the share with the least work so far (a
// table's work: its rows, written once and once more for each key). A part with no table is not made.
bool Run::makeParts() {
    std::vector<size_t> order;
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].present) order.push_back(i);
    auto weight = [&](size_t i) { return (pairs_[i].rows + 1) * static_cast<int64_t>(2 + pairs_[i].current->keys.size()); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weight(a) > weight(b); });
    std::vector<std::unique_ptr<Part>> shares(kMostParts + 1);  // [0]: the build's own thread
    for (auto& share : shares) share = std::make_unique<Part>();
    for (size_t i : order) {
        auto least = std::min_element(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a->weight < b->weight; });
        (*least)->pairs.push_back(i);
        (*least)->weight += weight(i);
    }
    for (size_t k = 1; k < shares.size(); ++k) {
        if (shares[k]->pairs.empty()) continue;
        Part& part = *shares[k];
        std::sort(part.pairs.begin(), part.pairs.end());
        part.folder = rv::joinPath(build_->path(), "part" + std::to_string(parts_.size() + 1));
        for (size_t i : part.pairs) partOf_[i] = static_cast<int>(parts_.size());
        // A folder inside the run's scratch folder, made as that is and removed with it.
        if (!rv::makeFolder(part.folder, rv::kOfficeFolderMode)) return refuse(rv::err::AccessDenied, "Mappen " + part.folder + " kan ikke lages");
        st::setBuildFolder(part.folder, true);
        parts_.push_back(std::move(shares[k]));
    }
    return true;
}

// Each part on its thread; back when every part has the folder's database attached (the folder's
// WAL checkpointed into its file, which the backup then holds still).
void Run::startParts() {
    for (size_t k = 0; k < parts_.size(); ++k) parts_[k]->thread = std::thread([this, k] { buildPart(k); });
    std::unique_lock lock(partGuard_);
    partChanged_.wait(lock, [&] { return partsReady_ == parts_.size(); });
}

// A part's share of the tables, each written as the build's own thread would (copy), all in one
// transaction of the part's database, committed when every table is built ("convert.part" before
// the commit). A share that fails stops the others at their next table.
void Run::buildPart(size_t index) {
    Part& part = *parts_[index];
    Told& first = told_[part.pairs.front()];
    auto failed = [&](int code, const std::string& what, bool withError) {
        first.code = code ? code : rv::err::FileSystemError;
        first.cause = withError ? withLastError(what) : what;
        return false;
    };
    bool ok;
    {
        // One at a time: each checkpoints the folder's WAL first.
        static std::mutex attaching;
        std::lock_guard hold(attaching);
        ok = st::attachFolderToBuild(part.folder, folder_) == 0 || failed(rv::errorCode(), "Databasen kan ikke kopieres", true);
    }
    {
        std::lock_guard lock(partGuard_);
        ++partsReady_;
    }
    partChanged_.notify_all();
    const bool begun = ok && (st::beginFolderTransaction(part.folder, kTransactionWaitMs, true) == 0 ||
                              failed(rv::errorCode(), "Databasen kan ikke tas i bruk alene", true));
    ok = begun;
    for (size_t i : part.pairs) {
        if (!ok || stop_) break;
        ok = copy(pairs_[i], part.folder, told_[i]);
    }
    if (ok && !stop_) {
        if (const int rc = rv::faultAt("convert.part"))
            ok = failed(rc, "Konverteringen kan ikke lagres (feil " + std::to_string(rc) + ")", false);
        else if (st::commitTransaction() != 0)
            ok = failed(rv::errorCode(), "Konverteringen kan ikke lagres", true);
        else
            part.ok = true;
    }
    if (!part.ok) {
        stop_ = true;
        if (begun) st::rollbackTransaction();
    }
    st::closeThreadStorage();
    {
        std::lock_guard lock(partGuard_);
        partsFinished_.push_back(index);
    }
    partChanged_.notify_all();
}

// The parts' tables taken into the build once every part is built: the build's own share is
// committed first (a transaction cannot attach a database), the parts attached to it, and in a
// transaction of the build again each part's tables taken whole (st::transferTables), then the
// highest ids each table has given, in the catalog's order, and the progress the parts' tables
// showed told. A part that failed stops the run with the first failure in the catalog's order.
bool Run::assemble() {
    {
        std::unique_lock lock(partGuard_);
        partChanged_.wait(lock, [&] { return partsFinished_.size() == parts_.size(); });
    }
    joinParts();
    if (std::any_of(parts_.begin(), parts_.end(), [](const auto& p) { return !p->ok; })) {
        for (size_t i = 0; out_.code == 0 && i < told_.size(); ++i)
            if (told_[i].code != 0) refuse(told_[i].code, told_[i].cause);
        return out_.code == 0 && refuse(rv::err::FileSystemError, "Konverteringen kan ikke lagres");
    }
    if (st::commitTransaction() != 0) return refuseWithError("Konverteringen kan ikke lagres");
    for (const auto& part : parts_)
        if (st::attachPartToBuild(work_, part->folder) != 0) return refuseWithError("Databasen kan ikke kopieres");
    if (st::beginFolderTransaction(work_, kTransactionWaitMs, true) != 0) return refuseWithError("Databasen kan ikke tas i bruk alene");
    for (const auto& part : parts_) {
        std::vector<std::string> tables;
        for (size_t i : part->pairs) tables.push_back(inFolder(work_, pairs_[i].current->diskName));
        if (st::transferTables(work_, part->folder, tables) != 0) return refuseWithError("Tabellene kan ikke kopieres");
    }
    std::vector<std::pair<std::string, std::string>> ids;
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].present)
            ids.emplace_back(partOf_[i] >= 0 ? parts_[static_cast<size_t>(partOf_[i])]->folder : work_, inFolder(work_, pairs_[i].current->diskName));
    if (st::carryPartIds(work_, ids) != 0) return refuseWithError("Tabellene kan ikke kopieres");
    for (size_t i = 0; i < pairs_.size(); ++i) {
        for (const Told::Shown& shown : told_[i].shown) progress(shown.text, shown.done, shown.total);
        told_[i].shown.clear();
    }
    return true;
}

// The parts' threads ended: a part still at work builds no further table.
void Run::joinParts() {
    stop_ = true;
    for (auto& part : parts_)
        if (part->thread.joinable()) part->thread.join();
}

// The parts' databases let go by this thread (attachPartToBuild opened each).
void Run::closeParts() {
    for (auto& part : parts_) {
        st::Database::closeFolder(part->folder);
        st::setBuildFolder(part->folder, false);
    }
}

// A table that a part builds, made empty in the build in its turn: the part's CREATE texts and
// indexes, its signature row.
bool Run::makeEmpty(const Pair& p) {
    Named current(*p.current, work_, p.current->diskName);
    if (current->create() != 0) return refuseWithError("Tabellen " + shownName(p) + " kan ikke lages");
    return true;
}

// A table copied by the run's own thread, its progress told as it comes.
bool Run::copyHere(size_t index) {
    Told& told = told_[index];
    told.live = &steps_;
    if (copy(pairs_[index], work_, told)) return true;
    return refuse(told.code, told.cause);
}

// What every table's copy told, in the catalog's order: the log's lines and the counts.
void Run::tellAll() {
    for (Told& told : told_) {
        out_.lines.insert(out_.lines.end(), told.lines.begin(), told.lines.end());
        out_.counts.insert(out_.counts.end(), told.counts.begin(), told.counts.end());
        told.lines.clear();
        told.counts.clear();
    }
}

// The built database in place of the folder's (replaceDatabase: synced, then one rename), and the
// pending writes it brings with it (the log) carried out: after the rename the folder is converted,
// and a step that fails stays pending for the next start.
bool Run::putInPlace(st::FileSteps& files) {
    if (files.table()) files.table()->close();
    closeParts();
    st::Database::closeFolder(work_);
    st::setBuildFolder(work_, false);
    progress("Lagrer den konverterte databasen", 0, 0);
    if (st::replaceDatabase(folder_, rv::joinPath(work_, st::kDatabaseFile)) != 0) {
        // Not renamed: the folder as it was, and the log's temporary file goes with its row.
        const rv::ErrorState e = rv::errorState();
        files.abandon();
        rv::restoreErrorState(e);
        return refuseWithError("Konverteringen kan ikke lagres");
    }
    files.handOver();
    (void)rv::faultAt("convert.replaced");
    (void)st::finishPendingWrites(folder_);
    return true;
}

}  // namespace

namespace {
// With the folder to itself, before its own work: what an earlier run left pending is carried out
// (a restore killed after its swap; the program's start did it already, the restore has none), and
// then what runs that ended on the way left is removed.
void startOwnRun(const std::string& folder) {
    (void)st::finishPendingWrites(folder);
    removeLeftovers(folder);
}

// The office-wide maintenance lease besides the program's own: no other program runs in the folder
// while a conversion or a restore does. The cause names the programs that hold it.
std::string takeFolderAlone(const std::string& folder) {
    std::vector<st::LeaseHolder> holders;
    if (st::takeMaintenanceExclusive(folder, holders) == 0) return "";
    rv::clearError();
    std::string cause = "Datamappen er i bruk av et annet program; all bruk av Revikon må være avsluttet";
    for (const st::LeaseHolder& h : holders) cause += " (" + h.program + ", bruker " + h.user + ", maskin " + h.host + ")";
    return cause;
}
}  // namespace

Outcome convertFolder(const std::string& folder, const Steps& steps) {
    Outcome out;
    if (int rc = st::takeLease(folder, kLease)) {
        out.code = rc;
        out.cause = rc == rv::err::RecordHeld ? "Datamappen er i bruk av et annet program; all bruk av Revikon må være avsluttet"
                                              : "Datamappen kan ikke tas i bruk alene (feil " + std::to_string(rc) + ")";
        return out;
    }
    if (std::string cause = takeFolderAlone(folder); !cause.empty()) {
        st::giveLeaseBack(folder, kLease);
        out.code = rv::err::RecordHeld;
        out.cause = std::move(cause);
        return out;
    }
    startOwnRun(folder);
    {
        Run run(folder, steps, out);
        run.convert();
        // The log of a run that got past its backup but was not converted (rolled back, refused).
        if (!out.log.empty() && out.code != 0) run.writeLog();
    }
    st::endMaintenanceExclusive(folder);
    st::giveLeaseBack(folder, kLease);
    return out;
}

int restoreFolder(const std::string& folder, const std::string& archive, std::string& why) {
    if (int rc = st::takeLease(folder, kLease)) {
        why = "Datamappen er i bruk av et annet program; all bruk av Revikon må være avsluttet";
        return rc;
    }
    if (std::string cause = takeFolderAlone(folder); !cause.empty()) {
        st::giveLeaseBack(folder, kLease);
        why = std::move(cause);
        return rv::err::RecordHeld;
    }
    startOwnRun(folder);
    const int rc = restoreBackup(folder, archive, why);
    st::endMaintenanceExclusive(folder);
    st::giveLeaseBack(folder, kLease);
    return rc;
}

int markOldFolder(const std::string& folder) { return st::setFolderVersion(folder, kOldVersion); }

}  // namespace rvconvert
