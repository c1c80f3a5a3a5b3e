#pragma once
// A new workbook filled cell by cell and saved as an .xlsx file (libxlsxwriter): what the
// transfer program's spreadsheet exports ask of the spreadsheet program, no more. The
// operations keep the names the exports call; the workbook is held in memory and written whole by
// SAVEBOOK.
//
// A cell's text is taken as the spreadsheet program takes typed input: digits (with a sign and a
// decimal point) a number, a date in the short form "dd.mm.yyyy" a date cell shown in that form,
// a leading apostrophe a text without it, anything else a text as it is. PUTCELLFORMATTED gives
// the cell a number format ("0.00").
//
//   rv::office::SpreadsheetClass book;
//   book.INIT(1, 0, 0);
//   book.SETSCREENUPDATING(0);
//   book.NEWBOOK();
//   book.PUTCELL("A1", "NR");
//   book.PUTCELLFORMATTED("B2", "12.50", "0.00");
//   book.FITCOLUMN(1);
//   book.PICKRANGE("A1");
//   if (!book.SAVEBOOK(path)) ...

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv::office {

class SpreadsheetClass {
public:
    // start, visible, activate: kept for the callers' sake; nothing runs before SAVEBOOK.
    void INIT(int start, int visible, int activate);
    void SETSCREENUPDATING(int on);
    void NEWBOOK();  // an empty workbook with one sheet
    // The cell by its reference ("A1", "AB12"); a reference that is not one is passed over.
    void PUTCELL(std::string_view reference, std::string_view value);
    void PUTCELLFORMATTED(std::string_view reference, std::string_view value, std::string_view format);
    // The column (1 = A) as wide as its widest cell.
    void FITCOLUMN(int column);
    void PICKRANGE(std::string_view reference);  // the cell selected when the workbook opens
    void ACTIVATE();
    void SETVISIBLE(int on);
    // Writes the workbook to `path`: false when it could not be written (nothing is left there then).
    bool SAVEBOOK(const std::string& path);

    // The column letters of a column number (1 A, 27 AA) and the reference of a cell.
    static std::string columnLetters(int column);
    static std::string cellName(int column, long row) { return columnLetters(column) + std::to_string(row); }

private:
    struct Cell {
        std::string value, format;
    };
    std::map<long, std::vector<Cell>> rows_;  // by row, the cells by column; both from 1
    std::map<int, double> widths_;                // fitted columns
    long selectedRow_ = 1;
    int selectedColumn_ = 1;
};

}  // namespace rv::office
