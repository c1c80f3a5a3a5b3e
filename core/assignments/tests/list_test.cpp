// The assignment list: the stored filter defaults, each order with each person filter, the status
// filter, urgency, locators kept inside a person's range, the deadlines' digit stepping, Ny's
// priming, the refused Slett, the employee lists, and the frame's events.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/tests/register_office.h"
#include "runtime/ui/event.h"
#include "runtime/ui/threads.h"

namespace rvassignments::testing {
namespace {

using rv::ui::Control;
using V = std::vector<std::string>;

// Four assignments of the responsibles 12 (the user) and 20, each with its text, sort word, former
// id, deadline, alternative and external number and archive number.
class ListOffice : public RegisterOffice {
public:
    ListOffice() {
        customer(1010, "Fjellbakken AS", "FJELL");
        assignment({.number = 1, .customer = 1010, .text = "Delta", .sort = "D", .responsible = 12, .second = 20,
                    .deadline = 5, .former = "F3", .external = "E2"});
        assignment({.number = 2, .customer = 1010, .text = "Alfa", .sort = "B", .responsible = 20, .second = 12,
                    .deadline = 1, .altNr = "A2", .former = "F1", .external = "E1", .archive = 202400002});
        assignment({.number = 3, .customer = 1010, .text = "Charlie", .sort = "A", .responsible = 12, .second = 12,
                    .altNr = "A1", .former = "F2", .external = "E3", .archive = 202400001});
        assignment({.number = 4, .customer = 1010, .text = "Bravo", .sort = "C", .responsible = 20, .second = 20,
                    .deadline = 3, .former = "F4"});
        option("OPP", "Tidl_id", "1");
        option("OPP", "Ansv2", "1");
    }
};

Robot::WindowRef openList(Robot& r) {
    r.start(TBLOPPDRAG);
    return r.window("Oversikt Oppdrag");
}

Control* responsibleOption(const Robot::WindowRef& w) { return w.findKind(rv::ui::ControlKind::Option, 2); }
Control* secondOption(const Robot::WindowRef& w) { return w.findKind(rv::ui::ControlKind::Option, 3); }

// The filters as a test sets them: the responsible's and the second responsible's choice.
void filter(Robot::WindowRef& w, const char* responsible, const char* second) {
    w.chooseTab("Ansvarlig").choose(responsibleOption(w), responsible);
    w.chooseTab("Ansvarlig 2").choose(secondOption(w), second);
}

// Without a stored choice the list shows the user's own active assignments by number; the stored
// choices "A" (all) and "X" (every status) are taken; "F" shows the option but filters on the user,
// the drop list disabled.
TEST(AssignmentList, TheStoredFilterDefaults) {
    const struct {
        const char* visA;
        const char* status;
        V numbers;
        const char* shownOption;
    } cases[] = {
        {"", "", {"1"}, "Egne"},
        {"A", "", {"1", "2", "4"}, "Alle"},
        {"A", "X", {"1", "2", "3", "4"}, "Alle"},
        {"F", "", {"1"}, "For én ansv."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.visA) + "/" + c.status);
        ListOffice office;
        office.changeAssignment(3, [] { OPP.OPPSTATUS = "P"; });
        if (*c.visA) office.userOption("TBLOpp_VisA", c.visA);
        if (*c.status) rv::putIni("OPP", "TBLOpp_SelStatus", c.status, GLO.UserINI.clip());
        Robot r;
        auto w = openList(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(listOf(w).column(0), c.numbers);
        {
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(responsibleOption(w)->shown(), c.shownOption);
            EXPECT_FALSE(w.findKind(rv::ui::ControlKind::DropList, 1)->enabled());
        }
        w.close();
        r.settle();
    }
}

// Each tab's order with no person, the responsible, the second responsible and both.
TEST(AssignmentList, EachTabWithEachPersonFilter) {
    ListOffice office;
    office.userOption("TBLOpp_VisA", "A");
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    const struct {
        const char* tab;
        V none, responsible, second, both;
    } tabs[] = {
        {"Nummer", {"1", "2", "3", "4"}, {"1", "3"}, {"2", "3"}, {"3"}},
        {"Sort pr. beskrivelse Oppdrag", {"2", "4", "3", "1"}, {"3", "1"}, {"2", "3"}, {"3"}},
        {"Sort pr. navn Kunde", {"3", "2", "4", "1"}, {"3", "1"}, {"3", "2"}, {"3"}},
        {"Tidligere id", {"2", "3", "1", "4"}, {"3", "1"}, {"2", "3"}, {"3"}},
        {"Frister", {"2", "4", "1"}, {"1"}, {"2"}, {}},
        {"Alternativt nr", {"1", "4", "3", "2"}, {"3"}, {"3", "2"}, {"3"}},
        {"Eksternt ref.nr", {"4", "2", "1", "3"}, {"1", "3"}, {"2", "3"}, {"3"}},
        {"Arkivnr", {"1", "4", "3", "2"}, {"1", "3"}, {"3", "2"}, {"3"}},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        w.chooseTab(t.tab);
        filter(w, "Alle", "Alle");
        EXPECT_EQ(listOf(w).column(0), t.none) << "no person";
        filter(w, "Egne", "Alle");
        EXPECT_EQ(listOf(w).column(0), t.responsible) << "the responsible";
        filter(w, "Alle", "Egne");
        EXPECT_EQ(listOf(w).column(0), t.second) << "the second responsible";
        filter(w, "Egne", "Egne");
        EXPECT_EQ(listOf(w).column(0), t.both) << "both";
    }
    w.close();
}

// "Vis" narrows to one status, "Alle" shows every one; a responsible chosen in the drop list;
// "For én ansv." before any choice shows the assignments without a responsible.
TEST(AssignmentList, TheStatusAndOneChosenResponsible) {
    ListOffice office;
    office.employee({30, "Anne Berg", "ANNE", false});
    office.employee({40, "Ikke Ansvarlig", "IKKE", true, "I"});
    office.changeAssignment(4, [] { OPP.OPPSTATUS = "P"; });
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    auto* employees = static_cast<rv::ui::DropList*>(w.findKind(rv::ui::ControlKind::DropList, 1));
    {
        rv::RuntimeLock::Hold gui;
        ASSERT_EQ(employees->rows().size(), 3u) << "without the one who is not responsible";
        EXPECT_EQ(employees->rows()[0].columns[0], "Anne Berg");
        EXPECT_EQ(employees->rows()[0].fg, 0xFF0000) << "passive";
        EXPECT_EQ(employees->rows()[1].columns[0], "Kari Nordmann");
    }
    w.chooseTab("Ansvarlig").choose(responsibleOption(w), "For én ansv.");
    EXPECT_TRUE(list.column(0).empty()) << "no one chosen yet";
    w.chooseRow(employees, 3);  // Per Hansen
    EXPECT_EQ(list.column(0), (V{"2"}));
    w.choose(w.find("Vis"), "Passive");
    EXPECT_EQ(list.column(0), (V{"4"}));
    w.choose(w.find("Vis"), "Alle");
    EXPECT_EQ(list.column(0), (V{"2", "4"}));
    w.close();
}

// Urgent: a deadline not done at most two days ahead (passed ones too); the number, the texts of
// the assignment and the customer, the deadline, the responsible and the sort word in red, on
// silver while selected.
TEST(AssignmentList, UrgencyAtItsBoundary) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    const struct {
        long number;
        int deadline;
        long done;
        bool urgent;
    } cases[] = {{1, 2, 0, true}, {2, 3, 0, false}, {3, -5, 0, true}, {4, 1, 20, false}, {5, 0, 0, false}};
    for (const auto& c : cases) office.assignment({.number = c.number, .customer = 1010, .deadline = c.deadline, .done = c.done});
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const rv::ui::ListRow row = list.row(static_cast<int>(c.number));
        if (!c.urgent) {
            EXPECT_TRUE(row.cellFg.empty());
            continue;
        }
        ASSERT_EQ(row.cellFg.size(), 14u);
        for (int cell : {0, 1, 4, 5, 6, 12}) EXPECT_EQ(row.cellFg[static_cast<size_t>(cell)], 0xFF0000) << cell;
        for (int cell : {2, 3, 7, 13}) EXPECT_EQ(row.cellFg[static_cast<size_t>(cell)], rv::ui::kNoColor) << cell;
        EXPECT_EQ(row.selectedBg, 0xC0C0C0);
    }
    w.close();
}

// A locator of an order led by a person finds within that person's assignments; on "Frister" a
// digit steps through the deadlines' day numbers.
TEST(AssignmentList, LocatorsKeepInsideAPersonsRangeAndDigitsStepTheDeadlines) {
    ListOffice office;
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    w.chooseTab("Sort pr. beskrivelse Oppdrag");
    EXPECT_EQ(list.column(1), (V{"Charlie", "Delta"}));
    w.type(w.findKind(rv::ui::ControlKind::Entry, 2), "b");  // the tab's locator
    EXPECT_EQ(list.selected(1), "Charlie") << "not another person's Bravo";
    w.type(w.findKind(rv::ui::ControlKind::Entry, 2), "d");
    EXPECT_EQ(list.selected(1), "Delta");

    filter(w, "Alle", "Alle");
    w.chooseTab("Frister");
    EXPECT_EQ(list.column(0), (V{"2", "4", "1"}));
    const std::string first = std::to_string(rv::today() + 1).substr(0, 1);
    w.chooseRow(list.list, 1);
    w.key(list.list, first[0]);
    EXPECT_EQ(list.selected(), "4") << "one down, the same first digit";
    w.key(list.list, first[0]);
    EXPECT_EQ(list.selected(), "1");
    w.key(list.list, 'x');  // no digit: the first deadline at or above 0
    EXPECT_EQ(list.selected(), "2");
    w.close();
}

// Ny asks the form for a new assignment of no customer of its own, primed from the person filter
// (the form gives the user as responsible); Slett of another's assignment is refused where only
// the responsible may delete.
TEST(AssignmentList, NyPrimesAndSlettIsRefusedForAnothersAssignment) {
    ListOffice office;
    office.userOption("TBLOpp_VisA", "A");
    rvframe::GLO_OppLaasKunde = "J";
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Sort pr. beskrivelse Oppdrag");
    filter(w, "Egne", "Alle");
    w.press("&Ny");
    auto f = r.window("Oppdrag");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(rvframe::GLO_OppLaasKunde.clip(), "N");
    EXPECT_TRUE(f.enabled("Kunde/oppd.giver:"));
    EXPECT_EQ(f.shown("Ansvarlig:"), "Kari Nordmann");
    f.press("Avbryt");
    r.settle();

    GLOP.F.SLETT_OPP = "1";
    filter(w, "Alle", "Alle");
    w.chooseTab("Nummer");
    ShownList list = listOf(w);
    w.chooseRow(list.list, 2);  // responsible 20
    w.press("&Slett");
    expectMessage(r, " Kun ansvarlig kan slette Oppdrag", "Melding");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(office.storedAssignment(2));
    w.chooseRow(list.list, 1);  // the user's own
    w.press("&Slett");
    expectMessage(r, "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.", "",
                  button::Cancel);
    r.settle();
    EXPECT_TRUE(office.storedAssignment(1));
    w.close();
}

// The list tells the frame's thread as it opens and as it closes.
TEST(AssignmentList, TheFrameIsToldWhileTheListIsOpen) {
    ListOffice office;
    Robot r;
    rvframe::testing::FrameEvents frame(r);
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(frame.told(), (std::vector<int>{1029}));
    w.close();
    EXPECT_EQ(frame.told(), (std::vector<int>{1029, 1030}));
}

}  // namespace
}  // namespace rvassignments::testing
