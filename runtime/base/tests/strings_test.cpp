#include "runtime/base/strings.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Strings, FixedTextIsBlankPaddedWindows1252) {
    String<40> name = "Bø i Telemark";  // 13 characters, 14 bytes of UTF-8
    EXPECT_EQ(name.ansi().size(), 40u);
    EXPECT_EQ(name.ansi().substr(0, 4), "B\xF8 i");
    EXPECT_EQ(name.ansi().substr(13), std::string(27, ' '));
    EXPECT_EQ(name.clip(), "Bø i Telemark");
    EXPECT_EQ(name.length(), 13);
    EXPECT_EQ(name.str().size(), 41u);  // ø is two bytes in UTF-8

    String<5> shortField = "Kristiansand";
    EXPECT_EQ(shortField.clip(), "Krist");
    String<3> fromWider = name;  // field to field copies the bytes
    EXPECT_EQ(fromWider.ansi(), "B\xF8 ");
    String<8> number = Dec::parse("-12.50").value();
    EXPECT_EQ(number.clip(), "-12.5");
    String<4> unknown = "a✓b";  // not in Windows-1252
    EXPECT_EQ(unknown.clip(), "a?b");
    // A whole number, the literal 0 included (it once took the text overload as a null pointer).
    for (int n : {0, 7, -42}) {
        String<6> s = "x";
        s = n;
        CString<6> c = "x";
        c = n;
        EXPECT_EQ(s.clip(), std::to_string(n));
        EXPECT_EQ(c.str(), std::to_string(n));
    }
    String<3> zero = "x";
    zero = 0;
    EXPECT_EQ(zero.clip(), "0");
}

TEST(Strings, ComparisonIgnoresTrailingBlanks) {
    String<10> a = "Oslo";
    String<20> b = "Oslo   ";
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "Oslo");
    EXPECT_TRUE(a == "Oslo      ");
    EXPECT_FALSE(a == " Oslo");
    EXPECT_FALSE(a == "oslo");
    EXPECT_TRUE(a < String<10>("Oslp"));
    EXPECT_TRUE(a > "Osl");
    EXPECT_TRUE(String<3>().blank());
    EXPECT_TRUE(String<3>() == "");
}

TEST(Strings, SlicesCountCharactersFromOne) {
    String<10> s = "Ålesund";
    EXPECT_EQ(s.sub(1, 3), "Åle");
    EXPECT_EQ(s.slice(2, 4), "les");
    EXPECT_EQ(s.sub(6, 10), "nd   ");  // cut at the field's end
    EXPECT_EQ(s.sub(11, 2), "");
    EXPECT_EQ(s.sub(0, 2), "Å");
    s.setSub(1, 3, "Ørs");
    EXPECT_EQ(s.clip(), "Ørssund");
    s.setSub(8, 5, "XYZ");  // cut at the end, nothing written past it
    EXPECT_EQ(s.clip(), "ØrssundXYZ");
    s.setSub(2, 2, "a");  // a short value blanks the rest of the slice
    EXPECT_EQ(s.clip(), "Øa sundXYZ");
}

TEST(Strings, UpperAndLowerCoverNorwegianLetters) {
    String<20> s = "blåbærsyltetøy ß ÿ";
    EXPECT_EQ(s.upper().clip(), "BLÅBÆRSYLTETØY ß Ÿ");
    EXPECT_EQ(String<6>("ÆØÅÉÜ").lower().clip(), "æøåéü");
}

TEST(Strings, CStringHoldsOneCharacterLessThanItsSize) {
    CString<256> c = std::string(300, 'x');
    EXPECT_EQ(c.length(), 255);
    EXPECT_EQ(c.data()[255], '\0');
    CString<8> code = "Bø";
    EXPECT_EQ(code.ansi(), "B\xF8");
    EXPECT_EQ(code.data()[2], '\0');
    EXPECT_TRUE(code == "Bø");
    EXPECT_TRUE(code == "Bø  ");
    EXPECT_EQ(code.str(), "Bø");
    EXPECT_TRUE(CString<4>().blank());
}

}  // namespace
}  // namespace rv
