#pragma once
// "Melding": one received or sent message of the user's MailQ shown read-only: its HTML body in the
// HTML viewer (runtime/ui/html_viewer.h, its inline images from the message's own parts in its
// EML file, nothing from the network or other files; a link opens only on a click, and only an
// http, https or mailto address), its text, recipients and attachments, and its document
// information. The window shows a copy of the HTML: the stored message stays as it was received,
// also when the window rewrites the record ("&Tøm"). From it the user opens the raw message and the
// attachments and starts or clears their filing (MQDOKWIN).

#include <map>
#include <string>

#include "runtime/ui/html_viewer.h"

namespace rvmail {

// The message `messageId`, which the caller (the mailbox) made MailQ's current record. Registered
// by name and signature (kViewWindow).
void VIEWMAILWIN(const std::string& messageId);
inline constexpr const char* kViewWindow = "VIEWMAILWIN";
using ViewWindow = void(const std::string& messageId);

// The parts of the message file `emlPath` that a page may show: each part with a Content-ID, by
// that id. None when the file cannot be read.
std::map<std::string, rv::ui::HtmlPart> inlineParts(const std::string& emlPath);

}  // namespace rvmail
