/*
 * Holds the one-byte collation, case and letter tables to two standards: ICU's Norwegian collator
 * and fixed tables of expected results. The weights are first compared for pairs of single
 * characters, then whole names are sorted both ways and the two orders compared. ICU runs at
 * primary strength in both, so it says nothing about case or accents, and a separate table of
 * pairs covers those. Characters pass through ansiToUtf8 before they reach ICU, so a wrong
 * conversion would show up as a wrong order.
 */
#include "runtime/base/collation.h"

#include <gtest/gtest.h>
#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/text.h"

namespace rv {
namespace {

// At PRIMARY strength, which both callers ask for, letters that differ just in case or accent
// compare equal, while Norwegian letters such as Ø and Å keep places of their own.
std::unique_ptr<icu::Collator> norwegianCollator(icu::Collator::ECollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("nb", "NO"), status));
    EXPECT_TRUE(U_SUCCESS(status));
    c->setStrength(strength);
    return c;
}

int icuCompare(const icu::Collator& c, const std::string& a, const std::string& b) {
    UErrorCode status = U_ZERO_ERROR;
    return c.compare(icu::UnicodeString::fromUTF8(a), icu::UnicodeString::fromUTF8(b), status);
}

// Characters that ICU ignores altogether (controls, the undefined bytes, the soft hyphen).
bool ignorable(const icu::Collator& c, unsigned char b) {
    // A character with no weight at the collator's strength compares equal to the empty string.
    return icuCompare(c, ansiToUtf8(std::string(1, static_cast<char>(b))), "") == 0;
}

TEST(Collation, EveryCharacterWeighsAsIcusNorwegianPrimaryOrder) {
    auto icu = norwegianCollator(icu::Collator::PRIMARY);
    std::vector<unsigned char> chars;
    for (int b = 0x20; b < 256; ++b)
        if (!ignorable(*icu, static_cast<unsigned char>(b))) chars.push_back(static_cast<unsigned char>(b));
    // Guards against an empty comparison: if the collator ignored nearly everything, the loops
    // below would pass without testing much. 224 bytes are tried, and more than 200 must remain.
    ASSERT_GT(chars.size(), 200u);
    int mismatches = 0;
    for (unsigned char x : chars) {
        for (unsigned char y : chars) {
            // Weights are private numbers, so just their order is compared, reduced to -1, 0 or 1
            // as ICU's answer is.
            int ours = sortWeight(x) < sortWeight(y) ? -1 : sortWeight(x) > sortWeight(y) ? 1 : 0;
            int theirs = icuCompare(*icu, ansiToUtf8(std::string(1, static_cast<char>(x))),
                                    ansiToUtf8(std::string(1, static_cast<char>(y))));
            theirs = theirs < 0 ? -1 : theirs > 0 ? 1 : 0;
            // The counter moves on a mismatch alone, and the first nine pairs are printed. One
            // wrong weight can upset hundreds of pairs, and the total is still checked below.
            if (ours != theirs && ++mismatches < 10) ADD_FAILURE() << ansiToUtf8(std::string{char(x), ' ', char(y)});
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Collation, NamesSortAsIcuSortsThem) {
    // Names without the two-letter "aa" (ICU reads it as Å; a one-byte table cannot).
    std::vector<std::string> names = {
        "Østby", "Åsen", "Zeiner", "Ærø", "Berg", "berge", "Bergé", "Bø", "Bøe", "Ødegård", "Øvre", "Ålesund",
        "Andersen", "Andresen", "Müller", "Myhre", "Mæland", "Möller", "Strøm", "Ström", "Stromme", "Hansen-Berg",
        "Vik", "Wik", "Olsen", "Oslo 2", "Oslo 10", "Élise", "Eliassen", "Yrjö", "Ünsal", "Ytre",
    };
    auto icu = norwegianCollator(icu::Collator::PRIMARY);
    auto expected = names;
    // Names that ICU holds equal keep their order from the list, so the expected result is the
    // same on each run.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) { return icuCompare(*icu, a, b) < 0; });
    auto ours = names;
    std::stable_sort(ours.begin(), ours.end(),
                     [](const std::string& a, const std::string& b) { return collateUtf8(a, b, true) < 0; });
    // Where ICU sees only a difference of accent or case, our tie-break may order the pair either way.
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(icuCompare(*icu, ours[i], expected[i]), 0) << ours[i] << " / " << expected[i];
}

TEST(Collation, CaseIsIgnoredOnlyWhenAskedAndAccentsAlwaysCount) {
    // The expected numbers are signs. Trailing blanks do not count but a leading one does, and
    // "Aasen" comes before "Ås" because "aa" is read as two letters here.
    struct Case {
        const char* a;
        const char* b;
        int ignoringCase;
        int withCase;
    } cases[] = {
        {"Ab", "AB", 0, 1},         {"ærlig", "ÆRLIG", 0, 1},  {"Øst", "øst", 0, -1},   {"Andre", "André", -1, -1},
        {"Oslo", "Oslo   ", 0, 0},  {"Oslo", " Oslo", 1, 1},   {"Zorro", "Ås", -1, -1}, {"Aasen", "Ås", -1, -1},
        {"Berg", "Bergen", -1, -1}, {"", "   ", 0, 0},         {"a", "", 1, 1},         {"Ü", "Y", 1, 1},
    };
    for (const auto& c : cases) {
        auto sgn = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        EXPECT_EQ(sgn(collateUtf8(c.a, c.b, true)), c.ignoringCase) << c.a << " / " << c.b;
        EXPECT_EQ(sgn(collateUtf8(c.a, c.b, false)), c.withCase) << c.a << " / " << c.b;
        EXPECT_EQ(sgn(collateAnsi(utf8ToAnsi(c.a), utf8ToAnsi(c.b), false)), c.withCase) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign: "Ab" against "AB" gives 1 with case, so "AB"
        // against "Ab" gives -1. A comparison without this property would break std::sort.
        EXPECT_EQ(sgn(collateUtf8(c.b, c.a, false)), -c.withCase) << c.b << " / " << c.a;
    }
}

TEST(Collation, CaseTableKnowsTheLettersOfWindows1252) {
    EXPECT_EQ(upperText("blåbærsyltetøy žš œ"), "BLÅBÆRSYLTETØY ŽŠ Œ");
    EXPECT_EQ(lowerText("ÆØÅ ÉÜ Ÿ"), "æøå éü ÿ");
    // The capitals of ß and µ have no byte in Windows-1252, and ✓ is not in that set at all, so
    // the three must come through unchanged.
    EXPECT_EQ(upperText("ß µ ✓"), "ß µ ✓");
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        if (isUpperAnsi(b)) {
            EXPECT_TRUE(isLetterAnsi(b));
            EXPECT_EQ(upperAnsi(lowerAnsi(b)), b) << c;
            // Both cases of a letter share one weight; case is decided after the weights.
            EXPECT_EQ(sortWeight(lowerAnsi(b)), sortWeight(b)) << c;
        }
    }
    EXPECT_TRUE(isUpperAnsi(0xC5));   // Å
    EXPECT_TRUE(isLowerAnsi(0xF8));   // ø
    EXPECT_FALSE(isLetterAnsi(0xD7)); // ×
    EXPECT_TRUE(isDigitAnsi('7'));
    EXPECT_FALSE(isLetterAnsi('7'));
}

}  // namespace
}  // namespace rv
