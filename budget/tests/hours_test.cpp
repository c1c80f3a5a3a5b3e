// Available hours: who sees whose, the month columns with the row sums and the totals under them,
// the form's sums and its fixed category, the unique category of a year, the ids of new rows,
// and the copy window with its disabled categories, its messages and its all-or-nothing adds.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/tests/budget_office.h"
#include "runtime/base/dates.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/event.h"

namespace rvbudget::testing {
namespace {

const int kYear = rv::yearOf(rv::today());

V months(const char* each, int count = 12) { return V(static_cast<size_t>(count), each); }

// The totals under the list: the twelve months and the sum.
V totals(const Robot::WindowRef& w) {
    V out;
    for (int i = 1; i <= 13; ++i) out.push_back(trimmed(shownOf(w.findKind(ControlKind::Entry, i))));
    return out;
}

Robot::WindowRef hoursList(Robot& r) {
    r.start(TBLDISTIM);
    return r.window("Disponible timer");
}

void startCopy(Robot& r, long employee, int year) {
    r.start([=] {
        GLO.TMP_ID = employee;
        GLO.TMP_ID_1 = year;
        COPYDTIWIN();
    });
}

V sourceRows(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    V out;
    for (const auto& row : static_cast<rv::ui::DropList*>(w.findKind(ControlKind::DropList))->rows()) out.push_back(row.columns[0]);
    return out;
}

// Kari's ordinary hours (with a thirteenth period) and holiday this year, Ola's ordinary hours,
// and Kari's of last year.
class Hours : public ::testing::Test {
protected:
    void SetUp() override {
        V kari = months("160");
        kari.push_back("5");
        office.hours(1, 12, kYear, 10, kari);
        office.hours(2, 12, kYear, 40, {"0", "0", "0", "0", "0", "0", "160"});
        office.hours(3, 20, kYear, 10, months("150"));
        office.hours(4, 12, kYear - 1, 10, months("100"));
    }
    BudgetOffice office;
    Robot r;
};

// Position 5 of the rights: none (told), the user's own, everyone's; anything else closes silently.
TEST_F(Hours, TheRightDecidesWhoseHoursAreShown) {
    const struct {
        const char* right;
        const char* told;
        bool opens, employeeList;
    } cases[] = {{"0", "Ingen tilgang til disponible timer.", false, false},
                 {"", nullptr, false, false},
                 {"3", nullptr, false, false},
                 {"1", nullptr, true, false},
                 {"2", nullptr, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("right '") + c.right + "'");
        GLO.User.BUD_DTIACCESS = c.right;
        r.start(TBLDISTIM);
        if (c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
            m.answer(button::Ok);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        if (!c.opens) {
            EXPECT_TRUE(r.openWindows().empty()) << "no row was shown";
            continue;
        }
        auto w = r.window("Disponible timer");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(listOf(w).column(0), (V{"Vanlig tid", "Ferie"})) << "the user's own";
        EXPECT_EQ(w.enabled(w.findKind(ControlKind::DropList)), c.employeeList);
        if (c.employeeList) {
            w.chooseRow(w.findKind(ControlKind::DropList), 2);  // by short name: KARI, OLA, PER
            EXPECT_EQ(listOf(w).column(1), (V{"150,00"}));
        }
        w.close();
        r.settle();
    }
}

// The thirteenth period counts in a row's sum and in the total, though no column shows it; the
// totals are shown also when zero.
TEST_F(Hours, MonthsRowSumsAndTotals) {
    auto w = hoursList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_EQ(s.headings()[1], "1");
    EXPECT_EQ(s.headings()[13], "Sum");
    EXPECT_EQ(s.column(1), (V{"160,00", ""}));
    EXPECT_EQ(s.column(7), (V{"160,00", "160,00"}));
    EXPECT_EQ(s.column(13), (V{"1925,00", "160,00"})) << "12 x 160 and the thirteenth period's 5";
    V expected = months("160,00");
    expected[6] = "320,00";
    expected.push_back("2085,00");
    EXPECT_EQ(totals(w), expected);
    w.type("År:", std::to_string(kYear + 1));
    EXPECT_TRUE(s.column(0).empty());
    V zero = months("0,00");
    zero.push_back("0,00");
    EXPECT_EQ(totals(w), zero);
    w.type("År:", std::to_string(kYear - 1));
    EXPECT_EQ(s.column(13), (V{"1200,00"}));
    w.close();
}

// No row is deleted here: neither a button, nor the key, nor the pop-up menu offers it.
TEST_F(Hours, NothingDeletesARow) {
    auto w = hoursList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.find("&Slett"), nullptr);
    ShownList s = listOf(w);
    w.key(s.list, key::Delete);
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows(), (V{"Disponible timer"}));
    w.key(s.list, key::RightClick);
    auto popup = r.nextPopup();
    ASSERT_TRUE(popup.ok());
    ASSERT_EQ(popup.items().size(), 2u);
    EXPECT_EQ(popup.items()[1].text, "Å&pne");
    popup.answer(0);
    w.close();
}

// A new row: category 10 unless another is chosen, the year of the list, the next id above the
// highest; a second row of a category the year has is refused by the unique key.
TEST_F(Hours, ANewRowIsOnePerCategoryAndYearWithTheNextId) {
    auto w = hoursList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Ny");
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.shown(f.findKind(ControlKind::Option)), "Vanlig tid");
    EXPECT_EQ(trimmed(shownOf(f.findKind(ControlKind::Entry, 1))), std::to_string(kYear));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_TRUE(f.findKind(ControlKind::Entry, 1)->readOnly());
        EXPECT_TRUE(f.findKind(ControlKind::Entry, 1)->font().bold);
    }
    f.type("1:", "7,5").type("5:", "2").type("12:", "1");
    EXPECT_EQ(trimmed(f.shown(f.findKind(ControlKind::Entry, 6))), "7,50") << "the sum of periods 1-4";
    f.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne nye posten medfører et duplikat for nøkkelen:DTI:Unik_Key");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(focused(f), f.findKind(ControlKind::Option));
    f.choose("Mertid").press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(listOf(w).column(0), (V{"Vanlig tid", "Mertid", "Ferie"}));
    EXPECT_EQ(office.hoursRows()[2], "12 " + std::to_string(kYear) + " 20 #5 7.5 0 0 0 2 0 0 0 0 0 0 1 0");
    w.close();
}

// Opened to change, the row keeps its category; its sums leave the thirteenth period out; leaving
// with a change asks first.
TEST_F(Hours, AChangedRowKeepsItsCategoryAndLeavingAsks) {
    auto w = hoursList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(listOf(w).list, 1).press("Å&pne");
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled(f.findKind(ControlKind::Option)));
    // After the year: 1-4, the first sum, 5-8, the second, 9-12, the third and the total.
    const int sums[] = {6, 11, 16, 17};
    V shown;
    for (int e : sums) shown.push_back(trimmed(shownOf(f.findKind(ControlKind::Entry, e))));
    EXPECT_EQ(shown, (V{"640,00", "640,00", "640,00", "1920,00"}));
    f.press("Avbryt");  // nothing changed: no question
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows(), (V{"Disponible timer"}));

    w.press("Å&pne");
    f = r.window("Endre");
    f.type("1:", "100");
    f.press("Avbryt");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), "Er du sikker på at du vil avbryte?");
    m.answer(button::No);
    r.settle();
    EXPECT_EQ(r.openWindows().back(), "Endre");
    f.close();
    m = r.nextMessage();
    m.answer(button::Yes);
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Disponible timer"}));
    EXPECT_EQ(listOf(w).column(1)[0], "160,00");
    w.close();
}

// Ctrl+H recalls a field of the last row the form saved on the thread.
TEST_F(Hours, CtrlHRecallsTheLastSavedRow) {
    r.start([] {
        rvint::TableUse use{DisTim};
        for (int kat : {20, 30}) {
            DisTim.table().clearRecord();
            DTI.ANS = 12;
            DTI.KAT = kat;
            GLO.TMP_ID = kYear;
            GlobalRequest = 1;
            UPDATEDISTIM();
        }
    });
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("3:", "12,25").press("OK");
    f = r.window("Ny");
    f.key(f.find("3:"), key::CtrlH).key(f.find("4:"), key::CtrlQuote);
    EXPECT_EQ(trimmed(f.shown("3:")), "12,25");
    EXPECT_EQ(trimmed(f.shown("4:")), "0,00") << "Ctrl+' is not this form's key";
    f.press("OK");
    r.settle();
    EXPECT_EQ(office.hoursRows()[3], "12 " + std::to_string(kYear) + " 30 #6 0 0 12.25 0 0 0 0 0 0 0 0 0 0");
}

// The copy window: the categories the target has are disabled, its checks and messages, the rows
// fetched with new ids and every period, the thirteenth too.
TEST_F(Hours, TheCopyWindowFetchesWhatTheTargetLacks) {
    struct Case {
        long target;
        int year;
        long sourceRow;  // in the source list (by short name: KARI, OLA, PER), 0 none
        int fromYear;
        std::vector<const char*> ticks;
        const char* told;
        std::vector<bool> enabled;  // the four boxes
    };
    const Case cases[] = {
        {12, kYear, 0, kYear, {"Mertid"}, "Person ikke angitt", {false, true, true, false}},
        {12, kYear, 2, kYear, {}, "Ikke angitt type timer som skal hentes", {false, true, true, false}},
        {12, kYear, 1, kYear, {"Mertid", "Overtid"}, "Ingen poster å kopiere.", {false, true, true, false}},  // from itself
        {20, kYear, 2, kYear, {"Ferie"}, "Ingen poster å kopiere.", {false, true, true, true}},
        {20, kYear, 1, kYear, {"Mertid", "Ferie"}, nullptr, {false, true, true, true}},
        {30, kYear + 1, 1, kYear, {"Vanlig tid", "Ferie"}, nullptr, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " " + (c.told ? c.told : "copied"));
        startCopy(r, c.target, c.year);
        auto w = r.window("Hent disponible timer");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_TRUE(GLO.TMP_ID == 0 && GLO.TMP_ID_1 == 0);
        std::vector<bool> enabled;
        for (const char* box : {"Vanlig tid", "Mertid", "Overtid", "Ferie"}) enabled.push_back(w.enabled(box));
        EXPECT_EQ(enabled, c.enabled);
        if (c.sourceRow) w.chooseRow(w.findKind(ControlKind::DropList), static_cast<int>(c.sourceRow));
        w.type("År:", std::to_string(c.fromYear));
        for (const char* box : c.ticks) w.tick(box, true);
        w.press("&OK");
        if (c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            m.answer(button::Ok);
            r.settle();
        }
        if (c.told && std::string(c.told) == "Person ikke angitt") {
            EXPECT_EQ(focused(w), w.findKind(ControlKind::DropList));
        }
        const bool staysOpen = c.told && std::string(c.told) != "Ingen poster å kopiere.";
        EXPECT_EQ(r.openWindows().empty(), !staysOpen);
        if (staysOpen) w.press("&Avbryt");
        r.settle();
    }
    const std::string y = std::to_string(kYear), next = std::to_string(kYear + 1);
    EXPECT_EQ(office.hoursRows(), (V{"12 " + std::to_string(kYear - 1) + " 10 #4 100 100 100 100 100 100 100 100 100 100 100 100 0",
                                     "12 " + y + " 10 #1 160 160 160 160 160 160 160 160 160 160 160 160 5",
                                     "12 " + y + " 40 #2 0 0 0 0 0 0 160 0 0 0 0 0 0",
                                     "20 " + y + " 10 #3 150 150 150 150 150 150 150 150 150 150 150 150 0",
                                     "20 " + y + " 40 #5 0 0 0 0 0 0 160 0 0 0 0 0 0",
                                     "30 " + next + " 10 #6 160 160 160 160 160 160 160 160 160 160 160 160 5",
                                     "30 " + next + " 40 #7 0 0 0 0 0 0 160 0 0 0 0 0 0"}));
}

// A target with all four categories can fetch none.
TEST_F(Hours, ATargetWithEveryCategoryFetchesNothing) {
    office.hours(8, 12, kYear, 20, {});
    office.hours(9, 12, kYear, 30, {});
    startCopy(r, 12, kYear);
    auto w = r.window("Hent disponible timer");
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* box : {"Vanlig tid", "Mertid", "Overtid", "Ferie"}) EXPECT_FALSE(w.enabled(box)) << box;
    w.chooseRow(w.findKind(ControlKind::DropList), 2).press("&OK");
    EXPECT_EQ(messages(r), (V{"Ikke angitt type timer som skal hentes"}));
    w.press("&Avbryt");
}

// With the right to one's own hours the copy's only source is the user: another employee's hours
// are not copied into the user's (and so shown) through it.
TEST_F(Hours, WithTheOwnRightTheUserIsTheOnlySource) {
    GLO.User.BUD_DTIACCESS = "2";
    startCopy(r, 12, kYear);
    auto w = r.window("Hent disponible timer");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(sourceRows(w), (V{"Kari Nordmann", "Ola Hansen", "Per Passiv"}));
    w.press("&Avbryt");
    r.settle();
    GLO.User.BUD_DTIACCESS = "1";
    startCopy(r, 12, kYear);
    w = r.window("Hent disponible timer");
    EXPECT_EQ(sourceRows(w), (V{"Kari Nordmann"}));
    w.press("&Avbryt");
}

// A read-only user adds no row and fetches none; the hand-over goes all the same.
TEST_F(Hours, AReadOnlyUserAddsAndFetchesNothing) {
    GLO.ReadOnly = 1;
    const char* const readOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    startProcedure(r, DisTim, [] {
        DTI.ANS = 12;
        GLO.TMP_ID = kYear;
    }, UPDATEDISTIM, 1);
    EXPECT_EQ(messages(r), (V{readOnly}));
    EXPECT_TRUE(GLO.TMP_ID == 0);
    startCopy(r, 12, kYear);
    EXPECT_EQ(messages(r), (V{readOnly}));
    EXPECT_TRUE(GLO.TMP_ID == 0 && GLO.TMP_ID_1 == 0);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(office.hoursRows().size(), 4u);
}

// The copy's rows are added in one transaction: a failure half-way (an injected one, and a category
// another station gave the target meanwhile) leaves none of them.
TEST_F(Hours, ACopyThatFailsHalfWayLeavesNothing) {
    const V before = office.hoursRows();
    static std::atomic<int> adds{0};
    adds = 0;
    setCopyAdd([](rv::storage::Table& t, int, const std::function<void()>& setId) {
        setId();
        return ++adds == 2 ? rv::err::AccessDenied : t.add();
    });
    startCopy(r, 30, kYear);
    auto w = r.window("Hent disponible timer");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.tick("Vanlig tid", true).tick("Ferie", true).press("&OK");
    EXPECT_EQ(messages(r), (V{" En eller flere poster kunne ikke opprettes. Sjekk dette.|Ingen poster er hentet."}));
    setCopyAdd(nullptr);
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(office.hoursRows(), before);

    startCopy(r, 30, kYear);
    w = r.window("Hent disponible timer");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.tick("Vanlig tid", true).tick("Ferie", true);
    rv::storage::testing::Child other([](rv::storage::testing::Child& self) {
        rvint::TableUse use{DisTim};
        DisTim.table().clearRecord();
        DTI.ID = 50;
        DTI.ANS = 30;
        DTI.AAR = kYear;
        DTI.KAT = 40;
        self.signalParent(DisTim.table().add() == 0 ? 'a' : 'f');
        rv::storage::closeThreadStorage();
    }, rv::storage::testing::Child::Station::Thread);
    ASSERT_EQ(other.waitForChild(), 'a');
    other.wait();
    w.press("&OK");
    EXPECT_EQ(messages(r), (V{" En eller flere poster kunne ikke opprettes. Sjekk dette.|Ingen poster er hentet."}));
    V after = before;
    after.push_back("30 " + std::to_string(kYear) + " 40 #50 0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(office.hoursRows(), after) << "the other station's row alone";
}

}  // namespace
}  // namespace rvbudget::testing
