// The line engine: every formatter against a table of cases (overflow and not-a-number among
// them), lines of fixed and delimited layouts, and the Nordic letters byte for byte in both code
// pages.

#include "runtime/storage/lineformat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/base/dates.h"
#include "runtime/base/text.h"

namespace rv::storage {
namespace {

// Line building is tested in three stages: single values through the formatters, whole lines
// through LineBuilder, and a finished line as bytes through encodeLine. Formatters that can refuse
// return an optional, which shown() turns into kNone, so refusals and texts share one expected
// column. LineBuilder addresses fields by their index in the LineLayout and keeps the reason for a
// refusal as a text.
constexpr const char* kNone = "<none>";
// An empty string stays "" and only a missing value becomes kNone, so a zero that formats to
// nothing is told apart from a number that was refused.
std::string shown(const std::optional<std::string>& s) { return s ? *s : kNone; }
Dec dec(const char* text) { return *Dec::parse(text); }

TEST(LineFormat, Integers) {
    struct Case {
        int64_t value;
        int width;
        IntegerFormat format;
        const char* expected;
    };
    // A minus counts as one of the width's places and stands before the zeros: -42 in 6 is the
    // sign, three zeros and 42. The last flag of blank turns zero into spaces.
    const IntegerFormat right, left{Align::Left}, zeros{Align::Right, Fill::Zero}, blank{Align::Right, Fill::Blank, true};
    const Case cases[] = {
        {42, 6, right, "    42"},
        {42, 6, left, "42    "},
        {-42, 6, right, "   -42"},
        {-42, 6, zeros, "-00042"},
        {42, 6, zeros, "000042"},
        {0, 4, right, "   0"},       // zero is "0"
        {0, 4, blank, "    "},       // or blank where the layout says so
        {0, 4, zeros, "0000"},
        {123456, 6, right, "123456"},
        {1234567, 6, right, kNone},  // wider than its field: never cut
        {-12345, 5, right, kNone},   // the minus needs its place too
        {-1234, 5, zeros, "-1234"},
        {INT64_MIN, 0, right, "-9223372036854775808"},
        {7, 0, right, "7"},  // no width: as long as the number
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(formatInteger(c.value, c.width, c.format)), c.expected) << c.value << " in " << c.width;
    EXPECT_EQ(shown(zeroFilled(37, 4)), "0037");
    EXPECT_EQ(shown(zeroFilled(12345, 4)), kNone);
    EXPECT_EQ(plainDigits(-905), "-905");
}

TEST(LineFormat, Amounts) {
    using Z = AmountFormat::Zero;
    struct Case {
        const char* value;
        int width;
        AmountFormat format;
        const char* expected;
    };
    const AmountFormat plain, comma{','}, absolute{'.', 2, true}, zeroFill{'.', 2, false, Align::Right, Fill::Zero};
    // For a zero, Blank fills the width with spaces, 8 of them in the case below, while Empty
    // gives a text of no length.
    const AmountFormat blank{'.', 2, false, Align::Right, Fill::Blank, Z::Blank}, empty{',', 2, false, Align::Left, Fill::Blank, Z::Empty};
    // Sign and decimals count in the width: 1234567890.25 is exactly 13 characters and fits, its
    // negative is 14 and does not. 2.005 needs an exact decimal, for as a double it lies just
    // below 2.005 and would round to 2.00.
    const Case cases[] = {
        {"1234.5", 13, plain, "      1234.50"},
        {"0.4", 6, plain, "  0.40"},  // below 1 keeps its "0"
        {"-0.4", 6, plain, " -0.40"},
        {"-1234.5", 13, comma, "     -1234,50"},
        {"-1234.5", 10, absolute, "   1234.50"},
        {"-12.3", 8, zeroFill, "-0012.30"},
        {"0", 8, plain, "    0.00"},
        {"0", 8, blank, "        "},
        {"0", 0, empty, ""},
        {"2.005", 0, plain, "2.01"},    // half away from zero
        {"-2.005", 0, plain, "-2.01"},
        {"12345678901.25", 13, plain, kNone},  // 14 characters
        {"1234567890.25", 13, plain, "1234567890.25"},
        {"-1234567890.25", 13, plain, kNone},
        {"25", 5, plain, "25.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(formatAmount(dec(c.value), c.width, c.format)), c.expected) << c.value << " in " << c.width;
}

TEST(LineFormat, Dates) {
    // The arguments are day, month, year; two different one-digit values make a swap or a lost
    // leading zero show.
    const int32_t d = makeDate(7, 3, 2024);
    EXPECT_EQ(formatDate(d), "20240307");
    EXPECT_EQ(formatDate(d, DateFormat::DDMMYY), "070324");
    // Date 0 means no date and gives blanks as wide as the format, 8 or 6, which keeps the fields
    // after it in their columns.
    EXPECT_EQ(formatDate(0), "        ");
    EXPECT_EQ(formatDate(0, DateFormat::DDMMYY), "      ");
    EXPECT_EQ(formatDate(d, DateFormat::DDMMYYYY), "07032024");
    EXPECT_EQ(formatDate(0, DateFormat::DDMMYYYY), "        ");
    EXPECT_EQ(shown(periodDate(3, 2024)), "01032024");
    EXPECT_EQ(shown(periodDate(12, 2025)), "01122025");
    EXPECT_EQ(shown(periodDate(0, 2024)), "        ");
    EXPECT_EQ(shown(periodDate(3, 0)), "        ");
    // Period 100 gives no value at all, whereas a period or year of 0 is accepted and written as
    // blanks.
    EXPECT_EQ(shown(periodDate(100, 2024)), kNone);
    EXPECT_EQ(shown(periodDate(3, 2004, 2)), "010304");
    EXPECT_EQ(shown(periodDate(0, 2004, 2)), "      ");
}

TEST(LineFormat, Texts) {
    struct Case {
        const char* text;
        int width;
        TextFormat format;
        const char* expected;
    };
    const TextFormat plain, trim{true}, quoted{false, true};
    // Trimming comes before the cut: with it the 10 places hold Nordmann and two blanks, without
    // it the two leading blanks take places and Nordmann just fits. The quotes are added outside
    // the width, so Ola in 5 becomes 7 characters.
    const Case cases[] = {
        {"Nordmann", 10, plain, "Nordmann  "},
        {"Nordmann AS Holding", 8, plain, "Nordmann"},  // texts are cut to their width
        {"  Nordmann  ", 10, trim, "Nordmann  "},
        {"  Nordmann  ", 10, plain, "  Nordmann"},
        {"Ola   ", 0, plain, "Ola"},
        {"  Ola ", 0, trim, "Ola"},
        {"Ola", 5, quoted, "\"Ola  \""},
        {"Olaf Nordmann", 4, quoted, "\"Olaf\""},
    };
    for (const Case& c : cases) EXPECT_EQ(formatText(c.text, c.width, c.format), c.expected) << c.text;
}

TEST(LineFormat, TextsReadAsNumbers) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // Blanks may stand around the digits but not between them, and a minus sign is refused too.
    const Case cases[] = {
        {"", 0},
        {"           ", 0},  // blank is 0
        {"01", 1},
        {" 2024 ", 2024},
        {"12345678901", 12345678901},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},  // beyond 64 bits
        {"12a", std::nullopt},                  // not a number: refused, never read as 0
        {"-5", std::nullopt},
        {"1 2", std::nullopt},
        {"98 765 432", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(textNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Each field is a name, a first column counted from 1 and a width. The four adjoin, 1, 2-6, 7-16
// and 17-20, and fill the length of 20 exactly.
const LineLayout kFixed = LineLayout::fixed("Testlinje", 20, {{"TYPE", 1, 1}, {"NR", 2, 5}, {"NAVN", 7, 10}, {"BELOP", 17, 4}});

TEST(LineFormat, FixedLinesAtFullLengthAndRefusalsNamingTheField) {
    LineBuilder b(kFixed);
    b.put(0, "3").integer(1, 42).text(2, "Ola");
    EXPECT_EQ(b.text(), "3   42Ola           ");  // the full length, trailing blanks kept
    EXPECT_EQ(b.refusal(), "");

    struct Case {
        std::function<void(LineBuilder&)> fill;
        const char* refusal;
    };
    // An amount is measured in its formatted form: 10 becomes 10.00, which is 5 characters for a
    // field of 4.
    const Case cases[] = {
        {[](LineBuilder& l) { l.integer(1, 123456); }, "Testlinje, felt NR: tallet 123456 får ikke plass i 5 tegn"},
        {[](LineBuilder& l) { l.amount(3, dec("10")); }, "Testlinje, felt BELOP: beløpet 10.00 får ikke plass i 4 tegn"},
        {[](LineBuilder& l) { l.textAsInteger(1, "12x"); }, "Testlinje, felt NR: \"12x\" er ikke et tall"},
        {[](LineBuilder& l) { l.put(0, "33"); }, "Testlinje, felt TYPE: verdien \"33\" er bredere enn feltet (1)"},
    };
    // Every case gets its own builder, so a refusal left by one cannot be taken for the next
    // one's.
    for (const Case& c : cases) {
        LineBuilder l(kFixed);
        c.fill(l);
        EXPECT_EQ(l.refusal(), c.refusal);
    }
}

TEST(LineFormat, AFixedLayoutMayEndItsLinesAtTheLastNonBlank) {
    LineLayout trimmed = kFixed;
    trimmed.trimEnd = true;
    LineBuilder b(trimmed);
    b.put(0, "3").integer(1, 42).text(2, "Ola");
    EXPECT_EQ(b.text(), "3   42Ola");
    b.clear();
    EXPECT_EQ(b.text(), "");
    b.text(2, " ");
    EXPECT_EQ(b.text(), "");
}

TEST(LineFormat, DelimitedLinesHaveNoSeparatorAfterTheLast) {
    const LineLayout layout = LineLayout::delimitedBy("Kunde", ';', {{"NR"}, {"NAVN"}, {"BELOP"}}, '"');
    LineBuilder b(layout);
    b.integer(0, 1001).text(1, "Ola Nordmann  ").amount(2, dec("-5"), AmountFormat{','});
    EXPECT_EQ(b.text(), "1001;\"Ola Nordmann\";-5,00");
    const LineLayout bare = LineLayout::delimitedBy("Kunde", ';', {{"NR"}, {"NAVN"}});
    LineBuilder c(bare);
    c.integer(0, 7).text(1, "Kari");
    EXPECT_EQ(c.text(), "7;Kari");
}

// A quote inside a quoted text: as it is by default (the present formats), doubled when the layout
// asks; a number is never quoted, and a layout without quotes leaves the text alone either way.
TEST(LineFormat, EmbeddedQuoteDoubledWhenTheLayoutAsks) {
    struct Case {
        char quote;
        bool doubling;
        const char* line;
    };
    // Only the quotes inside the text are doubled, not the pair around it. The blanks after AS are
    // dropped in all three cases.
    const Case cases[] = {
        {'"', false, "12;\"Ola \"Oslo\" AS\";\"a;b\""},
        {'"', true, "12;\"Ola \"\"Oslo\"\" AS\";\"a;b\""},
        {0, true, "12;Ola \"Oslo\" AS;a;b"},
    };
    for (const Case& c : cases) {
        LineLayout layout = LineLayout::delimitedBy("Flettefil", ';', {{"NR"}, {"NAVN"}, {"STED"}}, c.quote);
        layout.doubleQuotes = c.doubling;
        LineBuilder b(layout);
        b.integer(0, 12).text(1, "Ola \"Oslo\" AS  ").text(2, "a;b");
        EXPECT_EQ(b.text(), c.line) << c.quote << c.doubling;
    }
}

TEST(LineFormat, NordicLettersInBothCodePages) {
    const std::string ansi = utf8ToAnsi("ÆØÅæøå");
    std::string oem, win;
    encodeLine(ansi, CodePage::Oem865, oem);
    encodeLine(ansi, CodePage::Ansi1252, win);
    // Bytes 9D and 9B are Ø and ø in code page 865 but ¥ and ¢ in 437, so a mix-up of the two
    // shows here. encodeLine adds the line end itself.
    EXPECT_EQ(oem, std::string("\x92\x9D\x8F\x91\x9B\x86\r\n"));
    EXPECT_EQ(win, std::string("\xC6\xD8\xC5\xE6\xF8\xE5\r\n"));

    // A character code page 865 lacks becomes '?' and is listed.
    std::set<char32_t> missing;
    std::string out;
    // € and – exist in Windows-1252, so they survive utf8ToAnsi and are lost only in the step to
    // 865.
    encodeLine(utf8ToAnsi("5 € – ok"), CodePage::Oem865, out, &missing);
    EXPECT_EQ(out, "5 ? ? ok\r\n");
    EXPECT_EQ(missing, (std::set<char32_t>{U'€', U'–'}));
}

}  // namespace
}  // namespace rv::storage
