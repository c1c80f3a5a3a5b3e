#pragma once
// The variable a control shows and changes: a record field, a global or a local. Bindings are made
// from the variable itself (bindTo(KUN.KUNDENAVN)), remember its address (so tests can find the
// control by its variable) and read and write it as text or as a number. A number variable is an
// integer, a Dec, a Decimal field or a REAL field of an old layout, never a double.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/base/decimal.h"

namespace rv::ui {

struct Binding {
    const void* address = nullptr;
    bool numeric = false;
    std::function<std::string()> text;      // UTF-8, for text variables
    std::function<Dec()> number;            // for numeric variables
    std::function<void(std::string_view)> setText;
    std::function<void(const Dec&)> setNumber;

    bool bound() const { return address != nullptr; }
    // The value as text either way: a number without trailing decimal zeros.
    std::string asText() const { return numeric ? number().toString() : text(); }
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
