/*
 * Does the byte work for fixed-length text fields, whose buffers hold Windows-1252 while callers
 * pass and receive UTF-8. Text is converted before it is cut or padded, so lengths and positions
 * count single-byte characters. Slices are first clamped to the field, and comparisons strip
 * trailing blanks from both sides.
 */
#include "runtime/base/strings.h"

#include <cstdint>
#include <cstring>
#include <ostream>

#include "runtime/base/collation.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"

namespace rv::detail {

void assignFixedAnsi(char* buf, int n, std::string_view ansi) {
    size_t len = ansi.size() < static_cast<size_t>(n) ? ansi.size() : static_cast<size_t>(n);
    if (len > 0) std::memmove(buf, ansi.data(), len);  // an empty view may have no data at all
    std::memset(buf + len, ' ', static_cast<size_t>(n) - len);
}

void assignFixed(char* buf, int n, std::string_view utf8) { assignFixedAnsi(buf, n, utf8ToAnsi(utf8)); }

void assignPicture(char* buf, int n, const Dec& number, std::string_view picture) {
    assignFixedAnsi(buf, n, utf8ToAnsi(format(number, picture)));
}

std::optional<Dec> pictureNumber(const char* buf, int n, std::string_view picture) {
    const std::string_view ansi(buf, static_cast<size_t>(n));
    // A blank field is no number, which keeps it distinct from a field showing 0. Other text is
    // read through the picture first and as a plain number only if that fails.
    if (ansi.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    if (const Deformatted read = deformat(ansiToUtf8(ansi), picture); read.ok) return read.number;
    return Dec::parse(ansi);
}

void assignCString(char* buf, int n, std::string_view utf8) {
    std::string ansi = utf8ToAnsi(utf8);
    // At most n-1 bytes are copied, so the fill below writes at least one NUL.
    size_t len = ansi.size() < static_cast<size_t>(n - 1) ? ansi.size() : static_cast<size_t>(n - 1);
    std::memcpy(buf, ansi.data(), len);
    std::memset(buf + len, 0, static_cast<size_t>(n) - len);
}

std::string clipToUtf8(const char* buf, int n) {
    // Eight blanks at a time from the end (a long text field is mostly blanks), then one by one.
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    for (uint64_t w; n >= 8; n -= 8) {
        // Copied out because the address may not be aligned for a 64-bit read. With "Berg" in 20
        // bytes, two steps take n from 20 to 12 to 4.
        std::memcpy(&w, buf + n - 8, sizeof w);
        if (w != kBlanks) break;
    }
    while (n > 0 && buf[n - 1] == ' ') --n;
    return ansiToUtf8({buf, static_cast<size_t>(n)});
}

std::string subToUtf8(const char* buf, int n, int pos, int len) {
    if (pos < 1) {
        // Positions before the field use up length: pos -1 with len 5 becomes pos 1 with len 3.
        len += pos - 1;
        pos = 1;
    }
    if (len <= 0 || pos > n) return {};
    // In a field of 10, pos 8 with len 5 is cut to len 3.
    if (pos - 1 + len > n) len = n - pos + 1;
    return ansiToUtf8({buf + pos - 1, static_cast<size_t>(len)});
}

void setSub(char* buf, int n, int pos, int len, std::string_view utf8) {
    if (pos < 1) {
        len += pos - 1;
        pos = 1;
    }
    if (len <= 0 || pos > n) return;
    if (pos - 1 + len > n) len = n - pos + 1;
    // Text shorter than the slice is blank padded to its end; bytes outside the slice stay as they
    // are.
    assignFixed(buf + pos - 1, len, utf8);
}

int compareFixed(const char* a, int na, std::string_view b) {
    size_t la = static_cast<size_t>(na), lb = b.size();
    while (la > 0 && a[la - 1] == ' ') --la;
    while (lb > 0 && b[lb - 1] == ' ') --lb;
    int r = std::memcmp(a, b.data(), la < lb ? la : lb);
    if (r != 0) return r < 0 ? -1 : 1;
    // The shared bytes are equal here, so the shorter clipped text sorts first: "Berg" before
    // "Bergen".
    return la < lb ? -1 : la > lb ? 1 : 0;
}

int compareFixedUtf8(const char* a, int na, std::string_view utf8) { return compareFixed(a, na, utf8ToAnsi(utf8)); }

void upperInPlace(char* buf, int n) { upperAnsiInPlace(buf, static_cast<size_t>(n)); }
void lowerInPlace(char* buf, int n) { lowerAnsiInPlace(buf, static_cast<size_t>(n)); }

std::ostream& printText(std::ostream& os, const char* buf, int n) {
    return os << '"' << ansiToUtf8({buf, static_cast<size_t>(n)}) << '"';
}

// Without a NUL in the n bytes the whole buffer counts, so the search never reads past it.
int cstringLength(const char* buf, int n) {
    const void* nul = std::memchr(buf, 0, static_cast<size_t>(n));
    return nul ? static_cast<int>(static_cast<const char*>(nul) - buf) : n;
}

}  // namespace rv::detail
