/*
 * Checks that values turn into text and back through pictures, the short format strings such as
 * "@N-_14.2" or "@D6", for numbers, dates, times, character strings and digit patterns. Formatting
 * tables go through expectShown, which holds the functions that take the picture as text against a
 * DisplayPicture built once from it, so the two paths cannot drift apart. Reading tables go
 * through deformat, whose result carries an ok flag beside the number or text. Round-trip tests
 * chain both directions and expect back what the picture could show of the value. The loops attach
 * a trace naming the row, so a failure tells which one broke; no test depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "runtime/base/dates.h"
#include "runtime/base/picture.h"

namespace rv {
namespace {

// Dereferences the parse result unchecked, so a table may only pass text that Dec::parse accepts.
// The empty value of a refused DeformatCase must not get here.
Dec num(const char* text) { return *Dec::parse(text); }

// One row of the number and pattern tables. The expected text includes its padding, so its leading
// and trailing blanks are part of the check.
struct FormatCase {
    const char* value;  // decimal text
    const char* picture;
    const char* expected;
};

// One row for reading text back. Rows with ok false leave value empty, since checkDeformats does
// not look at it then.
struct DeformatCase {
    const char* text;
    const char* picture;
    bool ok;
    const char* value;  // decimal text, when ok
};

// Relies on unsigned wrap-around for blank input: find_last_not_of gives npos, npos + 1 is 0, and
// erase(0) empties the string. For "  12.50 " the last non-blank is at index 6, so erasing from 7
// drops one blank and keeps the leading two.
std::string clipped(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// The text of a value (a number, or a text) through a picture, by the picture's text and by the
// picture read once (DisplayPicture): the same, and what a page shows of it the same without its
// trailing blanks.
template <class Value>
void expectShown(const Value& value, const char* picture, const std::string& expected) {
    const DisplayPicture read(picture);
    // Starts out filled on purpose: show and showText must replace what the string held. Appending
    // to it, or leaving it alone for a value that shows as blanks, would fail the last comparison.
    std::string shown = "room of a value shown before";
    // Chosen at compile time, so the branch for the other kind of value is not instantiated and
    // its calls need not compile for this Value.
    if constexpr (std::is_same_v<Value, Dec>) {
        EXPECT_EQ(format(value, picture), expected);
        EXPECT_EQ(read.format(value), expected);
        read.show(value, shown);
    } else {
        EXPECT_EQ(formatText(value, picture), expected);
        EXPECT_EQ(read.formatText(value), expected);
        read.showText(value, shown);
    }
    EXPECT_EQ(shown, clipped(expected));
}
// The plain parameter types of these two wrappers settle Value before the template sees it. An
// int32_t date or clock becomes a Dec here and a const char* becomes a string_view; calling
// expectShown directly would deduce int32_t or a char array and take the text branch.
void expectFormat(const Dec& value, const char* picture, const std::string& expected) { expectShown(value, picture, expected); }
void expectFormatText(std::string_view text, const char* picture, const std::string& expected) { expectShown(text, picture, expected); }

// Takes a half-open range, so tables of different lengths share one loop. The checks are EXPECTs,
// which lets one run report all the failing rows.
void checkFormats(const FormatCase* begin, const FormatCase* end) {
    for (const FormatCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << c->value << " with " << c->picture);
        expectFormat(num(c->value), c->picture, c->expected);
    }
}

void checkDeformats(const DeformatCase* begin, const DeformatCase* end) {
    for (const DeformatCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << '"' << c->text << "\" with " << c->picture);
        const Deformatted d = deformat(c->text, c->picture);
        EXPECT_EQ(d.ok, c->ok);
        // Both flags matter: c->ok keeps num away from the empty value of a refused row, and d.ok
        // avoids a second, misleading failure when the text was wrongly refused.
        if (c->ok && d.ok) {
            EXPECT_EQ(d.number, num(c->value)) << d.number.toString();
        }
    }
}

TEST(PictureNumberTest, Formats) {
    // Some rows that are easy to misread: '`' makes the comma the decimal separator and the point
    // the default grouping. 'v' keeps the decimals but writes no separator, so 12.34 shows as
    // 1234. With parentheses a positive number leaves a blank where the closing one would stand,
    // giving "  12.50 ". With a leading zero in the width, the minus takes the place of one zero:
    // -7 is "-007".
    const FormatCase cases[] = {
        {"0", "@N_6.0", "     0"},
        {"123456", "N_6.0", "123456"},                  // '@' is optional
        {"1234567", "@N_6.0", "######"},
        {"-5", "@N_6.0", "    -5"},                     // no sign indicator: the minus still shows when it fits
        {"-12345", "@N_5.0", "#####"},
        {"12.5", "@N_3.0", " 13"},                      // half away from zero
        {"-12.5", "@N-_4.0", " -13"},
        {"2.0005", "@N_8.3", "   2.001"},
        {"1234.5", "@N-_14.2", "       1234.50"},
        {"-1234.5", "@N-_14.2", "      -1234.50"},
        {"-1234567.891", "@n-13.2", "-1,234,567.89"},
        {"999", "@n4b", " 999"},
        {"1234", "@n4b", "####"},                       // the grouping comma counts
        {"0", "@n4b", "    "},
        {"0.4", "@N_6.0B", "      "},                   // zero once rounded
        {"5", "@N_6.0b", "     5"},
        {"12345.678", "@n_12.2", "    12345.68"},
        {"99.995", "@N_7.2", " 100.00"},
        {"0.5", "@N6.2", "  0.50"},
        {"1234.5", "@N6.2", "######"},
        {"1234.5", "@N11.2", "   1,234.50"},
        {"1234567", "@N14.", "     1.234.567"},
        {"-1234.5", "@N-10`2B", " -1.234,50"},
        {"0", "@N-10`2B", "          "},
        {"1234.5", "@N_10`2", "   1234,50"},
        {"1234.5", "@N8`2", "1.234,50"},
        {"1234567.5", "@N15.`2B", "   1.234.567,50"},
        {"-1234567.5", "@n-13`2B", "-1.234.567,50"},
        {"1234567", "@N10_", " 1 234 567"},
        {"1234567", "@N10-", "1,234,567 "},             // a final '-' is a trailing sign
        {"-1234567", "@N10-", "1,234,567-"},
        {"1234567", "@N-10-", " 1-234-567"},            // after a leading sign it is hyphen grouping
        {"1234.5", "@N*10.2", "**1,234.50"},
        {"-12.5", "@N(8.2)", " (12.50)"},
        {"12.5", "@N(8.2)", "  12.50 "},
        {"12.34", "@N_6v2", "  1234"},
        {"7", "@N04", "0007"},
        {"-7", "@N04", "-007"},
        {"12345", "@N04", "####"},
        {"42", "@N010", "0000000042"},
        {"1.5", "@N06.2", "001.50"},
        {"5", "@N2.", " 5"},
    };
    checkFormats(std::begin(cases), std::end(cases));
}

// Reading is more lenient than formatting: blanks around the number, missing grouping and other
// notations of a negative are accepted. A picture with a sign takes "-5", "5-" and "(5)" alike,
// whereas one without a sign refuses them all. Blank text is a valid zero, but a lone "-" is
// refused.
TEST(PictureNumberTest, Deformats) {
    // With "@N_6v2" bare digits carry implied decimals, so "1234" is 12.34; a separator that was
    // typed wins, so "12.5" stays 12.5. Text is also refused when its value would not fit the
    // picture: "1234567" has one digit too many for "@N_6.0".
    const DeformatCase cases[] = {
        {"  1,234.50 ", "@N11.2", true, "1234.5"},
        {"1234.5", "@N11.2", true, "1234.5"},
        {"1234,5", "@N_9.2", true, "1234.5"},           // either decimal separator when it is not the grouping
        {"1.234,50", "@N-10`2B", true, "1234.5"},
        {"-1.234,50", "@N-10`2B", true, "-1234.5"},
        {"1234.5", "@N_10`2", true, "1234.5"},
        {"1.234.567,50", "@N15.`2B", true, "1234567.5"},
        // The grouping character groups only before three digits; elsewhere it was meant as the
        // decimal separator.
        {"1.234", "@N-10`2B", true, "1234"},
        {"4.5", "@N-10`2B", true, "4.5"},
        {"12,50", "@n-13.2", true, "12.5"},
        {"1.000.000", "@n9.", true, "1000000"},
        {"12.34", "@n9.", false, ""},                   // a count has no decimals to mean
        {"1 234 567", "@N10_", true, "1234567"},
        {"", "@N_6.0", true, "0"},
        {"    ", "@N-10`2B", true, "0"},
        {"12.345", "@N_9.2", true, "12.35"},            // extra decimals round half away from zero
        {"-12.345", "@N-_9.2", true, "-12.35"},
        {"9.995", "@N_9.2", true, "10"},
        {"12.5", "@N_6.0", true, "13"},
        {"-5", "@N-_9.2", true, "-5"},
        {"5-", "@N-_9.2", true, "-5"},
        {"(5)", "@N-_9.2", true, "-5"},
        {"(12.50)", "@N(8.2)", true, "-12.5"},
        {"***1,234.50", "@N*11.2", true, "1234.5"},
        {"0007", "@N04", true, "7"},
        {"1234", "@N_6v2", true, "12.34"},
        {"12.5", "@N_6v2", true, "12.5"},
        {"-5", "@N_6.0", false, ""},                    // no sign in the picture
        {"(5)", "@N_6.0", false, ""},
        {"12a", "@N_6.0", false, ""},
        {"+5", "@N_6.0", false, ""},
        {"-", "@N-_9.2", false, ""},
        {"(5", "@N(8.2)", false, ""},
        {"1234567", "@N_6.0", false, ""},               // more digits than the picture shows
        {"1234", "@n4b", false, ""},                    // "1,234" needs five places
        {"1.2.3", "@N_9.2", false, ""},
        {"12,5", "@N_6.0", false, ""},                  // no decimals: only the picture's own separator
        {",123", "@N11.2", false, ""},
        {"1.234,5,0", "@N-10`2B", false, ""},
        {"1 2", "@N_6.0", false, ""},
    };
    checkDeformats(std::begin(cases), std::end(cases));
}

TEST(PictureNumberTest, RoundTripsEveryPictureInUse) {
    // width is the full number of characters, places the decimals that survive, and sign tells
    // whether the picture can read a negative back.
    struct Case {
        const char* picture;
        int width, places;
        bool sign;
    };
    const Case cases[] = {
        {"@N_6.0", 6, 0, false},    {"@N_9.0", 9, 0, false},    {"@N_10.0", 10, 0, false},  {"@N_4.0", 4, 0, false},
        {"@N_2.0", 2, 0, false},    {"@N_5.0", 5, 0, false},    {"@N_3.0", 3, 0, false},    {"@N-_14.2", 14, 2, true},
        {"@n4b", 4, 0, false},      {"@n-13.2", 13, 2, true},   {"@N_8.3", 8, 3, false},    {"@N3", 3, 0, false},
        {"@N-_11.2", 11, 2, true},  {"@n_4.0", 4, 0, false},    {"@n_12.2", 12, 2, false},  {"@N_6.0B", 6, 0, false},
        {"@N_6", 6, 0, false},      {"@N_10.0B", 10, 0, false}, {"@N-_9.2", 9, 2, true},    {"@n_4.0B", 4, 0, false},
        {"@n_4", 4, 0, false},      {"@n-15.2", 15, 2, true},   {"@N_9.0B", 9, 0, false},   {"@N_13.0B", 13, 0, false},
        {"@n_9.2", 9, 2, false},    {"@N_8.0", 8, 0, false},    {"@N_6.2", 6, 2, false},    {"@N6.2", 6, 2, false},
        {"@N14.", 14, 0, false},    {"@N11.2", 11, 2, false},   {"@N-10`2B", 10, 2, true},  {"@N_10`2", 10, 2, false},
        {"@N8`2", 8, 2, false},     {"@N_8`2", 8, 2, false},    {"@n10`2B", 10, 2, false},  {"@N_9`2B", 9, 2, false},
        {"@N_14`2", 14, 2, false},  {"@N15.`2B", 15, 2, false}, {"@n-13`2B", 13, 2, true},  {"@N04", 4, 0, false},
        {"@N06", 6, 0, false},      {"@N010", 10, 0, false},    {"@N013", 13, 0, false},    {"@N03", 3, 0, false},
        {"@N2.", 2, 0, false},      {"@N(10.2)", 10, 2, true},  {"@N*10.2", 10, 2, false},  {"@N_7v2", 7, 2, false},
    };
    // Picked to hit the edges of the pictures: zero for the blanking 'B', negatives for the sign,
    // 12.345 for rounding, 999999 to fill six places exactly, and 1234567.891 to overflow the
    // narrow ones.
    const char* values[] = {"0", "7", "-7", "12.345", "-99.5", "1234.5", "-1234.56", "999999", "1234567.891"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // ASSERT ends the whole test here, because width and round-trip results mean nothing for a
        // picture that is not valid.
        ASSERT_TRUE(isValidPicture(c.picture));
        EXPECT_EQ(pictureWidth(c.picture), c.width);
        for (const char* text : values) {
            SCOPED_TRACE(text);
            const Dec value = num(text);
            const std::string shown = format(value, c.picture);
            // The width holds for every value, also when the result is all '#' or all blanks.
            // 1234567.891 through "@N_6.0" is six '#', and 0 through "@n4b" is four blanks.
            EXPECT_EQ(shown.size(), static_cast<size_t>(c.width));
            // Two outcomes cannot be read back: '#' has lost the digits, and a minus shown by a
            // picture without a sign is refused by deformat. -7 through "@N_6.0" shows as "    -7"
            // but does not read.
            if (shown.find('#') != std::string::npos || (value.sign() < 0 && !c.sign)) continue;
            const Deformatted back = deformat(shown, c.picture);
            EXPECT_TRUE(back.ok) << '"' << shown << '"';
            // The picture drops decimals it has no place for, so the value returns rounded: 12.345
            // through "@N_9.2" shows "    12.35" and reads back as 12.35.
            EXPECT_EQ(back.number, value.rounded(c.places)) << '"' << shown << '"';
        }
    }
}

// A date is a day number, made by makeDate from day, month and year in that order. Styles with a
// full month name pad to 18 characters, the length of "september 30, 2003". A separator after the
// style number replaces the style's own, as "@D17-" does with the points of "@D17", and '`' stands
// for a comma.
TEST(PictureDateTest, Formats) {
    const int32_t march4 = makeDate(4, 3, 2003);
    struct Case {
        int32_t date;
        const char* picture;
        const char* expected;
    };
    // The last rows cover numbers that are no date: 0 shows as blanks even without 'B', while 3
    // and kLastDate + 1 fill the width with '#'.
    const Case cases[] = {
        {march4, "@D1", "03/04/03"},
        {march4, "@D2", "03/04/2003"},
        {march4, "@D3", "mar 04,2003"},
        {march4, "@D4", "mars 04, 2003     "},
        {march4, "@D5", "04/03/03"},
        {march4, "@D6", "04/03/2003"},
        {march4, "@D7", "04 mar 03"},
        {march4, "@D8", "04 mar 2003"},
        {march4, "@D9", "03/03/04"},
        {march4, "@D10", "2003/03/04"},
        {march4, "@D11", "030304"},
        {march4, "@D12", "20030304"},
        {march4, "@D13", "03/03"},
        {march4, "@D14", "03/2003"},
        {march4, "@D15", "03/03"},
        {march4, "@D16", "2003/03"},
        {march4, "@D17", "04.03.2003"},
        {march4, "@D18", "4. mars 2003      "},
        {march4, "@D6.", "04.03.2003"},
        {march4, "@d6.B", "04.03.2003"},
        {march4, "D6-", "04-03-2003"},
        {march4, "@D6_", "04 03 2003"},
        {march4, "@D6`", "04,03,2003"},
        {march4, "@D17-", "04-03-2003"},
        {makeDate(30, 9, 2003), "@D4", "september 30, 2003"},
        {makeDate(30, 9, 2003), "@D18", "30. september 2003"},
        {makeDate(31, 12, 1999), "@D5", "31/12/99"},
        {makeDate(1, 1, 1801), "@D12", "18010101"},
        {0, "@D6", "          "},
        {0, "@D6B", "          "},
        {kLastDate + 1, "@D6", "##########"},
        {3, "@D6", "##########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " with " << c.picture);
        expectFormat(c.date, c.picture, c.expected);
        // size() counts bytes, which equals the width in characters here because every expected
        // text in this table is ASCII.
        EXPECT_EQ(static_cast<int>(std::string(c.expected).size()), pictureWidth(c.picture));
    }
}

// The picture fixes the order of the parts, not the separators: "03/04/03" is 4 March under "@D1",
// which puts the month first. Digits without separators are split by their count, so "04032003"
// and "040303" both read under "@D6", but the seven digits of "2003030" are refused. Real calendar
// rules apply: 29 February exists in 2004 but not in 1900.
TEST(PictureDateTest, Deformats) {
    const int32_t march4 = makeDate(4, 3, 2003);
    struct Case {
        const char* text;
        const char* picture;
        bool ok;
        int32_t date;
    };
    const Case cases[] = {
        {"04/03/2003", "@D6", true, march4},
        {"4.3.2003", "@D6", true, march4},
        {" 4-3-2003 ", "@D6", true, march4},
        {"04 03 2003", "@D17", true, march4},
        {"4.3.03", "@D17", true, march4},               // a short year in a four-digit picture
        {"04032003", "@D6", true, march4},              // typed without separators
        {"040303", "@D6", true, march4},
        {"20030304", "@D12", true, march4},
        {"030304", "@D11", true, march4},
        {"2003-03-04", "@D12", true, march4},
        {"03/04/03", "@D1", true, march4},
        {"03/04/2003", "@D2", true, march4},
        {"mar 04,2003", "@D3", true, march4},
        {"mars 04, 2003", "@D4", true, march4},
        {"04 MAR 2003", "@D8", true, march4},
        {"4. mars 2003", "@D18", true, march4},
        {"2003/3/4", "@D10", true, march4},
        {"03/2003", "@D14", true, makeDate(1, 3, 2003)},
        {"04.03.29", "@D5", true, makeDate(4, 3, 2029)},   // two-digit years fall in 1930..2029
        {"04.03.30", "@D5", true, makeDate(4, 3, 1930)},
        {"4.3.99", "@D6", true, makeDate(4, 3, 1999)},
        {"29.02.2004", "@D6", true, makeDate(29, 2, 2004)},
        {"", "@D6", true, 0},
        {"   ", "@D12", true, 0},
        {"31.02.2003", "@D6", false, 0},
        {"04.13.2003", "@D6", false, 0},
        {"29.02.1900", "@D6", false, 0},
        {"04.03", "@D6", false, 0},
        {"04.03.2003.1", "@D6", false, 0},
        {"04.03.2003x", "@D6", false, 0},
        {"4:3:2003", "@D6", false, 0},
        {"2003030", "@D12", false, 0},
        {"04 xyz 2003", "@D8", false, 0},
        {"004.03.2003", "@D6", false, 0},
        {"04.03.1800", "@D6", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with " << c.picture);
        const Deformatted d = deformat(c.text, c.picture);
        EXPECT_EQ(d.ok, c.ok);
        // The 0 in refused rows is a filler and is not compared. In accepted rows it is a real
        // expectation: blank text reads as date 0.
        if (c.ok) {
            EXPECT_EQ(d.number, Dec(c.date));
        }
    }
}

TEST(PictureDateTest, RoundTripsEveryStyle) {
    // 1930 and 2029 are the ends of the range that two-digit years map to, so styles with a short
    // year still return the same date. A date outside it, such as one in 1929, would come back a
    // century later.
    const int32_t dates[] = {makeDate(1, 1, 1930), makeDate(4, 3, 2003), makeDate(30, 9, 2003),
                             makeDate(29, 2, 2004), makeDate(31, 12, 2029)};
    for (int style = 1; style <= 18; ++style) {
        // The empty suffix keeps the style's own separator; the others put each replacement
        // through each style, including those written without separators.
        for (const char* suffix : {"", ".", "-", "_", "`"}) {
            const std::string picture = "@D" + std::to_string(style) + suffix;
            SCOPED_TRACE(picture);
            ASSERT_TRUE(isValidPicture(picture));
            for (int32_t date : dates) {
                const std::string shown = format(date, picture);
                const Deformatted back = deformat(shown, picture);
                EXPECT_TRUE(back.ok) << shown;
                // Month styles (13..16) keep the month only.
                const int32_t expected = style >= 13 && style <= 16 ? makeDate(1, monthOf(date), yearOf(date)) : date;
                // 29 February 2004 through "@D13" shows only month and year, so it reads back as 1
                // February 2004.
                EXPECT_EQ(back.number, Dec(expected)) << shown;
            }
        }
    }
}

// Parts finer than the picture are dropped: the 50 given as the last part of t appears in no
// expected text. In the AM/PM styles hour 0 shows as 12 AM and hour 12 as 12 PM, so 0:15 becomes
// "12:15AM". Clock 0 shows as blanks, with or without 'B', and kLastClock + 1 as '#'.
TEST(PictureTimeTest, Formats) {
    const int32_t t = makeClock(9, 5, 7, 50);
    struct Case {
        int32_t clock;
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {t, "@T1", "09:05"},       {t, "@T2", "0905"},         {t, "@T3", "09:05AM"},
        {t, "@T4", "09:05:07"},    {t, "@T5", "090507"},       {t, "@T6", "09:05:07AM"},
        {t, "@t7", "09:05"},       {t, "@T8", "09:05:07"},     {t, "@T4.", "09.05.07"},
        {t, "T1-", "09-05"},       {t, "@T1_", "09 05"},
        {makeClock(13, 30), "@T3", "01:30PM"},
        {makeClock(0, 15), "@T3", "12:15AM"},
        {makeClock(12, 0), "@T6", "12:00:00PM"},
        {kLastClock, "@T4", "23:59:59"},
        {0, "@T1", "     "},
        {0, "@T4B", "        "},
        {kLastClock + 1, "@T1", "#####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock << " with " << c.picture);
        expectFormat(c.clock, c.picture, c.expected);
        EXPECT_EQ(static_cast<int>(std::string(c.expected).size()), pictureWidth(c.picture));
    }
}

// Missing trailing parts count as zero, so "9" is 9:00 and "9:05" also reads under "@T4". Without
// a separator the last two digits of "905" are the minutes. AM or PM is optional under "@T3": a
// bare "13:00" is taken as a 24-hour time, but "13:00PM" is refused because the marker demands an
// hour up to 12.
TEST(PictureTimeTest, Deformats) {
    const int32_t nineOFive = makeClock(9, 5);
    struct Case {
        const char* text;
        const char* picture;
        bool ok;
        int32_t clock;
    };
    const Case cases[] = {
        {"9:05", "@T1", true, nineOFive},
        {"09:05", "@T1", true, nineOFive},
        {"0905", "@T2", true, nineOFive},
        {"905", "@T1", true, nineOFive},
        {"9.05", "@T7", true, nineOFive},
        {"9", "@T1", true, makeClock(9, 0)},
        {"9:05:30", "@T4", true, makeClock(9, 5, 30)},
        {"090530", "@T5", true, makeClock(9, 5, 30)},
        {"9.05.30", "@T8", true, makeClock(9, 5, 30)},
        {"9:05", "@T4", true, nineOFive},
        {"1:30PM", "@T3", true, makeClock(13, 30)},
        {"12:15am", "@T3", true, makeClock(0, 15)},
        {"12:00 PM", "@T6", true, makeClock(12, 0)},
        {"13:00", "@T3", true, makeClock(13, 0)},
        {"23:59:59", "@T4", true, makeClock(23, 59, 59)},
        {"", "@T1", true, 0},
        {"25:00", "@T1", false, 0},
        {"24:00", "@T1", false, 0},
        {"12:60", "@T1", false, 0},
        {"9:05:60", "@T4", false, 0},
        {"13:00PM", "@T3", false, 0},
        {"9h05", "@T1", false, 0},
        {"9:005", "@T1", false, 0},
        {"1:2:3:4", "@T4", false, 0},
        {"1234567", "@T5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with " << c.picture);
        const Deformatted d = deformat(c.text, c.picture);
        EXPECT_EQ(d.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(d.number, Dec(c.clock));
        }
    }
    // Round trip over all eight styles. The clocks include midnight and noon, where a 12-hour text
    // depends on its AM or PM to read back right.
    for (int style = 1; style <= 8; ++style) {
        const std::string picture = "@T" + std::to_string(style);
        for (int32_t clock : {makeClock(0, 0), makeClock(0, 30, 15), makeClock(12, 0, 1), makeClock(23, 59, 59)}) {
            // The remaining styles stop at minutes, so 12:00:01 through "@T1" shows "12:00" and is
            // expected back as 12:00:00.
            const bool seconds = style == 4 || style == 5 || style == 6 || style == 8;
            const int32_t expected = seconds ? clock : makeClock(hoursOf(clock), minutesOf(clock));
            EXPECT_EQ(deformat(format(clock, picture), picture).number, Dec(expected)) << picture << ' ' << clock;
        }
    }
}

// Formatting cuts and pads to the width; reading only cuts. "Hei" through "@S5" therefore formats
// with two blanks added but deformats unchanged. Blanks typed within the width are kept: "Hallo
// verden" through "@s7" reads as "Hallo  " with both.
TEST(PictureStringTest, CutsAndPadsCharacters) {
    struct Case {
        const char* text;
        const char* picture;
        const char* formatted;
        const char* deformatted;
    };
    const Case cases[] = {
        {"Hei", "@S5", "Hei  ", "Hei"},
        {"Hallo verden", "@s5", "Hallo", "Hallo"},
        {"blåbær", "@S4", "blåb", "blåb"},  // widths count characters, not bytes
        {"blåbær", "@S6", "blåbær", "blåbær"},
        {"Hallo verdén", "@s5", "Hallo", "Hallo"},
        {"Hallo  verden", "@s7", "Hallo  ", "Hallo  "},
        {"å", "S3", "å  ", "å"},
        {"  blåbærsyltetøy", "@S8", "  blåbær", "  blåbær"},
        {"", "@S2", "  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectFormatText(c.text, c.picture, c.formatted);
        const Deformatted d = deformat(c.text, c.picture);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.deformatted);
    }
    // A number through a string picture is treated as its plain text: left-aligned, without the
    // trailing zero of 1234.50, and cut when too long. -1234.5 in four places becomes "-123", not
    // '#'.
    expectFormat(num("1234.50"), "@S8", "1234.5  ");
    expectFormat(num("-1234.5"), "@S4", "-123");
}

// '#' prints its digit even when it is a leading zero, '<' prints a blank instead, and other
// characters stand as they are. There is no place for a sign, so -7 fills the width with '#', just
// as 12345 does in four places.
TEST(PicturePatternTest, Formats) {
    // For "@P#<#P" the value 7 is laid out as 007: the first '#' keeps its 0, '<' blanks the
    // second and the last prints 7, giving "0 7".
    const FormatCase cases[] = {
        {"7", "@P<<<#P", "   7"},
        {"1234", "@P<<<#P", "1234"},
        {"0", "@P<<<#P", "   0"},
        {"12345", "@P<<<#P", "####"},
        {"-7", "@P<<<#P", "####"},
        {"7.9", "@P<<<#P", "   7"},                   // the integer part
        {"7", "@pSide <<<#p", "Side    7"},
        {"7", "@P########P", "00000007"},
        {"123456789", "@P###-##-####P", "123-45-6789"},
        {"1005", "@P<<<<#P", " 1005"},
        {"7", "@P#<#P", "0 7"},                        // '<' blanks only what follows leading zeros
        {"0", "@P<<<#PB", "    "},
        {"2003", "@Pår <<<#P", "år 2003"},
    };
    checkFormats(std::begin(cases), std::end(cases));
    // Width counts characters: å, r, a blank and four digit places make 7, though å takes two
    // bytes in UTF-8.
    EXPECT_EQ(pictureWidth("@Pår <<<#P"), 7);
    EXPECT_EQ(pictureWidth("@pSide <<<#p"), 9);
}

// Literal characters must match, so "Page    7" fails against a pattern with "Side". A digit place
// may hold a blank only before the first digit: "   7" is 7, but "1 34" is refused. Text that is
// blank throughout reads as 0 even when the pattern's '-' is missing.
TEST(PicturePatternTest, Deformats) {
    const DeformatCase cases[] = {
        {"   7", "@P<<<#P", true, "7"},
        {"0007", "@P<<<#P", true, "7"},
        {"1234", "@P<<<#P", true, "1234"},
        {"Side    7", "@pSide <<<#p", true, "7"},
        {"123-45-6789", "@P###-##-####P", true, "123456789"},
        {"0 7", "@P#<#P", true, "7"},
        {"år 2003", "@Pår <<<#P", true, "2003"},
        {"   7  ", "@P<<<#P", true, "7"},
        {"", "@P<<<#P", true, "0"},
        {"Page    7", "@pSide <<<#p", false, ""},
        {"  a7", "@P<<<#P", false, ""},
        {"1 34", "@P<<<#P", false, ""},              // a blank after a digit
        {"   ", "@P###-##P", true, "0"},
        {"123 45", "@P###-##P", false, ""},
        {"12-345", "@P###-##P", false, ""},
        {"   7 8", "@P<<<#P", false, ""},
    };
    checkDeformats(std::begin(cases), std::end(cases));
}

// For number, date and pattern pictures the text is first read as a number, with blanks around it
// ignored. "73845" thus becomes the day number of 4 March 2003. Text that is no number counts as
// 0, which "@N_6.0" shows as 0 and "@D6" as blanks. String pictures, and the invalid "@X3", work
// on the text itself.
TEST(PictureTest, FormatTextReadsNumbersFirst) {
    struct Case {
        const char* text;
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {"1234.5", "@N11.2", "   1,234.50"},
        {" -3 ", "@N-_6.0", "    -3"},
        {"", "@N_6.0", "     0"},
        {"abc", "@N_6.0", "     0"},
        {"73845", "@D6", "04/03/2003"},
        {"abc", "@D6", "          "},
        {"7", "@P<<<#P", "   7"},
        {"Hei", "@S5", "Hei  "},
        {"hei", "@X3", "hei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " with " << c.picture);
        expectFormatText(c.text, c.picture, c.expected);
    }
}

// One width per row drives both checks, since validity is expected exactly when the width is above
// 0. Date styles run from 1 to 18 and time styles from 1 to 8. Refused number pictures include an
// unmatched parenthesis, a sign at both ends and more decimals than the width holds. A trailing
// 'B' takes no room: "@P#PB" has width 1.
TEST(PictureTest, ValidityAndWidth) {
    struct Case {
        const char* picture;
        int width;  // 0: invalid
    };
    const Case cases[] = {
        {"@N_6.0", 6},  {"N_6.0", 6},     {"@n4b", 4},     {"@N(10.2)", 10}, {"@N10-", 10},  {"@N_6v2", 6},
        {"@D4", 18},    {"@d6.B", 10},    {"@D18", 18},    {"@T6", 10},      {"@t1b", 5},    {"@S40", 40},
        {"@pSide <<<#p", 9}, {"@P#PB", 1},
        {"@X3", 0},     {"@N", 0},        {"", 0},         {"@", 0},         {"@D19", 0},    {"@D0", 0},
        {"@D6/", 0},    {"@T9", 0},       {"@T1x", 0},     {"@S", 0},        {"@S0", 0},     {"@Px", 0},
        {"@PP", 0},     {"@PabcP", 0},    {"@N_", 0},      {"@N0", 0},       {"@N10..2", 0}, {"@N(10.2", 0},
        {"@N10.2)", 0}, {"@N-10.2-", 0},  {"@N6.2x", 0},   {"@N_6.0 ", 0},   {"@N6,2", 0},   {"@N6.99", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(isValidPicture(c.picture), c.width > 0);
        EXPECT_EQ(pictureWidth(c.picture), c.width);
    }
    // An invalid picture formats the plain value and deformats nothing.
    expectFormat(num("12.5"), "@X3", "12.5");
    EXPECT_FALSE(deformat("12", "@X3").ok);
    // Empty text reads as 0 under a valid number picture, so this shows that an invalid picture is
    // refused even when there is nothing to read.
    EXPECT_FALSE(deformat("", "@N").ok);
}

}  // namespace
}  // namespace rv
