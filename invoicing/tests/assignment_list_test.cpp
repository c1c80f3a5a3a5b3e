// The invoicing program's assignment list: only active assignments on every tab, the customer tab
// set up from the highlighted assignment and by KUNVALG (a cancelled choice keeps it), characters
// typed there going to the number search, a nine-digit number found by its number, an empty list.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/registers/assignment_list.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;

std::string trimmedAssignmentList(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

struct Answer {
    std::atomic<int> response{0};
    std::atomic<long long> chosen{0};
    std::atomic<long> customer{0};
};

class AssignmentList : public ::testing::Test {
protected:
    AssignmentList() {
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        for (long c : {45L, 46L})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = c;
                KUN.KUNDENAVN = "Kunde " + std::to_string(c);
            });
    }
    ~AssignmentList() override { rv::unregisterProcedure("KUNVALG"); }

    static void assignment(long long number, long customer, const char* status = "A") {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = Dec(number);
            OPP.OPPDRKND = customer;
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(number);
            OPP.OPPKORT = "K" + std::to_string(number % 1000);
            OPP.OPPSTATUS = status;
        });
    }

    Robot::WindowRef open(long long at) {
        r.start([this, at] {
            rvint::TableUse use{OPPDRAG, KUNKART};
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = Dec(at);
            GlobalRequest = 4;
            OPPDRAGVALG();
            answer.response = GlobalResponse;
            answer.chosen = Dec(OPP.OPPDRAGNR).toInt();
            answer.customer = KUN.KUNDENUMMER;
        });
        return r.window("Velg Oppdrag (kun aktive vises...)");
    }

    std::vector<std::string> numbers(Robot::WindowRef& w) {
        std::vector<std::string> out;
        for (const std::string& c : w.cells(w.findKind(ControlKind::List), 0)) out.push_back(trimmedAssignmentList(c));
        return out;
    }

    testing::FaktOffice office;
    Robot r;
    Answer answer;
};

// Switching to the customer tab with 120 of customer 45 highlighted shows 45's active assignments
// with 120 highlighted; a cancelled KUNVALG keeps them, a chosen customer shows that customer's.
TEST_F(AssignmentList, TheCustomerTabFollowsTheHighlightedAssignmentAndKunvalg) {
    for (long long n : {7LL, 9LL, 120LL}) assignment(n, 45);
    assignment(8, 45, "P");
    assignment(121, 46);
    long answerWith = 0;
    int calls = 0;
    rv::registerProcedure("KUNVALG", [&] {
        ++calls;
        KUN.KUNDENUMMER = answerWith ? answerWith : 46;  // a cancelled list leaves what it showed
        GlobalResponse = answerWith ? 1 : 2;
    });
    auto w = open(120);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(numbers(w), (std::vector<std::string>{"7", "9", "120", "121"})) << "the passive 8 is not listed";
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(trimmedAssignmentList(w.selectedCell(list, 0)), "120");
    w.chooseTab("Oppdrag for en kunde");
    EXPECT_EQ(numbers(w), (std::vector<std::string>{"7", "9", "120"}));
    EXPECT_EQ(trimmedAssignmentList(w.selectedCell(list, 0)), "120");
    w.press(" Velg Kunde");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(numbers(w), (std::vector<std::string>{"7", "9", "120"})) << "cancelled: the same customer";
    answerWith = 46;
    w.press(" Velg Kunde");
    EXPECT_EQ(numbers(w), std::vector<std::string>{"121"});
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(answer.response, 1);
    EXPECT_EQ(answer.chosen, 121);
    EXPECT_EQ(answer.customer, 46);
}

// "7" typed on the customer tab brings "Sort pr. nr" to the front with "7" in its search field;
// completing it highlights 7 or the next higher active one. The number search takes the whole
// width of an assignment number: a nine-digit one is found by its number.
TEST_F(AssignmentList, TheNumberSearchTakesTypedDigitsAndNineDigitNumbers) {
    assignment(5, 45);
    assignment(8, 45);
    assignment(202500017, 46);
    assignment(6, 45, "P");
    auto w = open(5);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.chooseTab("Oppdrag for en kunde");
    w.key(list, '7');
    {
        rv::RuntimeLock::Hold gui;
        auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->selected(), 1);
    }
    EXPECT_EQ(trimmedAssignmentList(w.shown("Søk nr :")), "7");
    w.type("Søk nr :", "7");
    EXPECT_EQ(trimmedAssignmentList(w.selectedCell(list, 0)), "8");
    w.type("Søk nr :", "202500017");
    EXPECT_EQ(trimmedAssignmentList(w.selectedCell(list, 0)), "202500017");
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(answer.response, 1);
    EXPECT_EQ(answer.chosen, 202500017);
    EXPECT_EQ(answer.customer, 46);
}

// Without an active assignment the search field is disabled and Velg does nothing; the customer's
// button still opens KUNVALG.
TEST_F(AssignmentList, AnEmptyListChoosesNothing) {
    assignment(3, 45, "P");
    int calls = 0;
    rv::registerProcedure("KUNVALG", [&] {
        ++calls;
        GlobalResponse = 2;
    });
    auto w = open(0);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(numbers(w).empty());
    EXPECT_FALSE(w.enabled("Søk nr :"));
    w.press("&Velg");
    r.settle();
    EXPECT_FALSE(r.openWindows().empty()) << "the list stays open";
    w.chooseTab("Oppdrag for en kunde");
    w.press(" Velg Kunde");
    EXPECT_EQ(calls, 1);
    w.close();
    r.settle();
    EXPECT_EQ(answer.response, 2);
}

}  // namespace
}  // namespace rvfakt
