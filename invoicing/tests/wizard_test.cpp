// The invoicing wizard: its pages and their rules, the pick by the chosen kind, the print window
// not waited for, the transfer waited for (a real program beside the tests), and no wizard for a
// read-only user.

#include "invoicing/start/wizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "invoicing/tests/fakt_office.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
namespace button = rv::ui::button;

// The windows the wizard opens are replaced by procedures registered under the same names. Most of
// them just note their name in `ran` and return at once; the print window is a real one, so that
// it can stay open beside the wizard. Tests move through the pages with a Robot and compare the
// state that shown() reads.
class WizardTest : public ::testing::Test {
protected:
    WizardTest() {
        for (const char* name : kStandIns)
            rv::registerProcedure(name, [this, name] {
                ran.push_back(name);
                // Read while the procedure runs, since the wizard has set FraVeiviser back to 0 by
                // the time a test can look.
                if (std::string(name) == "FAKTRAPWIN") fromWizard = FAKT.FraVeiviser;
            });
        // The print window stays open on its own thread until it is closed; "Oppdater" posts.
        rv::registerProcedure("FAKTUTSKRIFTWIN", [] {
            rv::ui::Window w("Fakturautskrift");
            auto& post = w.button("&Oppdater");
            for (const rv::ui::Event& e : w.events())
                if (e.accepted(post)) FAKT.FaktOppdatert = 1;
        });
    }
    ~WizardTest() override {
        for (const char* name : kStandIns) rv::unregisterProcedure(name);
        rv::unregisterProcedure("FAKTUTSKRIFTWIN");
    }
    static constexpr const char* kStandIns[] = {"TBL_HJPIMPKUN", "TBL_IMPHJP",     "AKONTOAVREGNINGWIN", "IMPORTAKONTOWIN",
                                                "TBL_FAKT",      "FAKTJOURNALWIN", "OVERFREGNSKAPWIN",   "FAKTRAPWIN"};

    struct Shown {
        int page;
        bool back, next, finish;  // enabled, enabled, visible
        bool start2, start4;      // the page buttons of the pick and the print window enabled
    };
    Shown shown(rv::ui::Robot::WindowRef& w) {
        auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(rv::ui::ControlKind::Sheet));
        rv::ui::Control* back = w.find("<&Tilbake");
        rv::ui::Control* next = w.find("&Neste>");
        std::vector<rv::ui::Control*> starts;
        // The wizard runs on a thread of its own, so the controls are read under the runtime lock
        // to give one consistent picture.
        rv::RuntimeLock::Hold lock;
        rv::ui::Control* finish = nullptr;
        // Takes the "&Ferdig" that does not lie on a page of the sheet: a button whose parent is a
        // Tab is passed over. If there is none, `finish` stays null and is reported as not
        // visible.
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == rv::ui::ControlKind::Button && c->text() == "&Ferdig" && c->parent() && c->parent()->kind() != rv::ui::ControlKind::Tab)
                finish = c;
        // Pages are counted from 1 as on the sheet, tabs() from 0. The buttons of pages 2 and 4
        // are read whichever page is shown, so a test can see them disabled from elsewhere.
        auto pageButton = [&](int page) {
            for (rv::ui::Control* c : sheet->tabs()[page - 1]->children())
                if (c->kind() == rv::ui::ControlKind::Button) return c;
            return static_cast<rv::ui::Control*>(nullptr);
        };
        return {sheet->selected(), back->enabled(), next->enabled(), finish && !finish->hidden(),
                pageButton(2)->enabled(), pageButton(4)->enabled()};
    }
    // Presses the button of the page shown.
    void pressPageButton(rv::ui::Robot::WindowRef& w) {
        auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(rv::ui::ControlKind::Sheet));
        rv::ui::Control* b = nullptr;
        {
            // Held for the search alone; the braces release it before the press.
            rv::RuntimeLock::Hold lock;
            for (rv::ui::Control* c : sheet->tabs()[sheet->selected() - 1]->children())
                if (c->kind() == rv::ui::ControlKind::Button) b = c;
        }
        w.press(b);
    }
    std::vector<std::string> ran;
    int fromWizard = -1;
    FaktOffice office;
};

// One walk through all eight pages, where each step starts from the page the last one reached. A
// null press checks the opening state, an empty one uses the page's own button, and the rest name
// the button to press.
TEST_F(WizardTest, ThePagesAndTheirButtonsFollowTheRules) {
    rv::ui::Robot r;
    r.start(VEIVISERWIN);
    auto w = r.window("Veiviser for fakturering");
    ASSERT_TRUE(w.ok());
    const struct Step {
        const char* press;  // "" the page's own button
        Shown after;
    } steps[] = {
        {nullptr, {1, false, true, false, true, true}},
        {"&Neste>", {2, true, true, false, true, true}},
        {"<&Tilbake", {1, false, true, false, true, true}},
        {"&Neste>", {2, true, true, false, true, true}},
        {"", {3, false, true, false, true, true}},  // the pick ran; no way back to it
        {"&Neste>", {4, true, true, false, true, true}},
        {"", {5, true, true, false, true, true}},  // the print window runs on while the wizard goes on
        {"&Neste>", {6, true, true, false, true, true}},
        {"", {7, true, true, false, true, true}},
        {"", {8, true, false, true, true, true}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.press ? s.press : "-") + " to page " + std::to_string(s.after.page));
        if (s.press && *s.press) w.press(s.press);
        if (s.press && !*s.press) pressPageButton(w);
        const Shown now = shown(w);
        EXPECT_EQ(now.page, s.after.page);
        EXPECT_EQ(now.back, s.after.back);
        EXPECT_EQ(now.next, s.after.next);
        EXPECT_EQ(now.finish, s.after.finish);
        EXPECT_EQ(now.start2, s.after.start2);
        EXPECT_EQ(now.start4, s.after.start4);
    }
    EXPECT_TRUE(r.window("Fakturautskrift").ok());
    EXPECT_EQ(ran, (std::vector<std::string>{"TBL_HJPIMPKUN", "OVERFREGNSKAPWIN", "FAKTRAPWIN"}));
    EXPECT_EQ(fromWizard, 1);
    // The mark holds just for the call: 1 inside FAKTRAPWIN, 0 again after it.
    EXPECT_EQ(FAKT.FraVeiviser, 0);
    w.press("&Ferdig");
    r.settle();
    EXPECT_FALSE(r.window("Veiviser for fakturering", rv::ui::Robot::Timeout{0}).ok());
    // The print window outlives the wizard, so the test has to close it itself.
    r.window("Fakturautskrift").close();
    r.settle();
}

TEST_F(WizardTest, ThePickFollowsTheKindAndPostedInvoicesCloseThePickAndThePrint) {
    const struct Case {
        const char* kind;
        const char* pick;
    } cases[] = {{" Faktura pr Kunde/periode", "TBL_HJPIMPKUN"}, {" Faktura pr Oppdrag", "TBL_IMPHJP"},
                 {"Akonto", "IMPORTAKONTOWIN"}, {"Akontoavregning", "AKONTOAVREGNINGWIN"}};
    // The kinds are worded with these two names, so they must be set before the wizard opens for
    // the texts in the table to be found.
    GLO.Bekunde = "Kunde";
    GLO.Beoppdrag = "Oppdrag";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Nothing in the loop clears FAKT.FaktOppdatert, which the case before set to 1. That the
        // pick still runs from the second case on shows that a new opening does not inherit the
        // earlier posting.
        ran.clear();
        rv::ui::Robot r;
        r.start(VEIVISERWIN);
        auto w = r.window("Veiviser for fakturering");
        w.press("&Neste>");
        w.choose(c.kind);
        pressPageButton(w);
        EXPECT_EQ(ran, std::vector<std::string>{c.pick});
        w.press("&Neste>");
        pressPageButton(w);  // the print window
        // Posting happens while the wizard already stands on page 5; going back to page 4 then
        // shows what it changed. Without this press both page buttons would stay enabled, as in
        // the walk above.
        r.window("Fakturautskrift").press("&Oppdater");
        r.window("Fakturautskrift").close();
        w.press("<&Tilbake");
        EXPECT_EQ(shown(w).page, 4);
        EXPECT_FALSE(shown(w).back);  // page 4 after posting: no way back
        EXPECT_FALSE(shown(w).start4);
        EXPECT_FALSE(shown(w).start2);
        // Moving on again must not open the pick either.
        w.press("&Neste>");
        EXPECT_FALSE(shown(w).start2);
        w.close();
        r.settle();
    }
}

TEST_F(WizardTest, TheTransferIsTheExchangeProgramWaitedForOrTheTransferWindow) {
    for (const char* system : {"Scenario", "FACTS", ""}) {
        SCOPED_TRACE(system);
        setFirm(system);
        {
            // The wizard reads the firm from GLOP.F, so the record setFirm() has changed is
            // fetched and copied there before the window opens.
            rvint::TableUse use{Opplysn};
            OPL.NR = "1";
            ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
            GLOP.F = OPL;
        }
        // A file left by the "Scenario" round would otherwise be read in the next one and look
        // like a program that had run.
        std::filesystem::remove(office.path("exchange-probe.txt"));
        ran.clear();
        rv::ui::Robot r;
        r.start(VEIVISERWIN);
        auto w = r.window("Veiviser for fakturering");
        // Five presses lead from page 1 to page 6 without running anything on the way, so `ran`
        // holds the transfer alone.
        for (int i = 0; i < 5; ++i) w.press("&Neste>");
        ASSERT_EQ(shown(w).page, 6);
        pressPageButton(w);
        EXPECT_EQ(shown(w).page, 7);
        const bool exchange = std::string(system) == "Scenario";
        // Waited for: the program's file is there as soon as the wizard has moved on.
        std::ifstream probe(office.path("exchange-probe.txt"));
        std::string line;
        // When the program did not run there is no file, the read fails and `line` stays empty.
        std::getline(probe, line);
        EXPECT_EQ(line, exchange ? "args=0" : "");
        // The two ways exclude each other: with the exchange program the transfer window is not
        // opened as well.
        EXPECT_EQ(ran, exchange ? std::vector<std::string>{} : std::vector<std::string>{"OVERFREGNSKAPWIN"});
        w.close();
        r.settle();
    }
}

TEST_F(WizardTest, AReadOnlyUserGetsTheNoticeAndNoWizard) {
    setStartGrant({12, true, 2});
    rv::ui::Robot r;
    r.start(VEIVISERWIN);
    // The notice comes in place of the wizard, so the test waits for a message and not for a
    // window. Once it is answered, the procedure must end with nothing left open.
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvfakt
