// RV-FAKT's selection lists: where they open, what they list, the searches, the buffers a choice
// and a cancel leave, lookup mode, and the postal places with their insert hand-over.

#include "invoicing/lookup/selections.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "invoicing/tests/fakt_office.h"
#include "runtime/ui/event.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rv::ui::Robot;
using V = std::vector<std::string>;

class Selections : public ::testing::Test {
protected:
    Selections() {
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        for (auto row : {std::tuple{7L, "Kunde Sju", "SJU", "111"}, {8L, "Kunde Åtte", "ATTE", "222"},
                                            {9L, "Hansen AS", "HANSEN", "333"}, {10L, "Hansen og Sønn", "HANSEN", "444"}})
            addRow(KUNKART, [&] {
                const auto& [n, name, sort, phone] = row;
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
                KUN.KUNTLF = phone;
                KUN.KUNADR1 = "Gate " + std::to_string(n);
            });
        testing::addPerson(12, "Kari Nordmann", "NORDMANN");
        testing::addPerson(14, "Passiv Person", "PASSIV", "P");
        for (auto row :
             {std::tuple{70L, 7L, "Revisjon", "REV", "A", 12L}, {71L, 8L, "Regnskap", "REGN", "A", 14L},
              {72L, 7L, "Avsluttet", "AVS", "P", 12L}, {73L, 9L, "Rådgivning", "RAD", "A", 99L}})
            addRow(OPPDRAG, [&] {
                const auto& [n, customer, text, sort, status, responsible] = row;
                OPP.OPPDRAGNR = n;
                OPP.OPPDRKND = customer;
                OPP.OPPDRAGTXT = text;
                OPP.OPPKORT = sort;
                OPP.OPPSTATUS = status;
                OPP.OPPANSVAR = responsible;
            });
        for (long n : {1L, 5L, 10L, 20L})
            addRow(AkntoTyp, [&] {
                AKN.TYPENR = n;
                AKN.BESKRIVELSE = "Type " + std::to_string(n);
            });
    }
    // Starts a list with `request` after `prime` (on the list's thread); what it left is noted.
    Robot::WindowRef start(void (*list)(), const std::string& title, std::function<void()> prime = {}, int request = 4) {
        r_.start([this, list, prime, request] {
            for (auto t : {KUNKART, OPPDRAG, ANSKART, AkntoTyp, POSTSTED}) t.clearRecord();
            if (prime) prime();
            GlobalRequest = request;
            list();
            response_ = GlobalResponse;
            left_ = std::to_string(static_cast<long>(KUN.KUNDENUMMER)) + "|" + KUN.KUNDESORT.clip() + "|" + KUN.KUNDENAVN.clip() +
                    "|" + KUN.KUNADR1.clip() + "|" + rv::Dec(OPP.OPPDRAGNR).toString() + "|" + OPP.OPPKORT.clip() + "|" +
                    std::to_string(static_cast<long>(ANS.ANSATTNR)) + "|" + ANS.ANSATTNAVN.clip() + "|" +
                    std::to_string(static_cast<long>(AKN.TYPENR)) + "|" + POS.NUMMER.clip() + "|" + POS.STED.clip();
        });
        auto w = r_.window(title);
        EXPECT_TRUE(w.ok()) << r_.lastError();
        return w;
    }
    static rv::ui::Control* list(Robot::WindowRef& w) { return w.findKind(rv::ui::ControlKind::List); }
    V column(Robot::WindowRef& w, size_t c) { return w.cells(list(w), c); }
    std::string ended() {
        r_.settle();
        return left_;
    }
    testing::FaktOffice office;
    Robot r_;
    std::atomic<int> response_{-1};
    std::string left_;
};

TEST_F(Selections, EachListShowsItsRecordsInTheFirstTabsOrder) {
    const struct Case {
        void (*list)();
        const char* title;
        size_t column;
        V shown;
    } cases[] = {
        {KUNVALG, "Velg en Klient", 0, {"8", "9", "10", "7"}},
        {ANSVALG, "Velg person....", 1, {"Kari Nordmann", "Passiv Person"}},  // passive employees too
        {OPDVALG, "Velg Sak (kun aktive vises)...", 0, {"73", "71", "70"}},   // never 72
        {OPDVALG, "Velg Sak (kun aktive vises)...", 4, {"", "Passiv Person", "Kari Nordmann"}},
        {SELECTAKNTOTYP, "Velg akonto type....", 0, {"1", "5", "10", "20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = start(c.list, c.title);
        EXPECT_EQ(column(w, c.column), c.shown);
        w.close();
        r_.settle();
        EXPECT_EQ(response_, 2);
    }
}

// The office's terms as the frame's menus keep them ("&Klient", "&Sak": the '&' marks the hot key)
// read without the mark in the lists' titles and headings.
TEST_F(Selections, TheTitlesAndHeadingsShowTheTermsWithoutTheirHotKeyMark) {
    GLO.Bekunde = "&Klient";
    GLO.Beoppdrag = "&Sak";
    const struct Case {
        void (*list)();
        const char* title;
        V headings;  // of the columns named, in their order
        std::vector<size_t> columns;
    } cases[] = {
        {KUNVALG, "Velg en Klient", {}, {}},
        {OPDVALG, "Velg Sak (kun aktive vises)...", {"Klientnavn", "Ansvarlig Sak"}, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = start(c.list, c.title);
        ASSERT_TRUE(w.ok());
        V headings;
        {
            rv::RuntimeLock::Hold lock;
            const auto& columns = static_cast<rv::ui::List*>(list(w))->columns();
            for (size_t i : c.columns) headings.push_back(columns.at(i).heading);
        }
        EXPECT_EQ(headings, c.headings);
        w.close();
        r_.settle();
    }
}

TEST_F(Selections, ACustomerListPrimedWithASortNameOpensThereAndAChoiceIsReadAgain) {
    auto w = start(KUNVALG, "Velg en Klient", [] {
        KUN.KUNDESORT = "HANSEN";
        KUN.KUNDENUMMER = 0;
    });
    EXPECT_EQ(w.selectedCell(list(w)), "9");  // the first of two with that sort name
    // Another station renames the customer after the page was read: the choice hands back the name
    // as stored at the moment of the choice.
    std::thread([] {
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = 9;
        ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
        KUN.KUNDENAVN = "Hansen Nytt Navn AS";
        ASSERT_EQ(KUNKART.put(), 0);
    }).join();
    w.pressDefault();
    EXPECT_EQ(ended(), "9|HANSEN|Hansen Nytt Navn AS|Gate 9|0||0||0||");
    EXPECT_EQ(response_, 1);

    // A sort name between two: the next one in order.
    w = start(KUNVALG, "Velg en Klient", [] { KUN.KUNDESORT = "B"; });
    EXPECT_EQ(w.selectedCell(list(w)), "9");
    w.close();
    r_.settle();
}

TEST_F(Selections, ACancelLeavesTheRowsFieldsOverTheBufferWithTheSearchFieldBlank) {
    // Highlight 8 on the name tab, close: the row's number, name and phone over what the caller
    // left (its address stays), the sort name of the search entry blank.
    auto w = start(KUNVALG, "Velg en Klient", [] { KUN.KUNADR1 = "Kallers adresse"; });
    EXPECT_EQ(w.selectedCell(list(w)), "8");
    w.close();
    EXPECT_EQ(ended(), "8||Kunde Åtte|Kallers adresse|0||0||0||");
    EXPECT_EQ(response_, 2);
    // On the number tab the number is the search field.
    w = start(KUNVALG, "Velg en Klient");
    w.chooseTab("Sort pr nummer");
    EXPECT_EQ(w.selectedCell(list(w)), "8");
    w.close();
    EXPECT_EQ(ended(), "0|ATTE|Kunde Åtte||0||0||0||");
    // The on-account types have no entry: the row's fields as they are.
    w = start(SELECTAKNTOTYP, "Velg akonto type....");
    w.close();
    EXPECT_EQ(ended(), "0||||0||0||1||");
    // An empty table: Velg and Enter do nothing, and the record is cleared.
    {
        rvint::TableUse use{ANSKART};
        ANSKART.table().empty();
    }
    w = start(ANSVALG, "Velg person....", [] { ANS.ANSATTNR = 55; });
    EXPECT_EQ(column(w, 0), V{});
    w.press("&Velg");
    w.pressDefault();
    EXPECT_TRUE(r_.window("Velg person....").ok());
    w.close();
    EXPECT_EQ(ended(), "0||||0||0||0||");
    EXPECT_EQ(response_, 2);
}

TEST_F(Selections, InLookupModeNothingCanBeChosen) {
    auto w = start(KUNVALG, "Velg en Klient", {}, 0);
    EXPECT_FALSE(w.visible("&Velg"));
    w.key(list(w), rv::ui::key::DoubleClick);
    w.pressDefault();
    EXPECT_TRUE(r_.window("Velg en Klient").ok());
    w.key(list(w), rv::ui::key::RightClick);
    auto menu = r_.nextPopup();
    ASSERT_TRUE(menu.ok());
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_FALSE(menu.items()[0].enabled);
    menu.answer(0);
    w.close();
    r_.settle();
    EXPECT_EQ(response_, 2);
}

TEST_F(Selections, TheAssignmentSearchLandsOnActiveOnesAndAChoiceBringsPersonAndCustomer) {
    auto w = start(OPDVALG, "Velg Sak (kun aktive vises)...");
    w.chooseTab("Sort.pr. nummer");
    EXPECT_EQ(column(w, 0), (V{"70", "71", "73"}));
    w.type("Nr :", "72");  // passive: the next active one
    EXPECT_EQ(w.selectedCell(list(w)), "73");
    w.type("Nr :", "71");
    w.press("&Velg");
    EXPECT_EQ(ended(), "8|ATTE|Kunde Åtte|Gate 8|71|REGN|14|Passiv Person|0||");
    EXPECT_EQ(response_, 1);
    // A search beyond the last key: the last page, its last row highlighted; a blank text nothing.
    w = start(OPDVALG, "Velg Sak (kun aktive vises)...");
    w.type("Sort./Søk :", "ZZZ");
    EXPECT_EQ(w.selectedCell(list(w)), "70");
    w.type("Sort./Søk :", "");
    EXPECT_EQ(w.selectedCell(list(w)), "70");
    w.close();
    r_.settle();
}

TEST_F(Selections, TheOnAccountTypesAreSteppedByTheirFirstDigit) {
    auto w = start(SELECTAKNTOTYP, "Velg akonto type....");
    w.key(list(w), '2');
    EXPECT_EQ(w.selectedCell(list(w)), "5");  // the first not below 2
    w.key(list(w), '2');
    EXPECT_EQ(w.selectedCell(list(w)), "5");
    w.key(list(w), rv::ui::key::Space);
    EXPECT_EQ(w.selectedCell(list(w)), "5");
    w.scroll(list(w), rv::ui::EventKind::ScrollTop);
    w.key(list(w), '1');
    EXPECT_EQ(w.selectedCell(list(w)), "1");  // on to 5, and at once back to 1: 10 is never reached
    w.pressDefault();
    EXPECT_EQ(ended(), "0||||0||0||1||");
    EXPECT_EQ(response_, 1);
}

class PostalPlaces : public Selections {
protected:
    PostalPlaces() {
        for (auto row : {std::pair{"0150", "OSLO"}, {"5003", "BERGEN"}, {"0151", "OSLO"}, {"7010", "TRONDHEIM"}})
            addRow(POSTSTED, [&] {
                const auto& [n, place] = row;
                POS.NUMMER = n;
                POS.STED = place;
            });
    }
};

TEST_F(PostalPlaces, TheListOpensAtTheFirstPlaceAndFindsPlacesAsTheyAreTyped) {
    auto w = start(TPLPOSTSTED, "Poststeder", [] {
        POS.NUMMER = "7010";
        POS.STED = "TRONDHEIM";
    });
    EXPECT_EQ(column(w, 1), (V{"BERGEN", "OSLO", "OSLO", "TRONDHEIM"}));
    EXPECT_EQ(w.selectedCell(list(w)), "5003");
    for (char c : std::string("OS")) w.key(list(w), c);
    EXPECT_EQ(w.selectedCell(list(w)), "0150");  // the first OSLO
    w.key(list(w), 'X');
    EXPECT_EQ(w.selectedCell(list(w)), "7010");
    w.key(list(w), rv::ui::key::Backspace);
    EXPECT_EQ(w.selectedCell(list(w)), "0150");
    w.close();
    EXPECT_EQ(ended(), "0||||0||0||0|0150|OS") << "the number and the search text";
    const std::string typed = "T" + std::string(30, 'R');  // a 31st character is ignored
    w = start(TPLPOSTSTED, "Poststeder");
    for (char c : typed) w.key(list(w), c);
    w.key(list(w), rv::ui::key::Backspace);  // 29 left: "TRRR...", still past TRONDHEIM
    w.close();
    EXPECT_EQ(ended(), "0||||0||0||0|7010|" + typed.substr(0, 29));
    // The number tab: its number blank, the place as the row has it.
    w = start(TPLPOSTSTED, "Poststeder");
    w.chooseTab("Sort.pr nr");
    w.type("Søk nr:", "51");
    EXPECT_EQ(w.selectedCell(list(w)), "7010");
    w.close();
    EXPECT_EQ(ended(), "0||||0||0||0||TRONDHEIM");
}

TEST_F(PostalPlaces, AnInsertHandsOverToTheFormAndNeverChoosesByItself) {
    auto w = start(TPLPOSTSTED, "Poststeder");
    EXPECT_FALSE(w.visible("&Ny"));
    w.key(list(w), rv::ui::key::Insert);
    auto f = r_.window("Ny");
    ASSERT_TRUE(f.ok()) << r_.lastError();
    f.type("Postnr:", "9990");
    f.type("Poststed:", "BÅTSFJORD");
    f.press("OK");
    r_.settle();
    w = r_.window("Poststeder");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.selectedCell(list(w)), "9990");  // the new place highlighted, the list still open
    w.close();
    EXPECT_EQ(ended(), "0||||0||0||0|9990|");
    EXPECT_EQ(response_, 2);
    {
        rvint::TableUse use{POSTSTED};
        EXPECT_EQ(POSTSTED.records(), 5);
    }
    // On an empty list typed characters do nothing, the insert still works.
    {
        rvint::TableUse use{POSTSTED};
        POSTSTED.table().empty();
    }
    w = start(TPLPOSTSTED, "Poststeder");
    w.key(list(w), 'A');
    EXPECT_EQ(column(w, 0), V{});
    w.key(list(w), rv::ui::key::Insert);
    f = r_.window("Ny");
    ASSERT_TRUE(f.ok());
    f.press("Avbryt");
    r_.settle();
    r_.window("Poststeder").close();
    r_.settle();
    EXPECT_EQ(response_, 2);
}

}  // namespace
}  // namespace rvfakt
