#pragma once
// The window of an import from a spreadsheet: how many rows, from which row, the workbook, and the
// column letters each field is read from. OK checks the workbook's name and the columns that must
// be given (each told in "MELDING", the focus on it), reads the workbook's first sheet (an old
// binary .xls is refused, as rv::office::Workbook refuses it), and hands the rows to the
// declaration one by one while the counter beside "Importerer rad:" shows each. What a run writes,
// and how (in batches, in one transaction), is the declaration's.
//
//   rvforms::SheetImportDecl d;
//   d.title = "Importer land fra Excel";
//   d.columns = {{"Kode:", "A"}, {"Beskrivelse:", "B"}};
//   d.required = {{0, " Kolonne for Sortering må angis"}, {1, " Kolonne for Navn må angis"}};
//   d.row = [](const rvforms::SheetRow& r) { ... r.cell(0) ... ; return true; };
//   rvforms::runSheetImport(d);

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rv::office {
class Workbook;
}

namespace rvforms {

// What the window holds: the rows, the workbook and the columns' letters (in the declaration's
// order).
struct SheetSettings {
    long count = 0, startRow = 1;
    std::string file;
    std::vector<std::string> letters;
};

// One row of the sheet as a run reads it.
class SheetRow {
public:
    SheetRow(const rv::office::Workbook& book, const SheetSettings& settings, long number)
        : book_(book), settings_(settings), number_(number) {}
    long number() const { return number_; }
    // Whether the declaration's column `column` has letters.
    bool mapped(size_t column) const;
    // The cell of that column in this row (UTF-8); "" when the column has no letters.
    std::string cell(size_t column) const;

private:
    const rv::office::Workbook& book_;
    const SheetSettings& settings_;
    long number_;
};

struct SheetImportDecl {
    struct Column {
        const char* prompt;       // "Navn:"
        const char* letters = "";  // what the window starts with
    };
    const char* title = "";
    const char* columnsGroup = "Kolonner";
    std::vector<Column> columns;
    // The columns that must have letters, in the order OK checks them (after the workbook's name),
    // each with the text it tells.
    std::vector<std::pair<size_t, const char*>> required;
    const char* countPicture = "@n7.";
    const char* startPicture = "@n4";
    const char* cancelText = "Avbryt";
    const char* filter = "Excelfiler|*.XLSX";  // the "..." dialog's; .xls is not read
    // "Forrige &oppsett" brings back the settings of the last run; no button without it.
    std::function<void(SheetSettings&)> recall;
    // Before the first row, once the workbook reads: false leaves the window open, nothing read.
    std::function<bool(const SheetSettings&)> begin;
    // Each row in order, from the start row: false stops the run there (its end still comes).
    std::function<bool(const SheetRow&)> row;
    // After the last row (or the one that stopped the run): true closes the window; false leaves it
    // open for another try.
    std::function<bool(const SheetSettings&)> end;
};

// Opens the window and runs it until an import closes it or the cancel button is pressed.
void runSheetImport(const SheetImportDecl& decl);

}  // namespace rvforms
