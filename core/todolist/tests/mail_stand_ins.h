#pragma once
// The mail programs stood in for while the object lives: the MAPI sender's starts recorded by the
// launcher, the mail library's two windows by name ("info", "edit" in the order called).

#include <string>
#include <vector>

#include "runtime/base/launcher.h"
#include "runtime/base/tests/stand_in.h"

namespace rvtodolist::testing {

struct MailStandIns {
    MailStandIns() { rv::setLauncher(&launched); }
    ~MailStandIns() { rv::setLauncher(nullptr); }
    rv::RecordingLauncher launched;
    std::vector<std::string> calls;
    rv::testing::StandIn info{"CREATENEWMAILINFOWIN", [this] { calls.push_back("info"); }};
    rv::testing::StandIn edit{"EDITMAILWIN", [this] { calls.push_back("edit"); }};
};

}  // namespace rvtodolist::testing
