// RVRAP's selection browses on real tables, through the headless window layer: the typed and the
// step locators, the search entries, the thumb, the person filter, the outer joins, an empty
// register (nothing to choose: cancelled), a choice that reads the record whole, and the frame's
// "Velg..." choosing in the browse of another thread.

#include "reports/rvrap/browses/browses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <tuple>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/tests/selection_values.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap {
namespace {

using rv::ui::EventKind;
using rvframe::testing::addRow;
using rvframe::testing::Office;
namespace key = rv::ui::key;

class RapBrowse : public ::testing::Test {
protected:
    RapBrowse() { rvrap::testing::useTestSelection(); }

    static void addCustomer(long nr, const std::string& name, const std::string& sort) {
        addRow(rvdb::KUNKART, [&] {
            rvdb::KUN.KUNDENUMMER = nr;
            rvdb::KUN.KUNDENAVN = name;
            rvdb::KUN.KUNDESORT = sort;
            rvdb::KUN.KUNPOSSTED = "OSLO";
        });
    }
    // Assignments 1..n of customer 1 (a missing customer 99 for every fifth), responsible 12, their
    // short names "K" + two letters in the reverse order of the numbers.
    static void addAssignments(int n) {
        rvframe::testing::addEmployee(12, "Kari Nordmann");
        addCustomer(1, "Berg AS", "BERG");
        for (int i = 1; i <= n; ++i)
            addRow(rvdb::OPPDRAG, [&] {
                rvdb::OPP.OPPDRAGNR = rv::Dec(i * 10);
                rvdb::OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(i);
                rvdb::OPP.OPPKORT = std::string("K") + char('Z' - (i - 1) / 26) + char('Z' - (i - 1) % 26);
                rvdb::OPP.OPPDRKND = i % 5 == 0 ? 99 : 1;
                rvdb::OPP.OPPANSVAR = 12;
                rvdb::OPP.OPPRAM1 = rv::Dec(1000 + i);
            });
    }

    // How a browse run ended: its request and response after it, and what `take` read from the
    // buffers.
    struct Run {
        std::atomic<int> request{-1}, response{-1};
        std::string taken;
    };
    // Runs `browse` by name in select mode (`request` 4) after `prime` filled the buffers.
    void start(Run& run, const char* browse, std::function<void()> prime = {}, std::function<std::string()> take = {},
               int request = 4) {
        r.start([&run, browse, prime, take, request] {
            if (prime) prime();
            rvdb::GlobalRequest = request;
            rv::findProcedure(browse)();
            run.request = rvdb::GlobalRequest;
            run.response = rvdb::GlobalResponse;
            if (take) run.taken = take();
        });
    }
    struct Shown {
        rv::ui::Robot::WindowRef w;
        rv::ui::List* list;
        std::vector<std::string> column(size_t c) const { return w.cells(list, c); }
        std::string selected(size_t c = 0) const { return w.selectedCell(list, c); }
        int thumb() const {
            rv::RuntimeLock::Hold gui;
            return list->thumb();
        }
    };
    Shown shown(const std::string& title) {
        auto w = r.window(title);
        EXPECT_TRUE(w.ok()) << r.lastError();
        return Shown{w, static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List))};
    }

    Office office;
    rv::ui::Robot r;
};

TEST_F(RapBrowse, AssignmentsByNumberAndShortNameWithTheirLocatorsThumbAndJoins) {
    addAssignments(30);
    Run run;
    // A number in the buffer does not place the list: it opens on its first page by number.
    start(run, kAssignmentBrowse, [] { rvdb::OPP.OPPDRAGNR = rv::Dec(200); },
          [] { return rv::Dec(rvdb::OPP.OPPDRAGNR).toString() + " " + rv::Dec(rvdb::OPP.OPPRAM1).toString() + " " +
                      rvdb::KUN.KUNDENAVN.clip() + "/" + std::to_string(rvdb::ANS.ANSATTNR); });
    Shown s = shown("Velg Sak");
    EXPECT_EQ(s.column(0).front(), "10");
    EXPECT_EQ(s.column(4)[0], "Berg AS");
    EXPECT_EQ(s.column(4)[4], "");  // assignment 50's customer 99 is missing: blanks
    EXPECT_EQ(s.thumb(), 0);
    EXPECT_FALSE(s.w.visible("&Velg"));  // hidden, yet Enter chooses

    struct Step {
        std::function<void()> act;
        std::string selected;  // its number
        std::string first;     // the page's first number
    };
    rv::ui::Control* search = s.w.findKind(rv::ui::ControlKind::Entry, 1);
    const Step steps[] = {
        {[&] { s.w.key(s.list, '1'); }, "10", "10"},  // the text's value: the first number at or after 1
        {[&] { s.w.key(s.list, '5'); }, "20", "20"},
        {[&] { s.w.key(s.list, key::Backspace); }, "10", "10"},
        {[&] { s.w.key(s.list, '9'); s.w.key(s.list, '9'); s.w.key(s.list, '9'); }, "300", "210"},  // past the end
        {[&] { s.w.scroll(s.list, EventKind::ScrollTop); }, "10", "10"},
        {[&] { s.w.type(search, "120"); }, "120", "120"},
        {[&] { s.w.scroll(s.list, EventKind::ScrollDrag, 50); }, "160", "160"},  // step 50 of 10..300 is 153
        {[&] { s.w.scroll(s.list, EventKind::ScrollDrag, 100); }, "300", "210"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(s.selected(), steps[i].selected);
        EXPECT_EQ(s.column(0).front(), steps[i].first);
    }
    EXPECT_EQ(s.thumb(), 100);

    // The short names run backwards to the numbers: KZZ is 10, KZY 20 ...
    s.w.chooseTab("Sort pr kortnavn");
    EXPECT_EQ(s.selected(2), "KYW");  // the highlighted assignment 300 stays highlighted
    s.w.scroll(s.list, EventKind::ScrollTop);
    EXPECT_EQ(s.thumb(), 0);
    s.w.key(s.list, 'K');
    s.w.key(s.list, 'Z');
    s.w.key(s.list, 'X');
    EXPECT_EQ(s.selected(2), "KZX");
    s.w.scroll(s.list, EventKind::ScrollDown);  // a move clears the typed text
    EXPECT_EQ(s.selected(2), "KZY");
    s.w.scroll(s.list, EventKind::ScrollBottom);
    EXPECT_EQ(s.thumb(), 100);
    s.w.key(s.list, key::Enter);
    r.settle();
    EXPECT_EQ(run.request, 0);
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.taken, "10 1001 Berg AS/12");  // the record read whole, its joins with it
}

TEST_F(RapBrowse, ACancelLeavesTheLastHighlightedRowAnsweringCancelled) {
    addAssignments(5);
    Run run;
    start(run, kAssignmentBrowse, {}, [] { return rv::Dec(rvdb::OPP.OPPDRAGNR).toString() + " " + rvdb::OPP.OPPDRAGTXT.clip(); });
    Shown s = shown("Velg Sak");
    s.w.scroll(s.list, EventKind::ScrollDown).scroll(s.list, EventKind::ScrollDown);
    s.w.close();
    r.settle();
    EXPECT_EQ(run.response, 2);
    EXPECT_EQ(run.taken, "0 Oppdrag 3");  // the typed locator's number field holds its (empty) text
}

// "Vis" reads the page again in place: the highlighted person stays highlighted while listed,
// else the last row is; "Kun aktive" leaves out only the passive ('P').
TEST_F(RapBrowse, ThePersonFilterReloadsThePageInPlace) {
    const char* people[][2] = {{"ANNE", "A"}, {"BJORN", "P"}, {"CARL", ""}, {"DAG", "P"}, {"EVA", "X"}};
    for (int i = 0; i < 5; ++i) rvframe::testing::addEmployee(i + 1, people[i][0], people[i][1]);
    Run run;
    start(run, kPersonBrowse, {}, [] { return rvdb::ANS.ANSKORTNVN.clip(); });
    Shown s = shown("Velg en person");
    EXPECT_EQ(s.column(2), (std::vector<std::string>{"ANNE", "CARL", "EVA"}));
    s.w.chooseRow(s.list, 2);
    s.w.choose("Alle");
    EXPECT_EQ(s.column(2), (std::vector<std::string>{"ANNE", "BJORN", "CARL", "DAG", "EVA"}));
    EXPECT_EQ(s.selected(2), "CARL");
    s.w.chooseRow(s.list, 4);  // DAG, passive
    s.w.choose("Kun aktive");
    EXPECT_EQ(s.column(2), (std::vector<std::string>{"ANNE", "CARL", "EVA"}));
    EXPECT_EQ(s.selected(2), "EVA");
    s.w.key(s.list, 'C');
    EXPECT_EQ(s.selected(2), "CARL");
    s.w.key(s.list, key::DoubleClick);
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.taken, "CARL");
}

// The step locator: a character jumps to the first key at or after it, again steps through those
// that begin with it and then back to the first; the list opens at the buffer's key value.
TEST_F(RapBrowse, DistrictsStepThroughTheirFirstCharacterAndOpenAtTheBuffersValue) {
    const char* districts[][2] = {{"A1", "Vest"}, {"A2", "Nord"}, {"B1", "Øst"}, {"C1", "Midt"}};
    for (auto& d : districts)
        addRow(rvdb::Distrikt, [&] {
            rvdb::DIS.NR = d[0];
            rvdb::DIS.NAVN = d[1];
        });
    Run run;
    start(run, kDistrictBrowse, [] { rvdb::DIS.NAVN = "O"; }, [] { return rvdb::DIS.NR.clip(); });
    Shown s = shown("Distrikter");
    EXPECT_EQ(s.selected(1), "Vest");  // the first name at or after "O"
    EXPECT_TRUE(s.w.visible("&Velg"));
    s.w.chooseTab("Etter nr");
    s.w.scroll(s.list, EventKind::ScrollTop);
    for (const char* want : {"A2", "A1", "A2"}) {
        s.w.key(s.list, 'a');
        EXPECT_EQ(s.selected(), want);
    }
    s.w.key(s.list, 'b');
    EXPECT_EQ(s.selected(), "B1");
    s.w.key(s.list, key::Enter);
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.taken, "B1");
}

TEST_F(RapBrowse, AreasStepByTheirNumbersFirstDigitAndActivitiesShowAMissingAreaBlank) {
    for (int nr : {1, 12, 15, 30})
        addRow(rvdb::BRUDDTXT, [&] {
            rvdb::BRU.BRNR = nr;
            rvdb::BRU.BRUTEKST = "Område " + std::to_string(nr);
        });
    for (auto [nr, text, area] : {std::tuple{1, "Revisjon", 12}, {2, "Regnskap", 7}, {3, "Regnskap", 30}})
        addRow(rvdb::ARTKART, [&] {
            rvdb::ART.ARTSNR = nr;
            rvdb::ART.ARTSBESKRIV = text;
            rvdb::ART.ARTBRUDD = area;
            rvdb::ART.ARTSFAKTBAR = "J";
        });
    {
        Run run;
        start(run, kAreaBrowse, [] { rvdb::BRU.BRNR = 13; }, [] { return std::to_string(rvdb::BRU.BRNR); });
        Shown s = shown("Velg aktivitetsområde");
        EXPECT_EQ(s.selected(), "15");  // opened at the first number at or after the buffer's
        s.w.key(s.list, '1');
        EXPECT_EQ(s.selected(), "1");
        s.w.key(s.list, '1');
        EXPECT_EQ(s.selected(), "12");
        s.w.key(s.list, key::Enter);  // Velg is shown, but not the default button
        r.settle();
        EXPECT_EQ(run.response, -1);
        s.w.press("&Velg");
        r.settle();
        EXPECT_EQ(run.response, 1);
        EXPECT_EQ(run.taken, "12");
    }
    Run run;
    start(run, kActivityBrowse, {}, [] { return rvdb::ART.ARTSFAKTBAR.clip() + std::to_string(rvdb::BRU.BRNR); });
    Shown s = shown("Oversikt aktiviteter/utleggsarter");
    EXPECT_EQ(s.column(1), (std::vector<std::string>{"Regnskap", "Regnskap", "Revisjon"}));
    EXPECT_EQ(s.column(2), (std::vector<std::string>{"0", "30", "12"}));  // area 7 is missing
    EXPECT_EQ(s.column(3)[0], "");
    s.w.key(s.list, 'R');
    s.w.key(s.list, 'e');
    s.w.key(s.list, 'v');
    EXPECT_EQ(s.selected(1), "Revisjon");
    s.w.key(s.list, key::Enter);
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.taken, "J12");  // the whole record, not only what the list shows
}

// Nothing to choose on an empty page: every way of choosing answers cancelled, so that a caller
// never takes the cleared buffer for a chosen record.
TEST_F(RapBrowse, AnEmptyRegisterAnswersCancelledWhicheverWayTheUserChooses) {
    struct Case {
        const char* browse;
        const char* title;
        bool byButton;  // Velg is shown (else Enter)
    };
    const Case cases[] = {{kAssignmentBrowse, "Velg Sak", false}, {kCustomerBrowse, "Velg en Klient", false},
                          {kPersonBrowse, "Velg en person", false},  {kAreaBrowse, "Velg aktivitetsområde", true},
                          {kDistrictBrowse, "Distrikter", true},     {kActivityBrowse, "Oversikt aktiviteter/utleggsarter", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browse);
        Run run;
        start(run, c.browse);
        Shown s = shown(c.title);
        EXPECT_TRUE(s.column(0).empty());
        s.w.key(s.list, 'A');  // ignored
        if (c.byButton) {
            s.w.press("&Velg");
        } else {
            s.w.key(s.list, key::Enter);  // nothing to choose: the list stays
            r.settle();
            ASSERT_TRUE(r.window(c.title).ok());
            s.w.close();
        }
        r.settle();
        EXPECT_EQ(run.response, 2);
        EXPECT_EQ(run.request, 0);
    }
}

// The frame's "Velg..." chooses in the browse whose window is active, on its own thread.
TEST_F(RapBrowse, TheFramesSelectButtonChoosesInTheActiveBrowseOfAnotherThread) {
    rvframe::addLoginRecord(12, "", "");
    setStartGrant({12, false, 2});
    addCustomer(7, "Lund AS", "LUND");
    addCustomer(8, "Moe AS", "MOE");
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    rv::ui::Control* velg = rvframe::testing::byTip(frame, "Velg...");
    ASSERT_NE(velg, nullptr);
    Run run;
    start(run, kCustomerBrowse, {}, [] { return std::to_string(rvdb::KUN.KUNDENUMMER); });
    Shown s = shown("Velg en " + rv::shownTerm(RAP.BEKUNDE));
    frame.activate();
    s.w.activate();
    s.w.chooseRow(s.list, 2);
    r.settle();
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_TRUE(velg->enabled());
    }
    frame.press(velg);
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.taken, "8");
    frame.close();
    r.settle();
}

}  // namespace
}  // namespace rvrap
