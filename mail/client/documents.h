#pragma once
// Documents of the archive (DOKFIL) made from the user's stored mail, once the document information
// was saved on the message or the attachment (MQ:DOKCREATE, AQ:DOKCREATE 1): the message's text
// (an .HTM or .TXT file, and on request its attachments), one attachment (a copy of its file), or
// the whole message (a copy of its .EML file). Each runs on the caller's thread with no window of
// its own, on the logged-in user's MailQ and AttachmentQ, and gives 1 when it made the document it
// was asked for, else 0; the same value is left in GLO:RetVal. The callers find them by name and
// signature (rv::findTyped<DocumentMaker>).
//
// Each document is a new file in the half-year folder of the archive (naming.h: reserved first, its
// content written into it), then its DOKFIL record, the message's or attachment's state 2 and the
// file's registration in one transaction; a record that cannot be added is told ("Kan ikke opprette
// dokumentet") and its file removed again, and a process killed before the commit leaves a file
// that the next start removes. Then the opening is logged (SET_DOKOPEN by name). An incoming
// message already filed whose user wants no new document of it still files the attachments that
// are not yet filed, when the user asks for them.

#include <string>

namespace rvmail {

using DocumentMaker = long(const std::string& id);

// Fault points (runtime/base/faults.h): the file reserved and noted, before its content is
// written; the record added, before the state is written back and the transaction committed.
inline constexpr const char* kMailDocumentFileFault = "mail.document.file";
inline constexpr const char* kMailDocumentAddFault = "mail.document.add";

// The message's text by its MQ:MESSAGEID; its attachments too when the user asks so.
inline constexpr const char* kMessageDocument = "CREATEMAILDOKWIN";
long CREATEMAILDOKWIN(const std::string& messageId);
// One attachment by its AQ:ID as text.
inline constexpr const char* kAttachmentDocument = "CREATEATTACHDOKWIN";
long CREATEATTACHDOKWIN(const std::string& attachmentId);
// The whole message by its MQ:MESSAGEID (the message's state stays as it was).
inline constexpr const char* kWholeMessageDocument = "CREATEEMLDOKWIN";
long CREATEEMLDOKWIN(const std::string& messageId);

}  // namespace rvmail
