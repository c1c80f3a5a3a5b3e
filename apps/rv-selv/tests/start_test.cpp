// RV-SELV's start: only through the frame's single-use hand-over, the read-only right it carries,
// and the shared start's SQL check.

#include "taxreturn/taxreturn.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/start/program_start.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/headless.h"
#include "taxreturn/register.h"

namespace rvselv {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvhandover::StartGrant;
namespace button = rv::ui::button;

// Compared in full with the message's text, so the leading space and the bars count too.
constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";

// Each case gets a new Office, prepares its hand-over, starts the program and then takes one of
// two paths: a refusal that ends with code 1, or a working frame that is used, closed and ends
// with code 0.
TEST(SelvStart, TheProgramStartsOnlyForItsHandOver) {
    registerProcedures();
    const struct Case {
        const char* what;
        enum { Fresh, ByHand, Twice } token;
        bool readOnly;
        const char* told;  // the message that ends the program ("" none: the frame opens)
        // Defaults to false, so only the last row has to give it.
        bool sqlWithoutSource = false;
    } cases[] = {
        {"a fresh token", Case::Fresh, false, ""},
        {"a fresh token of a read-only user", Case::Fresh, true, ""},
        {"started by hand", Case::ByHand, false, kStartText},
        {"the same token twice", Case::Twice, false, kStartText},
        {"SQL without a data source", Case::Fresh, false, "No SQL Data Source", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office office;
        // The grant outlives a case. Emptied here, it can hold user 12 further down only if this
        // start took its hand-over.
        rvhandover::setStartGrant({});
        {
            rv::ui::Robot setUp;
            setUp.start([&] {
                if (c.token == Case::ByHand) return;
                const std::string token = rvhandover::handOverStart("RvSelv", StartGrant{12, c.readOnly, 2});
                // The first take uses the token up; writing the same token back makes the section
                // look handed over again. The refusal then has to come from the token being spent,
                // not from an empty section.
                if (c.token == Case::Twice) {
                    (void)rvhandover::takeStart("RvSelv");
                    rvhandover::writeSection("RvSelv", {{"Token", token}});
                }
            });
            setUp.settle();
        }
        // With SQL on and the source name empty, even a fresh token must end in the refusal.
        GLO.UseSQL = c.sqlWithoutSource ? 1 : 0;
        GLO.DS_SQL = "";
        rv::ui::Robot r;
        // Neither exit code used below, so a program that never ends fails both checks.
        int ended = -1;
        rvprogram::startMain(startProgram, "MAIN", [&](int code) { ended = code; });
        // An empty text has the terminating zero as its first character, which selects the path
        // where the frame opens.
        if (*c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(r.openWindows().empty()) << "no window before the refusal";
            continue;
        }
        auto frame = r.window("Selvangivelselsadministrasjon ");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        EXPECT_EQ(rvhandover::startGrant().user, 12);
        EXPECT_EQ(GLO.LogAns, 12);
        EXPECT_EQ(GLO.ReadOnly, c.readOnly ? 1 : 0);
        EXPECT_EQ(rv::getIni("RvSelv", "Token", "none", rvhandover::kFile), "none");  // used up
        // Every window on a thread of its own, two of one kind at once.
        frame.press(rvframe::testing::byTip(frame, "Ajourhold faste s/a data"));
        // Pressed again while the first list is still open; a program that reused the window would
        // give a count of 1 below.
        frame.press(rvframe::testing::byTip(frame, "Ajourhold faste s/a data"));
        r.settle();
        int lists = 0;
        for (const std::string& t : r.openWindows()) lists += t == "Kunder (kun aktive)....";
        EXPECT_EQ(lists, 2);
        // Both lists have the same title, so each round closes one of them.
        for (int i = 0; i < 2; ++i) r.window("Kunder (kun aktive)....").close();
        r.settle();
        // The year's register, the deadlines and the reports, each in a window of its own.
        for (const auto& [tip, title] : {std::pair{"Ajourhold s/a pr år", "Velg år...."},
                                         std::pair{"Oppdaterer frister på genererte S/A", "Oppdaterer fristdato"},
                                         std::pair{"Starter utskriftsmeny", "Rapporter"}}) {
            frame.press(rvframe::testing::byTip(frame, tip));
            auto w = r.window(title);
            ASSERT_TRUE(w.ok()) << r.lastError();
            EXPECT_FALSE(r.messagePending()) << title;
            w.close();
            r.settle();
        }
        frame.menu("Hjelp|Innhold");
        EXPECT_FALSE(r.messagePending()) << "the help entries do nothing";
        frame.menu("Hjelp|Om");
        auto about = r.window("Om");
        ASSERT_TRUE(about.ok()) << r.lastError();
        about.press("OK");
        frame.close();
        r.settle();
        EXPECT_EQ(ended, 0);
    }
    // These globals outlast the test, and the last case leaves UseSQL at 1, which would affect a
    // later test in the same process.
    GLO.UseSQL = 0;
    GLO.ReadOnly = 0;
}

}  // namespace
}  // namespace rvselv
