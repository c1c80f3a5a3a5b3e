/*
 * Files messages and attachments from the desktop mail program as files in the office's folders,
 * and keeps the list of messages that the user picks from. A read fills two lists, one of messages
 * and one of attachments, tied together by the message's entry id. Filing then goes through fixed
 * steps: check the user and the row, find the message again by its id, reserve a path, let the
 * mail program write to it, and register the result. Rows are positions in the current list, so
 * they shift when a message is dropped or the folder is read again.
 */
#include "mail/client/desktop_filing.h"

#include <filesystem>

#include "core/lookups/files.h"
#include "core/lookups/naming.h"
#include "data/integrity/helpers.h"
#include "mail/client/document_info.h"
#include "mail/client/recipients.h"
#include "mail/client/utilities.h"
#include "runtime/base/collation.h"
#include "runtime/base/strings.h"
#include "runtime/office/outlook_class.h"
#include "rvdb/globals.h"

#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"

namespace rvmail {

namespace {

// The text through RV_CLEANFILENAME and the safe-name rule, blanks at both ends gone; "" when
// nothing is left.
std::string cleanedName(std::string_view text) {
    // Trailing blanks go first and leading ones next; for a text of blanks alone nothing remains
    // and the callers put in their own default name.
    std::string name = clipped(RV_CLEANFILENAME(text));
    name.erase(0, name.find_first_not_of(' '));
    if (name.empty()) return "";
    name = rv::safeFileName(name);
    // A lone "_" is treated as no name, so the default is used for it too.
    return name == "_" ? "" : name;
}

}  // namespace

std::string filedMessageName(std::string_view subject) {
    const std::string name = cleanedName(subject);
    return name.empty() ? "Outlook e-post" : name;
}

FiledName filedAttachmentName(std::string_view displayName) {
    const std::string safe = rv::safeFileName(clipped(displayName));
    // The last dot divides name and extension: "Rapport.PDF" gives "Rapport" and ".pdf", "README"
    // gives no extension, and a name that begins with its only dot gets the default name with that
    // extension.
    const size_t dot = safe.find_last_of('.');
    FiledName f;
    f.name = cleanedName(dot == std::string::npos ? safe : safe.substr(0, dot));
    if (f.name.empty()) f.name = "Outlook e-post vedlegg";
    if (dot != std::string::npos) f.extension = rv::lowerText(safe.substr(dot));
    return f;
}

std::optional<std::string> assignmentMailFolder(const std::string& root, const rv::Dec& assignment, bool sent) {
    const rvlookup::AssignmentFolders folders = rvlookup::assignmentFolders(root, assignment);
    const std::string& folder = sent ? folders.outmail : folders.inmail;
    // Missing folders are made just when the root itself exists; an unreachable root is not built
    // up from nothing.
    if (!rv::folderExists(folder) && rv::folderExists(root)) {
        // The parent of the files folder. The search starts before the closing backslash: in
        // "F:\Filer\12\", of 12 characters, it starts at 10 and finds the one at 8, which gives
        // "F:\Filer\".
        const std::string filesRoot = folders.files.substr(0, folders.files.find_last_of('\\', folders.files.size() - 2) + 1);
        // Parents come before the folders inside them. The results are not looked at here, because
        // the check that follows decides whether the wanted folder is there.
        for (const std::string* f : {&filesRoot, &folders.files, &folders.outmail, &folders.inmail})
            if (!rv::folderExists(*f)) rv::makeFolder(rv::nativePath(*f), rv::kOfficeFolderMode);
    }
    if (!rv::folderExists(folder)) {
        rv::ui::message(" Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger.", "MELDING", rv::ui::Icon::Exclamation);
        return std::nullopt;
    }
    return folder;
}

std::optional<rvdocuments::ArchiveFile> reserveFiledPath(FilingTab tab, const std::string& root, const rv::Dec& assignment, bool sent,
                                                         const std::string& prefix, const std::string& name, const std::string& extension) {
    std::string base;
    // In the document archive the file is named by the prefix and a new file id within the
    // half-year's folder, and the name argument is not used. In the assignment's mail folder the
    // name is used and the prefix is not.
    if (tab == FilingTab::Documents) {
        const std::string folder = root + rvdocuments::halfYear(rv::today());
        if (!rv::folderExists(folder) && !rv::makeFolder(rv::nativePath(folder), rv::kOfficeFolderMode)) return std::nullopt;
        base = rv::joinPath(folder, prefix + rvint::GET_FILEID());
    } else {
        const auto folder = assignmentMailFolder(root, assignment, sent);
        if (!folder) return std::nullopt;
        base = *folder + name;
    }
    return rvdocuments::reserveSuffixedPath(base, extension);
}

bool assignmentTextMatches(std::string_view text, std::string_view search) {
    const std::string wanted = rv::upperText(clipped(search));
    // An empty search matches every text; otherwise the search may stand anywhere in the text, in
    // upper or lower case.
    return wanted.empty() || rv::upperText(clipped(text)).find(wanted) != std::string::npos;
}

}  // namespace rvmail

namespace rvmail {

namespace {

constexpr const char* kMessageFailed = "Feil ved behandling av meldingen.";
constexpr const char* kAttachmentFailed = "Feil ved behandling av vedlegget.";

}  // namespace

void DesktopMailFiling::read(int folder, const std::string& mailRoot, const std::string& contacts) {
    // Any folder other than 1 and 2 becomes 0, for which the count is 0 and the lists end up
    // empty.
    folder_ = folder == 1 || folder == 2 ? folder : 0;
    messages_.clear();
    attachments_.clear();
    if (!ol_.isRunning()) ol_.init(mailRoot, contacts);
    else ol_.refresh();
    const long count = folder_ == 1 ? ol_.inboxCount() : folder_ == 2 ? ol_.sentMailCount() : 0;
    for (long n = 1; n <= count; ++n) {
        // An item that cannot be fetched is skipped, so the number of rows can be lower than the
        // count.
        if ((folder_ == 1 ? ol_.getInboxMail(n) : ol_.getSentMail(n)) != 0) continue;
        Message m;
        m.position = n;
        m.entryId = ol_.entryId();
        m.from = clipped(ol_.senderName());
        m.subject = ol_.subject();
        m.sentOn = ol_.sentOn();
        m.address = clipped(ol_.senderAddress());
        const long attached = ol_.attachmentCount();
        m.hasAttachments = attached > 0;
        // The number i counts from 1 in the mail program's order, and saveAttachmentAsFile is
        // later given the same number.
        for (long i = 1; i <= attached; ++i) attachments_.push_back({m.entryId, i, clipped(ol_.attachmentName(i))});
        // Each message goes in front of those before it, so items 1, 2 and 3 are listed as 3, 2,
        // 1. The row is therefore not the position.
        messages_.insert(messages_.begin(), std::move(m));
    }
}

std::vector<DesktopMailFiling::Attachment> DesktopMailFiling::attachments(const std::string& entryId) const {
    std::vector<Attachment> out;
    for (const Attachment& a : attachments_)
        if (a.entryId == entryId) out.push_back(a);
    return out;
}

bool DesktopMailFiling::allowed(size_t row, const rv::Dec& assignment) const {
    if (rvdb::GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    // A row outside the list is refused without a message, unlike a missing assignment, which the
    // user can put right.
    if (row >= messages_.size()) return false;
    if (assignment.isZero()) {
        rv::ui::message("Vennligst velg " + rv::shownTerm(rvdb::GLO.Beoppdrag) + ".", "MELDING", rv::ui::Icon::Exclamation);
        return false;
    }
    return true;
}

void DesktopMailFiling::drop(size_t row) {
    // The id is copied before anything is erased, as it is needed to find the attachments. The row
    // must be valid; the callers have checked it.
    const std::string id = messages_[row].entryId;
    std::erase_if(attachments_, [&](const Attachment& a) { return a.entryId == id; });
    messages_.erase(messages_.begin() + long(row));
}

std::optional<std::string> DesktopMailFiling::fileMessage(size_t row, FilingTab tab, const std::string& root, const rv::Dec& assignment,
                                                          const std::string& prefix, bool move, const Registration& registration) {
    if (!allowed(row, assignment)) return std::nullopt;
    rv::ui::BusyCursor busy;
    // A copy, so that its values do not depend on the list, from which the row may be dropped
    // below.
    const Message m = messages_[row];
    ol_.search(m.entryId);
    auto reserved = reserveFiledPath(tab, root, assignment, folder_ == 2, prefix, filedMessageName(m.subject), ".eml");
    if (reserved) reserved->file.closeFile();  // the store writes it by its path
    // The conditions are tried in order: nothing is written without a reserved path, and nothing
    // is registered unless the write succeeded. In the Files tab the file is registered here
    // without a table; in the Documents tab that is left to the registration callback.
    if (!reserved || ol_.saveAs(rv::nativePath(reserved->path), true) != 0 ||
        (tab == FilingTab::Files && rvdocuments::registerNewFile(&reserved->file, {}) != 0)) {
        rv::ui::message(kMessageFailed, "MELDING", rv::ui::Icon::Information);
        return std::nullopt;
    }
    // A callback that is missing or answers false ends the filing without a message here, and the
    // mail stays where it was even when a move was asked for.
    if (tab == FilingTab::Documents && !(registration && registration(reserved->file, reserved->path, m.subject, m.address)))
        return std::nullopt;
    // The move's removal comes last, after the file is registered. If the mail program refuses it,
    // the row stays in the list and the filed path is still returned.
    if (move && ol_.remove(m.entryId) == 0) drop(row);
    return reserved->path;
}

std::optional<std::string> DesktopMailFiling::fileAttachment(size_t row, long attachment, FilingTab tab, const std::string& root,
                                                             const rv::Dec& assignment, const std::string& prefix,
                                                             const Registration& registration) {
    if (!allowed(row, assignment)) return std::nullopt;
    const Message m = messages_[row];
    const auto list = attachments(m.entryId);
    // Attachments are numbered from 1, so 0 and a number above the list's length are refused
    // before the list is indexed.
    if (attachment < 1 || attachment > long(list.size())) return std::nullopt;
    rv::ui::BusyCursor busy;
    ol_.search(m.entryId);
    const FiledName name = filedAttachmentName(list[size_t(attachment - 1)].name);
    auto reserved = reserveFiledPath(tab, root, assignment, folder_ == 2, prefix, name.name, name.extension);
    if (reserved) reserved->file.closeFile();
    if (!reserved || ol_.saveAttachmentAsFile(attachment, rv::nativePath(reserved->path), true) != 0 ||
        (tab == FilingTab::Files && rvdocuments::registerNewFile(&reserved->file, {}) != 0)) {
        rv::ui::message(kAttachmentFailed, "MELDING", rv::ui::Icon::Information);
        return std::nullopt;
    }
    if (tab == FilingTab::Documents &&
        !(registration && registration(reserved->file, reserved->path, list[size_t(attachment - 1)].name, m.address)))
        return std::nullopt;
    return reserved->path;
}

bool DesktopMailFiling::removeMessage(size_t row) {
    if (rvdb::GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    if (row >= messages_.size() || !askMail("Vil du slette meldingen?", 2)) return false;
    // The row is dropped only after the mail program has removed the message, so the list does not
    // lose a message that still exists.
    if (ol_.remove(messages_[row].entryId) != 0) return false;
    drop(row);
    return true;
}

std::optional<std::string> DesktopMailFiling::viewAttachment(size_t row, long attachment, const std::string& viewFolder) {
    // Viewing files nothing on an assignment, so neither the read-only check nor the assignment
    // check is made here.
    if (row >= messages_.size()) return std::nullopt;
    const auto list = attachments(messages_[row].entryId);
    if (attachment < 1 || attachment > long(list.size())) return std::nullopt;
    rv::ui::BusyCursor busy;
    ol_.search(messages_[row].entryId);
    const FiledName name = filedAttachmentName(list[size_t(attachment - 1)].name);
    // The path gets a suffix when the name is taken, so an earlier copy that may still be open is
    // not overwritten.
    auto copy = rvdocuments::reserveSuffixedPath(rv::joinPath(viewFolder, name.name), name.extension);
    if (copy) copy->file.closeFile();
    if (!copy || ol_.saveAttachmentAsFile(attachment, rv::nativePath(copy->path), true) != 0 ||
        rvdocuments::registerNewFile(&copy->file, {}) != 0) {
        rv::ui::message(kAttachmentFailed, "MELDING", rv::ui::Icon::Information);
        return std::nullopt;
    }
    rvint::RV_OPENFILE(copy->path);
    return copy->path;
}

DropAction askDropAction() {
    const int pressed = rv::ui::message("Hva vil du gjøre?", "Behandle melding", rv::ui::Icon::Question, {"&Kopier", "&Flytt", "&Avbryt"}, 1);
    // Any answer other than the first two buttons means that nothing is done.
    return pressed == 1 ? DropAction::Copy : pressed == 2 ? DropAction::Move : DropAction::None;
}

void emptyViewFolder(const std::string& folder) {
    std::error_code ec;
    // Subfolders stay. A symbolic link is removed itself, not what it points to. With the error
    // code given, a folder that cannot be opened yields no entries, and a file that cannot be
    // removed is passed over.
    for (const auto& entry : std::filesystem::directory_iterator(rv::nativePath(folder), ec))
        if (entry.is_regular_file(ec) || entry.is_symlink(ec)) std::filesystem::remove(entry.path(), ec);
}

}  // namespace rvmail
