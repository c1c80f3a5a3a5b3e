#pragma once
// The start of the incoming-mail program recvmail by the mailbox: a hand-over of the start as
// xmitmail's ([Recvmail] Token, core/handover/start_token.h), the program run by name and waited for.

#include <string>

#include "runtime/base/launcher.h"

namespace rvmail {

// Hands the start over for the logged-in user ([Recvmail] Token with its row and the event,
// "MailReceive" for the mailbox; the row keeps its first 10 characters) and runs recvmail, waiting
// until it has ended. Error 90 and nothing started when the hand-over cannot be stored.
rv::RunResult runRecvmail(const std::string& event = "MailReceive");

}  // namespace rvmail
