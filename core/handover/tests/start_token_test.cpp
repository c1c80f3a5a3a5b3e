// The single-use start token between the frame and the programs it starts.

#include "core/handover/start_token.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvhandover {
namespace {

using rv::storage::testing::Child;
using rv::storage::testing::DataFolder;

constexpr int kRounds = 25;
constexpr int kLetIn = 0, kRefused = 1, kWrongGrant = 2;

// Two programs started at the same moment from one hand-over (a double click, a section copied to
// a second process): two real processes, held until both are ready, take the one token together.
// Exactly one goes on with the grant (user, level, event and message as handed over); the other is refused as a start by hand (its halt, code 1).
TEST(StartToken, OfTwoProcessesRacingForOneTokenExactlyOneIsLetIn) {
    DataFolder data;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_FALSE(handOverStart("Time", StartGrant{12, false, 2, "SendOne", "260100004711001"}).empty());
        std::vector<std::unique_ptr<Child>> racers;
        for (int i = 0; i < 2; ++i)
            racers.push_back(std::make_unique<Child>([](Child& self) {
                rv::ui::setBackend(nullptr);  // the refusal's message answers at once; its halt ends the process
                rv::ui::setHaltHandler(nullptr);
                self.signalParent();
                self.waitForParent();
                const StartGrant g = takeStart("Time");
                _exit(g.user == 12 && g.level == 2 && g.event == "SendOne" && g.messageId == "260100004711001" ? kLetIn : kWrongGrant);
            }));
        for (auto& r : racers) r->waitForChild();
        for (auto& r : racers) r->signalChild();
        std::vector<int> ends;
        for (auto& r : racers) ends.push_back(r->wait());
        std::sort(ends.begin(), ends.end());
        EXPECT_EQ(ends, (std::vector<int>{kLetIn, kRefused}));
    }
}

}  // namespace
}  // namespace rvhandover
