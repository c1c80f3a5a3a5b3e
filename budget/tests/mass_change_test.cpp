// The mass change of budget lines: the checks of OK in their order, the selection, the changes in
// their order with the figure's rounding, the clash search over the stored lines and the run's own
// entries, the deletion, and each run as one transaction that a failed write leaves undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/line_runs.h"
#include "budget/tests/budget_office.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"

namespace rvbudget::testing {
namespace {

constexpr const char* kTitle = "Masseendring budsjettlinjer";
constexpr const char* kAskChange = "Vil du endre budsjettlinjer?";
constexpr const char* kAskDelete = "Du har angitt at budsjettlinjer skal slettes.|Sletting kan ikke reverseres.|Vil du fortsette?";
constexpr const char* kCount = " post(er) kunne ikke endres. |Dette skyldes sannsynligvis konflikt med andre registrerte poster.";

// The window's entries and spins in the order they are declared.
enum EntryNo { EmployeeFrom = 1, EmployeeTo, AssignmentFrom, AssignmentTo, Percent, Quantity, OldAns, NewAns, OldOpp, NewOpp };
enum SpinNo { YearFrom = 1, PeriodFrom, YearTo, PeriodTo, OldYear, OldPeriod, NewYear, NewPeriod };

void startMassChange(Robot& r, long version, long employee = 0, long assignment = 0) {
    r.start([=] {
        GLO.TMP_GUID = version;
        GLO.TMP_ID = employee;
        GLO.TMP_ID_1 = assignment;
        ENDRE_BULWIN();
    });
}

// A write that fails at the n-th put or erase of a run (counted from 1).
int failAt = 0, writes = 0;
int failingWrite(rv::storage::Table& t, bool remove) {
    if (++writes == failAt) return rv::failWith(90, "BudLin");
    return remove ? t.erase() : t.put();
}

class MassChange : public ::testing::Test {
protected:
    void SetUp() override {
        office.assignment(7000, 200, "Passivt", 20, 0, "P");
        office.assignment(7100, 200, "Arkivert", 20, 0, "F");
        office.assignment(7200, 200, "Ukjent status", 20, 0, "X");
        office.version({301, "EO", "Timer", "AO", "A", 2025});
        office.version({302, "EB", "Kroner", "AO", "B", 2025});
        office.version({303, "E1", "Bare ansatte", "A", "A", 2025});
        line({1, 301, 2025, 3, 20, 5000, "7.30"});
        line({2, 301, 2025, 3, 12, 5000, "7.80"});
        line({3, 301, 2025, 4, 20, 5000, "4"});
        line({4, 301, 2025, 3, 20, 6000, "-1.10", false});
        line({5, 302, 2025, 3, 20, 5000, "0", true, "", "1234"});
        line({6, 302, 2025, 4, 12, 6000, "0", true, "", "-55.50"});
    }
    void TearDown() override { setRowWriter(nullptr); }

    // A line as the line form stores it: with its assignment's customer.
    void line(const LineRow& l) { office.line(l, l.assignment == 5000 ? 100 : l.assignment == 6000 ? 200 : 0); }

    // "Bytte år/periode" from one year and period to another, and "Bytte person".
    static void movePeriod(Robot::WindowRef& w, int fromYear, int fromPeriod, int toYear, int toPeriod) {
        w.tick("Bytte år/periode", true)
            .type(spin(w, OldYear), std::to_string(fromYear))
            .type(spin(w, OldPeriod), std::to_string(fromPeriod))
            .type(spin(w, NewYear), std::to_string(toYear))
            .type(spin(w, NewPeriod), std::to_string(toPeriod));
    }
    static void movePerson(Robot::WindowRef& w, int from, int to) {
        w.tick("Bytte person", true).type(entry(w, OldAns), std::to_string(from)).type(entry(w, NewAns), std::to_string(to));
    }

    Robot::WindowRef open(long version, long employee = 0, long assignment = 0) {
        startMassChange(r, version, employee, assignment);
        auto w = r.window(kTitle);
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    static rv::ui::Control* entry(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Entry, n); }
    static bool usable(rv::ui::Control* c) {
        rv::RuntimeLock::Hold gui;
        return c && c->usable();
    }
    static rv::ui::Control* spin(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Spin, n); }

    // OK, the question answered Yes; the messages after it, answered OK.
    V confirm(Robot::WindowRef& w, const char* question = kAskChange) {
        w.press("&OK");
        auto m = r.nextMessage();
        EXPECT_TRUE(m.ok());
        if (!m.ok()) return {};
        EXPECT_EQ(m.text(), question);
        EXPECT_EQ(m.buttons(), button::Yes | button::No);
        m.answer(button::Yes);
        return messages(r);
    }

    // The stored lines of a version with their customers and changer: "year/period employee
    // assignment customer quantity amount active changed-by".
    V stored(long version) {
        V out;
        rvframe::testing::eachRecord(BudLin, BudLin_Fields::BUL_IDKey, [&] {
            if (rv::Dec(BUL.BUV_ID) != rv::Dec(version)) return;
            out.push_back(std::to_string(BUL.AAR) + "/" + std::to_string(BUL.PERIODE) + " " + std::to_string(BUL.ANS_ID) + " " +
                          rv::Dec(BUL.OPP_ID).toString() + " k" + std::to_string(BUL.KUN_ID) + " " + rv::Dec(BUL.ANTALL).toString() +
                          " " + rv::Dec(BUL.BELOP).toString() + " " + BUL.AKTIV.clip() + " e" + std::to_string(BUL.ENDRETAV));
        });
        return out;
    }

    BudgetOffice office;
    Robot r;
};

TEST(MassChangeFigures, APercentageIsRoundedToTwoPlacesThenToHalfUnitsOrToWholeUnits) {
    struct Case {
        const char* figure;
        const char* percent;
        bool quantity;
        const char* result;
    };
    const Case cases[] = {
        {"7.30", "0", true, "7.50"},     {"7.80", "0", true, "8.00"},   {"7.24", "0", true, "7.00"},
        {"7.25", "0", true, "7.50"},     {"7.74", "0", true, "7.50"},   {"7.75", "0", true, "8.00"},
        {"7.00", "0", true, "7.00"},     {"0.20", "0", true, "0.00"},   {"-1.10", "0", true, "-1.10"},
        {"10", "12.5", true, "11.50"},   // 11.25: to the half
        {"3.33", "0.15", true, "3.50"},  // 3.334995 to two places 3.33, then the half
        {"3.33", "22.56", true, "4.00"},  // 4.081248 is 4.08 (not cut to 4.08 by chance: 4.0812)
        {"0.99", "50", true, "1.50"},     // 1.485 rounded half away from zero is 1.49, then the half
        {"1234.00", "10", false, "1357.00"},
        {"1234.00", "-10", false, "1111.00"},  // 1110.60
        {"5.00", "10", false, "6.00"},          // 5.50: half away from zero
        {"-5.00", "10", false, "-6.00"},        // -5.50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.figure) + " " + c.percent + "%");
        EXPECT_EQ(percentChange(*rv::Dec::parse(c.figure), *rv::Dec::parse(c.percent), c.quantity).toFixed(2), c.result);
    }
}

// The first check that fails is told with its icon, and the window stays open; nothing is changed.
TEST_F(MassChange, TheChecksOfOkInTheirOrder) {
    using Icon = rv::ui::Icon;
    struct Case {
        const char* what;
        std::function<void(Robot::WindowRef&)> fill;
        const char* text;
        Icon icon;
    };
    const std::vector<Case> cases = {
        {"period to before from",
         [](auto& w) { w.tick("Begrens linjer", true).type(spin(w, PeriodFrom), "5").type(spin(w, PeriodTo), "4"); },
         " Til-verdien kan ikke være lavere enn Fra-verdien.", Icon::Information},
        {"employee to of 0", [](auto& w) { w.tick("Begrens linjer", true).type(entry(w, EmployeeTo), "0"); },
         " Til-verdien kan ikke være lavere enn Fra-verdien.", Icon::Information},
        {"nothing to change", [](auto&) {}, " Det er ikke angitt hva som skal endres", Icon::Exclamation},
        {"no new person", [](auto& w) { w.tick("Bytte person", true).type(entry(w, OldAns), "20"); },
         " Endring av ansatt er ikke angitt riktig.", Icon::Exclamation},
        {"the same person",
         [](auto& w) { movePerson(w, 20, 20); },
         " Fra og Til person er angitt med samme verdi.", Icon::Exclamation},
        {"no old assignment", [](auto& w) { w.tick("Bytte Oppdrag", true).type(entry(w, NewOpp), "6000"); },
         " Endring av Oppdrag er ikke angitt riktig.", Icon::Exclamation},
        {"the same assignment",
         [](auto& w) { w.tick("Bytte Oppdrag", true).type(entry(w, OldOpp), "5000").type(entry(w, NewOpp), "5000"); },
         " Fra og Til Oppdrag er angitt med samme verdi.", Icon::Exclamation},
        {"a passive assignment",
         [](auto& w) { w.tick("Bytte Oppdrag", true).type(entry(w, OldOpp), "5000").type(entry(w, NewOpp), "7000"); },
         " Til Oppdrag er satt passiv, og kan ikke benyttes.", Icon::Exclamation},
        {"an archived assignment",
         [](auto& w) { w.tick("Bytte Oppdrag", true).type(entry(w, OldOpp), "5000").type(entry(w, NewOpp), "7100"); },
         " Til Oppdrag er arkivert, og kan ikke benyttes.", Icon::Exclamation},
        {"another status",
         [](auto& w) { w.tick("Bytte Oppdrag", true).type(entry(w, OldOpp), "5000").type(entry(w, NewOpp), "7200"); },
         " Til Oppdrag har status 'X', og kan ikke benyttes.", Icon::Exclamation},
    };
    const V before = stored(301);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open(301);
        c.fill(w);
        r.settle();
        w.press("&OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caption(), "MELDING");
        EXPECT_EQ(m.icon(), c.icon);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows(), V{kTitle});
        if (c.icon == Icon::Information) {
            EXPECT_EQ(focused(w), spin(w, YearFrom));
        }
        w.press("&Avbryt");
        r.settle();
    }
    EXPECT_EQ(stored(301), before);
}

// An assignment number that does not exist opens the list; no choice leaves it, and OK refuses it.
TEST_F(MassChange, AnUnknownNewAssignmentIsRefused) {
    auto w = open(301);
    w.tick("Bytte Oppdrag", true).type(entry(w, OldOpp), "5000").type(entry(w, NewOpp), "4242");
    auto list = r.window("Oppdragsoversikt....");
    ASSERT_TRUE(list.ok()) << r.lastError();
    list.close();
    r.settle();
    EXPECT_EQ(focused(w), entry(w, NewOpp));
    w.press("&OK");
    EXPECT_EQ(messages(r), V{" Til Oppdrag finnes ikke."});
    w.press("&Avbryt");
}

// The question answered No, or Avbryt, changes nothing and (No) keeps the window open.
TEST_F(MassChange, NoAndCancelChangeNothing) {
    const V before = stored(301);
    auto w = open(301);
    w.tick("Endre antall", true);
    w.press("&OK");
    EXPECT_EQ(messages(r, button::No), V{kAskChange});
    EXPECT_EQ(r.openWindows(), V{kTitle});
    w.choose("Slette linjer").press("&OK");
    EXPECT_EQ(messages(r, button::No), V{kAskDelete});
    w.press("&Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(stored(301), before);
}

// The figure check follows the version's type, the person and assignment checks its levels; the
// groups show with their checks.
TEST_F(MassChange, TheControlsFollowTheVersionAndTheChecks) {
    auto w = open(303);
    EXPECT_TRUE(w.find("Endre antall"));
    EXPECT_TRUE(w.enabled("Bytte person"));
    EXPECT_FALSE(w.enabled("Bytte Oppdrag"));
    EXPECT_FALSE(usable(spin(w, YearFrom)));
    EXPECT_FALSE(usable(spin(w, OldYear)));
    w.tick("Begrens linjer", true).tick("Bytte år/periode", true);
    r.settle();
    EXPECT_TRUE(usable(spin(w, YearFrom)));
    EXPECT_TRUE(usable(spin(w, OldYear)));
    w.tick("Endre antall", true);
    r.settle();
    EXPECT_TRUE(usable(entry(w, Percent)));
    EXPECT_FALSE(usable(entry(w, Quantity)));
    w.choose("Mengde");
    r.settle();
    EXPECT_FALSE(usable(entry(w, Percent)));
    EXPECT_TRUE(usable(entry(w, Quantity)));
    w.choose("Slette linjer");
    r.settle();
    EXPECT_FALSE(usable(w.find("Bytte person")));
    w.press("&Avbryt");
    r.settle();
    auto b = open(302);
    EXPECT_TRUE(b.find("Endre beløp"));
    EXPECT_FALSE(b.find("Endre antall"));
    b.press("&Avbryt");
}

// A percentage of 0 rounds every quantity to half units (a negative one keeps its hundredths), and
// every line counts as changed.
TEST_F(MassChange, APercentageOfNothingRoundsEveryQuantityToHalfUnits) {
    GLO.LogAns = 20;
    auto w = open(301);
    w.tick("Endre antall", true);
    EXPECT_EQ(confirm(w), V{});
    EXPECT_EQ(stored(301), (V{"2025/3 20 5000 k100 7.5 0 1 e20", "2025/3 12 5000 k100 8 0 1 e20", "2025/4 20 5000 k100 4 0 1 e20",
                              "2025/3 20 6000 k200 -1.1 0 0 e20"}));
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(MassChange, AnAmountVersionsPercentageAndQuantity) {
    {
        auto w = open(302);
        w.tick("Endre beløp", true).type(entry(w, Percent), "10");
        EXPECT_EQ(confirm(w), V{});
        EXPECT_EQ(stored(302), (V{"2025/3 20 5000 k100 0 1357 1 e12", "2025/4 12 6000 k200 0 -61 1 e12"}));
    }
    auto w = open(302);
    w.tick("Endre beløp", true).choose("Mengde").type(entry(w, Quantity), "-0.55");
    EXPECT_EQ(confirm(w), V{});
    EXPECT_EQ(stored(302), (V{"2025/3 20 5000 k100 0 1356.45 1 e12", "2025/4 12 6000 k200 0 -61.55 1 e12"}));
}

// Moving period 3 to period 4 where the same active combination is there leaves that line and
// counts it; an inactive stored line does not clash, and the lines of other periods stay.
TEST_F(MassChange, AMoveOntoAnActiveCombinationIsCounted) {
    auto w = open(301);
    movePeriod(w, 2025, 3, 2025, 4);
    EXPECT_EQ(confirm(w), V{"1" + std::string(kCount)});
    EXPECT_EQ(stored(301), (V{"2025/3 20 5000 k100 7.3 0 1 e0", "2025/4 12 5000 k100 7.8 0 1 e12", "2025/4 20 5000 k100 4 0 1 e0",
                              "2025/4 20 6000 k200 -1.1 0 0 e12"}));
}

// Two lines of one run that would end with one active combination: the first is moved, the second
// is counted (the stored lines alone would let both be written).
TEST_F(MassChange, TwoEntriesOfOneRunWithOneCombinationAreNotBothWritten) {
    auto w = open(301);
    movePeriod(w, 2025, 4, 2025, 5);
    movePerson(w, 12, 20);
    // Line 2 (12, period 3) becomes 20 in period 3, where line 1 is: counted. Line 3 (20, period 4)
    // moves to period 5.
    EXPECT_EQ(confirm(w), V{"1" + std::string(kCount)});
    EXPECT_EQ(stored(301), (V{"2025/3 20 5000 k100 7.3 0 1 e0", "2025/3 12 5000 k100 7.8 0 1 e0", "2025/5 20 5000 k100 4 0 1 e12",
                              "2025/3 20 6000 k200 -1.1 0 0 e0"}));

    // Now two lines that only the run makes equal: 12's line of period 3 to 20 and period 5.
    line({7, 301, 2025, 3, 12, 6000, "2"});
    line({8, 301, 2025, 5, 20, 6000, "3"});  // id 8 after 7: the second of the run
    auto again = open(301);
    again.tick("Begrens linjer", true)
        .type(spin(again, YearFrom), "2025")
        .type(spin(again, PeriodFrom), "3")
        .type(spin(again, YearTo), "2025")
        .type(spin(again, PeriodTo), "5")
        .type(entry(again, AssignmentFrom), "6000")
        .type(entry(again, AssignmentTo), "6000");
    movePeriod(again, 2025, 3, 2025, 6);
    movePerson(again, 12, 20);
    // Line 4 (inactive, 20/6000, period 3) moves to period 6; line 7 (12/6000, period 3) becomes
    // 20/6000 in period 6 too: active, and no stored line there. Line 8 has no change that applies.
    EXPECT_EQ(confirm(again), V{});
    // The inactive line does not block an active one: both are written.
    V lines = stored(301);
    EXPECT_EQ(lines[3], "2025/6 20 6000 k200 -1.1 0 0 e12");
    EXPECT_EQ(lines[4], "2025/6 20 6000 k200 2 0 1 e12");

    // A third active one onto the same combination from one run: the second of the run is counted.
    line({9, 301, 2025, 7, 12, 6000, "1"});
    line({10, 301, 2025, 7, 30, 6000, "1"});
    auto third = open(301);
    movePeriod(third, 2025, 7, 2025, 8);
    movePerson(third, 30, 12);
    EXPECT_EQ(confirm(third), V{"1" + std::string(kCount)});
    lines = stored(301);
    EXPECT_EQ(lines[6], "2025/8 12 6000 k200 1 0 1 e12");
    EXPECT_EQ(lines[7], "2025/7 30 6000 k200 1 0 1 e0");
}

// The moved lines take the new assignment's customer.
TEST_F(MassChange, TheNewAssignmentBringsItsCustomer) {
    auto w = open(301);
    w.tick("Bytte Oppdrag", true).type(entry(w, OldOpp), "6000").type(entry(w, NewOpp), "5000");
    EXPECT_EQ(confirm(w), V{"1" + std::string(kCount)});  // line 4 would meet line 1 (active): counted
    // Inactive line 4 is the only 6000 line; it meets active line 1 in period 3.
    EXPECT_EQ(stored(301)[3], "2025/3 20 6000 k200 -1.1 0 0 e0");
    line({11, 301, 2025, 9, 20, 6000, "2"});
    auto again = open(301);
    again.tick("Bytte Oppdrag", true).type(entry(again, OldOpp), "6000").type(entry(again, NewOpp), "5000");
    EXPECT_EQ(confirm(again), V{"1" + std::string(kCount)});
    EXPECT_EQ(stored(301)[4], "2025/9 20 5000 k100 2 0 1 e12");
}

// Without "Begrens linjer" every line of the version goes, active or not, and no other version's.
TEST_F(MassChange, DeletingWithoutLimitsTakesEveryLineOfTheVersion) {
    auto w = open(301);
    w.choose("Slette linjer");
    EXPECT_EQ(confirm(w, kAskDelete), V{});
    EXPECT_EQ(stored(301), V{});
    EXPECT_EQ(stored(302).size(), 2u);
}

// The limits: year and period compared year first, employee and assignment ranges.
TEST_F(MassChange, TheLimitsSelectTheLines) {
    line({12, 301, 2024, 12, 20, 5000, "1"});
    line({13, 301, 2026, 1, 20, 5000, "1"});
    auto w = open(301);
    w.choose("Slette linjer").tick("Begrens linjer", true);
    w.type(spin(w, YearFrom), "2024").type(spin(w, PeriodFrom), "12").type(spin(w, YearTo), "2025").type(spin(w, PeriodTo), "3");
    w.type(entry(w, EmployeeFrom), "20").type(entry(w, EmployeeTo), "30");
    EXPECT_EQ(confirm(w, kAskDelete), V{});
    EXPECT_EQ(stored(301), (V{"2025/3 12 5000 k100 7.8 0 1 e0", "2025/4 20 5000 k100 4 0 1 e0", "2026/1 20 5000 k100 1 0 1 e0"}));
}

// A fixed employee presets the ranges and locks them; the year and period still apply, preset to
// last year and this month.
TEST_F(MassChange, AFixedEmployeeLocksTheRangesButNotThePeriods) {
    const int32_t now = rv::today();
    const int lastYear = rv::yearOf(now) - 1, month = rv::monthOf(now);
    line({14, 301, lastYear, month, 20, 5000, "1"});
    line({15, 301, lastYear, month, 12, 6000, "1"});
    auto w = open(301, 20);
    EXPECT_EQ(w.shown("Begrens linjer"), "1");
    EXPECT_FALSE(w.enabled("Begrens linjer"));
    EXPECT_FALSE(w.enabled(entry(w, EmployeeFrom)));
    EXPECT_FALSE(w.enabled(entry(w, EmployeeTo)));
    EXPECT_TRUE(w.enabled(entry(w, AssignmentFrom)));
    EXPECT_EQ(trimmed(w.shown(entry(w, EmployeeTo))), "20");
    EXPECT_EQ(trimmed(w.shown(spin(w, YearFrom))), std::to_string(lastYear));
    EXPECT_EQ(trimmed(w.shown(entry(w, OldAns))), "20");
    w.choose("Slette linjer");
    EXPECT_EQ(confirm(w, kAskDelete), V{});
    EXPECT_EQ(stored(301).size(), 5u) << "only the fixed employee's line of last year's month";
    EXPECT_EQ(GLO.TMP_ID, 0);

    auto a = open(301, 0, 5000);
    EXPECT_FALSE(a.enabled(entry(a, AssignmentFrom)));
    EXPECT_TRUE(a.enabled(entry(a, EmployeeFrom)));
    EXPECT_EQ(trimmed(a.shown(entry(a, OldOpp))), "5000");
    a.press("&Avbryt");
}

// A failed write at the last line of a change or a delete rolls the whole run back and is told.
TEST_F(MassChange, AFailedLastWriteLeavesEveryLineAsBefore) {
    const V before = stored(301);
    struct Case {
        const char* what;
        int writes;  // the run's writes: the last one fails
        std::function<void(Robot::WindowRef&)> fill;
        const char* question;
        const char* nothingDone;
    };
    const Case cases[] = {
        {"change", 4, [](auto& w) { w.tick("Endre antall", true); }, kAskChange, " Ingen budsjettlinjer er endret."},
        {"delete", 4, [](auto& w) { w.choose("Slette linjer"); }, kAskDelete, " Ingen budsjettlinjer er slettet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writes = 0;
        failAt = c.writes;
        setRowWriter(failingWrite);
        auto w = open(301);
        c.fill(w);
        const V told = confirm(w, c.question);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_NE(told[0].find("BudLin"), std::string::npos) << told[0];
        EXPECT_EQ(told[1], c.nothingDone);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(stored(301), before);
    }
}

TEST_F(MassChange, AReadOnlyUserGetsTheMessageAndNoWindow) {
    GLO.ReadOnly = 1;
    startMassChange(r, 301, 20);
    const V told = messages(r);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(GLO.TMP_ID, 0);
}

}  // namespace
}  // namespace rvbudget::testing
