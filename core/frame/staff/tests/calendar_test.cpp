// The date picker, driven as a user would: keys, spin boxes, clicks on day cells.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/staff/register.h"
#include "core/frame/staff/staff.h"
#include "core/frame/staff/tests/staff_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "rvdb/globals.h"
#include "runtime/ui/event.h"
#include "runtime/ui/headless.h"

namespace rvframe::testing {
namespace {

using rv::makeDate;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace key = rv::ui::key;

// The most cells a month can need: six blanks before a first day on a Sunday, plus 31 days.
constexpr int kCells = 37;

// The calendar running on its own thread, and what it returned.
struct Picker {
    Robot r;
    // Stays -1 until CALENDAR returns, so a test can tell an open calendar from a finished one.
    std::atomic<int32_t> result{-1};
    Robot::WindowRef w{r.window("", Robot::Timeout{0})};

    // Starts the calendar, then waits for a window with the expected title, so each construction
    // also checks the month and year it opens on.
    Picker(int32_t start, const std::string& title) {
        r.start([this, start] { result = CALENDAR(start); });
        w = r.window(title);
        EXPECT_TRUE(w.ok()) << r.lastError();
    }
    // Cells count from 0 here, while findKind counts from 1, hence the added one. It relies on the
    // day cells being the window's first buttons.
    rv::ui::Control* cell(int k) { return w.findKind(ControlKind::Button, k + 1); }
    std::vector<std::string> cells() {
        std::vector<std::string> out;
        for (int k = 0; k < kCells; ++k) out.push_back(shownOf(cell(k)));
        return out;
    }
    // The indexes of the cells with a background colour of their own. The lock is held because the
    // controls are read directly while the calendar runs on another thread.
    std::vector<int> marked() {
        rv::RuntimeLock::Hold lock;
        std::vector<int> out;
        for (int k = 0; k < kCells; ++k)
            if (cell(k)->background() != rv::ui::kNoColor) out.push_back(k);
        return out;
    }
    // The number in the last cell that isn't blank, which is the length of the month shown; 0 if
    // all are blank.
    int lastDay() {
        int last = 0;
        for (const std::string& s : cells())
            if (!s.empty()) last = std::stoi(s);
        return last;
    }
    std::string title() { return w.title(); }
};

TEST(Calendar, OpensOnTheStartDateMarkedAndPagesByYear) {
    Picker p(makeDate(15, 3, 2006), "Mars 2006");
    // 1 March 2006 is a Wednesday: the third cell.
    EXPECT_EQ(p.cells()[2], "1");
    // The 1st is at index 2, so the 15th is at 2 + 14 = 16, the same index the mark must have.
    EXPECT_EQ(p.cells()[16], "15");
    EXPECT_EQ(p.marked(), std::vector<int>{16});
    p.w.key(p.cell(0), key::PageDown);
    EXPECT_EQ(p.title(), "Mars 2007");
    EXPECT_TRUE(p.marked().empty()) << "the mark goes with the first change of month or year";
    // Pressed by its caption: the day is taken in the year paged to, 2007, not in the start year.
    p.w.press("1");
    EXPECT_EQ(p.result, makeDate(1, 3, 2007));
}

TEST(Calendar, TodayWhenStartedWithoutADateAndLeavingReturnsTheStart) {
    // Fixes today's date, so that a start of 0 has a known month and a known result.
    rv::FixedNow now(makeDate(20, 5, 2010));
    {
        Picker p(0, "Mai 2010");
        EXPECT_EQ(p.marked().size(), 1u);
        // Moves on a month before leaving, to show that Escape returns the start date and not a
        // day in the month on view.
        p.w.key(p.cell(0), key::Right);
        p.w.key(p.cell(0), key::Escape);
        EXPECT_EQ(p.result, makeDate(20, 5, 2010));
    }

    Picker q(makeDate(20, 5, 2010), "Mai 2010");
    // 1 May 2010 is a Saturday, index 5, so cell 0 is blank.
    q.w.press(q.cell(0));  // a blank cell does nothing
    EXPECT_TRUE(q.w.ok());
    // Still -1: the press did not end the calendar. Closing the window below then gives the start
    // date, as Escape did above.
    EXPECT_EQ(q.result, -1);
    q.w.close();
    EXPECT_EQ(q.result, makeDate(20, 5, 2010));
}

// Left and Up go back a month, Right and Down go forward, and PageUp goes back a year. A typed
// month may also run over: 13 in 2006 becomes January 2007, and 0 becomes December 2005.
TEST(Calendar, MonthsWrapIntoTheNeighbouringYears) {
    struct Case {
        int32_t start;
        std::string opens;
        int code;  // a key, or 0 for a month typed into the spin box
        std::string month;
        std::string title;
    };
    const Case cases[] = {
        {makeDate(10, 12, 2006), "Desember 2006", key::Right, "", "Januar 2007"},
        {makeDate(10, 12, 2006), "Desember 2006", key::Down, "", "Januar 2007"},
        {makeDate(10, 1, 2006), "Januar 2006", key::Left, "", "Desember 2005"},
        {makeDate(10, 1, 2006), "Januar 2006", key::Up, "", "Desember 2005"},
        {makeDate(10, 6, 2006), "Juni 2006", key::PageUp, "", "Juni 2005"},
        {makeDate(10, 11, 2006), "November 2006", 0, "13", "Januar 2007"},
        {makeDate(10, 2, 2006), "Februar 2006", 0, "0", "Desember 2005"},
    };
    for (const Case& c : cases) {
        Picker p(c.start, c.opens);
        // The key goes to the first cell whether or not it shows a day.
        if (c.code) p.w.key(p.cell(0), c.code);
        else p.w.type("Måned", c.month);
        EXPECT_EQ(p.title(), c.title) << c.month << " " << c.code;
        p.w.close();
    }
}

TEST(Calendar, FebruaryHasTwentyNineDaysInGregorianLeapYearsOnly) {
    // 2000 is divisible by 400 and keeps its leap day; 1900 is divisible by 100 only and does not.
    // 2099 is the last year the calendar accepts.
    const std::pair<int, int> years[] = {{2000, 29}, {2004, 29}, {1900, 28}, {2001, 28}, {2099, 28}};
    for (auto [year, days] : years) {
        Picker p(makeDate(1, 2, year), "Februar " + std::to_string(year));
        EXPECT_EQ(p.lastDay(), days) << year;
        p.w.close();
    }
}

// The widest layout: the 1st is at index 6, so the 31st falls at 6 + 30 = 36, the last of the 37
// cells. A smaller grid would lose that day.
TEST(Calendar, AMonthBeginningOnASundayFillsTheThirtySeventhCell) {
    Picker p(makeDate(1, 10, 2006), "Oktober 2006");  // 1 October 2006 is a Sunday
    std::vector<std::string> cells = p.cells();
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 6), std::vector<std::string>(6, ""));
    EXPECT_EQ(cells[6], "1");
    EXPECT_EQ(cells[36], "31");
    p.w.press("31");
    EXPECT_EQ(p.result, makeDate(31, 10, 2006));
}

// A year beyond the range brings a message, and the calendar then shows the nearest limit with the
// month kept: 2100 typed in July 2050 gives July 2099. Paging back from 1801 stays at 1801.
TEST(Calendar, YearsOutsideItsRangeAreToldAndHeldAtTheLimit) {
    struct Case {
        int32_t start;
        std::string opens;
        bool typed;
        std::string year, text, title;
    };
    const Case cases[] = {
        {makeDate(5, 7, 1801), "Juli 1801", false, "", "You cannot use the calendar for\r\ndates before the year 1801", "Juli 1801"},
        {makeDate(5, 7, 2050), "Juli 2050", true, "2100", "You cannot use the calendar for\r\ndates after the year 2099", "Juli 2099"},
        {makeDate(5, 7, 2050), "Juli 2050", true, "1750", "You cannot use the calendar for\r\ndates before the year 1801", "Juli 1801"},
    };
    for (const Case& c : cases) {
        Picker p(c.start, c.opens);
        if (c.typed) p.w.type("År", c.year);
        else p.w.key(p.cell(0), key::PageUp);
        // The message has to be answered before the title is checked, since the limit is asserted
        // as what the calendar shows afterwards.
        auto m = p.r.nextMessage();
        ASSERT_TRUE(m.ok()) << c.year;
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caption(), "Date Out Of Range");
        EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
        m.answer(rv::ui::button::Ok);
        EXPECT_EQ(p.title(), c.title);
        p.w.close();
    }
}

// By name, for the registers that call it so: it starts at the date in GLO:RetVal and leaves the
// day picked there, or the date it was given when the user leaves.
TEST(Calendar, ByNameItTakesAndLeavesItsDateInRetVal) {
    // The procedure is found by name below, so the names must be registered first.
    staff::registerProcedures();
    for (const bool pick : {true, false}) {
        Robot r;
        rvdb::GLO.RetVal = makeDate(15, 3, 2006);
        r.start([] { rv::findProcedure("CALENDAR")(); });
        auto w = r.window("Mars 2006");
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (pick) w.press("20");
        else w.close();
        // Waits for the started procedure to finish, because RetVal receives its result only after
        // the calendar has returned.
        r.settle();
        EXPECT_EQ(rvdb::GLO.RetVal, pick ? makeDate(20, 3, 2006) : makeDate(15, 3, 2006));
    }
    // Leaves no date behind for a later test that reads RetVal.
    rvdb::GLO.RetVal = 0;
}

// KALENDER, the same window for a date field: an empty date left with Esc stays empty (CALENDAR
// gives today); a day picked fills it; a date left as it came.
TEST(Calendar, KalenderLeavesAnEmptyDateEmptyOnEscape) {
    staff::registerProcedures();
    // An empty date still opens on today's month, so the title "Mai 2010" and the picked 3 May
    // 2010 both depend on this fixed day.
    rv::FixedNow now(makeDate(20, 5, 2010));
    const struct {
        int32_t start;
        bool pick;
        int32_t left;
    } cases[] = {{0, false, 0}, {0, true, makeDate(3, 5, 2010)}, {makeDate(15, 3, 2006), false, makeDate(15, 3, 2006)}};
    // The first case sets KALENDER apart: started at 0 and left with Escape, it gives 0 back,
    // although the window showed May 2010.
    for (const auto& c : cases) {
        Robot r;
        rvdb::GLO.RetVal = c.start;
        r.start([] { rv::findProcedure("KALENDER")(); });
        auto w = r.window(c.start ? "Mars 2006" : "Mai 2010");
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (c.pick) w.press("3");
        else w.key(w.findKind(ControlKind::Button, 1), key::Escape);
        r.settle();
        EXPECT_EQ(rvdb::GLO.RetVal, c.left) << c.start << " " << c.pick;
    }
    rvdb::GLO.RetVal = 0;
}

}  // namespace
}  // namespace rvframe::testing
