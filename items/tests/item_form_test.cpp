// The item form: the type asked first, the ids, the country of a new property item, the checks of
// OK in their order, the municipality and postal lookups, the delete with the property record, the
// change of property fields alone, and the new item and its property record as one write.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/lookups/ini_keys.h"
#include "items/tests/items_office.h"
#include "runtime/base/faults.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvitems::testing {
namespace {

// The numbers follow the button order checked in newItem. The stored type runs the other way
// round: kOther is stored as type 1 and kProperty as type 2, so items the tests add with type 2
// are property items.
constexpr int kProperty = 1, kOther = 2, kCancel = 3;  // the type question's buttons

// The form for the stored item `id` (0: a new one).
void startForm(Robot& r, int request, long id, std::atomic<int>* response = nullptr) {
    // With id 0 the buffer stays cleared for a new item. The result of get is not checked, so any
    // other id must belong to a stored item. `response` is written when the form returns, so a
    // test settles the robot before reading it.
    startProcedure(r, ITEMS, [=] {
        if (id == 0) return;
        ITM.ID = id;
        ITEMS.table().get(ITEMS_Fields::IDKey);
    }, UPDATEITEMS, request, response);
}

// A new item: the type answered, the three fields typed.
Robot::WindowRef newItem(Robot& r, int type, const char* nr, const char* sort, const char* name,
                         std::atomic<int>* response = nullptr) {
    // The type question comes before the window, so it has to be answered before window("Ny") can
    // be found. The form is left open with nothing saved: the caller checks ok() and presses OK
    // itself. The checks here are EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    startForm(r, 1, 0, response);
    auto q = r.nextMessage();
    EXPECT_EQ(q.text(), " Velg type for ny post:");
    EXPECT_EQ(q.buttonTexts(), (V{"&Eiendom", "&Annet", "&Avbryt"}));
    q.answer(type);
    auto f = r.window("Ny");
    if (f.ok()) f.type("Sort/søkenavn:", sort).type("Nr/ref.:", nr).type("Beskrivelse:", name);
    return f;
}

// GoogleTest builds a new fixture for each test, so ids start at 1 again. The robot is declared
// after the office and is therefore destroyed first, while the office still stands.
class ItemForm : public ::testing::Test {
protected:
    ItemsOffice office;
    Robot r;
};

TEST_F(ItemForm, NewItemsTakeTheHighestIdPlusOneAndTheTypeIsAskedFirst) {
    // -1 means that the form has not returned yet; it ends with 1 for saved or deleted and 2 for
    // cancelled or refused.
    std::atomic<int> response{-1};
    startForm(r, 1, 0, &response);
    r.nextMessage().answer(kCancel);
    r.settle();
    EXPECT_EQ(response, 2) << "Avbryt in the type question ends the form";
    EXPECT_TRUE(office.items().empty());
    const struct {
        int type;
        const char* nr;
        const char* stored;
    } cases[] = {{kOther, "A1", "1 A1 1 0/0"}, {kProperty, "E2", "2 E2 2 0/0"}};
    // items() lists by id, so back() is the newest item as long as new ids are the highest. The
    // first item gets 1 and the second 2.
    for (const auto& c : cases) {
        auto f = newItem(r, c.type, c.nr, "S", "Navn", &response);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press("OK");
        r.settle();
        EXPECT_EQ(response, 1);
        EXPECT_EQ(office.items().back(), c.stored);
    }
    // The text is id, municipality, postal code and country with a blank between them, so two
    // empty last fields leave two blanks at the end.
    EXPECT_EQ(office.properties(), (V{"2 0  "})) << "the property item alone has its property record";
    // After deleting item 2 the next new item gets 2 again; its property record went with it.
    startForm(r, 3, 2, &response);
    r.nextMessage().answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(office.properties().empty());
    // The id is reused with the other type: item 2 was a property item and comes back as type 1.
    auto f = newItem(r, kOther, "A3", "S", "Navn");
    f.press("OK");
    r.settle();
    EXPECT_EQ(office.items(), (V{"1 A1 1 0/0", "2 A3 1 0/0"}));
}

TEST_F(ItemForm, ANewPropertyItemTakesTheOfficesCountry) {
    const struct {
        const char* setting;
        const char* stored;
    } cases[] = {{"NOR", "1 0  NOR"}, {"", "2 0  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The setting is written before the form opens, as the country is already shown there
        // before OK. Both rounds share one office, so the second must overwrite NOR with a blank,
        // and its item gets id 2.
        rvlookup::writeKey(rvlookup::syskey::Default_OBJ_Landkode, c.setting);
        auto f = newItem(r, kProperty, "", "S", "Navn");
        ASSERT_TRUE(f.ok()) << r.lastError();
        // The form shows the country's name from the LAND row the office adds, while the property
        // record stores the code NOR.
        EXPECT_EQ(f.shown("Land:"), *c.setting ? "Norge" : "");
        f.press("OK");
        r.nextMessage().answer(button::Yes);  // a blank number
        r.settle();
        EXPECT_EQ(office.properties().back(), c.stored);
    }
}

TEST_F(ItemForm, TheChecksOfOkRunInTheirOrder) {
    office.item(1, "E-1", "S", "Første");
    struct Case {
        const char* name;
        const char *nr, *sort, *text;
        const char* message;  // "" saved
        int answer;           // to the message
        const char* second;   // a message after it ("" none)
    };
    // In the first row all three fields are empty, yet No to the number question ends the checks,
    // so no second message follows. With Yes the checks go on and stop at the sort name.
    const Case cases[] = {
        {"blank number, no", "", "", "", " Nr/referanse er ikke angitt.| Vil du likevel lagre?", button::No, ""},
        {"blank number, yes, no sort name", "", "", "Navn", " Nr/referanse er ikke angitt.| Vil du likevel lagre?", button::Yes,
         " Sortering ikke angitt."},
        {"number of another", "E-1", "S", "Navn", " Nr/referanse er allerede benyttet.", button::Ok, ""},
        {"no description", "E-2", "S", "", " Beskrivelse ikke angitt.", button::Ok, ""},
        {"another case", "e-1", "S", "Navn", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> response{-1};
        auto f = newItem(r, kOther, c.nr, c.sort, c.text, &response);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press("OK");
        if (*c.message) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), c.message);
            EXPECT_EQ(m.caption(), "MELDING");
            m.answer(c.answer);
            if (*c.second) {
                auto s = r.nextMessage();
                EXPECT_EQ(s.text(), c.second);
                s.answer(button::Ok);
            }
            // A refused OK leaves the form open, so it has to be cancelled before the next case
            // can start. The first case types nothing but blanks, which is why the question on
            // cancel is looked for and not taken for granted.
            r.settle();
            f.press("&Avbryt");
            r.settle();
            if (r.messagePending()) r.nextMessage().answer(button::Yes);  // message 23 after typing
        }
        r.settle();
        EXPECT_EQ(response, *c.message ? 2 : 1);
    }
    // The refused tries used up no id: the one saved case gets 2. Its number e-1 is accepted
    // beside E-1, so the duplicate check tells upper and lower case apart.
    EXPECT_EQ(office.items(), (V{"1 E-1 1 0/0", "2 e-1 1 0/0"}));
}

TEST_F(ItemForm, TheMunicipalityAndPostalCodeAreLookedUp) {
    office.item(1, "E1", "S", "Eiendom", 2);
    office.property(1, 0);
    int chosen = 0;  // the stand-ins choose (1) or cancel (0)
    std::atomic<int> calls{0};
    rv::testing::StandIn municipalities("BROWSEKOMMUNE", [&] {
        ++calls;
        GlobalResponse = chosen ? 1 : 2;
        if (chosen) KOM.NR = 301;
    });
    rv::testing::StandIn places("BROWSEPOSTSTED", [&] {
        ++calls;
        GlobalResponse = chosen ? 1 : 2;
        if (chosen) POS.NUMMER = "0150";
    });
    struct Case {
        const char* field;
        const char* typed;
        int choose;
        const char* shownField;
        const char* shown;
        bool staysThere;
        int calls;  // of the selection list
    };
    const Case cases[] = {
        {"Kommune:", "0", 0, "Kommune:", "0", false, 0},  // 0 passes without a lookup
        {"Kommune:", "301", 0, "Kommune:", "301", false, 0},
        {"Kommune:", "999", 0, "Kommune:", "999", true, 1},  // cancelled: the cursor stays
        {"Kommune:", "999", 1, "Kommune:", "301", false, 1},
        {"Postnr:", "", 0, "Postnr:", "", false, 0},
        {"Postnr:", "9999", 0, "Postnr:", "9999", true, 1},
        {"Postnr:", "9999", 1, "Postnr:", "0150", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + c.typed);
        chosen = c.choose;
        calls = 0;
        startForm(r, 2, 1);
        auto f = r.window("Endre");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type(c.field, c.typed);
        r.settle();
        std::string shown = f.shown(c.shownField);
        // Leading blanks are cut so that a padded number compares equal to its digits. An empty or
        // blank field gives npos, and erase then leaves an empty string.
        shown.erase(0, shown.find_first_not_of(' '));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(calls, c.calls);
        if (c.staysThere) {
            // The focus is read directly from the window on the test's thread, so the runtime lock
            // is held meanwhile.
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(f.get()->focus(), f.find(c.field));
        }
        // Closing without OK keeps the stored record as it was, so the cases do not build on each
        // other.
        f.close();
        if (r.messagePending()) r.nextMessage().answer(button::Yes);
        r.settle();
    }
}

TEST_F(ItemForm, ALinkedItemIsNotDeletedAndAnUnlinkedOneGoesWithItsPropertyRecord) {
    office.item(1, "E1", "S", "Lenket", 2);
    office.property(1, 301);
    office.item(2, "E2", "S", "Fri", 2);
    office.property(2, 301);
    // This row links item 1 through ITM_ID. Item 2 differs in having no such row, which is what
    // decides between the two deletes.
    office.add(ITOPP, [] {
        ITO.ID = 1;
        ITO.ITK_ID = 4;
        ITO.ITM_ID = 1;
    });
    std::atomic<int> response{-1};
    startForm(r, 3, 1, &response);
    // Ok here confirms the delete; the reference error comes as a message of its own after it.
    r.nextMessage().answer(button::Ok);
    auto refused = r.nextMessage();
    EXPECT_EQ(refused.caption(), "Referansefeil ved sletting");
    EXPECT_NE(refused.text().find("ITOPP"), std::string::npos) << refused.text();
    refused.answer(button::Ok);
    r.nextMessage().answer(button::No);  // message 18: no retry
    r.settle();
    EXPECT_EQ(response, 2);
    startForm(r, 3, 2, &response);
    r.nextMessage().answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.items(), (V{"1 E1 2 0/0"}));
    EXPECT_EQ(office.properties(), (V{"1 301  "})) << "the refused delete kept its property record";
}

TEST_F(ItemForm, AChangeOfPropertyFieldsAloneIsWrittenAndAskedAboutOnCancel) {
    office.item(1, "E1", "S", "Eiendom", 2);
    office.property(1, 0);
    office.item(2, "E2", "S", "Uten", 2);  // no property record: it gets one at saving
    std::atomic<int> response{-1};
    startForm(r, 2, 1, &response);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Adresse 1:", "Storgata 1");
    f.press("&Avbryt");
    auto m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Oppdatering avbrutt") << "a property field counts as a change";
    // No returns to the form with the typed address still in place, so the OK that follows saves
    // it.
    m.answer(button::No);
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    startForm(r, 2, 2, &response);
    auto g = r.window("Endre");
    g.type("Kommune:", "301").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.properties(), (V{"1 0  ", "2 301  "}));
    // properties() does not list the address, so the record is read by its key here, with the
    // table held open while its buffer is in use.
    rvint::TableUse use{ITEDOM};
    ITE.ID = 1;
    ASSERT_EQ(ITEDOM.table().get(ITEDOM_Fields::IDKey), 0);
    EXPECT_EQ(ITE.ADR1.clip(), "Storgata 1");
}

TEST_F(ItemForm, AFailedPropertyWriteLeavesNoItem) {
    rv::setFault("items.property", rv::FaultAction::Fail);
    std::atomic<int> response{-1};
    auto f = newItem(r, kProperty, "E1", "S", "Navn", &response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Feil ved opprettelse av ny post");
    m.answer(button::Ok);
    // The fault is cleared while the form is still open, so that the second OK can succeed with
    // the same typed fields.
    rv::clearFaults();
    r.settle();
    EXPECT_TRUE(office.items().empty());
    EXPECT_TRUE(office.properties().empty());
    f.press("OK");  // the form stayed open: saved now, both records
    r.settle();
    EXPECT_EQ(response, 1);
    // The item has id 1, so the failed attempt left no gap in the numbering.
    EXPECT_EQ(office.items(), (V{"1 E1 2 0/0"}));
    EXPECT_EQ(office.properties(), (V{"1 0  "}));
}

// Two stations add a property item at the same moment, as two processes on one data folder: each
// item has its own id and each property record lies on its own item.
TEST_F(ItemForm, TwoStationsAddingPropertyItemsAtOnceGetTheirOwnIds) {
    auto station = [](const char* nr) {
        return [nr](rv::storage::testing::Child& self) {
            Robot r;
            std::atomic<int> response{-1};
            auto f = newItem(r, kProperty, nr, "S", "Navn", &response);
            // The address repeats the item's number, which lets the parent check afterwards that
            // each property record belongs to its item.
            if (f.ok()) f.type("Adresse 1:", nr);
            // Each station reports its filled form and waits, so that both press OK from an open
            // form at about the same time.
            self.signalParent(f.ok() ? 'p' : 'f');
            self.waitForParent();
            f.press("OK");
            r.settle();
            // A message after OK counts as a failure too, so a station reports 's' just when it
            // saved without any message.
            const bool told = r.messagePending();
            rv::storage::closeThreadStorage();
            self.signalParent(response == 1 && !told ? 's' : 'f');
        };
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string a = "A" + std::to_string(round), b = "B" + std::to_string(round);
        // The numbers differ between stations and rounds, such as A0 and B0, so the check for a
        // used number cannot refuse one. Both strings live until the race is over, as the stations
        // hold pointers into them.
        EXPECT_EQ(rv::storage::testing::raceOfTwo(station(a.c_str()), station(b.c_str())), "ss");
    }
    rv::storage::closeThreadStorage();
    const V items = office.items();
    ASSERT_EQ(items.size(), 6u);
    // Each property record's address is its own item's number.
    const V pairs = rvframe::testing::records<std::string>(ITEDOM, ITEDOM_Fields::IDKey, [] {
        // The item is looked up through ITM_Vis and its buffer ITM1, by the property record's id,
        // while the walk over ITEDOM goes on.
        rvint::TableUse use{ITM_Vis};
        ITM1.ID = ITE.ID;
        const bool found = ITM_Vis.table().get(ITM_Vis_Record::IDKey) == 0;
        return found && ITM1.NR.clip() == ITE.ADR1.clip() ? std::string("ok") : "item " + rv::Dec(ITE.ID).toString() + " wrong";
    });
    // Three rounds of two stations make six records; a missing property record would fail this as
    // surely as a wrong address.
    EXPECT_EQ(pairs, V(6, "ok"));
}

// A station killed after the item is added but before its property record: neither is stored.
TEST_F(ItemForm, AStationKilledBetweenTheItemAndItsPropertyRecordLeavesNeither) {
    rv::storage::testing::Child station([](rv::storage::testing::Child& self) {
        // The fault is set inside the child, so the kill ends that process and the test itself
        // lives on to look at the tables.
        rv::setFault("items.property", rv::FaultAction::Kill);
        Robot r;
        auto f = newItem(r, kProperty, "E1", "S", "Navn");
        self.signalParent(f.ok() ? 'p' : 'f');
        f.press("OK");
        r.settle();
        self.signalParent('s');  // not reached: the fault point kills the process
    });
    // The signal shows that the form was open before OK, so the child's end cannot be mistaken for
    // a failure to start.
    ASSERT_EQ(station.waitForChild(), 'p');
    EXPECT_NE(station.wait(), 0) << "killed at the fault point";
    EXPECT_TRUE(office.items().empty());
    EXPECT_TRUE(office.properties().empty());
}

TEST_F(ItemForm, ReadOnlyUsersCannotAddOrDelete) {
    office.item(1, "E1", "S", "Navn");
    // The flag is global; the office's destructor sets it back to 0 for the tests that follow.
    GLO.ReadOnly = 1;
    for (int request : {1, 3}) {
        std::atomic<int> response{-1};
        startForm(r, request, request == 1 ? 0 : 1, &response);
        // When adding, this refusal comes where the type question would otherwise be the first
        // message.
        auto m = r.nextMessage();
        EXPECT_NE(m.text().find("oppslag"), std::string::npos);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(response, 2);
    }
    // One count covers both requests: an added item would make it 2 and a deleted one 0.
    EXPECT_EQ(office.items().size(), 1u);
}

}  // namespace
}  // namespace rvitems::testing
