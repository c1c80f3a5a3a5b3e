// The start of RV-TIME: the hand-over from the frame, and the start-up window's user, level and rights.

#include "time/start.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/ui/headless.h"
#include "time/values.h"

namespace rvtime {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvhandover::StartGrant;
using rvlookup::SettingsRow;
namespace rowkind = rvlookup::rowkind;
namespace button = rv::ui::button;

// The tests drive takeStart, setStartGrant and OPPSTARTWIN against an office with real files,
// where a hand-over has two halves: a token in the ini file and a START row in the table. A test
// plants its state, runs the code on a Robot's procedure thread, answers the message shown and
// compares GLO, TIME and GLOP with the expected values. A refused start is known by halt code 1
// and by a flag after the call that stays false. Files, rows and globals outlive a case, so the
// loops clear what the next case must not see.
constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";

class TimeStart : public ::testing::Test {
protected:
    // The default "?" tells a key that is gone from one that is there but empty.
    std::string ini(const char* section, const char* key) { return rv::getIni(section, key, "?", rvhandover::kFile); }
    // Runs `body` on a procedure thread; the message it shows, if any ("" none), answered with OK.
    std::string run(std::function<void()> body, bool* ran = nullptr) {
        rv::ui::Robot r;
        r.start([&] {
            body();
            // Reached only when the body returns; a body that halts the program leaves the
            // caller's flag as it was.
            if (ran) *ran = true;
        });
        std::string told;
        // At most one message is taken here. A body that shows several, or whose caption or halt
        // code matters, needs a Robot of its own.
        if (r.messagePending()) {
            auto m = r.nextMessage();
            told = m.text();
            m.answer(button::Ok);
        }
        r.settle();
        return told;
    }
    // The ASSERT inside returns from this helper only: a failed save marks the test as failed, but
    // the caller goes on.
    void putRow(const rvlookup::RowKind& kind, long owner, const char* slice, const char* value, const char* slice2 = nullptr,
                const char* value2 = nullptr) {
        rvint::TableUse use{CCTTG};
        SettingsRow row(kind, owner);
        // The result is not looked at, so the helper serves an owner with a stored row as well as
        // one without.
        row.read();
        row.set(slice, value);
        if (slice2) row.set(slice2, value2);
        ASSERT_EQ(row.save(), 0);
    }
    Office office;
};

TEST_F(TimeStart, OnlyAFreshTokenOfTheFrameStartsTheProgramOnce) {
    const struct Case {
        const char* what;
        enum { Fresh, Expired, Missing, Twice, OtherProgram, Forged } token;
        bool starts;
    } cases[] = {
        {"handed over now", Case::Fresh, true},
        {"handed over yesterday", Case::Expired, false},
        {"no hand-over (started by hand)", Case::Missing, false},
        {"the same token again", Case::Twice, false},
        {"a token handed to RV-FAKT", Case::OtherProgram, false},
        {"a token written into the file by hand", Case::Forged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused start leaves the section in place, so without this the Missing case would find
        // the token of the Expired case before it.
        rv::deleteIniSection("Time", rvhandover::kFile);
        std::string token;
        run([&] {
            if (c.token == Case::Missing) return;
            if (c.token == Case::Forged) {
                // Only the file is written; no START row is made for this token.
                rvhandover::writeSection("Time", {{"Token", "0123456789abcdef0123"}});
                return;
            }
            token = rvhandover::handOverStart(c.token == Case::OtherProgram ? "Fakt" : "Time", StartGrant{12, true, 1});
            // The token is genuine and has its row, but was issued to Fakt. The refusal must
            // therefore come from the program it was meant for.
            if (c.token == Case::OtherProgram) rvhandover::writeSection("Time", {{"Token", token}});
            if (c.token == Case::Expired) {
                rvint::TableUse use{CCTTG};
                SettingsRow row(rowkind::START, rvlookup::kSystemWide, token);
                row.read();
                // The expiry is moved 86400 seconds, one day, back in the row alone; the token in
                // the file stays as issued.
                row.set("expires", static_cast<long>(std::time(nullptr)) - 86400);
                row.save();
            }
        });
        if (c.token == Case::Twice) {
            StartGrant first;
            // The first use has to pass without a message, which shows that the later refusal is
            // due to the reuse and not to a bad token.
            EXPECT_EQ(run([&] { first = rvhandover::takeStart("Time"); }), "");
            EXPECT_EQ(first.user, 12);
            rvhandover::writeSection("Time", {{"Token", token}});  // the file put back as it was
        }
        // In the Missing case this is already "?", and the comparison below then checks that the
        // refusal wrote no token.
        const std::string before = ini("Time", "Token");
        StartGrant g;
        bool ran = false;
        rv::ui::Robot r;
        r.start([&] {
            g = rvhandover::takeStart("Time");
            ran = true;
        });
        if (!c.starts) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), kStartText);
            EXPECT_EQ(m.caption(), "MELDING");
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(r.haltCode(), 1);
            EXPECT_FALSE(ran);
            EXPECT_EQ(ini("Time", "Token"), before);  // the section as it was
            continue;
        }
        r.settle();
        ASSERT_TRUE(ran);
        EXPECT_EQ(g.user, 12);
        EXPECT_TRUE(g.readOnly);
        EXPECT_EQ(g.level, 1);
        // A start that succeeds uses up both halves, the key in the file here and the row in the
        // table below.
        EXPECT_EQ(ini("Time", "Token"), "?");
        rvint::TableUse use{CCTTG};
        EXPECT_FALSE(SettingsRow(rowkind::START, rvlookup::kSystemWide, token).read());
    }
}

TEST_F(TimeStart, TheReadOnlyRightComesFromTheHandOverAndTheOldKeyGoes) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        rv::deleteIniSection("Time", rvhandover::kFile);
        run([&] { rvhandover::handOverStart("Time", StartGrant{12, readOnly, 2}); });
        // The file is given the opposite of the grant: with readOnly true it says "0", and
        // GLO.ReadOnly must still become 1.
        rv::putIni("Time", "ReadOnly", readOnly ? "0" : "1", rvhandover::kFile);  // what the file says counts for nothing
        EXPECT_EQ(run([] { setStartGrant(rvhandover::takeStart("Time")); }), "");
        EXPECT_EQ(GLO.ReadOnly, readOnly ? 1 : 0);
        EXPECT_EQ(ini("Time", "ReadOnly"), "?");
    }
}

TEST_F(TimeStart, TheStartUpWindowFindsTheUserHisLevelAndHisRights) {
    rvframe::addEmployee(12, "Kari Nordmann");
    rvframe::addLoginRecord(12, "", "");  // both passwords blank: the level is the login's, not theirs
    // User 14 has a login but no employee card, which must give a blank name and let the program
    // run. User 13 has neither and is stopped.
    rvframe::addLoginRecord(14, "", "");
    const struct Case {
        const char* what;
        long user;
        int level;
        const char* time;   // the user's TIME row ("" none)
        const char* tru;    // the user's TRU row
        const char* closed; // the system-wide TRU row, year and period
        const char* told;   // the message that ends the program ("" none)
        // The defaults let the refused cases leave out the rest: the loop moves on before these
        // values are compared.
        const char* name = "";
        const char* timeRett = "";
        int saldo = 0, oppgjor = 0, aar = 0, periode = 0;
    } cases[] = {
        {"no rights rows", 12, 2, "", "", "", "", "Kari Nordmann", "", 0, 0, 0, 0},
        {"a level-1 login, own hours only", 12, 1, "1", "", "", "", "Kari Nordmann", "1", 0, 0, 0, 0},
        {"balances but not the settlement", 12, 2, "", "10", "2024 3", "", "Kari Nordmann", "", 1, 0, 2024, 3},
        {"the settlement but not the balances", 12, 2, "", "01", "", "", "Kari Nordmann", "", 0, 1, 0, 0},
        {"no employee card", 14, 2, "", "", "", "", "", "", 0, 0, 0, 0},
        {"user 0", 0, 2, "", "", "", " Feil med INI-fil, kontakt systemkonsulent !"},
        {"no login record", 13, 2, "", "", "", "Feil med validering av passordnivå!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            rvint::TableUse use{CCTTG};
            for (long owner : {12L, 14L, rvlookup::kSystemWide}) {
                SettingsRow(rowkind::TIMERIGHT, owner).erase();
                SettingsRow(rowkind::TRURIGHT, owner).erase();
            }
        }
        if (*c.time) putRow(rowkind::TIMERIGHT, c.user, "own", c.time);
        // The text is split after its first character: "10" stores balances "1" and settlement
        // "0".
        if (*c.tru) putRow(rowkind::TRURIGHT, c.user, "balances", std::string(c.tru, 1).c_str(), "settlement", c.tru + 1);
        // The case's text only decides whether the row is written; its year and period are fixed
        // here.
        if (*c.closed) putRow(rowkind::TRU, rvlookup::kSystemWide, "year", "2024", "period", "3");
        // Cleared so that a name, right or period found for the case before cannot pass for this
        // one's.
        TIME = {};
        GLOP = {};
        setStartGrant(StartGrant{c.user, false, c.level});
        rv::ui::Robot r;
        bool ran = false;
        r.start([&] {
            OPPSTARTWIN();
            ran = true;
        });
        if (*c.told) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), c.told);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(r.haltCode(), 1);
            EXPECT_FALSE(ran);
            continue;
        }
        r.settle();
        ASSERT_TRUE(ran);
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(GLOP.F.NR.clip(), "1");
        EXPECT_EQ(TIME.BEKUNDE.clip(), GLOP.F.BEKUNDE.clip());
        EXPECT_EQ(TIME.GLO_Bruker, c.user);
        EXPECT_EQ(TIME.GLO_Ansatt, c.user);
        EXPECT_EQ(TIME.LogAns, c.user);
        // For user 12 this is RV12.INI in the office's folder.
        EXPECT_EQ(GLO.UserINI.clip(), office.path("RV" + std::to_string(c.user) + ".INI"));
        EXPECT_EQ(TIME.ANSNAVN.clip(), c.name);
        EXPECT_EQ(TIME.GLO_Niva, c.level);
        EXPECT_EQ(TIME.GLO_TimeRett.clip(), c.timeRett);
        EXPECT_EQ(TIME.GLO_TruSaldo, c.saldo);
        EXPECT_EQ(TIME.GLO_TruOppgjor, c.oppgjor);
        EXPECT_EQ(TIME.GLO_TruAar, c.aar);
        EXPECT_EQ(TIME.GLO_TruPeriode, c.periode);
    }
}

}  // namespace
}  // namespace rvtime
