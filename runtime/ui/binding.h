#pragma once
// The variable a control shows and changes: a record field, a global or a local. Bindings are made
// from the variable itself (bindTo(KUN.KUNDENAVN)), remember its address (so tests can find the
// control by its variable) and read and write it as text or as a number. A number variable is an
// integer, a Dec, a Decimal field or a REAL field of an old layout, never a double.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/base/decimal.h"
#include "runtime/base/text.h"

namespace rv::ui {

struct Binding {
    const void* address = nullptr;
    bool numeric = false;
    std::function<std::string()> text;      // UTF-8, for text variables
    std::function<Dec()> number;            // for numeric variables
    std::function<void(std::string_view)> setText;
    std::function<void(const Dec&)> setNumber;
    // A text field of a record (String, CString): its stored bytes as they are (Windows-1252,
    // blank padded), for textView.
    std::string_view (*ansi)(const void* address) = nullptr;

    bool bound() const { return address != nullptr; }
    // The value as text either way: a number without trailing decimal zeros.
    std::string asText() const { return numeric ? number().toString() : text(); }
    // The text as text() gives it, where that costs no string: a text field's own bytes without
    // the blanks after them while they are ASCII, else the text converted into `room`. Valid until
    // the variable or `room` changes.
    std::string_view textView(std::string& room) const {
        if (!ansi) return room = text();
        const std::string_view s = ansi(address);
        // Eight bytes at a time: the blanks after the text from the end (a long text field is
        // mostly blanks), then whether any byte of the rest is above ASCII.
        constexpr uint64_t kBlanks = 0x2020202020202020ull, kHigh = 0x8080808080808080ull;
        size_t n = s.size();
        for (uint64_t w; n >= 8; n -= 8) {
            std::memcpy(&w, s.data() + n - 8, sizeof w);
            if (w != kBlanks) break;
        }
        while (n > 0 && s[n - 1] == ' ') --n;
        uint64_t high = 0;
        size_t i = 0;
        for (uint64_t w; i + 8 <= n; i += 8) {
            std::memcpy(&w, s.data() + i, sizeof w);
            high |= w;
        }
        for (; i < n; ++i) high |= static_cast<unsigned char>(s[i]);
        if (high & kHigh) return room = ansiToUtf8(s.substr(0, n));
        return s.substr(0, n);
    }
    // Stores text: numbers are parsed, false when the text is no number.
    bool assignText(std::string_view value) const;
};

namespace detail {
template <class T>
concept TextVariable = requires(T& v, std::string_view s) {
    { v.clip() } -> std::convertible_to<std::string>;
    v = s;
};
}  // namespace detail

template <class T>
Binding bindTo(T& v) {
    Binding b;
    b.address = &v;
    if constexpr (std::is_same_v<T, std::string>) {
        b.text = [&v] { return v; };
        b.setText = [&v](std::string_view s) { v = std::string(s); };
    } else if constexpr (detail::TextVariable<T>) {
        b.text = [&v] { return v.clip(); };
        b.setText = [&v](std::string_view s) { v = s; };
        if constexpr (requires { { v.ansi() } -> std::same_as<std::string_view>; })
            b.ansi = [](const void* address) { return static_cast<const T*>(address)->ansi(); };
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(!std::is_floating_point_v<T>, "amounts are decimals: bind a Dec or a Decimal field, not a double");
    } else if constexpr (requires { typename T::value_type; requires std::is_floating_point_v<typename T::value_type>; }) {
        // A REAL field of an old layout.
        b.numeric = true;
        b.number = [&v] { return Dec::fromReal(v); };
        b.setNumber = [&v](const Dec& d) { v = d; };
    } else if constexpr (IntegerLike<T>) {
        b.numeric = true;
        b.number = [&v] { return Dec(v); };
        b.setNumber = [&v](const Dec& d) { v = static_cast<T>(d.toInt()); };
    } else {
        static_assert(std::is_convertible_v<const T&, Dec>, "a control binds to text, integer or decimal variables");
        b.numeric = true;
        b.number = [&v] { return Dec(v); };
        b.setNumber = [&v](const Dec& d) { v = d; };
    }
    return b;
}

}  // namespace rv::ui
