#pragma once
// The mailbox brought up to date with the Inbox of the desktop mail program's store
// (rv::office::OutlookClass over rvmail::desktopStoreRoot()): each item the mailbox does not hold
// becomes an inbox row ("I", the next free GUID of the run) with its texts, lists and one
// AttachmentQ row per attachment name (no file), row and attachment rows in one transaction; each
// item whose row the user marked for deletion goes from the mailbox (row, EML file, attachments)
// and, after the pass, from the store. Rows whose item is gone from the store stay.

#include <string>

namespace rvmail {

struct DesktopUpdate {
    bool answered = false;  // the store could be read
    int added = 0, deleted = 0;
    std::string error;      // "" none; else why the run stopped (what it did stays)
};

// The fault point between an item's row and its attachment rows (inside their transaction).
inline constexpr const char* kDesktopRowFault = "mail.desktop.row";

// One run over the store under `root`.
DesktopUpdate updateMailboxFromDesktopStore(const std::string& root);

// The window "Receive and update mail from Outlook": OK runs the update (the wait shown on its
// second tab), Cancel closes. GlobalRequest and GlobalResponse 0 at the start, GlobalResponse 2 on
// return. Registered by name; nothing in the system starts it.
void QN_OUTLOOKRECEIVEWIN();

}  // namespace rvmail
