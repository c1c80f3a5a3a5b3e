// The library's municipality and postal-place lists and forms.
#include "core/lookups/places.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rvforms::BrowseDecl;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;

// A string of blanks alone comes back empty: the first find gives npos, so the first erase clears
// everything, and then npos + 1 wraps to 0, a valid position in an empty string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A data folder with six municipalities; the globals clean.
class Places : public ::testing::Test {
protected:
    // The globals outlive a test, so they are reset before the rows go in. The page contents, row
    // positions and counts that the tests expect all follow from these six rows.
    void SetUp() override {
        GLO = {};
        GlobalRequest = 0;
        GlobalResponse = 0;
        const std::pair<int, const char*> rows[] = {{101, "Halden"},    {301, "Oslo"},    {1103, "Stavanger"},
                                                    {1201, "Bergen"},   {3005, "Drammen"}, {5001, "Trondheim"}};
        for (const auto& [nr, name] : rows) {
            rvint::TableUse use{Kommune};
            // Clears what the previous row left in the shared record buffer before the fields are
            // set.
            Kommune.table().clearRecord();
            KOM.NR = nr;
            KOM.NAVN = name;
            EXPECT_EQ(Kommune.table().add(), 0);
        }
    }
    // A read-only flag left set would reach later tests in the same process that don't reset the
    // globals themselves.
    void TearDown() override { GLO.ReadOnly = 0; }

    // A taxpayer of a municipality, or (id 0) none any more.
    void taxpayer(int id, int municipality) {
        rvint::TableUse use{Seakart};
        Seakart.table().clearRecord();
        SEA.ID = id;
        SEA.SKKOMM = municipality;
        EXPECT_EQ(Seakart.table().add(), 0);
    }
    // Walks the ID key from its start and erases each row as it is read, until next() finds no
    // more.
    void noTaxpayers() {
        rvint::TableUse use{Seakart};
        Seakart.table().set(Seakart_Fields::SEA_IDKey);
        while (Seakart.table().next() == 0) Seakart.table().erase();
    }
    // Reads the table itself, not the list on screen, so a test can tell what was really stored.
    // The order is that of Key_Nr, whatever order the rows were added in.
    std::vector<int> numbers() {
        std::vector<int> out;
        rvint::TableUse use{Kommune};
        Kommune.table().set(Kommune_Fields::Key_Nr);
        while (Kommune.table().next() == 0) out.push_back(static_cast<int>(rv::Dec(KOM.NR).toInt()));
        return out;
    }

    rv::storage::testing::DataFolder folder_;
};

// The list pointer is borrowed from the window, so a Shown is of use only while that window is
// open. Column 0 holds the number and column 1 the name.
struct Shown {
    Robot::WindowRef w;
    rv::ui::List* list;
    std::vector<std::string> column(size_t c) const { return w.cells(list, c); }
    std::string selected(size_t c = 0) const { return w.selectedCell(list, c); }
};

Shown shown(Robot& r, const std::string& title) {
    auto w = r.window(title);
    EXPECT_TRUE(w.ok()) << r.lastError();
    return Shown{w, static_cast<rv::ui::List*>(w.findKind(ControlKind::List))};
}

// The messages that follow, answered in turn; their texts.
std::vector<std::string> answer(Robot& r, std::initializer_list<int> answers) {
    // Stops at the first message that does not come, so the result is then shorter than the
    // answers given and the caller's comparison fails. Messages beyond the answers stay
    // unanswered.
    std::vector<std::string> texts;
    for (int a : answers) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        texts.push_back(m.text());
        m.answer(a);
    }
    return texts;
}

// Filled in by the browse's run while the test body goes on. The -1 marks a value not yet written;
// name is a plain string, so it is read only after settle().
struct Outcome {
    std::atomic<int> response{-1};
    std::atomic<int> number{-1};
    std::string name;
};

TEST_F(Places, MunicipalitiesOpenInSelectModeAtTheFirstNumberNotBelowTheCallers) {
    struct Case {
        int preset;
        std::vector<std::string> page;
        std::string selected, name;
    };
    // With three rows to a page, 300 matches no row and lands on the next higher number, 301,
    // which then heads the page.
    const Case cases[] = {
        {301, {"301", "1103", "1201"}, "301", "Oslo"},
        {300, {"301", "1103", "1201"}, "301", "Oslo"},
        {9999, {"1201", "3005", "5001"}, "5001", "Trondheim"},  // beyond the last: the last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        Robot r;
        Outcome out;
        BrowseDecl b = municipalities();
        b.rows = 3;
        // The declaration and the preset are copied into the run, but out is captured by reference
        // and must live until the run has ended.
        r.start([&out, b, preset = c.preset] {
            rvint::TableUse use{Kommune};
            Kommune.table().clearRecord();
            // The caller's number goes in through the record buffer and the chosen row comes back
            // the same way, so KOM is set before runBrowse and read after it, with the table still
            // in use.
            KOM.NR = preset;
            GlobalRequest = 4;
            rvforms::runBrowse(b);
            out.response = GlobalResponse;
            out.number = static_cast<int>(rv::Dec(KOM.NR).toInt());
            out.name = KOM.NAVN.clip();
        });
        Shown s = shown(r, "Ajourhold kommuner");
        EXPECT_EQ(s.column(0), c.page);
        EXPECT_EQ(s.selected(), c.selected);
        s.w.press("&Velg");
        // Waits for the run to finish, so that out is complete before it is compared.
        r.settle();
        EXPECT_EQ(out.response, 1);
        EXPECT_EQ(std::to_string(out.number), c.selected);
        EXPECT_EQ(out.name, c.name);
    }
}

TEST_F(Places, TheMunicipalityLocatorsSearchOnlyForAValue) {
    Robot r;
    BrowseDecl b = municipalities();
    b.rows = 3;
    r.start([b] { rvforms::runBrowse(b); });
    Shown s = shown(r, "Ajourhold kommuner");
    s.w.type("Søk nr :", "0");
    EXPECT_EQ(s.column(0), (std::vector<std::string>{"101", "301", "1103"})) << "0 does not search";
    // No municipality has 1150, so the page starts at the next higher number, 1201.
    s.w.type("Søk nr :", "1150");
    EXPECT_EQ(s.column(0), (std::vector<std::string>{"1201", "3005", "5001"}));
    s.w.chooseTab("Sort. pr navn");
    s.w.key(s.list, 'S');
    {
        // The focus is read directly from the control, not through the robot, so the runtime lock
        // is held, and only for this block.
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(s.w.get()->focus(), static_cast<rv::ui::Control*>(s.list)) << "the list follows the letter typed on it";
    }
    EXPECT_EQ(s.w.shown("Søk navn:"), "S");
    EXPECT_EQ(s.selected(1), "Stavanger");
    // The same letter typed into the locator field itself must find the same row as the key
    // pressed on the list.
    s.w.type("Søk navn:", "S");
    EXPECT_EQ(s.selected(1), "Stavanger");
    s.w.close();
}

// A number a tax-return row holds: neither deleted (13) nor changed (12, the old number back, the
// form open); done when no row holds it any more.
TEST_F(Places, AMunicipalityATaxpayerUsesIsNeitherDeletedNorRenumbered) {
    taxpayer(1, 301);
    Robot r;
    r.start(BROWSEKOMMUNE);
    Shown s = shown(r, "Ajourhold kommuner");
    // chooseRow counts from 1 while column() is indexed from 0: row 2 here is column(0)[1], number
    // 301.
    s.w.chooseRow(s.list, 2).press("&Slett");
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}),
              (std::vector<std::string>{
                  "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.",
                  "Denne posten har en referanse fra filen Seakart.  Denne posten kan ikke slettes så lenge denne referansen finnes.",
                  "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"}));
    EXPECT_EQ(s.column(0)[1], "301");
    s.w.chooseRow(s.list, 2).press("Å&pne");
    auto f = r.window("Post endres.....");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "302").press("OK");
    // Cancel declines the new attempt but leaves the form up, which is why its number can still be
    // read.
    EXPECT_EQ(answer(r, {button::Ok, button::Cancel}),
              (std::vector<std::string>{"This record is referenced from the file Seakart.  Linking field(s) have been restricted from "
                                        "change and have been reset to original values.",
                                        "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?"}));
    EXPECT_EQ(trimmed(f.shown("Nr:")), "301") << "the old number back, the form open";
    f.press("Avbryt");
    EXPECT_EQ(numbers(), (std::vector<int>{101, 301, 1103, 1201, 3005, 5001}));

    // With the reference gone, the same two steps must succeed: 301 becomes 302, still the second
    // row, and is then deleted after the confirmation alone.
    noTaxpayers();
    s.w.chooseRow(s.list, 2).press("Å&pne");
    r.window("Post endres.....").type("Nr:", "302").press("OK");
    EXPECT_EQ(s.selected(), "302");
    s.w.press("&Slett");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    EXPECT_EQ(numbers(), (std::vector<int>{101, 1103, 1201, 3005, 5001}));
    s.w.close();
}

TEST_F(Places, TheLibrarysPostalFormSavesOnePlaceWithoutANumber) {
    Robot r;
    r.start(BROWSEPOSTSTED);
    Shown s = shown(r, "Poststeder");
    // Neither place gets a number, so both carry the same empty key value: "Ukjent" is saved and
    // "Annet" is refused as a duplicate.
    for (const char* place : {"Ukjent", "Annet"}) {
        s.w.press("&Ny");
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Poststed:", place).press("OK");
    }
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<std::string>{"Denne nye posten medfører et duplikat for nøkkelen:POS:Key_Postnr"}));
    // The refused form is still open and is looked up again, the loop's handle being out of scope.
    auto f = r.window("Ny");
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(f.get()->focus(), f.find("Postnr:"));
    }
    f.press("Avbryt");
    EXPECT_EQ(s.column(1), (std::vector<std::string>{"Ukjent"}));
    s.w.close();
}

TEST_F(Places, AReadOnlyUserAddsNoMunicipality) {
    // Set after SetUp, which clears the globals, and before the browse starts.
    GLO.ReadOnly = 1;
    Robot r;
    r.start(BROWSEKOMMUNE);
    Shown s = shown(r, "Ajourhold kommuner");
    s.w.press("&Ny");
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<std::string>{" Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."}));
    // The six rows from SetUp and no more: the refusal came before anything was stored.
    EXPECT_EQ(numbers().size(), 6u);
    s.w.close();
}

}  // namespace
}  // namespace rvlookup
