/*
 * Gathers cells as plain text in memory and turns them into a typed .xlsx sheet in one go. PUTCELL
 * and PUTCELLFORMATTED file the text under its row and column, FITCOLUMN measures what is stored
 * so far, and PICKRANGE notes the selection. SAVEBOOK alone decides whether a text is a number, a
 * date or a string. It writes to a temporary file and renames that to the target once everything
 * has succeeded. NEWBOOK has to come between two workbooks made with one object, as nothing else
 * clears the cells.
 */
#include "runtime/office/spreadsheet.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>


namespace rv::office {

namespace {

// (row, column) of "AB12", nothing for what is not a reference.
std::optional<std::pair<long, int>> parseReference(std::string_view ref) {
    // Letters count in base 26 with A as 1, in either case: "AB12" gives 1, then 1 * 26 + 2 = 28,
    // so row 12, column 28.
    size_t i = 0;
    int column = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        // The sheet limits of the .xlsx format, 16384 columns and 1048576 rows, are tested inside
        // the loops, so a long run of letters or digits stops before the number can overflow.
        if (column > 16384) return std::nullopt;
        ++i;
    }
    // Refuses letters alone ("AB") and digits alone ("12").
    if (i == 0 || i == ref.size()) return std::nullopt;
    long row = 0;
    for (; i < ref.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(ref[i]))) return std::nullopt;
        row = row * 10 + (ref[i] - '0');
        if (row > 1048576) return std::nullopt;
    }
    if (row == 0) return std::nullopt;
    return std::make_pair(row, column);
}

// Takes an optional sign, digits and at most one point. "-5", ".5" and "5." pass; "1e3", "1,5" and
// a lone "-" stay text. "007" counts as a number and loses its zeros unless it is written with an
// apostrophe.
bool isNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0, point = 0;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) ++digits;
        else if (s[i] == '.' && point == 0) ++point;
        else return false;
    }
    return digits > 0;
}

// "dd.mm.yyyy": the date, nothing for anything else.
std::optional<lxw_datetime> shortDate(std::string_view s) {
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return std::nullopt;
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    // Zeroed, so the time fields stay at midnight.
    lxw_datetime d{};
    d.day = (s[0] - '0') * 10 + (s[1] - '0');
    d.month = (s[3] - '0') * 10 + (s[4] - '0');
    d.year = std::atoi(std::string(s.substr(6)).c_str());
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1900) return std::nullopt;
    return d;
}

// How wide a cell's text shows, in characters (UTF-8).
size_t shownWidth(const std::string& value) {
    size_t n = 0;
    // Counts the bytes that do not continue a UTF-8 character: "blåbær" has 8 bytes and counts 6.
    for (const char c : value)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    // The leading apostrophe is not written to the sheet, so it takes no width.
    return !value.empty() && value[0] == '\'' ? n - 1 : n;
}

}  // namespace

std::string SpreadsheetClass::columnLetters(int column) {
    std::string letters;
    // There is no zero digit, hence the - 1 in both places: 28 gives 27 % 26 = 1, "B", then 27 /
    // 26 = 1, "A", together "AB". A column below 1 gives an empty text.
    for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

void SpreadsheetClass::INIT(int, int, int) {}
void SpreadsheetClass::SETSCREENUPDATING(int) {}
void SpreadsheetClass::ACTIVATE() {}
void SpreadsheetClass::SETVISIBLE(int) {}

void SpreadsheetClass::NEWBOOK() {
    rows_.clear();
    widths_.clear();
    selectedRow_ = 1;
    selectedColumn_ = 1;
}

void SpreadsheetClass::PUTCELL(std::string_view reference, std::string_view value) { PUTCELLFORMATTED(reference, value, {}); }

void SpreadsheetClass::PUTCELLFORMATTED(std::string_view reference, std::string_view value, std::string_view format) {
    const auto at = parseReference(reference);
    if (!at) return;
    std::vector<Cell>& row = rows_[at->first];
    // The row grows just far enough to hold the column; gaps become empty cells, which SAVEBOOK
    // skips.
    if (row.size() < static_cast<size_t>(at->second)) row.resize(static_cast<size_t>(at->second));
    // Replaces text and format together, so a plain PUTCELL over a formatted cell drops its
    // format.
    row[static_cast<size_t>(at->second - 1)] = {std::string(value), std::string(format)};
}

// Measures the cells present at the time of the call; a longer text put in later does not widen
// the column. Columns count from 1.
void SpreadsheetClass::FITCOLUMN(int column) {
    size_t widest = 0;
    for (const auto& [r, cells] : rows_)
        if (cells.size() >= static_cast<size_t>(column)) widest = std::max(widest, shownWidth(cells[static_cast<size_t>(column - 1)].value));
    // At least two characters plus one of margin: a widest text of 6 gives 7.0, an empty column
    // 3.0.
    widths_[column] = static_cast<double>(std::max<size_t>(widest, 2)) + 1.0;
}

void SpreadsheetClass::PICKRANGE(std::string_view reference) {
    // A reference that cannot be read keeps the earlier selection.
    if (const auto at = parseReference(reference)) {
        selectedRow_ = at->first;
        selectedColumn_ = at->second;
    }
}

bool SpreadsheetClass::SAVEBOOK(const std::string& path) {
    // Lies beside the target, so the rename stays within one folder and a failed save leaves an
    // earlier file at `path` as it was.
    const std::string temp = path + ".part";
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    // One format object per distinct format text, shared by the cells that use it. The workbook
    // owns them and frees them when it closes.
    std::map<std::string, lxw_format*> formats;
    bool ok = sheet != nullptr;
    for (const auto& [r, cells] : rows_)
    for (size_t c = 0; c < cells.size(); ++c) {
        // Leaves only the inner loop; the remaining rows each stop here too, so nothing more is
        // written after an error.
        if (!ok) break;
        const Cell& cell = cells[c];
        // The library counts from 0: rows_ is keyed from 1 and needs the - 1, while `c` already
        // starts at 0.
        const lxw_row_t row = static_cast<lxw_row_t>(r - 1);
        const lxw_col_t col = static_cast<lxw_col_t>(c);
        lxw_format* format = nullptr;
        if (!cell.format.empty()) {
            auto& f = formats[cell.format];
            if (!f) {
                f = workbook_add_format(book);
                format_set_num_format(f, cell.format.c_str());
            }
            format = f;
        }
        const std::string& v = cell.value;
        lxw_error rc = LXW_NO_ERROR;
        if (v.empty()) continue;
        // Tested before the number and the date, so "'007" is stored as the text "007".
        if (v[0] == '\'') {
            rc = worksheet_write_string(sheet, row, col, v.c_str() + 1, format);
        } else if (isNumber(v)) {
            // The file format holds every number as a binary double: the decimal text is converted
            // only here, at the edge.
            rc = worksheet_write_number(sheet, row, col, std::strtod(v.c_str(), nullptr), format);
        } else if (auto d = shortDate(v)) {
            // The cell's own format wins; without one the date format is needed, or the cell would
            // show a bare day number.
            rc = worksheet_write_datetime(sheet, row, col, &*d, format ? format : date);
        } else {
            rc = worksheet_write_string(sheet, row, col, v.c_str(), format);
        }
        ok = rc == LXW_NO_ERROR;
    }
    for (const auto& [column, width] : widths_)
        if (ok) ok = worksheet_set_column(sheet, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width, nullptr) == LXW_NO_ERROR;
    if (ok) worksheet_set_selection(sheet, static_cast<lxw_row_t>(selectedRow_ - 1), static_cast<lxw_col_t>(selectedColumn_ - 1),
                                    static_cast<lxw_row_t>(selectedRow_ - 1), static_cast<lxw_col_t>(selectedColumn_ - 1));
    // Closes even after an error, because this call also frees the workbook. It is what completes
    // the file, so it must come before the rename.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    if (!ok || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace rv::office
