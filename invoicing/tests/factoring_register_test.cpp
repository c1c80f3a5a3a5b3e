// The factoring companies' browse and form, and the transfer window: a duplicate id, the id fixed
// once saved, the postal lookup, ditto, the read-only user, the digit search; the journal numbers
// the window starts from, the companies it offers and "&Start" only with a company chosen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/factoring/companies.h"
#include "invoicing/factoring/factoring_file.h"
#include "invoicing/factoring/transfer.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/report/qt_app.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

// `shown` decides whether the transfer window offers the company, and `file` is the name it
// suggests for the export.
void company(long id, const char* name, int shown, const char* file = "") {
    addRow(Factor, [&] {
        FAC.ID = id;
        FAC.NAVN = name;
        FAC.VISES = shown;
        FAC.FILNAVN = file;
    });
}

// Removes leading blanks from a number as the window shows it. A text of blanks alone becomes
// empty, since the search then gives npos and everything is erased.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

struct Stored {
    bool found = false;
    std::string name, postalCode, place;
};
// Reads the company from the table and not from the form, so the tests see what was really saved.
// An id that is not there gives `found` false and empty texts.
Stored stored(long id) {
    rvint::TableUse use{Factor};
    FAC.ID = id;
    if (Factor.get(Factor_Fields::Key_ID) != 0) return {};
    return {true, FAC.NAVN.clip(), FAC.POSTNR.clip(), FAC.POSTSTED.clip()};
}

// Runs the form on the procedure thread: request 1 adds and 2 changes. The values are captured by
// copy because the procedure may run after this function has returned.
void startForm(Robot& r, int request, long id = 0) {
    r.start([request, id] {
        rvint::TableUse use{Factor};
        // An added company starts from a blank record; for a change the record is read into the
        // buffer before the form opens.
        Factor.table().clearRecord();
        if (id) {
            FAC.ID = id;
            Factor.get(Factor_Fields::Key_ID);
        }
        GlobalRequest = request;
        UPDFACTOR();
    });
}

// Company 2 is there to collide with or to change, and postal code 0150 is the one code the lookup
// can find. `office` is declared before the robot, so it is made first and taken down last.
class FactoringRegister : public ::testing::Test {
protected:
    FactoringRegister() {
        company(2, "DNB Factoring", 1);
        addRow(POSTSTED, [] {
            POS.NUMMER = "0150";
            POS.STED = "OSLO";
        });
    }
    testing::FaktOffice office;
    Robot r;
};

TEST_F(FactoringRegister, ASecondCompanyWithTheSameIdIsRefusedAndTheFormStaysOpen) {
    startForm(r, 1);
    auto f = r.window("Legger til en Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Id:", "2").type("Navn:", "Annen").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    // The message names the key that was violated, which shows that the refusal is about the id.
    EXPECT_NE(m.text().find("FAC:Key_ID"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    ASSERT_TRUE(r.window("Legger til en Post").ok()) << "the form stays open";
    {
        // Holds the runtime's lock while the test thread reads the focus. The focus must be back
        // on the id, the field to correct.
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(f.get()->focus(), f.find("Id:"));
    }
    f.press("Avbryt");
    r.settle();
    // The refused form must not have written its name "Annen" over the company already stored.
    EXPECT_EQ(stored(2).name, "DNB Factoring");
}

TEST_F(FactoringRegister, TheIdIsFixedOnceSaved) {
    startForm(r, 2, 2);
    auto f = r.window("Endrer en  Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("Id:"));
    EXPECT_TRUE(f.enabled("Navn:"));
    f.press("Avbryt");
    r.settle();
}

TEST_F(FactoringRegister, APostalCodeTakesItsPlaceAndAnUnknownOneLeavesThePlaceAsTyped) {
    startForm(r, 1);
    auto f = r.window("Legger til en Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Id:", "4").type("Navn:", "Nordic").type("Postnr:", "0150");
    EXPECT_EQ(f.shown("Poststed:"), "OSLO");
    {
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(f.get()->focus(), f.find("Poststed:")) << "on to the place";
    }
    // The place is typed before the unknown code, so a failed lookup that cleared the field would
    // show here.
    f.type("Poststed:", "Eget sted").type("Postnr:", "9999");
    EXPECT_EQ(f.shown("Poststed:"), "Eget sted");
    EXPECT_FALSE(r.messagePending()) << "no selection for an unknown code";
    f.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    const Stored s = stored(4);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.postalCode, "9999");
    EXPECT_EQ(s.place, "Eget sted");
}

TEST_F(FactoringRegister, DittoRecallsTheCompanyLastSaved) {
    startForm(r, 1);
    auto f = r.window("Legger til en Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Id:", "5").type("Navn:", "Ditto Finans").press("OK");
    r.settle();
    // The first form must have saved its company, as that is the record ditto recalls in the next
    // one.
    ASSERT_TRUE(stored(5).found);
    startForm(r, 1);
    auto g = r.window("Legger til en Post");
    ASSERT_TRUE(g.ok()) << r.lastError();
    // The key works on the field that has the focus, so the name is given the focus first.
    g.focus(g.find("Navn:")).key(g.find("Navn:"), rv::ui::key::CtrlQuote);
    EXPECT_EQ(g.shown("Navn:"), "Ditto Finans");
    g.press("Avbryt");
    r.settle();
}

TEST_F(FactoringRegister, AReadOnlyUserCannotAddACompany) {
    GLO.ReadOnly = 1;
    startForm(r, 1);
    // The message comes in place of the form: no window is open once it is answered.
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("ikke til å opprette eller endre"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    // GLO is global and outlives the fixture, so the flag is put back for the tests after this
    // one.
    GLO.ReadOnly = 0;
}

TEST_F(FactoringRegister, ADigitMovesTheBrowseToTheFirstIdFromIt) {
    // Added out of order, while the browse lists by id: 2, 3, 31, 45. The first 3 finds id 3, the
    // second goes on to 31, and 2 goes back up to the first row.
    company(3, "FinansCredit", 1);
    company(45, "Førtifem", 1);
    company(31, "Trettien", 1);
    r.start([] { TBLFACT(); });
    auto b = r.window("Ajourhold av factoringselskaper.....");
    ASSERT_TRUE(b.ok()) << r.lastError();
    rv::ui::Control* list = b.findKind(ControlKind::List);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(b.enabled("&Velg"));
    b.key(list, '3');
    EXPECT_EQ(b.selectedCell(list, 1), "FinansCredit");
    b.key(list, '3');
    EXPECT_EQ(b.selectedCell(list, 1), "Trettien") << "the highlighted id's first digit again: one row down";
    b.key(list, '2');
    EXPECT_EQ(b.selectedCell(list, 1), "DNB Factoring") << "the first id from 2";
    b.close();
    r.settle();
}

// ---- the transfer window ----

class TransferWindow : public FactoringRegister {
protected:
    // With company 2 from the base there are four: 1 is marked but has the excluded id, 3 is not
    // marked, and 2 and 7 are left to be offered. The Qt application is needed for the report
    // preview.
    TransferWindow() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        company(1, "Egen", 1);
        company(3, "FinansCredit", 0);
        company(7, "Annen", 1, "annen.txt");
        GLOP.F.SISTEJOURNALNR = 41;
        GLOP.F.ANSATTSERIE = "0";
    }
};

TEST_F(TransferWindow, TheJournalsStartAtTheLastNumberOfTheSeriesInUse) {
    testing::addPerson(12, "Kari Nord", "KN");
    {
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = 12;
        ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSJNR = 9;
        ASSERT_EQ(ANSKART.put(), 0);
    }
    FAKT.FaktPersonNr = "12";
    // Series "0" takes the office's last journal number, 41, and series "1" the number of the
    // person in `FaktPersonNr`, here 9. Both ends of the range start on the same number.
    for (auto [series, last] : {std::pair{"0", "41"}, std::pair{"1", "9"}}) {
        GLOP.F.ANSATTSERIE = series;
        r.start([] { OVERFFACTWIN(); });
        auto w = r.window("Overføring av fakturadata");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(trimmed(w.shown("Fra Journal Nr:")), last) << series;
        EXPECT_EQ(trimmed(w.shown("Til Journal Nr:")), last) << series;
        w.press("&Lukk");
        r.settle();
    }
}

TEST_F(TransferWindow, OnlyMarkedCompaniesButIdOneAreOfferedAndStartWaitsForAChoice) {
    r.start([] { OVERFFACTWIN(); });
    auto w = r.window("Overføring av fakturadata");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::DropList);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> offered;
    {
        rv::RuntimeLock::Hold gui;
        for (const auto& row : static_cast<rv::ui::DropList*>(list)->rows()) offered.push_back(row.columns.at(0));
    }
    // In id order, 2 before 7; by name "Annen" would have come first.
    EXPECT_EQ(offered, (std::vector<std::string>{"DNB Factoring", "Annen"}));
    EXPECT_FALSE(w.enabled("&Start"));
    // Rows count from 1, so this is "Annen", whose own file name then fills the path field.
    w.chooseRow(list, 2);
    EXPECT_TRUE(w.enabled("&Start"));
    EXPECT_EQ(w.shown("Path/filnavn:"), "annen.txt");
    w.press("&Lukk");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// A file in a folder that is not there is told before the run and the window stays on the name;
// the company's own file then runs.
TEST_F(TransferWindow, StartRunsTheExportAndClosesTheWindow) {
    const std::string out = office.path("ut");
    // Only "ut" is created; the folder "mangler" below it is left out so that the first start is
    // refused.
    std::filesystem::create_directories(out);
    {
        rvint::TableUse use{Factor};
        FAC.ID = 2;
        ASSERT_EQ(Factor.get(Factor_Fields::Key_ID), 0);
        // Company 2 has no file name in the fixture; it gets one here inside the folder that
        // exists.
        FAC.FILNAVN = out + "/dnb.txt";
        ASSERT_EQ(Factor.put(), 0);
    }
    r.start([] { OVERFFACTWIN(); });
    auto w = r.window("Overføring av fakturadata");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.type("Path/filnavn:", out + "/mangler/dnb.txt").press("&Start");
    auto refused = r.nextMessage();
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.text(), "Mappen finnes ikke: " + out + "/mangler");
    refused.answer(button::Ok);
    r.settle();
    ASSERT_TRUE(r.window("Overføring av fakturadata").ok());
    EXPECT_EQ(w.get()->focus(), w.find("Path/filnavn:"));
    // Still false, so the refusal came before the export was run.
    EXPECT_FALSE(FACTORING.written);
    w.type("Path/filnavn:", out + "/dnb.txt").press("&Start");
    // The message has to be answered before the preview opens, and the window is gone once the
    // preview is closed.
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Eksport av faktura til DNB Factoring er ferdig");
    m.answer(button::Ok);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.close();
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(std::filesystem::file_size(out + "/dnb.txt"), 257u) << "the bundle record alone";
    // The export used the journal number the window proposed, as the test did not type one.
    EXPECT_EQ(FACTORING.fromJournal, 41);
}

}  // namespace
}  // namespace rvfakt
