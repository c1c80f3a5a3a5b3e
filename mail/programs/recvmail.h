#pragma once
// The incoming-mail program recvmail: started by the mailbox through a hand-over ([Recvmail]
// Token, core/handover/start_token.h), or by an outside agent for an unattended fetch, it fetches
// the user's mail (receive_run.h) and ends.

#include <optional>
#include <string>

#include "runtime/base/launcher.h"

namespace rvmail {

// The starter the mailbox calls: hands the start over for the logged-in user ([Recvmail] Token
// with its row and the event, "MailReceive" for the mailbox) and runs recvmail, waiting until it
// has ended. Error 90 and nothing started when the hand-over cannot be stored.
rv::RunResult runRecvmail(const std::string& event = "MailReceive");

// Whose start and what for.
struct RecvmailStart {
    long user = 0;
    std::string event;        // "MailReceive", "AgentMailReceive" or what else the start gave
    bool unattended = false;  // "AgentMailReceive": no window
};
// The start guard. A [Recvmail] Token is taken (takeStart: user and event from its row, refused
// as that refuses). Without one, only an outside agent's start passes: an agent cannot make
// tokens, so [Recvmail] Event "AgentMailReceive" with StartID today's day number is accepted only
// when UserID is the user of [RV] Bruker in the same file (the workstation's settings folder,
// readable by its owner only); StartID is then set to 0. Anything else shows " Programmet skal
// startes via Revikon.| Programmet lukkes." and halts with 1, the section left as it was.
RecvmailStart takeRecvmailStart();

// The lease a receiving run of `user` holds in the data folder: a second run waits for the first.
std::string receiveLeaseName(long user);

// What the start chooses ([Recvmail] Event read again, the settings): the POP3 fetch, the
// Outlook fetch, or nothing.
enum class Fetch { None, Pop3, Outlook };
// `clientType`: [MAIL] MailClientType as stored, nullopt when the key is absent ("S").
Fetch chooseFetch(const std::string& event, const std::optional<std::string>& clientType, bool useOutlook, bool olGetInbox);

// The program's start on its procedure thread (after the shared start's SQL check): the guard,
// the user's tables and folders (made when missing), the language, the POP3 account
// (Initial_Setup), the frame "Henter e-post" (none for an unattended run), the fetch chosen, and
// [Recvmail] Event "0" after it and once more at the end. One run per user at a time (the lease).
void RECVMAIL();

}  // namespace rvmail
