// Fetching a budget basis: the steps and their checks, the versions offered, the previous-id
// proposal, the new values, the basis from another version and from the registered time, the
// clash marks (the stored lines of the target and the list's own entries), "&Slett", and the adds
// of "&Fullfør" in one transaction.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/tests/budget_office.h"
#include "data/integrity/helpers.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"

namespace rvbudget::testing {
namespace {

constexpr const char* kTitle = "Hente budsjettgrunnlag";
constexpr const char* kHasErrors = " Grunnlaget inneholder linjer med feil. Rett feilene, og prøv på nytt";

enum EntryNo { EmployeeFrom = 1, EmployeeTo, AssignmentFrom, AssignmentTo, NewYear, NewPeriod, NewAns, NewOpp };
enum SpinNo { YearFrom = 1, PeriodFrom, YearTo, PeriodTo, AddYears };

int addsLeft = -1;  // the add that fails, counted down; -1 none
int failingAdd(rv::storage::Table& t, int key, const std::function<void()>& setId) {
    if (addsLeft >= 0 && addsLeft-- == 0) return rv::failWith(90, "BudLin");
    return rvint::addWithFreshId(t, key, setId);
}

class Fetch : public ::testing::Test {
protected:
    void SetUp() override {
        office.assignment(8000, 200, "Revisjon Dahl 2026", 30, 0);
        office.version({401, "B26", "Budsjett 2026", "AO", "A", 2026});
        office.version({402, "B25", "Budsjett 2025", "AO", "A", 2025});
        office.version({403, "E25", "Ansatte 2025", "A", "A", 2025});
        office.version({404, "K26", "Kroner 2026", "AO", "B", 2026});
        office.version({405, "X25", "Passiv 2025", "AO", "A", 2025, false});
        office.line({1, 402, 2025, 3, 20, 5000, "7.50"}, 100);
        office.line({2, 402, 2025, 4, 12, 6000, "2"}, 200);
        office.line({3, 402, 2025, 4, 20, 5000, "1", false}, 100);
        office.line({4, 401, 2026, 3, 20, 5000, "3", false}, 100);  // an inactive line of the target
        // The registered time of 2025: period 5 of employee 20 on 5000 in every kind, period 6 of
        // employee 12 on 6000, period 7 outside the ranges the tests give.
        long id = 1;
        for (auto [kind, hours, activity] : std::vector<std::tuple<const char*, const char*, int>>{
                 {"V", "2", 1}, {"V", "3", 2}, {"M", "1", 1}, {"O", "1", 1}, {"F", "4", 1}, {"S", "8", 1}, {"R", "8", 1},
                 {"A", "2", 1}, {"K", "1", 9}, {"X", "0.25", 1}})
            office.transaction(id++, 2025, 5, 20, 100, 5000, kind, hours, 100, activity);
        office.transaction(id++, 2025, 6, 12, 200, 6000, "V", "1.5");
        office.transaction(id++, 2025, 7, 20, 100, 5000, "V", "9");
    }
    void TearDown() override { setCopyAdd(nullptr); }

    // The assignment's previous id (OPP:OPPGMLNR), as a copied assignment gets it.
    void previousId(long assignment, const char* previous) {
        rvint::TableUse use{OPPDRAG};
        OPP.OPPDRAGNR = assignment;
        ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        OPP.OPPGMLNR = previous;
        ASSERT_EQ(OPPDRAG.table().put(), 0);
    }

    Robot::WindowRef open(long version, long employee = 0, long assignment = 0) {
        r.start([=] {
            GLO.TMP_GUID = version;
            GLO.TMP_ID = employee;
            GLO.TMP_ID_1 = assignment;
            HENT_BULWIN();
        });
        auto w = r.window(kTitle);
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    static rv::ui::Control* entry(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Entry, n); }
    static rv::ui::Control* spin(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Spin, n); }
    static rv::ui::Control* versions(const Robot::WindowRef& w) { return w.findKind(ControlKind::DropList); }
    static std::string step(const Robot::WindowRef& w) { return shownOf(w.findKind(ControlKind::Sheet)); }
    static bool usable(rv::ui::Control* c) {
        rv::RuntimeLock::Hold gui;
        return c && c->usable();
    }
    static void next(Robot::WindowRef& w) { w.press("&Neste>"); }
    // From step 1 to step 3 with the version of that row of the list as the source.
    void toLimits(Robot::WindowRef& w, int versionRow) {
        next(w);
        w.chooseRow(versions(w), versionRow);
        next(w);
    }
    void range(Robot::WindowRef& w, int yearFrom, int periodFrom, int yearTo, int periodTo) {
        w.type(spin(w, YearFrom), std::to_string(yearFrom)).type(spin(w, PeriodFrom), std::to_string(periodFrom));
        w.type(spin(w, YearTo), std::to_string(yearTo)).type(spin(w, PeriodTo), std::to_string(periodTo));
    }
    // The basis list: "mark active year/period employee assignment quantity amount" per row.
    V basis(const Robot::WindowRef& w) {
        ShownList l = listOf(w);
        V out;
        const V marks = l.column(0), active = l.column(1), years = l.column(2), periods = l.column(3), ans = l.column(4),
                opp = l.column(5), qty = l.column(6), amount = l.column(8);
        for (size_t i = 0; i < years.size(); ++i)
            out.push_back(trimmed(trimmed(marks[i] + " " + active[i]) + " " + trimmed(years[i]) + "/" + trimmed(periods[i]) + " " +
                                  trimmed(ans[i]) + " " + trimmed(opp[i]) + " " + trimmed(qty[i]) + " " + trimmed(amount[i])));
        return out;
    }
    // The stored lines of a version: "year/period employee assignment kcustomer quantity amount active".
    V stored(long version) {
        V out;
        rvframe::testing::eachRecord(BudLin, BudLin_Fields::BUL_DatoKey, [&] {
            if (rv::Dec(BUL.BUV_ID) != rv::Dec(version)) return;
            out.push_back(std::to_string(BUL.AAR) + "/" + std::to_string(BUL.PERIODE) + " " + std::to_string(BUL.ANS_ID) + " " +
                          rv::Dec(BUL.OPP_ID).toString() + " k" + std::to_string(BUL.KUN_ID) + " " + rv::Dec(BUL.ANTALL).toString() +
                          " " + rv::Dec(BUL.BELOP).toString() + " '" + BUL.AKTIV.clip() + "'");
        });
        return out;
    }

    BudgetOffice office;
    Robot r;
};

// The versions offered are the active ones of the target's type, by year; one on other levels is
// refused; step 2 needs a version, step 5 a list without errors; Tilbake and Fullfør as the steps go.
TEST_F(Fetch, TheStepsAndTheirChecks) {
    auto w = open(401);
    EXPECT_EQ(step(w), "1. Velkommen");
    EXPECT_FALSE(w.enabled("<&Tilbake"));
    EXPECT_FALSE(w.visible("&Fullfør"));
    next(w);
    EXPECT_EQ(step(w), "2. Angi kilde");
    {
        rv::RuntimeLock::Hold gui;
        V offered;
        for (const auto& row : static_cast<rv::ui::DropList*>(versions(w))->rows()) offered.push_back(row.columns[1]);
        EXPECT_EQ(offered, (V{"B25", "E25", "B26"}));
    }
    next(w);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Budsjettversjon må angis");
    EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(focused(w), versions(w));
    w.chooseRow(versions(w), 2);
    EXPECT_EQ(messages(r), V{" Angitt budsjett er ikke på samme nivå, og kan ikke benyttes."});
    next(w);
    EXPECT_EQ(messages(r), V{" Budsjettversjon må angis"});
    w.choose("Registrerte timer");
    EXPECT_FALSE(usable(versions(w)));
    w.choose("Annet budsjettgrunnlag");
    w.chooseRow(versions(w), 1);
    next(w);
    EXPECT_EQ(step(w), "3. Seleksjon");
    EXPECT_TRUE(usable(w.find("Begrens grunnlag")));
    EXPECT_FALSE(usable(spin(w, YearFrom)));
    w.tick("Begrens grunnlag", true);
    range(w, 2025, 5, 2025, 4);
    next(w);
    EXPECT_EQ(messages(r), V{" Til-verdien kan ikke være lavere enn Fra-verdien."});
    range(w, 2030, 1, 2030, 12);  // nothing there
    next(w);
    EXPECT_EQ(step(w), "4. Ny verdier + hent");
    next(w);
    EXPECT_EQ(basis(w), V{});
    next(w);
    EXPECT_EQ(messages(r), V{" Ingen poster å oppdatere"});
    EXPECT_EQ(step(w), "5. BUL_Queue");
    w.press("<&Tilbake");
    EXPECT_EQ(step(w), "4. Ny verdier + hent");
    w.press("&Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(stored(401).size(), 1u);
}

// Last year's budget shifted a year: the line that meets the target's inactive line is marked and
// blocks Neste until it is removed; going back and forward again builds the list anew.
TEST_F(Fetch, LastYearsBudgetShiftedAYear) {
    auto w = open(401);
    toLimits(w, 1);
    next(w);
    EXPECT_EQ(w.shown("Aktiv:"), "Ingen endring");  // "Ingen endring" for another version
    w.tick("Forskyv år i budsjettlinjer", true);
    EXPECT_TRUE(w.find("Forskyv år i budsjettlinjer med"));
    EXPECT_TRUE(usable(spin(w, AddYears)));
    EXPECT_FALSE(usable(entry(w, NewYear)));
    next(w);
    EXPECT_EQ(basis(w), (V{"Feil 1 2026/3 20 5000 7,50", "1 2026/4 12 6000 2,00"}));
    EXPECT_EQ(listOf(w).icons(), (std::vector<int>{1, 2}));
    next(w);
    EXPECT_EQ(messages(r), V{kHasErrors});
    w.chooseRow(listOf(w).list, 1).press("&Slett");
    EXPECT_EQ(messages(r, button::No), V{"Vil du slette denne posten?"});
    EXPECT_EQ(basis(w).size(), 2u);
    w.press("&Slett");
    EXPECT_EQ(messages(r, button::Yes), V{"Vil du slette denne posten?"});
    EXPECT_EQ(basis(w), (V{"1 2026/4 12 6000 2,00"}));
    w.press("<&Tilbake");
    next(w);
    EXPECT_EQ(basis(w).size(), 2u) << "built anew";
    w.chooseRow(listOf(w).list, 1).press("&Slett");
    messages(r, button::Yes);
    next(w);
    EXPECT_EQ(step(w), "6. Avslutning");
    EXPECT_FALSE(w.visible("&Neste>"));
    w.press("&Fullfør");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(stored(401), (V{"2026/3 20 5000 k100 3 0 '0'", "2026/4 12 6000 k200 2 0 '1'"}));
}

// Two entries that only the list makes equal (two active lines of one combination on two dates):
// the second is marked, and removing the first clears it.
TEST_F(Fetch, TwoEntriesOfOneCombinationAreMarked) {
    office.line({5, 402, 2025, 9, 30, 6000, "1"}, 200, rv::makeDate(1, 9, 2025));
    office.line({6, 402, 2025, 9, 30, 6000, "2"}, 200, rv::makeDate(15, 9, 2025));
    auto w = open(401);
    toLimits(w, 1);
    w.tick("Begrens grunnlag", true);
    range(w, 2025, 9, 2025, 9);
    next(w);
    w.type(entry(w, NewYear), "2026");
    next(w);
    EXPECT_EQ(basis(w), (V{"1 2026/9 30 6000 1,00", "Feil 1 2026/9 30 6000 2,00"}));
    w.chooseRow(listOf(w).list, 1).press("&Slett");
    messages(r, button::Yes);
    EXPECT_EQ(basis(w), (V{"1 2026/9 30 6000 2,00"}));
    next(w);
    w.press("&Fullfør");
    r.settle();
    EXPECT_EQ(stored(401).back(), "2026/9 30 6000 k200 2 0 '1'");
}

// From a new assignment whose previous id is last year's: that assignment is proposed as Fra and Til
// and the new one is used, with its customer; the year shift brings last year's lines into this year.
TEST_F(Fetch, TheNewAssignmentTakesLastYearsLinesWithItsOwnCustomer) {
    previousId(8000, "5000");
    auto w = open(401, 0, 8000);
    toLimits(w, 1);
    EXPECT_FALSE(usable(w.find("Begrens grunnlag")));
    EXPECT_TRUE(usable(spin(w, YearFrom)));
    EXPECT_EQ(trimmed(w.shown(entry(w, AssignmentFrom))), "5000");
    EXPECT_EQ(trimmed(w.shown(entry(w, AssignmentTo))), "5000");
    EXPECT_TRUE(w.find("Vennligst angi samme verdi for Oppdrag i feltene Fra og Til. Tidligere ID fra Oppdrag er foreslått."));
    range(w, 2025, 1, 2025, 12);
    w.type(entry(w, AssignmentTo), "6000");
    next(w);
    EXPECT_EQ(messages(r), V{" Det må angis samme verdi i Til og Fra for Oppdrag."});
    EXPECT_EQ(focused(w), entry(w, AssignmentFrom));
    w.type(entry(w, AssignmentTo), "5000");
    next(w);
    EXPECT_FALSE(w.enabled(entry(w, NewOpp)));
    EXPECT_EQ(trimmed(w.shown(entry(w, NewOpp))), "8000");
    EXPECT_FALSE(usable(entry(w, NewYear))) << "the range is more than one period";
    w.tick("Forskyv år i budsjettlinjer", true);
    next(w);
    EXPECT_EQ(basis(w), (V{"1 2026/3 20 8000 7,50"}));
    next(w);
    w.press("&Fullfør");
    r.settle();
    EXPECT_EQ(stored(401), (V{"2026/3 20 5000 k100 3 0 '0'", "2026/3 20 8000 k200 7.5 0 '1'"}));
}

// A previous id that is not a plain number proposes nothing; the note asks for one value.
TEST_F(Fetch, APreviousIdThatIsNoNumberProposesNothing) {
    previousId(8000, "A-5000");
    auto w = open(401, 0, 8000);
    toLimits(w, 1);
    EXPECT_EQ(trimmed(w.shown(entry(w, AssignmentFrom))), "1");
    EXPECT_TRUE(w.find("Vennligst angi samme verdi for Oppdrag i feltene Fra og Til"));
    w.press("&Avbryt");
}

// The registered time summed per year, period, employee, customer and assignment: the kinds as
// checked, sickness, time off in lieu and expenses never; hours for a quantity version, amounts for
// an amount version; the lines active, or blank with "Ikke aktiv".
TEST_F(Fetch, TheRegisteredTimeSummedByKind) {
    struct Case {
        long version;
        bool holiday;
        const char* active;  // the radio chosen on step 4, or nullptr
        V rows;
    };
    const Case cases[] = {
        {401, false, nullptr, {"1 2025/5 20 5000 7,25", "1 2025/6 12 6000 1,50"}},  // V 5, M 1, O 1, the unknown kind 0.25
        {401, true, "Ikke aktiv", {"2025/5 20 5000 11,25", "2025/6 12 6000 1,50"}},
        {404, false, nullptr, {"1 2025/5 20 5000 725,00", "1 2025/6 12 6000 150,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto w = open(c.version);
        next(w);
        w.choose("Registrerte timer");
        next(w);
        EXPECT_FALSE(usable(w.find("Begrens grunnlag")));
        range(w, 2025, 5, 2025, 6);
        if (c.holiday) w.tick("Ferie", true);
        next(w);
        EXPECT_EQ(w.shown("Aktiv:"), "Aktiv");
        EXPECT_FALSE(w.enabled("Ingen endring"));
        if (c.active) w.choose(c.active);
        next(w);
        V rows = basis(w);
        if (c.version == 404) {
            // An amount version: the quantity column is blank, the amount column holds the sums.
            for (auto& row : rows) row.erase(row.find("  "), 1);
        }
        EXPECT_EQ(rows, c.rows);
        w.press("&Avbryt");
        r.settle();
    }
}

// Fullfør: new ids from the id routine, the registration fields; a failed last add leaves nothing
// and is told.
TEST_F(Fetch, FinishAddsEveryLineOrNone) {
    auto run = [&] {
        auto w = open(401);
        next(w);
        w.choose("Registrerte timer");
        next(w);
        range(w, 2025, 5, 2025, 6);
        next(w);
        next(w);
        next(w);
        w.press("&Fullfør");
    };
    setCopyAdd(failingAdd);
    addsLeft = 1;  // the second and last
    run();
    const V told = messages(r);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], " Ingen budsjettlinjer er hentet.");
    EXPECT_EQ(stored(401).size(), 1u);

    addsLeft = -1;
    GLO.LogAns = 20;
    run();
    EXPECT_EQ(messages(r), V{});
    EXPECT_EQ(stored(401), (V{"2025/5 20 5000 k100 7.25 0 '1'", "2025/6 12 6000 k200 1.5 0 '1'", "2026/3 20 5000 k100 3 0 '0'"}));
    std::set<std::string> ids;
    rvframe::testing::eachRecord(BudLin, BudLin_Fields::BUL_IDKey, [&] {
        if (rv::Dec(BUL.BUV_ID) != rv::Dec(401) || BUL.AAR != 2025) return;
        ids.insert(rv::Dec(BUL.ID).toString());
        EXPECT_EQ(BUL.REGAV, 20);
        EXPECT_EQ(BUL.REGDATO, rv::today());
        EXPECT_EQ(rv::Dec(BUL.ID).toString().size(), 15u) << "an id of the id routine";
    });
    EXPECT_EQ(ids.size(), 2u);
}

// With a fixed employee the Fra and Til employee must be one, but may be another employee, whose
// lines are fetched for the fixed one.
TEST_F(Fetch, AFixedEmployeeTakesAnotherEmployeesLines) {
    auto w = open(401, 12);
    toLimits(w, 1);
    EXPECT_TRUE(w.find("Vennligst angi samme verdi for Person i feltene Fra og Til"));
    range(w, 2025, 1, 2025, 12);
    w.type(entry(w, EmployeeFrom), "20").type(entry(w, EmployeeTo), "30");
    next(w);
    EXPECT_EQ(messages(r), V{" Det må angis samme verdi i Til og Fra for Person."});
    EXPECT_EQ(focused(w), entry(w, EmployeeFrom));
    w.type(entry(w, EmployeeTo), "20");
    next(w);
    EXPECT_FALSE(w.enabled(entry(w, NewAns)));
    EXPECT_EQ(trimmed(w.shown(entry(w, NewAns))), "12");
    w.type(entry(w, NewYear), "2026");  // not shown for a range of periods: it does not act
    w.tick("Forskyv år i budsjettlinjer", true);
    next(w);
    EXPECT_EQ(basis(w), (V{"1 2026/3 12 5000 7,50"}));
    w.press("&Avbryt");
}

// A line of the same combination that another station stores before "&Fullfør" is found again
// inside the adds' transaction: nothing is added, and the list shows the clash.
TEST_F(Fetch, FinishChecksTheClashesAgain) {
    auto w = open(401);
    toLimits(w, 1);
    next(w);
    w.type(entry(w, NewYear), "2027");  // hidden without limits: no new year
    w.tick("Forskyv år i budsjettlinjer", true).type(spin(w, AddYears), "2");
    next(w);
    EXPECT_EQ(basis(w), (V{"1 2027/3 20 5000 7,50", "1 2027/4 12 6000 2,00"}));
    next(w);
    office.line({20, 401, 2027, 4, 12, 6000, "9"}, 200);  // another station's
    w.press("&Fullfør");
    EXPECT_EQ(messages(r), V{kHasErrors});
    EXPECT_EQ(step(w), "5. BUL_Queue");
    EXPECT_EQ(basis(w), (V{"1 2027/3 20 5000 7,50", "Feil 1 2027/4 12 6000 2,00"}));
    EXPECT_EQ(stored(401).size(), 2u) << "the target's line and the other station's only";
    w.press("&Avbryt");
}

TEST_F(Fetch, AReadOnlyUserGetsTheMessageAndNoWindow) {
    GLO.ReadOnly = 1;
    r.start([] {
        GLO.TMP_GUID = 401;
        HENT_BULWIN();
    });
    EXPECT_EQ(messages(r).size(), 1u);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(GLO.TMP_GUID, 0);
}

}  // namespace
}  // namespace rvbudget::testing
