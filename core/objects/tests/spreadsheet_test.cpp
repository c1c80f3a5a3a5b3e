// The spreadsheet import into the draft, over workbooks libxlsxwriter writes: the window's starting
// map and "Forrige oppsett", OK's checks in their order, rows matched and replaced under their
// draft's id, postal codes filled with zeros, skipped rows, a two-letter column, the [ImpOBJXL]
// section after a run of no rows, an old .xls refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "data/forms/tests/sheet_import_testing.h"
#include "runtime/base/ini.h"

namespace rvobjects::testing {
namespace {

using rvforms::testing::SheetCell;

class Spreadsheet : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;

    std::string book(const std::string& name, const std::vector<SheetCell>& cells) { return rvforms::testing::writeWorkbook(o.path(name), cells); }
    std::string ini(const char* key) { return rv::getIni("ImpOBJXL", key, "<none>", GLO.SystemINI.str()); }
    // "<id> <name>|<sort>|<postal>|<phone cleaned>|<link>|<mark>|<approved by>|<orgnr>|<persnr>", by id.
    V drafts() {
        V out;
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::IDKey);
        while (Objkladd.table().next() == 0)
            out.push_back(rv::Dec(OIK.ID).toString() + " " + OIK.NAVN.clip() + "|" + OIK.SORT.clip() + "|" + OIK.POSTNR.clip() + "|" +
                          OIK.TLF_VASKET.clip() + "|" + rv::Dec(OIK.OBJ_ID).toString() + "|" + OIK.MRK.clip() + "|" +
                          std::to_string(static_cast<long>(OIK.GODKJENT_AV)) + "|" + OIK.ORGNR.clip() + "|" + OIK.PERSNR.clip());
        return out;
    }
    Robot::WindowRef open() {
        r.start(IMPOBJEXCELWIN);
        return r.window("Importer objekter fra Excel");
    }
};

TEST_F(Spreadsheet, TheWindowStartsFreshAndRecallsTheLastRun) {
    rv::putIni("ImpOBJXL", "Col_Navn", "D", GLO.SystemINI.str());
    rv::putIni("ImpOBJXL", "Col_Tlf", "AB", GLO.SystemINI.str());
    rv::putIni("ImpOBJXL", "Start_Row", "3", GLO.SystemINI.str());
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Navn:"), "B");
    EXPECT_EQ(w.shown("Sort:"), "C");
    EXPECT_EQ(w.shown("Tlf:"), "");
    EXPECT_EQ(w.shown("Start i rad:"), "   1");
    w.press("Forrige &oppsett");
    EXPECT_EQ(w.shown("Navn:"), "D");
    EXPECT_EQ(w.shown("Sort:"), "") << "a missing key reads blank";
    EXPECT_EQ(w.shown("Tlf:"), "AB");
    EXPECT_EQ(w.shown("Start i rad:"), "   3");
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(ini("Col_Sort"), "<none>") << "Avbryt saves nothing";
}

TEST_F(Spreadsheet, OkChecksTheFileTheSortAndTheNameColumnsInThatOrder) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    ASSERT_NO_FATAL_FAILURE(rvforms::testing::expectChecks(r, w, "Importer objekter fra Excel",
                                   {{nullptr, nullptr, " Filnavn må angis"},
                                    {"Filnavn:", "bok.xlsx", nullptr},
                                    {"Sort:", "", " Kolonne for Sortering må angis"},
                                    {"Navn:", "", nullptr},
                                    {"Sort:", "C", " Kolonne for Navn må angis"}}));
    w.press("Avbryt");
    r.settle();
}

// Rows 2 to 6: one replacing the draft its organisation number finds (under its id, its approval
// gone), one the draft its personal number finds, one skipped for its blank sort, a new one, and
// one whose organisation number links it to an object.
TEST_F(Spreadsheet, RowsBecomeDraftsOrReplaceTheDraftsTheyMatch) {
    addRow(Objkladd, [] {
        OIK.ID = 1;
        OIK.NAVN = "Gammel alfa";
        OIK.SORT = "GAMMEL";
        OIK.ORGNR = "911111111";
        OIK.MRK = "X";
        OIK.GODKJENT_AV = 20;
    });
    addRow(Objkladd, [] {
        OIK.ID = 2;
        OIK.NAVN = "Gammel gamma";
        OIK.SORT = "GAMMA";
        OIK.PERSNR = "01017012345";
    });
    o.object({.id = 900, .name = "Delta AS", .sort = "DELTA", .orgNo = "922222222"});
    const std::string file = book("bok.xlsx", {{0, 1, "Navn"}, {0, 2, "Sort"},  // the header row
                                               {1, 1, "Alfa AS"}, {1, 2, "alfa"}, {1, 3, 150.0}, {1, 4, "911111111"},
                                               {2, 1, "Beta"},  // no sort: skipped
                                               {3, 1, "Gamma"}, {3, 2, "gamma"}, {3, 3, 5.0}, {3, 5, "01017012345"},
                                               {4, 1, "Epsilon"}, {4, 2, "eps"}, {4, 3, "1234"}, {4, 27, "+47 22 33 44 55"},
                                               {5, 1, "Delta"}, {5, 2, "delta"}, {5, 3, 12.0}, {5, 4, "922222222"}});
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Filnavn:", file).type("Start i rad:", "2").type("Antall rader som skal importeres:", "5");
    w.type("Postnr:", "D").type("Org.nr.:", "E").type("Pers.nr.:", "F").type("Tlf:", "AB");
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    const V stored = drafts();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], "1 Alfa AS|ALFA|0150||0||0|911111111|") << "its id kept, its approval and mark gone";
    EXPECT_EQ(stored[1], "2 Gamma|GAMMA|5||0||0||01017012345");
    const std::string epsilon = "Epsilon|EPS|1234|4722334455|0||0||", delta = "Delta|DELTA|0012||900||0|922222222|";
    EXPECT_EQ(stored[2].substr(stored[2].find(' ') + 1) + "\n" + stored[3].substr(stored[3].find(' ') + 1),
              stored[2].find("Epsilon") != std::string::npos ? epsilon + "\n" + delta : delta + "\n" + epsilon);
    EXPECT_EQ(ini("Col_Navn"), "B");
    EXPECT_EQ(ini("Col_Tlf"), "AB");
    EXPECT_EQ(ini("Start_Row"), "2");
    EXPECT_EQ(ini("Antall_Excel"), "5");
    EXPECT_EQ(ini("XL_Filnavn"), file);
}

// The counter beside "Importerer rad:" shows each row as it is read, while the run goes.
TEST_F(Spreadsheet, TheCounterShowsEachRowAsItIsRead) {
    const std::string file = book("teller.xlsx", {{1, 1, "A"}, {1, 2, "a"}, {2, 1, "B"}, {2, 2, "b"}, {3, 1, "C"}, {3, 2, "c"}});
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Filnavn:", file).type("Start i rad:", "2").type("Antall rader som skal importeres:", "3");
    Control* counter = nullptr;
    for (int n = 1; Control* c = w.findKind(ControlKind::Entry, n); ++n) counter = c;  // the last entry
    ASSERT_NE(counter, nullptr);
    V seen;
    rv::ui::whenDisplayed([&](rv::ui::Window&) {  // each number the counter comes to
        std::string shown = counter->shown();
        shown.erase(0, shown.find_first_not_of(' '));
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    });
    w.press("OK");
    r.settle();
    rv::ui::whenDisplayed(nullptr);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(seen, (V{"2", "3", "4"}));
    EXPECT_EQ(drafts().size(), 3u);
}

TEST_F(Spreadsheet, ARunOfNoRowsWritesAllTwentyTwoKeys) {
    const std::string file = book("tom.xlsx", {{0, 1, "Navn"}});
    auto w = open();
    w.type("Filnavn:", file).press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(drafts().empty());
    const std::vector<std::string> keys = rv::iniKeys("ImpOBJXL", GLO.SystemINI.str());
    EXPECT_EQ(keys.size(), 22u);
    EXPECT_EQ(ini("Col_Sort"), "C");
    EXPECT_EQ(ini("Col_Ref2"), "");
    EXPECT_EQ(ini("Antall_Excel"), "0");
    EXPECT_EQ(ini("Start_Row"), "1");
}

// An old binary workbook, a workbook that cannot be read, a missing file and a folder are told;
// the window stays on the name and nothing is imported or saved.
TEST_F(Spreadsheet, AWorkbookThatCannotBeReadIsTold) {
    const std::string xls = o.path("gammel.xls"), broken = o.path("brutt.xlsx"), folder = o.path("bøker");
    std::ofstream(xls, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    std::ofstream(broken, std::ios::binary) << "ingen arbeidsbok";
    std::filesystem::create_directories(folder);
    struct Case {
        std::string file, told;
    };
    const Case cases[] = {
        {xls, " Arbeidsboken er lagret i det gamle Excel-formatet (.xls).| Lagre den som Excel-arbeidsbok (.xlsx) og velg den på nytt."},
        {broken, " Arbeidsboken kan ikke leses:| " + broken},
        {o.path("mangler.xlsx"), "Filen finnes ikke: " + o.path("mangler.xlsx")},
        {folder, "Filnavnet er en mappe, ikke en fil: " + folder}};
    auto w = open();
    for (const Case& c : cases) {
        w.type("Filnavn:", c.file).type("Antall rader som skal importeres:", "3").press("OK");
        const auto told = answer(r, {button::Ok});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, c.told);
        ASSERT_TRUE(r.window("Importer objekter fra Excel").ok());
        r.settle();
        EXPECT_EQ(w.get()->focus(), w.find("Filnavn:")) << c.file;
    }
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(drafts().empty());
    EXPECT_TRUE(rv::iniKeys("ImpOBJXL", GLO.SystemINI.str()).empty());
}

TEST_F(Spreadsheet, AReadOnlyUserIsRefused) {
    GLO.ReadOnly = 1;
    r.start(IMPOBJEXCELWIN);
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvobjects::testing
