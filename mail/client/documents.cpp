// The documents made from stored mail: the decisions by folder and state, the DOKFIL record per
// kind, and one way of filing them: a new file reserved in the half-year folder (naming.h) and
// written, then the record, the message's or attachment's new state and the file's registration in
// one transaction. A run killed before that commit leaves a file that the next start removes.

#include "mail/client/documents.h"

#include <functional>
#include <optional>
#include <vector>

#include "core/lookups/naming.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

constexpr const char* kCannotMake = "Kan ikke opprette dokumentet";
constexpr const char* kMessageNotReady =
    " Melding er ikke klar for å opprettes som dokument. Sjekk dokumentinformasjon på meldingen.";
constexpr size_t kTextLength = 30000;  // the one line of a message-text document

void tell(const std::string& text, Icon icon = Icon::Exclamation) { rv::ui::message(text, "MELDING", icon, button::Ok); }

bool yes(const std::string& question) {
    return rv::ui::message(question, "MELDING", Icon::Question, button::Yes | button::No, button::No) == button::Yes;
}

long result(long made) {
    GLO.RetVal = made;
    return made;
}

std::optional<Folder> folder() { return folderOf(MQ.MSGTYPE.clip()); }

int readMessage(const std::string& id) {
    MailQ.table().clearRecord();
    MQ.MESSAGEID = id;
    return MailQ.table().get(MailQ_Fields::MQ_MessageIDKey);
}

int readAttachment(const rv::Dec& id) {
    AttachmentQ.table().clearRecord();
    AQ.ID = id;
    return AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey);
}

// The first 35 characters of the object's name; blank for 0 or one not found.
std::string objectName(const rv::Dec& id) {
    if (id.isZero()) return "";
    rvint::TableUse use{Objekt};
    Objekt.table().clearRecord();
    OBJ.ID = id;
    const std::string name = Objekt.table().get(Objekt_Fields::IDKey) == 0 ? OBJ.NAVN.clip() : "";
    Objekt.table().clearRecord();
    return rv::ansiToUtf8(rv::utf8ToAnsi(name).substr(0, 35));
}

// The document information kept on a message or an attachment, as DOKFIL takes it.
struct Information {
    int32_t date = 0;
    std::string description, category;
    long customer = 0, employee = 0, active = 0;
    rv::Dec assignment, deadline, recipient, sender;
};

Information ofMessage() {
    return {MQ.DOKDATO, MQ.DOKBESKRIVELSE.clip(), MQ.DOKKAT.clip(), MQ.DOKKUN, MQ.DOKANS, MQ.DOKAKTIVANS,
            rv::Dec(MQ.DOKOPP), rv::Dec(MQ.DOKFRISTDATO), rv::Dec(MQ.DOKM_OBJ_ID), rv::Dec(MQ.DOKA_OBJ_ID)};
}

Information ofAttachment() {
    return {AQ.DOKDATO, AQ.DOKBESKRIVELSE.clip(), AQ.DOKKAT.clip(), AQ.DOKKUN, AQ.DOKANS, AQ.DOKAKTIVANS,
            rv::Dec(AQ.DOKOPP), rv::Dec(AQ.DOKFRISTDATO), rv::Dec(AQ.DOKM_OBJ_ID), rv::Dec(AQ.DOKA_OBJ_ID)};
}

// A new DOKFIL record of the information, all but its counter and file.
void fillDocument(const Information& i, const std::string& code) {
    DOKFIL.table().clearRecord();
    DOK.DATO = i.date;
    DOK.BESKRIVELSE = i.description;
    DOK.KUNDE = i.customer;
    DOK.ANSATT = i.employee;
    DOK.OPPDRAG = i.assignment;
    DOK.KATEGORI = i.category;
    DOK.FRISTDATO = i.deadline;
    DOK.M_OBJ_ID = i.recipient;
    DOK.MOTTAKER = objectName(i.recipient);
    DOK.A_OBJ_ID = i.sender;
    DOK.AVSENDER = objectName(i.sender);
    DOK.DOKUMENT_KODE = code;
    DOK.DOK_TYPE = "M";
    DOK.REGAV = long(GLO.LogAns);
    DOK.REGDATO = rv::today();
    DOK.AKTIV_ANSATT = i.active;
}

// Files the document of the DOK buffer: `extension` the new file's, `write` puts the content into
// the reserved file (0 or an errno), `kept` the state written back with the record (in the
// transaction over `tables`). True when the record was added; the user was told otherwise, and no
// file or record is left.
bool fileDocument(const std::string& extension, const char* cannot, const std::function<int(rv::storage::NewFile&)>& write,
                  std::vector<rv::storage::Table*> tables, const std::function<int()>& kept) {
    rvdocuments::NamingOptions naming{rvdocuments::NewFolder::Reported, 1000, kCannotMake};
    auto file = rvdocuments::reserveArchiveFile(
        GLOP.F.FILMAPPE.clip(), rvdocuments::namePrefix(DOK.KUNDE, DOK.OPPDRAG, rvdocuments::PrefixCase::AsTyped), extension, naming);
    if (!file) return false;
    int rc = rv::faultAt(kMailDocumentFileFault);
    if (rc == 0) rc = write(file->file);
    if (rc != 0) {
        file->file.abandon();
        tell(cannot);
        return false;
    }
    DOK.FILNAVN = file->path;
    tables.insert(tables.begin(), &DOKFIL.table());
    rc = rvdocuments::registerNewFile(&file->file, tables, [&] {
        int added = rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rvforms::newGuid(); });
        if (added == 0) added = rv::faultAt(kMailDocumentAddFault);
        if (added == 0 && kept) added = kept();
        return added;
    });
    if (rc != 0) {
        tell(kCannotMake);
        return false;
    }
    rvint::callByName("SET_DOKOPEN");  // over DOK:TELLER
    return true;
}

// The message's text as its document holds it: the HTML or the text body, Windows-1252, clipped,
// without leading blanks, at most 30000 characters, as one line.
std::string textLine(bool html) {
    const std::string& body = html ? MailQ_Record::HtmlMessage.ansi() : MailQ_Record::TextMessage.ansi();
    const size_t from = body.find_first_not_of(' ');
    std::string line = from == std::string::npos ? "" : body.substr(from);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.size() > kTextLength) line.resize(kTextLength);
    return line + "\r\n";
}

// The attachment's information completed from the message where it has none (MQ's buffer holds the
// message), state 1, written back.
int completeFromMessage() {
    if (long(AQ.DOKDATO) == 0) AQ.DOKDATO = MQ.SENTDATE_D;
    if (AQ.DOKBESKRIVELSE.blank()) AQ.DOKBESKRIVELSE = MQ.DOKBESKRIVELSE.clip() + " (" + AQ.NAME.clip() + ")";
    if (long(AQ.DOKANS) == 0) AQ.DOKANS = MQ.DOKANS;
    if (AQ.DOKKAT.blank()) AQ.DOKKAT = MQ.DOKKAT;
    if (rv::Dec(AQ.DOKFRISTDATO).isZero()) AQ.DOKFRISTDATO = MQ.DOKFRISTDATO;
    if (rv::Dec(AQ.DOKM_OBJ_ID).isZero()) AQ.DOKM_OBJ_ID = MQ.DOKM_OBJ_ID;
    if (rv::Dec(AQ.DOKA_OBJ_ID).isZero()) AQ.DOKA_OBJ_ID = MQ.DOKA_OBJ_ID;
    if (long(AQ.DOKAKTIVANS) == 0) AQ.DOKAKTIVANS = MQ.DOKAKTIVANS;
    if (long(AQ.DOKKUN) == 0 || rv::Dec(AQ.DOKOPP).isZero()) {
        AQ.DOKKUN = MQ.DOKKUN;
        AQ.DOKOPP = MQ.DOKOPP;
    }
    AQ.DOKCREATE = 1;
    return AttachmentQ.table().put();
}

}  // namespace

long CREATEMAILDOKWIN(const std::string& messageId) {
    rv::ui::BusyCursor busy;
    rvint::TableUse use{MailQ, AttachmentQ, DOKFIL, DOK_Oppslag, Kun_oppslag};
    if (readMessage(messageId) != 0) return result(0);

    // The attachments still to be filed, in the order of their ids.
    struct Listed {
        rv::Dec id;
        long state;
    };
    std::vector<Listed> listed;
    if (!MailQ_Record::Attachments.ansi().empty() && MailQ_Record::Attachments.ansi().find_first_not_of(' ') != std::string::npos) {
        AttachmentQ.table().clearRecord();
        AQ.MESSAGEID = messageId;
        AQ.ID = 0;
        AttachmentQ.table().setFrom(AttachmentQ_Fields::AQ_MessageIDKey);
        while (AttachmentQ.table().next() == 0 && AQ.MESSAGEID.clip() == messageId)
            if (long(AQ.DOKCREATE) != 2) listed.push_back({rv::Dec(AQ.ID), long(AQ.DOKCREATE)});
    }
    const bool html = !MailQ_Record::HtmlMessage.ansi().empty() &&
                      MailQ_Record::HtmlMessage.ansi().find_first_not_of(' ') != std::string::npos;

    const std::optional<Folder> kind = folder();
    if (kind == Folder::Draft) {
        tell(" Kladd kan ikke opprettes som dokument");
        return result(0);
    }
    const long state = long(MQ.DOKCREATE);
    if (state == 0) {
        tell(kMessageNotReady);
        return result(0);
    }
    // "No" to a new document of the message still leaves the attachments not yet filed to file.
    const bool text = state != 2 || yes(" Det er allerede opprettet et dokument fra denne meldingen.| Vil du opprette et nytt dokument?");
    const bool offered = !listed.empty() && kind == Folder::Inbox;
    if (!text && !offered) return result(0);
    bool withAttachments = false;
    if (offered) {
        const int answer = rv::ui::message(" Skal vedlegg opprettes som dokumenter samtidig?", "MELDING", Icon::Question,
                                           button::Yes | button::No | button::Cancel, button::Cancel);
        if (answer != button::Yes && answer != button::No) return result(0);
        withAttachments = answer == button::Yes;
    }

    // The message's text.
    bool made = false;
    if (text) {
        const bool outgoing = kind == Folder::Outbox || kind == Folder::Sent;
        Information info = ofMessage();
        if (outgoing) info.date = rv::today();
        fillDocument(info, outgoing ? "U" : "I");
        const std::string line = textLine(html);
        made = fileDocument(
            html ? "HTM" : "TXT", kCannotMake, [&](rv::storage::NewFile& file) { return file.write(line); }, {&MailQ.table()},
            [&] {
                if (readMessage(messageId) != 0) return rv::err::RecordNotFound;
                // Another station that filed the message meanwhile made its document.
                if (long(MQ.DOKCREATE) != state) return rv::err::RecordChanged;
                if (outgoing) MQ.DOKDATO = info.date;
                MQ.DOKCREATE = 2;
                return MailQ.table().put();
            });
    }

    // Then its attachments, each on its own.
    if (withAttachments) {
        for (const Listed& a : listed) {
            if (readMessage(messageId) != 0 || readAttachment(a.id) != 0) continue;
            if (long(AQ.DOKCREATE) == 0 && completeFromMessage() != 0) continue;
            if (long(AQ.DOKCREATE) == 1) CREATEATTACHDOKWIN(a.id.toString());
        }
    }
    return result(made ? 1 : 0);
}

long CREATEATTACHDOKWIN(const std::string& attachmentId) {
    rv::ui::BusyCursor busy;
    rvint::TableUse use{AttachmentQ, DOKFIL, DOK_Oppslag, Kun_oppslag};
    const std::optional<rv::Dec> id = rv::Dec::parse(attachmentId);
    if (!id || readAttachment(*id) != 0) return result(0);
    const std::string extension = rvdocuments::ownExtension(AQ.FILENAME.clip());
    const long state = long(AQ.DOKCREATE);
    if (state == 0) {
        tell(" Vedlegg er ikke klart for å opprettes som dokument. Sjekk dokumentinformasjon på vedlegget.");
        return result(0);
    }
    if (state == 2 && !yes(" Det er allerede opprettet et dokument fra dette vedlegget.| Vil du opprette et nytt dokument?"))
        return result(0);
    fillDocument(ofAttachment(), "I");
    const std::optional<std::string> source = attachmentPath(AQ.FILENAME.clip());
    const bool made = fileDocument(
        extension, kCannotMake, [&](rv::storage::NewFile& file) { return source ? file.copyFrom(*source) : ENOENT; },
        {&AttachmentQ.table()},
        [&] {
            if (readAttachment(*id) != 0) return rv::err::RecordNotFound;
            if (long(AQ.DOKCREATE) != state) return rv::err::RecordChanged;  // filed meanwhile by another station
            AQ.DOKCREATE = 2;
            return AttachmentQ.table().put();
        });
    return result(made ? 1 : 0);
}

long CREATEEMLDOKWIN(const std::string& messageId) {
    rv::ui::BusyCursor busy;
    rvint::TableUse use{MailQ, DOKFIL, DOK_Oppslag, Kun_oppslag};
    if (readMessage(messageId) != 0) return result(0);
    const std::optional<Folder> kind = folder();
    if (kind == Folder::Draft || kind == Folder::Outbox) {
        tell(" E-post kan ikke opprettes som dokument");
        return result(0);
    }
    if (long(MQ.DOKCREATE) == 0) {
        tell(kMessageNotReady);
        return result(0);
    }
    Information info = ofMessage();
    if (kind == Folder::Sent) info.date = rv::today();
    info.description += " (e-post)";
    fillDocument(info, kind == Folder::Sent ? "U" : "I");
    const std::string source = emlPath(rv::Dec(MQ.GUID));
    const bool made = fileDocument(
        "EML", "Kan ikke opprette e-post som dokument", [&](rv::storage::NewFile& file) { return file.copyFrom(source); }, {}, {});
    return result(made ? 1 : 0);
}

}  // namespace rvmail
