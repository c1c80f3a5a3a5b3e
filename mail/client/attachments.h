#pragma once
// The "&Vedlegg" tab of the compose window (compose.h): the message's attachments (AttachmentQ
// rows with their copies in the user's AQ/ folder), added, shown, renamed and removed there.

#include <memory>
#include <string>

#include "runtime/base/decimal.h"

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

// Declares the tab's controls on `tab`; the host stays with the window.
std::unique_ptr<AttachmentsTab> declareAttachmentsTab(rv::ui::Container& tab, ComposeHost& host);

// A request's attachment: the file `source` of kind `kind` ("F" a file, "D" a document of the
// archive, "B" an item of the library, another kind), with the document's description and number,
// added to the stored message of `host` (the caller has stored it) as the tab adds one.
void addRequestAttachment(ComposeHost& host, const std::string& kind, const std::string& source, const std::string& description,
                          const rv::Dec& document);

}  // namespace rvmail
