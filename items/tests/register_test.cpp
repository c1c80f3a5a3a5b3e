// The items register: its four orders with the type text, the incremental locator, the contracts
// of the highlighted item with their looked-up columns and the office's term in two headings, and
// an empty register.
#include <gtest/gtest.h>

#include <string>

#include "items/tests/items_office.h"

namespace rvitems::testing {
namespace {

// Opens the item register through a robot and checks what its lists show, so the assertions rest
// on displayed text and not on stored fields. The fixture fills the office before a test starts
// the window; the test then opens the register here, wraps its lists as ShownList and drives tabs,
// keys or the search entry. The same four items serve the order, locator and search tests, so a
// changed row shifts the expectations in several of them. The empty register stands outside the
// fixture, with an office that is given no items.
Robot::WindowRef itemRegister(Robot& r) {
    r.start(BROWSEITEMS);
    return r.window("Gjenstander");
}

class Register : public ::testing::Test {
protected:
    // The descriptions a, ab and abc are prefixes of one another, which the locator and search
    // tests need. Cc and Bord carry capitals, so the expected orders also show that case does not
    // steer the sorting.
    void SetUp() override {
        office.item(1, "N-3", "bb", "Bord", 1, 0, 0, 80000, 20);
        office.item(2, "N-1", "aa", "ab", 2, 0, 0, 80000, 12);
        office.item(3, "N-2", "Cc", "abc", 7, 0, 0, 80010, 12);
        office.item(4, "N-4", "a", "a", 1, 0, 0, 79000, 12);
    }
    // Declared before the robot, so the office exists when the robot is built and is destroyed
    // after it.
    ItemsOffice office;
    Robot r;
};

TEST_F(Register, TheOrdersOfTheFourTabs) {
    auto w = itemRegister(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_EQ(s.headings(), (V{"Nr/ref", "Beskrivelse", "Sort", "Type", "Reg.dato"}));
    // Sort runs a, aa, bb, Cc and Beskrivelse runs a, ab, abc, Bord; an order by byte value would
    // put the capitals first. Under Reg.dato, N-1 and N-3 share 80000, so 12 before 20 decides
    // between them.
    const struct {
        const char* tab;
        V numbers;
    } orders[] = {{"Sort", {"N-4", "N-1", "N-3", "N-2"}},
                  {"Beskrivelse", {"N-4", "N-1", "N-2", "N-3"}},
                  {"Nr/ref", {"N-1", "N-2", "N-3", "N-4"}},
                  {"Reg.dato", {"N-2", "N-1", "N-3", "N-4"}}};  // newest first, then by who registered
    for (const auto& o : orders) {
        w.chooseTab(o.tab);
        EXPECT_EQ(s.column(0), o.numbers) << o.tab;
    }
    w.chooseTab("Nr/ref");
    EXPECT_EQ(s.column(3), (V{"Eiendom", "", "Annet", "Annet"})) << "a type neither 1 nor 2 shows blank";
    w.close();
}

TEST_F(Register, TheIncrementalLocator) {
    auto w = itemRegister(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    w.chooseTab("Beskrivelse");
    const struct {
        int key;
        const char* selected;  // the description
    } steps[] = {{'a', "a"}, {'b', "ab"}, {'c', "abc"}, {key::Backspace, "ab"}, {key::Backspace, "a"}};
    // The typed text grows to abc and then shrinks, and the selection has to follow it back:
    // Backspace searches again with the shorter text.
    for (const auto& st : steps) {
        w.key(s.list, st.key);
        EXPECT_EQ(s.selected(1), st.selected) << st.key;
    }
    w.close();
}

// The "Søk:" entry of the nth tab that has one (from 0): the entries after each "Søk:", in window order.
rv::ui::Control* searchEntry(const Robot::WindowRef& w, int nth) {
    // Held while the test walks the controls of a window that is running.
    rv::RuntimeLock::Hold lock;
    bool afterPrompt = false;
    for (rv::ui::Control* c : w.get()->allControls()) {
        // The countdown happens only for an entry directly after a prompt, because && stops
        // earlier for other controls. With nth 1 the first such entry brings it to 0 and the
        // second is returned; with too few entries the result is nullptr.
        if (afterPrompt && c->kind() == ControlKind::Entry && nth-- == 0) return c;
        afterPrompt = c->text() == "Søk:";
    }
    return nullptr;
}

// "Søk:" looks for a description from any order, in the order of the descriptions.
TEST_F(Register, SearchLooksForADescription) {
    auto w = itemRegister(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    // The numbers follow the window order of the search entries, not the order in which the tabs
    // are visited here.
    const std::pair<const char*, int> tabs[] = {{"Nr/ref", 2}, {"Sort", 0}, {"Beskrivelse", 1}};
    for (const auto& [tab, nth] : tabs) {
        SCOPED_TRACE(tab);
        w.chooseTab(tab);
        w.type(searchEntry(w, nth), "abc");
        r.settle();
        EXPECT_EQ(s.selected(1), "abc");
        EXPECT_EQ(s.column(0), (V{"N-4", "N-1", "N-2", "N-3"})) << "in the order of the descriptions";
    }
    w.close();
}

TEST_F(Register, TheContractsOfTheHighlightedItem) {
    // Set before the register opens, and expected back in the headings "Sak" and "Nr Sak".
    GLO.Beoppdrag = "Sak";
    office.add(OPPDRAG, [] {
        OPP.OPPDRAGNR = 5000;
        OPP.OPPDRAGTXT = "Salg av tomt";
    });
    office.add(Objekt, [] {
        OBJ.ID = 70;
        OBJ.NAVN = "Selger AS";
    });
    // Contract 9 alone gets a seller, an assignment, a responsible person and an amount. The other
    // rows must then show blanks, which would fail if a looked-up value were carried over from a
    // neighbouring row.
    for (long id : {4, 9, 7})
        office.add(ITKON, [&] {
            ITK.ID = id;
            ITK.NR = id * 10;
            ITK.S_OBJ_ID = id == 9 ? 70 : 0;
            ITK.OPPNR = id == 9 ? 5000 : 0;
            ITK.ANSVNR = id == 9 ? 12 : 0;
            ITK.BELOP = id == 9 ? rv::Dec(3450000) : rv::Dec();
        });
    // The links are stored as 4, 9, 7, 12 and expected as 12, 9, 7, 4. That tells an order by
    // contract id from the reverse order of the links, which would give 12, 7, 9, 4. The link to
    // 12 keeps its row, with blank columns.
    long link = 0;
    for (long contract : {4, 9, 7, 12})  // 12: a contract that no longer exists
        office.add(ITOPP, [&] {
            ITO.ID = ++link;
            ITO.ITK_ID = contract;
            ITO.ITM_ID = 2;
        });
    auto w = itemRegister(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList items = listOf(w, 1), contracts = listOf(w, 2);
    EXPECT_EQ(contracts.headings(), (V{"Nr", "Start dato", "Kontr.dato", "Selger", "Kjøper", "Sak", "Nr Sak", "Ansvarlig",
                                       "Avtalt beløp", "Oppgjørsdato"}));
    EXPECT_TRUE(contracts.column(0).empty()) << "the first item has no links";
    w.chooseTab("Nr/ref");
    // By number the first row is N-1, which is item 2, the one the links point to.
    w.chooseRow(items.list, 1);
    EXPECT_EQ(items.selected(0), "N-1");
    auto trimmed = [](V v) {
        // For a string of blanks find_first_not_of gives npos, and erase(0, npos) empties it.
        for (std::string& s : v) s.erase(0, s.find_first_not_of(' '));
        return v;
    };
    EXPECT_EQ(trimmed(contracts.column(0)), (V{"", "90", "70", "40"})) << "newest contract first";
    EXPECT_EQ(contracts.column(3), (V{"", "Selger AS", "", ""}));
    EXPECT_EQ(contracts.column(5), (V{"", "Salg av tomt", "", ""}));
    EXPECT_EQ(contracts.column(7), (V{"", "Kari Nordmann", "", ""}));
    EXPECT_EQ(trimmed(contracts.column(8)), (V{"", "3.450.000,00", "", ""})) << "blank for 0";
    w.close();
}

TEST(RegisterEmpty, AnEmptyRegisterDimsOpenAndDelete) {
    ItemsOffice office;
    Robot r;
    auto w = itemRegister(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_TRUE(s.column(0).empty());
    EXPECT_TRUE(listOf(w, 2).column(0).empty());
    EXPECT_FALSE(w.enabled("Å&pne"));
    EXPECT_FALSE(w.enabled("&Slett"));
    w.key(s.list, key::RightClick);
    auto popup = r.nextPopup();
    ASSERT_TRUE(popup.ok());
    ASSERT_EQ(popup.items().size(), 3u);
    // The first entry needs no row to work on, so it stays enabled while the other two are dimmed
    // like the buttons.
    EXPECT_TRUE(popup.items()[0].enabled);
    EXPECT_FALSE(popup.items()[1].enabled);
    EXPECT_FALSE(popup.items()[2].enabled);
    popup.answer(0);
    w.close();
}

}  // namespace
}  // namespace rvitems::testing
