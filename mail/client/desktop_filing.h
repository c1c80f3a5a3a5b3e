#pragma once
// Filing mail of the desktop's mail store into the archive: the names its messages and attachments
// are saved under, the assignment's mail folder (inmail\ for the inbox, outmail\ for sent items)
// tested and made, the free path of a file on either tab of the filing window ("Dokumenter": the
// half-year folder of the archive, the name prefix and a file id; "Filer": the mail folder and the
// cleaned name), and the assignment list's "Søk:" rule.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lookups/naming.h"
#include "runtime/base/decimal.h"

namespace rvmail {

// The name a message is saved under: its subject through RV_CLEANFILENAME and the safe-name rule
// (rv::safeFileName), "Outlook e-post" when nothing is left.
std::string filedMessageName(std::string_view subject);

// An attachment's display name split at its last "." (after the safe-name rule): the cleaned name
// ("Outlook e-post vedlegg" when nothing is left) and the extension with its dot, in lower case
// ("" when there is none).
struct FiledName {
    std::string name, extension;
};
FiledName filedAttachmentName(std::string_view displayName);

// The mail folder of an assignment under the archive root, for sent items (outmail\) or the inbox
// (inmail\): when it is missing and the root exists, root "files\", the assignment's folder, its
// outmail\ and inmail\ folders are made (one that exists is left alone). The folder (ending in "\"),
// or nothing after " Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger." (caption
// "MELDING", exclamation).
std::optional<std::string> assignmentMailFolder(const std::string& root, const rv::Dec& assignment, bool sent);

// The tabs of the filing window a file goes to.
enum class FilingTab { Documents = 1, Files = 2 };

// Reserves the free path of a file to be filed, a new file (rvdocuments::ArchiveFile: made empty, the
// caller writes it and registers or keeps it, else it goes): Documents: the half-year folder under
// `root` (made when missing) and `prefix` + GET_FILEID(); Files: the assignment's mail folder
// (assignmentMailFolder) and `name`. Then `extension`, else "_1" ... "_4999" before it
// (rvdocuments::reserveSuffixedPath). Nothing when no path is free or the folder is missing; the
// mail folder's failure is told, the rest is left to the caller.
std::optional<rvdocuments::ArchiveFile> reserveFiledPath(FilingTab tab, const std::string& root, const rv::Dec& assignment, bool sent,
                                                         const std::string& prefix, const std::string& name, const std::string& extension);

// The assignment list's "Søk:" rule: the assignment's text contains the search text, both in upper
// case with their trailing blanks ignored; a blank search text lets every text through.
bool assignmentTextMatches(std::string_view text, std::string_view search);

}  // namespace rvmail

namespace rv::office {
class OutlookClass;
}
namespace rvforms {
struct BrowseDecl;
}

namespace rvmail {

// What the filing window holds of the chosen folder of the desktop mail program: the messages
// (the highest position first) with their attachments' names, and the steps on them. Filing
// refuses a read-only user (READONLYMESSAGE) and an empty assignment ("Vennligst velg " and the
// term for assignment); a message moved is deleted only once it was filed: its document
// registered (the documents tab) or its file saved whole (the files tab). A file saved on the
// documents tab is a new file of the archive that the document's transaction registers: when the
// registration is cancelled or fails, or the process is killed first, the file goes (a killed
// process's at the next start). Deleting asks first.
class DesktopMailFiling {
public:
    struct Message {
        long position = 0;
        std::string entryId, from, subject, sentOn, address;
        bool hasAttachments = false;
    };
    struct Attachment {
        std::string entryId;
        long number = 0;
        std::string name;
    };
    // The registration of a file saved on the documents tab (the document form): true when the
    // document was added, `file` registered with it (rvdocuments::registerNewFile).
    using Registration = std::function<bool(rv::storage::NewFile& file, const std::string& path, const std::string& description,
                                            const std::string& address)>;

    explicit DesktopMailFiling(rv::office::OutlookClass& ol) : ol_(ol) {}

    // 1 the inbox, 2 sent items, else none: the lists read again (init when the store was not read).
    void read(int folder, const std::string& mailRoot, const std::string& contacts);
    int folder() const { return folder_; }
    const std::vector<Message>& messages() const { return messages_; }
    // The attachments of a message, by number.
    std::vector<Attachment> attachments(const std::string& entryId) const;

    // Files message `row` (or its attachment `attachment`, from 1) on `tab` for `assignment`, the
    // documents tab's names starting with `prefix`; `move` deletes the message once it is filed.
    // The path filed, or nothing (a failure told why; a cancelled registration leaves no file).
    std::optional<std::string> fileMessage(size_t row, FilingTab tab, const std::string& root, const rv::Dec& assignment,
                                           const std::string& prefix, bool move, const Registration& registration);
    std::optional<std::string> fileAttachment(size_t row, long attachment, FilingTab tab, const std::string& root,
                                              const rv::Dec& assignment, const std::string& prefix, const Registration& registration);
    // "&Slett": asks "Vil du slette meldingen?" first; true when it was deleted.
    bool removeMessage(size_t row);
    // A viewing copy of an attachment in `viewFolder` under a free name, kept once whole and opened
    // (RV_OPENFILE).
    std::optional<std::string> viewAttachment(size_t row, long attachment, const std::string& viewFolder);

private:
    bool allowed(size_t row, const rv::Dec& assignment) const;
    void drop(size_t row);
    rv::office::OutlookClass& ol_;
    int folder_ = 0;
    std::vector<Message> messages_;
    std::vector<Attachment> attachments_;
};

// A message dropped on the document or file list: "Hva vil du gjøre?" (caption "Behandle melding",
// question icon, "&Kopier", "&Flytt", "&Avbryt"). An attachment dropped is copied without a question.
enum class DropAction { None, Copy, Move };
DropAction askDropAction();

// Removes every file of the viewing folder (the folder stays).
void emptyViewFolder(const std::string& folder);

}  // namespace rvmail

namespace rvmail {

// The document form of a file filed from the desktop's mail (by name): the new file and its path, the
// folder it came from (1 the inbox, 2 sent items), its description, the sender's address and the
// assignment; true when the document was added, the file registered by the same transaction.
using DesktopDocumentForm = bool(rv::storage::NewFile& file, const std::string& path, int folder, const std::string& description,
                                 const std::string& address, const rv::Dec& assignment);
inline constexpr const char* kDesktopDocumentForm = "OUTDOKWIN";

// That form, "Informasjon nytt dokument" on the document information form (documentInfoForm) over
// DOKFIL: proposed are today, the description, the assignment and its customer, the responsible
// person by FRMDok_Ansv (the person found, else the user), the archive code of [Mail] MailDokKAT,
// the direction "I" (the inbox) or "U" (sent items) with the user active for the document when
// Aktiv_InnDok or Aktiv_UtDok says 1, and the sender by its address. OK checks date, description,
// customer, assignment, responsible and archive code in that order and adds the document (an
// e-mail, "M", registered by the user today, its file the saved path) with the file's registration
// in one transaction; a failed add is told and the form stays. True when the document was added.
bool OUTDOKWIN(rv::storage::NewFile& file, const std::string& path, int folder, const std::string& description,
               const std::string& address, const rv::Dec& assignment);

// The filing window of the desktop's mail ("Hent e-post fra Outlook til " and the term for
// assignment), on the store of desktopStoreRoot(): the folder chosen by "Velg &mappe", its messages
// and the highlighted message's attachments, shown, deleted (asked first) and filed on the tab shown
// ("Dokumenter" through the document form, "Filer" into the assignment's mail folder), by the
// buttons or by a drop on the tab's list ("Hva vil du gjøre?" for a message). Viewing copies live in
// the user's TMP/OL/ folder, emptied when the window opens and closes. The assignment filed for is
// the one highlighted in the archive lists on its right ("Velg &liste": "&KUNDER, alle", the
// active customers by sort name ("Sort:", F9 customer 99999) with their active assignments by text
// ("Søk:" narrows them, a letter moves to them); "&OPPDRAG, alle", every active assignment by
// number ("Nr :")); its documents, newest first (a double click opens one), and the files of its
// mail folder for the folder chosen, newest first, then by name (a double click opens one).
void desktopFilingWindow();
// Its archive lists (registered by name): the customers, their assignments, the documents.
const rvforms::BrowseDecl& filingCustomers();
const rvforms::BrowseDecl& filingAssignments();
const rvforms::BrowseDecl& filingDocuments();
void GETOUTMAILWIN();

}  // namespace rvmail
