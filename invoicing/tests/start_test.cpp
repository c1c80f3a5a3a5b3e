// RV-FAKT's start: only a fresh hand-over of [Fakt] starts it, once; the read-only right is the
// hand-over's.

#include "invoicing/start/start.h"

#include <gtest/gtest.h>

#include <string>

#include "core/handover/handover.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/procedures.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rvhandover::StartGrant;
namespace button = rv::ui::button;

constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";

// FAKTMAIN is registered here as a lambda that only sets framed, so a test can tell whether
// startProgram got as far as the frame. The lambda captures this, so the destructor must
// unregister it before the fixture is gone.
class FaktStart : public ::testing::Test {
protected:
    FaktStart() {
        rv::registerProcedure("FAKTMAIN", [this] { framed = true; });
    }
    ~FaktStart() override { rv::unregisterProcedure("FAKTMAIN"); }
    // Falls back to "?" when the key is absent, which tells a missing key from an empty one.
    std::string ini(const char* key) { return rv::getIni("Fakt", key, "?", rvhandover::kFile); }
    testing::FaktOffice office;
    bool framed = false;
};

TEST_F(FaktStart, OnlyAFreshHandOverOfFaktStartsTheFrameOnce) {
    const struct Case {
        const char* what;
        const char* program;  // handed over for ("" none)
        bool readOnly;
        bool starts;
    } cases[] = {
        {"handed over for RV-FAKT", "Fakt", false, true},
        {"handed over read-only", "Fakt", true, true},
        {"started by hand", "", false, false},
        {"a start handed to RV-TIME", "Time", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins without a [Fakt] section, so a token left by the case before cannot
        // start the program.
        rv::deleteIniSection("Fakt", rvhandover::kFile);
        framed = false;
        // Declared outside the block because the second start below needs the same token; it stays
        // empty when nothing is handed over.
        std::string token;
        {
            rv::ui::Robot r;
            r.start([&] {
                if (*c.program) token = rvhandover::handOverStart(c.program, StartGrant{14, c.readOnly, 2});
                // Puts the token issued for Time where RV-FAKT looks for its own, so the refusal
                // turns on which program the token was issued for, not on a missing token.
                if (std::string(c.program) == "Time") rvhandover::writeSection("Fakt", {{"Token", token}});
            });
            r.settle();
        }
        rv::ui::Robot r;
        r.start(startProgram);
        if (!c.starts) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), kStartText);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(r.haltCode(), 1);
            EXPECT_FALSE(framed);
            continue;
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_TRUE(framed);
        EXPECT_EQ(startGrant().user, 14);
        EXPECT_EQ(GLO.ReadOnly, c.readOnly ? 1 : 0);
        // The accepted start has removed the token from the section.
        EXPECT_EQ(ini("Token"), "?");
        // The same start again: refused.
        framed = false;
        // The spent token is written back, so this refusal comes from its earlier use and not from
        // an empty section.
        rvhandover::writeSection("Fakt", {{"Token", token}});
        rv::ui::Robot again;
        again.start(startProgram);
        auto m = again.nextMessage();
        EXPECT_EQ(m.text(), kStartText);
        m.answer(button::Ok);
        again.settle();
        EXPECT_FALSE(framed);
    }
}

}  // namespace
}  // namespace rvfakt
