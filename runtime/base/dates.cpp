/*
 * Converts between day numbers, calendar dates and clock values, and supplies the current ones.
 * Calendar work passes through days since 1970: daysFromCivil and civilFromDays are inverses, and
 * kDayZero shifts between that count and the stored day number. Failure is reported as 0 or an
 * empty Ymd, not by an exception. The current date and time come from the system clock unless a
 * FixedNow has put values in the shared, mutex-guarded Fixed state, which is asked first.
 */
#include "runtime/base/dates.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace rv {
namespace {

// Rounds toward minus infinity where C++ division truncates toward zero: floorDiv(-1, 12) is -1,
// not 0. Month carries and years before 0 depend on it.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 January 1970 of a proleptic Gregorian date (month 1..12, any day and year),
// in 64 bits so that carried months and days far out of range cannot overflow.
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so a leap day falls at the very end and does not shift the
    // months.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;                                   // 0..399
    // From March on, five months in a row span 153 days, which this integer formula spreads into
    // lengths of 31 and 30.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // day of the year from 1 March
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 years, 719468 the days from 1 March of year 0 to 1 January 1970.
    return era * 146097 + doe - 719468;
}

Ymd civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;                                     // 0..146096
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for 146096 it gives 145999 / 365 = 399, where 146000 would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    Ymd r;
    r.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    r.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    r.year = static_cast<int>(yoe + era * 400 + (r.month <= 2));
    return r;
}

constexpr int64_t kDayZero = daysFromCivil(1800, 12, 28);  // day number 0
constexpr int32_t kFirstDate = 4;                         // 1 January 1801
static_assert(daysFromCivil(9999, 12, 31) - kDayZero == kLastDate);
static_assert(daysFromCivil(2003, 3, 4) - kDayZero == 73845);

constexpr int kHour = 360000, kMinute = 6000, kSecond = 100;

bool inRange(int32_t date) { return date >= kFirstDate && date <= kLastDate; }
bool isClock(int32_t clock) { return clock >= 1 && clock <= kLastClock; }

// The fixed "now" of FixedNow; a mutex keeps date and clock consistent with each other.
struct Fixed {
    std::mutex mutex;
    bool active = false;
    int32_t date = 0, clock = 0;
};
Fixed& fixed() {
    static Fixed f;
    return f;
}

// Copies both values under one lock. They mean something only when the result is true.
bool fixedNow(int32_t& date, int32_t& clock) {
    Fixed& f = fixed();
    std::lock_guard lock(f.mutex);
    date = f.date;
    clock = f.clock;
    return f.active;
}

std::tm localNow(int& hundredths) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The remainder is negative for times before 1970 and is lifted into 0..999 first; 347 ms
    // gives 34.
    hundredths = static_cast<int>((ms < 0 ? ms + 1000 : ms) / 10);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A length of 0 for a bad month also makes isValidDate refuse every day in it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Month 14 of 2003 becomes month 2 of 2004, and day 31 then counts 30 days on from 1 February,
// giving 2 March 2004. The sum stays in 64 bits until the range check has passed.
int32_t makeDate(int day, int month, int year) {
    const int64_t m0 = static_cast<int64_t>(month) - 1;
    const int64_t y = year + floorDiv(m0, 12);
    const int64_t m = m0 - floorDiv(m0, 12) * 12 + 1;
    const int64_t n = daysFromCivil(y, m, 1) - kDayZero + (static_cast<int64_t>(day) - 1);
    return n < kFirstDate || n > kLastDate ? 0 : static_cast<int32_t>(n);
}

bool isValidDate(int day, int month, int year) {
    return year >= 1801 && year <= 9999 && day >= 1 && day <= daysInMonth(month, year);
}

Ymd splitDate(int32_t date) { return inRange(date) ? civilFromDays(date + kDayZero) : Ymd{}; }
int dayOf(int32_t date) { return splitDate(date).day; }
int monthOf(int32_t date) { return splitDate(date).month; }
int yearOf(int32_t date) { return splitDate(date).year; }
// Day 0 was a Sunday, so the remainder is the weekday: 73845 (4 March 2003) gives 2, Tuesday. The
// second step folds negative numbers into 0..6. There is no range check, so "no date" reads as
// Sunday.
int weekdayOf(int32_t date) { return (date % 7 + 7) % 7; }

const char* weekdayName(int32_t date) {
    static const char* const names[] = {"Søndag", "Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "Lørdag"};
    return names[weekdayOf(date)];
}

int32_t makeClock(int hours, int minutes, int seconds, int hundredths) {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || hundredths < 0 ||
        hundredths > 99)
        return 0;
    // The added 1 keeps midnight apart from 0, "no time": 12:30 is 4320000 + 180000 + 1 = 4500001.
    return hours * kHour + minutes * kMinute + seconds * kSecond + hundredths + 1;
}

// These four take the 1 off again before dividing. They return 0 both for midnight and for no
// time, so a caller that must tell them apart tests the clock value itself.
int hoursOf(int32_t clock) { return isClock(clock) ? (clock - 1) / kHour : 0; }
int minutesOf(int32_t clock) { return isClock(clock) ? (clock - 1) % kHour / kMinute : 0; }
int secondsOf(int32_t clock) { return isClock(clock) ? (clock - 1) % kMinute / kSecond : 0; }
int hundredthsOf(int32_t clock) { return isClock(clock) ? (clock - 1) % kSecond : 0; }

int32_t today() {
    int32_t date, clock;
    if (fixedNow(date, clock)) return date;
    int hundredths;
    const std::tm tm = localNow(hundredths);
    // tm_mon counts from 0 and tm_year from 1900.
    return makeDate(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

int32_t clockNow() {
    int32_t date, clock;
    if (fixedNow(date, clock)) return clock;
    int hundredths;
    const std::tm tm = localNow(hundredths);
    // A leap second (tm_sec 60) is shown as the last hundredth of its minute.
    if (tm.tm_sec > 59) return makeClock(tm.tm_hour, tm.tm_min, 59, 99);
    return makeClock(tm.tm_hour, tm.tm_min, tm.tm_sec, hundredths);
}

// Saves the state in force before replacing it, under the same lock. The values are not checked
// and are returned as given.
FixedNow::FixedNow(int32_t date, int32_t clock) {
    Fixed& f = fixed();
    std::lock_guard lock(f.mutex);
    outerActive_ = f.active;
    outerDate_ = f.date;
    outerClock_ = f.clock;
    f.active = true;
    f.date = date;
    f.clock = clock;
}

// Puts back what the constructor saved, so nested objects must end in reverse order of creation,
// as scoped locals do.
FixedNow::~FixedNow() {
    Fixed& f = fixed();
    std::lock_guard lock(f.mutex);
    f.active = outerActive_;
    f.date = outerDate_;
    f.clock = outerClock_;
}

}  // namespace rv
