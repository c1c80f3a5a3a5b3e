/*
 * Runs the window in which one e-mail is written, changed, stored and sent. The fields and memos
 * are bound to MailQ's record buffer, so what the user types lives there until write adds or
 * rewrites the row; the HTML editor holds its own text, which saveMail fetches first. The entry
 * function reads the request, then the window prepares the buffer, declares its controls and
 * handles events until a handler answers false. Whether the message exists in the store is judged
 * by messageId_ alone, which becomes a real id only after a successful add, so handlers save first
 * and then ask stored().
 */
#include "mail/client/compose.h"

#include <memory>
#include <optional>
#include <string>

#include "core/handover/mail_handoff.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/client/attachments.h"
#include "mail/client/document_info.h"
#include "mail/client/mail.h"
#include "mail/client/recipients.h"
#include "mail/client/request.h"
#include "mail/programs/xmitmail.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/html_editor.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Field;
using rv::ui::HtmlEditor;
using rv::ui::Icon;
using rv::ui::Sheet;
namespace button = rv::ui::button;
namespace edit = rv::ui::htmledit;

namespace {

// An empty text counts as blank, and so does one of spaces alone; a tab or a line break counts as
// content.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A message id as a number: blank, "0" and a text that is no number read as 0.
bool numberOtherThanZero(const std::string& id) {
    // Spaces at both ends are cut before parsing: for " 12 " from is 1 and the last character kept
    // is at 2, so "12" is parsed and the answer is true. A text of spaces alone leaves here,
    // before substr could be given npos.
    const size_t from = id.find_first_not_of(' ');
    if (from == std::string::npos) return false;
    const std::optional<rv::Dec> n = rv::Dec::parse(id.substr(from, id.find_last_not_of(' ') - from + 1));
    return n && *n != rv::Dec(0);
}

void tell(const std::string& text) { tellMail(text); }
bool ask(const std::string& text) { return askMail(text, button::No); }

// The editor toolbar of the "HTML" tab: each button's tip and edit code.
struct ToolbarCommand {
    const char* tip;
    const char* icon;
    // The code that event passes to rv::ui::editHtml when the button is pressed.
    int code;
};
// The buttons stand in the toolbar in the order of this array; a new row here is enough to get a
// working button, since declareHtmlTab and event both go by the list.
constexpr ToolbarCommand kToolbar[] = {
    {"Fet", "html_bold.ico", edit::Bold},
    {"Kursiv", "html_italic.ico", edit::Italic},
    {"Understreking", "html_underline.ico", edit::Underline},
    {"Font", "html_font.ico", edit::Font},
    {"Merk alt", "html_selectall.ico", edit::SelectAll},
    {"Kopier", "html_copy.ico", edit::Copy},
    {"Klipp ut", "html_cut.ico", edit::Cut},
    {"Lim inn", "html_paste.ico", edit::Paste},
    {"Slett", "html_delete.ico", edit::Delete},
    {"Angre", "html_undo.ico", edit::Undo},
    {"Gjør om", "html_redo.ico", edit::Redo},
    {"Søk", "html_find.ico", edit::Find},
    {"Sett inn hyperkobling", "html_link.ico", edit::Hyperlink},
    {"Innrykk", "html_indent.ico", edit::Indent},
    {"Midtstill", "html_center.ico", edit::Centre},
    {"Venstrejuster", "html_left.ico", edit::AlignLeft},
    {"Høyrejuster", "html_right.ico", edit::AlignRight},
};

// The window's state: one function per area in the window's order (declare), and one per rule.
class ComposeWindow : public ComposeHost {
public:
    ComposeWindow(std::string messageId, const MailRequest& request, char action)
        : messageId_(std::move(messageId)), request_(request), action_(action) {}

    void run();

    // ComposeHost
    const std::string& messageId() const override { return messageId_; }
    // Handlers call this after a save to learn whether a first add succeeded, because saveMail
    // returns nothing.
    bool stored() const override;
    void saveMail() override;
    void saveAsDraft() override;
    long requestCustomer() const override { return request_.toCustomer; }
    long requestAssignment() const override { return request_.toAssignment; }
    rv::ui::Window& window() override { return w_; }

private:
    void declare();
    void declareButtons();
    void declareHeader();
    void declareHtmlTab(Container& tab);
    void declareTextTab(Container& tab);
    void declareInfoTab(Container& tab);

    void start();
    void opened();
    void tabRule();
    bool event(const Event& e);  // false: the window closes
    bool write();  // the row added or rewritten; told when it could not be
    void addReceivedAttachment();

    void saveDraftButton();
    bool storeInOutbox(const char* missing);
    bool sendButton();
    bool deleteButton();
    void recipients(const char* kind);
    void documentInfoButton();
    void emptyButton();

    // The id the caller gave, replaced in write by the GUID's digits once the row has been added.
    std::string messageId_;
    MailRequest request_;
    // 'N' starts a new message and 'R' a reply; with another value the buffer is edited as the
    // caller left it.
    char action_;
    RecipientQueue queue_;
    // Declared before the tabs' objects, so it is destroyed after them: members go in reverse
    // order, and those objects may hold on to its controls.
    rv::ui::Window w_{"Rediger e-post"};
    Button *delete_ = nullptr, *saveDraft_ = nullptr, *saveOut_ = nullptr, *send_ = nullptr;
    Button *to_ = nullptr, *cc_ = nullptr, *bcc_ = nullptr;
    Control* sent_ = nullptr;  // the "Sendt:" prompt with the date and time
    Field* subject_ = nullptr;
    Sheet* sheet_ = nullptr;
    Container *htmlTab_ = nullptr, *textTab_ = nullptr, *attachmentsTab_ = nullptr;
    HtmlEditor* editor_ = nullptr;
    // Each toolbar button with its edit code, filled by declareHtmlTab and searched by event.
    std::vector<std::pair<Button*, int>> toolbar_;
    std::unique_ptr<AttachmentsTab> attachments_;
    DocumentInfoTab documentTab_;
};

// Goes by messageId_ and not by MQ.MESSAGEID, since write puts the new id into the buffer before
// it is known whether the add succeeds.
bool ComposeWindow::stored() const { return numberOtherThanZero(messageId_); }

// ---- declaration ----------------------------------------------------------------------------------

void ComposeWindow::declare() {
    declareButtons();
    declareHeader();
    sheet_ = &w_.sheet();
    htmlTab_ = &sheet_->tab("HTML");
    declareHtmlTab(*htmlTab_);
    textTab_ = &sheet_->tab("&Tekst");
    declareTextTab(*textTab_);
    declareInfoTab(sheet_->tab("Meldings&info"));
    attachmentsTab_ = &sheet_->tab("&Vedlegg");
    // The tab gets this window as its host, through which it can have a new message stored before
    // it adds an attachment row.
    attachments_ = declareAttachmentsTab(*attachmentsTab_, *this);
    documentTab_.declare(sheet_->tab("&Dokumentinfo"), "&Dok.info");
}

void ComposeWindow::declareButtons() {
    Container& row = w_.group("").sideBySide();
    delete_ = &row.button("&Slett");
    delete_->setIcon("deletex.ico");
    saveDraft_ = &row.button("&Lagre");
    saveDraft_->setIcon("save1.ico");
    saveOut_ = &row.button("&Utboks");
    saveOut_->setIcon("mailout.ico");
    send_ = &row.button("&Send");
    send_->setIcon("mailsend.ico");
}

void ComposeWindow::declareHeader() {
    w_.field(" Fra:", MQ.FROM, "@s80").setReadOnly();
    Container& sent = w_.group("").sideBySide();
    sent.prompt("Sendt:");
    sent.entry(MQ.SENTDATE_D, "@d6.B").setReadOnly();
    sent.entry(MQ.SENTDATE_T, "@t1B").setReadOnly();
    // The whole group is kept, so that opened can hide prompt, date and time together when the
    // message has no sent date.
    sent_ = &sent;
    Container& to = w_.group("").sideBySide();
    to_ = &to.button("&Til...");
    // Bound to the memo in MailQ's buffer and read-only: the To list is changed through the picker
    // behind "&Til...", so that the text and queue_ are not edited separately. The copy lists on
    // the info tab work the same way.
    to.boundEntry(rvforms::memoBinding(MailQ.table(), MailQ.def().memoIndex("ToList")), "@s255").setReadOnly();
    subject_ = &w_.field(" Emne:", MQ.SUBJECT, "@s255");
}

void ComposeWindow::declareHtmlTab(Container& tab) {
    Container& bar = tab.group("").sideBySide();
    for (const ToolbarCommand& t : kToolbar) {
        Button& b = bar.button("");
        b.setIcon(t.icon).setTip(t.tip);
        toolbar_.emplace_back(&b, t.code);
    }
    editor_ = &tab.htmlEditor();
}

void ComposeWindow::declareTextTab(Container& tab) {
    // Plain text is bound to its memo and needs no fetching before a save, unlike the HTML
    // editor's content.
    tab.boundText(rvforms::memoBinding(MailQ.table(), MailQ.def().memoIndex("TextMessage")));
}

void ComposeWindow::declareInfoTab(Container& tab) {
    Container& cc = tab.group("").sideBySide();
    cc_ = &cc.button("&Kopi...");
    cc.boundEntry(rvforms::memoBinding(MailQ.table(), MailQ.def().memoIndex("CCList")), "@s255").setReadOnly();
    Container& bcc = tab.group("").sideBySide();
    bcc_ = &bcc.button("&Blindkopi");
    bcc.boundEntry(rvforms::memoBinding(MailQ.table(), MailQ.def().memoIndex("BCCList")), "@s255").setReadOnly();
}

// ---- the message's store --------------------------------------------------------------------------

bool ComposeWindow::write() {
    rv::storage::Table& t = MailQ.table();
    // A message with an id has its row rewritten; the rest of the method is the first store.
    if (stored()) return rewriteMessage(messageId_);
    const std::string id = guidDigits(MQ.GUID);
    MQ.MESSAGEID = id;
    if (t.add() != 0) {
        // The add failed, so the buffer gets its former id back. messageId_ was not touched, so
        // stored() stays false and a later save tries to add again.
        MQ.MESSAGEID = messageId_;
        rvint::STANDARDWARNING(14);
        return false;
    }
    messageId_ = id;
    return true;
}

void ComposeWindow::saveMail() {
    // The editor is asked just when the message already has HTML. A message written as plain text
    // therefore gets no HTML body from an editor that was hidden all the time.
    if (!blank(MailQ_Record::HtmlMessage.ansi())) MailQ_Record::HtmlMessage = editor_->save();
    write();
}

void ComposeWindow::saveAsDraft() {
    if (stored()) return;
    MQ.MSGTYPE = "D";
    MQ.MSGOPENED = 1;
    saveMail();
    // Told after the add has succeeded; when it fails, write has already shown its warning.
    if (stored()) tell(" E-post lagret som Kladd.");
}

// ---- start ----------------------------------------------------------------------------------------

void ComposeWindow::start() {
    // Taken before the reply is set up, because the reply is built in the same MailQ buffer that
    // holds the message being answered.
    const OriginalMessage original = OriginalMessage::ofBuffer();
    if (action_ == 'N') {
        SETNEWMAIL(request_, messageId_);
        SET_NEWTOQ(request_, queue_);
    } else if (action_ == 'R') {
        SETREPLYMAIL(request_, original, messageId_, queue_);
    }
    documentTab_.fill();
}

void ComposeWindow::opened() {
    sent_->hide(long(MQ.SENTDATE_D) == 0);
    queue_.load();
    // Comes before the attachments tab fills its list, so that the request's file is in the list
    // from the start.
    addReceivedAttachment();
    attachments_->opened();
    if (!blank(MailQ_Record::HtmlMessage.ansi())) editor_->load(MailQ_Record::HtmlMessage.text());
    // Run again here although run has just called it, as the steps above can change what the rule
    // depends on; the focus is set once the right tab is on top.
    tabRule();
    w_.select(*subject_);
}

// ADDRECEIVEDATTACHMENT: a request's file, stored with the message as a draft first.
void ComposeWindow::addReceivedAttachment() {
    // A request without a file, or with one that is gone by now, leaves the message unstored.
    if (request_.attachFile.empty() || !rv::fileExists(request_.attachFile)) return;
    saveAsDraft();
    // The attachment's row needs the message's id; without one, after a failed add, the file is
    // not attached.
    if (!stored()) return;
    addRequestAttachment(*this, request_.attachType, request_.attachFile, request_.attachText, request_.attachDocument);
}

// The tab rule, before each event: one editable body, its HTML when it has one, else its text; a
// new message is written as text.
void ComposeWindow::tabRule() {
    // A reply with an HTML body shows "HTML" and hides "&Tekst"; the same body under action 'N'
    // gives the opposite.
    const bool html = action_ != 'N' && !blank(MailQ_Record::HtmlMessage.ansi());
    htmlTab_->hide(!html);
    textTab_->hide(html);
    // The selection moves just when the selected tab has been hidden, so a user on "&Vedlegg"
    // stays there. selected() counts from 1 and tabs() from 0, hence the subtraction.
    if (sheet_->tabs()[sheet_->selected() - 1]->hidden()) sheet_->select(html ? *htmlTab_ : *textTab_);
    // The editor is hidden separately whenever another tab is on top, even if its own tab is
    // available.
    editor_->hide(!html || sheet_->tabs()[sheet_->selected() - 1] != htmlTab_);
}

// ---- the buttons ----------------------------------------------------------------------------------

void ComposeWindow::saveDraftButton() {
    if (GLO.ReadOnly == 1) return rvint::READONLYMESSAGE();
    // Also turns an outbox message back into a draft, since the type is set whatever it was. The
    // window stays open.
    MQ.MSGTYPE = "D";
    MQ.MSGOPENED = 1;
    saveMail();
    w_.select(*subject_);
}

// "&Utboks" and "&Send": a read-only user refused, a message without a To recipient told
// `missing` with the focus on "&Til..." (copy recipients alone do not count); else the message
// stored in the outbox. True once it is stored there.
bool ComposeWindow::storeInOutbox(const char* missing) {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    // Checked before the type is changed, so a refused message keeps the type and opened mark it
    // had.
    if (blank(MailQ_Record::ToList.ansi())) {
        tell(missing);
        w_.select(*to_);
        return false;
    }
    MQ.MSGTYPE = "O";
    MQ.MSGOPENED = 0;
    saveMail();
    return stored();
}

bool ComposeWindow::sendButton() {
    // The answers are reversed here: storeInOutbox says true for stored, while this method says
    // true to keep the window open. A refusal therefore leaves the user in the window to correct
    // the message.
    if (!storeInOutbox("Mottaker mangler.")) return true;
    const std::string id = MQ.MESSAGEID.clip();
    // The result of sending is the message's state in the store, whatever the program answers.
    runXmitmail("SendOne", id);
    documentInfoWindow("MQ", id);
    return false;
}

bool ComposeWindow::deleteButton() {
    // True keeps the window open, so answering no changes nothing. After a yes, a message that was
    // never stored is dropped by closing the window, with no row to erase.
    if (!ask(" Vil du slette denne e-posten?")) return true;
    // The row only: its attachments' rows and copies stay for the store's next clean-up
    // (removeOrphans), as a received message's do.
    if (stored()) {
        rv::storage::Table& t = MailQ.table();
        // The lookup below overwrites the buffer with the stored row. The image keeps the user's
        // unsaved changes, and a failed erase puts them back before the window goes on.
        const rvforms::RecordImage image = rvforms::RecordImage::of(t);
        t.clearRecord();
        MQ.MESSAGEID = messageId_;
        if (t.get(MailQ_Fields::MQ_MessageIDKey) == 0 && t.erase() != 0) {
            image.restore(t);
            rvint::STANDARDWARNING(17, "MailQ");
            return true;
        }
    }
    return false;
}

// The picker exchange of one kind: the kind's ID list to SENDTOWIN and back.
void ComposeWindow::recipients(const char* kind) {
    const std::string passed = queue_.send(kind);
    // Starts as the list that was passed, so that without a registered picker receive gets the
    // same recipients back and nobody is lost.
    std::string chosen = passed;
    // Hands the message's DOKOPP to the picker through a global, as its only argument is the ID
    // list.
    GLO.TMP_ID = MQ.DOKOPP;
    if (auto picker = rv::findTyped<RecipientPicker>(kRecipientPicker)) chosen = picker(passed);
    else rvint::NOTAVAILABLEMESSAGE();
    if (!queue_.receive(kind, chosen))
        tell("Mottakerlisten blir for lang (mer enn " + std::to_string(kMaxRecipientList) + " tegn).|Listen er ikke endret.");
    // The recipient entries are read-only views of the buffer's memos, so they are redrawn to show
    // the new list.
    w_.display();
}

void ComposeWindow::documentInfoButton() {
    if (GLO.ReadOnly == 1) return rvint::READONLYMESSAGE();
    // The value 2 marks a message whose document has been created; it is refused before the type
    // is touched or anything is saved.
    if (long(MQ.DOKCREATE) == 2) return tell(" Dokument er allerede opprettet.");
    MQ.MSGTYPE = "D";
    MQ.MSGOPENED = 1;
    if (!stored()) tell(" E-post blir lagret som Kladd.");
    saveMail();
    // The document window is opened by message id, so it needs a stored row; after a failed add
    // there is none.
    if (!stored()) return;
    documentInfoWindow("MQ", messageId_);
    // The document window may have changed the message's document values, so the tab is filled
    // again.
    documentTab_.fill();
}

void ComposeWindow::emptyButton() {
    if (GLO.ReadOnly == 1) return rvint::READONLYMESSAGE();
    // A message without an id in the buffer ends here, before the question is asked.
    if (MQ.MESSAGEID.clip().empty()) return;
    if (!ask("Vil du fjerne all informasjon om nytt dokument?|NB! Dokument som allerede er opprettet blir ikke slettet.")) return;
    clearDocumentFields(MailQ.table());
    // The buffer as it stands (the header's unsaved changes too, not the editor's).
    write();
    documentTab_.fill();
}

// ---- the loop -------------------------------------------------------------------------------------

bool ComposeWindow::event(const Event& e) {
    // The opening event is handled before the controls are tested, since opened fills the lists
    // and the editor that the other branches work on.
    if (e.is(EventKind::OpenWindow)) {
        opened();
        return true;
    }
    // The attachments tab sees each later event first; one it takes is not tested against the
    // buttons below.
    if (attachments_->take(e)) return true;
    for (const auto& [b, code] : toolbar_)
        if (e.accepted(*b)) {
            rv::ui::editHtml(*editor_, code);
            // The click moved the focus to the toolbar; it goes back to the editor so that typing
            // can continue.
            w_.select(*editor_);
            return true;
        }
    if (e.accepted(*saveDraft_)) saveDraftButton();
    else if (e.accepted(*saveOut_)) return !storeInOutbox("Mottaker mangler. E-post kan kun lagres som kladd.");
    else if (e.accepted(*send_)) return sendButton();
    else if (e.accepted(*delete_)) return deleteButton();
    else if (e.accepted(*to_)) recipients("TO");
    else if (e.accepted(*cc_)) recipients("CC");
    else if (e.accepted(*bcc_)) recipients("BCC");
    else if (e.accepted(*documentTab_.info)) documentInfoButton();
    else if (e.accepted(*documentTab_.empty)) emptyButton();
    return true;
}

void ComposeWindow::run() {
    // Lives until the loop has ended, so the tables stay in use for every handler. When they
    // cannot be taken, no window is shown.
    rvint::TableUse use{AttachmentQ, CCTTG, JOU_Vis, Kategori, Kun_oppslag, MailQ, Objekt_Vis, Oppdrag_Vis, TAS_Oppslag, Tansatt};
    if (!use.ok()) return;
    // The buffer is prepared before the controls bound to it are declared.
    start();
    declare();
    for (const Event& e : w_.events()) {
        // Runs ahead of the opening event too, so the hidden body tab is settled before opened
        // does its work.
        tabRule();
        if (!event(e)) break;
    }
}

}  // namespace

void EDITMAILWIN() { EDITMAILWIN("0"); }

void EDITMAILWIN(const std::string& messageId) {
    rvdb::GlobalRequest = 0;
    // The request is read whole and its file deleted before anything could give up the runtime
    // lock, so that no other thread's request is written in between.
    const char action = readMailAction();
    // Only a new message or a reply is refused here. A read-only user may open a stored message,
    // and the buttons that would store it refuse on their own.
    if (GLO.ReadOnly == 1 && !numberOtherThanZero(messageId)) {
        rvint::READONLYMESSAGE();  // the request stays for the next writer to delete
        rvdb::GlobalResponse = 2;
        return;
    }
    MailRequest request;
    request.action = action;
    readMailRequest(request);
    {
        // The scope destroys the window before the response is set, so the caller gets 2 whatever
        // the forms opened from the window left in GlobalResponse.
        ComposeWindow window(messageId, request, action);
        window.run();
    }
    rvdb::GlobalResponse = 2;
}

}  // namespace rvmail
