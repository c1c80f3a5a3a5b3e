#pragma once
// The "&Vedlegg" tab of the compose window (compose.h): the message's attachments (AttachmentQ
// rows with their copies in the user's AQ/ folder), added, shown, renamed and removed there.
//
// An attachment is added by CHECKADDAQ: the source is copied first into the new file of the row's
// AQ:FILENAME in AQ/ (rvmail::makeAttachmentCopy, a rv::storage::NewFile); then, in one transaction
// of AttachmentQ, the row is added and the copy confirmed, and the transaction committed. A copy
// that fails is told and leaves no row and no file; a process killed at any point leaves the row
// with its file, or no row (and a copy that the next start of any program removes).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/ui/backend.h"

namespace rv::ui {
class Container;
class Event;
}  // namespace rv::ui

namespace rvmail {

class ComposeHost;

// The tab's controls and their work, declared by the compose window on its tab.
class AttachmentsTab {
public:
    virtual ~AttachmentsTab() = default;
    // After the window has opened and the request's attachment is in: fills the list.
    virtual void opened() = 0;
    // One event of the compose window; true when it was the tab's (the window passes it by then).
    virtual bool take(const rv::ui::Event& e) = 0;
    // The list read again (after something else changed the message's rows).
    virtual void refresh() = 0;
};

// Declares the tab's controls on `tab`; the host stays with the window. The list ("Navn",
// "Dok.info": the message's rows ascending by AQ:ID) and the buttons "&Vis" (the copy opened with
// RV_OPENFILE), "Velg &dok." (the document picker through [SelectDOK]), "Velg &bib." (the library),
// "Velg &fil" (the file dialog), "Å&pne" (EDITATTACHWIN on the row) and "&Slett" (the row and its
// copy, after "Vil du slette dette vedlegget?"). The three additions and "&Slett" are refused to a
// read-only user; "&Vis" and "Å&pne" are not.
std::unique_ptr<AttachmentsTab> declareAttachmentsTab(rv::ui::Container& tab, ComposeHost& host);

// A request's attachment: the file `source` of kind `kind` ("F" a file, "D" a document of the
// archive, "B" an item of the library, another kind), with the document's description and number,
// added to the stored message of `host` (the caller has stored it) as the tab adds one; a source
// that does not exist adds nothing.
void addRequestAttachment(ComposeHost& host, const std::string& kind, const std::string& source, const std::string& description,
                          const rv::Dec& document);

// ---- the work, without the window -----------------------------------------------------------------

// One file to add (LOCAL:ATTACHTYPE and the working values of one addition).
struct NewAttachment {
    std::string kind;         // "F", "D", "B" or another
    std::string source;       // the file's path
    std::string description;  // "D": the document's description (100); "B": the item's text (60)
    rv::Dec document;         // "D": the document's number
};
enum class Added { Added, Exists, Failed };

// Adds `a` to the message `messageId` whose GUID is `guid`: the copy's name is
// rvmail::attachmentFileName(guid, the source's name and extension) (" (2)" ... while a file has
// it); a row of the message with that AQ:FILENAME already gives " Vedlegg finnes fra før"
// (MELDING) and adds nothing. Else the row (AQ:ID a fresh SET_GUID, AQ:NAME the source's name and
// extension, AQ:DOKBESKRIVELSE and AQ:FROMDOKTELLER by the kind; another kind: NAME and
// description blank) with its copy, as the file's comment says; a failure is told (" Vedlegg
// kunne ikke legges til: " and the name, the reason on a second line) and adds nothing.
// GLO:TMP_CS255, GLO:TMP_S100_1 and GLO:TMP_ID are cleared in every case.
Added CHECKADDAQ(const std::string& messageId, const rv::Dec& guid, const NewAttachment& a);

// The checks before any addition: a read-only user is shown READONLYMESSAGE; a message never
// stored is stored as a draft (ComposeHost::saveAsDraft, which tells the user). True when the
// message has its id and the addition may go on.
bool readyToAdd(ComposeHost& host);

// A row of the list.
struct AttachmentRow {
    rv::Dec id;
    std::string name, description, fileName;
    long dokCreate = 0;  // AQ:DOKCREATE
};
// The rows of the message `messageId` in AQ_MessageIDKey's order (AQ:ID ascending); nullopt on a
// read error other than the end of the table (the error state tells it).
std::optional<std::vector<AttachmentRow>> messageAttachments(const std::string& messageId);

// "Velg &fil"'s dialog: "Velg fil" with the filters below; at `lastPath` (the file chosen before in
// this window) when there is one, else in the assignment's files folder (rvlookup::assignmentFolders
// under the firm's OPL:FILMAPPE) when `assignment` is not 0 and that folder exists, else in the
// user's home folder: never in the process's current folder, which is the shared data folder.
inline constexpr const char* kAttachmentFilters = "Alle|*.*|Adobe Acrobat|*.PDF|Microsoft Word|*.DOC|Microsoft Excel|*.XLS";
rv::ui::FileRequest attachmentFileRequest(const std::string& lastPath, const rv::Dec& assignment);

// Fault points of an addition: after the row is added (before its copy is confirmed), and after the
// copy is confirmed (before the commit).
inline constexpr std::string_view kAttachmentRowFault = "mail.attachment.row";
inline constexpr std::string_view kAttachmentCopyFault = "mail.attachment.copy";

}  // namespace rvmail
