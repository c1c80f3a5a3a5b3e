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

struct Chosen {
    std::atomic<int> response{0};
    std::atomic<long> employee{-1};
};

void startList(Robot& r, void (*list)(), Chosen& chosen, int request = 4) {
    r.start([list, &chosen, request] {
        rvint::TableUse use{ANSKART};
        ANSKART.table().clearRecord();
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
    w.chooseRow(list, 2).press("&Velg");
    r.settle();
    EXPECT_EQ(chosen.response, 1);
    EXPECT_EQ(chosen.employee, 13);
}

TEST(EmployeeLists, TheFirstOffersActiveEmployeesOnly) {
    StaffOffice office;
    office.employee(13, "Per Passiv", false);
    Robot r;
    struct Case {
        bool choose;
        int response;
    };
    for (Case c : {Case{false, 2}, Case{true, 1}}) {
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

}  // namespace
}  // namespace rvframe::testing
