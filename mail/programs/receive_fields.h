#pragma once
// The fields of a received message that the receiving program reads from its headers' texts: the
// sender split into name and address, and the date of the Date header as this system's day number
// and clock value. Plain functions of texts, so that every fetch (POP3, Outlook) reads them alike.

#include <cstdint>
#include <string>
#include <string_view>

namespace rvmail {

struct SplitFrom {
    std::string from;           // the text without double quotes
    std::string name, address;  // MQ:FROM_NAME, MQ:FROM_EMAIL
};
// The From text split: every double quote removed; no "<": name and address both the whole text;
// else the address is what stands between the first "<" and the first ">" after it (or the end),
// leading blanks removed, and the name the text before the "<" without its outer blanks, or the
// address when nothing stands before it.
SplitFrom splitFrom(std::string_view from);

// The mail-date reading of a Date text (at most 80 characters): after a weekday name (MON ... SUN,
// looked for in that order, letter case ignored) and the two characters that follow it, a day of
// one digit made two, the month name (" JAN" ... " DEC") made ".01." ... ".12.", the text reads
// "dd.mm.yyyy hh:mm:ss ..." as a text of that form already does. The time zone is not applied.
enum class DatePart { Date = 1, Time = 2 };
// The day number (DatePart::Date) or the clock value (DatePart::Time) of the text; 0 when that
// part does not read as one.
int32_t mailDate(std::string_view text, DatePart part);
// The text as the reading rewrites it, before the date and the time are taken from it.
std::string mailDateText(std::string_view text);

}  // namespace rvmail
