// INNBOKSWIN, "Inngående e-post": the inbox of the desktop's mail program, listed once, a message
// or one of its attachments filed as a new document.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/lookups/object_address.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/mapi/mapi.h"
#include "mail/programs/mapi/simple_mapi.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmapi {

using namespace rvdb;

namespace {

struct MessageRow {
    std::string from, subject, received, id;
    bool hasAttachments = false;
};

// MAPI's received time "YYYY/MM/DD HH:MM" as the office shows a date and a clock time,
// "29.12.2026 08:15"; a text of another form is shown as it came.
std::string shownReceived(const std::string& mapi) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    if (std::sscanf(mapi.c_str(), "%4d/%2d/%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5 || !rv::isValidDate(d, mo, y))
        return mapi;
    return rv::format(rv::Dec(rv::makeDate(d, mo, y)), "@d17") + " " + rv::format(rv::Dec(rv::makeClock(h, mi)), "@t1");
}

// At most this many attachments of a message are listed.
constexpr size_t kMaxAttachments = 50;

void tellInformation(const std::string& text) { rv::ui::message(text, "Melding", rv::ui::Icon::Information); }

class Inbox {
public:
    Inbox() {
        for (const std::string& m : logonMessages(MAPILogon(flag::LogonUI | flag::NewSession, session_))) tell(m);
    }
    ~Inbox() {
        if (const std::string m = logoffMessage(MAPILogoff(session_)); !m.empty()) tell(m);
        writeFolderNone();
    }

    void run() {
        rv::ui::Window w("Inngående e-post");
        w.mdiChild();
        pages_ = &w.sheet().wizard();
        auto& waiting = pages_->tab("Venter");
        waiting.image("mail1.ico");
        waiting.prompt("Åpner innboks og henter dine meldinger.");
        waiting.prompt("Vent litt...");
        auto& page = pages_->tab("Innboks");
        list_ = &page.list();
        list_->column("Fra", "@s40").column("Emne", "@s40").column("Mottatt", "@s16");
        auto& tabs = page.sheet();
        auto& messageTab = tabs.tab("Melding");
        messageTab.field("Fra:", fields_.from, "@s254").setReadOnly();
        messageTab.field("Emne:", fields_.subject, "@s254").setReadOnly();
        messageTab.textBox(fields_.messageText).setReadOnly();
        auto& fileMessage = messageTab.button("Nytt dok.");
        fileMessage.setTip("Opprett melding som nytt dokument");
        attachmentTab_ = &tabs.tab("Vedlegg");
        attachments_ = &attachmentTab_->list();
        attachments_->column("Vedlegg", "@s80");
        auto& fileAttachment = attachmentTab_->button("Nytt dok.");
        fileAttachment.setTip("Opprett vedlegg som nytt dokument");

        for (const rv::ui::Event& e : w.events()) {
            if (e.is(rv::ui::EventKind::OpenWindow)) {
                list_->setIcons({"~attach1.ico", "~letter.ico"});
                fill();
                pages_->select(page);
                w.select(*list_);
            } else if (e.newSelection(*list_)) {
                showSelected();
            } else if (e.accepted(fileMessage)) {
                fileMessageText();
            } else if (e.accepted(fileAttachment)) {
                fileSelectedAttachment();
            }
        }
    }

private:
    // Copies a read into the fields; a read that failed leaves them empty, never another
    // message's.
    void copy(int result, const Message& m) {
        fields_ = {};
        shownFiles_.clear();
        if (result != code::Success) return;
        fields_.subject = rv::firstCharacters(m.subject, 253);
        fields_.from = rv::firstCharacters(m.originator.address, 253);
        fields_.messageText = shownText(m.noteText);
        for (size_t i = 0; i < m.files.size() && i < kMaxAttachments; ++i) shownFiles_.push_back(m.files[i]);
    }

    void fill() {
        rv::ui::BusyCursor busy;
        rows_.clear();
        std::string id, previous;
        for (bool first = true;; first = false) {
            previous = id;
            MAPIFindNext(session_, previous, id);
            if (!first && id == previous) break;  // no further message
            Message m;
            const int r = MAPIReadMail(session_, id, flag::Peek | flag::SuppressAttach, m);
            copy(r, m);
            if (r == code::InvalidMessage || (r != code::Success && r != code::Failure)) break;
            MessageRow row{fields_.from, fields_.subject, m.dateReceived, id, !m.files.empty()};
            rows_.push_back(row);
        }
        std::vector<rv::ui::ListRow> shown;
        for (const MessageRow& r : rows_) {
            rv::ui::ListRow row;
            row.cells = {r.from, r.subject, shownReceived(r.received)};
            row.cellIcons = {r.hasAttachments ? 1 : 2};
            shown.push_back(row);
        }
        list_->setRows(shown);
        fields_ = {};
        if (rows_.empty()) {
            list_->disable();
            showAttachments();
            return;
        }
        list_->select(1);
        showSelected();
    }

    const MessageRow* selectedRow() const {
        const int n = list_->selected() == 0 ? 1 : list_->selected();
        return n >= 1 && n <= static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(n) - 1] : nullptr;
    }

    // Reads the selected message (marking it read): 0 with the fields and the attachment list
    // of that message.
    int readSelected(unsigned long flags, Message& m) {
        const MessageRow* row = selectedRow();
        if (!row) return code::InvalidMessage;
        const int r = MAPIReadMail(session_, row->id, flags, m);
        copy(r, m);
        return r;
    }

    void showAttachments() {
        std::vector<rv::ui::ListRow> shown;
        for (const FileDesc& f : shownFiles_) {
            rv::ui::ListRow row;
            row.cells = {rv::firstCharacters(f.fileName, 80)};
            shown.push_back(row);
        }
        attachments_->setRows(shown);
        if (!shown.empty()) attachments_->select(1);
        attachmentTab_->hide(shown.empty() && !rows_.empty());
    }

    void showSelected() {
        if (rows_.empty()) return;
        Message m;
        readSelected(flag::SuppressAttach, m);
        showAttachments();
    }

    // NYTTDOKWIN for the shown message, `write` putting the content onto the new document's file:
    // true when it registered the document, its content written.
    bool newDocument(const std::string& type, const std::string& ext, std::function<int(rv::storage::NewFile&)> write) {
        NewDocumentHandOver& d = NYDOK();
        d = {};
        d.type = type;
        d.ext = ext;
        d.write = std::move(write);
        d.direction = 1;
        GLO.TEMPFILE = rv::joinPath(rv::workingFolder(), "tmp_" + std::to_string(program().user) + ".tmp");
        d.senderObject = rvlookup::objectByEmail(fields_.from);
        MM() = fields_;
        rvint::callByName("NYTTDOKWIN");
        return d.type == "1d";
    }

    void fileMessageText() {
        Message m;
        if (readSelected(flag::SuppressAttach, m) != code::Success) return;
        const std::string text = fields_.messageText + "\r\n";
        if (!newDocument("ME", "", [&text](rv::storage::NewFile& file) { return file.write(text); })) return;
        GLO.EXT_Filnavn = NYDOK().fileName;
        NYDOK().fileName.clear();
        tellInformation("Meldingen er opprettet som dokument");
    }

    void fileSelectedAttachment() {
        const int chosen = attachments_->selected();
        if (chosen < 1 || chosen > static_cast<int>(shownFiles_.size())) return;
        const size_t index = static_cast<size_t>(chosen) - 1;
        const std::string name = shownFiles_[index].fileName;
        const size_t dot = name.find('.');
        // The attachments are read into the user's temporary copies first, so that the chosen one is
        // copied onto the new document before its record is added. A read that cannot make them
        // still offers the window, whose OK then tells that the document cannot be written.
        Message copies, m;
        const bool copied = readSelected(0, copies) == code::Success;
        bool tried = false, filed = false;  // whether OK came to the write; whether it filed the document
        if ((copied || readSelected(flag::SuppressAttach, m) == code::Success) && index < shownFiles_.size()) {
            const std::string from = copied && index < copies.files.size() ? copies.files[index].pathName : std::string();
            filed = newDocument("DO", dot == std::string::npos ? std::string() : rv::firstCharacters(name.substr(dot), 20),
                                [&](rv::storage::NewFile& file) {
                                    tried = true;
                                    return from.empty() ? ENOENT : file.copyFrom(from);
                                });
        }
        for (const FileDesc& f : copies.files)
            // direct write: the user's temporary copies of the attachments, handed to the caller and removed
            if (!f.pathName.empty()) std::remove(f.pathName.c_str());
        if (tried) showAttachments();  // the list rebuilt from the read once OK came to the write
        if (filed) {
            NYDOK().fileName.clear();
            tellInformation("Vedlegget er opprettet som dokument ");
        }
    }

    Session session_ = 0;
    MailFields fields_;
    std::vector<MessageRow> rows_;
    std::vector<FileDesc> shownFiles_;
    rv::ui::Sheet* pages_ = nullptr;
    rv::ui::List *list_ = nullptr, *attachments_ = nullptr;
    rv::ui::Container* attachmentTab_ = nullptr;
};

}  // namespace

void INNBOKSWIN() { Inbox().run(); }

}  // namespace rvmapi
