#pragma once
// The outgoing-mail program xmitmail: started by the mailbox or the compose window through a
// hand-over ([Xmitmail] Token, core/handover/start_token.h), it sends the user's outbox and ends.

#include <string>

#include "runtime/base/launcher.h"

namespace rvmail {

// The starter the mailbox and the compose window call: hands the start over for the logged-in
// user ([Xmitmail] Token with its row, the event "SendAll" or "SendOne" and the message of
// "SendOne") and runs xmitmail, waiting until it has ended. Error 90
// and nothing started when the hand-over cannot be stored.
rv::RunResult runXmitmail(const std::string& event = "SendAll", const std::string& messageId = "");

// The program's start on its procedure thread (after the shared start's SQL check): the hand-over
// taken (refused: the start message and a halt), the user's tables and folder, [Default] Language
// as the language of the data-access messages ("ENG" and "SWE" English, else Norwegian), then the
// send run: the one message of the row's "SendOne", else every outbox message of the user.
void XMITMAIL();

}  // namespace rvmail
