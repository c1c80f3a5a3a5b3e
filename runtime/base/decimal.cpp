#include "runtime/base/decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace rv {
namespace {

using i128 = __int128;

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

i128 pow10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

i128 abs128(i128 v) { return v < 0 ? -v : v; }

int digitCount(i128 v) {
    v = abs128(v);
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// a / b rounded half away from zero.
i128 roundDiv(i128 a, i128 b) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    i128 q = a / b;
    i128 r = abs128(a % b);
    if (r >= b - r) q += a < 0 ? -1 : 1;
    return q;
}

bool fitsInt64(i128 v) { return v >= kInt64Min && v <= kInt64Max; }

// Brings an exact value into Dec's range: at most kMaxScale decimals, then as many decimals as the
// 64-bit range allows (one rounding from the exact value, never two), saturating past it.
Dec normalize(i128 units, int scale) {
    int drop = scale > Dec::kMaxScale ? scale - Dec::kMaxScale : 0;
    for (; drop <= scale; ++drop) {
        i128 q = drop == 0 ? units : roundDiv(units, pow10(drop));
        if (fitsInt64(q)) return Dec::fromUnits(static_cast<int64_t>(q), scale - drop);
    }
    return Dec::fromUnits(units < 0 ? kInt64Min + 1 : kInt64Max, 0);
}

}  // namespace

Dec Dec::fromUnits(int64_t units, int scale) {
    if (scale < 0) return normalize(static_cast<i128>(units) * pow10(-scale), 0);
    if (scale > kMaxScale) return normalize(units, scale);
    Dec d;
    d.units_ = units;
    d.scale_ = static_cast<int8_t>(scale);
    return d;
}

Dec Dec::fromReal(double v) {
    constexpr int kRealPlaces = 9;
    if (std::isnan(v)) return Dec{};
    if (std::isinf(v)) return fromUnits(v < 0 ? kInt64Min + 1 : kInt64Max, 0);
    // Fifteen significant digits are what a double holds reliably; going through them makes a
    // stored 2.675 read as 2.675, not as its binary value 2.67499999...
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    const std::optional<Dec> d = parse(buf, true);
    return d ? d->rounded(kRealPlaces) : fromUnits(v < 0 ? kInt64Min + 1 : kInt64Max, 0);
}

namespace {

// "<mantissa>e<exponent>" as plain decimal text with the point moved; nullopt when it is no number
// or far too large. Exponents below -400 read as 0 (far below the 18 decimals kept).
std::optional<std::string> withoutExponent(std::string_view mantissa, std::string_view exponent) {
    while (!mantissa.empty() && mantissa.front() == ' ') mantissa.remove_prefix(1);
    while (!exponent.empty() && exponent.back() == ' ') exponent.remove_suffix(1);
    std::string sign;
    if (!mantissa.empty() && (mantissa.front() == '-' || mantissa.front() == '+')) {
        if (mantissa.front() == '-') sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    int point = -1;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') digits += c;
        else if ((c == '.' || c == ',') && point < 0) point = static_cast<int>(digits.size());
        else return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    if (point < 0) point = static_cast<int>(digits.size());
    bool negative = false;
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
        negative = exponent.front() == '-';
        exponent.remove_prefix(1);
    }
    if (exponent.empty()) return std::nullopt;
    int e = 0;
    for (char c : exponent) {
        if (c < '0' || c > '9') return std::nullopt;
        if (e < 10000) e = e * 10 + (c - '0');
    }
    if (e > 400) {
        if (!negative) return std::nullopt;
        return std::string("0");
    }
    point += negative ? -e : e;
    if (point <= 0) return sign + "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    if (point >= static_cast<int>(digits.size())) return sign + digits + std::string(point - digits.size(), '0');
    return sign + digits.substr(0, point) + "." + digits.substr(point);
}

}  // namespace

std::optional<Dec> Dec::parse(std::string_view text, bool exponent) {
    if (exponent) {
        if (const size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
            const std::optional<std::string> plain = withoutExponent(text.substr(0, e), text.substr(e + 1));
            return plain ? parse(*plain) : std::nullopt;
        }
    }
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    i128 units = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c == '.' || c == ',') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (point && scale >= 36) continue;  // far beyond what can be kept
            if (units > pow10(36)) return std::nullopt;
            units = units * 10 + (c - '0');
            if (point) ++scale;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    if (!fitsInt64(units / pow10(scale))) return std::nullopt;
    return normalize(negative ? -units : units, scale);
}

Dec Dec::rounded(int places) const {
    if (places < 0) places = 0;
    if (places >= scale_) return *this;
    return fromUnits(static_cast<int64_t>(roundDiv(units_, pow10(scale_ - places))), places);
}

Dec Dec::truncated(int places) const {
    if (places < 0) places = 0;
    if (places >= scale_) return *this;
    return fromUnits(static_cast<int64_t>(units_ / pow10(scale_ - places)), places);
}

Dec Dec::withScale(int places) const {
    if (places < 0) places = 0;
    if (places > kMaxScale) places = kMaxScale;
    if (places <= scale_) return rounded(places);
    i128 u = static_cast<i128>(units_) * pow10(places - scale_);
    if (!fitsInt64(u)) return *this;  // cannot hold that many decimals at this size: keep the value
    return fromUnits(static_cast<int64_t>(u), places);
}

int64_t Dec::toInt() const { return static_cast<int64_t>(units_ / pow10(scale_)); }

double Dec::toDouble() const { return static_cast<double>(static_cast<long double>(units_) / static_cast<long double>(pow10(scale_))); }

std::string Dec::toFixed(int places) const {
    if (places < 0) places = 0;
    Dec r = rounded(places);
    i128 u = abs128(r.units_) * pow10(places - r.scale_);
    // Written from the right: the decimals, the point, the whole part (a digit at least), the sign;
    // into room on the stack unless the places are many, and then copied once into the text.
    // A value within 64 bits (all but the widest) is divided as such.
    const size_t room = static_cast<size_t>(places) + 42;
    char near[96];
    std::string far;
    if (room > sizeof near) far.assign(room, '0');
    char* const end = (room > sizeof near ? far.data() : near) + room;
    char* at = end;
    auto digits = [&](auto v) {
        for (int k = 0; k < places; ++k, v /= 10) *--at = static_cast<char>('0' + static_cast<int>(v % 10));
        if (places > 0) *--at = '.';
        do {
            *--at = static_cast<char>('0' + static_cast<int>(v % 10));
            v /= 10;
        } while (v > 0);
    };
    if (u <= static_cast<i128>(std::numeric_limits<uint64_t>::max())) digits(static_cast<uint64_t>(u));
    else digits(u);
    if (r.units_ < 0) *--at = '-';
    return std::string(at, end);
}

std::string Dec::toString() const {
    int places = scale_;
    int64_t u = units_;
    while (places > 0 && u % 10 == 0) {
        u /= 10;
        --places;
    }
    return fromUnits(u, places).toFixed(places);
}

Dec& Dec::operator+=(const Dec& b) { return *this = detail::add(*this, b); }
Dec& Dec::operator-=(const Dec& b) { return *this = detail::subtract(*this, b); }
Dec& Dec::operator*=(const Dec& b) { return *this = detail::multiply(*this, b); }
Dec& Dec::operator/=(const Dec& b) { return *this = detail::divide(*this, b); }

Dec Dec::operator-() const {
    if (units_ == kInt64Min) return fromUnits(kInt64Max, scale_);
    return fromUnits(-units_, scale_);
}

namespace detail {

Dec add(const Dec& a, const Dec& b) {
    // Of one scale and within 64 bits (a running sum of amounts): the units added as they are.
    if (int64_t sum; a.scale() == b.scale() && !__builtin_add_overflow(a.units(), b.units(), &sum)) return Dec::fromUnits(sum, a.scale());
    int s = a.scale() > b.scale() ? a.scale() : b.scale();
    return normalize(static_cast<i128>(a.units()) * pow10(s - a.scale()) + static_cast<i128>(b.units()) * pow10(s - b.scale()), s);
}

Dec subtract(const Dec& a, const Dec& b) {
    if (int64_t difference; a.scale() == b.scale() && !__builtin_sub_overflow(a.units(), b.units(), &difference))
        return Dec::fromUnits(difference, a.scale());
    int s = a.scale() > b.scale() ? a.scale() : b.scale();
    return normalize(static_cast<i128>(a.units()) * pow10(s - a.scale()) - static_cast<i128>(b.units()) * pow10(s - b.scale()), s);
}

Dec multiply(const Dec& a, const Dec& b) {
    return normalize(static_cast<i128>(a.units()) * static_cast<i128>(b.units()), a.scale() + b.scale());
}

Dec divide(const Dec& a, const Dec& b) {
    if (b.units() == 0 || a.units() == 0) return Dec{};
    constexpr int kQuotientScale = 12;
    int target = a.scale() > kQuotientScale ? a.scale() : kQuotientScale;
    // units = a.units * 10^(target + b.scale - a.scale) / b.units, kept inside 128 bits
    int e = target + b.scale() - a.scale();
    int room = 38 - digitCount(a.units());
    if (e > room) {
        target -= e - room;
        e = room;
    }
    i128 q = roundDiv(static_cast<i128>(a.units()) * pow10(e), b.units());
    while (target > 0 && q % 10 == 0) {  // 10/4 is 2.5, not 2.500000000000
        q /= 10;
        --target;
    }
    return normalize(q, target);
}

std::strong_ordering compare(const Dec& a, const Dec& b) {
    int s = a.scale() > b.scale() ? a.scale() : b.scale();
    i128 x = static_cast<i128>(a.units()) * pow10(s - a.scale());
    i128 y = static_cast<i128>(b.units()) * pow10(s - b.scale());
    return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

void packDecimal(unsigned char* out, int bytes, int digits, int places, const Dec& value) {
    i128 u = value.scale() <= places ? static_cast<i128>(value.units()) * pow10(places - value.scale())
                                     : static_cast<i128>(value.rounded(places).units());
    bool negative = u < 0;
    u = abs128(u);
    i128 largest = pow10(digits) - 1;
    if (u > largest) u = largest;  // saturate: the field shows all nines rather than a wrong amount
    if (u == 0) negative = false;
    for (int i = 0; i < bytes; ++i) out[i] = 0;
    // Nibble 0 is the sign; nibbles 1 .. 2*bytes-1 the digits, the last nibble the units digit. A
    // value within 64 bits (all but the widest) is divided as such.
    auto put = [&](auto v) {
        for (int nib = 2 * bytes - 1; nib >= 1 && v > 0; --nib, v /= 10) {
            unsigned char d = static_cast<unsigned char>(v % 10);
            out[nib / 2] |= (nib % 2 == 0) ? static_cast<unsigned char>(d << 4) : d;
        }
    };
    if (u <= static_cast<i128>(std::numeric_limits<uint64_t>::max())) put(static_cast<uint64_t>(u));
    else put(u);
    if (negative) out[0] |= 0xF0;
}

bool fitsDigits(const Dec& value, int digits, int places) {
    const i128 u = value.scale() <= places ? static_cast<i128>(value.units()) * pow10(places - value.scale())
                                           : static_cast<i128>(value.rounded(places).units());
    return abs128(u) <= pow10(digits) - 1;
}

Dec unpackDecimal(const unsigned char* in, int bytes, int places) {
    // Two digits a byte after the first (whose high nibble is the sign), each nibble above 9 read as 9.
    static constexpr auto kPairs = [] {
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = static_cast<uint8_t>(std::min(b >> 4, 9) * 10 + std::min(b & 0x0F, 9));
        return t;
    }();
    int64_t u = std::min(in[0] & 0x0F, 9);
    for (int i = 1; i < bytes; ++i) u = u * 100 + kPairs[in[i]];
    bool negative = (in[0] >> 4) != 0;
    return Dec::fromUnits(negative ? -u : u, places);
}

}  // namespace detail
}  // namespace rv
