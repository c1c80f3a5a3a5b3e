// "Velg person": the active employees only, or every employee with the passive ones in red.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/frame/staff/staff.h"
#include "core/frame/staff/tests/staff_office.h"
#include "runtime/ui/headless.h"

namespace rvframe::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::Robot;

// Written by the list's thread and read by the test's, hence the atomics. The employee starts at
// -1 so that a list that never returned differs from one that left the buffer at 0.
struct Chosen {
    std::atomic<int> response{0};
    std::atomic<long> employee{-1};
};

// Runs a list the way a caller would, with the request and the buffer set first and the answer
// copied out after it returns. The default request 4 opens it in select mode. `chosen` is held by
// reference, so the caller must close the window and settle before reading it or letting it go out
// of scope.
void startList(Robot& r, void (*list)(), Chosen& chosen, int request = 4, long preset = 0) {
    r.start([list, &chosen, request, preset] {
        rvint::TableUse use{ANSKART};
        ANSKART.table().clearRecord();
        // The preset goes in after clearRecord, which would otherwise wipe it.
        ANS.ANSATTNR = preset;
        GlobalRequest = request;
        list();
        chosen.response = GlobalResponse;
        chosen.employee = ANS.ANSATTNR;
    });
}

TEST(EmployeeLists, TheSecondShowsPassiveEmployeesInRedAndLetsThemBeChosen) {
    StaffOffice office;
    office.employee(12, "Kari Nordmann");
    office.employee(13, "Per Passiv", false);
    Robot r;
    Chosen chosen;
    startList(r, VELGANSATT2, chosen);
    auto w = r.window("Velg person");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List));
    {
        rv::RuntimeLock::Hold lock;
        ASSERT_EQ(list->rows().size(), 2u);
        EXPECT_EQ(list->rows()[0].fg, rv::ui::kNoColor);  // Kari, by sort name
        EXPECT_EQ(list->rows()[1].fg, 0xFF0000);
    }
    // chooseRow counts from 1 while rows() counts from 0, so row 2 is rows()[1], the passive
    // employee 13.
    w.chooseRow(list, 2).press("&Velg");
    r.settle();
    EXPECT_EQ(chosen.response, 1);
    EXPECT_EQ(chosen.employee, 13);
}

TEST(EmployeeLists, TheFirstOffersActiveEmployeesOnly) {
    StaffOffice office;
    // The only employee is passive, so this list has no rows.
    office.employee(13, "Per Passiv", false);
    Robot r;
    struct Case {
        bool choose;
        int response;
    };
    for (Case c : {Case{false, 2}, Case{true, 1}}) {
        // A new Chosen for each pass keeps the first answer from satisfying the second check.
        Chosen chosen;
        startList(r, VELGANSATT1, chosen);
        auto w = r.window("Velg person");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(shownOf(w.findKind(ControlKind::List)), "");
        EXPECT_FALSE(w.enabled("Søk:")) << "the locator waits for rows";
        if (c.choose) w.press("&Velg");
        else w.close();
        r.settle();
        EXPECT_EQ(chosen.response, c.response);
        EXPECT_EQ(chosen.employee, 0) << "the buffer as the empty page left it";
    }
}

// VELGANS: the active employees by number. A digit goes to the first active number not below its
// value; the same digit again steps down while the numbers start with it, and back to that first
// row when the next one does not; a letter goes to the lowest number.
TEST(EmployeeLists, ByNumberADigitFindsTheFirstNumberNotBelowIt) {
    StaffOffice office;
    for (long nr : {10, 12, 30, 31, 45}) office.employee(nr, "Ansatt " + std::to_string(nr));
    office.employee(13, "Per Passiv", false);
    Robot r;
    Chosen chosen;
    startList(r, VELGANS, chosen, 4, 13);  // a passive employee preset: the next active one
    auto w = r.window("Velg person (kun aktive vises)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List));
    // Numbers are shown padded on the left, as in "  10", so the blanks are stripped before
    // comparing.
    auto selected = [&] {
        std::string s = shownOf(list);
        return s.erase(0, s.find_first_not_of(' '));
    };
    // 13 is passive, and the next active number above it is 30.
    EXPECT_EQ(selected(), "30");
    {
        rv::RuntimeLock::Hold lock;
        ASSERT_EQ(list->rows().size(), 5u) << "the passive employee is not listed";
    }
    struct Case {
        int key;
        std::string selected;
    };
    // Each key starts from the row the previous one left, so the order matters. From 30, '3' steps
    // to 31; the next number, 45, does not start with 3, so '3' goes back to 10, the first number
    // not below 3. '1' steps to 12, and again returns to 10 because 30 does not start with 1. '4'
    // and 'K' both end at 10.
    const Case cases[] = {{'3', "31"}, {'3', "10"}, {'1', "12"}, {'1', "10"}, {'4', "10"}, {'K', "10"}};
    for (const Case& c : cases) {
        w.key(list, c.key);
        EXPECT_EQ(selected(), c.selected) << static_cast<char>(c.key);
    }
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(chosen.response, 1);
    EXPECT_EQ(chosen.employee, 10);

    Chosen browsing;
    // Request 0 opens the list for browsing, and the preset 30 is not used as the starting row.
    startList(r, VELGANS, browsing, 0, 30);
    auto b = r.window("Velg person (kun aktive vises)");
    EXPECT_FALSE(b.visible("&Velg")) << "Velg only in select mode";
    EXPECT_EQ(shownOf(b.findKind(ControlKind::List)), "  10") << "outside select mode the list starts at the lowest number";
    b.close();
    r.settle();
    EXPECT_EQ(browsing.response, 2);
}

TEST(EmployeeLists, ByNumberVelgOnAnEmptyListAnswersWithTheBufferCleared) {
    StaffOffice office;
    office.employee(13, "Per Passiv", false);
    Robot r;
    Chosen chosen;
    startList(r, VELGANS, chosen, 4, 13);
    auto w = r.window("Velg person (kun aktive vises)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Velg");
    r.settle();
    // Choosing on an empty list still answers 1, with number 0 instead of the preset 13. Response
    // 1 alone therefore does not prove that an employee was picked.
    EXPECT_EQ(chosen.response, 1);
    EXPECT_EQ(chosen.employee, 0);
}

}  // namespace
}  // namespace rvframe::testing
