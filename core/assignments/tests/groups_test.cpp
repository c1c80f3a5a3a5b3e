// The assignment groups: the sub-group list following the main-group list, numbers unique within
// their main group, stepping by the typed digit, the delete refusals in their order, a number change
// carried into courses and CV lines or refused while sub groups or assignments hold the old one,
// and the right that guards every button.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/tests/assignments_office.h"
#include "runtime/ui/event.h"
#include "runtime/ui/record_toolbar.h"

namespace rvassignments::testing {
namespace {

class GroupsOffice : public AssignmentsOffice {
public:
    void course(long id, int main, int sub) {
        add(Kurs, [&] {
            KUR.ID = id;
            KUR.NAVN = "Kurs " + std::to_string(id);
            KUR.HGRPNR = main;
            KUR.UGRPNR = sub;
        });
    }
    void cvLine(long id, int main, int sub) {
        add(CVDet, [&] {
            CVD.ID = id;
            CVD.ANSATTNR = 12;
            CVD.HGRPNR = main;
            CVD.UGRPNR = sub;
        });
    }
    void assignment(long nr, int main, int sub) {
        add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPHGRPNR = main;
            OPP.OPPUGRPNR = sub;
        });
    }
    // The groups of a course, a CV line and an assignment as stored.
    std::string courseGroups(long id) {
        return stored(Kurs, Kurs_Fields::IDKey, [&] { KUR.ID = id; }) ? groups(KUR.HGRPNR, KUR.UGRPNR) : "none";
    }
    std::string cvGroups(long id) {
        return stored(CVDet, CVDet_Fields::IDKey, [&] { CVD.ID = id; }) ? groups(CVD.HGRPNR, CVD.UGRPNR) : "none";
    }
    std::vector<std::string> mains() {
        std::vector<std::string> out;
        each(OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, [&] { out.push_back(rv::Dec(HGR.HGRPNR).toString()); });
        return out;
    }
    std::vector<std::string> subs() {
        std::vector<std::string> out;
        each(OPDUGRP, OPDUGRP_Fields::GRPNR_KEY, [&] { out.push_back(groups(UGR.HGRPNR, UGR.UGRPNR)); });
        return out;
    }

private:
    template <class N>
    static std::string groups(const N& main, const N& sub) {
        return rv::Dec(main).toString() + "/" + rv::Dec(sub).toString();
    }
};

// A group's form on its own thread for the stored main group `main` (HGRPFORM) or its sub group
// `sub` (UGRPFORM), with a request.
void startGroupForm(Robot& r, int request, int main, int sub = -1, std::atomic<int>* response = nullptr) {
    r.start([=] {
        rvint::TableUse use{OPDHGRP, OPDUGRP};
        OPDHGRP.table().clearRecord();
        HGR.HGRPNR = main;
        OPDHGRP.table().get(OPDHGRP_Fields::HGRPNR_KEY);
        OPDUGRP.table().clearRecord();
        if (sub >= 0) {
            UGR.HGRPNR = main;
            UGR.UGRPNR = sub;
            OPDUGRP.table().get(OPDUGRP_Fields::GRPNR_KEY);
        }
        GlobalRequest = request;
        if (sub >= 0) UGRPFORM();
        else HGRPFORM();
        if (response) *response = GlobalResponse;
    });
}

std::string refusedDelete(const std::string& table) {
    return "Denne posten har en referanse fra filen " + table + ".  Denne posten kan ikke slettes så lenge denne referansen finnes.";
}

// The messages a delete through a group's form shows: the confirmation, then (when refused) the
// table's reference message and the question to try again, answered No.
void deleteThroughForm(Robot& r, const std::string& refusedBy) {
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Bekreft sletting");
    m.answer(button::Ok);
    if (refusedBy.empty()) {
        r.settle();
        EXPECT_FALSE(r.messagePending());
        return;
    }
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), refusedDelete(refusedBy));
    m.answer(button::Ok);
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Feil ved oppdatering");
    m.answer(button::No);
    r.settle();
}

TEST(Groups, TheSubGroupListFollowsTheSelectedMainGroupFromItsFirstRow) {
    GroupsOffice office;
    for (int nr : {1, 2, 3, 7, 21}) office.mainGroup(nr, "Hoved " + std::to_string(nr));
    office.subGroup(1, 1, "En en");
    office.subGroup(1, 2, "En to");
    office.subGroup(2, 1, "To en");
    office.subGroup(2, 5, "To fem");
    Robot r;
    r.start(GRPTABELL);
    auto w = r.window("Grupper oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList mains = listOf(w, 1), subs = listOf(w, 2);
    EXPECT_EQ(mains.column(0), (std::vector<std::string>{"1", "2", "3", "7", "21"}));
    EXPECT_EQ(subs.column(0), (std::vector<std::string>{"1", "2"}));
    w.chooseRow(subs.list, 2);
    const struct {
        int row;
        std::vector<std::string> subs;
    } steps[] = {{2, {"1", "5"}}, {3, {}}, {1, {"1", "2"}}};
    for (const auto& s : steps) {
        w.chooseRow(mains.list, s.row);
        EXPECT_EQ(subs.column(0), s.subs) << "main row " << s.row;
        if (!s.subs.empty()) {
            EXPECT_EQ(subs.selected(), s.subs.front()) << "from its first row";
        }
    }
    EXPECT_EQ(subs.column(1), (std::vector<std::string>{"En en", "En to"}));

    // A typed digit steps through the numbers beginning with it, else goes to the first number at
    // or above its value.
    w.chooseRow(mains.list, 4);  // 7
    const struct {
        int typed;
        const char* selected;
    } keys[] = {{'2', "2"}, {'7', "7"}, {'1', "1"}, {'x', "1"}, {'9', "21"}};
    for (const auto& k : keys) {
        w.key(mains.list, k.typed);
        EXPECT_EQ(mains.selected(), k.selected) << static_cast<char>(k.typed);
    }
    w.close();
}

// The frame's record toolbar drives the main-group list (and so the sub list follows); there is
// no Velg for it to press.
TEST(Groups, TheRecordToolbarStepsTheMainGroupList) {
    GroupsOffice office;
    for (int nr : {1, 2, 3}) office.mainGroup(nr, "Hoved " + std::to_string(nr));
    office.subGroup(2, 4, "To fire");
    Robot r;
    r.start([] {
        rv::ui::Window w("Ramme");
        w.applicationFrame();
        for (int a = 0; a < rv::ui::kRecordActions; ++a)
            rv::ui::recordButton(w.toolbar().button(""), static_cast<rv::ui::RecordAction>(a));
        for (const auto& e : w.events()) (void)e;
    });
    auto frame = r.window("Ramme");
    const auto button = [&](rv::ui::RecordAction a) { return frame.findKind(rv::ui::ControlKind::Button, static_cast<int>(a) + 1); };
    r.start(GRPTABELL);
    auto w = r.window("Grupper oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList mains = listOf(w, 1), subs = listOf(w, 2);
    frame.press(button(rv::ui::RecordAction::NextRecord));
    EXPECT_EQ(mains.selected(), "2");
    EXPECT_EQ(subs.column(0), (std::vector<std::string>{"4"}));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_FALSE(button(rv::ui::RecordAction::Select)->enabled());
        EXPECT_TRUE(button(rv::ui::RecordAction::Insert)->enabled());
    }
    w.close();
    frame.close();
}

// The same sub number under two main groups, never twice under one; a main number once.
TEST(Groups, ASubNumberMayStandUnderTwoMainGroupsButNotTwiceUnderOne) {
    GroupsOffice office;
    office.mainGroup(1, "Revisjon");
    office.mainGroup(2, "Regnskap");
    Robot r;
    r.start(GRPTABELL);
    auto w = r.window("Grupper oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList mains = listOf(w, 1), subs = listOf(w, 2);
    rv::ui::Control* newSub = w.findKind(ControlKind::Button, 4);
    const struct {
        int mainRow;
        const char* nr;
        bool duplicate;
    } cases[] = {{1, "5", false}, {2, "5", false}, {2, "5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mainRow) + "/" + c.nr);
        w.chooseRow(mains.list, c.mainRow).press(newSub);
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(trimmed(shownOf(f.findKind(ControlKind::Entry, 1))), std::to_string(c.mainRow)) << "the main group above";
        EXPECT_EQ(shownOf(f.findKind(ControlKind::Entry, 2)), c.mainRow == 1 ? "Revisjon" : "Regnskap");
        EXPECT_EQ(f.get()->focus(), f.find("Undergrp.:"));
        f.type("Undergrp.:", c.nr).type("Undergrp. tekst:", "Under").press("OK");
        if (c.duplicate) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), "Denne nye posten medfører et duplikat for nøkkelen:UGR:GRPNR_KEY");
            m.answer(button::Ok);
            EXPECT_EQ(f.get()->focus(), f.find("Undergrp.:"));
            f.press("Avbryt");
        }
        w = r.window("Grupper Oppdrag");  // the right was confirmed
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(subs.column(0), std::vector<std::string>{"5"});
    }
    w.press(w.findKind(ControlKind::Button, 1));
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.get()->focus(), f.find("Hovedgrp.:"));
    f.type("Hovedgrp.:", "2").type("Hovedgrp. tekst:", "Igjen").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne nye posten medfører et duplikat for nøkkelen:HGR:HGRPNR_KEY");
    m.answer(button::Ok);
    EXPECT_EQ(f.get()->focus(), f.find("Hovedgrp.:"));
    f.press("Avbryt");
    r.window("Grupper Oppdrag").close();
    r.settle();
    EXPECT_EQ(office.subs(), (std::vector<std::string>{"1/5", "2/5"}));
    EXPECT_EQ(office.mains(), (std::vector<std::string>{"1", "2"}));
}

// A group is deleted only while nothing uses it; the first table found is named, in the order CV
// lines, courses, sub groups, assignments.
TEST(Groups, DeletesAreRefusedInTheOrderCvLinesCoursesSubGroupsAssignments) {
    GroupsOffice office;
    for (int nr = 1; nr <= 6; ++nr) office.mainGroup(nr, "Hoved");
    office.subGroup(1, 1, "Brukt av ingen");  // main 1: only a sub group
    office.assignment(100, 2, 0);             // main 2: only an assignment
    office.subGroup(3, 1, "Under");           // main 3: a sub group, a course and an assignment
    office.course(1, 3, 0);
    office.assignment(101, 3, 0);
    office.course(2, 4, 0);                   // main 4: a course and a CV line
    office.cvLine(1, 4, 0);
    for (int sub = 1; sub <= 4; ++sub) office.subGroup(6, sub, "Under");
    office.assignment(102, 6, 1);
    office.course(3, 6, 2);
    office.cvLine(2, 6, 3);
    office.assignment(103, 6, 3);
    Robot r;
    const struct {
        int main, sub;
        const char* refusedBy;  // "" when deleted
    } cases[] = {{1, -1, "OPDUGRP"}, {2, -1, "OPPDRAG"}, {3, -1, "Kurs"}, {4, -1, "CVDet"}, {5, -1, ""},
                 {6, 1, "OPPDRAG"},  {6, 2, "Kurs"},     {6, 3, "CVDet"},  {6, 4, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub));
        std::atomic<int> response{-1};
        startGroupForm(r, 3, c.main, c.sub, &response);
        deleteThroughForm(r, c.refusedBy);
        EXPECT_EQ(response, std::string(c.refusedBy).empty() ? 1 : 2);
    }
    EXPECT_EQ(office.mains(), (std::vector<std::string>{"1", "2", "3", "4", "6"}));
    EXPECT_EQ(office.subs(), (std::vector<std::string>{"1/1", "3/1", "6/1", "6/2", "6/3"}));
}

// A changed number goes into the courses and CV lines that hold the old one, in one transaction; it
// is refused (message 12, then 16) while sub groups or assignments still hold the old number.
TEST(Groups, ANumberChangeIsCarriedIntoCoursesAndCvLinesOrRefusedWhileInUse) {
    GroupsOffice office;
    office.mainGroup(1, "Med oppdrag");
    office.course(1, 1, 0);
    office.assignment(100, 1, 0);
    office.mainGroup(2, "Med kurs og CV");
    office.course(2, 2, 0);
    office.cvLine(2, 2, 0);
    office.mainGroup(3, "Med undergruppe");
    office.subGroup(3, 1, "Under");
    office.mainGroup(4, "Hoved");
    office.subGroup(4, 1, "Med kurs og CV");
    office.course(4, 4, 1);
    office.cvLine(4, 4, 1);
    office.subGroup(4, 2, "Med oppdrag");
    office.cvLine(5, 4, 2);
    office.assignment(101, 4, 2);
    Robot r;
    const struct {
        int main, sub;
        const char* typed;
        const char* refusedBy;  // "" when saved
    } cases[] = {{1, -1, "11", "OPPDRAG"}, {2, -1, "12", ""}, {3, -1, "13", "OPDUGRP"}, {4, 1, "9", ""}, {4, 2, "8", "OPPDRAG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::atomic<int> response{-1};
        startGroupForm(r, 2, c.main, c.sub, &response);
        auto f = r.window("Endre");
        ASSERT_TRUE(f.ok()) << r.lastError();
        const char* number = c.sub < 0 ? "Hovedgrp.:" : "Undergrp.:";
        EXPECT_TRUE(f.enabled(number)) << "the number stays open on a change";
        EXPECT_EQ(f.get()->focus(), f.find(number));
        f.type(number, c.typed).press("OK");
        if (*c.refusedBy) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.caption(), "Referential Integrity Update Error");
            EXPECT_NE(m.text().find("from the file " + std::string(c.refusedBy) + "."), std::string::npos) << m.text();
            m.answer(button::Ok);
            m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?");
            m.answer(button::No);
        }
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(response, *c.refusedBy ? 2 : 1);
    }
    EXPECT_EQ(office.mains(), (std::vector<std::string>{"1", "3", "4", "12"}));
    EXPECT_EQ(office.subs(), (std::vector<std::string>{"3/1", "4/2", "4/9"}));
    EXPECT_EQ(office.courseGroups(1), "1/0") << "a refused change carries nothing";
    EXPECT_EQ(office.courseGroups(2), "12/0");
    EXPECT_EQ(office.cvGroups(2), "12/0");
    EXPECT_EQ(office.courseGroups(4), "4/9");
    EXPECT_EQ(office.cvGroups(4), "4/9");
    EXPECT_EQ(office.cvGroups(5), "4/2");
}

// Every button and key that would change a group tests the right first: without it the warning
// closes the whole window; with it the caption names the office's term for assignment.
TEST(Groups, EveryChangeNeedsTheRightAndTheCaptionNamesTheTermOnceConfirmed) {
    GroupsOffice office;
    office.mainGroup(1, "Revisjon");
    office.subGroup(1, 1, "Under");
    Robot r;
    rvframe::TILGFASTE = 0;
    const struct {
        int button;  // 1..6, or 0 for the key
        int list;
        int key;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0},
                 {0, 1, key::Insert}, {0, 2, key::Delete}, {0, 2, key::CtrlEnter}, {0, 1, key::DoubleClick}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.key));
        r.start(GRPTABELL);
        auto w = r.window("Grupper oppdrag");
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (c.button) w.press(w.findKind(ControlKind::Button, c.button));
        else w.key(w.findKind(ControlKind::List, c.list), c.key);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), "Du har ikke tilgang til å endre faste opplysninger");
        EXPECT_EQ(m.caption(), "ADVARSEL");
        m.answer(button::Ok);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    rvframe::TILGFASTE = 1;
    r.start(GRPTABELL);
    auto w = r.window("Grupper oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press(w.findKind(ControlKind::Button, 5));
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(shownOf(f.findKind(ControlKind::Entry, 2)), "Revisjon");
    f.press("Avbryt");
    w = r.window("Grupper Oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.close();
}

}  // namespace
}  // namespace rvassignments::testing
