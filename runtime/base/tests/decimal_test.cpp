/*
 * Exercises two decimal types: Dec, a free value made of 64-bit units and a number of decimals,
 * and Decimal<N, P>, a packed record field of N digits with P of them after the point. Calculation
 * happens in Dec, and storing the result in a field rounds it to the field's places and caps it at
 * the field's largest value. The tests follow that path from text or a double into Dec, through
 * arithmetic, into the field's bytes and back to text. Several cases sit at the limit of 64 bits,
 * where decimals are given up first and the value is capped after that.
 */
#include "runtime/base/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "runtime/base/fields.h"

namespace rv {
namespace {

// Text that does not parse marks the test as failed and yields zero, so the remaining cases still
// run.
Dec D(const char* text) {
    auto d = Dec::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Dec{});
}

template <int N, int P>
std::vector<int> bytesOf(const Decimal<N, P>& d) {
    // Two pointers select the vector's range constructor, so this copies kBytes bytes and does not
    // build a list of two elements. As ints they print as numbers when a comparison fails.
    return {d.bytes(), d.bytes() + Decimal<N, P>::kBytes};
}

TEST(Decimal, AssignmentRoundsHalfAwayFromZeroToTheFieldsPlaces) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"1.004", "1"},     {"2.675", "2.68"},  {"0.125", "0.13"},
        {"-0.125", "-0.13"}, {"0.004", "0"},   {"-0.004", "0"},    {"999.994", "999.99"}, {"12", "12"},
    };
    for (const auto& c : cases) {
        // This goes through construction; the lines after the loop take the same rounding through
        // assignment to an existing field.
        Decimal<5, 2> f = D(c.in);
        EXPECT_EQ(f.value().toString(), c.out) << c.in;
    }
    Decimal<9, 2> typed;
    typed = D("2.675");  // the decimal a user typed lands exactly and rounds half away from zero
    EXPECT_EQ(typed.value().toString(), "2.68");
    Decimal<9, 2> fromReal;
    fromReal = Dec::fromReal(2.675);  // a REAL field's 2.675, not its binary neighbour 2.67499999...
    EXPECT_EQ(fromReal.value().toString(), "2.68");
}

// No double reaches a decimal without Dec::fromReal: neither assignment nor construction compiles.
static_assert(!std::is_assignable_v<Decimal<9, 2>&, double>);
static_assert(!std::is_constructible_v<Decimal<9, 2>, double>);
static_assert(!std::is_constructible_v<Dec, double>);
static_assert(!std::is_constructible_v<Dec, float>);

TEST(Decimal, RealFieldValuesReadAsTheirShortestDecimal) {
    const struct {
        double real;
        const char* dec;
    } cases[] = {
        {2.675, "2.675"}, {0.1, "0.1"}, {-1234.5, "-1234.5"}, {1e-5, "0.00001"}, {1e-12, "0"}, {1e15, "1000000000000000"},
        {123456.7890123, "123456.7890123"}, {0.0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Dec::fromReal(c.real).toString(), c.dec) << c.real;
    // Not a number becomes zero, whereas infinity and numbers too large for 64 bits stop at the
    // largest value.
    EXPECT_EQ(Dec::fromReal(std::numeric_limits<double>::quiet_NaN()), Dec(0));
    EXPECT_EQ(Dec::fromReal(std::numeric_limits<double>::infinity()), Dec::fromUnits(std::numeric_limits<int64_t>::max(), 0));
    EXPECT_EQ(Dec::fromReal(1e300), Dec::fromUnits(std::numeric_limits<int64_t>::max(), 0));
}

// Text with an exponent, as data sources write numbers, reads exactly: no binary rounding even past
// the fifteen digits a double holds.
TEST(Decimal, ParsesAnExponentOnlyWhenAsked) {
    // A comma works as the decimal sign here too. An exponent that makes the number too small
    // gives zero, but one that makes it too large gives no number, unlike fromReal, which caps it.
    // In the seventeen-digit row the exponent uses up the 16 decimals and appends one zero.
    const struct {
        const char* in;
        const char* out;  // nullptr: no number
    } cases[] = {
        {"1.5E+2", "150"},
        {"-1.2345e3", "-1234.5"},
        {"5.0e-05", "0.00005"},
        {"2.675E0", "2.675"},
        {"12,5e-1", "1.25"},
        {" 1e2 ", "100"},
        {"1.2345678901234567e+17", "123456789012345670"},
        {"123456789012345678E-18", "0.123456789012345678"},
        {"1e-300", "0"},
        {"1e-9999", "0"},
        {"1e300", nullptr},
        {"1e", nullptr},
        {"e5", nullptr},
        {"1e+", nullptr},
        {"1.2.3e4", nullptr},
        {"1e4.5", nullptr},
        {"1e 4", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<Dec> d = Dec::parse(c.in, true);
        if (c.out) {
            ASSERT_TRUE(d.has_value()) << c.in;
            EXPECT_EQ(d->toString(), c.out) << c.in;
        } else {
            EXPECT_FALSE(d.has_value()) << c.in;
        }
    }
    EXPECT_FALSE(Dec::parse("1.5E+2").has_value());  // plain decimal text has no exponent
}

// The size is N / 2 + 1 with integer division, so 4 and 5 digits both take 3 bytes.
TEST(Decimal, PacksSignAndDigitsIntoHalfTheDigitsPlusOneBytes) {
    EXPECT_EQ(sizeof(Decimal<5, 2>), 3u);
    EXPECT_EQ(sizeof(Decimal<4, 2>), 3u);
    EXPECT_EQ(sizeof(Decimal<15, 0>), 8u);
    EXPECT_EQ(sizeof(Decimal<9, 2>), 5u);
    EXPECT_EQ(alignof(Decimal<9, 2>), 1u);

    // Half a byte holds the sign, 0 for plus and F for minus, and the digits follow two to a byte:
    // 0 1, 2 3, 4 5.
    EXPECT_EQ(bytesOf(Decimal<5, 2>(D("123.45"))), (std::vector<int>{0x01, 0x23, 0x45}));
    EXPECT_EQ(bytesOf(Decimal<5, 2>(D("-123.45"))), (std::vector<int>{0xF1, 0x23, 0x45}));
    // An even number of digits leaves half a byte over after the sign, filled with 0.
    EXPECT_EQ(bytesOf(Decimal<4, 2>(D("12.34"))), (std::vector<int>{0x00, 0x12, 0x34}));
    EXPECT_EQ(bytesOf(Decimal<9, 2>(D("-0.07"))), (std::vector<int>{0xF0, 0x00, 0x00, 0x00, 0x07}));
    EXPECT_EQ(bytesOf(Decimal<15, 0>(Dec(1))), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(bytesOf(Decimal<15, 0>(D("-123456789012345"))), (std::vector<int>{0xF1, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45}));
    EXPECT_EQ(bytesOf(Decimal<9, 0>(D("100000"))), (std::vector<int>{0x00, 0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(bytesOf(Decimal<5, 2>()), (std::vector<int>{0, 0, 0}));          // a cleared record is zero
    EXPECT_EQ(bytesOf(Decimal<5, 2>(D("-0.001"))), (std::vector<int>{0, 0, 0}));  // no negative zero

    // The largest values of both signs go in and out unchanged: 15 digits with 2 decimals leave 13
    // before the point.
    for (const char* v : {"0", "1", "-1", "9999999999999.99", "-9999999999999.99", "1234567.89"}) {
        Decimal<15, 2> f = D(v);
        EXPECT_EQ(f.value(), D(v)) << v;
    }
}

TEST(Decimal, ValueBeyondTheFieldSaturatesAtAllNines) {
    Decimal<5, 2> f = D("1234.5");
    EXPECT_EQ(f.value().toString(), "999.99");
    f = D("-1234.5");
    EXPECT_EQ(f.value().toString(), "-999.99");
    Decimal<15, 0> big = Dec::fromUnits(INT64_MAX, 0);
    EXPECT_EQ(big.value().toString(), "999999999999999");
    Decimal<9, 3> scaled = Dec(50000000000000000LL);  // too large to hold three more decimals in 64 bits
    EXPECT_EQ(scaled.value().toString(), "999999.999");
}

// What a field holds is asked before a value is stored, so that saturation is never a silent result:
// the value as the field would round it, with its sign.
TEST(Decimal, HoldsTellsWhetherAssignmentWouldSaturate) {
    // Rounding comes before the check: 999.994 becomes 999.99 and fits in five digits, but 999.995
    // becomes 1000.00 and does not.
    const struct {
        const char* value;
        bool holds;
    } cases[] = {{"999.99", true}, {"-999.99", true}, {"999.994", true}, {"999.995", false},
                 {"1000", false},  {"-1000", false},  {"0", true},       {"0.001", true}};
    // The extra parentheses keep the macro from splitting its argument at the comma in the
    // template list.
    for (const auto& c : cases) EXPECT_EQ((Decimal<5, 2>::holds(D(c.value))), c.holds) << c.value;
    EXPECT_FALSE((Decimal<15, 0>::holds(Dec::fromUnits(INT64_MAX, 0))));
    EXPECT_TRUE((Decimal<11, 2>::holds(D("999999999.99"))));
    EXPECT_FALSE((Decimal<11, 2>::holds(D("1000000000"))));
}

TEST(Decimal, ArithmeticIsExact) {
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ(D("1.5") * D("1.5"), D("2.25"));
    EXPECT_EQ((D("10") / D("4")).toString(), "2.5");
    // A quotient that does not end is kept to 12 decimals and rounded, as the final 7 of the next
    // line shows.
    EXPECT_EQ((D("1") / D("3")).toString(), "0.333333333333");
    EXPECT_EQ((D("-2") / D("3")).toString(), "-0.666666666667");
    // Division by zero gives zero and does not stop the program.
    EXPECT_EQ(D("7.5") / D("0"), Dec(0));
    EXPECT_EQ(D("100.00") - D("0.01"), D("99.99"));
    EXPECT_EQ((D("37.5") * D("1150.00")).toString(), "43125");

    Decimal<7, 2> hours = D("7.5");
    Decimal<9, 2> rate = D("1150");
    // Two fields multiply into a Dec, and the rounding to two places waits until the result is
    // stored.
    Decimal<11, 2> amount = hours * rate;
    EXPECT_EQ(amount.value().toString(), "8625");
    Long count = 3;
    EXPECT_EQ(count * hours, D("22.5"));
    EXPECT_TRUE(hours > 7);
    EXPECT_TRUE(0 < hours);
    EXPECT_TRUE(hours == D("7.50"));
    // 8625 + 0.005 is 8625.005, which rounds to 8625.01 when it goes back into the field.
    amount += D("0.005");
    EXPECT_EQ(amount.value().toString(), "8625.01");
}

TEST(Decimal, OverflowGivesUpDecimalsThenSaturates) {
    Dec third = D("1") / D("3");
    // Each factor has 12 decimals.
    Dec p = third * third * third * third;  // 48 decimals, kept to 18
    EXPECT_EQ(p.scale(), 18);
    Dec huge = Dec::fromUnits(INT64_MAX, 0);
    // There are no decimals left to give up, so the product stays at the limit, with its sign kept
    // in the next line.
    EXPECT_EQ(huge * Dec(10), huge);
    EXPECT_EQ((-huge) * Dec(10), -huge);
    Dec large = D("123456789012.345678");
    // Kept at six decimals, the product would need 21 digits, more than 64 bits hold. The three
    // that are given up are zeros, so nothing is lost.
    EXPECT_EQ((large * Dec(1000)).toString(), "123456789012345.678");
}

TEST(Decimal, ParsesAndPrintsPlainText) {
    struct Case {
        const char* in;
        const char* str;
        const char* fixed2;
    } cases[] = {
        {"0", "0", "0.00"},           {" -12.50 ", "-12.5", "-12.50"}, {"+3", "3", "3.00"},
        {"0,05", "0.05", "0.05"},     {".5", "0.5", "0.50"},           {"1234567.891", "1234567.891", "1234567.89"},
        {"-0.005", "-0.005", "-0.01"},
    };
    for (const auto& c : cases) {
        Dec d = D(c.in);
        EXPECT_EQ(d.toString(), c.str) << c.in;
        EXPECT_EQ(d.toFixed(2), c.fixed2) << c.in;
    }
    // Places beyond what 64 bits hold of the value's digits, and no places.
    EXPECT_EQ(Dec::fromUnits(INT64_MAX, 0).toFixed(3), "9223372036854775807.000");
    // 18 decimals after 17 digits are more than the 64-bit units could be scaled to, so the text
    // has to be filled out with zeros.
    EXPECT_EQ(Dec::fromUnits(-INT64_MAX, 2).toFixed(18), "-92233720368547758.070000000000000000");
    EXPECT_EQ(D("-0.5").toFixed(0), "-1");
    EXPECT_EQ(D("0.04").toFixed(1), "0.0");
    // The last text is a proper number, but its 20 digits exceed 64 bits.
    for (const char* bad : {"", " ", "-", "1.2.3", "12a", "1 2", "99999999999999999999"}) {
        EXPECT_FALSE(Dec::parse(bad).has_value()) << bad;
    }
    // toInt cuts towards zero, so this is -7 and not -8; rounded and truncated below differ in the
    // same way.
    EXPECT_EQ(D("-7.9").toInt(), -7);
    EXPECT_EQ(D("7.5").rounded(0), Dec(8));
    EXPECT_EQ(D("7.59").truncated(1), D("7.5"));
    EXPECT_DOUBLE_EQ(D("-1.25").toDouble(), -1.25);
}

}  // namespace
}  // namespace rv
