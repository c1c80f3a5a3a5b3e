// The single-use start token between the frame and the programs it starts.

#include "core/handover/start_token.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/handover/handover.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/headless.h"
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

// The section's keys: a start let in leaves none of Token and ReadOnly behind; a refused one leaves
// the section as it was (a token of another program, one already used, one expired, none at all).
TEST(StartToken, TakenTheKeysGoARefusedStartLeavesThem) {
    DataFolder data;
    const auto key = [](const char* k) { return rv::getIni("Xmitmail", k, "?", kFile); };
    const struct Case {
        const char* what;
        const char* program;  // whose start is handed over ("" none)
        bool used, expired, letIn;
    } cases[] = {
        {"its own", "Xmitmail", false, false, true},
        {"another program's", "Time", false, false, false},
        {"already used", "Xmitmail", true, false, false},
        {"expired", "Xmitmail", false, true, false},
        {"none", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rv::deleteIniSection("Xmitmail", kFile);
        std::string token = "0123456789abcdef0123";
        if (*c.program) token = handOverStart(c.program, StartGrant{12, true, 1, "SendOne", "17"});
        ASSERT_FALSE(token.empty());
        if (c.expired) {
            rvint::TableUse use{rvdb::CCTTG};
            rvlookup::SettingsRow row(rvlookup::rowkind::START, rvlookup::kSystemWide, token);
            ASSERT_TRUE(row.read());
            row.set("expires", 1L);
            ASSERT_EQ(row.save(), 0);
        }
        if (c.used) {
            rv::ui::Robot first;
            first.start([] { takeStart("Xmitmail"); });
            first.settle();
        }
        writeSection("Xmitmail", {{"Token", token}, {"ReadOnly", "1"}});  // as a copied section would stand
        rv::ui::Robot r;
        StartGrant got;
        r.start([&] { got = takeStart("Xmitmail"); });
        if (!c.letIn) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), " Programmet skal startes via Revikon.| Programmet lukkes.");
            m.answer(rv::ui::button::Ok);
            EXPECT_EQ(r.haltCode(), 1);
        }
        r.settle();
        EXPECT_EQ(got.user, c.letIn ? 12 : 0);
        EXPECT_EQ(key("Token"), c.letIn ? "?" : token);
        EXPECT_EQ(key("ReadOnly"), c.letIn ? "?" : "1");
    }
}

}  // namespace
}  // namespace rvhandover
