#pragma once
// The time calculator, "Timekalkulator": a duration as decimal hours or as hours, minutes and
// seconds, converted either way. The time entry form calls it beside its hours, handing in the
// field's text and taking back the text it returns. And the program's about box, "Om".

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvtime {

// A duration as a clock time. The window's hours go up to 9999.
struct ClockTime {
    long hours = 0;
    int minutes = 0, seconds = 0;
    bool operator==(const ClockTime&) const = default;
};

// Decimal hours (taken with two decimals: a hundredth of an hour is 36 seconds) as a clock time.
ClockTime clockTimeOf(const rv::Dec& hours);
// A clock time as decimal hours with two decimals, rounded half away from zero (1:00:59 is 1.02).
rv::Dec decimalHoursOf(const ClockTime& t);
// "   7:19:48": the hours right-aligned in four places, the minutes and seconds in two.
std::string clockText(const ClockTime& t);
// The clock-time group handed in and out: the hours as a 16-bit number, then the minutes and the
// seconds as a byte each (4 bytes); a shorter text gives 0 for what it lacks.
std::string clockGroup(const ClockTime& t);
ClockTime clockOfGroup(std::string_view group);

namespace calc {
inline constexpr uint8_t Decimal = 1, Clock = 2;  // InputKind and OutputKind
}

// Converts `value` (decimal hours as text, or the clock-time group, by `inputKind`) and returns it
// in `outputKind`'s form; with `showWindow` 1 the window lets the user change it first: OK returns
// the window's value, Avbryt or closing the value as handed in. GlobalResponse is cancelled after.
std::string TIMEKALKULATOR(const std::string& value, uint8_t showWindow, uint8_t inputKind, uint8_t outputKind);

// The about box "Om" (on the caller's thread until closed).
void OMTIMEWIN();

}  // namespace rvtime
