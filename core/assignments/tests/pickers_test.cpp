// The assignment selections: the overview by status and responsible in its three orders, what it
// leaves in the buffers chosen and cancelled, urgency; the active assignments of one customer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/tests/register_office.h"

namespace rvassignments::testing {
namespace {

using V = std::vector<std::string>;

struct Picked {
    std::atomic<int> response{-1};
    std::atomic<long> number{-1}, customer{-1}, responsible{-1};
};

void startPicker(Robot& r, Picked& p, void (*picker)(), std::function<void()> prime = {}) {
    r.start([&p, picker, prime] {
        OPPDRAG.table().clearRecord();
        if (prime) prime();
        GlobalRequest = 4;
        picker();
        p.response = GlobalResponse;
        p.number = static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt());
        p.customer = KUN.KUNDENUMMER;
        p.responsible = ANS.ANSATTNR;
    });
}

class PickerOffice : public RegisterOffice {
public:
    PickerOffice() {
        customer(1010, "Fjellbakken AS", "FJELL");
        customer(1020, "Nordlys AS", "NORD");
        employee({30, "Anne Berg", "ANNE", false});
        assignment({.number = 1, .customer = 1010, .text = "Delta", .sort = "B", .responsible = 12, .deadline = 2});
        assignment({.number = 2, .customer = 1020, .text = "Alfa", .sort = "A", .responsible = 20, .deadline = 3});
        assignment({.number = 3, .customer = 1010, .text = "Charlie", .sort = "C", .responsible = 12});
        assignment({.number = 4, .customer = 1010, .text = "Bravo", .sort = "D", .responsible = 12, .status = "P"});
        assignment({.number = 5, .customer = 1010, .text = "Echo", .sort = "E", .responsible = 30});
    }
};

// Without a stored choice: the user's own active assignments by description; the other orders and
// "Alle"; a passive employee is not offered but his assignments show under "Alle". Velg leaves the
// assignment whole with its customer and responsible; urgent rows are marked.
TEST(AssignmentOverview, OwnActiveByDescriptionAndTheOtherOrders) {
    PickerOffice office;
    Robot r;
    Picked p;
    startPicker(r, p, VELGOPPDRAG3);
    auto w = r.window("Oppdragoversikt...");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    EXPECT_EQ(list.column(1), (V{"Charlie", "Delta"}));
    EXPECT_EQ(list.row(2).cellFg.size(), 9u) << "Delta is due the day after tomorrow";
    EXPECT_TRUE(list.row(1).cellFg.empty());
    w.chooseTab("Sort pr nr");
    EXPECT_EQ(list.column(0), (V{"1", "3"}));
    w.chooseTab("Sort pr. navn Kunde");
    EXPECT_EQ(list.column(0), (V{"1", "3"}));
    w.choose(w.find("Ansvarlig"), "Alle");
    EXPECT_EQ(list.column(0), (V{"2", "1", "3", "5"})) << "by sort word";
    w.choose(w.find("Vis"), "Passive");
    EXPECT_EQ(list.column(0), (V{"4"}));
    w.choose(w.find("Vis"), "Aktive");
    auto* employees = static_cast<rv::ui::DropList*>(w.findKind(rv::ui::ControlKind::DropList));
    {
        rv::RuntimeLock::Hold gui;
        ASSERT_EQ(employees->rows().size(), 2u) << "active only";
        EXPECT_FALSE(employees->enabled());
    }
    w.choose(w.find("Ansvarlig"), "For èn ansv.");
    w.chooseRow(employees, 2);  // Per Hansen
    EXPECT_EQ(list.column(0), (V{"2"}));
    w.pressDefault();
    r.settle();
    EXPECT_EQ(p.response, 1);
    EXPECT_EQ(p.number, 2);
    EXPECT_EQ(p.customer, 1020);
    EXPECT_EQ(p.responsible, 20);
}

// It opens at the buffer's description; cancelled, the answer is 2 and the buffer holds the row
// selected last. With the stored "F" the option shows it but the list keeps to the user.
TEST(AssignmentOverview, WhereItOpensAndWhatCancellingLeaves) {
    PickerOffice office;
    office.userOption("TBLOpp_VisA", "F");
    Robot r;
    Picked p;
    startPicker(r, p, VELGOPPDRAG3, [] {
        OPP.OPPDRAGTXT = "Delta";
        OPP.OPPDRAGNR = 1;
    });
    auto w = r.window("Oppdragoversikt...");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(listOf(w).selected(1), "Delta");
    EXPECT_EQ(listOf(w).column(1), (V{"Charlie", "Delta"}));
    EXPECT_EQ(w.shown("Ansvarlig"), "For èn ansv.");
    w.close();
    r.settle();
    EXPECT_EQ(p.response, 2);
    EXPECT_EQ(p.number, 1) << "the row selected last";
}

// The active assignments of one customer by number, opening at the buffer's number; a typed digit
// steps through the numbers; a customer without active assignments gives an empty list.
TEST(CustomerAssignments, TheCustomersActiveOnesFromTheBuffersNumber) {
    PickerOffice office;
    office.assignment({.number = 12, .customer = 1010, .text = "Tolv"});
    office.assignment({.number = 21, .customer = 1020, .text = "Annen kunde"});
    Robot r;
    Picked p;
    startPicker(r, p, VELGOPPDRAG, [] {
        rvframe::GLO_VelgKunde = 1010;
        OPP.OPPDRAGNR = 3;
    });
    auto w = r.window("Velg Oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    EXPECT_EQ(list.column(0), (V{"1", "3", "5", "12"})) << "not passive 4, not another customer's";
    EXPECT_EQ(list.selected(), "3");
    w.key(list.list, '1');
    EXPECT_EQ(list.selected(), "1") << "the first at or above 1";
    w.key(list.list, '5');
    EXPECT_EQ(list.selected(), "5");
    w.key(list.list, '1');
    w.key(list.list, '1');
    EXPECT_EQ(list.selected(), "1") << "down to 3, which does not begin with 1: the first at or above 1 again";
    w.chooseRow(list.list, 4);
    w.pressDefault();
    r.settle();
    EXPECT_EQ(p.response, 1);
    EXPECT_EQ(p.number, 12);

    startPicker(r, p, VELGOPPDRAG, [] { rvframe::GLO_VelgKunde = 999; });
    w = r.window("Velg Oppdrag");
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(listOf(w).column(0).empty());
    w.close();
    r.settle();
    EXPECT_EQ(p.response, 2);
}

}  // namespace
}  // namespace rvassignments::testing
