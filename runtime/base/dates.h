#pragma once
// Dates and clock values as the records hold them.
//
// A date is a day number: days since 28 December 1800, so 4 is 1 January 1801 and 0 is no date.
// Day numbers run to 31 December 9999. A clock value is hundredths of a second since midnight
// plus one: 1 is 00:00:00.00, 8640000 is 23:59:59.99, 0 is no time.
// today() and clockNow() read one source that tests can fix (FixedNow).

#include <cstdint>

namespace rv {

struct Ymd {
    int year = 0, month = 0, day = 0;
};

bool isLeapYear(int year);
int daysInMonth(int month, int year);

// The day number of a calendar date. Months outside 1..12 carry into the year and days outside the
// month carry into the next or previous months (day 0 is the last day of the month before), as the
// runtime's date function does; a result before 1 January 1801 or after 9999 gives 0.
int32_t makeDate(int day, int month, int year);
bool isValidDate(int day, int month, int year);  // the day exists in that month and year, 1801..9999

Ymd splitDate(int32_t date);  // {0,0,0} for dates out of range (0 included)
int dayOf(int32_t date);
int monthOf(int32_t date);
int yearOf(int32_t date);
int weekdayOf(int32_t date);  // 0 Sunday .. 6 Saturday
const char* weekdayName(int32_t date);  // "Søndag" .. "Lørdag"

inline constexpr int32_t kLastDate = 2994626;  // 31 December 9999
inline constexpr int32_t kLastClock = 8640000; // 23:59:59.99

int32_t makeClock(int hours, int minutes, int seconds = 0, int hundredths = 0);  // 0 when out of range
int hoursOf(int32_t clock);
int minutesOf(int32_t clock);
int secondsOf(int32_t clock);
int hundredthsOf(int32_t clock);

int32_t today();
int32_t clockNow();

// While alive, today() and clockNow() return the given values on every thread.
class FixedNow {
public:
    FixedNow(int32_t date, int32_t clock = 1);
    ~FixedNow();
    FixedNow(const FixedNow&) = delete;
    FixedNow& operator=(const FixedNow&) = delete;

private:
    // What was in force before, so that nested FixedNow objects restore it.
    bool outerActive_ = false;
    int32_t outerDate_ = 0, outerClock_ = 0;
};

}  // namespace rv
