// The two-level group editor in both its uses, the item groups and the journal's inquiry groups:
// a renumbered main group carries its sub groups and its records along, deletes are refused while
// a record or a sub group carries the number, the forms' checks, and the window's two lists.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "data/forms/fieldvalue.h"
#include "data/forms/group_editor.h"
#include "items/tests/items_office.h"
#include "runtime/base/tests/stand_in.h"

namespace rvitems::testing {
namespace {

// One use of the editor: its tables, its forms, and the records that carry its numbers.
struct Use {
    const char* name;
    const rvforms::GroupPair& (*pair)();
    rv::storage::TableRef main, sub;
    const char* mainNrKey;
    const char* subKey;  // the sub group's own key, by main group and number
    const char* carrier;  // the table of the records that carry the numbers
    std::function<void(ItemsOffice&, long id, long main, long sub)> addCarrier;
    std::function<V()> carriers;  // "main/sub" of each, by id
};

V itemGroupsOf() {
    return rvframe::testing::records<std::string>(ITEMS, ITEMS_Fields::IDKey,
                                                  [] { return std::to_string(ITM.ITH_NR) + "/" + std::to_string(ITM.ITU_NR); });
}
V inquiryGroupsOf() {
    return rvframe::testing::records<std::string>(Jouinc, Jouinc_Fields::ID_Key,
                                                  [] { return std::to_string(JIC.JIH_NR) + "/" + std::to_string(JIC.JIU_NR); });
}

const Use kUses[] = {
    {"items", rvforms::itemGroups, ITHGRP, ITUGRP, "ITH:NrKey", "ITU:ITHKey", "ITEMS",
     [](ItemsOffice& o, long id, long main, long sub) { o.item(id, "N" + std::to_string(id), "S", "Ting", 1, main, sub); },
     itemGroupsOf},
    {"inquiries", rvforms::inquiryGroups, JIHGRP, JIUGRP, "JIH:NrKey", "JIU:JIHKey", "Jouinc",
     [](ItemsOffice& o, long id, long main, long sub) {
         o.add(Jouinc, [&] {
             JIC.ID = id;
             JIC.JIH_NR = main;
             JIC.JIU_NR = sub;
         });
     },
     inquiryGroupsOf},
};

// "nr name" of every main group, "main/nr name" of every sub group, in number order.
V mainGroups(const Use& u) {
    const rvforms::GroupPair& p = u.pair();
    return rvframe::testing::records<std::string>(u.main, u.main.def().keyIndex(u.mainNrKey), [&] {
        rv::storage::Table& t = p.main.table();
        return rvforms::fieldText(t, rvforms::fieldIndex(t.def(), "NR")) + " " + rvforms::fieldText(t, rvforms::fieldIndex(t.def(), "NAME"));
    });
}
V subGroups(const Use& u) {
    const rvforms::GroupPair& p = u.pair();
    return rvframe::testing::records<std::string>(u.sub, u.sub.def().keyIndex(u.subKey), [&] {
        rv::storage::Table& t = p.sub.table();
        auto text = [&](const std::string& f) { return rvforms::fieldText(t, rvforms::fieldIndex(t.def(), f)); };
        return text(p.mainPrefix + "_NR") + "/" + text("NR") + " " + text("NAME");
    });
}

// A group's form on the robot's thread: the stored group of `key` as `find` names it, or a new one.
void startGroupForm(Robot& r, const Use& u, bool sub, int request, std::function<void()> find,
                    std::atomic<int>* response = nullptr) {
    const rvforms::GroupPair& p = u.pair();
    rv::storage::TableRef table = sub ? p.sub : p.main;
    const int key = sub ? table.def().keyIndex(u.subKey) : table.def().keyIndex(u.mainNrKey);
    r.start([=, &p] {
        rvint::TableUse use{table};
        table.table().clearRecord();
        find();
        if (request != 1) table.table().get(key);
        GlobalRequest = request;
        if (sub) rvforms::runSubForm(p);
        else rvforms::runMainForm(p);
        if (response) *response = GlobalResponse;
    });
}

// The forms by name, as the library of the use registers them.
struct FormsByName {
    explicit FormsByName(const rvforms::GroupPair& p)
        : main(p.mainForm, [&p] { rvforms::runMainForm(p); }), sub(p.subForm, [&p] { rvforms::runSubForm(p); }) {}
    rv::testing::StandIn main, sub;
};

// Sets a group's number fields by name in the buffer of the robot's thread.
void setNumbers(const Use& u, bool sub, long main, long nr) {
    const rvforms::GroupPair& p = u.pair();
    rv::storage::Table& t = sub ? p.sub.table() : p.main.table();
    if (sub) rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), p.mainPrefix + "_NR"), rv::Dec(main));
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), "NR"), rv::Dec(sub ? nr : main));
}

class Groups : public ::testing::TestWithParam<Use> {
protected:
    void SetUp() override {
        const Use& u = GetParam();
        office.mainGroup(u.main, 3, "Tre");
        office.mainGroup(u.main, 5, "Fem");
        office.subGroup(u.sub, 31, 3, 1, "En");
        office.subGroup(u.sub, 32, 3, 2, "To");
        office.subGroup(u.sub, 51, 5, 2, "To under fem");
        u.addCarrier(office, 1, 3, 2);
        u.addCarrier(office, 2, 5, 2);
        u.addCarrier(office, 3, 3, 0);
    }
    ItemsOffice office;
    FormsByName forms{GetParam().pair()};
    Robot r;
};

TEST_P(Groups, RenumberingAMainGroupCarriesItsSubGroupsAndRecordsAlong) {
    const Use& u = GetParam();
    std::atomic<int> response{-1};
    startGroupForm(r, u, false, 2, [&] { setNumbers(u, false, 3, 0); }, &response);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "7").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(mainGroups(u), (V{"5 Fem", "7 Tre"}));
    EXPECT_EQ(subGroups(u), (V{"5/2 To under fem", "7/1 En", "7/2 To"}));
    EXPECT_EQ(u.carriers(), (V{"7/2", "5/2", "7/0"}));
    // A sub group's new number moves the records of its pair alone.
    startGroupForm(r, u, true, 2, [&] { setNumbers(u, true, 7, 2); }, &response);
    auto s = r.window("Endre");
    ASSERT_TRUE(s.ok()) << r.lastError();
    s.type("Nr:", "9").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(u.carriers(), (V{"7/9", "5/2", "7/0"}));
    // A change of the text alone writes the group and nothing else.
    startGroupForm(r, u, false, 2, [&] { setNumbers(u, false, 5, 0); }, &response);
    r.window("Endre").type("Tekst:", "Femte").press("OK");
    r.settle();
    EXPECT_EQ(mainGroups(u), (V{"5 Femte", "7 Tre"}));
    EXPECT_EQ(u.carriers(), (V{"7/9", "5/2", "7/0"}));
}

TEST_P(Groups, ADeleteIsRefusedWhileARecordOrASubGroupCarriesTheNumber) {
    const Use& u = GetParam();
    struct Case {
        bool sub;
        long main, nr;
        const char* names;  // the table message 13 names; "" deleted
    };
    const bool items = std::string(u.carrier) == "ITEMS";
    const Case cases[] = {
        {false, 5, 0, items ? u.carrier : u.sub.def().label.c_str()},  // the records are looked at first in the item use
        {true, 5, 2, u.carrier},
        {true, 3, 1, ""},  // no record carries (3, 1): the same number under 5 does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.nr));
        std::atomic<int> response{-1};
        startGroupForm(r, u, c.sub, 3, [&] { setNumbers(u, c.sub, c.main, c.nr); }, &response);
        r.nextMessage().answer(button::Ok);  // message 32
        if (*c.names) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.caption(), "Referansefeil ved sletting");
            EXPECT_NE(m.text().find(c.names), std::string::npos) << m.text();
            m.answer(button::Ok);
            r.nextMessage().answer(button::No);  // message 18
        }
        r.settle();
        EXPECT_EQ(response, *c.names ? 2 : 1);
    }
    EXPECT_EQ(subGroups(u), (V{"3/2 To", "5/2 To under fem"}));
    EXPECT_EQ(mainGroups(u), (V{"3 Tre", "5 Fem"}));
}

TEST_P(Groups, TheFormsChecksAndTheirDuplicates) {
    const Use& u = GetParam();
    const rvforms::GroupPair& p = u.pair();
    struct Case {
        bool sub;
        const char *nr, *text;
        const char* message;  // "" saved
        std::string names;    // what message 24 names
    };
    const Case cases[] = {
        {false, "0", "", " Nr er ikke angitt.", ""},
        {false, "8", "", " Tekst er ikke angitt.", ""},
        {false, "3", "Ny", "", p.mainPrefix + ":NrKey"},
        {false, "8", "Tre", "", p.mainPrefix + ":NameKey"},
        {true, "1", "Ny", "", u.subKey},
        {true, "4", "En", "", ""},  // sub group texts may repeat
        {false, "8", "tre", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nr) + " " + c.text);
        std::atomic<int> response{-1};
        startGroupForm(r, u, c.sub, 1, [&] { setNumbers(u, c.sub, 3, 0); }, &response);
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Nr:", c.nr).type("Tekst:", c.text).press("OK");
        const bool refused = *c.message || !c.names.empty();
        if (refused) {
            auto m = r.nextMessage();
            if (*c.message) EXPECT_EQ(m.text(), c.message);
            else EXPECT_NE(m.text().find(c.names), std::string::npos) << m.text();
            m.answer(button::Ok);
            r.settle();
            f.press("&Avbryt");
            r.nextMessage().answer(button::Yes);  // message 23
        }
        r.settle();
        EXPECT_EQ(response, refused ? 2 : 1);
    }
    EXPECT_EQ(mainGroups(u), (V{"3 Tre", "5 Fem", "8 tre"}));
    EXPECT_EQ(subGroups(u), (V{"3/1 En", "3/2 To", "3/4 En", "5/2 To under fem"}));
}

TEST_P(Groups, AReadOnlyUserNeitherAddsNorDeletesNorSaves) {
    const Use& u = GetParam();
    GLO.ReadOnly = 1;
    for (int request : {1, 3}) {
        std::atomic<int> response{-1};
        startGroupForm(r, u, false, request, [&] { setNumbers(u, false, 3, 0); }, &response);
        auto m = r.nextMessage();
        EXPECT_NE(m.text().find("oppslag"), std::string::npos) << m.text();
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(response, 2);
    }
    startGroupForm(r, u, false, 2, [&] { setNumbers(u, false, 3, 0); });
    auto f = r.window("Endre");
    f.type("Tekst:", "Endret").press("OK");
    r.nextMessage().answer(button::Ok);
    r.settle();
    f.press("&Avbryt");
    r.nextMessage().answer(button::Yes);
    r.settle();
    EXPECT_EQ(mainGroups(u), (V{"3 Tre", "5 Fem"}));
}

TEST_P(Groups, TheWindowShowsTheSubGroupsOfTheSelectedMainGroup) {
    const Use& u = GetParam();
    const rvforms::GroupPair& p = u.pair();
    r.start([&p] { rvforms::runGroupWindow(p); });
    auto w = r.window(p.title);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList mains = listOf(w, 1), subs = listOf(w, 2);
    EXPECT_EQ(mains.headings(), (V{"Nr", p.mainTextHeading}));
    EXPECT_EQ(mains.column(1), (V{"Tre", "Fem"}));
    EXPECT_EQ(subs.column(1), (V{"En", "To"}));
    w.chooseRow(mains.list, 2);
    EXPECT_EQ(subs.column(1), (V{"To under fem"}));
    w.key(mains.list, '3');
    EXPECT_EQ(mains.selected(1), "Tre") << "the digit locator";
    w.close();
}

TEST(GroupWindow, WithoutMainGroupsTheSubListsNewDoesNothing) {
    ItemsOffice office;
    FormsByName forms{rvforms::itemGroups()};
    Robot r;
    r.start(BROWSEITEMSGROUP);
    auto w = r.window("Grupper Gjenstander");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList subs = listOf(w, 2);
    w.key(subs.list, key::Insert);
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Grupper Gjenstander"}));
    w.close();
}

INSTANTIATE_TEST_SUITE_P(BothUses, Groups, ::testing::ValuesIn(kUses), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rvitems::testing
