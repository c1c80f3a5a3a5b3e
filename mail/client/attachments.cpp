/*
 * Stores files as attachments of a mail message and runs the tab of the compose window that lists,
 * adds, opens, edits and deletes them. The tab's add buttons first pass readyToAdd, so that the
 * message is stored, then hand each source file to CHECKADDAQ, which copies it and adds the
 * matching AttachmentQ row in one transaction. After a change the tab reads the rows again through
 * messageAttachments instead of patching its own list. The functions share the AttachmentQ record
 * buffer AQ, so a key or row must be filled right before the table call that uses it. MQ and GLO
 * must already hold the current message and session values.
 */
#include "mail/client/attachments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/lookups/files.h"
#include "core/lookups/pickers.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/client/compose.h"
#include "mail/client/utilities.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

void notice(const std::string& text) { rv::ui::message(text, "MELDING", Icon::Information); }

// The name and extension of a path, Windows-style or native.
std::string nameOf(std::string_view path) {
    // Both separators count, whichever comes last: "C:\docs\a.pdf" gives "a.pdf", a path without a
    // separator comes back whole, and one that ends in a separator gives an empty name.
    const size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string trimmed(std::string s) {
    // For a string of blanks the first search finds nothing, and the minimum turns that into the
    // full length, so the result is empty. Without it, erase would still be well defined, but the
    // bound makes the intent plain.
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void clearWorkingValues() {
    GLO.TMP_CS255 = "";
    GLO.TMP_S100_1 = "";
    GLO.TMP_ID = 0;
}

// Whether the message has a row whose copy is `stored`.
bool alreadyAttached(const std::string& messageId, const std::string& stored) {
    rv::storage::Table& t = AttachmentQ.table();
    // The record is cleared before the key field is set, so that values left from an earlier row
    // do not affect where the reading starts.
    t.clearRecord();
    AQ.MESSAGEID = messageId;
    if (t.setFrom(AttachmentQ_Fields::AQ_MessageIDKey) != 0) return false;
    while (t.next() == 0 && AQ.MESSAGEID == messageId)
        if (AQ.FILENAME.clip() == stored) return true;
    return false;
}

// The row of the data model for the kind, in AttachmentQ's buffer.
void fillRow(const std::string& messageId, const std::string& stored, const NewAttachment& a) {
    // AQ.ID is left blank here, because addWithFreshId sets it afterwards through its callback. A
    // kind other than F, D or B gets only the message and the file name. A description is cut to
    // 100 characters for D and 60 for B, and only D keeps the number of the document it came from.
    AttachmentQ.table().clearRecord();
    AQ.MESSAGEID = messageId;
    AQ.FILENAME = stored;
    const std::string name = nameOf(a.source);
    if (a.kind == "F") {
        AQ.NAME = name;
        AQ.DOKBESKRIVELSE = name;
    } else if (a.kind == "D") {
        AQ.NAME = name;
        AQ.DOKBESKRIVELSE = rv::firstCharacters(a.description, 100);
        AQ.FROMDOKTELLER = a.document;
    } else if (a.kind == "B") {
        AQ.NAME = name;
        AQ.DOKBESKRIVELSE = rv::firstCharacters(a.description, 60);
    }
}

// Returns Added::Failed so that a caller can report and leave in one statement.
Added failed(const std::string& name, const std::string& reason) {
    rv::ui::message(" Vedlegg kunne ikke legges til: " + name + "|" + reason, "MELDING", Icon::Exclamation);
    return Added::Failed;
}

}  // namespace

// Returns Exists for a duplicate, Failed for an error and Added only after the commit. The order
// matters: the file is complete on disk before the transaction begins, and the row and the
// confirmation of the copy are then committed together.
Added CHECKADDAQ(const std::string& messageId, const rv::Dec& guid, const NewAttachment& a) {
    // The destructor resets the global working values on every way out, early returns included.
    struct Cleared {
        ~Cleared() { clearWorkingValues(); }
    } cleared;
    const std::string name = nameOf(a.source);
    // This name serves only the duplicate check; the row gets the name that makeAttachmentCopy
    // hands back in `made`.
    const std::string stored = attachmentFileName(guid, name);
    rvint::TableUse use{AttachmentQ};
    if (!use.ok()) return Added::Failed;
    if (alreadyAttached(messageId, stored)) {
        notice(" Vedlegg finnes fra før");
        return Added::Exists;
    }

    // The copy first, a new file that the next start removes unless the row's transaction commits.
    rv::makeFolder(rv::nativePath(attachmentFolder()), rv::kPrivateFolderMode);
    rv::storage::Table& t = AttachmentQ.table();
    rv::storage::NewFile copy;
    std::string made;
    if (const int e = makeAttachmentCopy(t, guid, name, copy, made))
        return failed(name, rv::errorCode() != 0 ? rv::errorText() : rv::norwegianReason(e));
    int e = copy.copyFrom(rv::nativePath(a.source));
    // The contents are flushed before the row can be committed, so that a committed row does not
    // point at a half-written file.
    if (e == 0) e = copy.sync();
    copy.closeFile();
    if (e != 0) return failed(name, rv::norwegianReason(e));  // the copy goes with `copy`

    // The reason is an argument, so its text is fetched before the rollback can change the error
    // state. The rollback comes before the message, so the transaction is not held open while the
    // user reads it.
    const auto undo = [&](const std::string& reason) {
        rv::storage::rollbackTransaction();
        return failed(name, reason);
    };
    // Both tables take part, the attachment rows and the one that tracks new files. If the
    // transaction cannot begin there is nothing to roll back, hence failed and not undo.
    if (rv::storage::beginTransaction({&t, copy.table()}) != 0) return failed(name, rv::errorText());
    fillRow(messageId, made, a);
    if (rvint::addWithFreshId(t, AttachmentQ_Fields::AQ_IDKey, [] { AQ.ID = *rv::Dec::parse(rvint::SET_GUID()); }) != 0)
        return undo(rv::errorText());
    // A nonzero code here takes the undo path with the row added but the copy not yet confirmed;
    // the one after confirm does the same just before the commit.
    if ((e = rv::faultAt(kAttachmentRowFault)) != 0) return undo(rv::norwegianReason(e));
    if (copy.confirm() != 0) return undo(rv::errorText());
    if ((e = rv::faultAt(kAttachmentCopyFault)) != 0) return undo(rv::norwegianReason(e));
    if (rv::storage::commitTransaction() != 0) return undo(rv::errorText());
    return Added::Added;
}

// Gate for the add buttons. A message not yet stored is saved as a draft first, and stored() is
// asked again afterwards because the saving may not have succeeded.
bool readyToAdd(ComposeHost& host) {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    if (!host.stored()) host.saveAsDraft();
    return host.stored();
}

// An empty vector means the message has no attachments, while nullopt means the table could not be
// opened or read; callers must keep the two apart.
std::optional<std::vector<AttachmentRow>> messageAttachments(const std::string& messageId) {
    rvint::TableUse use{AttachmentQ};
    if (!use.ok()) return std::nullopt;
    std::vector<AttachmentRow> rows;
    rv::storage::Table& t = AttachmentQ.table();
    t.clearRecord();
    AQ.MESSAGEID = messageId;
    if (t.setFrom(AttachmentQ_Fields::AQ_MessageIDKey) != 0) return std::nullopt;
    for (;;) {
        const int rc = t.next();
        if (rc == rv::err::RecordNotAvailable) break;
        if (rc != 0) return std::nullopt;
        // Rows come in message order, so the first one of another message ends the list.
        if (!rv::sameNameIgnoringCase(AQ.MESSAGEID.clip(), messageId)) break;
        rows.push_back({AQ.ID, AQ.NAME.clip(), AQ.DOKBESKRIVELSE.clip(), AQ.FILENAME.clip(), long(AQ.DOKCREATE)});
    }
    return rows;
}

// The starting folder is chosen in this order: the folder of the last chosen file, the
// assignment's file folder if it exists, then HOME. A HOME that is unset or not absolute, such as
// "tmp", gives "/".
rv::ui::FileRequest attachmentFileRequest(const std::string& lastPath, const rv::Dec& assignment) {
    rv::ui::FileRequest r;
    r.title = "Velg fil";
    r.filters = kAttachmentFilters;
    if (!lastPath.empty()) {
        r.folder = rv::folderOf(lastPath);
        r.file = lastPath;
        return r;
    }
    if (assignment != rv::Dec(0)) {
        const std::string files = rvlookup::assignmentFolders(GLOP.F.FILMAPPE.clip(), assignment).files;
        if (rv::folderExists(files)) {
            r.folder = rv::nativePath(files);
            return r;
        }
    }
    const char* home = std::getenv("HOME");
    r.folder = home && *home == '/' ? home : "/";
    return r;
}

// A source that is empty or no longer exists is skipped without a message. Unlike the tab's
// buttons, this does not call readyToAdd itself.
void addRequestAttachment(ComposeHost& host, const std::string& kind, const std::string& source, const std::string& description,
                          const rv::Dec& document) {
    if (source.empty() || !rv::fileExists(source)) return;
    CHECKADDAQ(host.messageId(), rv::Dec(MQ.GUID), {kind, source, description, document});
}

namespace {

// Holds a reference to the host and plain pointers to controls made in the container, so both must
// outlive it.
class Tab : public AttachmentsTab {
public:
    Tab(rv::ui::Container& tab, ComposeHost& host) : host_(host) {
        list_ = &tab.list();
        list_->column("Navn", "@s255").column("Dok.info", "@s100");
        rv::ui::Container& buttons = tab.group("").sideBySide();
        show_ = &buttons.button("&Vis");
        documents_ = &buttons.button("Velg &dok.");
        library_ = &buttons.button("Velg &bib.");
        file_ = &buttons.button("Velg &fil");
        rename_ = &buttons.button("Å&pne");
        remove_ = &buttons.button("&Slett");
    }

    void opened() override { refresh(); }

    // False tells the caller that the event belongs to none of these buttons.
    bool take(const Event& e) override {
        if (e.accepted(*show_)) showCopy();
        else if (e.accepted(*documents_)) addDocuments();
        else if (e.accepted(*library_)) addLibraryItem();
        else if (e.accepted(*file_)) addFile();
        else if (e.accepted(*rename_)) renameRow();
        else if (e.accepted(*remove_)) removeRow();
        else return false;
        return true;
    }

    void refresh() override {
        const auto rows = messageAttachments(host_.messageId());
        if (!rows) {
            rvint::STANDARDWARNING(35, "AttachmentQ");
            host_.window().close();
            return;
        }
        // Read before setRows replaces the list. The position is kept but limited to the new
        // length: with row 3 of 3 deleted, row 2 is selected. An empty list is handled apart,
        // since clamp needs a lower bound no greater than the upper.
        const int selected = list_->selected();
        rows_ = *rows;
        std::vector<rv::ui::ListRow> shown;
        for (const AttachmentRow& r : rows_) shown.push_back({{r.name, r.description}});
        list_->setRows(std::move(shown));
        list_->select(rows_.empty() ? 0 : std::clamp(selected, 1, static_cast<int>(rows_.size())));
    }

private:
    // List positions start at 1 and rows_ at 0, so both must stay in the same order. The pointer
    // goes stale when refresh replaces rows_; callers finish with it before that.
    const AttachmentRow* selectedRow() const {
        const int n = list_->selected();
        return n >= 1 && n <= static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(n - 1)] : nullptr;
    }

    void add(NewAttachment a) {
        if (a.source.empty() || !rv::fileExists(a.source)) return;  // gone meanwhile: skipped
        // The result is not used, so one duplicate or failed file does not stop the rest of a
        // batch.
        CHECKADDAQ(host_.messageId(), rv::Dec(MQ.GUID), a);
    }

    void addFile() {
        if (!readyToAdd(host_)) return;
        const std::optional<std::string> chosen = rv::ui::chooseFile(attachmentFileRequest(lastPath_, rv::Dec(MQ.DOKOPP)));
        if (chosen) {
            lastPath_ = *chosen;
            add({"F", *chosen, {}, {}});
        }
        refresh();
    }

    void addDocuments() {
        if (!readyToAdd(host_)) return;
        const std::string ini = GLO.UserTmpINI.clip();
        // direct write: the user's own hand-over INI, written anew for the procedure it is handed to; no row goes with it
        rv::disk::remove(rv::nativePath(ini));
        rv::putIni("SelectDOK", "ActiveANS", std::to_string(static_cast<long>(GLO.LogAns)), ini);
        rv::putIni("SelectDOK", "ActiveKUN", std::to_string(host_.requestCustomer()), ini);
        rv::putIni("SelectDOK", "ActiveOPP", std::to_string(host_.requestAssignment()), ini);
        // Emptied before the call so that entries from an earlier use are not taken for new
        // choices.
        GLO.DirList.clear();
        rvint::callByName("SELECTDOKWIN");
        host_.window().display();
        // Taken out of the process-wide queue first: a message of an addition lets other threads run.
        std::vector<NewAttachment> chosen;
        for (int i = 1; i <= GLO.DirList.count(); ++i) {
            GLO.DirList.get(i);
            const std::string file = GLO.DirList.entry.FILENAME.clip();
            if (trimmed(file).empty()) continue;
            // Text that is not a number gives document 0, and the file is still attached.
            const std::optional<rv::Dec> number = rv::Dec::parse(trimmed(GLO.DirList.entry.SUBDIR.clip()));
            chosen.push_back({"D", file, GLO.DirList.entry.FULLNAME.clip(), number ? *number : rv::Dec(0)});
        }
        GLO.DirList.clear();
        for (const NewAttachment& a : chosen) add(a);
        refresh();
    }

    void addLibraryItem() {
        if (!readyToAdd(host_)) return;
        const std::string chosen = rvlookup::SELECTBIBLIOTEKWIN(" ");
        host_.window().display();
        // The picker returns one string: the path in the first 255 characters and the description
        // in the next 60. With 300 characters the description is the last 45; with 255 or fewer it
        // is empty.
        const std::string file = trimmed(chosen.substr(0, std::min<size_t>(chosen.size(), 255)));
        if (file.empty()) return;
        add({"B", file, chosen.size() > 255 ? trimmed(chosen.substr(255, 60)) : std::string(), {}});
        refresh();
    }

    void showCopy() {
        const AttachmentRow* r = selectedRow();
        if (!r) return;
        // Opens the stored copy by its file name, not the name shown in the list.
        GLO.RetVal = rvint::RV_OPENFILE(attachmentPath(r->fileName).value_or(""));
    }

    // Read the row, so that EDITATTACHWIN has it in the thread's buffer.
    bool readRow(const AttachmentRow& r) {
        AttachmentQ.table().clearRecord();
        AQ.ID = r.id;
        return AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey) == 0;
    }

    void renameRow() {
        const AttachmentRow* r = selectedRow();
        if (!r) return;
        rvint::TableUse use{AttachmentQ};
        if (use.ok() && readRow(*r)) EDITATTACHWIN();
        // Runs even when the row could not be read, so a row deleted meanwhile leaves the list.
        refresh();
    }

    void removeRow() {
        if (GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return;
        }
        const AttachmentRow* r = selectedRow();
        if (!r) return;
        if (rv::ui::message("Vil du slette dette vedlegget?", "MELDING", Icon::Question, rv::ui::button::Yes | rv::ui::button::No,
                            rv::ui::button::No) != rv::ui::button::Yes)
            return;
        const int rc = removeAttachment(r->id);
        // A row that is already gone counts as deleted, so only other errors give a warning.
        if (rc != 0 && rc != rv::err::RecordNotFound) rvint::STANDARDWARNING(17, "AttachmentQ");
        refresh();
    }

    ComposeHost& host_;
    rv::ui::List* list_ = nullptr;
    rv::ui::Button *show_ = nullptr, *documents_ = nullptr, *library_ = nullptr, *file_ = nullptr, *rename_ = nullptr,
                   *remove_ = nullptr;
    std::vector<AttachmentRow> rows_;
    std::string lastPath_;
};

}  // namespace

std::unique_ptr<AttachmentsTab> declareAttachmentsTab(rv::ui::Container& tab, ComposeHost& host) {
    return std::make_unique<Tab>(tab, host);
}

}  // namespace rvmail
