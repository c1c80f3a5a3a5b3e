/*
 * Converts a duration between decimal hours and a clock time, with or without a window, and shows
 * the about box. TIMEKALKULATOR decodes the text by its input kind, derives the other form from it
 * and encodes the one asked for, using the small conversion functions, which touch no shared
 * state. In the window the two forms can differ until a ">" button or OK carries one over to the
 * other. GlobalResponse is 2 on return even after OK, so a caller learns of a change from the
 * returned text alone.
 */
#include "time/calculator.h"

#include <cstdio>

#include "rvdb/globals.h"
#include "runtime/base/fields.h"
#include "runtime/ui/window.h"

namespace rvtime {

ClockTime clockTimeOf(const rv::Dec& hours) {
    // Rounding first is what makes the seconds whole: 7.33 leaves 0.33 after the hours, which is
    // 1188 seconds, or 19 minutes and 48 seconds.
    const rv::Dec d = hours.rounded(2);
    ClockTime t;
    t.hours = static_cast<long>(d.toInt());
    const long seconds = static_cast<long>(((d - rv::Dec(t.hours)) * 3600).toInt());  // whole: 36 s a hundredth
    t.minutes = static_cast<int>(seconds / 60);
    t.seconds = static_cast<int>(seconds - 60L * t.minutes);
    return t;
}

rv::Dec decimalHoursOf(const ClockTime& t) {
    // Widened before multiplying, because a 32-bit long would overflow from 596524 hours on.
    const int64_t seconds = static_cast<int64_t>(t.hours) * 3600 + t.minutes * 60 + t.seconds;
    return (rv::Dec(seconds) / rv::Dec(3600)).rounded(2);
}

std::string clockText(const ClockTime& t) {
    char out[32];
    std::snprintf(out, sizeof out, "%4ld:%02d:%02d", t.hours, t.minutes, t.seconds);
    return out;
}

std::string clockGroup(const ClockTime& t) {
    // The low byte goes first, so 300 hours become the bytes 44 and 1 (44 + 256). Hours outside 16
    // bits do not survive the round trip.
    const auto h = static_cast<uint16_t>(static_cast<int16_t>(t.hours));
    return {static_cast<char>(h & 0xff), static_cast<char>(h >> 8), static_cast<char>(t.minutes), static_cast<char>(t.seconds)};
}

ClockTime clockOfGroup(std::string_view group) {
    // Read as unsigned, since a byte above 127 would otherwise turn negative and spoil the hours
    // put together below.
    auto byte = [&](size_t i) { return i < group.size() ? static_cast<unsigned char>(group[i]) : 0u; };
    ClockTime t;
    t.hours = static_cast<int16_t>(static_cast<uint16_t>(byte(0) | byte(1) << 8));
    t.minutes = static_cast<int>(byte(2));
    t.seconds = static_cast<int>(byte(3));
    return t;
}

std::string TIMEKALKULATOR(const std::string& value, uint8_t showWindow, uint8_t inputKind, uint8_t outputKind) {
    // The window's values: the decimal entry and the spin boxes, and the two texts beside them.
    rv::Decimal<11, 2> decimal;
    rv::Long hours, minutes, seconds;
    std::string displayTime, displayDec;
    auto clock = [&] { return ClockTime{static_cast<long>(hours), static_cast<int>(minutes), static_cast<int>(seconds)}; };
    auto setClock = [&](const ClockTime& t) {
        hours = t.hours;
        minutes = t.minutes;
        seconds = t.seconds;
    };
    auto show = [&] {
        displayDec = rv::Dec(decimal).toFixed(2);
        displayTime = clockText(clock());
    };
    auto result = [&] { return outputKind == calc::Clock ? clockGroup(clock()) : rv::Dec(decimal).toFixed(2); };

    if (inputKind == calc::Clock) {
        setClock(clockOfGroup(value));
        decimal = decimalHoursOf(clock());
    } else {
        // Text that is not a number counts as 0 hours instead of failing.
        decimal = rv::Dec::parse(value).value_or(rv::Dec(0)).rounded(2);
        setClock(clockTimeOf(decimal));
    }
    show();
    // Taken before the window can change anything; this is what "Avbryt" returns. It is already in
    // the output form, so a cancelled call still converts and rounds.
    const std::string handedIn = result();
    rvdb::GlobalResponse = 2;
    if (showWindow == 0) return handedIn;

    std::string answer = handedIn;
    {
        rv::ui::Window w("Timekalkulator");
        rv::ui::Container& top = w.group("").sideBySide();
        top.field("Desimaltid:", decimal, "@n_10`2");
        auto& toClock = top.button(">");
        top.textBox(displayTime);
        rv::ui::Container& spins = w.group("").sideBySide();
        spins.prompt("Time");
        spins.spin(hours, "@n_4", 0, 9999);
        spins.prompt("Minutt");
        spins.spin(minutes, "@n_2", 0, 59);
        spins.prompt("Sekund");
        spins.spin(seconds, "@n_2", 0, 59);
        auto& toDecimal = spins.button(">");
        spins.textBox(displayDec);
        auto& ok = w.button("&OK").isDefault();
        auto& cancel = w.button("&Avbryt");
        w.open();
        w.select(ok);
        for (const rv::ui::Event& e : w.events()) {
            if (e.accepted(toClock)) {
                setClock(clockTimeOf(decimal));
            } else if (e.accepted(toDecimal)) {
                decimal = decimalHoursOf(clock());
            } else if (e.accepted(ok)) {
                // Decimal hours are taken from the spin boxes, a clock time from the decimal entry.
                if (outputKind == calc::Clock) setClock(clockTimeOf(decimal));
                else decimal = decimalHoursOf(clock());
                answer = result();
                break;
            } else if (e.accepted(cancel)) {
                break;
            } else {
                continue;
            }
            show();
            w.display();
        }
    }
    rvdb::GlobalResponse = 2;
    return answer;
}

void OMTIMEWIN() {
    rv::ui::Window w("Om");
    w.prompt("Revikon Time").setFont({"", 14, true, false});
    w.prompt("Time- og utleggsregistrering");
    auto& ok = w.button("&OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

}  // namespace rvtime
