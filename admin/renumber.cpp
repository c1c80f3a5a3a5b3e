// A new employee number, carried into every table, the person's mail tables, the system INI's
// section, the per-user INI and the temporary folder: one transaction inside the maintenance lease,
// whose file steps (exportunit.h) are carried out after its commit.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "admin/jobs.h"
#include "core/frame/passwords.h"
#include "core/lookups/ini_keys.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/table.h"

namespace rvadmin {

namespace st = rv::storage;

namespace {

std::function<int(std::string_view)>& jobFault() {
    static std::function<int(std::string_view)> f;
    return f;
}
int faultAt(std::string_view step) { return jobFaultAt(step); }

// Every record of `t` that holds `from` in one of `fields` gets `to` there, written once.
int renumberRows(st::Table& t, const std::vector<const char*>& fields, long from, long to) {
    const st::TableDef& def = t.def();
    std::vector<int> index;
    std::string condition;
    std::vector<st::SqlValue> params;
    for (const char* name : fields) {
        const int f = def.fieldIndex(name);
        if (f < 0) return rv::failWith(rv::err::InvalidRecordDeclaration, name);
        index.push_back(f);
        condition += (condition.empty() ? "" : " OR ") + def.fields[f].name + " = ?";
        params.emplace_back(static_cast<int64_t>(from));
    }
    if (int rc = t.setFilter(condition, params)) return rc;
    int rc = t.set();
    std::string before;  // the record as read: only the fields renumbered are written
    while (rc == 0 && (rc = t.next()) == 0) {
        before.assign(reinterpret_cast<const char*>(t.record()), def.recordSize);
        for (int f : index)
            if (numberField(def, t.record(), f) == from) setNumberField(def, t.record(), f, to);
        rc = t.putChanged(reinterpret_cast<const unsigned char*>(before.data()));
    }
    t.setFilter("");
    return rc == rv::err::RecordNotAvailable ? rv::succeeded() : rc;
}

std::string tableName(const char* prefix, long n) { return prefix + std::to_string(n); }
std::string tempFolder(long n) { return rv::joinPath(rv::joinPath(rv::workingFolder(), "systmp"), "U" + std::to_string(n)); }
std::string personSection(long n) { return std::to_string(n); }
std::string systemIni() { return rvlookup::iniPathOf(rvlookup::empkey::ReadOnly); }
// The lease and the first work table of the person's invoicing (invoicing/records/work_tables.h).
std::string fourDigits(const char* prefix, long n) {
    char s[16];
    std::snprintf(s, sizeof s, "%s%04ld", prefix, n % 10000);
    return s;
}

// Whether `def` (opened under `diskName` when given) holds a row at all, or one whose field is `n`.
bool holdsRow(const st::TableDef& def, const std::string& diskName, const char* field, long n) {
    if (!st::tableExists(diskName.empty() ? def.currentDiskName() : diskName)) {
        rv::clearError();
        return false;
    }
    st::Table t(def);
    if (!diskName.empty()) t.nameAs(diskName);
    if (t.open() != 0) {
        rv::clearError();
        return false;
    }
    if (field) t.setFilter(std::string(field) + " = ?", {static_cast<int64_t>(n)});
    t.set();
    const bool found = t.next() == 0;
    t.close();
    rv::clearError();
    return found;
}

// The section `from` of the file renamed `to`: each key put there, then the section removed. Done
// twice it changes the file once. None when the file has no such section.
std::vector<rv::IniEdit> sectionRenamed(const std::string& from, const std::string& to, const std::string& file) {
    std::vector<rv::IniEdit> edits;
    for (const std::string& key : rv::iniKeys(from, file)) edits.push_back({rv::IniEdit::Put, to, key, rv::getIni(from, key, "", file)});
    if (!edits.empty()) edits.push_back({rv::IniEdit::DeleteSection, from, "", ""});
    return edits;
}

}  // namespace

// The base definition of a label ("CCFPASS" is the frame's own table).
const st::TableDef* tableByLabel(std::string_view label) {
    if (label == "CCFPASS") return &rvframe::def_CCFPASS();
    for (int i = 0; i < st::registeredTableCount(); ++i)
        if (const st::TableDef* d = st::registeredTable(i); d && d->aliasOf.empty() && d->label == label) return d;
    return nullptr;
}

// The whole-number field at `f` of the record.
long numberField(const st::TableDef& def, const unsigned char* rec, int f) {
    const st::FieldDef& fd = def.fields[f];
    if (fd.type == st::FieldType::Short) {
        int16_t v;
        std::memcpy(&v, rec + fd.offset, sizeof v);
        return v;
    }
    int32_t v;
    std::memcpy(&v, rec + fd.offset, sizeof v);
    return v;
}
void setNumberField(const st::TableDef& def, unsigned char* rec, int f, long value) {
    const st::FieldDef& fd = def.fields[f];
    if (fd.type == st::FieldType::Short) {
        const int16_t v = static_cast<int16_t>(value);
        std::memcpy(rec + fd.offset, &v, sizeof v);
    } else {
        const int32_t v = static_cast<int32_t>(value);
        std::memcpy(rec + fd.offset, &v, sizeof v);
    }
}

void setJobFault(std::function<int(std::string_view)> fault) { jobFault() = std::move(fault); }
int jobFaultAt(std::string_view step) { return jobFault() ? jobFault()(step) : 0; }

const std::vector<NumberFields>& employeeNumberFields() {
    static const std::vector<NumberFields> list{
        {"ANSKART", "ANSKART", {"ANS:ANSATTNR"}},
        {"CCFFG", "CCFFG", {"CCF:ANSATTNR"}},
        {"CCFPASS", "CCFPASS", {"CFP:ANSATTNR"}},
        {"SysCount", "SYSCOUNT", {"SYC:ANS_ID"}},
        {"Arktra", "ARKTRA", {"AOT:REGUTAV", "AOT:REGINNAV"}},
        {"BudLin", "BUDLIN", {"BUL:ANS_ID", "BUL:REGAV", "BUL:ENDRETAV"}},
        {"BudVer", "BUDVER", {"BUV:LOCKAV"}},
        {"CCTTG", "CCTTG", {"CCT:USERID"}},
        {"CVDet", "CVDET", {"CVD:ANSATTNR"}},
        {"DIRDOC", "DIRDOC", {"DDO:ANSVNR", "DDO:REG_AV"}},
        {"DOKFIL", "DOKFIL", {"DOK:ANSATT", "DOK:UTFORTAV", "DOK:REGAV", "DOK:AKTIV_ANSATT"}},
        {"DokKladd", "DOKKLADD", {"DIK:IMPAV", "DIK:ANSATT", "DIK:AKTIV_ANSATT"}},
        {"DOKOPEN", "DOKOPEN", {"DOP:ENDRETAV"}},
        {"HistFakt", "HISTFAKT", {"HIS:AVDELING"}},
        {"Journal", "JOURNAL", {"JOU:REGAV"}},
        {"Kontakt", "KONTAKT", {"KON:KONFLIKT_AV"}},
        {"KUNKART", "KUNKART", {"KUN:KUNANSVAR", "KUN:KUNREGNSKAPF", "KUN:KONFLIKT_AV"}},
        {"KunUser", "KUNUSER", {"KUD:PERSON"}},
        {"MESBOX", "MESBOX", {"MES:MOTTAKER", "MES:AVSENDER", "MES:AVSENDER_OLD"}},
        {"Metodikk", "METODIKK", {"MET:ANSATTNR", "MET:ANSVNR", "MET:NYAV", "MET:ENDRETAV", "MET:ARKIVAV"}},
        {"MOTPART", "MOTPART", {"MOT:KONFLIKT_AV"}},
        {"OAMATRIS", "OAMATRIS", {"OAM:ANSATT"}},
        {"Objekt", "OBJEKT", {"OBJ:KONFLIKT_AV"}},
        {"Objkladd", "OBJKLADD", {"OIK:GODKJENT_AV"}},
        {"OK_Trans", "OK_TRANS", {"OKT:REGAV"}},
        {"OpdUser", "OPDUSER", {"OPD:PERSON"}},
        {"OPPDRAG", "OPPDRAG", {"OPP:OPPANSVAR", "OPP:OPPUTF", "OPP:OPPSAKBEH", "OPP:REGAV"}},
        {"RapDef", "RAPDEF", {"RAP:USER"}},
        {"Roppsett", "ROPPSETT", {"ROP:EIER", "ROP:NYAV", "ROP:ENDRETAV"}},
        {"Task", "TASK", {"TAS:ANSATTNR", "TAS:ANSVNR", "TAS:ANSVNR2", "TAS:AKTIVNR", "TAS:NYAV", "TAS:ENDRETAV", "TAS:TILDELTAV",
                          "TAS:UTFAV", "TAS:EVALAV"}},
        {"TILKUNDE", "TILKUNDE", {"TIL:ANSVNR"}},
        {"TRAKART", "TRAKART", {"TRA:TRAANSATTNR"}},
        {"TraUt", "TRAUT", {"TRU:ANSATTNR"}},
        {"TraUtSal", "TRAUTSAL", {"TUS:ANSATTNR"}},
        {"UTVHODE", "UTVHODE", {"UTH:ANSATTNR"}},
        {"MailQ", "MAILQ", {"MQ:DOKANS", "MQ:DOKAKTIVANS"}},
        {"AttachmentQ", "ATTACHMENTQ", {"AQ:DOKANS", "AQ:DOKAKTIVANS"}},
    };
    return list;
}

std::string renumberObstacle(long from, long to) {
    const std::string n = std::to_string(to);
    // What an earlier run left pending (a move whose target was taken) would otherwise be carried
    // out later over this run's names: the files are looked at once nothing is pending.
    if (const int e = st::finishPendingWrites(rv::workingFolder()))
        return " En filendring fra en tidligere kjøring kan ikke gjøres ferdig: " + rv::norwegianReason(e) + ". Den må gjøres ferdig først.";
    for (const char* prefix : {"MQ", "AQ"})
        if (st::tableExists(tableName(prefix, to))) {
            rv::clearError();
            return " Tabellen " + tableName(prefix, to) + " finnes fra før.";
        }
    rv::clearError();
    std::error_code ec;
    if (std::filesystem::exists(rv::nativePath(tempFolder(to)), ec)) return " Mappen systmp\\U" + n + " finnes fra før.";
    if (std::filesystem::exists(rv::nativePath(rvlookup::userIniPath(to)), ec)) return " Filen RV" + n + ".INI finnes fra før.";
    for (const std::string& s : rv::iniSections(systemIni()))
        if (s == personSection(to)) return " Seksjonen [" + n + "] finnes fra før i systemets INI-fil.";
    if (const st::TableDef* head = tableByLabel("HODEKART"); head && holdsRow(*head, fourDigits("HODE", from), nullptr, 0))
        return " Personen har påbegynt fakturering (" + fourDigits("HODE", from) + "). Fullfør eller slett den først.";
    if (const st::TableDef* active = tableByLabel("AKTUSER"); active && holdsRow(*active, "", "BRUKER", from))
        return " Personen står som aktiv bruker (AKTUSER). Personen må avslutte Revikon først.";
    const std::string lease = fourDigits("FAKT", from);
    if (st::takeLease(rv::workingFolder(), lease) != 0) {
        rv::clearError();
        return " Personen fakturerer nå på en annen arbeidsstasjon.";
    }
    st::giveLeaseBack(rv::workingFolder(), lease);
    return "";
}

RenumberOutcome renumberEmployee(long from, long to, const std::function<void(std::string_view)>& progress) {
    RenumberOutcome out;
    const std::string ini = systemIni(), fromSection = personSection(from), toSection = personSection(to);
    // The tables, each opened before the transaction (a table that was never made holds no number).
    struct Step {
        const NumberFields* list;
        st::Table* table;
        std::string diskName;  // the person's own mail tables
    };
    std::vector<std::unique_ptr<st::Table>> tables;
    std::vector<Step> steps;
    auto fail = [&](std::string cause) {
        const rv::ErrorState e = rv::errorState();
        st::rollbackTransaction();
        rv::restoreErrorState(e);
        for (auto& t : tables) t->close();
        out.committed = false;
        out.cause = std::move(cause);
        return out;
    };
    for (const NumberFields& l : employeeNumberFields()) {
        const st::TableDef* def = tableByLabel(l.table);
        if (!def) continue;
        const bool mail = std::strcmp(l.table, "MailQ") == 0 || std::strcmp(l.table, "AttachmentQ") == 0;
        const std::string diskName = mail ? tableName(l.table[0] == 'M' ? "MQ" : "AQ", from) : def->currentDiskName();
        if (!st::tableExists(diskName)) {
            rv::clearError();
            continue;
        }
        auto t = std::make_unique<st::Table>(*def);
        if (mail) t->nameAs(diskName);
        if (int rc = t->open()) return fail("tabellen " + diskName + " kan ikke åpnes (feil " + std::to_string(rc) + ")");
        steps.push_back({&l, t.get(), mail ? diskName : ""});
        tables.push_back(std::move(t));
    }
    std::unique_ptr<st::Table> marks;
    if (const st::TableDef* m = tableByLabel("MerkSjekk"); m && st::tableExists(m->currentDiskName())) {
        marks = std::make_unique<st::Table>(*m);
        if (marks->open() != 0) marks.reset();
    }
    rv::clearError();

    // The section, the person's INI file and temporary folder are steps of the transaction, in the
    // pending files of the data folder's database that the transaction covers.
    st::FileSteps files;
    if (int rc = files.joinFolder(rv::workingFolder())) return fail("filendringene kan ikke forberedes (feil " + std::to_string(rc) + ")");
    if (int rc = st::beginFolderTransaction(rv::workingFolder(), 10000))
        return fail("dataene kan ikke tas i bruk alene (feil " + std::to_string(rc) + ")");
    for (const Step& s : steps) {
        if (progress) progress(s.list->progress);
        int rc = faultAt(s.list->table);
        if (rc == 0) rc = renumberRows(*s.table, s.list->fields, from, to);
        if (rc) return fail(std::string(s.list->progress) + " kunne ikke endres (feil " + std::to_string(rc) + ")");
        if (!s.diskName.empty()) {
            s.table->close();
            const std::string target = tableName(s.diskName.substr(0, 2).c_str(), to);
            rc = faultAt(target.substr(0, 2));
            if (rc == 0) rc = s.table->renameTo(target);
            if (rc) return fail("tabellen " + s.diskName + " kunne ikke gis navnet " + target + " (feil " + std::to_string(rc) + ")");
        }
    }
    // The marks of the old number would be another person's once the number is given again.
    if (marks) {
        if (progress) progress("MERKSJEKK");
        int rc = faultAt("MerkSjekk");
        if (rc == 0) rc = marks->empty();
        if (rc) return fail("MERKSJEKK kunne ikke tømmes (feil " + std::to_string(rc) + ")");
    }
    // The person's section (ReadOnly and the rest) goes to the new number with the commit.
    if (const std::vector<rv::IniEdit> edits = sectionRenamed(fromSection, toSection, ini);
        !edits.empty() && (faultAt("INI") != 0 || files.editIni(ini, edits) != 0))
        return fail("seksjonen [" + fromSection + "] kunne ikke kopieres til [" + toSection + "]");
    std::error_code ec;
    const std::string oldIni = rv::nativePath(rvlookup::userIniPath(from));
    if (std::filesystem::exists(oldIni, ec) && (faultAt("RVINI") != 0 || files.move(oldIni, rv::nativePath(rvlookup::userIniPath(to))) != 0))
        return fail("RV" + std::to_string(from) + ".INI kunne ikke flyttes");
    const std::string oldFolder = rv::nativePath(tempFolder(from));
    if (std::filesystem::exists(oldFolder, ec) && (faultAt("FOLDER") != 0 || files.move(oldFolder, rv::nativePath(tempFolder(to))) != 0))
        return fail("systmp\\U" + std::to_string(from) + " kunne ikke flyttes");
    if (int rc = faultAt("SAVE") ? faultAt("SAVE") : st::commitTransaction(); rc != 0)
        return fail("endringene kunne ikke lagres (feil " + std::to_string(rc) + ")");
    for (auto& t : tables) t->close();
    if (marks) marks->close();
    out.committed = true;
    // A step that cannot be carried out now (its target taken) stays pending: told, and carried out
    // by a later start once its way is clear.
    if (files.finish() != 0) out.notMoved.push_back(files.failure());
    rv::clearError();
    return out;
}

}  // namespace rvadmin
