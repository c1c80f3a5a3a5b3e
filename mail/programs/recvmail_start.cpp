/*
 * Starts recvmail in two steps: the hand-over is stored first, and only a non-empty result lets
 * the program run and be awaited.
 */
#include "mail/programs/recvmail_start.h"

#include <string>
#include <vector>

#include "core/handover/start_token.h"
#include "rvdb/globals.h"

namespace rvmail {

using namespace rvdb;

rv::RunResult runRecvmail(const std::string& event) {
    if (rvhandover::handOverStart("Recvmail", {long(GLO.LogAns), GLO.ReadOnly == 1, 1, event}).empty()) return {90, 0};
    return rv::runProgram("recvmail", std::vector<std::string>{}, true);
}

}  // namespace rvmail
