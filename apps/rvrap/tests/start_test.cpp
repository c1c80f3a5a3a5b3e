// RVRAP's start: the hand-over from the frame, the shared start's SQL check, and the start-up
// window's firm, user, level and helper table names.

#include "reports/rvrap/frame/start.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/start/program_start.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/ui/headless.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvhandover::StartGrant;
namespace button = rv::ui::button;

// Compared whole with the message, so the leading blank and the "|" count as well.
constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";

// The rows reach the frame in two ways. Fresh, ByHand and Twice run startProgram, which has to
// find its hand-over; Granted sets the grant itself and calls RAPMAIN by name, which tests the
// checks on user, level and firm without a token.
TEST(RapStart, TheProgramStartsOnlyForItsHandOverAndItsUser) {
    registerProcedures();
    const struct Case {
        const char* what;
        // ByHand writes no hand-over, and Twice writes one whose token has been taken once
        // already.
        enum { Fresh, ByHand, Twice, Granted } token;
        long user;
        int level;  // of the login the hand-over carries
        // "*" accepts a message of any wording; the exit code and the closed windows are still
        // checked.
        const char* told;  // the message that ends the program ("" none: the frame opens)
        const char* firm = "Testkontoret AS";  // "": no firm record
        bool loginRecord = true;
        bool sqlWithoutSource = false;
        // The level expected in RAP.NIVA, read just in the rows whose frame opens. Levels 2 and 1
        // come through as they are, and 0 becomes 1.
        int niva = 0;
    } cases[] = {
        {"a fresh token, level 2", Case::Fresh, 12, 2, "", "Testkontoret AS", true, false, 2},
        {"a fresh token, level 1", Case::Fresh, 12, 1, "", "Testkontoret AS", true, false, 1},
        {"a grant of level 0 is restricted", Case::Granted, 12, 0, "", "Testkontoret AS", true, false, 1},
        {"user 7", Case::Granted, 7, 2, "", "Testkontoret AS", true, false, 2},
        {"started by hand", Case::ByHand, 12, 2, kStartText},
        {"the same token twice", Case::Twice, 12, 2, kStartText},
        {"SQL without a data source", Case::Fresh, 12, 2, "No SQL Data Source", "Testkontoret AS", true, true},
        {"no firm record", Case::Granted, 12, 2, "*", ""},
        {"no login record", Case::Granted, 13, 2, "Feil med validering av passordnivå!", "Testkontoret AS", false},
        {"user 0", Case::Granted, 0, 2, " Feil med INI-fil, kontakt systemkonsulent !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office office(c.firm);
        if (c.loginRecord) rvframe::addLoginRecord(c.user, "", "");
        // RAP is global, so it is emptied to make sure that the values checked below come from
        // this row's start.
        RAP = {};
        setStartGrant({});
        {
            // The hand-over is written under a robot of its own, which is gone at the end of the
            // block, before the program's robot is made.
            rv::ui::Robot setUp;
            setUp.start([&] {
                if (c.token == Case::Fresh || c.token == Case::Twice) {
                    const std::string token = rvhandover::handOverStart("Rvrap", StartGrant{c.user, false, c.level});
                    if (c.token == Case::Twice) {
                        (void)rvhandover::takeStart("Rvrap");
                        // The section gets the same token back after takeStart has used it, so the
                        // file looks like a fresh hand-over. The start must still refuse it, which
                        // shows that the text in the file is not enough.
                        rvhandover::writeSection("Rvrap", {{"Token", token}});
                    }
                }
            });
            setUp.settle();
        }
        GLO.UseSQL = c.sqlWithoutSource ? 1 : 0;
        GLO.DS_SQL = "";
        rv::ui::Robot r;
        int ended = -1;
        // startMain gets this lambda in place of startProgram, so a Granted row passes through the
        // same SQL check and the same end callback as the others.
        rvprogram::startMain([&] {
            if (c.token == Case::Granted) {
                setStartGrant(StartGrant{c.user, false, c.level});
                rvint::callByName("RAPMAIN");
            } else {
                startProgram();
            }
        }, "MAIN", [&](int code) { ended = code; });
        if (*c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            if (std::string(c.told) != "*") {
                EXPECT_EQ(m.text(), c.told);
            }
            m.answer(button::Ok);
            r.settle();
            // The refusals here share exit code 1, whether the token, the data source, the firm,
            // the login record or the user was at fault.
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(r.openWindows().empty());
            continue;
        }
        auto frame = r.window("Rapporter Revikon");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(RAP.BRUKERNR, c.user);
        EXPECT_EQ(RAP.NIVA, c.niva);
        EXPECT_EQ(RAP.FIRMA.clip(), "Testkontoret AS");
        EXPECT_EQ(RAP.BEKUNDE.clip(), "&Kunder");
        EXPECT_EQ(RAP.RAOPPDRAG_PROMPT.clip(), "&Oppdrag:");
        EXPECT_EQ(RAP.DAGENSDATO, rv::today());
        EXPECT_EQ(RAP.AarTil, rv::yearOf(rv::today()));
        // The helper tables share one ending made from the user number, so two users do not meet
        // in the same table.
        const std::string four = helperTableName("", c.user);
        EXPECT_EQ(GLO.HJP2_Filename.clip(), "HJP2" + four);
        EXPECT_EQ(GLO.HJP5_Filename.clip(), "HJP5" + four);
        EXPECT_EQ(GLO.HJP6_Filename.clip(), "HJP6" + four);
        // The checks above build their expectation with helperTableName itself; this row pins the
        // result as plain text. User 7 gives the ending 0007, filled with zeros to four digits.
        if (c.user == 7) {
            EXPECT_EQ(GLO.HJP6_Filename.clip(), "HJP60007");
        }
        // This bears on the Fresh rows, since a Granted row writes no token.
        EXPECT_EQ(rv::getIni("Rvrap", "Token", "none", rvhandover::kFile), "none");  // used up
        frame.close();
        r.settle();
        EXPECT_EQ(ended, 0);
    }
    // The SQL switch is global and would otherwise stay as the last row set it.
    GLO.UseSQL = 0;
}

}  // namespace
}  // namespace rvrap
