/*
 * Lets the user complete the archive information of a stored message or attachment and then turns
 * it into documents, files and a deletion mark. MQDOKWIN loads the record, fills an undated one
 * with a proposal, derives which choices are open and hands the form callbacks that do the saving.
 * Data travels through the shared record buffers (MQ, AQ, OPP1, KUN, ANS), so the proposal and the
 * file saving work on whatever message MQ holds at that moment. Saving stores the record first and
 * makes documents afterwards, because the document procedures read it again by id.
 */
#include "mail/client/file_message.h"

#include <functional>

#include "core/lookups/files.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/object_address.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/new_files.h"
#include "data/integrity/tableuse.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/document_info.h"
#include "mail/client/documents.h"
#include "mail/client/recipients.h"
#include "mail/client/utilities.h"
#include "mail/store/store.h"
#include "runtime/office/files.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;

namespace {

// Moves the OPP1 buffer to the assignment asked for, so a caller must not count on its earlier
// contents. Zero is turned down without a read.
bool activeAssignment(const rv::Dec& number) {
    if (number.isZero()) return false;
    OPP1.OPPDRAGNR = number;
    return Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0 && OPP1.OPPSTATUS.clip() == "A";
}

// The one active assignment of the customer, 0 with none or several.
rv::Dec onlyActiveAssignment(long customer) {
    rv::storage::Table& t = Oppdrag_Vis.table();
    t.clearRecord();
    OPP1.OPPDRKND = customer;
    t.setFrom(Oppdrag_Vis_Record::OPPKUN_KEY);
    rv::Dec found;
    int count = 0;
    // The count rises only for status "A", and the first such number is kept. With active
    // assignments 12 and 15, found stays 12 but count ends at 2, so the result is 0 and no choice
    // is made between them.
    while (t.next() == 0 && long(OPP1.OPPDRKND) == customer)
        if (OPP1.OPPSTATUS.clip() == "A" && ++count == 1) found = OPP1.OPPDRAGNR;
    return count == 1 ? found : rv::Dec(0);
}

// The first customer in key order wins when several share the object. The comparison after next()
// is needed because the scan may land on the record of another object.
long customerOfObject(const rv::Dec& object) {
    if (object.isZero()) return 0;
    rv::storage::Table& t = KUNKART.table();
    t.clearRecord();
    KUN.OBJ_ID = object;
    t.setFrom(KUNKART_Record::OBJ_IDKey);
    return t.next() == 0 && rv::Dec(KUN.OBJ_ID) == object ? long(KUN.KUNDENUMMER) : 0;
}

template <class R>
DocumentInfo infoOf(const R& r) {
    DocumentInfo i;
    i.date = r.DOKDATO, i.customer = r.DOKKUN, i.responsible = r.DOKANS, i.deadline = r.DOKFRISTDATO, i.active = r.DOKAKTIVANS;
    i.assignment = r.DOKOPP, i.recipient = r.DOKM_OBJ_ID, i.sender = r.DOKA_OBJ_ID;
    i.description = r.DOKBESKRIVELSE.clip(), i.category = r.DOKKAT.clip();
    return i;
}

// One template serves both MQ and AQ, which name these fields alike. It changes the buffer only;
// the table is written when the form saves.
template <class R>
void putInfo(R& r, const DocumentInfo& i) {
    r.DOKDATO = i.date, r.DOKKUN = i.customer, r.DOKANS = i.responsible, r.DOKFRISTDATO = i.deadline, r.DOKAKTIVANS = i.active;
    r.DOKOPP = i.assignment, r.DOKM_OBJ_ID = i.recipient, r.DOKA_OBJ_ID = i.sender;
    r.DOKBESKRIVELSE = i.description, r.DOKKAT = i.category;
}

// A document procedure by name: 1 made; a procedure this build lacks is told and made nothing.
bool makeDocument(const char* name, const std::string& id) {
    auto maker = rv::findTyped<DocumentMaker>(name);
    if (!maker) {
        rvint::NOTAVAILABLEMESSAGE();
        return false;
    }
    // A result of 0 also covers a user who cancelled a question inside the procedure, and MQDOKWIN
    // then leaves the deletion mark unset.
    return maker(id) == 1;
}

}  // namespace

rv::Dec referencedAssignment(const std::string& subject, const std::string& html, const std::string& text) {
    // The subject goes first, so a valid reference there wins over one in quoted text of the body.
    for (const std::string* source : {&subject, &html, &text}) {
        const std::string s = rv::upperText(clipped(*source));
        for (size_t at = s.find("AT-"); at != std::string::npos; at = s.find("AT-", at + 3)) {
            const size_t from = at + 3, a = s.find('A', from);
            // In "RE: AT-1234A" the marker is at 4, from is 7 and a is 11, so the four characters
            // "1234" are parsed. A gap of exactly 10 still passes; a longer one is skipped and the
            // search resumes after this marker.
            if (a == std::string::npos || a - from > 10) continue;
            const auto number = rv::Dec::parse(s.substr(from, a - from));
            if (number && *number > rv::Dec(0) && activeAssignment(*number)) return *number;
        }
    }
    return rv::Dec(0);
}

ProposalDefaults proposalDefaults() {
    using namespace rvlookup;
    // The values fill ProposalDefaults by position. Swapping the last two would still compile and
    // exchange the incoming and outgoing defaults.
    return {keyValue(userkey::Mail_MailDokKAT), rv::Dec(keyNumber(userkey::Mail_MailDokOPP)), keyOn(empkey::Aktiv_InnDok),
            keyOn(empkey::Aktiv_UtDok)};
}

DocumentInfo proposeDocumentInfo(const std::string& attachmentName, const rv::Dec& receivedOpp, const ProposalDefaults& defaults) {
    DocumentInfo p;
    const std::string folder = MQ.MSGTYPE.clip();
    // A folder with any other code is neither incoming nor outgoing: it gets no active employee,
    // but takes the non-incoming branches below for sender and recipient.
    const bool incoming = folder == "I", outgoing = folder == "D" || folder == "O" || folder == "S";
    p.date = MQ.SENTDATE_D;
    p.responsible = GLO.LogAns;
    p.category = MQ.DOKKAT.clip().empty() ? defaults.category : MQ.DOKKAT.clip();
    if ((incoming && defaults.activeIncoming) || (outgoing && defaults.activeOutgoing)) p.active = GLO.LogAns;
    p.description = attachmentName.empty() ? MQ.SUBJECT.clip() : clipped(attachmentName);
    ANS.ANSATTNR = GLO.LogAns;
    // The logged-in employee's own object is the recipient of incoming mail and otherwise the
    // sender. The opposite party is found below and leads to the customer.
    if (ANSKART.table().get(ANSKART_Record::ANSATT_KEY) == 0 && !rv::Dec(ANS.OBJ_ID).isZero()) (incoming ? p.recipient : p.sender) = ANS.OBJ_ID;
    if (incoming) {
        p.sender = rvlookup::objectByEmail(MQ.FROM_EMAIL.clip());
        p.assignment = referencedAssignment(MQ.SUBJECT.clip(), MailQ_Record::HtmlMessage.text(), MailQ_Record::TextMessage.text());
    } else {
        const auto to = parseRecipients(MailQ_Record::ToListID.text(), "TO", Unmarked::BlankAddress);
        p.recipient = to.empty() ? rv::Dec(0) : to.front().id;
    }
    if (p.customer == 0) p.customer = customerOfObject(incoming ? p.sender : p.recipient);
    if (p.customer != 0 && p.assignment.isZero()) p.assignment = onlyActiveAssignment(p.customer);
    // The fallback applies only when no customer was found. A known customer with several active
    // assignments keeps assignment 0, leaving the choice to the user.
    if (p.customer == 0 && p.assignment.isZero()) p.assignment = !receivedOpp.isZero() ? receivedOpp : defaults.assignment;
    if (!p.assignment.isZero()) {
        OPP1.OPPDRAGNR = p.assignment;
        // The assignment decides the customer. If the sender belongs to customer 10 but the
        // subject refers to an assignment of customer 20, the proposal ends with 20.
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) p.customer = OPP1.OPPDRKND;
    }
    // The date must not stay 0, since MQDOKWIN takes a zero date to mean that no information has
    // been stored yet.
    if (p.date == 0) p.date = rv::today();
    return p;
}

FilingOptions filingOptions(bool attachment, const std::string& folder, long state, const rv::Dec& receivedOpp) {
    using namespace rvlookup;
    FilingOptions o;
    o.documentText = attachment ? "Lag dokument av vedlegg" : "Lag dokument av meldingstekst";
    // An attachment opened with a received assignment starts with the document ticked, whatever
    // the user's INI says.
    o.document = keyNumber(userkey::Mail_MailDokCreate) != 0 || (attachment && !receivedOpp.isZero());
    o.emlDocument = keyNumber(userkey::Mail_MailCreateEMLDok) != 0;
    o.saveAsFile = keyNumber(userkey::Mail_MailSaveAsEML) != 0;
    o.deleteMark = keyNumber(userkey::Mail_MailDeleteWhenUpdate) != 0;
    // A message in state 2 already has its text document, so the choice is cleared and locked
    // here. An attachment in that state stays selectable, and its document procedure asks before
    // making another.
    if (!attachment && state == 2) o.document = o.documentUsable = false;
    if (!attachment && folder == "D") {
        o.document = o.emlDocument = o.saveAsFile = o.deleteMark = false;
        o.documentUsable = o.emlUsable = o.fileUsable = o.deleteUsable = o.startUsable = false;
    }
    // Attachments and outbox messages keep only the document choice. CREATEEMLDOKWIN refuses
    // outbox messages as well.
    if (attachment || folder == "O") {
        o.emlDocument = o.saveAsFile = o.deleteMark = false;
        o.emlUsable = o.fileUsable = o.deleteUsable = false;
    }
    return o;
}

bool saveMessageFile(const std::string& root, const rv::Dec& assignment) {
    const auto mailFolder = assignmentMailFolder(root, assignment, MQ.MSGTYPE.clip() == "S");
    if (!mailFolder) return false;
    const std::string& folder = *mailFolder;
    std::string name = clipped(RV_CLEANFILENAME(MQ.SUBJECT.clip()));
    // An empty name is fine here: the search gives npos and erase clears the whole string, leaving
    // just the GUID part in the file name.
    name.erase(0, name.find_first_not_of(' '));
    const std::string target = folder + name + " (" + guidDigits(MQ.GUID) + ").EML";
    if (rv::fileExists(target)) {
        rv::ui::message("E-post er allerede lagret på " + rv::shownTerm(GLO.Beoppdrag), "MELDING", rv::ui::Icon::Information);
        return true;
    }
    // Whole or not at all, never over a file saved meanwhile.
    const int e = rvint::copyToNewFile(rv::nativePath(emlPath(MQ.GUID)), rv::nativePath(target));
    // EEXIST means the file appeared after the check above. Its name carries this message's GUID,
    // so it counts as saved.
    return e == 0 || e == EEXIST;
}

void MQDOKWIN(const std::string& id, long receivedOpp) {
    // Taken and cleared before any return, so that a call that stops early leaves no kind behind
    // for the next one.
    const std::string kind = GLO.TMP_S2.clip();
    GLO.TMP_S2.clear();
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{ANSKART, AttachmentQ, KUNKART, Kategori, MailQ, Objekt_Vis, Oppdrag_Vis, Tansatt};
    const bool attachment = kind == "AQ";
    std::string messageId = id;
    if (attachment) {
        AQ.ID = rv::Dec::parse(id).value_or(rv::Dec(0));
        if (AttachmentQ.table().get(AttachmentQ_Record::AQ_IDKey) != 0) return;
        messageId = AQ.MESSAGEID.clip();
    }
    // The message is loaded for an attachment too, because the proposal and the folder rules read
    // MQ.
    MQ.MESSAGEID = messageId;
    if (MailQ.table().get(MailQ_Record::MQ_MessageIDKey) != 0) return;
    const rv::Dec opp = rv::Dec(receivedOpp);
    if ((attachment ? long(AQ.DOKDATO) : long(MQ.DOKDATO)) == 0) {
        const DocumentInfo p = proposeDocumentInfo(attachment ? AQ.NAME.clip() : std::string(), opp);
        if (attachment) putInfo(AQ, p);
        else putInfo(MQ, p);
    }
    const std::string folder = MQ.MSGTYPE.clip();
    FilingOptions o = filingOptions(attachment, folder, attachment ? long(AQ.DOKCREATE) : long(MQ.DOKCREATE), opp);

    DocumentInfoOptions d(attachment ? AttachmentQ : MailQ);
    d.name = "MQDOKWIN";
    d.title = "Informasjon nytt dokument";
    d.fields = storedMailFields(attachment ? "AQ:" : "MQ:");
    d.okText = "&Lagre info";
    d.alsoSaves = {"&Start"};
    rvforms::FormWindow* form = nullptr;
    // The callbacks hold references to locals of this function, so they are valid only until it
    // returns. The check boxes work on the fields of o, where d.save later finds the user's
    // choices.
    d.more = [&](rv::ui::Window& w, rvforms::FormWindow& fw) {
        form = &fw;
        rv::ui::Container& g = w.group("Lag nytt");
        if (!o.documentUsable) g.check(o.documentText, o.document).disable();
        else g.check(o.documentText, o.document);
        rv::ui::Check& eml = g.check("Lagre e-post som dokument", o.emlDocument);
        rv::ui::Check& file = g.check("Lagre e-post som fil", o.saveAsFile);
        rv::ui::Check& mark = g.check("Slett e-post", o.deleteMark);
        if (!o.emlUsable) eml.disable();
        if (!o.fileUsable) file.disable();
        if (!o.deleteUsable) mark.disable();
    };
    d.opened = [&](rvforms::FormWindow& fw) {
        if (rv::ui::Control* start = fw.alsoSaveButton(0); start && !o.startUsable) start->disable();
    };
    d.save = [&] {
        // The extra button is number 1 in savedBy() but index 0 in alsoSaveButton(). Saving with
        // the ordinary button stores the information and makes nothing.
        const bool starting = form && form->savedBy() == 1 && o.startUsable;
        if (attachment) {
            // State 2 is kept so that a filed attachment is not taken for an unfiled one. Any
            // other state becomes 1, as the document procedure refuses 0.
            if (long(AQ.DOKCREATE) != 2) AQ.DOKCREATE = 1;
            if (AttachmentQ.table().put() != 0) return 1;
            if (starting && o.document) makeDocument(kAttachmentDocument, rv::Dec(AQ.ID).toString());
            return 0;
        }
        if (long(MQ.DOKCREATE) != 2) MQ.DOKCREATE = 1;
        // The mark is cleared at once, but set only once everything asked for was made: a message
        // whose document failed is never lost on the server at the next fetch.
        if (starting && !o.deleteMark) MQ.DELETEWHENUPDATE = 0;
        // Must come before the documents are made: CREATEMAILDOKWIN and CREATEEMLDOKWIN reload the
        // message from the table and would otherwise miss the new information and state.
        if (MailQ.table().put() != 0) return 1;
        if (!starting) return 0;
        bool made = true;
        // The call stands to the left of && made, so a step that failed does not keep the later
        // ones from running.
        if (o.document) made = makeDocument(kMessageDocument, messageId) && made;
        if (o.saveAsFile) made = saveMessageFile(GLOP.F.FILMAPPE.clip(), rv::Dec(MQ.DOKOPP)) && made;
        if (o.emlDocument) made = makeDocument(kWholeMessageDocument, messageId) && made;
        if (made && o.deleteMark) {
            // Read afresh because the document procedures load and write the same record through
            // this buffer; the mark is then added to the stored state, including a 2 set
            // meanwhile.
            MQ.MESSAGEID = messageId;
            if (MailQ.table().get(MailQ_Record::MQ_MessageIDKey) == 0) {
                MQ.DELETEWHENUPDATE = 1;
                MailQ.table().put();
            }
        }
        // Still 0 when a document failed, since the information itself was stored; the failure
        // shows only in the mark left unset.
        return 0;
    };
    GlobalRequest = 2;
    rvforms::runForm(documentInfoForm(d));
}

}  // namespace rvmail
