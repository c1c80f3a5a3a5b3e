#pragma once
// The mail-creation request: [CreateMail] of the user's hand-over INI (GLO:UserTmpINI), written by
// a register (rvhandover::startNewMail) or the mailbox just before it calls the compose window,
// and read once by the compose window, which then deletes the file: one request starts at most one
// message. Nothing between the writer's write and the read gives up the runtime lock, so the
// requests of two threads never mix. And the routines that start a message from it in MailQ's
// buffer: SETMAIL, SETNEWMAIL, SET_NEWTOQ, SETREPLYMAIL.

#include <string>

#include "runtime/base/decimal.h"

namespace rvmail {

class RecipientQueue;

struct MailRequest {
    char action = ' ';  // 'N' "New", 'R' "Reply", ' ' anything else (the buffer's message as it is)
    rv::Dec toObject;   // To_OBJID
    long toCustomer = 0, toAssignment = 0;  // To_KUN, To_OPP
    std::string attachFile, attachType;     // AttachFile, AttachType
    rv::Dec attachDocument;                 // AttachTeller
    std::string attachText, attachCategory; // AttachText (100), AttachKAT (5), clipped
    rv::Dec journal, task;                  // JOU_ID, TAS_ID
    std::string subject, fromName, fromEmail;
};

// The mail action of the request (its Action key) alone.
char readMailAction();
// The rest of the request, in the table's order of keys, into `request`; then the file is deleted.
void readMailRequest(MailRequest& request);

// The message as it was in MailQ's buffer when the compose window started (ORGMQ, ORGTXT, ORGHTML),
// which a reply is made from.
struct OriginalMessage {
    std::string subject, fromName, fromEmail, text, html;
    static OriginalMessage ofBuffer();
};

// SETMAIL: MailQ's buffer cleared with its memos and `messageId` ("" after); a new GUID; the
// sender from the user's MAILOUT row, the request's From_Name and From_Email before it; MQ:FROM
// "name <address>"; MQ:MSGOPENED 1.
void SETMAIL(const MailRequest& request, std::string& messageId);
// SETNEWMAIL: SETMAIL, then the signature, the journal entry's subject and note, the task notice,
// the assignment's reference, "Sender: " and the attachment's text, the request's Subject, and
// AttachKAT's code: in that order, each later one winning the subject.
void SETNEWMAIL(const MailRequest& request, std::string& messageId);
// SET_NEWTOQ: the request's object as the one To recipient when it has an address; the customer
// and assignment into MQ:DOKKUN and MQ:DOKOPP.
void SET_NEWTOQ(const MailRequest& request, RecipientQueue& queue);
// SETREPLYMAIL: SETMAIL, "SV: " and the original's subject, its sender the one To recipient (id
// 0), its HTML or else its text as the body, unchanged; no attachment, no document fields.
void SETREPLYMAIL(const MailRequest& request, const OriginalMessage& original, std::string& messageId, RecipientQueue& queue);

}  // namespace rvmail
