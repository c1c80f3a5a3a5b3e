#pragma once
// Letter case and Norwegian sort order of Windows-1252 text: one 256-entry table shared by the
// storage collation, the browse-list steps and upper/lower.
//
// Sort order (primary weight): blanks and punctuation, digits, then the letters A-Z followed by
// Æ, Ø, Å; accented letters sort with their base letter (É with E, Ü with Y, Ä with Æ, Ö with Ø).
// Two texts compare by primary weight first; equal ones by their upper-case bytes (so É and E
// differ), and unless the comparison ignores case, by their bytes. Trailing blanks never count.

#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

struct AnsiCharInfo {
    uint16_t weight;      // primary sort weight, the same for both cases
    unsigned char upper;  // upper-case form (itself when it has none)
    unsigned char lower;  // lower-case form
    bool letter;
    bool isUpper;
    bool isLower;
    bool digit;
};

const AnsiCharInfo& ansiCharInfo(unsigned char c);

inline unsigned char upperAnsi(unsigned char c) { return ansiCharInfo(c).upper; }
inline unsigned char lowerAnsi(unsigned char c) { return ansiCharInfo(c).lower; }
inline bool isLetterAnsi(unsigned char c) { return ansiCharInfo(c).letter; }
inline bool isUpperAnsi(unsigned char c) { return ansiCharInfo(c).isUpper; }
inline bool isLowerAnsi(unsigned char c) { return ansiCharInfo(c).isLower; }
inline bool isDigitAnsi(unsigned char c) { return ansiCharInfo(c).digit; }
inline uint16_t sortWeight(unsigned char c) { return ansiCharInfo(c).weight; }

// In place on Windows-1252 bytes.
void upperAnsiInPlace(char* s, size_t n);
void lowerAnsiInPlace(char* s, size_t n);
// On UTF-8 text; characters outside Windows-1252 stay as they are.
std::string upperText(std::string_view utf8);
std::string lowerText(std::string_view utf8);

// <0, 0 or >0.
int collateAnsi(std::string_view a, std::string_view b, bool ignoreCase);
int collateUtf8(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace rv
