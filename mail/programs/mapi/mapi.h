#pragma once
// The older mail programs of an office without the extended mail: mapipost sends one document
// through the desktop's mail program, rv-mail reads and files its inbox. Both work on Simple MAPI
// (simple_mapi.h) and share these windows, built once:
//   SENDEPOSTWIN   "Send e-post" (mapipost's whole program; rv-mail's with Folder "Outbox")
//   INNBOKSWIN     "Inngående e-post" (rv-mail with Folder "Inbox")
//   NYTTDOKWIN     "Dokumentinformasjon nytt dokument": a mail or attachment made a document
//   OPPDRAGSOVERSIKT, VELGOBJEKT  the assignment and object selections of that window
//
// The hand-over [Mail] of RVBruker.ini (Folder, Document, OPP, DM_OBJ) is written by the frame
// (Folder "Inbox") and by every register's mail (rvhandover::startNewMail: "Outbox"); beside it
// each writer hands over the start ([Mail] Token, core/handover/start_token.h), which tells the
// program its user: a file the user can write does not.

#include <functional>
#include <string>

#include "runtime/base/decimal.h"

namespace rvforms {
struct BrowseDecl;
}
namespace rv::storage {
class NewFile;
}

namespace rvmapi {

// Which program carries a window: the send window differs between them.
enum class Program { Mapipost, RvMail };

// The program-wide values (one mail window runs in a program).
struct ProgramValues {
    Program program = Program::Mapipost;
    long user = 0;       // who the start was handed to
    std::string folder;  // [Mail] Folder at the start
};
ProgramValues& program();

// The hand-over to NYTTDOKWIN and back.
struct NewDocumentHandOver {
    std::string type;  // in: "ME" received message, "DO" attachment, "MD" sent message; out: "1d" registered
    long direction = 0;  // 1 incoming, 2 outgoing
    rv::Dec senderObject, recipientObject, assignment;
    std::string ext;       // "DO": the attachment's extension from its first dot
    // in: writes the content onto the new document's file (write, copyFrom: 0 or an errno), once
    // its name is reserved and before the record that names it is added; taken when the window
    // opens. A content that cannot be written is told and nothing is registered. Unset: the file
    // stays empty.
    std::function<int(rv::storage::NewFile&)> write;
    std::string fileName;  // out: the registered document's full file name, its content written
};
NewDocumentHandOver& NYDOK();

// What the calling mail window shows (the new document's description and "Hent tekst e-post").
struct MailFields {
    std::string from, subject, messageText;
};
MailFields& MM();

// The [Mail] section.
inline constexpr const char* kSection = "Mail";
inline constexpr const char* kNoAttachment = "Ingen vedlegg";
void writeFolderNone();

// The start checks of each program on its procedure thread; they halt with the check's message.
// mapipost: Folder must be "Outbox" (else "Programmet er ikke startet på riktig måte, og vil
// avslutte.", Folder "None"), then the start is taken. rv-mail: the start is taken, then
// Folder must be "Inbox" or "Outbox" (Folder left as it was).
void MAPIPOSTMAIN();
void MAPIMAIN();

// A message text as a window shows it: a closing CR LF removed (only when it is there), cut to
// the field's size in characters (`size` 10,000: 9,999 and the closing zero).
std::string shownText(const std::string& text, size_t size = 10000);

// The windows' message boxes: no caption, or "Melding".
void tell(const std::string& text);
void tellMelding(const std::string& text);

// Registers the procedures by name (SENDEPOSTWIN, INNBOKSWIN, NYTTDOKWIN, OPPDRAGSOVERSIKT,
// VELGOBJEKT, MAILFRAME, MAILOMWIN), once at program start.
void registerProcedures();

}  // namespace rvmapi

namespace rvmapi {

// The text that starts a new message: the user's signature (when Sign_epost is "1" and the user
// has an employee card) and, with `confidentiality` (mapipost) and Konf_epost "1", the
// confidentiality note after it.
std::string mailSignature(bool confidentiality);

// The procedures behind the names.
void SENDEPOSTWIN();
void INNBOKSWIN();
void NYTTDOKWIN();
void MAILFRAME();
void MAILOMWIN();
void OPPDRAGSOVERSIKT();
void VELGOBJEKT();
// The declarations of the two selections (their tabs, columns, conditions).
const rvforms::BrowseDecl& assignmentOverview();
const rvforms::BrowseDecl& objectSelection();

}  // namespace rvmapi
