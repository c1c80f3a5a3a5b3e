#include "mail/programs/xmitmail.h"

#include <string>
#include <vector>

#include "core/handover/start_token.h"
#include "mail/programs/mail_user.h"
#include "mail/programs/send_run.h"
#include "rvdb/globals.h"

namespace rvmail {

using namespace rvdb;

rv::RunResult runXmitmail(const std::string& event, const std::string& messageId) {
    if (rvhandover::handOverStart("Xmitmail", {long(GLO.LogAns), GLO.ReadOnly == 1, 1, event, messageId}).empty()) return {90, 0};
    return rv::runProgram("xmitmail", std::vector<std::string>{}, true);
}

void XMITMAIL() {
    const rvhandover::StartGrant grant = rvhandover::takeStart("Xmitmail");
    rvhandover::setStartGrant(grant);
    // The user's folder and its subfolders are made by the login; the program makes none.
    enterMailUser(grant.user, false);
    // The event and the message come from the start's row only: "SendOne" sends that message alone.
    const bool one = grant.event == "SendOne";
    sendOutbox(sendSettings(), sendAccount(grant.user), one ? "SendOne" : "SendAll", one ? grant.messageId : "0");
}

}  // namespace rvmail
