// The countries from a spreadsheet, over workbooks libxlsxwriter writes: the window's start and
// OK's checks in their order, rows from "Start i rad:" with their codes in upper case (a lower-case
// code updates its country, an empty description blanks it, a blank code is skipped, nothing is
// deleted), a code longer than three characters listed and not imported, an old .xls refused and
// left out of the dialog, and a failed write told with nothing imported.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "admin/jobs.h"
#include "admin/tests/admin_office.h"
#include "data/forms/tests/sheet_import_testing.h"
#include "runtime/base/errors.h"

namespace rvadmin {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::answer;
namespace button = rv::ui::button;
using V = std::vector<std::string>;

using rvforms::testing::SheetCell;

constexpr const char* kTitle = "Importer land fra Excel";

class Countries : public ::testing::Test {
protected:
    testing::AdminOffice admin;
    Robot r;

    void SetUp() override {
        for (const auto& [code, name] : {std::pair{"NO", "Norge"}, {"SE", "Sverige"}, {"DK", "Danmark"}, {"SWE", "Sverige (tre)"}})
            rvframe::testing::addRow(LAND, [&] {
                LAN.LANDKODE = code;
                LAN.LANDBESKR = name;
            });
    }
    void TearDown() override { setJobFault(nullptr); }

    std::string book(const std::string& name, const std::vector<SheetCell>& cells) {
        return rvforms::testing::writeWorkbook(admin.office.path(name), cells);
    }
    // "<code>|<description>" by code.
    V countries() {
        V out;
        rvframe::testing::eachRecord(LAND, LAND_Fields::Key_Landkode, [&] { out.push_back(LAN.LANDKODE.clip() + "|" + LAN.LANDBESKR.clip()); });
        return out;
    }
    Robot::WindowRef open() {
        testing::startInLayer(r, ImpLANExcelWin);
        return r.window(kTitle);
    }
    // Rows 2 to 8 of the sheet below its header.
    std::string sheet() {
        return book("land.xlsx", {{0, 0, "Kode"}, {0, 1, "Navn"},
                                  {1, 0, "no"}, {1, 1, "Noreg"},  // lower case: updates NO
                                  {2, 0, "SE"},                   // no description: SE blanked
                                  {3, 1, "Uten kode"},            // skipped
                                  {4, 0, "de"}, {4, 1, "Tyskland"},
                                  {5, 0, "Sweden"}, {5, 1, "Sverige (lang)"},  // would be cut to SWE
                                  {6, 0, 100.0}, {6, 1, "Nummer"},
                                  {7, 0, "fi"}, {7, 1, "Finland"}});  // below the rows asked for
    }
};

TEST_F(Countries, TheWindowStartsOnItsColumnsAndChecksTheFileTheCodeAndTheDescriptionInThatOrder) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Kode:"), "A");
    EXPECT_EQ(w.shown("Beskrivelse:"), "B");
    EXPECT_EQ(w.shown("Start i rad:"), "   1");
    EXPECT_EQ(w.shown("Antall rader som skal importeres:"), "      0");
    EXPECT_EQ(w.find("Forrige &oppsett"), nullptr) << "the object import's, not this one's";
    ASSERT_NO_FATAL_FAILURE(rvforms::testing::expectChecks(r, w, kTitle,
                                   {{nullptr, nullptr, " Filnavn må angis"},
                                    {"Filnavn:", "land.xlsx", nullptr},
                                    {"Kode:", "", " Kolonne for Sortering må angis"},
                                    {"Beskrivelse:", "", nullptr},
                                    {"Kode:", "A", " Kolonne for Navn må angis"}}));
    w.press("Cancel");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(countries(), (V{"DK|Danmark", "NO|Norge", "SE|Sverige", "SWE|Sverige (tre)"})) << "Cancel imports nothing";
}

// Rows 2 to 7: NO updated from "no", SE blanked, a row without a code skipped, DE added, "Sweden"
// listed and SWE left alone, a number as a code; DK, not in the sheet, stays; row 8 is not read.
TEST_F(Countries, RowsAddOrUpdateTheirCountryAndALongCodeIsListedNotCut) {
    const std::string file = sheet();
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Filnavn:", file).type("Start i rad:", "2").type("Antall rader som skal importeres:", "6");
    w.press("OK");
    const auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "MELDING");
    EXPECT_EQ(told[0].text,
              " Disse radene er ikke importert: koden er lengre enn 3 tegn og ville blitt kuttet til en annen kode.|Rad 6: SWEDEN| Øvrige rader er importert.");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(countries(), (V{"100|Nummer", "DE|Tyskland", "DK|Danmark", "NO|Noreg", "SE|", "SWE|Sverige (tre)"}));
}

TEST_F(Countries, NoRowsOpensTheWorkbookAndImportsNothing) {
    const std::string file = sheet();
    auto w = open();
    w.type("Filnavn:", file).press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(countries(), (V{"DK|Danmark", "NO|Norge", "SE|Sverige", "SWE|Sverige (tre)"}));
}

// The third write fails: the two before it are rolled back with it, the row and the cause are
// told, and the window stays for another try.
TEST_F(Countries, AFailedWriteIsToldAndNothingIsImported) {
    int writes = 0;
    setJobFault([&](std::string_view at) { return at == "LAND" && ++writes == 3 ? rv::err::FileSystemError : 0; });
    const std::string file = sheet();
    auto w = open();
    w.type("Filnavn:", file).type("Start i rad:", "2").type("Antall rader som skal importeres:", "6").press("OK");
    const auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.rfind(" Landene ble ikke importert: rad 5 kunne ikke lagres, endringene kunne ikke lagres (feil ", 0), 0u) << told[0].text;
    EXPECT_NE(told[0].text.find("| Ingenting er importert."), std::string::npos) << told[0].text;
    EXPECT_EQ(countries(), (V{"DK|Danmark", "NO|Norge", "SE|Sverige", "SWE|Sverige (tre)"}));
    ASSERT_TRUE(r.window(kTitle).ok()) << "open for another try";
    setJobFault(nullptr);
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u) << "the long code again";
    r.settle();
    EXPECT_EQ(countries(), (V{"100|Nummer", "DE|Tyskland", "DK|Danmark", "NO|Noreg", "SE|", "SWE|Sverige (tre)"}));
}

// An old binary workbook is refused as the object import refuses it, and the "..." dialog shows
// only the workbooks the reader reads.
TEST_F(Countries, AnOldXlsIsRefusedAndTheDialogOffersOnlyXlsx) {
    const std::string xls = admin.office.path("gammel.xls");
    std::ofstream(xls, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    const std::string xlsx = sheet();
    auto w = open();
    w.press("...");
    auto dialog = r.nextFileDialog();
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.file().filters, "Excelfiler|*.XLSX");
    EXPECT_EQ(dialog.shownFiles(), (V{"land.xlsx"}));
    dialog.answerFile(xls);
    r.settle();
    EXPECT_EQ(w.shown("Filnavn:"), xls);
    w.type("Antall rader som skal importeres:", "3").press("OK");
    const auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, " Arbeidsboken er lagret i det gamle Excel-formatet (.xls).| Lagre den som Excel-arbeidsbok (.xlsx) og velg den på nytt.");
    r.settle();
    EXPECT_EQ(w.get()->focus(), w.find("Filnavn:"));
    w.press("Cancel");
    r.settle();
    EXPECT_EQ(countries(), (V{"DK|Danmark", "NO|Norge", "SE|Sverige", "SWE|Sverige (tre)"}));
}

TEST_F(Countries, TheFrameMenuOpensTheImport) {
    testing::startInLayer(r, Main);
    auto frame = r.window("Revikon Administrasjon");
    ASSERT_TRUE(frame.ok());
    frame.menu("Fil|Import|Land...");
    auto w = r.window(kTitle);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Cancel");
    frame.close();
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvadmin
