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

// The number of characters a picture produces.
int pictureWidth(std::string_view picture);
// True when the picture is well formed.
bool isValidPicture(std::string_view picture);
// True for the pictures that show a number: numeric, date, time and pattern (not string pictures).
bool isNumberPicture(std::string_view picture);

}  // namespace rv
