// The time entry's choice of an assignment: whose assignments each setting lists, in both lists;
// the party tab's table built once per run, 10 before 9; the search entries; a tab change keeping
// the row; the choice on tab 4 and on tab 1 after it; without the select request; an empty list.

#include "time/assignment_choice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "time/values.h"

namespace rvtime {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using rv::ui::ControlKind;
using rv::ui::Robot;
using V = std::vector<std::string>;

constexpr const char* kTitleAssignmentChoice = "Kun aktive vises";
constexpr const char* kParties = "Sort. pr. partsnavn";

class AssignmentChoice : public ::testing::Test {
protected:
    AssignmentChoice() {
        TIME = {};
        TIME.LogAns = 12;
        TIME.BEKUNDE = "Klient";
        GLO.TmpTilNavn.clear();
        GLO.BinFil1Navn = "eksport.txt";  // the export's file: never the party table's
        for (auto row : {std::tuple{100L, "Berg AS", "BERG"}, {200L, "Alfa AS", "ALFA"}, {300L, "Kunde AS", "KUNDE"}})
            addRow(KUNKART, [&] {
                const auto& [n, name, sort] = row;
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
            });
        // number, short name, responsible, status
        for (auto row : {std::tuple{9L, "NI", 12L, "A"}, {10L, "TI", 20L, "A"}, {12L, "TOLV", 12L, "A"},
                                                        {11L, "ELLEVE", 12L, "P"}, {30L, "TRETTI", 20L, "A"}})
            addRow(OPPDRAG, [&] {
                const auto& [n, shortName, responsible, status] = row;
                OPP.OPPDRAGNR = n;
                OPP.OPPKORT = shortName;
                OPP.OPPDRAGTXT = shortName;
                OPP.OPPDRKND = 300;
                OPP.OPPANSVAR = responsible;
                OPP.OPPSTATUS = status;
            });
        long id = 1;
        // party, assignment: assignment 0, a missing party 400 and the passive 11 give no row
        for (auto row : {std::pair{100L, 9L}, {100L, 10L}, {200L, 12L}, {100L, 0L}, {400L, 9L}, {200L, 11L}})
            addRow(TILKUNDE, [&] {
                const auto& [party, assignment] = row;
                TIL.ID = id++;
                TIL.KUNDENUMMER = party;
                TIL.OPPDRAGNR = assignment;
            });
    }
    void setting(const char* value) {
        if (value) rvlookup::writeKeyFor(rvlookup::empkey::TBLOpp_VisA, 12, value);
    }
    // Opens the window (with the select request or without); its answer lands in response_ and chosen_.
    Robot::WindowRef open(bool select = true) {
        r_.start([this, select] {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = 777;
            GlobalRequest = select ? 4 : 0;
            VELGOPPDRAG1();
            response_ = GlobalResponse;
            chosen_ = static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt());
        });
        auto w = r_.window(kTitleAssignmentChoice);
        EXPECT_TRUE(w.ok()) << r_.lastError();
        return w;
    }
    void finish(Robot::WindowRef& w, bool close = false) {
        if (close) w.close();
        r_.settle();
        EXPECT_FALSE(r_.window(kTitleAssignmentChoice, Robot::Timeout{0}).ok());
    }
    static rv::ui::Control* assignments(Robot::WindowRef& w) { return w.findKind(ControlKind::List, 1); }
    static rv::ui::Control* parties(Robot::WindowRef& w) { return w.findKind(ControlKind::List, 2); }
    static long partyRows() {
        long n = 0;
        rvframe::testing::eachRecord(TMP_TIL, TMP_TIL_Fields::SortKey, [&] { ++n; });
        return n;
    }
    Office office;
    Robot r_;
    std::atomic<int> response_{-1};
    std::atomic<long> chosen_{-1};
};

TEST_F(AssignmentChoice, TheSettingChoosesWhoseAssignmentsBothListsShow) {
    const struct Case {
        const char* stored;  // nullptr: no such key
        const char* marked;
        V byShortName, byParty;
    } cases[] = {
        {nullptr, "", {"9", "10", "12", "30"}, {"12", "10", "9"}},  // the party's 10 before its 9
        {"E", "Egne", {"9", "12"}, {"12", "9"}},
        {"A", "Alle", {"9", "10", "12", "30"}, {"12", "10", "9"}},
        {"X", "", {"9", "10", "12", "30"}, {"12", "10", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        setting(c.stored);
        auto w = open();
        EXPECT_EQ(w.shown(w.findKind(ControlKind::Option)), c.marked);
        EXPECT_EQ(w.cells(assignments(w), 0), c.byShortName);
        w.chooseTab(kParties);
        EXPECT_FALSE(w.visible(assignments(w)));
        EXPECT_EQ(w.cells(parties(w), 0), c.byParty);
        EXPECT_EQ(w.cells(parties(w), 2), (c.byParty.size() == 2 ? V{"ALFA", "BERG"} : V{"ALFA", "BERG", "BERG"}));
        finish(w, true);
        EXPECT_EQ(response_, 2);
    }
    // "Egne" chosen refills both lists; the setting stays.
    auto w = open();
    w.chooseTab(kParties);
    w.choose("Egne");
    EXPECT_EQ(w.cells(parties(w), 0), (V{"12", "9"}));
    w.chooseTab("Sort.pr.nr");
    EXPECT_EQ(w.cells(assignments(w), 0), (V{"9", "12"}));
    finish(w, true);
    EXPECT_EQ(rvlookup::keyValueFor(rvlookup::empkey::TBLOpp_VisA, 12), "X");
}

TEST_F(AssignmentChoice, ThePartyTableIsBuiltOncePerRunAndChoosingFollowsTheShownTab) {
    setting("A");
    {
        auto w = open();  // reached before any day list named the run's table: named now
        EXPECT_FALSE(GLO.TmpTilNavn.blank());
        EXPECT_EQ(GLO.BinFil1Navn.clip(), "eksport.txt");
        EXPECT_EQ(partyRows(), 0);  // not before the party tab is shown
        w.chooseTab(kParties);
        EXPECT_EQ(partyRows(), 3);
        {  // the office's word for customer in the headings
            rv::RuntimeLock::Hold lock;
            const auto& a = static_cast<rv::ui::List*>(assignments(w))->columns();
            const auto& p = static_cast<rv::ui::List*>(parties(w))->columns();
            EXPECT_EQ(a[3].heading, "Klient");
            EXPECT_EQ(a[4].heading, "Klientnavn");
            EXPECT_EQ(p[5].heading, "Klient (oppdragsgiver)");
        }
        w.chooseRow(parties(w), 2);  // BERG 10
        w.pressDefault();
        finish(w);
        EXPECT_EQ(response_, 1);
        EXPECT_EQ(chosen_, 10);
    }
    addRow(TILKUNDE, [] {
        TIL.ID = 50;
        TIL.KUNDENUMMER = 200;
        TIL.OPPDRAGNR = 30;
    });
    {
        auto w = open();  // the same run: the table as it was built
        w.chooseTab("Sort.pr.nr");
        w.chooseRow(assignments(w), 2);  // 10
        w.chooseTab(kParties);
        EXPECT_EQ(w.cells(parties(w), 0), (V{"12", "10", "9"}));
        w.chooseRow(parties(w), 1);
        w.chooseTab("Sort.pr.beskrivelse");  // the row kept in another order
        EXPECT_EQ(w.selectedCell(assignments(w)), "10");
        w.key(assignments(w), rv::ui::key::DoubleClick);
        finish(w);
        EXPECT_EQ(response_, 1);
        EXPECT_EQ(chosen_, 10);
    }
    EXPECT_EQ(partyRows(), 3);
}

// The office's term as the frame's menus keep it ("&Klient": the '&' marks the hot key) heads the
// columns without the mark; an '&' of the term's own ("&&") stays one.
TEST_F(AssignmentChoice, TheHeadingsShowTheTermWithoutItsHotKeyMark) {
    const struct {
        const char* term;
        V headings;  // the customer's, its name's, the party's
    } cases[] = {
        {"&Klient", {"Klient", "Klientnavn", "Klient (oppdragsgiver)"}},
        {"K&&K", {"K&K", "K&Knavn", "K&K (oppdragsgiver)"}},
        {"Klient", {"Klient", "Klientnavn", "Klient (oppdragsgiver)"}},
    };
    setting("A");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        TIME.BEKUNDE = c.term;
        auto w = open();
        {
            rv::RuntimeLock::Hold lock;
            const auto& a = static_cast<rv::ui::List*>(assignments(w))->columns();
            const auto& p = static_cast<rv::ui::List*>(parties(w))->columns();
            EXPECT_EQ((V{a[3].heading, a[4].heading, p[5].heading}), c.headings);
        }
        finish(w, true);
    }
}

TEST_F(AssignmentChoice, TheSearchEntriesFindTheFirstRowAtOrAfterTheValue) {
    setting("A");
    auto w = open();
    const struct Case {
        const char* tab;
        int entry;
        const char* typed;
        const char* selected;
    } cases[] = {
        {"Sort.pr. kortnavn", 1, "TO", "12"}, {"Sort.pr. kortnavn", 1, "TR", "30"}, {"Sort.pr.nr", 2, "11", "12"},
        {"Sort.pr.beskrivelse", 3, "TI", "10"}, {kParties, 4, "BERG", "10"},  // the party's rows in text order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w.chooseTab(c.tab);
        rv::ui::Control* entry = w.findKind(ControlKind::Entry, c.entry);
        w.type(entry, c.typed);
        EXPECT_EQ(w.selectedCell(c.entry == 4 ? parties(w) : assignments(w)), c.selected);
        // Blank again (a number's picture pads with blanks).
        EXPECT_EQ(w.shown(entry).find_first_not_of(' '), std::string::npos) << w.shown(entry);
    }
    finish(w, true);
}

TEST_F(AssignmentChoice, OnlyTheShortNameOrderHasAStepThumb) {
    setting("A");
    auto w = open();
    w.scroll(assignments(w), rv::ui::EventKind::ScrollDrag, 50);  // halfway from NI to TRETTI
    EXPECT_EQ(w.selectedCell(assignments(w)), "10");
    w.chooseTab("Sort.pr.nr");
    w.chooseRow(assignments(w), 1);
    w.scroll(assignments(w), rv::ui::EventKind::ScrollDrag, 50);  // nothing
    EXPECT_EQ(w.selectedCell(assignments(w)), "9");
    w.scroll(assignments(w), rv::ui::EventKind::ScrollDrag, 100);  // the last page
    EXPECT_EQ(w.selectedCell(assignments(w)), "30");
    finish(w, true);
}

TEST_F(AssignmentChoice, WithoutTheSelectRequestNothingIsChosen) {
    setting("A");
    auto w = open(false);
    EXPECT_FALSE(w.enabled(w.findKind(ControlKind::Button, 1)));
    w.key(assignments(w), rv::ui::key::DoubleClick);
    w.chooseRow(assignments(w), 3);
    finish(w, true);
    EXPECT_EQ(response_, 2);
    EXPECT_EQ(chosen_, 12);  // the highlighted row all the same
}

TEST_F(AssignmentChoice, AnEmptyListChoosesNothingAndAnswersZero) {
    TIME.LogAns = 99;  // responsible for none
    rvlookup::writeKeyFor(rvlookup::empkey::TBLOpp_VisA, 99, "E");
    for (const char* tab : {"Sort.pr. kortnavn", kParties}) {
        SCOPED_TRACE(tab);
        auto w = open();
        w.chooseTab(tab);
        EXPECT_EQ(w.cells(tab == kParties ? parties(w) : assignments(w), 0), V{});
        EXPECT_FALSE(w.enabled(w.findKind(ControlKind::Entry, tab == kParties ? 4 : 1)));
        w.pressDefault();
        EXPECT_TRUE(r_.window(kTitleAssignmentChoice).ok());  // stays open
        finish(w, true);
        EXPECT_EQ(response_, 2);
        EXPECT_EQ(chosen_, 0);
    }
}

}  // namespace
}  // namespace rvtime
