// Budget lines: who may open them, the versions that fit the context, the orders, figures and
// total by context and type, the line form's checks, look-ups and presets, and the uniqueness of
// active lines.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/tests/budget_office.h"
#include "runtime/ui/event.h"

namespace rvbudget::testing {
namespace {

constexpr const char* kNoAccess = "Du har ikke tilgang til budsjett her.";
constexpr const char* kClash = " Aktiv budsjettpost for denne kombinasjonen finnes fra før.";

// The lines window on its own thread with the hand-over its callers make.
void startLines(Robot& r, long version, long employee, long assignment) {
    r.start([=] {
        GLO.TMP_GUID = version;
        GLO.TMP_ID = employee;
        GLO.TMP_ID_1 = assignment;
        TBLBUDLIN();
    });
}

// The line form for a new line of `version` (with the context a list hands over), or for the
// stored line `id` with another request.
void startLineForm(Robot& r, int request, long version, long id = 0, long employee = 0, long assignment = 0,
                   std::atomic<int>* response = nullptr, bool copy = false) {
    startProcedure(r, BudLin, [=] {
        if (id != 0) {
            BUL.ID = id;
            BudLin.table().get(BudLin_Fields::BUL_IDKey);
        }
        GLO.TMP_GUID = version;
        GLO.TMP_ID = employee;
        GLO.TMP_ID_1 = assignment;
        if (copy) GLO.TMP_S5_1 = "Kopi";
    }, UPDATEBUDLIN, request, response);
}

std::vector<std::string> dropRows(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    std::vector<std::string> out;
    auto* d = static_cast<rv::ui::DropList*>(w.findKind(ControlKind::DropList));
    if (d)
        for (const auto& row : d->rows()) out.push_back(row.columns.size() > 1 ? row.columns[1] : "");
    return out;
}

// Versions on each level and type, with lines.
class Lines : public ::testing::Test {
protected:
    void SetUp() override {
        office.version({201, "E1", "Ansatte", "A", "A", 2024});
        office.version({202, "O1", "Oppdragene", "O", "B", 2024});
        office.version({203, "EO", "Begge", "AO", "A", 2024});
        office.version({204, "X1", "Passiv", "A", "A", 2024, false});
        office.version({205, "T1", "Oppgaver", "T", "A", 2024});
        office.line({1, 201, 2024, 2, 12, 0, "20"});
        office.line({2, 201, 2024, 1, 12, 0, "10"});
        office.line({3, 201, 2024, 1, 20, 0, "30"});
        office.line({4, 201, 2024, 3, 12, 0, "5", false});
        office.line({5, 203, 2024, 2, 20, 5000, "8"});
        office.line({6, 203, 2024, 1, 12, 5000, "7"});
        office.line({7, 203, 2024, 1, 12, 6000, "9"});
        office.line({8, 202, 2024, 1, 0, 5000, "1", true, "", "1000"});  // amounts: their quantities do not count
        office.line({9, 202, 2024, 1, 0, 6000, "2", true, "", "2000"});
    }
    BudgetOffice office;
    Robot r;
};

// Opened from an assignment, the responsible and second responsible of the assignment or of its
// customer need no budget right; anyone else does.
TEST_F(Lines, WhoMayOpenAnAssignmentsLines) {
    office.assignment(7000, 999, "Uten kunde", 20, 0);
    struct Case {
        long user;
        bool right;
        long assignment;
        const char* refusal;  // nullptr: the window opens
    };
    const Case cases[] = {
        {20, false, 5000, nullptr},  // the assignment's responsible
        {30, false, 6000, nullptr},  // the assignment's responsible and case handler
        {20, false, 6000, nullptr},  // the customer's second responsible
        {30, false, 5000, kNoAccess},
        {12, false, 5000, kNoAccess},
        {12, true, 5000, nullptr},
        {12, false, 0, kNoAccess},  // from the employee browse: the right alone
        {12, true, 7777, "Feil ved angivelse av nr Oppdrag."},
        {12, true, 7000, "Feil ved angivelse av nr Kunde."},
        {20, false, 7000, nullptr},  // the responsible of an assignment whose customer is gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.assignment) + (c.right ? " with the right" : ""));
        GLO.LogAns = c.user;
        GLO.User.BUD_TOTALACCESS = c.right ? "1" : "0";
        startLines(r, 0, c.assignment == 0 ? 12 : 0, c.assignment);
        if (c.refusal) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.refusal);
            EXPECT_EQ(m.caption(), "MELDING");
            m.answer(button::Ok);
            r.settle();
            EXPECT_TRUE(r.openWindows().empty()) << "nothing was shown";
        } else {
            auto w = r.window("Budsjettposter");
            ASSERT_TRUE(w.ok()) << r.lastError();
            w.close();
            r.settle();
        }
        EXPECT_TRUE(GLO.TMP_ID_1 == 0 && GLO.TMP_ID == 0);
    }
}

TEST_F(Lines, FromTheEmployeeBrowseAVersionIsChosenAmongThoseThatFit) {
    startLines(r, 0, 12, 0);
    auto w = r.window("Budsjettposter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_TRUE(s.column(0).empty());
    EXPECT_EQ(dropRows(w), (V{"E1", "EO"})) << "active, with the employee level, not on tasks";
    for (const char* b : {"&Hent", "&Endre linjer", "&Ny"}) {
        SCOPED_TRACE(b);
        w.press(b);
        EXPECT_EQ(messages(r), (V{"Budsjett ikke valgt"}));
    }
    w.press(withTip(w, "Budsjettrapporter"));
    EXPECT_EQ(messages(r), (V{"Budsjett ikke valgt"}));
    EXPECT_EQ(r.openWindows(), (V{"Budsjettposter"}));

    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    EXPECT_EQ(w.title(), "Budsjettposter for versjon E1 Ansatte ( Ansatt 12)");
    EXPECT_EQ(s.headings(), (V{"År", "Periode", "Ansatt", "", "Antall", "Tekst"}));
    // Employee 12's lines of the version, by assignment, year and period; inactive ones too.
    EXPECT_EQ(s.column(1), (V{"1", "2", "3"}));
    EXPECT_EQ(s.column(4), (V{"10,00", "20,00", "5,00"}));
    EXPECT_EQ(s.icons(), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(trimmed(w.shown(w.find("Vis kun aktive budsjettlinjer"))), "0");
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 1))), "35,00");
    w.tick("Vis kun aktive budsjettlinjer", true);
    EXPECT_EQ(s.column(1), (V{"1", "2"}));
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 1))), "30,00");
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 2))), "Kari Nordmann");
    w.close();
}

// From an assignment: the assignment's lines in employee order, the figure by the version's type,
// the panel with the employee, the assignment and its customer.
TEST_F(Lines, FromAnAssignmentTheFigureAndTheTotalFollowTheVersionsType) {
    startLines(r, 0, 0, 5000);
    auto w = r.window("Budsjettposter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_EQ(dropRows(w), (V{"EO", "O1"}));
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    EXPECT_EQ(w.title(), "Budsjettposter for versjon EO Begge ( Ansatt/Oppdrag 5000)");
    EXPECT_EQ(s.headings(), (V{"År", "Periode", "Ansatt", "Oppdrag", "Antall", "Tekst"}));
    EXPECT_EQ(s.column(2), (V{"12", "20"}));
    EXPECT_EQ(s.column(4), (V{"7,00", "8,00"}));
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 1))), "15,00");
    EXPECT_EQ(w.shown("Kunde:"), "Berg AS");
    EXPECT_EQ(w.shown("Oppdrag:"), "Årsoppgjør Berg");
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 2))), "Kari Nordmann");

    w.chooseRow(w.findKind(ControlKind::DropList), 2);
    EXPECT_EQ(w.title(), "Budsjettposter for versjon O1 Oppdragene (Oppdrag 5000)");
    EXPECT_EQ(s.headings(), (V{"År", "Periode", "", "Oppdrag", "Beløp", "Tekst"}));
    EXPECT_EQ(s.column(4), (V{"1.000,00"}));
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 1))), "1.000,00");
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 2))), "") << "no employee level";
    w.close();
}

// From the versions' list: every line of the version, no total; an inactive version handed over
// is the window's only one.
TEST_F(Lines, WithoutAFilterThereIsNoTotal) {
    startLines(r, 201, 0, 0);
    auto w = r.window("Budsjettposter for versjon E1 Ansatte ( Ansatt)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_EQ(s.column(1), (V{"1", "1", "2", "3"}));
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 1))), "");
    EXPECT_TRUE(w.visible(w.findKind(ControlKind::DropList)));
    w.close();
    r.settle();
    startLines(r, 204, 0, 0);
    w = r.window("Budsjettposter for versjon X1 Passiv ( Ansatt)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible(w.findKind(ControlKind::DropList)));
    w.close();
}

// The checks of the line form's "OK", in their order.
TEST_F(Lines, TheLineFormsChecks) {
    struct Case {
        long version;
        const char *year, *period, *employee, *assignment, *figure;
        const char* message;  // "" passes
        const char* focus;
    };
    const Case cases[] = {
        {203, "1999", "1", "12", "5000", "1", " Angi gyldig årstall (mellom 2000 og 2099)", "År:"},
        {203, "2100", "1", "12", "5000", "1", " Angi gyldig årstall (mellom 2000 og 2099)", "År:"},
        {203, "2024", "0", "12", "5000", "1", " Angi gyldig periode (mellom 1 og 13)", "Periode:"},
        {203, "2024", "14", "12", "5000", "1", " Angi gyldig periode (mellom 1 og 13)", "Periode:"},
        {203, "2024", "5", "", "5000", "1", " Ansatt må angis", "Ansatt:"},
        {203, "2024", "5", "12", "", "1", "Oppdrag må angis", "Oppdrag:"},
        {203, "2024", "5", "12", "5000", "0", " Antall må angis", "Antall:"},
        {202, "2024", "5", nullptr, "5000", "0", " Beløp må angis", "Beløp:"},
        {203, "2000", "1", "12", "6000", "1", "", nullptr},
        {203, "2099", "13", "12", "6000", "1", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.period + " " + c.message);
        std::atomic<int> response{-1};
        startLineForm(r, 1, c.version, 0, 0, 0, &response);
        auto f = r.window("Ny budsjettpost");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("År:", c.year).type("Periode:", c.period);
        if (c.employee) f.type("Ansatt:", c.employee);
        f.type("Oppdrag:", c.assignment).type(c.version == 202 ? "Beløp:" : "Antall:", c.figure);
        f.press("OK");
        if (*c.message) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.message);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(focused(f), f.find(c.focus));
            f.press("Avbryt");
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(response, *c.message ? 2 : 1);
    }
    EXPECT_EQ(office.lines(203), (V{"2000/1 12 6000 1 1", "2024/1 12 5000 7 1", "2024/1 12 6000 9 1", "2024/2 20 5000 8 1",
                                    "2099/13 12 6000 1 1"}));
    // The customer comes from the assignment.
    rvint::TableUse use{BudLin};
    long customers = 0;
    rvframe::testing::eachRecord(BudLin, BudLin_Fields::BUL_IDKey, [&] {
        if (rv::Dec(BUL.OPP_ID) == rv::Dec(6000) && BUL.AAR != 2024) customers += BUL.KUN_ID == 200 ? 1 : 0;
    });
    EXPECT_EQ(customers, 2);
}

// Two active lines of one combination are refused; an inactive one passes, and so does one once
// the first is inactive. A copy saved unchanged meets its source.
TEST_F(Lines, AnActiveCombinationIsOnce) {
    auto save = [&](const char* period, bool active, long id = 0, bool copy = false) {
        std::atomic<int> response{-1};
        startLineForm(r, id && !copy ? 2 : 1, 201, id, 12, 0, &response, copy);
        auto f = r.window(id && !copy ? "Endre budsjettpost" : "Ny budsjettpost");
        EXPECT_TRUE(f.ok()) << r.lastError();
        if (!copy) f.type("Periode:", period);
        if (!id) f.type("Antall:", "4");
        f.tick("Aktiv", active).press("OK");
        const V told = messages(r);
        if (!told.empty()) {
            EXPECT_EQ(focused(f), f.find("Aktiv"));
            f.press("Avbryt");
        }
        r.settle();
        return told;
    };
    EXPECT_EQ(save("1", true), (V{kClash}));
    EXPECT_EQ(save("1", false), V{});
    EXPECT_EQ(save("1", false, 2), V{}) << "the first line deactivated";
    EXPECT_EQ(save("1", true), V{});
    EXPECT_EQ(office.lines(201), (V{"2024/1 12 0 10 0", "2024/1 12 0 4 0", "2024/1 20 0 30 1", "2024/1 12 0 4 1",
                                    "2024/2 12 0 20 1", "2024/3 12 0 5 0"}));
    EXPECT_EQ(save("", true, 1, true), (V{kClash})) << "a copy of the active line of period 2";

    std::atomic<int> response{-1};
    startLineForm(r, 1, 201, 1, 0, 0, &response, true);
    auto f = r.window("Ny budsjettpost");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Antall:")), "20,00") << "every field of the source";
    f.type("Periode:", "4").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.lines(201).back(), "2024/4 12 0 20 1");
}

// A new line opened from an assignment's lines has the assignment preset and asks for the employee.
TEST_F(Lines, ANewLineTakesTheListsContext) {
    startLines(r, 0, 0, 6000);
    auto w = r.window("Budsjettposter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(ControlKind::DropList), 1);  // EO
    w.press("&Ny");
    auto f = r.window("Ny budsjettpost");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Oppdrag:")), "6000");
    EXPECT_EQ(trimmed(f.shown("Ansatt:")), "");
    EXPECT_EQ(trimmed(f.shown("År:")), "2024");
    EXPECT_EQ(f.shown("Aktiv"), "1");
    EXPECT_FALSE(f.visible("Beløp:"));
    f.type("Periode:", "6").type("Antall:", "3").press("OK");
    EXPECT_EQ(messages(r), (V{" Ansatt må angis"}));
    f.type("Ansatt:", "20").press("OK");
    r.settle();
    ShownList s = listOf(w);
    EXPECT_EQ(s.column(2), (V{"12", "20"}));
    EXPECT_EQ(s.selected(2), "20") << "on the new line";
    EXPECT_EQ(trimmed(shownOf(w.findKind(ControlKind::Entry, 1))), "12,00");
    w.close();
}

// A typed employee number that names no employee opens the list; without a choice the focus stays.
TEST_F(Lines, AnUnknownEmployeeOpensTheSelection) {
    startLineForm(r, 1, 201);
    auto f = r.window("Ny budsjettpost");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Ansatt:", "99");
    auto list = r.window("Velg person");
    ASSERT_TRUE(list.ok()) << r.lastError();
    list.close();
    r.settle();
    EXPECT_EQ(focused(f), f.find("Ansatt:"));
    f.type("Ansatt:", "98");
    list = r.window("Velg person");
    ASSERT_TRUE(list.ok()) << r.lastError();
    list.chooseRow(list.findKind(ControlKind::List), 2).press("&Velg");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Ansatt:")), "20");
    f.press("...");
    list = r.window("Velg person");
    ASSERT_TRUE(list.ok()) << r.lastError();
    list.chooseRow(list.findKind(ControlKind::List), 1).press("&Velg");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Ansatt:")), "12");
    f.press("Avbryt");
}

// A read-only user may open a line but saves, adds and deletes none; the hand-over goes all the same.
TEST_F(Lines, AReadOnlyUserChangesNoLine) {
    GLO.ReadOnly = 1;
    const char* const readOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    for (int request : {1, 3}) {
        SCOPED_TRACE(request);
        std::atomic<int> response{-1};
        startLineForm(r, request, 201, request == 3 ? 1 : 0, 12, 0, &response, request == 1);
        EXPECT_EQ(messages(r), (V{readOnly}));
        EXPECT_EQ(response, 2);
        EXPECT_TRUE(GLO.TMP_GUID == 0 && GLO.TMP_ID == 0 && GLO.TMP_S5_1.blank());
    }
    startLineForm(r, 2, 0, 1);
    auto f = r.window("Endre budsjettpost");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Antall:", "99").press("OK");
    EXPECT_EQ(messages(r), (V{readOnly}));
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.lines(201).size(), 4u);
    EXPECT_EQ(office.lines(201)[2], "2024/2 12 0 20 1");
}

TEST_F(Lines, ALineIsDeletedAfterTheConfirmation) {
    std::atomic<int> response{-1};
    startLineForm(r, 3, 0, 3, 0, 0, &response);
    auto m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Bekreft sletting");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.lines(201), (V{"2024/1 12 0 10 1", "2024/2 12 0 20 1", "2024/3 12 0 5 0"}));
}

}  // namespace
}  // namespace rvbudget::testing
