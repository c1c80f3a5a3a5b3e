// Document drafts: the add of one draft, the registration of the user's drafts and their emptying.
//
// A draft is registered on its own: its source copied onto a name reserved in the half-year folder
// of the archive, then one transaction adds the document and deletes the draft. A failure anywhere
// removes the copy and keeps the draft as it was; the source is deleted (when the draft asks) only
// once the transaction has committed. While a draft's copy is not yet registered a hidden note in
// the archive root names it, held by the run, so that a run stopped by a crash leaves no file
// behind: the next run over that draft removes the copy that no document names. A note another
// live run holds means that run is registering the draft: it is left to it.

#include "core/templates/drafts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
#include "runtime/office/files.h"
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

// The document added and the draft `id` deleted in one transaction; 0, or the error (rolled back,
// its text in `error`).
int addAndDelete(const rv::Dec& id, std::string& error) {
    if (int rc = rv::storage::beginTransaction({&DOKFIL.table(), &DokKladd.table()}); rc != 0) {
        error = rv::errorText();
        return rc;
    }
    int rc = rv::faultAt(kDraftAddFault);
    if (rc != 0) rv::setFileSystemError(rc, "fault point", "DOKFIL");
    if (rc == 0) rc = rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rvforms::newGuid(); });
    if (rc == 0) rc = readDraft(id);
    if (rc == 0) rc = DokKladd.table().erase();
    if (rc == 0 && (rc = rv::faultAt(kDraftCommitFault)) != 0) rv::setFileSystemError(rc, "fault point", "DokKladd");
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) {
        error = rv::errorText();
        rv::storage::rollbackTransaction();
    }
    return rc;
}

enum class Outcome { Registered, Kept, Gone };

// DOKKLADD_TIL_DOKFIL for the draft `id`: Registered when it became a document, Gone when it was
// no longer there (registered or deleted meanwhile), else Kept with the reason.
Outcome registerDraft(const rv::Dec& id, std::string& source, std::string& why) {
    if (readDraft(id) != 0) return Outcome::Gone;
    source = DIK.IMPFILNAVN.clip();
    const bool deleteSource = !DIK.SLETT_KILDE.clip().empty();
    rvdocuments::PendingArchiveFile pending(GLOP.F.FILMAPPE.clip(), ".kladd-" + id.toString());
    if (pending.heldElsewhere()) {
        why = "registreres fra en annen arbeidsstasjon";
        return Outcome::Kept;
    }
    documentOfDraft();

    // The copy onto a reserved name (told by the reservation when none can be had).
    const auto file = rvdocuments::reserveArchiveFile(
        GLOP.F.FILMAPPE.clip(), rvdocuments::namePrefix(DOK.KUNDE, DOK.OPPDRAG, rvdocuments::PrefixCase::AsTyped),
        rvdocuments::filedExtension(source), rvdocuments::NewFolder::Reported);
    if (!file) {
        why = "fikk ikke tildelt filnavn i arkivet";
        return Outcome::Kept;
    }
    int rc = pending.note(file->path) ? 0 : EIO;
    if (rc == 0) rc = rv::faultAt(kDraftCopyFault);
    if (rc == 0) rc = rv::office::copyFile(rv::nativePath(source), rv::nativePath(file->path), true);
    if (rc != 0) {
        rvdocuments::removeArchiveFile(file->path);
        pending.drop();
        tellNotCopied(source);
        why = "kopiering ikke utført";
        return Outcome::Kept;
    }
    DOK.FILNAVN = file->path;

    if (std::string error; addAndDelete(id, error) != 0) {
        why = "dokumentet kunne ikke lagres (" + error + ")";
        rvdocuments::removeArchiveFile(file->path);
        pending.drop();
        tellNotCopied(source);
        return Outcome::Kept;
    }
    pending.drop();
    if (deleteSource) rvdocuments::deleteFiledSource(source);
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
