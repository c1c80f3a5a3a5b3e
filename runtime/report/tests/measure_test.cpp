// The report run's text measure: what it keeps (the fonts' metrics, the words' advances) gives the
// widths and the lines of measuring each line whole, in every font the reports print in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/report/metrics.h"
#include "runtime/report/qt_app.h"

namespace rv::report::detail {
namespace {

class Measure : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureQtApplication()); }
};

// The fonts the reports set, and their styles.
const std::vector<Font> kFonts = {
    {"Arial", 10},
    {"Arial", 8, false, true},
    {"Arial", 9, true},
    {"Arial", 12, true, false, true},
    {"MS Sans Serif", 8},
    {"Times New Roman", 12, true},
    {"Times New Roman", 10, false, true},
    {"Courier New", 9},
    {"OCR-B-10 BT", 10},
    {"DejaVu Sans Mono", 8},
};

// Prose with pairs that a font may kern or join (fi, fl, ff, AV, To, Wa), numbers as pictures show
// them, signs, runs of blanks, line breaks of both kinds; and texts a line must measure whole (a tab,
// combining accents, one after a blank too, a soft hyphen, right-to-left letters).
const std::vector<std::string> kTexts = {
    "Kurset ga en grundig innføring i revisjon av små og mellomstore foretak, med vekt på risiko og dokumentasjon.",
    "Offisiell flyt: filer, effektiv avfall, AVTALE To Wa Ty Yo LT P.A. «Årsoppgjør» – §§ 3-1 og 4-2 (jf. rskl.)",
    "Kr 1 234 567,89  -12,50  100,00 %  31.03.2026  kl. 08:15  nr. 10001/26  € 99,-  æøå ÆØÅ äöü éè",
    "   blanke   foran,  mellom    og etter   ",
    "Dokumentasjonskravene i regnskapsloven og bokføringsforskriften gjelder også for enkeltpersonforetak",
    "to linjer\r\nog en tredje\nmed tomme\n\n\nimellom\n\n",
    "Arbeidstimer\tutført\ti mars",
    "Kafe\u0301 og re\u0301sume\u0301 med aksenter som tegn for seg",
    "Aksenter etter blanke: a \u0301 b \u0308c og \u030a\u030a",
    "Ordelings\u00adtegn i et langt ord: revisjons\u00adberetning",
    "Navn: \u05e9\u05dc\u05d5\u05dd og \u0645\u0631\u062d\u0628\u0627 i en norsk linje",
    "Superkalifragilistiskekspialidoceøst",
    "",
};

const std::vector<int> kWidths = {150, 400, 900, 2000, 4400, 4600, 7000};

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + ' ')
        if (c == ' ' || c == '\n' || c == '\r') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else word += c;
    return out;
}

TEST_F(Measure, KeptWordsGiveTheWidthsAndLinesOfEachLineMeasuredWhole) {
    TextMeasure kept;
    for (const Font& font : kFonts) {
        for (const std::string& text : kTexts) {
            // Every run of words from the start, as a line grows: the sums against the whole.
            const std::vector<std::string> words = wordsOf(text);
            std::string line;
            for (const std::string& w : words) {
                line += (line.empty() ? "" : " ") + w;
                EXPECT_EQ(kept.width(font, line), TextMeasure(false).width(font, line)) << font.name << " " << font.size << ": " << line;
            }
            EXPECT_EQ(kept.width(font, text), TextMeasure(false).width(font, text)) << font.name << ": " << text;
            for (int width : kWidths)
                EXPECT_EQ(kept.wrap(font, width, text), wrapText(font, width, text)) << font.name << " " << width << ": " << text;
        }
        EXPECT_EQ(kept.lineHeight(font), lineHeight(font)) << font.name;
    }
}

TEST_F(Measure, AWordKeptInOneFontIsMeasuredAgainInTheNext) {
    // One measure, the fonts taking turns, each word asked again after the others: each answer is
    // that font's, not the one kept last.
    TextMeasure kept;
    const std::string text = "Fakturaspesifikasjon for oppdrag 10001 Fakturaspesifikasjon";
    std::vector<double> widths;
    std::vector<std::vector<std::string>> wraps;
    std::vector<int> heights;
    for (const Font& font : kFonts) {
        widths.push_back(TextMeasure(false).width(font, text));
        wraps.push_back(wrapText(font, 1500, text));
        heights.push_back(lineHeight(font));
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < kFonts.size(); ++i) {
            EXPECT_EQ(kept.width(kFonts[i], text), widths[i]) << kFonts[i].name << " round " << round;
            EXPECT_EQ(kept.wrap(kFonts[i], 1500, text), wraps[i]) << kFonts[i].name << " round " << round;
            EXPECT_EQ(kept.lineHeight(kFonts[i]), heights[i]) << kFonts[i].name << " round " << round;
        }
    // A size, a weight, a slant (Times; Arial's italic is as wide as its upright) and a family each
    // measure otherwise than the plain font; a colour does not change a width.
    const Font plain{"Times New Roman", 10};
    Font bigger = plain, bold = plain, italic = plain, family = plain, red = plain;
    bigger.size = 11;
    bold.bold = true;
    italic.italic = true;
    family.name = "Arial";
    red.color = 0xff0000;
    const double w = kept.width(plain, text);
    EXPECT_LT(w, kept.width(bigger, text));
    EXPECT_NE(w, kept.width(bold, text));
    EXPECT_NE(w, kept.width(italic, text));
    EXPECT_NE(w, kept.width(family, text));
    EXPECT_EQ(w, kept.width(red, text));
    EXPECT_EQ(w, TextMeasure(false).width(plain, text));
}

}  // namespace
}  // namespace rv::report::detail
