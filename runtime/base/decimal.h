#pragma once
// Exact decimal numbers.
//
// Dec is the value type of decimal arithmetic: a signed 64-bit count of units of 10^-scale.
// Sums, differences and products are exact (128-bit intermediates) until they exceed 18 decimals
// or the 64-bit range; then the result gives up decimals, rounding half away from zero, and past
// the range it saturates at the largest value. Division keeps up to 12 decimals (fewer where the
// quotient is large) and a division by zero gives 0.
//
// Decimal<N,P> is the record field: a packed decimal of N digits, P of them after the point, held
// in N/2+1 bytes with alignment one. The first nibble is the sign (0 positive, 0xF negative), then
// the digits, most significant first. Assignment rounds half away from zero to P decimals; a value
// with more than N digits saturates at the largest value the field holds (all nines) with its sign.
// Neither takes a double: a REAL field's value goes through Dec::fromReal.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rv {

// Integers, and the integer field types (Long, Short, Byte ...) that convert to one.
template <class T>
concept IntegerLike = std::is_convertible_v<const T&, int64_t> &&
                      (std::is_integral_v<T> || requires { requires std::is_integral_v<typename T::value_type>; });

class Dec {
public:
    static constexpr int kMaxScale = 18;

    constexpr Dec() = default;
    template <IntegerLike T>
    constexpr Dec(const T& v) : units_(static_cast<int64_t>(v)) {}

    static Dec fromUnits(int64_t units, int scale);
    // The value of a REAL field (the 8-byte binary floating-point field type of old layouts) and of
    // nothing else: amounts, quantities and rates are never binary floating point. The double's
    // fifteen significant digits, at most 9 decimals (half away from zero); NaN gives 0, ±inf
    // saturates.
    static Dec fromReal(double v);
    // Plain decimal text: optional blanks, optional sign, digits, optional '.' or ',' and decimals.
    // With `exponent`, the digits may be followed by a decimal exponent ("1.5E+2", "5e-05"), as data
    // sources write numbers; the value is still read exactly from the text.
    static std::optional<Dec> parse(std::string_view text, bool exponent = false);

    int64_t units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }
    int sign() const { return units_ < 0 ? -1 : units_ > 0 ? 1 : 0; }

    Dec rounded(int places) const;    // half away from zero
    Dec truncated(int places) const;  // toward zero
    Dec withScale(int places) const;  // same value with exactly `places` decimals (rounding if fewer)
    Dec abs() const { return units_ < 0 ? -*this : *this; }
    int64_t toInt() const;            // integer part, toward zero
    double toDouble() const;          // for REAL fields and floating-point widgets only
    // The value without trailing decimal zeros ("1234.5", "-3", "0.05").
    std::string toString() const;
    // The value with exactly `places` decimals, '.' as the decimal point, no grouping.
    std::string toFixed(int places) const;

    Dec operator-() const;
    Dec& operator+=(const Dec& b);
    Dec& operator-=(const Dec& b);
    Dec& operator*=(const Dec& b);
    Dec& operator/=(const Dec& b);

private:
    int64_t units_ = 0;
    int8_t scale_ = 0;
};

namespace detail {
Dec add(const Dec& a, const Dec& b);
Dec subtract(const Dec& a, const Dec& b);
Dec multiply(const Dec& a, const Dec& b);
Dec divide(const Dec& a, const Dec& b);
std::strong_ordering compare(const Dec& a, const Dec& b);

// The packing behind Decimal<N,P>, out of line so that the template stays thin.
void packDecimal(unsigned char* out, int bytes, int digits, int places, const Dec& value);
Dec unpackDecimal(const unsigned char* in, int bytes, int places);
bool fitsDigits(const Dec& value, int digits, int places);
}  // namespace detail

template <int N, int P>
class Decimal {
    static_assert(N >= 1 && N <= 18, "Decimal digits must be 1..18");
    static_assert(P >= 0 && P <= N, "Decimal places must be 0..N");

public:
    static constexpr int kDigits = N;
    static constexpr int kPlaces = P;
    static constexpr int kBytes = N / 2 + 1;

    Decimal() = default;  // zero bytes: +0
    Decimal(const Dec& v) { detail::packDecimal(b_, kBytes, N, P, v); }
    Decimal& operator=(const Dec& v) {
        detail::packDecimal(b_, kBytes, N, P, v);
        return *this;
    }
    template <int N2, int P2>
    Decimal& operator=(const Decimal<N2, P2>& v) { return *this = v.value(); }

    Dec value() const { return detail::unpackDecimal(b_, kBytes, P); }
    operator Dec() const { return value(); }
    // Whether the field holds the value once rounded to P decimals (else assigning it saturates).
    static bool holds(const Dec& v) { return detail::fitsDigits(v, N, P); }

    Decimal& operator+=(const Dec& v) { return *this = value() + v; }
    Decimal& operator-=(const Dec& v) { return *this = value() - v; }
    Decimal& operator*=(const Dec& v) { return *this = value() * v; }
    Decimal& operator/=(const Dec& v) { return *this = value() / v; }

    const unsigned char* bytes() const { return b_; }

private:
    unsigned char b_[kBytes] = {};
};

template <class T>
concept DecimalLike = std::is_same_v<T, Dec> || requires { T::kPlaces; T::kDigits; };

// Arithmetic and comparison where at least one side is a decimal; the other may be a decimal, an
// integer or an integer field. Templates rather than plain functions, so that two integer fields
// still meet only the built-in operators.
template <class A, class B>
concept DecimalOperands = (DecimalLike<A> || DecimalLike<B>) && (DecimalLike<A> || IntegerLike<A>) &&
                          (DecimalLike<B> || IntegerLike<B>);

template <class A, class B>
    requires DecimalOperands<A, B>
Dec operator+(const A& a, const B& b) { return detail::add(Dec(a), Dec(b)); }
template <class A, class B>
    requires DecimalOperands<A, B>
Dec operator-(const A& a, const B& b) { return detail::subtract(Dec(a), Dec(b)); }
template <class A, class B>
    requires DecimalOperands<A, B>
Dec operator*(const A& a, const B& b) { return detail::multiply(Dec(a), Dec(b)); }
template <class A, class B>
    requires DecimalOperands<A, B>
Dec operator/(const A& a, const B& b) { return detail::divide(Dec(a), Dec(b)); }
template <class A, class B>
    requires DecimalOperands<A, B>
std::strong_ordering operator<=>(const A& a, const B& b) { return detail::compare(Dec(a), Dec(b)); }
template <class A, class B>
    requires DecimalOperands<A, B>
bool operator==(const A& a, const B& b) { return detail::compare(Dec(a), Dec(b)) == 0; }

}  // namespace rv
