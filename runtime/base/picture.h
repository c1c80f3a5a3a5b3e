#pragma once
// Display pictures: how a value is shown in a control, a report or a fixed-position file, and how
// what a user typed is read back.
//
// Kinds (the leading '@' is optional, letter case of the kind does not matter):
//   numeric  @N[-|(][0|_|*]width[grouping][. or ` places][-|)][B]   e.g. @N_6.0  @n-13.2  @N-10`2B  @N15.`2B  @N04
//   date     @Dn[separator][B]   n = 1..18 (6 dd/mm/yyyy, 12 yyyymmdd, 17 the Norwegian short date dd.mm.yyyy)
//   time     @Tn[separator][B]   n = 1..8  (1 hh:mm, 4 hh:mm:ss, 7 the Norwegian short time hh:mm)
//   string   @Sn
//   pattern  @P...P  '#' a digit, '<' a digit shown blank while only leading zeros came before, anything else literal
// A formatted number, date, time or pattern has exactly the picture's width; a number that does not
// fit is shown as '#' over the whole width. Text is UTF-8 and widths count characters.

#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rv {

namespace detail {
// A picture's parts as read from its text (DisplayPicture holds them; picture.cpp reads and uses them).
struct PictureParts {
    enum class Kind : unsigned char { Invalid, Number, Date, Time, String, Pattern };
    enum class Sign : unsigned char { None, Leading, Trailing, Parens };
    Kind kind = Kind::Invalid;
    int width = 0;
    bool blankZero = false;  // trailing B: zero shows as blanks
    // numbers
    Sign sign = Sign::None;
    char fill = ' ';   // ' ', '0' or '*'
    char group = 0;    // thousands separator, 0 when the digits are not grouped
    char point = '.';  // decimal separator shown ('.' or ','), 0 for an implied point
    int places = 0;
    // dates and times
    int style = 0;
    char separator = 0;  // replaces the style's own separator; 0 keeps it
    // patterns
    std::string mask;
};
}  // namespace detail

struct Deformatted {
    bool ok = false;     // false: the text does not fit the picture
    Dec number;          // numeric, date (day number), time (clock value) and pattern pictures
    std::string text;    // string pictures: the text as typed (cut to the width)
};

// Format a number (a day number for a date picture, a clock value for a time picture).
std::string format(const Dec& value, std::string_view picture);
// Format text: string pictures cut or pad it; numeric and other pictures read it as a number first.
std::string formatText(std::string_view text, std::string_view picture);
// Read what a user typed or a file holds back into a value.
Deformatted deformat(std::string_view shown, std::string_view picture);

// A picture read once, for the many values shown through it (a report's field, a column): the
// same texts as the functions above, without reading the picture's text again for each.
class DisplayPicture {
public:
    DisplayPicture() = default;  // no picture: as an invalid one, numbers and texts show plainly
    explicit DisplayPicture(std::string_view picture);

    std::string format(const Dec& value) const;
    std::string formatText(std::string_view text) const;
    // What a page shows of the value: format's or formatText's text without the blanks after it,
    // into `out` (its room reused). A string picture's text is cut to the width, never padded.
    void show(const Dec& value, std::string& out) const;
    void showText(std::string_view text, std::string& out) const;

    bool valid() const { return p_.kind != detail::PictureParts::Kind::Invalid; }
    int width() const { return p_.width; }

private:
    detail::PictureParts p_;
};

// The number of characters a picture produces.
int pictureWidth(std::string_view picture);
// True when the picture is well formed.
bool isValidPicture(std::string_view picture);
// True for the pictures that show a number: numeric, date, time and pattern (not string pictures).
bool isNumberPicture(std::string_view picture);

}  // namespace rv
