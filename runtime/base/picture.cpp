#include "runtime/base/picture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/dates.h"
#include "runtime/base/text.h"

namespace rv {
namespace {

constexpr int kMaxNumberWidth = 255;
constexpr int kMaxStringWidth = 65535;
constexpr int kMaxDigits = 18;  // what a Dec holds for certain

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The first `n` characters (code points) of UTF-8 text.
std::string_view cutChars(std::string_view s, size_t n) {
    size_t pos = 0;
    for (; n > 0 && pos < s.size(); --n) nextCodePoint(s, pos);
    return s.substr(0, pos);
}

size_t countChars(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) nextCodePoint(s, pos);
    return n;
}

// Text cut or padded with blanks on the right to exactly `width` characters.
std::string fitChars(std::string_view s, size_t width);

// The same done to `s` itself: no second string for text of one byte a character.
std::string fitInPlace(std::string&& s, size_t width) {
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        s.resize(width, ' ');
        return std::move(s);
    }
    return fitChars(s, width);
}

std::string fitChars(std::string_view s, size_t width) {
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(s.substr(0, width));  // one byte a character
        out.resize(width, ' ');
        return out;
    }
    const std::string_view cut = cutChars(s, width);
    std::string out(cut);
    out.append(width - countChars(cut), ' ');
    return out;
}

// Reads an unsigned decimal number at s[i]; false when there is none or it has more than `maxDigits` digits.
bool readCount(std::string_view s, size_t& i, int maxDigits, int& value) {
    value = 0;
    const size_t start = i;
    while (i < s.size() && isDigit(s[i])) {
        if (static_cast<int>(i - start) == maxDigits) return false;
        value = value * 10 + (s[i++] - '0');
    }
    return i > start;
}

using Parts = detail::PictureParts;
using Kind = Parts::Kind;
using Sign = Parts::Sign;

// A picture's text read into its parts (Kind::Invalid when it is not well formed).
struct Picture : Parts {
    explicit Picture(std::string_view text);

private:
    bool parseNumber(std::string_view s);
    bool parseStyle(std::string_view s, int maxStyle);
    bool parsePattern(std::string_view s);
};

// Date styles: the fields in the order they are shown and the width.
// 'd' day, 'm' month, 'n' month name, 'y' two-digit year, 'Y' four-digit year.
struct DateStyle {
    const char* fields;
    int width;
};
constexpr DateStyle kDateStyles[19] = {
    {"", 0},
    {"mdy", 8},   {"mdY", 10},  {"ndY", 11}, {"ndY", 18}, {"dmy", 8},  {"dmY", 10}, {"dny", 9},
    {"dnY", 11},  {"ymd", 8},   {"Ymd", 10}, {"ymd", 6},  {"Ymd", 8},  {"my", 5},   {"mY", 7},
    {"ym", 5},    {"Ym", 7},    {"dmY", 10}, {"dnY", 18},
};
constexpr int kTimeWidths[9] = {0, 5, 4, 7, 8, 6, 10, 5, 8};

Picture::Picture(std::string_view text) {
    if (!text.empty() && text.front() == '@') text.remove_prefix(1);
    if (text.empty()) return;
    const char letter = lower(text.front());
    const std::string_view rest = text.substr(1);
    bool ok = false;
    switch (letter) {
    case 'n': ok = parseNumber(rest); kind = Kind::Number; break;
    case 'd':
        ok = parseStyle(rest, 18);
        kind = Kind::Date;
        if (ok) width = kDateStyles[style].width;
        break;
    case 't':
        ok = parseStyle(rest, 8);
        kind = Kind::Time;
        if (ok) width = kTimeWidths[style];
        break;
    case 's': {
        size_t i = 0;
        ok = readCount(rest, i, 5, width) && i == rest.size() && width >= 1 && width <= kMaxStringWidth;
        kind = Kind::String;
        break;
    }
    case 'p': ok = parsePattern(rest); kind = Kind::Pattern; break;
    default: break;
    }
    if (!ok) static_cast<Parts&>(*this) = Parts{};
}

// [-|(][0|_|*]width[grouping][. or ` or v places][-|)][B]
bool Picture::parseNumber(std::string_view s) {
    size_t i = 0;
    auto at = [&](size_t k) { return k < s.size() ? s[k] : '\0'; };
    if (at(i) == '-' || at(i) == '(') sign = s[i++] == '-' ? Sign::Leading : Sign::Parens;

    char fillMark = 0;
    if (at(i) == '0' || at(i) == '_' || at(i) == '*') fillMark = s[i++];
    fill = fillMark == '0' ? '0' : fillMark == '*' ? '*' : ' ';

    if (!readCount(s, i, 3, width) || width < 1 || width > kMaxNumberWidth) return false;

    // A '.' followed by a digit starts the decimals; anywhere else it is the grouping character.
    // A '-' that ends the picture (before a B) is a trailing sign unless a leading sign came first.
    auto endsAt = [&](size_t k) { return k == s.size() || (k + 1 == s.size() && lower(s[k]) == 'b'); };
    char explicitGroup = 0;
    const char g = at(i);
    if ((g == '.' && !isDigit(at(i + 1))) || g == '_' || (g == '-' && !(sign == Sign::None && endsAt(i + 1)))) {
        explicitGroup = g == '_' ? ' ' : g;
        ++i;
    }

    bool hasPoint = false;
    const char mark = lower(at(i));
    if (mark == '.' || mark == '`' || mark == 'v') {
        ++i;
        hasPoint = true;
        point = mark == '.' ? '.' : mark == '`' ? ',' : 0;
        const bool hasPlaces = readCount(s, i, 2, places);
        if (mark == '.' && !hasPlaces) return false;
        if (places > Dec::kMaxScale) return false;
    }

    if (at(i) == '-') {
        if (sign != Sign::None) return false;
        sign = Sign::Trailing;
        ++i;
    } else if (at(i) == ')') {
        if (sign != Sign::Parens) return false;
        ++i;
    } else if (sign == Sign::Parens) {
        return false;
    }
    if (lower(at(i)) == 'b') {
        blankZero = true;
        ++i;
    }
    if (i != s.size()) return false;

    // The default grouping character is ',' unless that is the decimal separator. Blank fill
    // ('_') groups only with an explicit grouping character; zero fill never groups.
    if (hasPoint && explicitGroup && explicitGroup == point) return false;  // "@N10..2"
    const char defaultGroup = hasPoint && point == ',' ? '.' : ',';
    if (fillMark == '0') group = 0;
    else if (fillMark == '_') group = explicitGroup;
    else group = explicitGroup ? explicitGroup : defaultGroup;
    if (!hasPoint) point = group == '.' ? ',' : '.';
    return true;
}

// n[separator][B] for dates and times.
bool Picture::parseStyle(std::string_view s, int maxStyle) {
    size_t i = 0;
    if (!readCount(s, i, 2, style) || style < 1 || style > maxStyle) return false;
    if (i < s.size()) {
        const char mark = s[i];
        if (mark == '.' || mark == '-' || mark == '_' || mark == '`') {
            separator = mark == '_' ? ' ' : mark == '`' ? ',' : mark;
            ++i;
        }
    }
    if (i < s.size() && lower(s[i]) == 'b') {
        blankZero = true;
        ++i;
    }
    return i == s.size();
}

// ...P or ...PB: the text between the markers is the mask; it needs at least one digit position.
bool Picture::parsePattern(std::string_view s) {
    if (s.size() >= 2 && lower(s.back()) == 'b' && lower(s[s.size() - 2]) == 'p') {
        blankZero = true;
        s.remove_suffix(1);
    }
    if (s.empty() || lower(s.back()) != 'p') return false;
    mask = s.substr(0, s.size() - 1);
    if (mask.find_first_of("#<") == std::string_view::npos) return false;
    width = static_cast<int>(countChars(mask));
    return true;
}

std::string hashes(const Parts& p) { return std::string(p.width, '#'); }
std::string blanks(const Parts& p) { return std::string(p.width, ' '); }

// ---------------------------------------------------------------------------------------------
// Numbers

// Lays out a number; false when it does not fit the width.
//
// A negative number in a picture without a sign indicator still shows a leading '-' when it fits:
// dropping the sign would show a different value. deformat() does not accept that minus back.
// With zero fill the sign stands left of the zeros ("-007"); otherwise right before the digits.
// A positive number in a picture with a trailing sign or parentheses gets a trailing blank so
// that its digits line up with those of negative numbers.
bool layoutNumber(const Parts& p, const Dec& value, std::string& out) {
    const Dec v = value.rounded(p.places);
    if (p.blankZero && v.isZero()) {
        out.assign(static_cast<size_t>(p.width), ' ');
        return true;
    }
    const bool negative = v.sign() < 0;
    // The digits of the magnitude at exactly p.places decimals, written from the right: the
    // decimals, then the whole part (a digit at least). 18 decimals and 39 digits at most.
    char digits[64];
    char* const digitsEnd = digits + sizeof digits;
    char* d = digitsEnd;
    {
        const uint64_t magnitude = v.units() < 0 ? 0 - static_cast<uint64_t>(v.units()) : static_cast<uint64_t>(v.units());
        unsigned __int128 u = magnitude;
        for (int k = v.scale(); k < p.places; ++k) u *= 10;  // rounded: never more decimals than the picture's
        auto write = [&](auto n) {
            for (int k = 0; k < p.places; ++k, n /= 10) *--d = static_cast<char>('0' + static_cast<int>(n % 10));
            do {
                *--d = static_cast<char>('0' + static_cast<int>(n % 10));
                n /= 10;
            } while (n > 0);
        };
        if (u <= UINT64_MAX) write(static_cast<uint64_t>(u));
        else write(u);
    }
    const size_t places = static_cast<size_t>(p.places);
    const std::string_view intDigits(d, static_cast<size_t>(digitsEnd - d) - places);
    const std::string_view decimals(digitsEnd - places, places);

    char bodyRoom[96];  // the grouped digits, the point and the decimals
    std::string_view body;
    if (p.point == 0) {  // implied point: the digits alone, without leading zeros (one at least)
        std::string_view all(d, static_cast<size_t>(digitsEnd - d));
        const size_t first = all.find_first_not_of('0');
        body = all.substr(first == std::string_view::npos ? all.size() - 1 : first);
    } else {
        char* b = bodyRoom;
        for (size_t k = 0; k < intDigits.size(); ++k) {
            if (p.group && k > 0 && (intDigits.size() - k) % 3 == 0) *b++ = p.group;
            *b++ = intDigits[k];
        }
        if (places > 0) {
            *b++ = p.point;
            for (char c : decimals) *b++ = c;
        }
        body = std::string_view(bodyRoom, static_cast<size_t>(b - bodyRoom));
    }

    std::string_view prefix, suffix;
    switch (p.sign) {
    case Sign::None:
    case Sign::Leading: prefix = negative ? "-" : ""; break;
    case Sign::Trailing: suffix = negative ? "-" : " "; break;
    case Sign::Parens:
        prefix = negative ? "(" : "";
        suffix = negative ? ")" : " ";
        break;
    }
    const size_t used = prefix.size() + body.size() + suffix.size();
    if (used > static_cast<size_t>(p.width)) return false;
    const size_t pad = p.width - used;
    out.clear();
    out.reserve(static_cast<size_t>(p.width));
    if (p.fill == '0') out.append(prefix).append(pad, p.fill);
    else out.append(pad, p.fill).append(prefix);
    out.append(body).append(suffix);
    return true;
}

std::string formatNumber(const Parts& p, const Dec& value) {
    std::string out;
    return layoutNumber(p, value, out) ? out : hashes(p);
}

Deformatted deformatNumber(const Parts& p, std::string_view s) {
    Deformatted r;
    auto stripFill = [&] {
        s = trimBlanks(s);
        while (p.fill == '*' && !s.empty() && s.front() == '*') s = trimBlanks(s.substr(1));
    };
    stripFill();
    if (s.empty()) {
        r.ok = true;
        return r;
    }

    bool negative = false;
    if (s.front() == '(') {
        if (s.back() != ')') return r;
        negative = true;
        s = s.substr(1, s.size() - 2);
    } else if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    } else if (s.back() == '-') {
        negative = true;
        s.remove_suffix(1);
    }
    if (negative && p.sign == Sign::None) return r;
    stripFill();

    // The picture's decimal separator, and the other of '.' and ',' when it is not the grouping.
    const char primary = p.point ? p.point : p.group == '.' ? ',' : '.';
    const char other = primary == '.' ? ',' : '.';
    const char alternate = p.places > 0 && other != p.group ? other : 0;

    // The grouping character groups only before three digits ("1.450,00"); elsewhere, in a
    // picture with decimals, it is read as the decimal separator that was meant ("4.5" is 4,5
    // where '.' groups, not 45).
    auto groupsThree = [&](size_t at) {
        size_t k = at + 1;
        while (k < s.size() && isDigit(s[k])) ++k;
        return k - at - 1 == 3;
    };
    std::string intDigits, decimals;
    bool seenPoint = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c)) (seenPoint ? decimals : intDigits) += c;
        else if (p.group && c == p.group && !seenPoint && !intDigits.empty() && groupsThree(i)) continue;
        else if (!seenPoint && (c == primary || (alternate && c == alternate))) seenPoint = true;
        else if (!seenPoint && !intDigits.empty() && p.group && c == p.group && p.places > 0 && (c == '.' || c == ','))
            seenPoint = true;
        else return r;
    }
    if (intDigits.empty() && decimals.empty()) return r;

    const size_t places = static_cast<size_t>(p.places);
    if (p.point == 0 && !seenPoint) {  // implied point: the last `places` digits are decimals
        if (intDigits.size() < places) intDigits.insert(0, places - intDigits.size(), '0');
        decimals = intDigits.substr(intDigits.size() - places);
        intDigits.resize(intDigits.size() - places);
    }

    // Round half away from zero on the digits: only the first dropped digit decides.
    const bool roundUp = decimals.size() > places && decimals[places] >= '5';
    decimals.resize(places, '0');
    std::string digits = intDigits + decimals;
    if (roundUp) {
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        if (k == 0) digits.insert(0, 1, '1');
        else ++digits[k - 1];
    }
    const size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
    if (digits.size() > static_cast<size_t>(kMaxDigits)) return r;

    int64_t units = 0;
    for (char c : digits) units = units * 10 + (c - '0');
    r.number = Dec::fromUnits(negative ? -units : units, p.places);

    // What the picture cannot show is refused.
    std::string shown;
    r.ok = layoutNumber(p, r.number, shown);
    if (!r.ok) r.number = Dec();
    return r;
}

// ---------------------------------------------------------------------------------------------
// Dates

constexpr const char* kMonthNames[12] = {"januar", "februar", "mars",      "april",   "mai",      "juni",
                                         "juli",   "august",  "september", "oktober", "november", "desember"};

std::string twoDigits(int v) { return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

// Month names are Norwegian and, as Norwegian writes them, lower case ("4. mars 2003").
// The long styles (4, 18) are left-aligned and padded to their width; style 18 writes the day
// without a leading zero, as the Norwegian long date does.
std::string formatDate(const Parts& p, const Dec& value) {
    const int64_t n = value.toInt();
    if (n == 0) return blanks(p);
    if (n < 4 || n > kLastDate) return hashes(p);
    const Ymd d = splitDate(static_cast<int32_t>(n));
    const char sep = p.separator ? p.separator : '/';
    // The parts, each added to the text as its style writes them.
    const std::string_view name = kMonthNames[d.month - 1], shortName = name.substr(0, 3);
    char room[40];  // the longest style: "september" and a day and year of every digit a date has
    char* o = room;
    auto two = [&](int v) {
        *o++ = static_cast<char>('0' + v / 10 % 10);
        *o++ = static_cast<char>('0' + v % 10);
    };
    auto dd = [&] { two(d.day); };
    auto mm = [&] { two(d.month); };
    auto yy = [&] { two(d.year % 100); };
    auto yyyy = [&] { two(d.year / 100), two(d.year % 100); };
    auto put = [&](std::string_view t) { o = std::copy(t.begin(), t.end(), o); };
    auto by = [&] { *o++ = sep; };
    switch (p.style) {
    case 1: mm(), by(), dd(), by(), yy(); break;
    case 2: mm(), by(), dd(), by(), yyyy(); break;
    case 3: put(shortName), put(" "), dd(), put(","), yyyy(); break;
    case 4: put(name), put(" "), dd(), put(", "), yyyy(); break;
    case 5: dd(), by(), mm(), by(), yy(); break;
    case 6: dd(), by(), mm(), by(), yyyy(); break;
    case 7: dd(), put(" "), put(shortName), put(" "), yy(); break;
    case 8: dd(), put(" "), put(shortName), put(" "), yyyy(); break;
    case 9: yy(), by(), mm(), by(), dd(); break;
    case 10: yyyy(), by(), mm(), by(), dd(); break;
    case 11: yy(), mm(), dd(); break;
    case 12: yyyy(), mm(), dd(); break;
    case 13: mm(), by(), yy(); break;
    case 14: mm(), by(), yyyy(); break;
    case 15: yy(), by(), mm(); break;
    case 16: yyyy(), by(), mm(); break;
    case 17: {
        const char dot = p.separator ? p.separator : '.';
        dd(), *o++ = dot, mm(), *o++ = dot, yyyy();
        break;
    }
    default: put(std::to_string(d.day)), put(". "), put(name), put(" "), yyyy(); break;
    }
    return fitInPlace(std::string(room, o), p.width);
}

// A month typed as a number or as a name: the full Norwegian name or any beginning of it of at
// least three letters ("mar", "sept"), in any letter case. 0 when it is neither.
int monthFromToken(std::string_view t) {
    if (!t.empty() && isDigit(t[0])) {
        if (t.size() > 2) return 0;
        return t.size() == 1 ? t[0] - '0' : (t[0] - '0') * 10 + (t[1] - '0');
    }
    if (t.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        const std::string_view name = kMonthNames[m];
        if (t.size() > name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < t.size() && same; ++k) same = lower(t[k]) == name[k];
        if (same) return m + 1;
    }
    return 0;
}

// Years typed with one or two digits fall within 1930..2029 (30 is 1930, 29 is 2029).
int yearFromDigits(std::string_view t) {
    int y = 0;
    for (char c : t) y = y * 10 + (c - '0');
    if (t.size() <= 2) y += y >= 30 ? 1900 : 2000;
    return y;
}

bool allDigits(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (!isDigit(c)) return false;
    return true;
}

// Splits typed text into runs of digits and runs of letters. Any run of the given separators
// may stand between them; any other character makes it fail.
bool tokenize(std::string_view s, std::string_view separators, std::vector<std::string_view>& tokens) {
    size_t i = 0;
    while (i < s.size()) {
        if (separators.find(s[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        const bool digit = isDigit(s[i]);
        if (!digit && !isLetter(s[i])) return false;
        const size_t start = i;
        while (i < s.size() && (digit ? isDigit(s[i]) : isLetter(s[i]))) ++i;
        tokens.push_back(s.substr(start, i - start));
    }
    return true;
}

// Fields may be separated by any of / . - , and blanks, and the day and month may have one digit.
// Typed without separators, the digits are read as two per field with a two- or four-digit year.
Deformatted deformatDate(const Parts& p, std::string_view s) {
    Deformatted r;
    s = trimBlanks(s);
    if (s.empty()) {
        r.ok = true;
        return r;
    }
    const std::string_view fields = kDateStyles[p.style].fields;
    std::vector<std::string_view> tokens;
    if (!tokenize(s, "/.-, ", tokens)) return r;

    if (tokens.size() == 1 && fields.size() > 1 && allDigits(tokens[0])) {
        const std::string_view run = tokens[0];
        const size_t pairs = fields.size();
        if (run.size() != 2 * pairs && run.size() != 2 * pairs + 2) return r;
        const size_t yearLen = run.size() == 2 * pairs ? 2 : 4;
        tokens.clear();
        size_t at = 0;
        for (char f : fields) {
            const size_t n = f == 'y' || f == 'Y' ? yearLen : 2;
            tokens.push_back(run.substr(at, n));
            at += n;
        }
    }
    if (tokens.size() != fields.size()) return r;

    int day = 1, month = 0, year = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
        const std::string_view t = tokens[k];
        switch (fields[k]) {
        case 'd':
            if (!allDigits(t) || t.size() > 2) return r;
            day = (t.size() == 1 ? t[0] - '0' : (t[0] - '0') * 10 + (t[1] - '0'));
            break;
        case 'm':
        case 'n':
            month = monthFromToken(t);
            if (month == 0) return r;
            break;
        default:
            if (!allDigits(t) || t.size() > 4) return r;
            year = yearFromDigits(t);
            break;
        }
    }
    if (!isValidDate(day, month, year)) return r;
    r.ok = true;
    r.number = makeDate(day, month, year);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Times

std::string formatTime(const Parts& p, const Dec& value) {
    const int64_t c = value.toInt();
    if (c == 0) return blanks(p);
    if (c < 1 || c > kLastClock) return hashes(p);
    const int32_t clock = static_cast<int32_t>(c);
    const int h = hoursOf(clock);
    const std::string sep(1, p.separator ? p.separator : ':');
    const std::string hh = twoDigits(h), mm = twoDigits(minutesOf(clock)), ss = twoDigits(secondsOf(clock));
    const std::string h12 = twoDigits(h % 12 == 0 ? 12 : h % 12);
    const std::string xm = h < 12 ? "AM" : "PM";
    switch (p.style) {
    case 2: return hh + mm;
    case 3: return h12 + sep + mm + xm;
    case 4:
    case 8: return hh + sep + mm + sep + ss;
    case 5: return hh + mm + ss;
    case 6: return h12 + sep + mm + sep + ss + xm;
    default: return hh + sep + mm;  // 1 and 7
    }
}

int digitsValue(std::string_view t) {
    int v = 0;
    for (char c : t) v = v * 10 + (c - '0');
    return v;
}

// Hours, minutes and optional seconds separated by any of : . , - and blanks, or typed as digits
// alone (9, 905, 0905, 090530). An AM/PM (or A/P) suffix reads a 12-hour time in every style.
Deformatted deformatTime(const Parts&, std::string_view s) {
    Deformatted r;
    s = trimBlanks(s);
    if (s.empty()) {
        r.ok = true;
        return r;
    }
    char half = 0;  // 'a' or 'p'
    if (s.size() >= 2 && lower(s.back()) == 'm' && (lower(s[s.size() - 2]) == 'a' || lower(s[s.size() - 2]) == 'p')) {
        half = lower(s[s.size() - 2]);
        s.remove_suffix(2);
    } else if (lower(s.back()) == 'a' || lower(s.back()) == 'p') {
        half = lower(s.back());
        s.remove_suffix(1);
    }
    std::vector<std::string_view> tokens;
    if (!tokenize(trimBlanks(s), ":.,- ", tokens) || tokens.empty() || tokens.size() > 3) return r;
    for (std::string_view t : tokens)
        if (!allDigits(t)) return r;

    int h = 0, m = 0, sec = 0;
    if (tokens.size() == 1) {
        const std::string_view t = tokens[0];
        if (t.size() > 6) return r;
        const size_t hourLen = t.size() <= 2 ? t.size() : t.size() <= 4 ? t.size() - 2 : t.size() - 4;
        h = digitsValue(t.substr(0, hourLen));
        if (t.size() > 2) m = digitsValue(t.substr(hourLen, 2));
        if (t.size() > 4) sec = digitsValue(t.substr(hourLen + 2, 2));
    } else {
        for (std::string_view t : tokens)
            if (t.size() > 2) return r;
        h = digitsValue(tokens[0]);
        m = digitsValue(tokens[1]);
        if (tokens.size() == 3) sec = digitsValue(tokens[2]);
    }
    if (half) {
        if (h > 12) return r;
        h = h % 12 + (half == 'p' ? 12 : 0);
    }
    const int32_t clock = makeClock(h, m, sec);
    if (clock == 0) return r;
    r.ok = true;
    r.number = clock;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Patterns

// A negative number cannot be shown by a pattern and gives '#' like one that is too long.
std::string formatPattern(const Parts& p, const Dec& value) {
    const int64_t n = value.toInt();
    if (n < 0) return hashes(p);
    if (p.blankZero && n == 0) return blanks(p);
    std::string digits = std::to_string(n);
    size_t positions = 0;
    for (char c : p.mask) positions += c == '#' || c == '<';
    if (digits.size() > positions) return hashes(p);
    digits.insert(0, positions - digits.size(), '0');

    std::string out;
    size_t next = 0;
    bool leading = true;  // only zeros so far
    for (char c : p.mask) {
        if (c != '#' && c != '<') {
            out += c;  // literal bytes, UTF-8 included
            continue;
        }
        const char d = digits[next++];
        if (d != '0') leading = false;
        out += c == '<' && leading ? ' ' : d;
    }
    return out;
}

// Literals must match the mask character by character; '#' takes a digit and '<' a digit or, while
// only zeros came before, a blank. Text shorter than the mask counts as padded with blanks.
Deformatted deformatPattern(const Parts& p, std::string_view s) {
    Deformatted r;
    if (trimBlanks(s).empty()) {
        r.ok = true;
        return r;
    }
    std::string digits;
    bool leading = true;
    size_t mi = 0, si = 0;
    while (mi < p.mask.size()) {
        const char32_t want = nextCodePoint(p.mask, mi);
        const char32_t got = si < s.size() ? nextCodePoint(s, si) : U' ';
        if (want == U'#' || want == U'<') {
            if (got >= U'0' && got <= U'9') {
                digits += static_cast<char>(got);
                if (got != U'0') leading = false;
            } else if (!(want == U'<' && got == U' ' && leading)) {
                return r;
            }
        } else if (got != want) {
            return r;
        }
    }
    if (!trimBlanks(s.substr(si)).empty()) return r;
    const size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
    if (digits.size() > static_cast<size_t>(kMaxDigits)) return r;
    int64_t n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    r.ok = true;
    r.number = n;
    return r;
}

std::string formatValue(const Parts& p, const Dec& value) {
    switch (p.kind) {
    case Kind::Number: return formatNumber(p, value);
    case Kind::Date: return formatDate(p, value);
    case Kind::Time: return formatTime(p, value);
    case Kind::String: return fitChars(value.toString(), p.width);
    case Kind::Pattern: return formatPattern(p, value);
    case Kind::Invalid: break;
    }
    return value.toString();
}

std::string formatTextValue(const Parts& p, std::string_view text) {
    if (p.kind == Kind::Invalid) return std::string(text);
    if (p.kind == Kind::String) return fitChars(text, p.width);
    const std::string_view trimmed = trimBlanks(text);
    const std::optional<Dec> value = trimmed.empty() ? Dec() : Dec::parse(trimmed);
    return formatValue(p, value.value_or(Dec()));
}

void clipBlanks(std::string& s) { s.erase(s.find_last_not_of(' ') + 1); }

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string format(const Dec& value, std::string_view picture) { return formatValue(Picture(picture), value); }

std::string formatText(std::string_view text, std::string_view picture) { return formatTextValue(Picture(picture), text); }

DisplayPicture::DisplayPicture(std::string_view picture) : p_(Picture(picture)) {}

std::string DisplayPicture::format(const Dec& value) const { return formatValue(p_, value); }

std::string DisplayPicture::formatText(std::string_view text) const { return formatTextValue(p_, text); }

void DisplayPicture::show(const Dec& value, std::string& out) const {
    if (p_.kind == Kind::Number) {
        if (!layoutNumber(p_, value, out)) out.assign(static_cast<size_t>(p_.width), '#');
    } else {
        out = formatValue(p_, value);
    }
    clipBlanks(out);
}

void DisplayPicture::showText(std::string_view text, std::string& out) const {
    if (p_.kind != Kind::String) {
        out = formatTextValue(p_, text);
    } else if (text.size() <= static_cast<size_t>(p_.width)) {
        out.assign(text);  // no more characters than bytes: the whole text
    } else if (std::all_of(text.begin(), text.begin() + p_.width, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(text.substr(0, static_cast<size_t>(p_.width)));  // one byte a character as far as the width
    } else {
        out.assign(cutChars(text, static_cast<size_t>(p_.width)));
    }
    clipBlanks(out);
}

Deformatted deformat(std::string_view shown, std::string_view picture) {
    const Picture p(picture);
    switch (p.kind) {
    case Kind::Number: return deformatNumber(p, shown);
    case Kind::Date: return deformatDate(p, shown);
    case Kind::Time: return deformatTime(p, shown);
    case Kind::String: {
        Deformatted r;
        r.ok = true;
        r.text = std::string(cutChars(shown, p.width));
        return r;
    }
    case Kind::Pattern: return deformatPattern(p, shown);
    case Kind::Invalid: break;
    }
    return {};
}

int pictureWidth(std::string_view picture) { return Picture(picture).width; }

bool isValidPicture(std::string_view picture) { return Picture(picture).kind != Kind::Invalid; }

bool isNumberPicture(std::string_view picture) {
    const Kind kind = Picture(picture).kind;
    return kind != Kind::Invalid && kind != Kind::String;
}

}  // namespace rv
