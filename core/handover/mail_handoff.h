#pragma once
// A new mail to someone the registers hold (a customer, one of its contacts or linked objects, an
// employee), handed to the mail programs as the office has them: the mail library of this process,
// or the MAPI mail sender started beside it. Every register that writes a mail goes through here.

#include <string>
#include <utility>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvhandover {

struct NewMail {
    rv::Dec recipient;  // the recipient's object (OBJ:ID); 0 for none
    // The mail library ([MAIL] UseExtendedMail 1 of the system INI, which the caller reads:
    // rvlookup::syskey::MAIL_UseExtendedMail) rather than the MAPI mail sender.
    bool mailLibrary = false;
    // The keys of [CreateMail] after Action and To_OBJID, in order (To_KUN, To_OPP, an
    // attachment's), for the mail library.
    std::vector<std::pair<std::string, std::string>> details = {};
    // For the MAPI mail sender: the file to attach ("" none) and the assignment the mail is filed
    // with (0: the firm's assignment for new documents, OPL:STD_OPPNR of GLOP:F).
    std::string attachment = {};
    long assignment = 0;
};

// The mail library: the user's hand-over INI (GLO:UserTmpINI) is deleted and written anew with
// [CreateMail] Action "New", To_OBJID and the details; then CREATENEWMAILINFOWIN and EDITMAILWIN (a
// new mail, the one [CreateMail] describes) run by name on this thread, which waits for them.
// The MAPI mail sender: without the firm's standard assignment (also when the mail is filed with
// another), the user is told the
// assignment term + " for nytt dokument ikke angitt|i Systemopplysninger" ("MELDING") and nothing
// is written or started; else [Mail] of RVBruker.ini gets Folder "Outbox", Document (the
// attachment, or "Ingen vedlegg"), OPP and DM_OBJ, the start is handed over ([Mail] Token, who
// sends), and "mapipost.exe" is started without waiting.
// Either way a value's line breaks are written as blanks (an INI value is one line), and a file that
// cannot be written is told ("Filen kan ikke skrives: <file>|Ingen e-post er startet.", "FEIL!"),
// nothing then started.
void startNewMail(const NewMail& mail);

// The SMS window of the mail library, found by name and this signature (rv::findTyped): the request
// is the recipient's number (positions 1-20) and country code (21-25); the answer (1000 characters)
// is blank, or after a send the user asked to journal: the number as shown (1-20), the sender as
// shown (21-40) and the text (101-1000).
inline constexpr const char* kSmsWindow = "SMSWIN";
using SmsWindow = std::string(const std::string& request);

// The telephone call of the mail library, found by name and this signature: the request is the dial
// record of 274 characters, the number (CSTRING(30) at 1-30), the party called (CSTRING(120) at
// 31-150), the requesting application (CSTRING(120) at 151-270) and the result (LONG at 271-274).
inline constexpr const char* kTapiMakeCall = "TAPI_MAKECALL";
using TapiMakeCall = void(const std::string& request);

// The compose window of the mail library on a message of the user's MailQ that the caller made the
// current record (the mailbox: a draft or outbox message by its MQ:MESSAGEID, "0" for a new one or
// a reply as [CreateMail] says), found by name and this signature. EDITMAILWIN by name alone is
// the registers' call: the request, the message id "0".
inline constexpr const char* kComposeWindow = "EDITMAILWIN_MESSAGE";
using ComposeWindow = void(const std::string& messageId);

}  // namespace rvhandover
