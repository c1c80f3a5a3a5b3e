/*
 * Shows the message held in MailQ's buffer in a tabbed window and lets the user open its files and
 * start or clear filing. VIEWMAILWIN() creates a MessageView, whose run() opens the tables,
 * declares the controls and then passes the window's events through tabRule() and event(). The
 * header fields read MQ directly, so MailQ must stay on the message while the window is open.
 * Attachments are held as a copy in rows_, which refreshAttachments() renews after filing work.
 * The window closes itself when filing has marked the message for deletion.
 */
#include "mail/client/view.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/forms/fieldvalue.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/client/attachments.h"
#include "mail/client/document_info.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/office/mime.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;
namespace button = rv::ui::button;

namespace {

// An empty text counts as blank; a text of line breaks or tabs does not, since only the space is
// skipped.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Holds one message's window from declaration to close. The order is run(), declare(), then
// events, with opened() setting up the tabs on OpenWindow; the handlers use control pointers that
// are null until declare() has run.
class MessageView {
public:
    explicit MessageView(std::string messageId) : messageId_(std::move(messageId)) {}
    void run();

private:
    void declare();
    void opened();
    void tabRule();
    bool event(const Event& e);  // false: the window closes
    void refreshAttachments();
    const AttachmentRow* selectedAttachment() const;
    void newAttachmentDocument();
    void emptyAttachment();
    bool newDocument();  // false: filing marked the message, the window closes
    void emptyDocument();

    // The key for fetching the message again after the record buffers have been used for other
    // work.
    std::string messageId_;
    // MQ:DELETEWHENUPDATE as it was before any event, so that newDocument() can tell a mark set
    // during filing from an older one.
    long deleteStatusWhenOpened_ = 0;
    rv::ui::Window w_{"Melding"};
    rv::ui::Sheet* sheet_ = nullptr;
    Container *htmlTab_ = nullptr, *textTab_ = nullptr, *attachmentsTab_ = nullptr;
    rv::ui::HtmlViewer* page_ = nullptr;
    rv::ui::List* attachments_ = nullptr;
    Button *showFile_ = nullptr, *showAttachment_ = nullptr, *newAttachmentDoc_ = nullptr, *emptyAttachment_ = nullptr;
    // In the same order as the list on screen: list position n, counted from 1, is rows_[n - 1].
    std::vector<AttachmentRow> rows_;
    DocumentInfoTab documentTab_;
};

void MessageView::declare() {
    showFile_ = &w_.button("&Vis fil");
    showFile_->setTip("Vis e-post som fil");
    w_.field("Fra:", MQ.FROM, "@s80").setReadOnly();
    w_.field("Emne:", MQ.SUBJECT, "@s255").setReadOnly();
    Container& sent = w_.group("").sideBySide();
    sent.prompt("Sendt:");
    sent.entry(MQ.SENTDATE_D, "@d6.B").setReadOnly();
    sent.entry(MQ.SENTDATE_T, "@t1B").setReadOnly();
    sheet_ = &w_.sheet();
    htmlTab_ = &sheet_->tab("&HTML");
    page_ = &htmlTab_->htmlViewer();
    textTab_ = &sheet_->tab("&Tekst");
    textTab_->boundText(rvforms::memoBinding(MailQ.table(), MailQ.def().memoIndex("TextMessage"))).setReadOnly();
    Container& info = sheet_->tab("Meldings&info");
    for (const auto& [label, memo] : {std::pair{"Til:", "ToList"}, std::pair{"CC:", "CCList"}}) {
        info.prompt(label);
        info.boundEntry(rvforms::memoBinding(MailQ.table(), MailQ.def().memoIndex(memo)), "@s255").setReadOnly();
    }
    attachmentsTab_ = &sheet_->tab("&Vedlegg");
    attachments_ = &attachmentsTab_->list();
    attachments_->column("", "", 10).column("Navn", "@s255", 120).column("Dok.info", "@s100", 120);
    attachments_->setIcons({"~dokcrea1.ico", "~dokcrea2.ico"});
    Container& row = attachmentsTab_->group("").sideBySide();
    showAttachment_ = &row.button("&Vis");
    newAttachmentDoc_ = &row.button("&Nytt dok.");
    emptyAttachment_ = &row.button("&Tøm");
    documentTab_.declare(sheet_->tab("&Dokumentinfo"), "&Nytt dok.");
}

// The page: a copy of the stored HTML (the record keeps it as received) with the message's own
// inline parts; a message without HTML shows none.
void MessageView::opened() {
    const std::string html = MailQ_Record::HtmlMessage.text();
    if (!blank(html)) page_->show(html, inlineParts(emlPath(MQ.GUID)));
    textTab_->hide(blank(MailQ_Record::TextMessage.ansi()));
    attachmentsTab_->hide(blank(MailQ_Record::Attachments.ansi()));
    // Filing an attachment is offered for messages in the inbox; for others the two buttons go and
    // "&Vis" stays.
    const bool received = folderOf(MQ.MSGTYPE.clip()) == Folder::Inbox;
    newAttachmentDoc_->hide(!received);
    emptyAttachment_->hide(!received);
    refreshAttachments();
    // run() applied the rule before this event, when the tabs above were not yet hidden, so it is
    // applied again.
    tabRule();
}

// Before each event: the page goes with its tab, and a message without HTML has neither.
void MessageView::tabRule() {
    const bool html = !blank(MailQ_Record::HtmlMessage.ansi());
    htmlTab_->hide(!html);
    // selected() counts from 1 and tabs() from 0. If the selected tab is hidden, the first visible
    // one takes over: a message with text but no HTML opens on "&Tekst". One is always found, as
    // "Meldings&info" is not hidden by this class.
    if (sheet_->tabs()[sheet_->selected() - 1]->hidden())
        for (size_t i = 0; i < sheet_->tabs().size(); ++i)
            if (!sheet_->tabs()[i]->hidden()) {
                sheet_->select(*sheet_->tabs()[i]);
                break;
            }
    // Worked out after the selection above, which may just have moved to or from the HTML tab.
    page_->hide(!html || sheet_->tabs()[sheet_->selected() - 1] != htmlTab_);
}

void MessageView::refreshAttachments() {
    const auto rows = messageAttachments(messageId_);
    // When the attachments cannot be had, the list is shown empty; the old rows are not kept.
    rows_ = rows ? *rows : std::vector<AttachmentRow>{};
    // Read before setRows() replaces the rows, so that the user's place can be restored below.
    const int selected = attachments_->selected();
    std::vector<rv::ui::ListRow> shown;
    for (const AttachmentRow& r : rows_) {
        rv::ui::ListRow row{{"", r.name, r.description}};
        // 1 and 2 choose the first and second icon set in declare(); any other value gives 0.
        row.cellIcons = {r.dokCreate == 1 ? 1 : r.dokCreate == 2 ? 2 : 0};
        shown.push_back(std::move(row));
    }
    attachments_->setRows(std::move(shown));
    // With three rows left, position 4 becomes 3 and position 0 becomes 1. The empty list is
    // handled apart because clamp() needs a lower bound not above the upper one.
    attachments_->select(rows_.empty() ? 0 : std::clamp(selected, 1, static_cast<int>(rows_.size())));
}

// The pointer leads into rows_ and is void after the next refreshAttachments(); callers must be
// done with it by then. Null when nothing is selected.
const AttachmentRow* MessageView::selectedAttachment() const {
    const int n = attachments_->selected();
    return n >= 1 && n <= static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(n - 1)] : nullptr;
}

void MessageView::newAttachmentDocument() {
    const AttachmentRow* r = selectedAttachment();
    if (!r) return;
    // A filing value of 2 means the document exists already, so the filing window is not opened a
    // second time.
    if (r->dokCreate == 2) return tellMail(" Dokument er allerede opprettet.");
    documentInfoWindow("AQ", r->id.toString());
    refreshAttachments();
}

void MessageView::emptyAttachment() {
    const AttachmentRow* r = selectedAttachment();
    if (!r || r->id == rv::Dec(0)) return;
    if (!askMail("Vil du fjerne all informasjon om nytt dokument for vedlegget?", button::No)) return;
    rvint::TableUse use{AttachmentQ};
    rv::storage::Table& t = AttachmentQ.table();
    t.clearRecord();
    // The row is fetched anew by its id, because rows_ is a copy and AttachmentQ's buffer may hold
    // any other row. Clearing a buffer that was not freshly read would write back wrong values in
    // the remaining fields.
    AQ.ID = r->id;
    if (use.ok() && t.get(AttachmentQ_Fields::AQ_IDKey) == 0) {
        clearDocumentFields(t);
        if (t.put() != 0) rvint::STANDARDWARNING(15, "AttachmentQ");
    }
    // Runs also when the row was not found or not written, so the list shows what is stored.
    refreshAttachments();
}

bool MessageView::newDocument() {
    if (long(MQ.DOKCREATE) == 2) {
        tellMail(" Dokument er allerede opprettet.");
        return true;
    }
    documentInfoWindow("MQ", messageId_);
    documentTab_.fill();
    refreshAttachments();
    // Filing that marked the message for removal from the mailbox ends the view.
    rv::storage::Table& t = MailQ_Vis.table();
    t.clearRecord();
    // Looked up through MailQ_Vis, with its own buffer MQ1, so MailQ's buffer is not used for this
    // read.
    MQ1.MESSAGEID = messageId_;
    // False needs all three: the row is found, it is marked 1, and it was not marked 1 at opening.
    // A change from 0 to 1 closes the window; a message opened with 1 stays open, as does one
    // whose row cannot be read.
    return !(t.get(MailQ_Vis_Record::MQ_MessageIDKey) == 0 && long(MQ1.DELETEWHENUPDATE) == 1 && deleteStatusWhenOpened_ != 1);
}

void MessageView::emptyDocument() {
    if (blank(MQ.MESSAGEID.clip())) return;
    if (!askMail("Vil du fjerne all informasjon om nytt dokument?|NB! Dokument som allerede er opprettet blir ikke slettet.", button::No))
        return;
    // The fields are emptied in MailQ's buffer first, then the message is rewritten, and the tab
    // is filled last so that it shows the cleared state.
    clearDocumentFields(MailQ.table());
    rewriteMessage(messageId_);
    documentTab_.fill();
}

// At most one branch runs per event. Filing the message is the one action whose result can close
// the window; the others fall through to true.
bool MessageView::event(const Event& e) {
    if (e.is(EventKind::OpenWindow)) opened();
    else if (e.accepted(*page_)) rvint::OPEN_URL(page_->takeLink());
    else if (e.accepted(*showFile_)) GLO.RetVal = rvint::RV_OPENFILE(emlPath(MQ.GUID));
    else if (e.accepted(*showAttachment_) || (e.is(EventKind::AlertKey) && e.control() == attachments_ && e.number() == rv::ui::key::DoubleClick)) {
        // Without a selected row nothing is opened. A file name that gives no path is passed on as
        // an empty one.
        if (const AttachmentRow* r = selectedAttachment()) GLO.RetVal = rvint::RV_OPENFILE(attachmentPath(r->fileName).value_or(""));
    } else if (e.accepted(*newAttachmentDoc_)) newAttachmentDocument();
    else if (e.accepted(*emptyAttachment_)) emptyAttachment();
    else if (e.accepted(*documentTab_.info)) return newDocument();
    else if (e.accepted(*documentTab_.empty)) emptyDocument();
    return true;
}

void MessageView::run() {
    rvint::TableUse use{AttachmentQ, Kategori, Kun_oppslag, MailQ, MailQ_Vis, Objekt_Vis, Oppdrag_Vis, Tansatt};
    if (!use.ok()) return;
    // Must be read before the event loop, since filing can change the mark.
    deleteStatusWhenOpened_ = long(MQ.DELETEWHENUPDATE);
    documentTab_.fill();
    declare();
    for (const Event& e : w_.events()) {
        tabRule();
        if (!event(e)) break;
    }
}

}  // namespace

// Keyed by Content-ID for the viewer's lookups. emplace() keeps the first part when two carry the
// same id.
std::map<std::string, rv::ui::HtmlPart> inlineParts(const std::string& emlPath) {
    std::map<std::string, rv::ui::HtmlPart> parts;
    const std::optional<rv::office::MailMessage> mail = rv::office::readMailFile(emlPath);
    if (!mail) return parts;
    for (const rv::office::MailPart& p : mail->parts)
        if (!p.contentId.empty()) parts.emplace(p.contentId, rv::ui::HtmlPart{p.contentType, p.content});
    return parts;
}

void VIEWMAILWIN(const std::string& messageId) {
    {
        MessageView window(messageId);
        window.run();
    }
    // Set after the window is destroyed, so it replaces whatever the windows opened from this one
    // left there.
    GlobalResponse = 2;
}

}  // namespace rvmail
