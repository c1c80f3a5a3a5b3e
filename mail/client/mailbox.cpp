#include "mail/client/mailbox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "data/forms/browse.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/client/compose.h"
#include "mail/client/document_info.h"
#include "mail/client/view.h"
#include "mail/programs/recvmail.h"
#include "mail/programs/xmitmail.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::ControlKind;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

constexpr const char* kInstance = "MailBoxWin";
constexpr int kRed = 0xFF0000, kBlue = 0x0000FF;
// The list's icons: 1 unread, 2 read, 3 attachments, 4 document information saved, 5 document made.
const std::vector<std::string> kIcons{"~mailsml.ico", "~mailsmlr.ico", "~attach.ico", "~dokcrea1.ico", "~dokcrea2.ico"};
constexpr Folder kTabFolders[] = {Folder::Inbox, Folder::Draft, Folder::Outbox, Folder::Sent};

// One opening's state: the switch, the rows on the page, the window's own controls.
struct Mailbox {
    bool showMarked = false;
    int rows = 0;
    rv::ui::Window* window = nullptr;
    rv::ui::Sheet* sheet = nullptr;
    rv::ui::List* list = nullptr;
    std::string count;
    Button *update = nullptr, *newDocument = nullptr, *marked = nullptr, *reply = nullptr, *send = nullptr;
};
thread_local Mailbox* box = nullptr;

Folder shownFolder() {
    const int tab = box->sheet ? std::clamp(box->sheet->selected(), 1, 4) : 1;
    return kTabFolders[tab - 1];
}

// The selected row's message read again from the store into the buffer: false when the page is
// empty or the message is gone.
bool selectedMessage() {
    if (box->rows == 0) return false;
    const std::string id = MQ.MESSAGEID.clip();
    rv::storage::Table& t = MailQ.table();
    t.clearRecord();
    MQ.MESSAGEID = id;
    return t.get(MailQ_Fields::MQ_MessageIDKey) == 0;
}

// [CreateMail] of the user's hand-over INI written anew with the action alone, then the compose
// window on `messageId`.
void compose(const char* action, const std::string& messageId) {
    const std::string file = GLO.UserTmpINI.clip();
    // direct write: the user's own hand-over INI, written anew for the procedure it is handed to; no row goes with it
    std::remove(file.c_str());
    rv::putIni("CreateMail", "Action", action, file);
    EDITMAILWIN(messageId);
}

void openMessage() {
    if (long(MQ.MSGOPENED) == 0) {
        MQ.MSGOPENED = 1;
        MailQ.table().put();
    }
    const std::string id = MQ.MESSAGEID.clip();
    const std::optional<Folder> folder = folderOf(MQ.MSGTYPE.clip());
    if (folder == Folder::Inbox || folder == Folder::Sent) VIEWMAILWIN(id);
    else EDITMAILWIN(id);
}

void deleteRow() {
    if (GLO.ReadOnly == 1) return rvint::READONLYMESSAGE();
    const std::string id = MQ.MESSAGEID.clip();
    if (folderOf(MQ.MSGTYPE.clip()) == Folder::Draft) {
        if (askMail(" Vil du slette kladd?", button::Yes)) deleteMessage(id);
        return;
    }
    // A marked message is unmarked, a filed one marked at once; any other after the question.
    if (!marked() && long(MQ.DOKCREATE) != 2 && !askMail(" Dokument er ikke opprettet. Vil du likevel slette?", button::Yes)) return;
    deleteMessage(id);
}

// The update form's requests: Ny (1), Åpne (2), Slett and Delete (3).
void form() {
    const long request = GlobalRequest;
    if (request == 1) compose("New", "0");
    else if (request == 2) openMessage();
    else if (request == 3) deleteRow();
    GlobalResponse = 2;
}

// Whether the outbox holds a message that is not marked.
bool unmarkedOutbox() {
    rv::storage::Table& t = MailQ.table();
    if (t.set() != 0) return false;
    while (t.next() == 0)
        if (folderOf(MQ.MSGTYPE.clip()) == Folder::Outbox && !marked()) return true;
    return false;
}

// "&Oppdater" on the folder shown: true when the list is to be read again.
bool update() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    switch (shownFolder()) {
        case Folder::Inbox:
            if (!askMail(" Vil du oppdatere Innboks?", button::Yes)) return false;
            runRecvmail();
            box->window->post(EventKind::ScrollTop, box->list, 0);
            return true;
        case Folder::Draft: return true;
        case Folder::Outbox:
            if (!askMail(" Vil du oppdatere Utboks?", button::Yes)) return false;
            removeMarked(Folder::Outbox);
            if (unmarkedOutbox()) runXmitmail("SendAll", "0");
            return true;
        case Folder::Sent:
            if (!askMail(" Vil du oppdatere Sendt?", button::Yes)) return false;
            removeMarked(Folder::Sent);
            return true;
    }
    return false;
}

bool event(const Event& e) {
    if (e.user(rvframe::kBringToFront)) {
        box->window->toFront();
        return false;
    }
    if (e.accepted(*box->marked)) {
        box->showMarked = !box->showMarked;
        box->marked->setText(box->showMarked ? "Skjul sle&ttede" : "Vis sle&ttede");
        box->window->select(*box->list);
        return true;
    }
    if (e.accepted(*box->update)) return update();
    if (e.accepted(*box->newDocument)) {
        if (!selectedMessage()) return false;
        if (long(MQ.DOKCREATE) == 2) tellMail(" Dokument er allerede opprettet.", Icon::Exclamation);
        else documentInfoWindow("MQ", MQ.MESSAGEID.clip());
        return true;
    }
    if (e.accepted(*box->reply)) {
        if (!selectedMessage()) return false;
        compose("Reply", MQ.MESSAGEID.clip());
        return true;
    }
    if (e.accepted(*box->send)) {
        if (!selectedMessage()) return false;
        const std::string id = MQ.MESSAGEID.clip();
        // Whatever became of the send, the user may file the message.
        runXmitmail("SendOne", id);
        documentInfoWindow("MQ", id);
        return true;
    }
    return false;
}

void declare(Container& w) {
    box->window = &w.window();
    for (rv::ui::Control* c : w.children()) {
        if (c->kind() == ControlKind::Sheet) box->sheet = static_cast<rv::ui::Sheet*>(c);
        if (c->kind() == ControlKind::List) box->list = static_cast<rv::ui::List*>(c);
    }
    Container& strip = w.group("").sideBySide();
    box->marked = &strip.button("Vis sle&ttede");
    box->marked->setIcon("mailsmldel.ico");
    strip.entry(box->count, "@s40").setReadOnly();
    box->update = &w.button("&Oppdater");
    box->update->setIcon("refreshx.ico").setTip("Oppdaterer og rydder i valgt liste|(henter/sender alle, sletter etc.)");
    box->newDocument = &w.button("Nytt &dok.");
    box->newDocument->setIcon("newdokx.ico");
}

BrowseTab folderTab(const char* caption, Folder folder) {
    BrowseTab t(caption, "MQ:MQ_SentDate_DescKey", Locator::None, Stops::Fixed);
    t.rangeField = "MQ:MSGTYPE";
    t.rangeValue = [folder] { return codeOf(folder); };
    return t;
}

const BrowseDecl& mailboxBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(MailQ, "MAILBOXWIN", "E-post");
        b.tabs = {folderTab("Innboks", Folder::Inbox), folderTab("Kladd", Folder::Draft), folderTab("Utboks", Folder::Outbox),
                  folderTab("Sendt", Folder::Sent)};
        // The buttons of one tab stand on its page.
        b.tabs[0].declare = [](Container& tab) {
            box->reply = &tab.button("Sva&r");
            box->reply->setIcon("replyx.ico");
        };
        b.tabs[2].declare = [](Container& tab) {
            box->send = &tab.button("S&end");
            box->send->setIcon("sendx.ico").setTip("Send valgt e-post");
        };
        const auto none = [] { return std::string(); };
        b.columns = {{"", "", "", 10, rv::ui::Align::Left, none},
                     {"", "", "", 10, rv::ui::Align::Left, none},
                     {"", "", "", 10, rv::ui::Align::Left, none},
                     {"", "Fra", "@s80", 124, rv::ui::Align::Left,
                      [] { return folderOf(MQ.MSGTYPE.clip()) == Folder::Inbox ? MQ.FROM_NAME.clip() : MailQ_Record::ToList.text(); }},
                     {"MQ:SUBJECT", "Emne", "@s255", 208},
                     {"MQ:SENTDATE_D", "Sendt", "@d6.B", 44},
                     {"MQ:SENTDATE_T", "", "@t1B", 56}};
        b.columns[3].tabHeadings = {"Fra", "Til", "Til", "Til"};
        b.icons = kIcons;
        b.rowStyle = [](rv::ui::ListRow& row) {
            const int document = long(MQ.DOKCREATE) == 1 ? 4 : long(MQ.DOKCREATE) == 2 ? 5 : 0;
            row.cellIcons = {long(MQ.MSGOPENED) == 1 ? 2 : 1, hasAttachments() ? 3 : 0, document};
            const int colour = marked() ? kRed : long(MQ.MSGOPENED) == 0 ? kBlue : rv::ui::kNoColor;
            row.cellBg = {colour};
        };
        // Marked messages shown only while the switch says so.
        b.where = "? = 1 OR \"DELETEWHENUPDATE\" <> 1";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{int64_t{box->showMarked ? 1 : 0}}; };
        b.noSelect = true;
        b.newIcon = "newx.ico";
        b.openIcon = "openx.ico";
        b.deleteIcon = "deletex.ico";
        b.form = form;
        b.alsoOpens = {AttachmentQ};
        b.declare = declare;
        b.event = event;
        b.eventPauses = true;
        // The count is of the whole store, every folder and marked messages too.
        b.rowShown = [](int rows) {
            box->rows = rows;
            box->count = "Antall meldinger: " + std::to_string(MailQ.table().records());
        };
        // The frame's toolbar pages and steps through the list; its record buttons stay off.
        b.toolbar.insert = b.toolbar.change = b.toolbar.remove = b.toolbar.select = false;
        return b;
    }();
    return d;
}

}  // namespace

void MAILBOXWIN() {
    Mailbox state;
    Mailbox* outer = std::exchange(box, &state);
    GlobalRequest = 0;
    runBrowse(mailboxBrowse());
    box = outer;
    // Out of the frame's single-instance list, so that the menu opens it anew.
    rvframe::removeInstance(kInstance);
    GlobalResponse = 2;
}

}  // namespace rvmail
