#include "runtime/base/text.h"

#include <gtest/gtest.h>

#include <tuple>

#include "runtime/base/strings.h"

namespace rv {
namespace {

TEST(Text, AnsiRoundTripsEveryByteThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
    for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(ansiToUnicode(undefined), static_cast<char32_t>(undefined));  // the C1 code point
    }
}

TEST(Text, MapsTheCharactersOfBothCodePages) {
    struct Case {
        const char* utf8;
        const char* ansi;
        const char* oem;
    } cases[] = {
        {"æøå", "\xE6\xF8\xE5", "\x91\x9B\x86"},
        {"ÆØÅ", "\xC6\xD8\xC5", "\x92\x9D\x8F"},
        {"€", "\x80", "?"},
        {"é ü", "\xE9 \xFC", "\x82 \x81"},
        {"„Kr.“", "\x84Kr.\x93", "?Kr.?"},
        {"a✓", "a?", "a?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
        EXPECT_EQ(utf8ToOem(c.utf8), c.oem) << c.utf8;
    }
    EXPECT_EQ(oemToUtf8("\x91\x9B\x86 \x92\x9D\x8F"), "æøå ÆØÅ");
    EXPECT_EQ(ansiToOem("\xE6\xF8\xE5"), "\x91\x9B\x86");
    EXPECT_EQ(oemToAnsi("\x91\x9B\x86"), "\xE6\xF8\xE5");
}

TEST(Text, FirstCharactersCountsLettersNotBytes) {
    EXPECT_EQ(firstCharacters("Årsoppgjør for Ærlig", 9), "Årsoppgjø");
    EXPECT_EQ(firstCharacters("Ål ", 45), "Ål");
    EXPECT_EQ(firstCharacters("Ål og øl", 3), "Ål");  // the blank the cut leaves at the end goes too
    EXPECT_EQ(firstCharacters("", 5), "");
}

TEST(Text, InvalidUtf8IsReadAsWindows1252) {
    EXPECT_EQ(utf8ToAnsi("B\xF8"), "B\xF8");       // a lone Latin-1 byte
    EXPECT_EQ(utf8ToAnsi("\xC3"), "\xC3");          // a cut sequence
    EXPECT_EQ(utf8ToAnsi("\xC0\xAF"), "\xC0\xAF");  // an overlong form
    EXPECT_EQ(utf8ToAnsi("\xED\xA0\x80"), "\xED\xA0\x80");  // a surrogate
}

TEST(Text, OnlyStrictUtf8IsValid) {
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"Blåbær", true}, {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true},
        {"B\xF8", false}, {"\xC3", false}, {"\xC0\xAF", false}, {"\xC1\xBF", false},
        {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(validUtf8(text), valid) << text;
}

TEST(Text, CaptionsReadWithoutTheirHotKeyMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Kunder", "Kunder"}, {"Grupper &Oppdrag...", "Grupper Oppdrag..."}, {"A&&B", "A&B"}, {"&&&Lagre", "&Lagre"},
        {"Skatt & avgift", "Skatt & avgift"}, {"Slutt&", "Slutt&"}, {"&Ærlig", "Ærlig"}, {"", ""},
    };
    for (const auto& [caption, plain] : cases) EXPECT_EQ(withoutHotKey(caption), plain) << caption;
}

// The office's terms as titles, prompts, headings, messages and reports show them: clipped, without
// the hot-key mark the menus need, a literal '&' kept; from a text or from the field that holds it.
TEST(Text, AnOfficeTermIsShownWithoutItsHotKeyMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Kunder", "Kunder"}, {"&Oppdrag  ", "Oppdrag"}, {"Klient", "Klient"}, {"K&lient", "Klient"},
        {"Lov&&Rett", "Lov&Rett"}, {"A & B ", "A & B"}, {"&Sak&", "Sak&"}, {"  ", ""}, {"", ""},
    };
    for (const auto& [term, shown] : cases) {
        EXPECT_EQ(shownTerm(term), shown) << term;
        EXPECT_EQ(shownTerm(String<10>(term)), shown) << term;
        EXPECT_EQ(shownTerm(CString<11>(term)), shown) << term;
    }
    EXPECT_EQ(shownTerm(String<15>("&Arkivkoder")), "Arkivkoder");
}

// A control character found, and shown written out in a refusal; UTF-8 letters are no controls.
TEST(Text, ControlCharactersAreFoundAndShownWrittenOut) {
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"per@kontor.no", false, "per@kontor.no"},
        {"Åse Ærlig <åse@kontor.no>", false, "Åse Ærlig <åse@kontor.no>"},
        {"a\r\nBcc: b", true, "a\\r\\nBcc: b"},
        {"tab\there", true, "tab\\there"},
        {std::string("nul\0x\x1b\x7f", 7), true, "nul\\x00x\\x1B\\x7F"},
    };
    for (const auto& [text, control, shown] : cases) {
        EXPECT_EQ(hasControlCharacter(text), control) << text;
        EXPECT_EQ(withControlsShown(text), shown) << text;
    }
}

}  // namespace
}  // namespace rv
