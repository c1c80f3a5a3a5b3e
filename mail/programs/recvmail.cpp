/*
 * Starts the mail fetch as a program of its own and decides which fetch it runs. runRecvmail
 * leaves a hand-over for the new process; there RECVMAIL takes it with takeRecvmailStart, enters
 * the user and lets chooseFetch pick POP3, Outlook or nothing. The hand-over file carries the
 * state between the two: a start comes with a token or from the agent's own entries, and the Event
 * key is set to "0" when the run is done.
 */
#include "mail/programs/recvmail.h"

#include <vector>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "mail/programs/mail_user.h"
#include "mail/programs/receive_run.h"
#include "mail/programs/user_lease.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvmail {

using namespace rvdb;

namespace {

constexpr const char* kSection = "Recvmail";
// Given as the default when reading an INI key, so that a missing key can be told from one that is
// present but empty.
constexpr const char* kAbsent = "\x7f";
constexpr size_t kEventWidth = 10;  // StartGrant::event

std::string handOverKey(const char* key) { return rv::getIni(kSection, key, "", rvhandover::kFile); }

[[noreturn]] void refuse() {
    rv::ui::message(" Programmet skal startes via Revikon.| Programmet lukkes.", "MELDING", rv::ui::Icon::Exclamation);
    rv::ui::halt(1);
}

}  // namespace

rv::RunResult runRecvmail(const std::string& event) {
    // The hand-over must be in place before the program starts. If none could be made, 90 is
    // returned and nothing is started.
    if (rvhandover::handOverStart(kSection, {long(GLO.LogAns), GLO.ReadOnly == 1, 1, event}).empty()) return {90, 0};
    return rv::runProgram("recvmail", std::vector<std::string>{}, true);
}

RecvmailStart takeRecvmailStart() {
    RecvmailStart start;
    if (!handOverKey("Token").empty()) {
        const rvhandover::StartGrant grant = rvhandover::takeStart(kSection);
        rvhandover::setStartGrant(grant);
        start.user = grant.user;
        // The row keeps the first 10 characters of the event: read back as the event they begin.
        start.event = grant.event;
        // The ten characters "MailReceiv" become "MailReceive" and "AgentMailR" becomes
        // "AgentMailReceive". An event that matches neither is kept as it is, and chooseFetch then
        // picks no fetch.
        for (const std::string known : {"MailReceive", "AgentMailReceive"})
            if (!grant.event.empty() && known.substr(0, kEventWidth) == grant.event) start.event = known;
    } else {
        // The agent's start: the file's user must be the workstation's logged-in user.
        const std::string user = handOverKey("UserID"), loggedIn = rv::getIni("RV", "Bruker", "", rvhandover::kFile);
        const long number = rvlookup::numberOf(user);
        if (handOverKey("StartID") != rvhandover::startId() || handOverKey("Event") != "AgentMailReceive" || number <= 0 ||
            number != rvlookup::numberOf(loggedIn))
            refuse();
        // Overwritten once accepted, so that the entry no longer holds the start id it was just
        // checked against.
        rv::putIni(kSection, "StartID", "0", rvhandover::kFile);
        start.user = number;
        start.event = "AgentMailReceive";
        rvhandover::setStartGrant({number, false, 1, start.event});
    }
    start.unattended = start.event == "AgentMailReceive";
    return start;
}

std::string receiveLeaseName(long user) { return "mailreceive." + std::to_string(user); }

Fetch chooseFetch(const std::string& event, const std::optional<std::string>& clientType, bool useOutlook, bool olGetInbox) {
    if (event == "AgentMailReceive") return Fetch::Pop3;
    if (event != "MailReceive") return Fetch::None;
    // A missing client type counts as "S", while one that is present but empty does not and gives
    // no fetch. The agent's start was answered above, whatever the client type and the Outlook
    // settings say.
    if (clientType.value_or("S") != "S") return Fetch::None;
    return useOutlook && olGetInbox ? Fetch::Outlook : Fetch::Pop3;
}

void RECVMAIL() {
    const RecvmailStart start = takeRecvmailStart();
    enterMailUser(start.user, true);
    const std::string type = rv::getIni("MAIL", "MailClientType", kAbsent, GLO.SystemINI.str());
    const bool useOutlook = rv::getIni("OUTLOOK", "UseOutlook", "", GLO.UserINI.str()) == "1";
    const bool olGetInbox = rv::getIni("OUTLOOK", "olGetInbox", "", GLO.UserINI.str()) == "1";
    {
        // The inner block sets how long the lease lasts: it covers reading the account, the whole
        // fetch and the first reset of Event. The lease is named by user, so different users have
        // different leases.
        const UserLease lease(receiveLeaseName(start.user));
        const ReceiveAccount account = receiveAccount(start.user);  // Initial_Setup
        switch (chooseFetch(start.event, type == kAbsent ? std::nullopt : std::optional<std::string>(type), useOutlook, olGetInbox)) {
            case Fetch::Pop3: EmailReceiveWin(receiveSettings(), account, start.unattended); break;
            case Fetch::Outlook: rvint::callByName("EmailReceiveOutlookWin"); break;
            case Fetch::None: break;
        }
        rv::putIni(kSection, "Event", "0", rvhandover::kFile);
    }
    rv::putIni(kSection, "Event", "0", rvhandover::kFile);
}

}  // namespace rvmail
