// Document drafts: the add of one draft, the registration of the user's drafts and their emptying.
//
// A draft is registered on its own: its source copied into a new file of the archive (naming.h),
// then one transaction adds the document, deletes the draft, registers the copy and, when the draft
// asks, stages the source's removal, carried out after the commit (or by the next start, when the
// process is killed first). A failure anywhere removes the copy and keeps the draft and its source
// as they were; a process killed before the commit leaves a copy that the next start removes. A
// draft that another run registered meanwhile is found gone inside the transaction: this run's
// copy goes and nothing is told.

#include "core/templates/drafts.h"

#include <cerrno>
#include <string>
#include <vector>

#include "core/lookups/filing.h"
#include "core/lookups/naming.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvtemplates {

using namespace rvdb;
using rv::storage::Table;

namespace {

constexpr size_t kStoredPath = 255;  // DIK:IMPFILNAVN

// A path the record holds as it is: Windows-1252 throughout, at most 255 characters.
bool storable(const std::string& path) {
    const std::string ansi = rv::utf8ToAnsi(path);
    return !path.empty() && ansi.size() <= kStoredPath && rv::ansiToUtf8(ansi) == path;
}

long user() { return long(GLO.LogAns); }

// The ids of the user's drafts in the order of DIK:ImpAvKey, taken once before any is touched.
std::vector<rv::Dec> userDrafts() {
    std::vector<rv::Dec> ids;
    Table& t = DokKladd.table();
    t.clearRecord();
    DIK.IMPAV = user();
    if (t.setFrom(DokKladd_Fields::ImpAvKey) != 0) return ids;
    while (t.next() == 0 && long(DIK.IMPAV) == user()) ids.emplace_back(DIK.ID);
    return ids;
}

// The draft of this id into the DIK buffer.
int readDraft(const rv::Dec& id) {
    Table& t = DokKladd.table();
    t.clearRecord();
    DIK.ID = id;
    return t.get(DokKladd_Fields::DIK_IDKey);
}

// The DOK buffer filled from the draft, all but the counter and the file.
void documentOfDraft() {
    DOKFIL.clearRecord();
    DOK.DATO = DIK.DATO;
    DOK.BESKRIVELSE = DIK.BESKRIVELSE;
    DOK.KUNDE = DIK.KUNDE;
    DOK.ANSATT = DIK.ANSATT;
    DOK.OPPDRAG = DIK.OPPDRAG;
    DOK.KATEGORI = DIK.KATEGORI;
    DOK.FRISTDATO = DIK.FRISTDATO;
    DOK.M_OBJ_ID = DIK.M_OBJ_ID;
    DOK.M_TYPE = DIK.M_TYPE;
    DOK.M_TYPE_ID = DIK.M_TYPE_ID;
    DOK.MOTTAKER = DIK.MOTTAKER;
    DOK.A_OBJ_ID = DIK.A_OBJ_ID;
    DOK.A_TYPE = DIK.A_TYPE;
    DOK.A_TYPE_ID = DIK.A_TYPE_ID;
    DOK.AVSENDER = DIK.AVSENDER;
    DOK.NOTAT = DIK.NOTAT;
    DOK.DOKUMENT_KODE = DIK.DOKUMENT_KODE;
    if (DIK.DOK_TYPE.clip() != "X") DOK.DOK_TYPE = DIK.DOK_TYPE;  // "not stated" stays blank
    DOK.REGAV = user();
    DOK.REGDATO = rv::today();
    DOK.AKTIV_ANSATT = DIK.AKTIV_ANSATT;
}

void tellNotCopied(const std::string& source) {
    rv::ui::message("Feil ved kopiering.| Kopiering av " + source + " ikke utført.", "Advarsel", rv::ui::Icon::Exclamation,
                    rv::ui::button::Ok);
}

enum class Outcome { Registered, Kept, Gone };

// DOKKLADD_TIL_DOKFIL for the draft `id`: Registered when it became a document, Gone when it was
// no longer there (registered or deleted meanwhile), else Kept with the reason.
Outcome registerDraft(const rv::Dec& id, std::string& source, std::string& why) {
    if (readDraft(id) != 0) return Outcome::Gone;
    source = DIK.IMPFILNAVN.clip();
    const bool deleteSource = !DIK.SLETT_KILDE.clip().empty();
    documentOfDraft();

    // The copy into a new file of the archive (told by the reservation when none can be had).
    auto file = rvdocuments::reserveArchiveFile(
        GLOP.F.FILMAPPE.clip(), rvdocuments::namePrefix(DOK.KUNDE, DOK.OPPDRAG, rvdocuments::PrefixCase::AsTyped),
        rvdocuments::filedExtension(source), rvdocuments::NewFolder::Reported);
    if (!file) {
        why = "fikk ikke tildelt filnavn i arkivet";
        return Outcome::Kept;
    }
    int rc = rv::faultAt(kDraftCopyFault);
    if (rc == 0) rc = file->file.copyFrom(rv::nativePath(source));
    if (rc != 0) {
        tellNotCopied(source);
        why = "kopiering ikke utført";
        return Outcome::Kept;
    }
    DOK.FILNAVN = file->path;

    // The document added, the draft deleted, the copy registered and the source's removal staged.
    rv::storage::FileSteps steps;
    if (deleteSource) rc = steps.join(DokKladd.table());
    bool gone = false;
    if (rc == 0)
        rc = rvdocuments::registerNewFile(&file->file, {&DOKFIL.table(), &DokKladd.table(), steps.table()}, [&] {
            int done = rv::faultAt(kDraftAddFault);
            if (done != 0) rv::setFileSystemError(done, "fault point", "DOKFIL");
            if (done == 0) done = rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rvforms::newGuid(); });
            if (done == 0 && (done = readDraft(id)) == rv::err::RecordNotFound) gone = true;
            if (done == 0) done = DokKladd.table().erase();
            if (done == 0 && deleteSource) done = steps.remove(rv::nativePath(source));
            if (done == 0 && (done = rv::faultAt(kDraftCommitFault)) != 0) rv::setFileSystemError(done, "fault point", "DokKladd");
            return done;
        });
    if (gone) return Outcome::Gone;  // registered by another run meanwhile; this copy goes
    if (rc != 0) {
        why = "dokumentet kunne ikke lagres (" + rv::errorText() + ")";
        tellNotCopied(source);
        return Outcome::Kept;
    }
    if (deleteSource) rvdocuments::removeFiledSource(steps);
    return Outcome::Registered;
}

}  // namespace

DraftAdd addDraft(const std::string& path, const DraftValues& v) {
    rvint::TableUse use{DokKladd};
    if (!use.ok() || !storable(path)) return DraftAdd::Failed;
    Table& t = DokKladd.table();
    t.clearRecord();
    DIK.IMPFILNAVN = path;
    DIK.IMPAV = user();
    DIK.IMPDATO = rv::today();
    DIK.IMPTID = rv::clockNow();
    DIK.SLETT_KILDE = v.deleteSource ? "1" : "";
    DIK.DATO = v.date;
    DIK.BESKRIVELSE = v.description;
    DIK.KUNDE = v.customer;
    DIK.ANSATT = v.employee;
    DIK.OPPDRAG = v.assignment;
    DIK.KATEGORI = v.category;
    DIK.FRISTDATO = v.deadline;
    DIK.NOTAT = v.note;
    DIK.A_OBJ_ID = v.senderObject;
    DIK.AVSENDER = v.sender;
    DIK.M_OBJ_ID = v.recipientObject;
    DIK.MOTTAKER = v.recipient;
    DIK.DOKUMENT_KODE = v.documentCode;
    DIK.DOK_TYPE = v.kind;
    DIK.AKTIV_ANSATT = v.activeFor;
    const int rc = rvint::addWithFreshId(t, DokKladd_Fields::DIK_IDKey, [] { DIK.ID = rvforms::newGuid(); });
    if (rc == 0) return DraftAdd::Added;
    if (rc == rv::err::DuplicateKey && t.duplicateKey() == "DIK:ImpFilNavnKey") return DraftAdd::PathTaken;
    return DraftAdd::Failed;
}

std::optional<long> draftUser(const std::string& path) {
    rvint::TableUse use{DokKladd};
    if (!use.ok() || !storable(path)) return std::nullopt;
    Table& t = DokKladd.table();
    t.clearRecord();
    DIK.IMPFILNAVN = path;
    if (t.get(DokKladd_Fields::ImpFilNavnKey) != 0) return std::nullopt;
    return long(DIK.IMPAV);
}

Registration OPPDATER_DOKKLADD() {
    Registration r;
    rvint::TableUse use{DokKladd, DOKFIL, DOK_Oppslag, Kun_oppslag};
    if (!use.ok()) return r;
    for (const rv::Dec& id : userDrafts()) {
        std::string source, why;
        switch (registerDraft(id, source, why)) {
            case Outcome::Registered: ++r.registered; break;
            case Outcome::Gone: break;
            case Outcome::Kept:
                ++r.kept;
                r.why.push_back(source + ": " + why);
                break;
        }
    }
    return r;
}

void TOM_DOKKLADD() {
    rvint::TableUse use{DokKladd};
    if (!use.ok()) return;
    const std::vector<rv::Dec> ids = userDrafts();
    if (ids.empty()) return;
    if (rv::storage::beginTransaction({&DokKladd.table()}) != 0) {
        rvint::STANDARDWARNING(34, "Delete", "DokKladd");
        return;
    }
    int rc = 0;
    for (const rv::Dec& id : ids) {
        rc = readDraft(id);
        if (rc == 0) rc = DokKladd.table().erase();
        else if (rc == rv::err::RecordNotFound) rc = 0;  // gone meanwhile
        if (rc != 0) break;
    }
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc == 0) return;
    rvint::SAVEERRORSTATE();
    rv::storage::rollbackTransaction();
    rvint::STANDARDWARNING(17, "DokKladd");
}

}  // namespace rvtemplates
