#include "mail/client/desktop_receive.h"

#include <map>
#include <optional>
#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/attachment_register.h"
#include "mail/programs/outlook_receive.h"
#include "mail/programs/receive_fields.h"
#include "mail/programs/receive_run.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/text.h"
#include "runtime/office/outlook_class.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;

namespace {


bool exchangeForm(const std::string& address) {
    const std::string u = rv::upperText(address);
    return u.find("/O=") != std::string::npos || u.find("/CN=") != std::string::npos;
}

// Every row's deletion mark by its message id.
std::map<std::string, bool> markedRows() {
    std::map<std::string, bool> rows;
    rv::storage::View v(MailQ.table());
    MailQ.table().clearRecord();
    v.order(MailQ_Fields::MQ_MessageIDKey).reads({"MESSAGEID", "DELETEWHENUPDATE"});
    if (v.set() != 0) return rows;
    while (v.next() == 0) rows[MQ.MESSAGEID.clip()] = marked();
    return rows;
}

// Adds the row of the item in hand with its attachment rows, in one transaction. "" or why not.
std::string addItem(const rv::office::OutlookClass& ol, const rv::Dec& guid) {
    MailQ.table().clearRecord();
    MQ.MESSAGEID = ol.entryId();
    MQ.GUID = guid;
    MQ.MSGTYPE = codeOf(Folder::Inbox);
    MQ.SUBJECT = ol.subject();
    MQ.SENTDATE = ol.sentOn();
    MQ.FROM_NAME = ol.senderName();
    const std::string address = ol.senderAddress();
    MQ.FROM_EMAIL = exchangeForm(address) ? ol.senderName() : address;
    MQ.SENTDATE_D = mailDate(MQ.SENTDATE.clip(), DatePart::Date);
    MQ.SENTDATE_T = mailDate(MQ.SENTDATE.clip(), DatePart::Time);
    MQ.FROM = MQ.FROM_NAME.clip();
    const std::string to = ol.to(), cc = ol.cc();
    setMemo(MailQ_Record::ToList, to.empty() ? cc : cc.empty() ? to : to + ", " + cc, 8192);
    setMemo(MailQ_Record::CCList, cc, 8192);
    std::vector<AttachmentEntry> entries;
    for (long i = 1; i <= ol.attachmentCount(); ++i) entries.push_back({ol.attachmentName(i), ""});
    setMemo(MailQ_Record::Attachments, entries.empty() ? "" : "1", 8192);
    setMemo(MailQ_Record::HtmlMessage, ol.htmlBody(), 30000);
    setMemo(MailQ_Record::TextMessage, ol.body(), 30000);
    if (rv::storage::beginTransaction({&MailQ.table(), &AttachmentQ.table()}) != 0) return "Kan ikke lagre meldingen: " + rv::errorText();
    int fault = 0;
    if (MailQ.table().add() != 0 || (fault = rv::faultAt(kDesktopRowFault)) != 0 || addAttachmentRows(MQ.MESSAGEID.clip(), entries) != 0 ||
        rv::storage::commitTransaction() != 0) {
        const std::string why = "Kan ikke lagre meldingen: " + (fault ? rv::norwegianReason(fault) : rv::errorText());
        rv::storage::rollbackTransaction();
        return why;
    }
    return "";
}

}  // namespace

DesktopUpdate updateMailboxFromDesktopStore(const std::string& root) {
    DesktopUpdate out;
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) {
        out.error = "Kan ikke åpne e-posttabellene";
        return out;
    }
    const std::map<std::string, bool> rows = markedRows();
    std::optional<GuidRun> guids;
    rv::office::OutlookClass ol;
    ol.init(root, "");
    out.answered = ol.isRunning() == 1;
    std::vector<std::string> toDelete;  // the store's items, deleted after the pass
    const long n = ol.inboxCount();
    for (long i = 1; i <= n && out.error.empty(); ++i) {
        if (ol.getInboxMail(i) != 0) continue;
        const std::string id = ol.entryId();
        if (const auto row = rows.find(id); row != rows.end()) {
            if (row->second && removeMessage(id) == 0) toDelete.push_back(id);
            continue;
        }
        if (!guids) guids.emplace(rv::Dec::parse(rvint::SET_GUID()).value_or(rv::Dec(1)));
        const std::optional<rv::Dec> guid = guids->next();
        if (!guid) {
            out.error = "Ingen ledig GUID for meldingen";
        } else if (const std::string why = addItem(ol, *guid); !why.empty()) {
            out.error = why;
        } else {
            ++out.added;
        }
    }
    for (const std::string& id : toDelete)
        if (ol.remove(id) == 0) ++out.deleted;
    return out;
}

void QN_OUTLOOKRECEIVEWIN() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    rvint::TableUse use{MailQ, AttachmentQ};
    rv::ui::Window w("Receive and update mail from Outlook");
    auto& sheet = w.sheet();
    auto& first = sheet.tab("Tab 1");
    auto& ok = first.button("OK").isDefault();
    auto& cancel = first.button("Cancel");
    auto& second = sheet.tab("Tab 2");
    second.prompt("Please wait...");
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            w.select(ok);
        } else if (e.accepted(ok)) {
            sheet.select(2);
            DesktopUpdate done;
            {
                rv::ui::BusyCursor busy;
                done = updateMailboxFromDesktopStore(desktopStoreRoot());
            }
            sheet.select(1);
            if (!done.answered) tellStoreNotAnswering(desktopStoreRoot());
            else if (!done.error.empty()) rv::ui::message(done.error, "MELDING", rv::ui::Icon::Exclamation);
        } else if (e.accepted(cancel)) {
            break;
        }
    }
    GlobalResponse = 2;
}

}  // namespace rvmail
