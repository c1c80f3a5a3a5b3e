#pragma once
// The start of RV-TIME and RV-FAKT by the frame, which a file the user can write must not decide.
// The frame stores a random single-use token in the database with the user, the program, the
// read-only right, the login level, the event and the message, and writes only the token into the program's section of
// RVBruker.ini ([Time] Token). The program accepts an unexpired token of its own whose row is
// there, takes the values from that row and deletes it; anything else is refused with the start
// message, and the section is left as it was.

#include <string>
#include <string_view>
#include <utility>

namespace rvhandover {

// How long a handed-over start stays valid, in seconds.
inline constexpr long kStartValidFor = 120;

struct StartGrant {
    StartGrant() = default;
    StartGrant(long user, bool readOnly, int level, std::string event = {}, std::string messageId = {})
        : user(user), readOnly(readOnly), level(level), event(std::move(event)), messageId(std::move(messageId)) {}

    long user = 0;
    bool readOnly = false;
    int level = 0;  // the level the user logged in with (1 or 2)
    std::string event;  // what the program is to do (XMITMAIL: "SendOne" or "SendAll"; at most 10 characters)
    std::string messageId;  // the message it concerns (XMITMAIL's "SendOne": its MQ:MESSAGEID; blank: none)
};

// The frame's side: stores the start of `program` (e.g. "Time") and writes [program] Token. CCTTG is
// opened here. Returns the token ("" and nothing written when the row cannot be stored).
std::string handOverStart(std::string_view program, const StartGrant& grant);

// The hand-over of an exchange program of the accounting systems, by its name as it is started
// ("RVEASY", "RvUni.exe"): its section ("RvEasy", "RvUni", "RvScenario", "RvVisma"), "" for a
// program that has none (the token is then not written).
std::string exchangeSection(std::string_view program);
// handOverStart of that section, when there is one.
void handOverExchange(std::string_view program, const StartGrant& grant);

// The program's side: the grant of the token in [program] Token, or " Programmet skal startes via
// Revikon.| Programmet lukkes." (caption "MELDING", exclamation icon) and a halt with code 1.
// On success the row and the keys Token and ReadOnly of the section are gone. The row is read and
// deleted in one write transaction: of two processes taking one token at once exactly one passes.
StartGrant takeStart(std::string_view program);

// What the hand-over granted this process (one program a process): the user who started it, the
// read-only right (also GLO.ReadOnly) and the login level. The program's start sets it from
// takeStart; tests set it as if the hand-over had given it.
const StartGrant& startGrant();
void setStartGrant(const StartGrant& grant);

}  // namespace rvhandover
