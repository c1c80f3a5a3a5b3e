#pragma once
// The one line engine of the export and import files: a line's layout as data, the field
// formatters, and a line built field by field. Every exporter (the transfer formats, the factoring
// file, the time export) builds its lines here and writes them through the export unit
// (exportunit.h).
//
// A layout is fixed (the line's full length; each field at its start and width) or delimited (a
// separator between the fields, none after the last; texts optionally in quotes). A line table of
// the dictionary is its own layout (fromTable: the fields side by side); a format that builds its
// lines in code declares its layout as data the same way. Every layout names its code page (865 or
// 1252); lines end with CR LF.
//
// Texts are Windows-1252 bytes, as the record buffers hold them (String::ansi()), one byte a
// character; the code page is applied when the line is encoded.
//
// A value that does not fit its field is never cut (except texts, which are cut to their width)
// nor written as '#': the formatter answers nothing, and the line keeps a refusal naming its
// record and field, so that the run is refused before anything is written. A text read as a
// number that holds anything but digits and blanks is refused the same way.
//
//   LineBuilder b(kInvoiceLine);
//   b.text(0, "3");
//   b.integer(1, journal);
//   b.amount(7, amount);
//   if (!b.refusal().empty()) ...   // "Fakturalinje, felt BELOP: ..."

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rv::storage {

struct TableDef;

enum class CodePage : uint16_t { Oem865 = 865, Ansi1252 = 1252 };

struct LayoutField {
    std::string name;
    int start = 0;  // fixed: the first position, from 1
    int width = 0;  // fixed: the field's width; delimited: 0 (as long as the value) or a width
};

struct LineLayout {
    std::string record;  // the record's name in refusals
    bool delimited = false;
    int length = 0;  // fixed: every line is written to this length
    char separator = ';';
    char quote = 0;  // delimited: put around text values (0: none)
    // delimited: a quote inside a quoted text is doubled ("A ""B"" C"), so that a reader finds the
    // value's end; off, the text goes in as it is
    bool doubleQuotes = false;
    CodePage codePage = CodePage::Oem865;
    // fixed: a line ends at its last non-blank character instead of the full length
    bool trimEnd = false;
    std::vector<LayoutField> fields;

    static LineLayout fixed(std::string record, int length, std::vector<LayoutField> fields,
                            CodePage codePage = CodePage::Oem865);
    static LineLayout delimitedBy(std::string record, char separator, std::vector<LayoutField> fields,
                                  char quote = 0, CodePage codePage = CodePage::Oem865);
    // A line table of the dictionary: its fields side by side from position 1, the table's length.
    static LineLayout fromTable(const TableDef& def, CodePage codePage = CodePage::Oem865);
    int field(std::string_view name) const;  // its index, -1 when there is none
};

// ---- formatters: each answers nothing when the value does not fit `width` (0: any width).

enum class Align : uint8_t { Right, Left };
enum class Fill : uint8_t { Blank, Zero };

struct IntegerFormat {
    Align align = Align::Right;
    Fill fill = Fill::Blank;  // zero fill goes after the "-"
    bool blankZero = false;   // zero leaves the field blank (else "0")
};
std::optional<std::string> formatInteger(int64_t value, int width, IntegerFormat format = {});
// Exactly `digits` digits, zero-filled ("-" takes the first place of a negative value).
std::optional<std::string> zeroFilled(int64_t value, int digits);
// The digits alone, with a leading "-".
std::string plainDigits(int64_t value);

struct AmountFormat {
    char point = '.';
    int places = 2;
    bool absolute = false;  // no sign
    Align align = Align::Right;
    Fill fill = Fill::Blank;
    enum class Zero : uint8_t { Shown, Blank, Empty } zero = Zero::Shown;  // "0.00", blanks, or nothing
};
// The amount rounded half away from zero to its places; an amount below 1 keeps its "0" ("0.40").
std::optional<std::string> formatAmount(const Dec& amount, int width, AmountFormat format = {});

enum class DateFormat : uint8_t { YYYYMMDD, DDMMYY, DDMMYYYY };
// A day number; 0 (or out of range) gives blanks of the format's width.
std::string formatDate(int32_t date, DateFormat format = DateFormat::YYYYMMDD);
// "01" + the period as two digits + the year as four (or its last two with `yearDigits` 2); a
// period or year of 0 gives blanks of that width.
std::optional<std::string> periodDate(int period, int year, int yearDigits = 4);

struct TextFormat {
    bool trim = false;    // leading and trailing blanks dropped first
    bool quoted = false;  // the text at its exact width between double quotes
};
// The text cut or padded with blanks to `width` (0: as it is, trailing blanks dropped).
std::string formatText(std::string_view ansi, int width, TextFormat format = {});

// A text that holds a number: digits with blanks around them (all blank is 0), 64-bit; nothing
// for anything else or a number beyond 64 bits.
std::optional<int64_t> textNumber(std::string_view ansi);

// ---- a line

class LineBuilder {
public:
    explicit LineBuilder(const LineLayout& layout);
    const LineLayout& layout() const { return *layout_; }

    // Puts already formatted text into the field: at its start (fixed; longer than the width is
    // refused) or as its value (delimited).
    LineBuilder& put(int field, std::string_view ansi);
    LineBuilder& integer(int field, int64_t value, IntegerFormat format = {});
    LineBuilder& zeros(int field, int64_t value);  // zero-filled to the field's width
    LineBuilder& amount(int field, const Dec& value, AmountFormat format = {});
    LineBuilder& date(int field, int32_t date, DateFormat format = DateFormat::YYYYMMDD);
    LineBuilder& text(int field, std::string_view ansi, TextFormat format = {});
    LineBuilder& textAsInteger(int field, std::string_view ansi, IntegerFormat format = {});

    // The first field that could not be written: "<record>, felt <field>: <why>", or "".
    const std::string& refusal() const { return refusal_; }
    // The line's text (Windows-1252), without its line end: a fixed line at the layout's length
    // (with trimEnd up to its last non-blank).
    std::string text() const;
    void clear();

private:
    int width(int field) const;
    void refuse(int field, const std::string& why);
    const LineLayout* layout_;
    std::string fixed_;
    std::vector<std::string> values_;
    std::vector<bool> texts_;  // delimited: the value is a text (quoted)
    std::string refusal_;
};

// The line in the code page's bytes with CR LF after it. A character the code page lacks becomes
// '?' and goes into `missing` (as its Unicode code point).
void encodeLine(std::string_view ansi, CodePage codePage, std::string& out, std::set<char32_t>* missing = nullptr);

}  // namespace rv::storage
