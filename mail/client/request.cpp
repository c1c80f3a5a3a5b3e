/*
 * Reads a mail request from the user's INI file and starts the message it describes in MailQ's
 * buffer. The action has to be read before the rest, because readMailRequest deletes the file. A
 * reply also needs OriginalMessage::ofBuffer before SETREPLYMAIL, since SETMAIL empties the
 * buffer. SET_NEWTOQ belongs after SETNEWMAIL for the same reason: the recipient and document
 * fields it sets would otherwise be cleared.
 */
#include "mail/client/request.h"

#include <cstdio>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/client/recipients.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/text.h"

namespace rvmail {

using namespace rvdb;

namespace {

constexpr const char* kSection = "CreateMail";
const std::string kCrLf = "\r\n";

std::string requestFile() { return GLO.UserTmpINI.clip(); }

std::string key(const char* name) { return rv::getIni(kSection, name, "", requestFile()); }

// A missing or unreadable number becomes 0, which the routines below take as "not given". Decimals
// are dropped, so 12.7 counts as 12.
rv::Dec number(const char* name) {
    const auto n = rv::Dec::parse(key(name));
    return n ? n->truncated(0) : rv::Dec(0);
}

std::string clip(std::string s) {
    // For a text of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The key's text cut to the field's characters, clipped.
std::string text(const char* name, size_t characters) { return clip(rv::firstCharacters(key(name), characters)); }

}  // namespace

// The comparison is exact: "new" gives ' ', as a missing key does. The file stays in place for
// readMailRequest.
char readMailAction() {
    const std::string action = key("Action");
    if (action == "New") return 'N';
    if (action == "Reply") return 'R';
    return ' ';
}

// Leaves r.action untouched; that value comes from readMailAction.
void readMailRequest(MailRequest& r) {
    r.toObject = number("To_OBJID");
    r.toCustomer = static_cast<long>(number("To_KUN").toInt());
    r.toAssignment = static_cast<long>(number("To_OPP").toInt());
    r.attachFile = text("AttachFile", 255);
    r.attachType = text("AttachType", 1);
    r.attachDocument = number("AttachTeller");
    r.attachText = text("AttachText", 100);
    r.attachCategory = text("AttachKAT", 5);
    r.journal = number("JOU_ID");
    r.task = number("TAS_ID");
    r.subject = text("Subject", 255);
    r.fromName = text("From_Name", 80);
    r.fromEmail = text("From_Email", 80);
    // direct write: the compose request handed over in the user's own folder, read once and removed; no row goes with it
    std::remove(requestFile().c_str());
}

// The result owns its strings, so it survives the clearing of the buffer it was taken from.
OriginalMessage OriginalMessage::ofBuffer() {
    return {MQ.SUBJECT.clip(), MQ.FROM_NAME.clip(), MQ.FROM_EMAIL.clip(), MailQ_Record::TextMessage.text(),
            MailQ_Record::HtmlMessage.text()};
}

void SETMAIL(const MailRequest& request, std::string& messageId) {
    MailQ.table().clearRecord();
    // Empties the memos one by one, so that no body or recipient list of the message before stays
    // in the new one.
    for (size_t m = 0; m < MailQ.def().memos.size(); ++m) MailQ.table().memo(static_cast<int>(m)).clear();
    messageId.clear();
    MQ.GUID = *rv::Dec::parse(rvint::SET_GUID());
    {
        // The table is held just for this block. If it can't be opened or the row is missing, the
        // sender fields stay blank from the clear above.
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow sender(rvlookup::rowkind::MAILOUT, static_cast<long>(GLO.LogAns));
        if (use.ok() && sender.read()) {
            MQ.FROM_NAME = sender.text("name");
            MQ.FROM_EMAIL = sender.text("address");
        }
    }
    // Name and address are replaced separately: a request with a name alone keeps the address of
    // the settings row.
    if (!request.fromName.empty()) MQ.FROM_NAME = request.fromName;
    if (!request.fromEmail.empty()) MQ.FROM_EMAIL = request.fromEmail;
    MQ.FROM = MQ.FROM_NAME.clip() + " <" + MQ.FROM_EMAIL.clip() + ">";
    MQ.MSGOPENED = 1;
}

// The body grows at its front, so the finished order is the reverse of the steps: assignment
// reference, task notice, journal note, signature.
void SETNEWMAIL(const MailRequest& r, std::string& messageId) {
    SETMAIL(r, messageId);
    rvint::TableUse use{CCTTG, JOU_Vis, TAS_Oppslag, Kun_oppslag, Oppdrag_Vis};
    std::string body;
    rvlookup::SettingsRow signature(rvlookup::rowkind::MAILSIGN, static_cast<long>(GLO.LogAns));
    if (signature.read()) body = clip(signature.text("text"));
    if (r.journal != rv::Dec(0)) {
        JOU_Vis.table().clearRecord();
        JOU1.ID = r.journal;
        // A result of 0 means the row was found; otherwise subject and body stay as they were.
        if (JOU_Vis.table().get(JOU_Vis_Record::JOU_ID_Key) == 0) {
            MQ.SUBJECT = JOU1.EMNE.clip();
            const std::string note = clip(JOU_Vis_Record::Notat.text());
            if (note.find_first_not_of(' ') != std::string::npos) body = kCrLf + note + kCrLf + body;
        }
    }
    if (r.task != rv::Dec(0)) {
        TAS_Oppslag.table().clearRecord();
        TAS1.ID = r.task;
        if (TAS_Oppslag.table().get(TAS_Oppslag_Record::ID_Key) == 0) {
            std::string customer, assignment;
            Kun_oppslag.table().clearRecord();
            KUN1.KUNDENUMMER = TAS1.KUNDENR;
            // A customer or assignment that isn't found leaves its name empty, but its label line
            // is still written.
            if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) customer = KUN1.KUNDENAVN.clip();
            Oppdrag_Vis.table().clearRecord();
            OPP1.OPPDRAGNR = TAS1.OPPDRAGNR;
            if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) assignment = OPP1.OPPDRAGTXT.clip();
            MQ.SUBJECT = "Varsel om oppgave: " + TAS1.NAVN.clip();
            body = kCrLf + GLO.Bekunde.clip() + ": " + customer + kCrLf + GLO.Beoppdrag.clip() + ": " + assignment + kCrLf + kCrLf +
                   clip(TAS_Oppslag_Record::Tekst.text()) + kCrLf + body;
        }
    }
    if (r.toAssignment != 0) {
        const std::string reference = "Ref.: AT-" + std::to_string(r.toAssignment) + "A";
        // Assignment 1234 gives "Ref.: AT-1234A". Unlike the other subject steps this one fills an
        // empty subject and doesn't replace one from the journal or task.
        if (rvlookup::keyValue(rvlookup::userkey::Mail_MailRefSubject) == "1" && MQ.SUBJECT.clip().empty()) MQ.SUBJECT = reference;
        if (rvlookup::keyValue(rvlookup::userkey::Mail_MailRefMessage) == "1") body = kCrLf + reference + kCrLf + kCrLf + body;
    }
    MailQ_Record::TextMessage = body;
    if (!r.attachText.empty()) MQ.SUBJECT = "Sender: " + r.attachText;
    if (!r.subject.empty()) MQ.SUBJECT = r.subject;
    // Up to five characters are read from the request, but three are kept: "ABCDE" becomes "ABC".
    if (!r.attachCategory.empty()) MQ.DOKKAT = rv::firstCharacters(r.attachCategory, 3);
}

void SET_NEWTOQ(const MailRequest& r, RecipientQueue& queue) {
    if (r.toObject != rv::Dec(0)) {
        rvint::TableUse use{Objekt_Vis};
        Objekt_Vis.table().clearRecord();
        OBJ2.ID = r.toObject;
        if (use.ok() && Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0 && !OBJ2.EPOST.clip().empty())
            queue.receive("TO", recipientEntry(OBJ2.NAVN.clip() + " <" + OBJ2.EPOST.clip() + ">", r.toObject));
    }
    MQ.DOKKUN = r.toCustomer;
    MQ.DOKOPP = r.toAssignment;
}

void SETREPLYMAIL(const MailRequest& r, const OriginalMessage& original, std::string& messageId, RecipientQueue& queue) {
    SETMAIL(r, messageId);
    MQ.SUBJECT = "SV: " + original.subject;
    queue.receive("TO", recipientEntry(original.fromName + " <" + original.fromEmail + ">", rv::Dec(0)));
    // HTML is preferred, and the text memo then stays empty. If both are blank, the reply starts
    // without a body.
    if (original.html.find_first_not_of(' ') != std::string::npos) MailQ_Record::HtmlMessage = original.html;
    else if (original.text.find_first_not_of(' ') != std::string::npos) MailQ_Record::TextMessage = original.text;
}

}  // namespace rvmail
