/*
 * Converts between single-byte code pages and UTF-8 by way of Unicode code points: decoding looks
 * a byte up in a table of 128 characters, encoding uses a reverse table built from the same data.
 * nextCodePoint is the one reader of UTF-8 here, and the loops of encode, validUtf8 and
 * firstCharacters end because it moves the position by at least one byte. The caption and
 * control-character functions work byte by byte, which leaves UTF-8 letters whole because ASCII
 * values never occur inside a multi-byte sequence.
 */
#include "runtime/base/text.h"

#include <array>

namespace rv {
namespace {

// Upper halves of the two code pages (bytes 0x80..0xFF); the lower halves are ASCII.
constexpr char16_t kAnsiHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Indexed by the byte less 0x80: byte 0x9B is index 27, which holds 0x00F8, the letter ø.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00A4,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Reverse look-up for the non-ASCII characters of one code page, built once.
struct Reverse {
    // The elements are int so that -1 can stand beside the bytes 0 to 255. The constructor uses
    // table values as indexes without a check, so a character at or above U+2600 would need a
    // larger array.
    std::array<int, 0x2600> fromBmpLow{};  // every character of both tables lies below U+2600
    explicit Reverse(const char16_t (&high)[128]) {
        fromBmpLow.fill(-1);
        for (int i = 0; i < 128; ++i) fromBmpLow[i] = i;
        for (int i = 0; i < 128; ++i) fromBmpLow[high[i]] = 128 + i;
    }
    int operator()(char32_t cp) const { return cp < fromBmpLow.size() ? fromBmpLow[cp] : -1; }
};

// The table is built on the first call; C++ lets only one thread initialize a local static, and
// later calls just read it.
const Reverse& ansiReverse() {
    static const Reverse r(kAnsiHigh);
    return r;
}
const Reverse& oemReverse() {
    static const Reverse r(kOemHigh);
    return r;
}

template <class ToUnicode>
std::string decode(std::string_view bytes, ToUnicode toUnicode) {
    std::string out;
    // A quarter extra is an estimate for letters that grow in UTF-8; the string still grows by
    // itself when the text needs more.
    out.reserve(bytes.size() + bytes.size() / 4);
    // Runs of ASCII go over as they are, at once; each byte above them through the code page.
    for (size_t i = 0; i < bytes.size();) {
        size_t ascii = i;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
        out.append(bytes.data() + i, ascii - i);
        // The run reached the end, so there is no high byte left to read at this index.
        if (ascii == bytes.size()) break;
        appendUtf8(out, toUnicode(static_cast<unsigned char>(bytes[ascii])));
        i = ascii + 1;
    }
    return out;
}

template <class FromUnicode>
std::string encode(std::string_view utf8, char replacement, FromUnicode fromUnicode) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        // nextCodePoint advances pos itself. An invalid byte comes back as its Windows-1252
        // character, so on the way to ANSI it leaves as the byte it was: "B\xF8" is unchanged.
        int mapped = fromUnicode(nextCodePoint(utf8, pos));
        out += mapped < 0 ? replacement : static_cast<char>(mapped);
    }
    return out;
}

}  // namespace

char32_t ansiToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kAnsiHigh[byte - 0x80]; }
int unicodeToAnsi(char32_t cp) { return ansiReverse()(cp); }
char32_t oemToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kOemHigh[byte - 0x80]; }
int unicodeToOem(char32_t cp) { return oemReverse()(cp); }

std::string ansiToUtf8(std::string_view ansi) { return decode(ansi, ansiToUnicode); }
std::string utf8ToAnsi(std::string_view utf8, char replacement) { return encode(utf8, replacement, unicodeToAnsi); }
std::string oemToUtf8(std::string_view oem) { return decode(oem, oemToUnicode); }
std::string utf8ToOem(std::string_view utf8, char replacement) { return encode(utf8, replacement, unicodeToOem); }

// One byte gives exactly one byte, so the result is sized up front and filled by index. For æ,
// 0xE6 becomes U+00E6 and then 0x91.
std::string ansiToOem(std::string_view ansi, char replacement) {
    std::string out(ansi.size(), ' ');
    for (size_t i = 0; i < ansi.size(); ++i) {
        int m = unicodeToOem(ansiToUnicode(static_cast<unsigned char>(ansi[i])));
        out[i] = m < 0 ? replacement : static_cast<char>(m);
    }
    return out;
}

std::string oemToAnsi(std::string_view oem, char replacement) {
    std::string out(oem.size(), ' ');
    for (size_t i = 0; i < oem.size(); ++i) {
        int m = unicodeToAnsi(oemToUnicode(static_cast<unsigned char>(oem[i])));
        out[i] = m < 0 ? replacement : static_cast<char>(m);
    }
    return out;
}

// The caller must pass a pos inside the text, since the first byte is read at once. Every failure
// moves pos by one byte only, so the bytes after a bad lead byte are decoded afresh.
char32_t nextCodePoint(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    // The high bits of the lead byte give the length; 0 marks a byte that cannot start a sequence,
    // such as a lone continuation byte or 0xF8.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 1) {
        ++pos;
        return b;
    }
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return ansiToUnicode(b);
    }
    // The mask keeps the lead byte's payload bits, and each continuation byte adds six more. E2 82
    // AC starts as 2, becomes 0x82 and ends as 0x20AC, the euro sign.
    char32_t cp = b & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return ansiToUnicode(b);
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length: C0 AF decodes to 0x2F, which is under the 0x80 that two bytes
    // must reach, so it is refused.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return ansiToUnicode(b);
    }
    pos += len;
    return cp;
}

bool validUtf8(std::string_view s) {
    for (size_t pos = 0; pos < s.size();) {
        // nextCodePoint reports a bad sequence only by how far it moves, so the starting position
        // is kept for comparison.
        const size_t at = pos;
        const bool high = static_cast<unsigned char>(s[at]) >= 0x80;
        nextCodePoint(s, pos);
        if (high && pos == at + 1) return false;  // a byte above ASCII read alone is not UTF-8
    }
    return true;
}

// Each branch takes the shortest form that holds the value. U+00F8 takes two bytes: 0xC0 | 3 is
// C3, and 0x80 | 0x38 is B8.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Only the space character counts as a blank here; tabs and line ends stay.
std::string clipped(std::string_view s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string firstCharacters(std::string_view utf8, size_t max) {
    size_t at = 0;
    // Blanks count towards max and are trimmed afterwards: "Ål og øl" with max 3 keeps "Ål " and
    // returns "Ål".
    for (size_t chars = 0; at < utf8.size() && chars < max; ++chars) nextCodePoint(utf8, at);
    std::string_view kept = utf8.substr(0, at);
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    return std::string(kept);
}

std::string withoutHotKey(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        // Skipping the mark and copying what follows in the same round keeps a doubled '&' from
        // being read twice: "&&&Lagre" gives '&' from the first two, then drops the third before
        // L.
        const bool marks = caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != ' ';
        if (marks) ++i;  // "&&" gives the second '&', "&K" the K
        out += caption[i];
    }
    return out;
}

std::string shownTerm(std::string_view term) {
    while (!term.empty() && term.back() == ' ') term.remove_suffix(1);
    return withoutHotKey(term);
}

namespace {
bool isControl(char c) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass as below 0x20
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}
}  // namespace

bool hasControlCharacter(std::string_view text) {
    for (const char c : text)
        if (isControl(c)) return true;
    return false;
}

std::string withControlsShown(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // These three are control characters too, so they must be tested before the general case
        // to get their short forms. A backslash already in the text is not doubled, so the result
        // is for reading, not for converting back.
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (isControl(c)) {
            const auto u = static_cast<unsigned char>(c);
            out += "\\x";
            // The high and low half of the byte give one digit each: 0x1B becomes "\x1B".
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else out += c;
    }
    return out;
}

}  // namespace rv
