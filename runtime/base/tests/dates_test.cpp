/*
 * Checks the day numbers and clock numbers that dates and times are stored as, along with the
 * switch that fixes the current time. A day number counts days, with 4 for 1 January 1801, and a
 * clock number counts hundredths of a second from 1 at midnight, so 0 is free to mean out of range
 * in both. Known values pin the scale, a table tries carrying and limits, and a walk through the
 * whole calendar proves that splitting and rebuilding agree. The last test replaces the clock and
 * then lets the real one return.
 */
#include <gtest/gtest.h>

#include <thread>

#include "runtime/base/dates.h"

namespace rv {
namespace {

TEST(DateTest, KnownDayNumbers) {
    struct Case {
        int day, month, year;
        int32_t date;
        // 0 is Sunday. The expected values equal the day number modulo 7: 73845 = 7 * 10549 + 2, a
        // Tuesday.
        int weekday;
    };
    const Case cases[] = {
        {1, 1, 1801, 4, 4},          // the first date, a Thursday
        {4, 3, 2003, 73845, 2},      // a Tuesday
        {31, 12, 9999, kLastDate, 5},
        {1, 6, 2003, 73934, 0},      // June 2003 starts on a Sunday
        {29, 2, 2000, 72746, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << '.' << c.year);
        EXPECT_EQ(makeDate(c.day, c.month, c.year), c.date);
        EXPECT_EQ(weekdayOf(c.date), c.weekday);
        EXPECT_EQ(dayOf(c.date), c.day);
        EXPECT_EQ(monthOf(c.date), c.month);
        EXPECT_EQ(yearOf(c.date), c.year);
    }
}

TEST(DateTest, LeapYears) {
    struct Case {
        int year;
        bool leap;
    };
    const Case cases[] = {{1900, false}, {2000, true}, {2004, true}, {2003, false}, {1804, true}, {2100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(isLeapYear(c.year), c.leap);
        EXPECT_EQ(daysInMonth(2, c.year), c.leap ? 29 : 28);
        EXPECT_EQ(isValidDate(29, 2, c.year), c.leap);
        // makeDate does not refuse 29 February in a common year but carries it to 1 March, hence
        // month 3. isValidDate is the call that refuses it.
        EXPECT_EQ(monthOf(makeDate(29, 2, c.year)), c.leap ? 2 : 3);
    }
    EXPECT_EQ(daysInMonth(0, 2003), 0);
    EXPECT_EQ(daysInMonth(13, 2003), 0);
    // Years run from 1801 to 9999, and these two lie just outside either end.
    EXPECT_FALSE(isValidDate(1, 1, 1800));
    EXPECT_FALSE(isValidDate(1, 1, 10000));
    EXPECT_FALSE(isValidDate(31, 4, 2003));
    EXPECT_FALSE(isValidDate(0, 4, 2003));
}

TEST(DateTest, MonthsAndDaysCarry) {
    struct Case {
        int day, month, year;
        // The order here is year, month, day, the reverse of the input columns.
        Ymd expected;  // {0,0,0}: out of range
    };
    // The range applies to the result, not to the parts: 32.12.1800 carries into 1 January 1801
    // and is accepted, while 31.12.1800 is not. Month 0 is December of the year before, and day 0
    // the last day of the month before. The last two rows hold numbers at the edge of int, which
    // must be refused and not wrap round into some valid date.
    const Case cases[] = {
        {1, 13, 2003, {2004, 1, 1}},   {1, 0, 2003, {2002, 12, 1}},   {1, 25, 2003, {2005, 1, 1}},
        {1, -12, 2003, {2001, 12, 1}}, {0, 3, 2003, {2003, 2, 28}},   {0, 3, 2004, {2004, 2, 29}},
        {32, 1, 2003, {2003, 2, 1}},   {0, 1, 2003, {2002, 12, 31}},  {-1, 3, 2003, {2003, 2, 27}},
        {366, 1, 2003, {2004, 1, 1}},  {29, 2, 2003, {2003, 3, 1}},   {32, 12, 1800, {1801, 1, 1}},
        {31, 12, 1800, {}},            {0, 1, 1801, {}},              {1, 1, 10000, {}},
        {32, 12, 9999, {}},            {1, 2147483647, 2003, {}},     {-2147483647, 1, 2003, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << '.' << c.year);
        const Ymd got = splitDate(makeDate(c.day, c.month, c.year));
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day);
    }
}

TEST(DateTest, EveryDateSplitsAndRebuilds) {
    Ymd prev = splitDate(4);
    EXPECT_EQ(prev.year, 1801);
    for (int32_t date = 5; date <= kLastDate; ++date) {
        const Ymd d = splitDate(date);
        // ASSERT stops at the first bad date; EXPECT could report millions of them.
        ASSERT_EQ(makeDate(d.day, d.month, d.year), date);
        // Each day number is the calendar day after the one before.
        const bool nextDay = d.day == prev.day + 1 && d.month == prev.month && d.year == prev.year;
        // Covers a step such as 28.2.2003 to 1.3.2003, and the turn of the year, where the month
        // falls from 12 to 1 and the year grows by one.
        const bool nextMonth = d.day == 1 && prev.day == daysInMonth(prev.month, prev.year) &&
                               (d.month == prev.month + 1 ? d.year == prev.year
                                                          : d.month == 1 && prev.month == 12 && d.year == prev.year + 1);
        ASSERT_TRUE(nextDay || nextMonth) << date;
        prev = d;
    }
    EXPECT_EQ(prev.year, 9999);
    // 3 is the number just below the first date, and kLastDate + 1 the one just above the last.
    for (int32_t outside : {0, 3, -1, kLastDate + 1}) {
        EXPECT_EQ(splitDate(outside).year, 0) << outside;
        EXPECT_EQ(dayOf(outside), 0) << outside;
    }
}

TEST(ClockTest, MakeAndSplit) {
    struct Case {
        int h, m, s, hs;
        int32_t clock;  // 0: out of range
    };
    // 9:05:07.30 is 32707 seconds, or 3270730 hundredths, plus 1 for the start at midnight:
    // 3270731.
    const Case cases[] = {
        {0, 0, 0, 0, 1},          {23, 59, 59, 99, kLastClock}, {9, 5, 7, 30, 3270731},
        {24, 0, 0, 0, 0},         {12, 60, 0, 0, 0},            {12, 0, 60, 0, 0},
        {12, 0, 0, 100, 0},       {-1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ':' << c.m << ':' << c.s << '.' << c.hs);
        EXPECT_EQ(makeClock(c.h, c.m, c.s, c.hs), c.clock);
        // A refused time has no parts to compare.
        if (c.clock == 0) continue;
        EXPECT_EQ(hoursOf(c.clock), c.h);
        EXPECT_EQ(minutesOf(c.clock), c.m);
        EXPECT_EQ(secondsOf(c.clock), c.s);
        EXPECT_EQ(hundredthsOf(c.clock), c.hs);
    }
    EXPECT_EQ(hoursOf(0), 0);
    EXPECT_EQ(minutesOf(kLastClock + 1), 0);
}

TEST(ClockTest, FixedNowHoldsOnEveryThreadAndNests) {
    {
        FixedNow outer(73845, makeClock(9, 5));
        int32_t seenDate = 0, seenClock = 0;
        // The join comes before the reads below, so the two locals are not read while the thread
        // writes them.
        std::thread([&] {
            seenDate = today();
            seenClock = clockNow();
        }).join();
        EXPECT_EQ(seenDate, 73845);
        EXPECT_EQ(seenClock, makeClock(9, 5));
        {
            // Without a clock argument the time is fixed at 1, midnight.
            FixedNow inner(4);
            EXPECT_EQ(today(), 4);
            EXPECT_EQ(clockNow(), 1);
        }
        // The end of the inner block brings back the outer values, not the real clock.
        EXPECT_EQ(today(), 73845);
        EXPECT_EQ(clockNow(), makeClock(9, 5));
    }
    // The real clock again.
    EXPECT_GT(today(), makeDate(1, 1, 2024));
    EXPECT_GE(clockNow(), 1);
    EXPECT_LE(clockNow(), kLastClock);
}

}  // namespace
}  // namespace rv
