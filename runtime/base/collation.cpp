/*
 * Maps letter case and compares texts through one 256-entry table, filled on first use and only
 * read afterwards. The ANSI functions index it with the raw byte, while the UTF-8 ones decode a
 * code point, find its Windows-1252 byte and use the same entry, so both encodings follow one
 * order. Comparison is a single template that takes the stepping function of the encoding; UTF-8
 * case conversion is another that takes the table member to read.
 */
#include "runtime/base/collation.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "runtime/base/text.h"

namespace rv {
namespace {

// Windows-1252 characters from lowest to highest sort weight; characters of one entry weigh the
// same. Bytes that are absent (controls, the undefined bytes, the soft hyphen) weigh least, in byte
// order. Letters that stand for two (ß = ss, þ = th) sit right after the first of the two.
const std::initializer_list<const char*> kOrder = {
    " \u00A0", "_", "-", "\u2013", "\u2014", ",", ";", ":", "!", "\u00A1", "?", "\u00BF", ".", "\u2026", "\u00B7",
    "'", "\u2018", "\u2019", "\u201A", "\u2039", "\u203A", "\"", "\u201C", "\u201D", "\u201E", "\u00AB", "\u00BB",
    "(", ")", "[", "]", "{", "}", "\u00A7", "\u00B6", "@", "*", "/", "\\", "&", "#", "%", "\u2030", "\u2020",
    "\u2021", "\u2022", "`", "\u00B4", "\u02DC", "^", "\u00AF", "\u00A8", "\u00B8", "\u02C6", "\u00B0", "\u00A9",
    "\u00AE", "+", "\u00B1", "\u00F7", "\u00D7", "<", "=", ">", "\u00AC", "|", "\u00A6", "~", "\u00A4", "\u00A2",
    "$", "\u00A3", "\u00A5", "\u20AC",
    "0", "1\u00B9", "\u00BD", "\u00BC", "2\u00B2", "3\u00B3", "\u00BE", "4", "5", "6", "7", "8", "9",
    "Aa\u00AA\u00C0\u00C1\u00C2\u00C3\u00E0\u00E1\u00E2\u00E3", "Bb", "Cc\u00C7\u00E7", "Dd\u00D0\u00F0",
    "Ee\u00C8\u00C9\u00CA\u00CB\u00E8\u00E9\u00EA\u00EB", "Ff", "\u0192", "Gg", "Hh",
    "Ii\u00CC\u00CD\u00CE\u00CF\u00EC\u00ED\u00EE\u00EF", "Jj", "Kk", "Ll", "Mm", "Nn\u00D1\u00F1",
    "Oo\u00BA\u00D2\u00D3\u00D4\u00D5\u00F2\u00F3\u00F4\u00F5", "Pp", "Qq", "Rr", "Ss\u0160\u0161", "\u00DF", "Tt",
    "\u00DE\u00FE", "\u2122", "Uu\u00D9\u00DA\u00DB\u00F9\u00FA\u00FB", "Vv", "Ww", "Xx",
    "Yy\u0178\u00DC\u00DD\u00FC\u00FD\u00FF", "Zz\u017D\u017E", "\u00C4\u00C6\u00E4\u00E6",
    "\u0152\u0153\u00D6\u00D8\u00F6\u00F8", "\u00C5\u00E5", "\u00B5",
};

// Upper/lower pairs of Windows-1252 beyond ASCII.
constexpr std::pair<unsigned char, unsigned char> kCasePairs[] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
};

// Filled in stages: defaults for each byte, then the weights, then the case pairs. The order
// matters, since the later stages overwrite the defaults.
struct Table {
    std::array<AnsiCharInfo, 256> info{};
    Table() {
        for (int c = 0; c < 256; ++c) {
            auto u = static_cast<unsigned char>(c);
            info[c] = {static_cast<uint16_t>(c), u, u, false, false, false, c >= '0' && c <= '9'};
        }
        // Listed characters start above 0xFF, the highest default weight, so an unlisted byte
        // sorts before even a blank.
        uint16_t weight = 0x100;
        for (const char* group : kOrder) {
            std::string_view g(group);
            for (size_t pos = 0; pos < g.size();) {
                int b = unicodeToAnsi(nextCodePoint(g, pos));
                if (b >= 0) info[b].weight = weight;
            }
            ++weight;
        }
        auto pair = [&](unsigned char up, unsigned char low) {
            info[up].lower = low;
            info[low].upper = up;
            info[up].isUpper = info[up].letter = true;
            info[low].isLower = info[low].letter = true;
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(static_cast<unsigned char>(c), static_cast<unsigned char>(c + 32));
        // 0xD7 is the multiplication sign and 0xF7 the division sign; pairing them would make them
        // two cases of one letter.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(static_cast<unsigned char>(c), static_cast<unsigned char>(c + 32));
        // These pairs are not 32 apart (0x8A and 0x9A differ by 16), so the loops above cannot
        // reach them.
        for (auto [up, low] : kCasePairs) pair(up, low);
        // Lower-case letters with no upper-case byte here: upper keeps its default, so ß stays ß
        // in upper case.
        for (unsigned char c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) info[c].letter = info[c].isLower = true;  // ƒ ª µ º ß
    }
};

// The static is built once, by the first caller, even when several threads arrive together.
const Table& table() {
    static const Table t;
    return t;
}

// Drops only the plain space; a trailing no-break space stays and counts, although it has the same
// weight. A text of nothing but spaces becomes empty.
std::string_view clipBlanks(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Walks two texts byte by byte (ANSI) or character by character (UTF-8, mapped to ANSI).
template <class Next>
int collate(std::string_view a, std::string_view b, bool ignoreCase, Next next) {
    a = clipBlanks(a);
    b = clipBlanks(b);
    const auto& t = table().info;
    // Pass 1: primary weights. Pass 2: upper-case bytes. Pass 3: the bytes themselves.
    for (int pass = 1; pass <= (ignoreCase ? 2 : 3); ++pass) {
        size_t i = 0, j = 0;
        // A difference anywhere in the texts outranks a later pass: "Éa" sorts before "Eb" because
        // a and b settle it in pass 1, before É and E are told apart.
        while (i < a.size() && j < b.size()) {
            unsigned char x = next(a, i), y = next(b, j);
            // The operands promote to int, so the differences can be negative and do not wrap.
            int d = pass == 1 ? t[x].weight - t[y].weight : pass == 2 ? t[x].upper - t[y].upper : x - y;
            if (d != 0) return sign(d);
        }
        // Texts of unequal character count end here in pass 1 at the latest, the shorter first:
        // "ab" sorts before "ABC". Passes 2 and 3 thus run only on equal counts.
        if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    }
    return 0;
}

unsigned char nextAnsi(std::string_view s, size_t& i) { return static_cast<unsigned char>(s[i++]); }

// Moves i past one whole character, however many bytes it takes. ASCII has the same value in both
// encodings and skips the decoder.
unsigned char nextUtf8(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int b = unicodeToAnsi(nextCodePoint(s, i));
    return b < 0 ? '?' : static_cast<unsigned char>(b);
}

template <unsigned char AnsiCharInfo::*Member>
std::string mapText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto& t = table().info;
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, pos);
        int b = unicodeToAnsi(cp);
        // Goes back through Unicode because the other case may lie elsewhere: ÿ (byte 0xFF) maps
        // to byte 0x9F, which is U+0178.
        appendUtf8(out, b < 0 ? cp : ansiToUnicode(t[b].*Member));
    }
    return out;
}

}  // namespace

const AnsiCharInfo& ansiCharInfo(unsigned char c) { return table().info[c]; }

// One byte replaces one byte, so the length never changes and no terminator is needed.
void upperAnsiInPlace(char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(upperAnsi(static_cast<unsigned char>(s[i])));
}
void lowerAnsiInPlace(char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(lowerAnsi(static_cast<unsigned char>(s[i])));
}

std::string upperText(std::string_view utf8) { return mapText<&AnsiCharInfo::upper>(utf8); }
std::string lowerText(std::string_view utf8) { return mapText<&AnsiCharInfo::lower>(utf8); }

int collateAnsi(std::string_view a, std::string_view b, bool ignoreCase) { return collate(a, b, ignoreCase, nextAnsi); }

// When case is ignored, characters outside Windows-1252 compare equal to each other and to a real
// question mark.
int collateUtf8(std::string_view a, std::string_view b, bool ignoreCase) {
    int r = collate(a, b, ignoreCase, nextUtf8);
    // Characters outside Windows-1252 all read as '?': let their bytes decide between them.
    if (r == 0 && !ignoreCase) r = sign(clipBlanks(a).compare(clipBlanks(b)));
    return r;
}

}  // namespace rv
