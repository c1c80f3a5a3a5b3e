// The available-hours reports: the window's start, the rows of available and registered hours by
// kind of time, the groups with "Diff." and "Sum", "Bare sumlinjer", the page, and the PDF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/tests/budget_office.h"
#include "runtime/report/tests/printed.h"
#include "runtime/base/dates.h"

namespace rvbudget::testing {
namespace {

using rv::report::testing::Printed;

constexpr const char* kTitle = "Rapport disponible timer";
// One-based positions of the window's spin fields, as findKind counts them; the spins are found by
// position, so a new or moved spin in the window shifts these numbers.
enum SpinNo { Year = 1, PeriodFrom, PeriodTo };

// Each test gets a fresh office with the same rows, opens the window, sets its fields and compares
// the printed page as text. The figures are picked so that each exclusion shows: one that leaked
// in would change a sum that is compared exactly.
class HoursReports : public ::testing::Test {
protected:
    void SetUp() override {
        // The list starts in January, so this is 150 in March and 10 in April: the 160,00 of
        // "Vanlig tid".
        office.hours(1, 12, 2025, 10, {"0", "0", "150", "10", "0", "0", "0", "0", "0"});
        office.hours(2, 12, 2025, 40, {"0", "0", "0", "0", "0", "0", "20"});  // outside periods 1-5
        office.hours(3, 12, 2025, 70, {"0", "4"});                            // a category of no kind
        // Employee 20 has hours in September only, so a report for periods 1-5 must leave the
        // person out altogether, not print a row of zeros.
        office.hours(4, 20, 2025, 10, {"0", "0", "0", "0", "0", "0", "0", "0", "5"});
        office.hours(5, 12, 2026, 10, {"99"});
        long id = 1;
        // The two V rows of March must come out as one registered row of 140.
        office.transaction(id++, 2025, 3, 12, 0, 0, "V", "100");
        office.transaction(id++, 2025, 3, 12, 0, 0, "V", "40");
        office.transaction(id++, 2025, 3, 12, 0, 0, "M", "2");
        // S and R are both reported as "Sykdom": 8 in February and 7,50 in April give 15,50.
        office.transaction(id++, 2025, 2, 12, 0, 0, "S", "8");
        office.transaction(id++, 2025, 4, 12, 0, 0, "R", "7.5");
        office.transaction(id++, 2025, 4, 12, 0, 0, "A", "3");
        office.transaction(id++, 2025, 3, 12, 0, 0, "K", "1");
        // A kind without a checkbox is still reported, with a blank type and ahead of the named
        // kinds.
        office.transaction(id++, 2025, 1, 12, 0, 0, "X", "0.5");
        office.transaction(id++, 2025, 5, 77, 0, 0, "V", "1");  // a person missing from the register
        office.transaction(id++, 2025, 6, 12, 0, 0, "V", "9");  // after the last period
        office.transaction(id++, 2026, 1, 12, 0, 0, "V", "9");
    }
    // The year is handed over in GLO.TMP_ID, which the window takes as its starting year and
    // resets to 0.
    Robot::WindowRef open(long year = 2025) {
        r.start([=] {
            GLO.TMP_ID = year;
            DISRAPWIN();
        });
        auto w = r.window(kTitle);
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    static rv::ui::Control* spin(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Spin, n); }
    // `format` is the row of the report list: 1 available hours, 2 available against registered.
    // The last period is typed on every run because the window proposes the current month, which
    // would make the figures depend on the day the test runs.
    bool run(Robot::WindowRef& w, int format, int to = 5) {
        w.chooseRow(w.findKind(ControlKind::DropList), format);
        w.type(spin(w, PeriodTo), std::to_string(to));
        w.press("&OK");
        return printed.print(r);
    }
    // The page is split at 1250, so that headings and the selection text stay out of the exact
    // comparison of the rows.
    V body() const { return printed.lines(1250, 7800); }
    V header() const { return printed.lines(0, 1250); }

    // Declared first, so the office is built before the robot and destroyed after it.
    BudgetOffice office;
    Printed printed;
    Robot r;
};

TEST_F(HoursReports, TheWindowsStart) {
    auto w = open();
    EXPECT_EQ(GLO.TMP_ID, 0);
    EXPECT_EQ(shownOf(w.findKind(ControlKind::DropList)), "Disponible timer");
    EXPECT_EQ(trimmed(w.shown(spin(w, Year))), "2025");
    EXPECT_EQ(trimmed(w.shown(spin(w, PeriodFrom))), "1");
    EXPECT_EQ(trimmed(w.shown(spin(w, PeriodTo))), std::to_string(rv::monthOf(rv::today())));
    for (const char* on : {"Vanlig", "Mertid", "Overtid", "Ferie", "Sykdom"}) EXPECT_EQ(w.shown(on), "1") << on;
    EXPECT_EQ(w.shown("Avspasering"), "0");
    w.type("Person:", "20");
    EXPECT_EQ(shownOf(w.findKind(ControlKind::Entry, 2)), "Ola Hansen");
    // A number missing from the register must also clear the name left by the previous one.
    w.type("Person:", "77");
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 2))), "");
    w.press("&Avbryt");
}

TEST_F(HoursReports, AvailableHours) {
    auto w = open();
    ASSERT_TRUE(run(w, 1));
    // Blank cells are not in the text, so "4,00 | 4,00" is the sum and February, not January and
    // February. The total is 160 + 4 = 164.
    EXPECT_EQ(body(), (V{"12 | Kari Nordmann | Vanlig tid | 160,00 | 150,00 | 10,00", "12 | Kari Nordmann | 4,00 | 4,00",
                         "Sum | Kari Nordmann | 164,00 | 4,00 | 150,00 | 10,00", "Totalt: | 164,00 | 4,00 | 150,00 | 10,00"}));
    const V head = header();
    // "Sykdom" is ticked here too, but this format does not list it; the other format does.
    EXPECT_EQ(head[0], "Disponible timer");
    EXPECT_EQ(head[1], "Periode 1 - 5 2025 | Vanlig tid  Mertid  Overtid  Ferie");
    EXPECT_EQ(head[3], "Person | Type | Sum | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12");
    const auto& doc = printed.document();
    EXPECT_EQ(doc.orientation, rv::report::Orientation::Landscape);
    const rv::report::Item* name = doc.pages[0].findText("Kari Nordmann");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font.name, "MS Sans Serif");
    EXPECT_EQ(name->font.size, 8);
    EXPECT_EQ(r.openWindows(), V{kTitle}) << "the window stays for further runs";
    w.press("&Avbryt");
}

// The registered hours, negative beside the available ones in sorted place: kind 0 first, each
// kind's "Diff.", the person's "Sum"; expenses never, time off in lieu only with its box.
TEST_F(HoursReports, AvailableAgainstRegisteredHours) {
    auto w = open();
    ASSERT_TRUE(run(w, 2));
    // Registered hours are negative, so each "Diff." is a plain sum: 160 - 140 = 20. For Kari:
    // -0,50 + 20 - 2 - 15,50 + 4 = 6,00; with the -1,00 of person 77 the total is 5,00.
    const V expected = {
        "12 | Kari Nordmann | Reg. | -0,50 | -0,50",
        "12 Kari Nordmann | Diff. | -0,50 | -0,50",
        "12 | Kari Nordmann | Vanlig tid | Disp. | 160,00 | 150,00 | 10,00",
        "12 | Kari Nordmann | Vanlig tid | Reg. | -140,00 | -140,00",
        "12 Kari Nordmann | Vanlig tid | Diff. | 20,00 | 10,00 | 10,00",
        "12 | Kari Nordmann | Mertid | Reg. | -2,00 | -2,00",
        "12 Kari Nordmann | Mertid | Diff. | -2,00 | -2,00",
        "12 | Kari Nordmann | Sykdom | Reg. | -15,50 | -8,00 | -7,50",
        "12 Kari Nordmann | Sykdom | Diff. | -15,50 | -8,00 | -7,50",
        "12 | Kari Nordmann | Disp. | 4,00 | 4,00",
        "12 Kari Nordmann | Diff. | 4,00 | 4,00",
        "Sum | Kari Nordmann | 6,00 | -0,50 | -4,00 | 8,00 | 2,50",
        "77 | Vanlig tid | Reg. | -1,00 | -1,00",
        "77 | Vanlig tid | Diff. | -1,00 | -1,00",
        "Sum | -1,00 | -1,00",
        "Totalt: | 5,00 | -0,50 | -4,00 | 8,00 | 2,50 | -1,00",
    };
    EXPECT_EQ(body(), expected);
    EXPECT_EQ(header()[1], "Periode 1 - 5 2025 | Vanlig tid  Mertid  Overtid  Ferie  Sykdom");
    EXPECT_EQ(header()[3], "Person | Type | Fra | Sum | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12");
    const std::string pdf = printed.pdfText();
    for (const char* text : {"Disponible/registrerte timer", "Diff.", "-140,00", "Totalt:", "Side 1"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;

    // "Bare sumlinjer": the footers only, with the same figures.
    w.tick("Bare sumlinjer", true);
    ASSERT_TRUE(run(w, 2));
    // Derived from the full report, so both runs are held to the same figures: 9 of the 16 lines
    // remain.
    V footers;
    for (const auto& l : expected)
        if (l.find("Diff.") != std::string::npos || l.find("Sum") == 0 || l.find("Totalt:") == 0) footers.push_back(l);
    EXPECT_EQ(body(), footers);

    // Avspasering shown, Sykdom and Vanlig not; one person.
    w.tick("Bare sumlinjer", false).tick("Avspasering", true).tick("Sykdom", false).tick("Vanlig", false).type("Person:", "12");
    ASSERT_TRUE(run(w, 2));
    EXPECT_EQ(body(), (V{"12 | Kari Nordmann | Reg. | -0,50 | -0,50", "12 Kari Nordmann | Diff. | -0,50 | -0,50",
                         "12 | Kari Nordmann | Mertid | Reg. | -2,00 | -2,00", "12 Kari Nordmann | Mertid | Diff. | -2,00 | -2,00",
                         "12 | Kari Nordmann | Avspasering | Reg. | -3,00 | -3,00",
                         "12 Kari Nordmann | Avspasering | Diff. | -3,00 | -3,00", "12 | Kari Nordmann | Disp. | 4,00 | 4,00",
                         "12 Kari Nordmann | Diff. | 4,00 | 4,00", "Sum | Kari Nordmann | -1,50 | -0,50 | 4,00 | -2,00 | -3,00",
                         "Totalt: | -1,50 | -0,50 | 4,00 | -2,00 | -3,00"}));
    EXPECT_EQ(header()[1], "Periode 1 - 5 2025 | Person 12 Kari Nordmann | Mertid  Overtid  Ferie  Avspasering");
    w.press("&Avbryt");
}

// A first period after the last, or a year without rows: no report and no message, in both formats.
TEST_F(HoursReports, AnEmptySelectionGivesNoReport) {
    for (int format : {1, 2}) {
        SCOPED_TRACE(format);
        auto w = open(2024);
        // Counted before both attempts, so the one check further down covers the year without rows
        // and the reversed periods.
        const size_t before = printed.jobs();
        w.chooseRow(w.findKind(ControlKind::DropList), format);
        w.press("&OK");
        r.settle();
        // 2025 has rows, so only the reversed periods can make this selection empty.
        w.type(spin(w, Year), "2025").type(spin(w, PeriodFrom), "5").type(spin(w, PeriodTo), "3");
        w.press("&OK");
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(printed.jobs(), before);
        EXPECT_EQ(r.openWindows(), V{kTitle});
        EXPECT_TRUE(w.visible("&OK"));
        w.press("&Avbryt");
        // Lets the window close before the next format opens one with the same title.
        r.settle();
    }
}

}  // namespace
}  // namespace rvbudget::testing
