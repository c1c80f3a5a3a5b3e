#pragma once
// Text fields of records.
//
// String<N>: exactly N bytes of Windows-1252, padded on the right with blanks, no terminator.
// CString<N>: N bytes holding at most N-1 characters ended by a NUL byte.
// Both are assigned from and compared with UTF-8 text; comparison ignores trailing blanks and is by
// character code (the Norwegian key order is collateAnsi's). Positions are 1-based, as the
// procedures count them: sub(1, 3) is the first three characters.

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/base/text.h"

namespace rv {

namespace detail {
// The work behind both templates, out of line.
void assignFixed(char* buf, int n, std::string_view utf8);               // convert, cut, blank pad
void assignFixedAnsi(char* buf, int n, std::string_view ansi);           // bytes as they are, cut, pad
void assignCString(char* buf, int n, std::string_view utf8);             // convert, cut to n-1, NUL
std::string clipToUtf8(const char* buf, int n);                          // without trailing blanks
std::string subToUtf8(const char* buf, int n, int pos, int len);         // 1-based slice
void setSub(char* buf, int n, int pos, int len, std::string_view utf8);  // write into a slice
int compareFixed(const char* a, int na, std::string_view b);             // blank padded, by byte
int compareFixedUtf8(const char* a, int na, std::string_view utf8);
// Fields declared by a display picture (picture.h): the picture's text of a number, Windows-1252,
// cut or blank padded; and the number such a field's text shows (below).
void assignPicture(char* buf, int n, const Dec& number, std::string_view picture);
std::optional<Dec> pictureNumber(const char* buf, int n, std::string_view picture);
void upperInPlace(char* buf, int n);
void lowerInPlace(char* buf, int n);
std::ostream& printText(std::ostream& os, const char* buf, int n);
int cstringLength(const char* buf, int n);
}  // namespace detail

template <int N>
class String {
    static_assert(N >= 1);

public:
    static constexpr int kSize = N;

    String() { clear(); }
    String(std::string_view utf8) { detail::assignFixed(b_, N, utf8); }
    String(const char* utf8) { detail::assignFixed(b_, N, utf8); }
    String(const std::string& utf8) { detail::assignFixed(b_, N, utf8); }
    String(const Dec& number) { *this = number; }
    template <int M>
    String(const String<M>& other) { detail::assignFixedAnsi(b_, N, other.ansi()); }

    String& operator=(std::string_view utf8) {
        detail::assignFixed(b_, N, utf8);
        return *this;
    }
    String& operator=(const char* utf8) { return *this = std::string_view(utf8); }
    String& operator=(const std::string& utf8) { return *this = std::string_view(utf8); }
    // A number stored in a text field takes its plain text ("12", "-3.5").
    String& operator=(const Dec& number) { return *this = number.toString(); }
    // A whole number the same way (without this, `s = 0` would take the text overload as a null
    // pointer).
    template <IntegerLike T>
    String& operator=(const T& number) { return *this = Dec(number); }
    template <int M>
    String& operator=(const String<M>& other) {
        detail::assignFixedAnsi(b_, N, other.ansi());
        return *this;
    }
    String(const String&) = default;
    String& operator=(const String&) = default;

    void clear() {
        for (char& c : b_) c = ' ';
    }
    void setAnsi(std::string_view ansi) { detail::assignFixedAnsi(b_, N, ansi); }

    std::string str() const { return detail::subToUtf8(b_, N, 1, N); }  // full width, UTF-8
    std::string clip() const { return detail::clipToUtf8(b_, N); }      // without trailing blanks
    std::string_view ansi() const { return {b_, static_cast<size_t>(N)}; }
    bool blank() const { return length() == 0; }
    int size() const { return N; }
    int length() const { return static_cast<int>(ansi().find_last_not_of(' ') + 1); }  // clipped, in characters

    std::string sub(int pos, int len) const { return detail::subToUtf8(b_, N, pos, len); }
    std::string slice(int from, int to) const { return sub(from, to - from + 1); }
    void setSub(int pos, int len, std::string_view utf8) { detail::setSub(b_, N, pos, len, utf8); }

    String upper() const {
        String r = *this;
        detail::upperInPlace(r.b_, N);
        return r;
    }
    String lower() const {
        String r = *this;
        detail::lowerInPlace(r.b_, N);
        return r;
    }

    char* data() { return b_; }
    const char* data() const { return b_; }

    friend bool operator==(const String& a, std::string_view utf8) { return detail::compareFixedUtf8(a.b_, N, utf8) == 0; }
    friend bool operator==(const String& a, const char* utf8) { return a == std::string_view(utf8); }
    template <int M>
    friend bool operator==(const String& a, const String<M>& b) { return detail::compareFixed(a.b_, N, b.ansi()) == 0; }
    template <int M>
    friend std::strong_ordering operator<=>(const String& a, const String<M>& b) {
        return detail::compareFixed(a.b_, N, b.ansi()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const String& a, std::string_view utf8) {
        return detail::compareFixedUtf8(a.b_, N, utf8) <=> 0;
    }
    friend std::ostream& operator<<(std::ostream& os, const String& s) { return detail::printText(os, s.b_, N); }

private:
    char b_[N];
};

// The text of a display picture as a template argument: PictureString<14, "@N-_14.2">.
template <size_t L>
struct PictureText {
    char text[L];
    constexpr PictureText(const char (&s)[L]) {
        for (size_t i = 0; i < L; ++i) text[i] = s[i];
    }
};

// A String declared by a display picture that shows numbers (the number fields of line files): a
// number assigned to it is stored as the picture shows it, at the field's length ("-1234.5" in an
// @N-_14.2 field becomes "      -1234.50"; one too wide for the picture becomes '#' over its
// width), and number() reads it back through the picture. Text assigned to it is stored as it is.
// number() gives the picture's reading of the text; else the text as a plain number ("  -5" in a
// picture without a sign); else 0 (blanks, '#', other text): detail::pictureNumber tells them apart.
template <int N, PictureText P>
class PictureString : public String<N> {
public:
    static constexpr std::string_view picture() { return {P.text, sizeof(P.text) - 1}; }

    PictureString() = default;
    using String<N>::operator=;
    PictureString& operator=(const Dec& number) {
        detail::assignPicture(this->data(), N, number, picture());
        return *this;
    }
    template <IntegerLike T>
    PictureString& operator=(const T& number) { return *this = Dec(number); }

    Dec number() const { return detail::pictureNumber(this->data(), N, picture()).value_or(Dec()); }
};

template <int N>
class CString {
    static_assert(N >= 1);

public:
    static constexpr int kSize = N;

    CString() = default;  // all NUL
    CString(std::string_view utf8) { detail::assignCString(b_, N, utf8); }
    CString(const char* utf8) { detail::assignCString(b_, N, utf8); }
    CString(const std::string& utf8) { detail::assignCString(b_, N, utf8); }
    CString& operator=(std::string_view utf8) {
        detail::assignCString(b_, N, utf8);
        return *this;
    }
    CString& operator=(const char* utf8) { return *this = std::string_view(utf8); }
    CString& operator=(const std::string& utf8) { return *this = std::string_view(utf8); }
    CString& operator=(const Dec& number) { return *this = number.toString(); }
    template <IntegerLike T>
    CString& operator=(const T& number) { return *this = Dec(number); }
    CString(const CString&) = default;
    CString& operator=(const CString&) = default;

    void clear() {
        for (char& c : b_) c = 0;
    }
    std::string_view ansi() const { return {b_, static_cast<size_t>(detail::cstringLength(b_, N))}; }
    std::string str() const { return detail::subToUtf8(b_, N, 1, detail::cstringLength(b_, N)); }
    std::string clip() const { return detail::clipToUtf8(b_, detail::cstringLength(b_, N)); }
    int length() const { return detail::cstringLength(b_, N); }
    bool blank() const { return detail::compareFixed(b_, length(), "") == 0; }  // empty or only blanks
    int size() const { return N; }
    char* data() { return b_; }
    const char* data() const { return b_; }

    friend bool operator==(const CString& a, std::string_view utf8) {
        return detail::compareFixedUtf8(a.b_, a.length(), utf8) == 0;
    }
    friend bool operator==(const CString& a, const char* utf8) { return a == std::string_view(utf8); }
    friend bool operator==(const CString& a, const CString& b) { return detail::compareFixed(a.b_, a.length(), b.ansi()) == 0; }
    friend std::ostream& operator<<(std::ostream& os, const CString& s) { return detail::printText(os, s.b_, s.length()); }

private:
    char b_[N] = {};
};

// An office term held in a text field (GLO.Bekunde, TIME.BEOPPDRAG) as it is shown: text.h's
// shownTerm of its clipped text.
template <int N>
std::string shownTerm(const String<N>& term) {
    return shownTerm(term.clip());
}
template <int N>
std::string shownTerm(const CString<N>& term) {
    return shownTerm(term.clip());
}

}  // namespace rv

