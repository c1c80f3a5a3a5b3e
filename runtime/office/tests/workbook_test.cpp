// The workbook reader over workbooks that libxlsxwriter, a writer of its own, made: shared and
// inline strings, numbers, empty cells, two-letter columns; the first sheet in the workbook's own
// order; an old binary workbook, a missing file and one that is no workbook refused.
#include "runtime/office/workbook.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/office/tests/zip_files.h"

namespace rv::office {
namespace {

namespace fs = std::filesystem;

// Each test runs on a fresh fixture with a directory of its own, so files of the same name from
// different tests never meet; write() makes the workbook there and path() names a file in it.
class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp puts the unique name over the X's in place, so this must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/rv-workbook-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // A workbook of two sheets; `inlineStrings`: written in libxlsxwriter's constant-memory mode,
    // whose strings stand in the cells.
    std::string write(bool inlineStrings) {
        const std::string file = path(inlineStrings ? "inline.xlsx" : "shared.xlsx");
        lxw_workbook_options options = {};
        // In constant-memory mode a row is flushed once a later one is begun, so the cells below
        // must be written row by row, top to bottom.
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
        lxw_worksheet* first = workbook_add_worksheet(book, "Kunder");
        lxw_worksheet* second = workbook_add_worksheet(book, "Annet");
        // Rows and columns count from 0 here but from 1 in a reference: (0, 1) is B1. Column 3 of
        // row 0 is left out, so D1 is a gap between filled cells.
        worksheet_write_string(first, 0, 0, "Navn", nullptr);
        worksheet_write_number(first, 0, 1, 150, nullptr);
        worksheet_write_number(first, 0, 2, 1234.5, nullptr);
        worksheet_write_string(first, 0, 4, "Blåbær & Søn <AS>", nullptr);
        worksheet_write_number(first, 1, 1, 5, nullptr);
        worksheet_write_number(first, 1, 2, -42, nullptr);
        // Too large for 32 bits; it must come back with all its digits and no exponent.
        worksheet_write_number(first, 1, 3, 12345678901.0, nullptr);
        worksheet_write_string(first, 1, 27, "langt ute", nullptr);  // AB2
        worksheet_write_boolean(first, 2, 0, 1, nullptr);
        // Stands in A1 like "Navn" on the first sheet, so reading the wrong sheet shows at once.
        worksheet_write_string(second, 0, 0, "feil ark", nullptr);
        // Closing writes the file and frees the book. EXPECT, because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return file;
    }

    std::string dir_;
};

TEST_F(WorkbookTest, CellsOfTheFirstSheetReadAsText) {
    for (bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        Workbook book;
        ASSERT_TRUE(book.open(write(inlineStrings)));
        struct Case {
            const char *reference, *text;
        };
        // The references also cover a lower-case column, a true boolean read as "1", places beyond
        // the written cells, and malformed or empty references, which give an empty text.
        const Case cases[] = {{"A1", "Navn"},     {"B1", "150"},   {"C1", "1234.5"}, {"D1", ""},      {"E1", "Blåbær & Søn <AS>"},
                              {"B2", "5"},        {"c2", "-42"},   {"D2", "12345678901"},             {"AB2", "langt ute"},
                              {"A3", "1"},        {"A4", ""},      {"ZZ9", ""},      {"1A", ""},      {"", ""}};
        for (const Case& c : cases) EXPECT_EQ(book.cell(c.reference), c.text) << c.reference;
        EXPECT_EQ(book.cell("ab", 2), "langt ute");
        // Rows count from 1, so row 0 gives an empty text.
        EXPECT_EQ(book.cell("B", 0), "");
    }
}

TEST(WorkbookColumns, LettersCountInBase26) {
    struct Case {
        const char* letters;
        int number;
    };
    // XFD is 24*676 + 6*26 + 4 = 16384, the last column accepted; XFE would be 16385 and gives 0,
    // as do a digit, no letters and four letters. The first element names Case because the list's
    // type is deduced from it alone.
    for (const Case& c : {Case{"A", 1}, {"z", 26}, {"AA", 27}, {"AB", 28}, {"XFD", 16384}, {"XFE", 0}, {"A1", 0}, {"", 0}, {"ABCD", 0}})
        EXPECT_EQ(Workbook::columnNumber(c.letters), c.number) << c.letters;
}

// The workbook lists its sheets in an order of its own: the first one listed is read.
TEST_F(WorkbookTest, TheFirstSheetIsTheWorkbooksFirst) {
    // The second cell has no reference and its text is split over two runs, which must be joined.
    const auto sheet = [](const char* text) {
        return std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") +
               text + "</t></is></c><c t=\"inlineStr\"><is><r><t>del </t></r><r><t>to</t></r></is></c></row></sheetData></worksheet>";
    };
    const std::string file = path("order.xlsx");
    // The sheet listed first has rId7, whose absolute target with ".." in it resolves to
    // xl/worksheets/sheet2.xml. Going by the sheetId, the relationship order or the file name
    // would give "sist" instead.
    ASSERT_TRUE(testing::writeZip(
        file, {{"xl/workbook.xml",
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                "<sheet name=\"Forst\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Sist\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId7\" Type=\"x/worksheet\" Target=\"/xl/worksheets/../worksheets/sheet2.xml\"/></Relationships>"},
               {"xl/worksheets/sheet1.xml", sheet("sist")},
               {"xl/worksheets/sheet2.xml", sheet("forst")}}));
    Workbook book;
    ASSERT_TRUE(book.open(file));
    EXPECT_EQ(book.cell("A1"), "forst");
    EXPECT_EQ(book.cell("B1"), "del to") << "a cell without a reference follows the one before";
}

TEST_F(WorkbookTest, WhatIsNoWorkbookIsRefusedWithItsReason) {
    // The lengths are given because the padding is zero bytes: 8 + 504 makes 512. The temporary
    // stream closes at the end of the statement, so the file is complete before it is opened.
    std::ofstream(path("gammel.xls"), std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    std::ofstream(path("tekst.xlsx")) << "Navn;Sort\n";
    // A readable archive with a workbook part, but no sheet listed in it.
    ASSERT_TRUE(testing::writeZip(path("uten_ark.xlsx"), {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}));
    struct Case {
        const char* file;
        WorkbookError error;
    };
    for (const Case& c : {Case{"gammel.xls", WorkbookError::OldFormat}, {"mangler.xlsx", WorkbookError::Missing},
                          {"tekst.xlsx", WorkbookError::Damaged}, {"uten_ark.xlsx", WorkbookError::Damaged}}) {
        // A new reader for each case, so no error is left over from the one before.
        Workbook book;
        EXPECT_FALSE(book.open(path(c.file))) << c.file;
        EXPECT_EQ(book.error(), c.error) << c.file;
    }
}

}  // namespace
}  // namespace rv::office
