// RAPP's start: the hand-over from the frame, the shared start's SQL check, the start-up window's
// firm, user, access and switches, and the frame with its selection window.

#include <gtest/gtest.h>

#include <string>

#include "apps/start/program_start.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/handover/testing/start_cases.h"
#include "reports/rapp/program.h"
#include "reports/rapp/register.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rapp {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvhandover::StartGrant;
using rvhandover::testing::expectEndedWith;
using rvhandover::testing::handOverAs;
using rvhandover::testing::Token;
namespace button = rv::ui::button;

// Expected both for a start by hand and for a token that has already been used: the user is told
// the same in the two cases.
constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";

// Runs the whole start once per row. A row either names the message that must end the program, or
// leaves it empty and goes on to check the frame, the start values and the closing.
TEST(RappStart, TheProgramStartsOnlyForItsHandOverAndItsUser) {
    registerProcedures();
    // The defaults describe an office where the start succeeds, so a row spells out fields only as
    // far as the one it varies.
    const struct Case {
        const char* what;
        Token token;
        const char* told;  // the message that ends the program ("" none: the frame opens; "*" the stop box)
        const char* firm = "Testkontoret AS";  // "": no firm record
        bool accessRecord = true;
        int systemRight = 1;
        bool sqlWithoutSource = false;
        const char* progress = nullptr;  // [OPP] Fremdrift and Kategori (nullptr: missing)
        long user = 12;
    } cases[] = {
        {"a fresh token", Token::Fresh, "", "Testkontoret AS", true, 1, false, "1"},
        {"started by hand", Token::ByHand, kStartText},
        {"a used token", Token::Used, kStartText},
        {"SQL without a data source", Token::Fresh, "No SQL Data Source", "Testkontoret AS", true, 1, true},
        {"no firm record", Token::Fresh, "*", ""},
        {"no access record", Token::Fresh, "Feil med validitering av passordnivå!", "Testkontoret AS", false},
        {"no right to the system settings", Token::Fresh, "", "Testkontoret AS", true, 0},
        {"the [OPP] keys missing", Token::Fresh, "", "Testkontoret AS", true, 1, false, nullptr},
        {"user 0", Token::Fresh, " Feil med INI-fil, kontakt systemkonsulent !", "Testkontoret AS", true, 1, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new office per row keeps records and settings of one row from deciding the next. The
        // firm name "" gives the row without a firm record.
        Office office(c.firm);
        if (c.accessRecord) rvframe::addLoginRecord(c.user, "", "", 1, c.systemRight);
        if (c.progress) {
            rv::putIni("OPP", "Fremdrift", c.progress, GLO.SystemINI.str());
            rv::putIni("OPP", "Kategori", c.progress, GLO.SystemINI.str());
        }
        // The start values and the grant outlive a row, so they are emptied first; otherwise a
        // hand-over that failed to fill them could pass on the values of the row before.
        setStart({});
        setStartGrant({});
        handOverAs("Rapp", c.token, StartGrant{c.user, false, 2});
        // Set in every row, not only in the SQL one, so that the switch doesn't carry over to the
        // next.
        GLO.UseSQL = c.sqlWithoutSource ? 1 : 0;
        GLO.DS_SQL = "";
        rv::ui::Robot r;
        // -1 means the end callback hasn't run, which keeps a program still running apart from one
        // that ended with 0.
        int ended = -1;
        rvprogram::startMain(startProgram, "MAIN", [&](int code) { ended = code; });
        // Rows with a message, "*" included, stop here. What follows runs only for the three rows
        // with an empty text, and these all use user 12, which is why 12 can be written out below.
        if (*c.told) {
            expectEndedWith(r, c.told, ended, button::Abort);
            continue;
        }
        auto frame = r.window("Rapporter 2");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        auto selection = r.window("Rapporter");
        ASSERT_TRUE(selection.ok()) << r.lastError();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(start().BRUKERNR, 12);
        EXPECT_EQ(start().FIRMA, "Testkontoret AS");
        EXPECT_EQ(start().BEKUNDE, "Kunder");
        EXPECT_EQ(start().BEOPPDRAG, "Oppdrag");
        EXPECT_EQ(start().DAGENSDATO, rv::today());
        // One value serves both keys. The first row writes "1" and expects "1"; the rows without
        // it write neither key and expect empty text, not "0".
        EXPECT_EQ(start().VIS_FREMDRIFT, c.progress ? "1" : "");
        EXPECT_EQ(start().VIS_KATEGORI, c.progress ? "1" : "");
        EXPECT_EQ(start().SYSTEMTILGANG, c.systemRight);
        {
            // The control belongs to the running program, so it is read under the runtime lock.
            // The block releases the lock before the windows are closed and the program has to act
            // again.
            rv::RuntimeLock::Hold lock;
            rv::ui::Control* setup = frame.find("S&ystemoppsett rapport...");
            ASSERT_NE(setup, nullptr);
            EXPECT_EQ(setup->enabled(), c.systemRight == 1);
        }
        // "none" is the default handed to getIni, so getting it back shows that the token is gone
        // from the file and can't start the program twice.
        EXPECT_EQ(rv::getIni("Rapp", "Token", "none", rvhandover::kFile), "none");  // used up
        // Either window's close ends the program.
        (c.systemRight == 1 ? selection : frame).close();
        r.settle();
        EXPECT_EQ(ended, 0);
        // A window left open would answer to the same title in the next row. Normally neither is
        // there, so the wait is cut to 50 ms.
        if (r.window("Rapporter 2", std::chrono::milliseconds(50)).ok()) r.window("Rapporter 2").close();
        if (r.window("Rapporter", std::chrono::milliseconds(50)).ok()) r.window("Rapporter").close();
        r.settle();
    }
    // GLO is shared by the tests of the process; the switch is put back for those that run after
    // this one.
    GLO.UseSQL = 0;
}

// The program's procedures by name: the frame's, the selection window's and the count reports
// (the set-up register, the column set-up and the other report types are another part's).
TEST(RappStart, TheProgramRegistersItsProcedures) {
    // The registry is emptied first because other tests, such as the one above, register in it
    // too. The list then shows what this single call adds.
    for (const std::string& name : rv::procedureNames()) rv::unregisterProcedure(name);
    registerProcedures();
    // The whole list is compared, order included, so a new procedure must be added at its sorted
    // place. The order is by character code: RAPPVINDU comes before RAP_OPP1_1 because 'P' sorts
    // before '_'.
    EXPECT_EQ(rv::procedureNames(), (std::vector<std::string>{"FRMROP", "INITWIN", "MAIN", "OM", "RAPPVINDU", "RAP_OPP1_1", "RAP_OPP1_2", "RAP_OPP1_3",
                                                              "RAP_OPP1_4", "RAP_OPP1_A", "RAP_OPP1_B", "RAP_OPP1_C", "RAP_OPP1_D", "RAP_OPP1_E",
                                                              "RAP_OPP1_F", "RAP_OPP1_M", "RAP_OPP1_N", "RAP_OPP1_P", "RAP_OPP1_Q", "RAP_OPP1_R",
                                                              "RAP_OPP1_S", "RAP_OPP1_U", "TBL_ROPPSETT", "UPDROP", "WINSYSRAP"}));
}

}  // namespace
}  // namespace rapp
