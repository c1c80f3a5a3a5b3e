// RVFIND's start: the single-use hand-over from the frame, the shared start's SQL check, the firm
// record of the start-up window, and the frame with the search window the hand-over's Event asks for.

#include <gtest/gtest.h>

#include <string>

#include "apps/start/program_start.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/handover/testing/start_cases.h"
#include "docsearch/find/program.h"
#include "docsearch/find/register.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvfind {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvhandover::StartGrant;
using rvhandover::testing::expectEndedWith;
using rvhandover::testing::handOverAs;
using rvhandover::testing::Token;
namespace button = rv::ui::button;

// The refusal text for the two rows whose token must not start the program: one already used, and
// none at all.
constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";

// Each row lays out a fresh demo office, hands over a start, sets the search the hand-over asks
// for and runs startProgram through the shared startMain. A row with a message to expect stops
// there; the others go on through the frame, its two search buttons and the end of the program.
TEST(RvfindStart, TheProgramStartsOnlyForItsHandOverAndOpensTheSearchItAsksFor) {
    registerProcedures();
    const struct Case {
        const char* what;
        Token token;
        const char* event;   // [RvFind] Event
        const char* folder;  // [RvFind] FileFolder
        // This field picks the branch of the loop: a text other than "" means the program must
        // end, so `opens` is not read for that row.
        const char* told;    // the message that ends the program ("" none; "*" the stop box)
        const char* opens = "";  // the search window
        const char* firm = "Testkontoret AS";
        bool sqlWithoutSource = false;
    } cases[] = {
        {"today's token from the menu", Token::Fresh, "Dok", "", "", "Dokumentsøk"},
        {"today's token from an assignment", Token::Fresh, "File", "/srv/12", "", "Filsøk"},
        {"Event File with an empty folder", Token::Fresh, "File", "", "", "Filsøk"},
        {"any other Event", Token::Fresh, "Noe", "/srv/12", "", "Dokumentsøk"},
        {"a used token", Token::Used, "Dok", "", kStartText},
        {"no token (started by hand, or an old StartID)", Token::ByHand, "Dok", "", kStartText},
        {"SQL without a data source", Token::Fresh, "Dok", "", "No SQL Data Source", "", "Testkontoret AS", true},
        {"no firm record", Token::Fresh, "Dok", "", "*", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office office(c.firm);
        // The start's values and the grant are global, so both are emptied for each row; otherwise
        // a refused row could show what the row before it left behind.
        setStart({});
        rvhandover::setStartGrant({});
        // User 12 and the read-only flag go in here and must come out of start() further down,
        // which shows that the grant travelled through the hand-over and not through a global.
        handOverAs("RvFind", c.token, StartGrant{12, true, 2}, [&] {
            rvhandover::writeSection("RvFind", {{"Event", c.event}, {"FileFolder", c.folder}});
            // The old hand-over: a StartID of today and a user, which no longer start the program.
            if (c.token == Token::ByHand) rvhandover::writeSection("RvFind", {{"StartID", rvhandover::startId()}, {"UserID", "12"}});
        });
        // SQL switched on with an empty source is what the message "No SQL Data Source" answers.
        // Both globals are set for each row, so the order of the rows does not matter.
        GLO.UseSQL = c.sqlWithoutSource ? 1 : 0;
        GLO.DS_SQL = "";
        rv::ui::Robot r;
        // -1 stands for a program that has not ended, which keeps it apart from the exit code 0
        // expected at the close.
        int ended = -1;
        rvprogram::startMain(startProgram, "MAIN", [&](int code) { ended = code; });
        if (*c.told) {
            expectEndedWith(r, c.told, ended);
            continue;
        }
        auto frame = r.window("Revikon Fritekstsøk");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        auto search = r.window(c.opens);
        ASSERT_TRUE(search.ok()) << r.lastError();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(start().user, 12);
        EXPECT_TRUE(start().readOnly);
        EXPECT_EQ(start().bekunde, "Kunder");
        EXPECT_EQ(start().beoppdrag, "Oppdrag");
        // The folder counts for the file search alone: the row "Noe" hands over /srv/12 but opens
        // "Dokumentsøk", so its start folder must be empty.
        EXPECT_EQ(start().startFolder, std::string(c.opens) == "Filsøk" ? c.folder : "");
        EXPECT_EQ(rv::getIni("RvFind", "Token", "none", rvhandover::kFile), "none");  // used up
        {
            // The buttons are read through bare control pointers and not through the robot, so the
            // runtime lock is held for the reads. The block ends before the robot presses
            // anything.
            rv::RuntimeLock::Hold lock;
            rv::ui::Control* documents = frame.find("&Dokumentsøk");
            rv::ui::Control* files = frame.find("&Filsøk");
            ASSERT_NE(documents, nullptr);
            ASSERT_NE(files, nullptr);
            // The frame marks the open search by a bold button: with "Dokumentsøk" open,
            // "&Dokumentsøk" is bold and "&Filsøk" is not.
            const bool documentSearch = std::string(c.opens) == "Dokumentsøk";
            EXPECT_EQ(documents->font().bold, documentSearch);
            EXPECT_EQ(files->font().bold, !documentSearch);
        }
        if (std::string(c.opens) == "Filsøk") {
            EXPECT_EQ(search.shown("Mappe:"), c.folder);
        }
        // A second press of the same button starts no second window; the other opens beside it.
        frame.press(std::string(c.opens) == "Dokumentsøk" ? "&Dokumentsøk" : "&Filsøk");
        // Two windows are the frame and the search opened at the start; the press of the other
        // button below makes three.
        EXPECT_EQ(r.openWindows().size(), 2u);
        frame.press(std::string(c.opens) == "Dokumentsøk" ? "&Filsøk" : "&Dokumentsøk");
        EXPECT_EQ(r.openWindows().size(), 3u);
        // Closing either search window ends the program.
        search.close();
        r.settle();
        EXPECT_EQ(ended, 0);
        // The other search window may still be open after the end, so whatever is left is closed
        // before the next row builds its office.
        for (const std::string& title : r.openWindows()) r.window(title).close();
        r.settle();
    }
    GLO.UseSQL = 0;
}

TEST(RvfindStart, TheProgramRegistersItsProcedures) {
    // The registry is shared by the whole process and the test above has filled it too. Emptied
    // first, it holds afterwards just what registerProcedures() adds.
    for (const std::string& name : rv::procedureNames()) rv::unregisterProcedure(name);
    registerProcedures();
    EXPECT_EQ(rv::procedureNames(), (std::vector<std::string>{"FINDDOCWIN", "FINDFILEWIN", "INITWIN", "MAIN_FIND", "TIPSWIN"}));
}

}  // namespace
}  // namespace rvfind
