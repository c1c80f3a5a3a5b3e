// The outputs of a saved selection on a real data folder, through the headless windows: the merge
// file against golden files written by hand (customers, objects, a line of both, a line of
// neither, missing records, a quote and a ";" in values, both code pages, an empty selection), the
// user data folder's notices and names, the file name proposed and kept; the address list with the
// window's check boxes kept for the run; the e-mail list; "Avbryt" keeping what was gathered; the
// selection each window was started with kept while the register hands on another; a run killed
// at any step of the write leaving the old file or the whole new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "core/templates/register.h"
#include "core/templates/selection_outputs.h"
#include "core/templates/templates.h"
#include "core/templates/tests/templates_office.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
namespace fs = std::filesystem;
namespace button = rv::ui::button;

std::string golden(const std::string& name) { return fileText(std::string(TEMPLATES_TEST_DATA) + "/" + name); }

// Kari (12) with her data folder under the office's "brukerdata"; the customer term "Klient"; the
// selection 7 with, in the order stored: customer 100 with its object 1, object 4, a line of
// neither, customer 300 (a quote, a ";", leading blanks, a dash code page 865 lacks), customer
// 999 and object 77 (neither is there); the selection 8 without lines.
class OutputsOffice : public rvframe::testing::Office {
public:
    OutputsOffice() {
        GLO.LogAns = 12;
        rvframe::LOGANS = "12";
        GLO.Bekunde = "&Klient";
        GLO.UserINI = path("RV12.INI");
        GLOP.F.USER_KAT = root() + "\\";
        customer(100, "Alfa Regnskap AS", "Per Hansen", "Postboks 12", "Storgata 1", "", "0150", "OSLO", "22 11 00 00", "post@alfa.no");
        customer(300, "Gamma \"G\" AS", "  Ærlig Ørn", "Vei 1; 2. etg", "Torget 3 – bak", "", "1430", "Ås", "", "");
        object(1, "Alfa Regnskap AS", "", "", "", "", "", "", "", "", "alfa@objekt.no");
        object(4, "Bø Eiendom", "Åse Bø", "Boks 4", "Bøgata 4", "Postmottak", "3800", "BØ I TELEMARK", "35 00 00 00", "35 00 00 01",
               "ase@bo.no");
        for (auto [c, o] : {std::pair{100L, 1L}, {0L, 4L}, {0L, 0L}, {300L, 0L}, {999L, 0L}, {0L, 77L}}) line(7, c, o);
    }
    std::string root() const { return path("brukerdata"); }
    std::string userFolder() const { return root() + "/12"; }
    static void customer(long nr, const char* name, const char* att, const char* adr1, const char* adr2, const char* adr3,
                         const char* postcode, const char* place, const char* phone, const char* mail) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = name;
            KUN.KUNREVISOR = att;
            KUN.KUNADR1 = adr1;
            KUN.KUNADR2 = adr2;
            KUN.KUNADR3 = adr3;
            KUN.KUNPOSTNR = postcode;
            KUN.KUNPOSSTED = place;
            KUN.KUNTLF = phone;
            KUN.KUNDLEM = mail;
        });
    }
    static void object(long id, const char* name, const char* att, const char* adr1, const char* adr2, const char* adr3,
                       const char* postcode, const char* place, const char* phone, const char* fax, const char* mail) {
        addRow(Objekt, [&] {
            OBJ.ID = rv::Dec(id);
            OBJ.NAVN = name;
            OBJ.SORT = name;
            OBJ.ATT = att;
            OBJ.ADR1 = adr1;
            OBJ.ADR2 = adr2;
            OBJ.ADR3 = adr3;
            OBJ.POSTNR = postcode;
            OBJ.POSTSTED = place;
            OBJ.TLF = phone;
            OBJ.FAX = fax;
            OBJ.EPOST = mail;
        });
    }
    static void line(long selection, long customer, long object) { addSelectionLine(selection, customer, object); }
};

// Runs the progress window's timer until it has closed.
void tickUntilClosed(Robot& r, const char* title = "Processing Records") {
    for (int i = 0; i < 100; ++i) {
        const auto open = r.openWindows();
        if (std::find(open.begin(), open.end(), title) == open.end()) break;
        r.advanceClock(1);
    }
    r.settle();
}

// The window started on a thread of its own with the selection handed over as the register does.
Robot::WindowRef started(Robot& r, void (*procedure)(), long selection, const char* title) {
    r.start([procedure, selection] {
        GLO.Utvalgshodenr = selection;
        procedure();
    });
    return r.window(title);
}

// ---- the merge file

TEST(SelectionMergeFile, GoldenInBothCodePagesAndTheHeaderAloneForAnEmptySelection) {
    struct Case {
        const char* oemVal;  // nullptr: the key absent
        long selection;
        const char* golden;
    };
    for (const Case& c : {Case{nullptr, 7, "selection_oem.txt"}, Case{"1", 7, "selection_oem.txt"}, Case{"0", 7, "selection_ansi.txt"},
                          Case{nullptr, 8, "selection_empty_oem.txt"}}) {
        SCOPED_TRACE(c.golden);
        OutputsOffice office;
        fs::create_directories(office.userFolder());
        if (c.oemVal) rvlookup::writeKey(rvlookup::userkey::OEM_Val, c.oemVal);
        Robot r;
        auto w = started(r, UTV_FLETTW, c.selection, "Flettefil");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.shown("Filnavn:"), office.root() + "/12/utv12.txt");
        w.press("OK");
        tickUntilClosed(r);
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(fileText(office.userFolder() + "/utv12.txt"), golden(c.golden));
    }
}

// The folders made and told, one level each; a root on disk ending in "\" gives the names with its
// own separator; a blank root is told and nothing opens; a name set by another export is proposed,
// and the one typed stays for the next opening; the working folder stays.
TEST(SelectionMergeFile, UserDataFolderStepsAndTheProposedName) {
    {
        OutputsOffice office;
        const std::string cwd = rv::workingFolder();
        Robot r;
        r.start([] {
            GLO.Utvalgshodenr = 7;
            UTV_FLETTW();
        });
        auto told = rv::ui::testing::answer(r, {button::Ok, button::Ok});
        EXPECT_EQ(told, (std::vector<Told>{{"Melding", "Dannet katalog " + office.root() + " for brukerdata."},
                                           {"Melding", "Dannet katalog " + office.root() + "/12 for pålogget brukers data."}}));
        auto w = r.window("Flettefil");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_TRUE(fs::is_directory(office.userFolder()));
        const std::string typed = office.path("eget.txt");
        w.type("Filnavn:", typed).press("Avbryt");
        r.settle();
        EXPECT_EQ(GLO.EXT_Filnavn.clip(), office.root() + "/12/utv12.txt") << "Avbryt keeps nothing";
        w = started(r, UTV_FLETTW, 7, "Flettefil");
        EXPECT_FALSE(r.messagePending()) << "the folders are there";
        w.type("Filnavn:", typed).press("OK");
        tickUntilClosed(r);
        EXPECT_EQ(GLO.EXT_Filnavn.clip(), typed);
        EXPECT_EQ(fileText(typed), golden("selection_oem.txt"));
        w = started(r, UTV_FLETTW, 7, "Flettefil");
        EXPECT_EQ(w.shown("Filnavn:"), typed);
        w.press("Avbryt");
        r.settle();
        EXPECT_EQ(rv::workingFolder(), cwd);
    }
    {
        OutputsOffice office;
        GLOP.F.USER_KAT = "";
        Robot r;
        r.start(UTV_FLETTW);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Melding");
        EXPECT_EQ(m.text(), "Katalog for brukerdata må angis under Systemopplysninger");
        EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
        m.answer(button::Ok);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// Utvalgshodenr set by another start while the window is open: the window keeps its own.
TEST(SelectionMergeFile, TheSelectionHandedOverChangedBeforeOkIsIgnored) {
    OutputsOffice office;
    fs::create_directories(office.userFolder());
    Robot r;
    auto w = started(r, UTV_FLETTW, 8, "Flettefil");
    GLO.Utvalgshodenr = 7;
    w.press("OK");
    tickUntilClosed(r);
    EXPECT_EQ(fileText(office.userFolder() + "/utv12.txt"), golden("selection_empty_oem.txt"));
}

// A file that cannot be written is told; nothing is reported as done.
TEST(SelectionMergeFile, AFileThatCannotBeWrittenIsTold) {
    OutputsOffice office;
    Robot r;
    bool written = true;
    r.start([&] { written = UTV_FLETT(7, office.path("mangler") + "/utv.txt", rv::storage::CodePage::Oem865); });
    tickUntilClosed(r);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(written);
}

// "Avbryt" after the first slice: the header and the lines read so far, in one whole file.
TEST(SelectionMergeFile, AvbrytWritesWhatWasGathered) {
    OutputsOffice office;
    for (long nr = 1001; nr <= 1060; ++nr) {
        OutputsOffice::customer(nr, "Kunde", "", "", "", "", "", "", "", "");
        OutputsOffice::line(9, nr, 0);
    }
    const std::string file = office.path("avbrutt.txt");
    Robot r;
    r.start([&] { UTV_FLETT(9, file, rv::storage::CodePage::Oem865); });
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    progress.press("Avbryt");
    r.settle();
    const std::string text = fileText(file);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(lines, 1u + 25u) << "the header and the lines of the first slice";
    EXPECT_TRUE(text.ends_with("\"1025\";\"Kunde\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"));
}

// Killed at any step of the write: the file as it was, or the whole new file, never a part.
TEST(SelectionMergeFile, AWriteKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
    for (const char* point : {"export.write", "export.sync", "export.install", "export.carried"}) {
        SCOPED_TRACE(point);
        OutputsOffice office;
        const std::string file = office.path("flett.txt");
        std::ofstream(file, std::ios::binary) << "gammel\r\n";
        MergeFile whole(file, rv::storage::CodePage::Oem865, selectionMergeHeader("Klient"));
        whole.add(mergeLine({"1", "Alfa"}));
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            rv::setFault(point, rv::FaultAction::Kill);
            MergeFile copy = whole;
            copy.write();
        });
        EXPECT_EQ(child.wait(), -1) << "killed";
        const std::string now = fileText(file);
        EXPECT_TRUE(now == "gammel\r\n" || now == whole.bytes()) << now;
    }
}

// ---- the clipboard lists

// The window's starting ticks, the lines of both kinds, the ticks kept for the next opening (also
// the caption of the number item), the selection kept while another is handed over.
TEST(SelectionClipboard, AddressListFromTheTickedItemsKeptForTheRun) {
    OutputsOffice office;
    Robot r;
    auto w = started(r, UTVALG_CLIPBOARDW, 7, "Til utklippstavle");
    ASSERT_TRUE(w.ok()) << r.lastError();
    std::vector<std::string> ticked;
    for (const char* box : {"Navn", "Attention", "Besøksadresse", "Postadresse", "Postadresse 2", "Postnr", "Poststed", "Telefon",
                            "Telefaks", "E-post", "Nr Klient"})
        ticked.push_back(box + std::string(w.shown(box) == "1" ? "+" : "-"));
    EXPECT_EQ(ticked, (std::vector<std::string>{"Navn+", "Attention+", "Besøksadresse-", "Postadresse+", "Postadresse 2-", "Postnr+",
                                                "Poststed+", "Telefon-", "Telefaks-", "E-post-", "Nr Klient-"}));
    GLO.Utvalgshodenr = 8;
    w.press("OK");
    tickUntilClosed(r);
    EXPECT_EQ(r.backend().clipboard(),
              "Alfa Regnskap AS, Per Hansen, Postboks 12, 0150 OSLO\r"
              "Bø Eiendom, Åse Bø, Boks 4, 3800 BØ I TELEMARK\r"
              "\r"
              "Gamma \"G\" AS,   Ærlig Ørn, Vei 1; 2. etg, 1430 Ås\r"
              "\r"
              "\r");

    w = started(r, UTVALG_CLIPBOARDW, 7, "Til utklippstavle");
    w.tick("Nr Klient", true).tick("Attention", false).tick("Poststed", false).tick("E-post", true);
    w.press("OK");
    tickUntilClosed(r);
    EXPECT_EQ(r.backend().clipboard(),
              "100, Alfa Regnskap AS, Postboks 12, 0150, post@alfa.no\r"
              "0, Bø Eiendom, Boks 4, 3800, ase@bo.no\r"
              "0\r"
              "300, Gamma \"G\" AS, Vei 1; 2. etg, 1430\r"
              "0\r"
              "0\r");
    w = started(r, UTVALG_CLIPBOARDW, 8, "Til utklippstavle");
    EXPECT_EQ(w.shown("Nr Klient"), "1");
    EXPECT_EQ(w.shown("Attention"), "0");
    w.press("OK");
    tickUntilClosed(r);
    EXPECT_EQ(r.backend().clipboard(), "") << "an empty selection empties the clipboard";
    // Back to the starting ticks for the other tests of this process.
    w = started(r, UTVALG_CLIPBOARDW, 8, "Til utklippstavle");
    w.tick("Nr Klient", false).tick("Attention", true).tick("Poststed", true).tick("E-post", false).press("Avbryt");
    r.settle();
}

TEST(SelectionClipboard, EmailListOfCustomersAndObjects) {
    OutputsOffice office;
    OutputsOffice::line(8, 100, 0);
    OutputsOffice::line(8, 0, 4);
    OutputsOffice::line(8, 100, 4);  // the customer's address again
    Robot r;
    r.backend().setClipboard("før");
    for (auto [selection, list] : {std::pair{7L, "post@alfa.no; ase@bo.no"}, std::pair{8L, "post@alfa.no; ase@bo.no; post@alfa.no"},
                                   std::pair{5L, ""}}) {
        r.start([selection = selection] {
            GLO.Utvalgshodenr = selection;
            UTVALG_CLIPBOARDMAIL();
        });
        tickUntilClosed(r);
        EXPECT_EQ(r.backend().clipboard(), list) << selection;
    }
}

// The register's buttons reach the three outputs by name.
TEST(SelectionClipboard, TheOutputsAreRegisteredByName) {
    registerProcedures();
    for (const char* name : {"UTV_FLETTW", "UTVALG_CLIPBOARDW", "UTVALG_CLIPBOARDMAIL"}) EXPECT_TRUE(rv::findProcedure(name)) << name;
}

}  // namespace
}  // namespace rvtemplates::testing
