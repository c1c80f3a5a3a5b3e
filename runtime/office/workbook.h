#pragma once
// Spreadsheets: the first worksheet of an Excel workbook (.xlsx, a zip archive of XML parts) read
// cell by cell, for the imports that map a sheet's columns to fields.
//
//   rv::office::Workbook book;
//   if (!book.open(path)) tell(book.error() == WorkbookError::OldFormat ? ... : ...);
//   std::string name = book.cell("B", 12);
//
// The first sheet is the first in the workbook's own order (workbook.xml), whatever its part is
// called. A cell reads as text: a shared or inline string as it stands (rich runs joined, phonetic
// runs left out), a number as the sheet stores it, a whole number without ".0" or an exponent, a
// formula's cached value, a boolean "1" or "0"; an empty or missing cell "". An old binary
// workbook (.xls) is not read.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace rv::office {

enum class WorkbookError {
    None,
    Missing,    // no such file, or it cannot be read
    OldFormat,  // a binary workbook of the old format (.xls)
    Damaged,    // not a workbook, or its parts do not read
};

class Workbook {
public:
    // Reads the workbook's first sheet; false with error() telling why.
    bool open(const std::string& path);
    WorkbookError error() const { return error_; }

    // The cell of the column (letters, "A" to "XFD", any case) and row (1-based); "" when empty or
    // the reference is not one.
    std::string cell(std::string_view column, long row) const;
    // A cell by its reference: "B12", "AB3".
    std::string cell(std::string_view reference) const;

    // Whether the cell holds a number (a date is one too), not a text.
    bool isNumber(std::string_view reference) const;
    // The highest row that has a cell, 0 for an empty sheet.
    long lastRow() const;
    // The column's number from its letters (A 1, Z 26, AA 27), 0 for what is not a column.
    static int columnNumber(std::string_view letters);

private:
    std::map<std::pair<long, int>, std::string> cells_;  // (row, column) to text
    std::set<std::pair<long, int>> numbers_;             // the cells that hold numbers
    WorkbookError error_ = WorkbookError::None;
};

}  // namespace rv::office
