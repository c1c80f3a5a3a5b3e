/*
 * Turns the header texts of a fetched message into values that can be stored. mailDate has
 * mailDateText rewrite the Date text into fixed columns and then reads numbers from those columns
 * with digits, so the rewriting and the column positions must change together. splitFrom works on
 * its own. No state is kept, and a date or time that cannot be read gives 0 instead of an error.
 */
#include "mail/programs/receive_fields.h"

#include <array>
#include <cctype>

#include "runtime/base/dates.h"

namespace rvmail {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    // std::toupper is undefined for negative values, which a plain char above 127 can be, hence
    // the cast. The length does not change, so a position found in the result also holds in `s`.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string withoutLeadingBlanks(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

// The digits of `s` from the 1-based `pos`, `len` of them; -1 when one is missing or no digit.
int digits(const std::string& s, size_t pos, size_t len) {
    if (pos + len - 1 > s.size()) return -1;
    int n = 0;
    for (size_t i = pos - 1; i < pos - 1 + len; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

}  // namespace

SplitFrom splitFrom(std::string_view from) {
    SplitFrom out;
    for (const char c : from)
        if (c != '"') out.from += c;
    const size_t lt = out.from.find('<');
    if (lt == std::string::npos) {
        out.name = out.address = out.from;
        return out;
    }
    const size_t gt = out.from.find('>', lt + 1);
    out.address = withoutLeadingBlanks(std::string_view(out.from).substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1));
    std::string before = withoutLeadingBlanks(std::string_view(out.from).substr(0, lt));
    while (!before.empty() && before.back() == ' ') before.pop_back();
    out.name = before.empty() ? out.address : before;
    return out;
}

std::string mailDateText(std::string_view text) {
    std::string s(text.substr(0, 80));
    static constexpr std::array<const char*, 7> days{"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    for (const char* day : days) {
        if (const size_t at = upper(s).find(day); at != std::string::npos) {
            // In "Mon, 5 Jan 2026 10:20:30" the name is at 0, so the text goes on from index 5 as
            // "5 Jan 2026 10:20:30". The length is tested because substr throws for a start past
            // the end.
            s = withoutLeadingBlanks(at + 5 < s.size() ? std::string_view(s).substr(at + 5) : std::string_view());
            break;
        }
    }
    if (s.size() > 1 && s[1] == ' ') s = "0" + s;
    static constexpr std::array<const char*, 12> months{" JAN", " FEB", " MAR", " APR", " MAY", " JUN",
                                                        " JUL", " AUG", " SEP", " OCT", " NOV", " DEC"};
    for (size_t m = 0; m < months.size(); ++m) {
        if (const size_t at = upper(s).find(months[m]); at != std::string::npos) {
            const std::string number = (m < 9 ? ".0" : ".") + std::to_string(m + 1) + ".";
            // The match includes the blank before the month, and the five characters replaced take
            // in the one after it: in "05 Jan 2026" the match is at 2 and the result is
            // "05.01.2026".
            s = s.substr(0, at) + number + (at + 5 < s.size() ? s.substr(at + 5) : std::string());
            break;
        }
    }
    return s;
}

int32_t mailDate(std::string_view text, DatePart part) {
    const std::string s = mailDateText(text);
    if (part == DatePart::Date) {
        const int year = digits(s, 7, 4), month = digits(s, 4, 2), day = digits(s, 1, 2);
        if (!rv::isValidDate(day, month, year)) return 0;
        return rv::makeDate(day, month, year);
    }
    const int hours = digits(s, 12, 2), minutes = digits(s, 15, 2), seconds = digits(s, 18, 2);
    // Seconds that could be read prove at least 19 characters, so s[13] and s[16] are in range
    // only because the number tests come first. "05.01.2026 10:20" has no seconds and gives 0.
    if (hours < 0 || minutes < 0 || seconds < 0 || s[13] != ':' || s[16] != ':') return 0;
    return rv::makeClock(hours, minutes, seconds);
}

}  // namespace rvmail
