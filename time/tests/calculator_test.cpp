// The time calculator: the two conversions, the call without a window, and the window's OK and
// Avbryt; the about box.

#include "time/calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "rvdb/globals.h"
#include "runtime/ui/headless.h"

namespace rvtime {
namespace {

using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;

// The literal has to be a valid decimal, since the result of parse is dereferenced without a
// check.
Dec dec(const char* s) { return *Dec::parse(s); }

// Each row is checked in both directions, so its two sides must match exactly. One hundredth of an
// hour is 36 seconds, so 7.33 hours are 26388 seconds, or 7:19:48, and divide back to 7.33 with
// nothing to round.
TEST(Calculator, ConvertsBothWays) {
    const struct Case {
        const char* decimal;
        ClockTime clock;
        // The hours are padded with blanks to four places, the minutes and seconds with zeros to
        // two.
        const char* text;
    } cases[] = {
        {"7.50", {7, 30, 0}, "   7:30:00"}, {"0.01", {0, 0, 36}, "   0:00:36"}, {"1.51", {1, 30, 36}, "   1:30:36"},
        {"7.33", {7, 19, 48}, "   7:19:48"}, {"9999.99", {9999, 59, 24}, "9999:59:24"}, {"0.00", {0, 0, 0}, "   0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(clockTimeOf(dec(c.decimal)), c.clock);
        EXPECT_EQ(decimalHoursOf(c.clock), dec(c.decimal));
        EXPECT_EQ(clockText(c.clock), c.text);
        EXPECT_EQ(clockOfGroup(clockGroup(c.clock)), c.clock);
    }
    // Two decimals, half away from zero: 59 seconds are 0.0164 hours, 18 seconds exactly 0.005.
    EXPECT_EQ(decimalHoursOf({1, 0, 59}), dec("1.02"));
    EXPECT_EQ(decimalHoursOf({0, 0, 18}), dec("0.01"));
    // 17 seconds are about 0.0047 hours and round down, so this line and the one before it pin the
    // rounding limit from both sides.
    EXPECT_EQ(decimalHoursOf({0, 0, 17}), dec("0.00"));
}

TEST(Calculator, WithoutTheWindowItConvertsAndReturns) {
    // Set to another value first, so the 2 read afterwards must come from the call.
    rvdb::GlobalResponse = 1;
    EXPECT_EQ(TIMEKALKULATOR("     7.50", 0, calc::Decimal, calc::Clock), clockGroup({7, 30, 0}));
    EXPECT_EQ(rvdb::GlobalResponse, 2);
    EXPECT_EQ(TIMEKALKULATOR(clockGroup({1, 30, 36}), 0, calc::Clock, calc::Decimal), "1.51");
    // With the same unit in and out the value is still brought to two decimals.
    EXPECT_EQ(TIMEKALKULATOR("7.5", 0, calc::Decimal, calc::Decimal), "7.50");
}

// The calculator call blocks until its window closes, so it runs through the robot while the test
// works the window. The result and response are stored only when the call returns, so a test must
// close the window and settle before it reads them.
class CalculatorWindow : public ::testing::Test {
protected:
    Robot::WindowRef open(const std::string& value) {
        r_.start([this, value] {
            result_ = TIMEKALKULATOR(value, 1, calc::Decimal, calc::Decimal);
            response_ = rvdb::GlobalResponse;
        });
        auto w = r_.window("Timekalkulator");
        EXPECT_TRUE(w.ok()) << r_.lastError();
        return w;
    }
    // Controls are found by kind and a position counted from 1: hours, minutes and seconds for the
    // spin boxes. Reordering the window's controls breaks these helpers.
    static rv::ui::Control* spin(Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Spin, n); }
    static rv::ui::Control* toClock(Robot::WindowRef& w) { return w.findKind(ControlKind::Button, 1); }
    static rv::ui::Control* toDecimal(Robot::WindowRef& w) { return w.findKind(ControlKind::Button, 2); }
    Robot r_;
    std::string result_;
    int response_ = -1;
};

TEST_F(CalculatorWindow, OkTakesTheSpinBoxesAndAvbrytTheValueHandedIn) {
    {
        auto w = open("     7.50");
        EXPECT_EQ(w.shown(spin(w, 1)), "   7");
        EXPECT_EQ(w.shown(spin(w, 2)), "30");
        EXPECT_EQ(w.shown(spin(w, 3)), " 0");
        // 7:45:00 gives 7.75; the 36 seconds typed further down add one hundredth, hence 7.76.
        w.type(spin(w, 2), "45");
        w.press(toDecimal(w));
        EXPECT_EQ(w.shown(w.findKind(ControlKind::Text, 2)), "7.75");
        w.type(spin(w, 3), "36");  // OK converts the spin boxes whether or not ">" was pressed
        w.press("&OK");
        r_.settle();
        EXPECT_EQ(result_, "7.76");
        EXPECT_EQ(response_, 2);
    }
    {
        auto w = open("1.00");
        // This would give 3.00 if Avbryt took the spin boxes.
        w.type(spin(w, 1), "3");
        w.press("&Avbryt");
        r_.settle();
        EXPECT_EQ(result_, "1.00");
    }
    {
        auto w = open("1.00");
        w.type("Desimaltid:", "0.01");
        w.press(toClock(w));
        EXPECT_EQ(w.shown(w.findKind(ControlKind::Text, 1)), "   0:00:36");
        EXPECT_EQ(w.shown(spin(w, 3)), "36");
        w.close();  // the close box: the value handed in
        r_.settle();
        EXPECT_EQ(result_, "1.00");
    }
}

TEST(About, ShowsTheProgramUntilOk) {
    Robot r;
    bool done = false;
    r.start([&] {
        OMTIMEWIN();
        // Reached only once the box has returned, so the flag proves that OK ended it.
        done = true;
    });
    auto w = r.window("Om");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.find("Revikon Time"));
    w.press("&OK");
    r.settle();
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace rvtime
