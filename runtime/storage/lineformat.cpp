/*
 * Turns values into text fields and joins them into export lines, following a layout given as
 * data. The free formatters answer nothing when a value does not fit. LineBuilder calls them with
 * the field's width, stores the text through put(), and keeps the first failure as a refusal while
 * later calls go on. The caller fills the fields in any order, checks refusal(), takes text() and
 * passes it to encodeLine, which applies the code page. clear() makes the builder ready for the
 * next line.
 */
#include "runtime/storage/lineformat.h"

#include <cstdio>
#include <limits>

#include "runtime/base/dates.h"
#include "runtime/base/text.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

// Leaves `delimited` false and trimEnd off; a caller who wants lines ended at the last non-blank
// sets trimEnd on the result.
LineLayout LineLayout::fixed(std::string record, int length, std::vector<LayoutField> fields, CodePage codePage) {
    LineLayout l;
    l.record = std::move(record);
    l.length = length;
    l.fields = std::move(fields);
    l.codePage = codePage;
    return l;
}

// doubleQuotes stays off and has to be set on the result. Widths in `fields` matter here only to
// the formatters, since put() does not check them for delimited lines.
LineLayout LineLayout::delimitedBy(std::string record, char separator, std::vector<LayoutField> fields, char quote,
                                   CodePage codePage) {
    LineLayout l;
    l.record = std::move(record);
    l.delimited = true;
    l.separator = separator;
    l.quote = quote;
    l.fields = std::move(fields);
    l.codePage = codePage;
    return l;
}

// Record offsets count from 0 and layout positions from 1, so a field at offset 10 starts at
// position 11.
LineLayout LineLayout::fromTable(const TableDef& def, CodePage codePage) {
    std::vector<LayoutField> fields;
    for (const FieldDef& f : def.fields)
        fields.push_back({f.name, static_cast<int>(f.offset) + 1, static_cast<int>(f.size)});
    return fixed(def.label, static_cast<int>(def.recordSize), std::move(fields), codePage);
}

// Compares names exactly, letter case included; of two fields with the same name the first is
// found.
int LineLayout::field(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// `body` placed in `width` characters.
std::optional<std::string> fit(std::string body, int width, Align align) {
    if (width <= 0) return body;
    if (static_cast<int>(body.size()) > width) return std::nullopt;
    const std::string pad(width - body.size(), ' ');
    return align == Align::Right ? pad + body : body + pad;
}

// The sign and the digits, zero-filled to `width` after the sign when asked.
std::optional<std::string> signedDigits(bool negative, const std::string& digits, int width, Fill fill, Align align) {
    std::string sign = negative ? "-" : "";
    if (fill == Fill::Zero && width > 0) {
        // The sign takes one of the places: -42 in width 6 leaves room for 5 digits and gives
        // "-00042", where blank fill to the right gives "   -42". Alignment has no effect with
        // zero fill, as the field is always full.
        const int room = width - static_cast<int>(sign.size());
        if (static_cast<int>(digits.size()) > room) return std::nullopt;
        return sign + std::string(room - digits.size(), '0') + digits;
    }
    return fit(sign + digits, width, align);
}

std::string magnitude(int64_t value) {
    // Negated as unsigned, because the lowest int64_t has no positive counterpart: it comes out as
    // 9223372036854775808, where a signed negation would overflow.
    const uint64_t m = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return std::to_string(m);
}

}  // namespace

std::optional<std::string> formatInteger(int64_t value, int width, IntegerFormat format) {
    if (value == 0 && format.blankZero) return std::string(width > 0 ? width : 0, ' ');
    return signedDigits(value < 0, magnitude(value), width, format.fill, format.align);
}

std::optional<std::string> zeroFilled(int64_t value, int digits) {
    return signedDigits(value < 0, magnitude(value), digits, Fill::Zero, Align::Right);
}

std::string plainDigits(int64_t value) { return (value < 0 ? "-" : "") + magnitude(value); }

std::optional<std::string> formatAmount(const Dec& amount, int width, AmountFormat format) {
    // Rounded first, so that an amount such as 0.004 with two places counts as zero in the test
    // below. Setting the scale makes units() count in the last place: 12.34 is 1234.
    const Dec v = amount.rounded(format.places).withScale(format.places);
    // Blank fills the width, while Empty gives an empty text even in a field with a width.
    if (v.sign() == 0 && format.zero != AmountFormat::Zero::Shown)
        return std::string(format.zero == AmountFormat::Zero::Blank && width > 0 ? width : 0, ' ');
    std::string text = magnitude(v.units());
    if (format.places > 0) {
        // Ensures a digit before the point: 0.05 has units "5", which is filled to "005" and
        // becomes "0.05".
        if (static_cast<int>(text.size()) <= format.places) text.insert(0, format.places + 1 - text.size(), '0');
        text.insert(text.size() - format.places, 1, format.point);
    }
    // The point is already in the text and counts as a place, so zero fill turns -1.50 in width 8
    // into "-0001.50".
    return signedDigits(v.sign() < 0 && !format.absolute, text, width, format.fill, format.align);
}

std::string formatDate(int32_t date, DateFormat format) {
    const int width = format == DateFormat::DDMMYY ? 6 : 8;
    // Day 0 is never handed to splitDate; a year of 0 is the sign for "no date" in both cases.
    const Ymd d = date == 0 ? Ymd{} : splitDate(date);
    if (d.year == 0) return std::string(width, ' ');
    char text[16];
    if (format == DateFormat::YYYYMMDD)
        std::snprintf(text, sizeof text, "%04d%02d%02d", d.year % 10000, d.month, d.day);
    else if (format == DateFormat::DDMMYYYY)
        std::snprintf(text, sizeof text, "%02d%02d%04d", d.day, d.month, d.year % 10000);
    else
        std::snprintf(text, sizeof text, "%02d%02d%02d", d.day, d.month, d.year % 100);
    return text;
}

std::optional<std::string> periodDate(int period, int year, int yearDigits) {
    const bool two = yearDigits == 2;
    // Tested before the ranges, so a zero in either argument gives blanks even if the other is out
    // of range.
    if (period == 0 || year == 0) return std::string(two ? 6 : 8, ' ');
    // The limits only guarantee that the digits fit: any period from 1 to 99 passes, not just the
    // twelve months. Period 3 of 2025 gives "01032025", or "010325" with two year digits.
    if (period < 0 || period > 99 || year < 0 || year > 9999) return std::nullopt;
    char text[16];
    if (two)
        std::snprintf(text, sizeof text, "01%02d%02d", period, year % 100);
    else
        std::snprintf(text, sizeof text, "01%02d%04d", period, year);
    return text;
}

std::string formatText(std::string_view ansi, int width, TextFormat format) {
    std::string_view s = ansi;
    if (format.trim) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    }
    std::string text(s);
    if (width > 0) {
        // Cuts or pads on the right, after the leading blanks went: "  AB" trimmed to width 4 is
        // "AB" and two blanks. Quotes come on top of the width.
        text.resize(width, ' ');
    } else {
        // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // erases everything.
        text.erase(text.find_last_not_of(' ') + 1);
    }
    if (format.trim && width <= 0) text.erase(text.find_last_not_of(' ') + 1);
    return format.quoted ? "\"" + text + "\"" : text;
}

std::optional<int64_t> textNumber(std::string_view ansi) {
    size_t i = 0;
    while (i < ansi.size() && ansi[i] == ' ') ++i;
    uint64_t value = 0;
    size_t digits = 0;
    while (i < ansi.size() && ansi[i] >= '0' && ansi[i] <= '9') {
        const unsigned d = static_cast<unsigned>(ansi[i] - '0');
        // Checks value * 10 + d against the maximum without computing it, since the product could
        // overflow. At 922337203685477580 a further 7 is accepted and an 8 refused.
        if (value > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - d) / 10) return std::nullopt;
        value = value * 10 + d;
        ++i;
        ++digits;
    }
    while (i < ansi.size() && ansi[i] == ' ') ++i;
    // So "12 3", "-5" and "1.5" give nothing, while "  007 " gives 7.
    if (i != ansi.size()) return std::nullopt;  // a character that is neither a digit nor a blank, or digits apart
    (void)digits;
    return static_cast<int64_t>(value);
}

// Keeps a pointer to the layout, which must therefore outlive the builder.
LineBuilder::LineBuilder(const LineLayout& layout) : layout_(&layout) { clear(); }

// Also drops the refusal, so it has to be read before this call. Without a clear between lines,
// fields that are not set again keep the previous line's values.
void LineBuilder::clear() {
    refusal_.clear();
    if (layout_->delimited) {
        values_.assign(layout_->fields.size(), std::string());
        texts_.assign(layout_->fields.size(), false);
    } else {
        fixed_.assign(layout_->length, ' ');
    }
}

int LineBuilder::width(int field) const { return layout_->fields[field].width; }

void LineBuilder::refuse(int field, const std::string& why) {
    // The first refusal stays; later ones are often just consequences and would hide the field
    // where it began.
    if (!refusal_.empty()) return;
    const std::string name = field >= 0 && field < static_cast<int>(layout_->fields.size())
                                 ? layout_->fields[field].name
                                 : std::to_string(field + 1);
    refusal_ = layout_->record + ", felt " + name + ": " + why;
}

LineBuilder& LineBuilder::put(int field, std::string_view ansi) {
    if (field < 0 || field >= static_cast<int>(layout_->fields.size())) {
        refuse(field, "feltet finnes ikke");
        return *this;
    }
    if (layout_->delimited) {
        values_[field] = std::string(ansi);
        return *this;
    }
    const LayoutField& f = layout_->fields[field];
    // The second test refuses a field reaching beyond the line: start 91 and width 20 end at 110,
    // too far for a length of 100.
    if (static_cast<int>(ansi.size()) > f.width || f.start - 1 + f.width > layout_->length) {
        refuse(field, "verdien \"" + ansiToUtf8(ansi) + "\" er bredere enn feltet (" + std::to_string(f.width) + ")");
        return *this;
    }
    // Replaces as many characters as it writes, so the line keeps its length. A shorter value
    // leaves the rest of the field as it was, blank after clear().
    fixed_.replace(f.start - 1, ansi.size(), ansi);
    return *this;
}

LineBuilder& LineBuilder::integer(int field, int64_t value, IntegerFormat format) {
    if (auto t = formatInteger(value, width(field), format)) return put(field, *t);
    refuse(field, "tallet " + plainDigits(value) + " får ikke plass i " + std::to_string(width(field)) + " tegn");
    return *this;
}

LineBuilder& LineBuilder::zeros(int field, int64_t value) {
    if (auto t = zeroFilled(value, width(field))) return put(field, *t);
    refuse(field, "tallet " + plainDigits(value) + " får ikke plass i " + std::to_string(width(field)) + " tegn");
    return *this;
}

LineBuilder& LineBuilder::amount(int field, const Dec& value, AmountFormat format) {
    if (auto t = formatAmount(value, width(field), format)) return put(field, *t);
    refuse(field, "beløpet " + value.toFixed(format.places) + " får ikke plass i " + std::to_string(width(field)) + " tegn");
    return *this;
}

// The text's width comes from the format and not the field: a narrower fixed field is refused, a
// wider one keeps blanks behind the date.
LineBuilder& LineBuilder::date(int field, int32_t date, DateFormat format) { return put(field, formatDate(date, format)); }

LineBuilder& LineBuilder::text(int field, std::string_view ansi, TextFormat format) {
    if (layout_->delimited) {
        put(field, formatText(ansi, width(field), format));
        // Marks the value for text() to quote. Numbers and dates are stored without the mark and
        // stay unquoted.
        if (field >= 0 && field < static_cast<int>(texts_.size())) texts_[field] = true;
        return *this;
    }
    // Quotes must fit inside a fixed field: width 10 leaves 8 characters for the text.
    const int w = width(field) - (format.quoted ? 2 : 0);
    return put(field, formatText(ansi, w > 0 ? w : 0, format));
}

LineBuilder& LineBuilder::textAsInteger(int field, std::string_view ansi, IntegerFormat format) {
    // A blank text counts as 0, so it comes out as "0", or as blanks when the format has
    // blankZero.
    if (auto n = textNumber(ansi)) return integer(field, *n, format);
    refuse(field, "\"" + ansiToUtf8(formatText(ansi, 0)) + "\" er ikke et tall");
    return *this;
}

// Gives the line as it stands even after a refusal, so check refusal() first.
std::string LineBuilder::text() const {
    if (!layout_->delimited) {
        if (!layout_->trimEnd) return fixed_;
        const size_t end = fixed_.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : fixed_.substr(0, end + 1);
    }
    std::string line;
    for (size_t i = 0; i < values_.size(); ++i) {
        // Every field keeps its place even when empty: "1", "" and "x" give "1;;x" with a
        // semicolon.
        if (i > 0) line += layout_->separator;
        if (texts_[i] && layout_->quote != 0) {
            line += layout_->quote;
            if (layout_->doubleQuotes) {
                for (const char c : values_[i]) {
                    if (c == layout_->quote) line += c;
                    line += c;
                }
            } else {
                line += values_[i];
            }
            line += layout_->quote;
        } else {
            line += values_[i];
        }
    }
    return line;
}

// Appends to `out` without clearing it, so several lines can be collected in one string.
void encodeLine(std::string_view ansi, CodePage codePage, std::string& out, std::set<char32_t>* missing) {
    if (codePage == CodePage::Ansi1252) {
        out.append(ansi);
    } else {
        for (const char c : ansi) {
            // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
            // pass the test below as ASCII.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                out += c;
                continue;
            }
            const char32_t cp = ansiToUnicode(byte);
            const int oem = unicodeToOem(cp);
            // The replacement is also one byte, so fixed positions hold. `missing` is a set, so a
            // character that occurs often is listed once.
            if (oem < 0) {
                out += '?';
                if (missing) missing->insert(cp);
            } else {
                out += static_cast<char>(oem);
            }
        }
    }
    out += "\r\n";
}

}  // namespace rv::storage
