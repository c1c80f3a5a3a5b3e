// The budget reports: the window's start, version rule and checks, the budget list, and the four
// grouped formats over one fixture of two years, read from the page model and from a PDF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/reports.h"
#include "budget/tests/budget_office.h"
#include "runtime/report/tests/printed.h"
#include "runtime/base/dates.h"

namespace rvbudget::testing {
namespace {

using rv::report::testing::Printed;

// The window's caption: `open` finds the window by it, and the tests that check the window stays
// open compare the open windows with it.
constexpr const char* kTitle = "Budsjettrapporter";
// One-based places of the spins, in the order `findKind` counts them. Another order of the spins
// in the window needs the same order here, or the tests type a year into a period field.
enum SpinNo { YearFrom = 1, PeriodFrom, YearTo, PeriodTo };

// Every test gets a newly built fixture, so rows, window settings and printed pages do not carry
// over from one test to the next. The usual path is `open`, then settings on the window, then
// `run`, then `body` and `header` on what was printed.
class BudgetReports : public ::testing::Test {
protected:
    // The active lines of version 501 add up to 3+2+1+4+6+1 = 17, the total that most of the
    // expected reports end with. A changed or added row here moves the sums in nearly every test
    // below.
    void SetUp() override {
        // Customer 99999 is what splits "Interne" from "Eksterne". Assignment 9000 must stay its
        // only assignment, because the last test expects the internal list to hold exactly that
        // number.
        office.customer(99999, "Interne", 12, 0);
        office.assignment(9000, 99999, "Intern tid", 12, 0);
        office.version({501, "B1", "Budsjett to år", "AO", "A", 2025});
        office.version({502, "K1", "Kroner", "AO", "B", 2025});
        // An inactive version: it is absent from the version list, and starting the window with it
        // leaves no version chosen.
        office.version({503, "X1", "Passiv", "AO", "A", 2025, false});
        // A version with the employee level but no assignment level, used to see the customer and
        // assignment filters go away.
        office.version({504, "E1", "Bare ansatte", "A", "A", 2025});
        office.line({1, 501, 2025, 4, 12, 5000, "3"}, 100, 0, rv::makeDate(2, 1, 2025));
        office.line({2, 501, 2025, 4, 12, 6000, "2"}, 200, 0, rv::makeDate(2, 1, 2025));
        office.line({3, 501, 2025, 4, 12, 9000, "1"}, 99999, 0, rv::makeDate(2, 1, 2025));
        // The 2026 line is stored before the later periods of 2025, yet the list is expected to
        // print it last. That shows the order comes from year and period and not from the order of
        // storing.
        office.line({4, 501, 2026, 4, 12, 5000, "4"}, 100, 0, rv::makeDate(2, 1, 2025));
        office.line({5, 501, 2025, 5, 20, 5000, "6"}, 100, 0, rv::makeDate(2, 1, 2025));
        // Inactive, with 5 hours: if it were counted the total would be 22 and not 17. It also
        // shares person, period and assignment with a transaction below, to show that an inactive
        // line takes up no registered time.
        office.line({6, 501, 2025, 5, 20, 6000, "5", false}, 200, 0, rv::makeDate(2, 1, 2025));
        office.line({7, 501, 2025, 13, 20, 6000, "1"}, 200, 0, rv::makeDate(2, 1, 2025));
        office.line({8, 502, 2025, 4, 12, 5000, "0", true, "", "1500"}, 100, 0, rv::makeDate(2, 1, 2025));
        // The place in the list is the period, so the fourth figure belongs to period 4. The rows
        // of kind 10 give 10+8+7 = 25 available hours.
        office.hours(1, 12, 2025, 10, {"0", "0", "0", "10"});
        office.hours(2, 12, 2026, 10, {"0", "0", "0", "8"});
        // Kind 40 is left out of the available hours until "Ferie" is ticked; then the 25 hours
        // become 30.
        office.hours(3, 12, 2025, 40, {"0", "0", "0", "5"});
        office.hours(4, 20, 2025, 10, {"0", "0", "0", "0", "7"});
        long id = 1;
        // The running id keeps the transactions' numbers unique. The time that counts is 2.5+0.5
        // here, then 3, 1 and 0.75 below, 7.75 in all.
        office.transaction(id++, 2025, 4, 12, 100, 5000, "V", "2.5", 1000);
        office.transaction(id++, 2025, 4, 12, 100, 5000, "M", "0.5", 1000);
        office.transaction(id++, 2025, 4, 12, 100, 5000, "F", "1", 1000);
        // Each of these has 8 hours, far more than the counted rows, so a kind let through by
        // mistake shows clearly in the totals: one alone would lift 7.75 to 15.75.
        for (const char* never : {"S", "R", "A", "K"}) office.transaction(id++, 2025, 4, 12, 100, 5000, never, "8", 1000);
        office.transaction(id++, 2025, 5, 20, 200, 6000, "V", "3", 1000);  // the inactive line's: a row of its own
        // Period 6 has no budget line for this person and assignment, so this hour can only appear
        // on a row without a budget figure.
        office.transaction(id++, 2025, 6, 20, 100, 5000, "V", "1", 1000);
        office.transaction(id++, 2025, 4, 12, 99999, 9000, "V", "0.75", 1000);
    }

    // The start values go through globals, set inside the started function right before the
    // window's entry point reads them. They are captured by copy, so the function does not depend
    // on this call's parameters still existing. A 0 for employee or assignment means no such
    // filter.
    Robot::WindowRef open(long version = 501, long employee = 0, long assignment = 0) {
        r.start([=] {
            GLO.TMP_GUID = version;
            GLO.TMP_ID = employee;
            GLO.TMP_ID_1 = assignment;
            RAPBULWIN();
        });
        auto w = r.window(kTitle);
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    static rv::ui::Control* spin(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Spin, n); }
    // The control is read directly and not through the robot, so the runtime lock is held while
    // its state is read. A null pointer gives false and is not followed.
    static bool usable(rv::ui::Control* c) {
        rv::RuntimeLock::Hold gui;
        return c && c->usable();
    }
    // The second drop list holds the formats and the first one the versions. Its rows count from
    // 1, so the row number is also the format number used in `run`.
    static rv::ui::Control* formats(const Robot::WindowRef& w) { return w.findKind(ControlKind::DropList, 2); }
    // The whole range of the fixture, format `format`, and OK; the report printed from its preview.
    bool run(Robot::WindowRef& w, int format) {
        // The years are typed each time because the window starts with the current year, which
        // would miss the fixture's rows as time passes. Period 13 as the end keeps the line of
        // 13/2025 and everything in 2026.
        w.type(spin(w, YearFrom), "2025").type(spin(w, PeriodFrom), "1").type(spin(w, YearTo), "2026").type(spin(w, PeriodTo), "13");
        w.chooseRow(formats(w), format);
        w.press("OK");
        return printed.print(r);
    }
    // The lines of the report's body (below the column headings, above the page footer).
    V body() const { return printed.lines(1300, 11000); }
    // The column headings are the last line of this band, and their index depends on the lines
    // above: 2 in the plain budget list, 3 in the grouped formats.
    V header() const { return printed.lines(0, 1300); }

    // Declared first, so it is built first and destroyed last: the robot and the printed pages are
    // gone before the office with its rows is taken down.
    BudgetOffice office;
    Printed printed;
    Robot r;
};

TEST_F(BudgetReports, TheWindowsStartAndTheVersionRule) {
    const int year = rv::yearOf(rv::today());
    auto w = open(501, 20, 5000);
    // The start value is used up when the window opens, so a later start that sets none does not
    // inherit this version.
    EXPECT_EQ(GLO.TMP_GUID, 0);
    EXPECT_EQ(shownOf(w.findKind(ControlKind::DropList, 1)), "Budsjett to år");
    EXPECT_EQ(shownOf(formats(w)), "Budsjettliste");
    {
        // The rows are read straight from the controls, which needs the lock. The block ends the
        // hold before the robot works on the window again.
        rv::RuntimeLock::Hold gui;
        V rows, texts;
        for (const auto& row : static_cast<rv::ui::DropList*>(w.findKind(ControlKind::DropList, 1))->rows()) rows.push_back(row.columns[1]);
        for (const auto& row : static_cast<rv::ui::DropList*>(formats(w))->rows()) texts.push_back(row.columns[0]);
        EXPECT_EQ(rows, (V{"B1", "E1", "K1"})) << "the active versions by number";
        EXPECT_EQ(texts, (V{"Budsjettliste", "Person/periode/Oppdrag", "Person/Kunde/Oppdrag/periode", "Kunde/Oppdrag/Person/periode",
                            "Kunde/Oppdrag/Person/periode - medgått tid"}));
    }
    EXPECT_EQ(trimmed(w.shown(spin(w, YearFrom))), std::to_string(year));
    EXPECT_EQ(trimmed(w.shown(spin(w, PeriodTo))), "13");
    // "Vanlig tid" starts ticked and "Ferie" does not. The report tests rely on these defaults:
    // they tick nothing and expect 25 available hours, without the 5 of kind 40.
    EXPECT_EQ(w.shown("Vanlig tid"), "1");
    EXPECT_EQ(w.shown("Ferie"), "0");
    EXPECT_EQ(trimmed(w.shown(w.findKind(ControlKind::Entry, 1))), "20");
    EXPECT_FALSE(usable(w.find("Vanlig tid"))) << "the kinds show for formats 2 and 3";
    w.chooseRow(formats(w), 2);
    EXPECT_TRUE(usable(w.find("Vanlig tid")));
    // A version without the assignment level: no customer or assignment filter, and theirs are 0.
    w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
    // Row 2 is E1, the version with employees only. The person filter and the kinds of hours must
    // stay, since neither depends on the assignment level.
    EXPECT_FALSE(usable(w.find("Kunde")));
    EXPECT_FALSE(usable(w.find("Nr:")));
    EXPECT_TRUE(usable(w.find("Person:")));
    EXPECT_TRUE(usable(w.find("Vanlig tid")));
    // Row 3 is K1. The format is still 2, for which the kinds normally show, so it is the
    // version's type alone that hides them here.
    w.chooseRow(w.findKind(ControlKind::DropList, 1), 3);
    EXPECT_FALSE(usable(w.find("Vanlig tid"))) << "a version of amounts has no available hours";
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(BudgetReports, TheChecksOfOk) {
    struct Case {
        long version;
        int yearFrom, periodFrom, yearTo, periodTo;
        const char* message;  // nullptr: accepted (a report runs)
    };
    // Year and period are compared as a pair, year first. From 2025/13 to 2026/1 is accepted
    // although 13 is above 1, and from 2026/1 to 2025/13 is refused although 1 is below 13. The
    // accepted range holds the line of 13/2025, which it needs, because an empty selection prints
    // nothing.
    const Case cases[] = {
        {503, 2025, 1, 2025, 13, "Budsjettversjon må velges"},  // not active: not preselected
        {501, 2006, 5, 2006, 4, "År/periode Fra og Til feil angitt"},
        {501, 2026, 1, 2025, 13, "År/periode Fra og Til feil angitt"},
        {501, 2025, 13, 2026, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yearFrom) + "/" + std::to_string(c.periodFrom));
        auto w = open(c.version);
        w.type(spin(w, YearFrom), std::to_string(c.yearFrom)).type(spin(w, PeriodFrom), std::to_string(c.periodFrom));
        w.type(spin(w, YearTo), std::to_string(c.yearTo)).type(spin(w, PeriodTo), std::to_string(c.periodTo));
        w.press("OK");
        if (c.message) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.message);
            EXPECT_EQ(m.caption(), "MELDING");
            EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
            m.answer(button::Ok);
        } else {
            EXPECT_TRUE(printed.print(r));
            // Position 0 makes this a check of the line's beginning; the period text that follows
            // is left to the budget list test.
            EXPECT_EQ(printed.lines(0, 1300)[1].find("Budsjett | Budsjett to år"), 0u) << printed.lines(0, 1300)[1];
        }
        r.settle();
        // Both a refused and an accepted OK leave the window up, so each case has to close it
        // before the next one opens its own.
        EXPECT_EQ(r.openWindows(), V{kTitle}) << "the window stays open";
        w.press("Avbryt");
        r.settle();
    }
}

// The budget list: the lines of the selection in the key order, with their total; "Interne" and
// "Eksterne" by the customer 99999.
TEST_F(BudgetReports, TheBudgetList) {
    struct Case {
        const char* kind;
        V lines;
        const char* total;
    };
    // The two parts make up the whole: 1,00 internal and 16,00 external give the 17,00 of "Alle".
    // The inactive line is in none of them.
    const Case cases[] = {
        {"Alle",
         {"√ | 2025 | 4 | 12 | 5000 | 3,00 | 02.01.2025", "√ | 2025 | 4 | 12 | 6000 | 2,00 | 02.01.2025",
          "√ | 2025 | 4 | 12 | 9000 | 1,00 | 02.01.2025", "√ | 2025 | 5 | 20 | 5000 | 6,00 | 02.01.2025",
          "√ | 2025 | 13 | 20 | 6000 | 1,00 | 02.01.2025", "√ | 2026 | 4 | 12 | 5000 | 4,00 | 02.01.2025"},
         "Sum: | 17,00"},
        {"Interne", {"√ | 2025 | 4 | 12 | 9000 | 1,00 | 02.01.2025"}, "Sum: | 1,00"},
        {"Eksterne",
         {"√ | 2025 | 4 | 12 | 5000 | 3,00 | 02.01.2025", "√ | 2025 | 4 | 12 | 6000 | 2,00 | 02.01.2025",
          "√ | 2025 | 5 | 20 | 5000 | 6,00 | 02.01.2025", "√ | 2025 | 13 | 20 | 6000 | 1,00 | 02.01.2025",
          "√ | 2026 | 4 | 12 | 5000 | 4,00 | 02.01.2025"},
         "Sum: | 16,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = open();
        w.choose(c.kind);
        ASSERT_TRUE(run(w, 1));
        V lines = body();
        // Stops the test here if nothing was printed, since `back` and `pop_back` on an empty
        // vector are undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.total);
        lines.pop_back();
        EXPECT_EQ(lines, c.lines);
        const V head = header();
        EXPECT_EQ(head[0], "BUDSJETTLISTE");
        EXPECT_EQ(head[1], "Budsjett | Budsjett to år | Periode 1/2025 - 13/2026");
        EXPECT_EQ(head[2], "Aktiv | År | Per | Person | Oppdrag | Antall | Tekst | Registrert | Endret");
        w.press("Avbryt");
        r.settle();
    }
}

// The budget list of one person and assignment says so in its heading.
TEST_F(BudgetReports, TheBudgetListOfOnePersonAndAssignment) {
    auto w = open(501, 12, 5000);
    ASSERT_TRUE(run(w, 1));
    const V head = header();
    // The filter line takes index 2, where the unfiltered list has its column headings. The two
    // lines left are 3 and 4 hours, one from each year.
    EXPECT_EQ(head[2], "Ansatt: | 12 | Oppdrag: | 5000");
    EXPECT_EQ(body(), (V{"√ | 2025 | 4 | 12 | 5000 | 3,00 | 02.01.2025", "√ | 2026 | 4 | 12 | 5000 | 4,00 | 02.01.2025", "Sum: | 7,00"}));
    w.press("Avbryt");
}

// Format 2 over two years: period 4 of 2025 and of 2026 are groups of their own; each person and
// period carries its available hours once; a line of period 13 gets none.
TEST_F(BudgetReports, ByPersonAndPeriodOverTwoYears) {
    auto w = open();
    ASSERT_TRUE(run(w, 2));
    // The figures are budget, available and rest, and a zero prints as nothing, so a row may show
    // fewer than three. For 4/2025 the budget is 3+2+1 = 6 against 10 available, rest 4. Period 13
    // shows 1,00 and -1,00 because its available hours are 0, and the sum of Ola Hansen lacks a
    // rest because 7-7 is 0.
    const V expected = {
        "Kari Nordmann",
        "√ | 100 Berg AS / 5000 Årsoppgjør Berg | 3,00",
        "√ | 200 Dahl AS / 6000 Revisjon Dahl | 2,00",
        "√ | 99999 Interne / 9000 Intern tid | 1,00",
        "Sum periode | 4/2025 | 6,00 | 10,00 | 4,00",
        "√ | 100 Berg AS / 5000 Årsoppgjør Berg | 4,00",
        "Sum periode | 4/2026 | 4,00 | 8,00 | 4,00",
        "Sum | Kari Nordmann | 10,00 | 18,00 | 8,00",
        "Ola Hansen",
        "√ | 100 Berg AS / 5000 Årsoppgjør Berg | 6,00",
        "Sum periode | 5/2025 | 6,00 | 7,00 | 1,00",
        "√ | 200 Dahl AS / 6000 Revisjon Dahl | 1,00",
        "Sum periode | 13/2025 | 1,00 | -1,00",
        "Sum | Ola Hansen | 7,00 | 7,00",
        "Totalt | 17,00 | 25,00 | 8,00",
    };
    V lines = body();
    EXPECT_EQ(lines, expected);
    const V head = header();
    EXPECT_EQ(head[0], "Person/periode/Oppdrag | Vanlig tid, Mertid, Overtid");
    EXPECT_EQ(head[1], "Kun aktive linjer");
    EXPECT_EQ(head[3], "Aktiv | Antall | Disp. | Rest");

    // The same from the PDF.
    const std::string pdf = printed.pdfText();
    for (const char* text : {"Person/periode/Oppdrag", "Kari Nordmann", "4/2025", "4/2026", "Totalt", "25,00", "Side 1"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    size_t periods = 0;
    // Searching on from one place past the last hit keeps the loop moving. The four hits are
    // 4/2025, 4/2026, 5/2025 and 13/2025; grouping by period number alone would give three.
    for (size_t at = pdf.find("Sum periode"); at != std::string::npos; at = pdf.find("Sum periode", at + 1)) ++periods;
    EXPECT_EQ(periods, 4u) << "two years' period 4 apart";
    w.press("Avbryt");
}

// "Kun sumlinjer" prints no detail and the same totals; with Ferie the holiday counts, with no kind
// the heading says so and nothing is available.
TEST_F(BudgetReports, OnlyTotalsAndTheKindsOfAvailableHours) {
    auto w = open();
    ASSERT_TRUE(run(w, 2));
    // Copied before the next run, because `body` reads the report printed last.
    V all = body();
    w.tick("Kun sumlinjer", true);
    ASSERT_TRUE(run(w, 2));
    V totals;
    // Detail lines carry the check mark and are dropped. The person headings have neither a mark
    // nor a sum text, and the last condition keeps them.
    for (const auto& l : all)
        if (l.find("Sum") == 0 || l.find("Totalt") == 0 || l.find("√") == std::string::npos) totals.push_back(l);
    EXPECT_EQ(body(), totals);
    EXPECT_EQ(header()[3], "Antall | Disp. | Rest") << "no Aktiv heading";
    w.tick("Kun sumlinjer", false).tick("Ferie", true);
    ASSERT_TRUE(run(w, 2));
    // The 5 hours of kind 40 come on top: 25+5 = 30 available, and 30-17 = 13 left.
    EXPECT_EQ(body().back(), "Totalt | 17,00 | 30,00 | 13,00");
    EXPECT_EQ(header()[0], "Person/periode/Oppdrag | Vanlig tid, Mertid, Overtid, Ferie");
    for (const char* kind : {"Vanlig tid", "Mertid", "Overtid", "Ferie"}) w.tick(kind, false);
    ASSERT_TRUE(run(w, 3));
    // With no kind ticked the available hours are 0 and print as nothing, so the second figure is
    // the rest, 0-17.
    EXPECT_EQ(body().back(), "Totalt | 17,00 | -17,00");
    EXPECT_EQ(header()[0], "Person/Kunde/Oppdrag/periode | Ingen disponible timer");
    w.press("Avbryt");
}

TEST_F(BudgetReports, ByPersonCustomerAndAssignment) {
    auto w = open();
    ASSERT_TRUE(run(w, 3));
    // Sums close from the inside out: assignment, customer, person. Available hours stand only on
    // the person's sum and the total, because they are stored per person and period and cannot be
    // split over assignments. Kari Nordmann's 18 is 10 for 4/2025 and 8 for 4/2026.
    const V expected = {
        "Kari Nordmann",
        "√ | Periode 4/2025 - 100 Berg AS / 5000 Årsoppgjør Berg | 3,00",
        "√ | Periode 4/2026 - 100 Berg AS / 5000 Årsoppgjør Berg | 4,00",
        "Sum | 5000 Årsoppgjør Berg | 7,00",
        "Sum | 100 Berg AS | 7,00",
        "√ | Periode 4/2025 - 200 Dahl AS / 6000 Revisjon Dahl | 2,00",
        "Sum | 6000 Revisjon Dahl | 2,00",
        "Sum | 200 Dahl AS | 2,00",
        "√ | Periode 4/2025 - 99999 Interne / 9000 Intern tid | 1,00",
        "Sum | 9000 Intern tid | 1,00",
        "Sum | 99999 Interne | 1,00",
        "Sum | Kari Nordmann | 10,00 | 18,00 | 8,00",
        "Ola Hansen",
        "√ | Periode 5/2025 - 100 Berg AS / 5000 Årsoppgjør Berg | 6,00",
        "Sum | 5000 Årsoppgjør Berg | 6,00",
        "Sum | 100 Berg AS | 6,00",
        "√ | Periode 13/2025 - 200 Dahl AS / 6000 Revisjon Dahl | 1,00",
        "Sum | 6000 Revisjon Dahl | 1,00",
        "Sum | 200 Dahl AS | 1,00",
        "Sum | Ola Hansen | 7,00 | 7,00",
        "Totalt | 17,00 | 25,00 | 8,00",
    };
    EXPECT_EQ(body(), expected);
    w.press("Avbryt");
}

// Formats 4 and 5 by customer and assignment; format 5 sets the registered time of the counted
// kinds against the budget, the left-over time on rows of its own.
TEST_F(BudgetReports, ByCustomerAndAgainstTheTimeUsed) {
    auto w = open();
    ASSERT_TRUE(run(w, 4));
    V four = body();
    EXPECT_EQ(four.front(), "100 Berg AS");
    EXPECT_EQ(four[1], "√ | Periode 4/2025 - 12 Kari Nordmann / 5000 Årsoppgjør Berg | 3,00");
    EXPECT_EQ(four.back(), "Totalt | 17,00");
    EXPECT_EQ(header()[0], "Kunde/Oppdrag/Person/periode | Antall");

    ASSERT_TRUE(run(w, 5));
    // The figures are budget, time used and difference, again with zeros left blank, so
    // equal-looking rows can differ. "3,00 | 3,00" for 4/2025 is budget and time used with no
    // difference, while "4,00 | 4,00" for 4/2026 is budget and difference with no time used. In
    // 6/2025 the budget is missing: 1 hour used, difference -1. Rows without a budget line still
    // take their sorted place and count in the sums.
    const V expected = {
        "100 Berg AS",
        "√ | Periode 4/2025 - 12 Kari Nordmann / 5000 Årsoppgjør Berg | 3,00 | 3,00",  // V 2.5 and M 0.5; F, S, R, A, K not
        "√ | Periode 4/2026 - 12 Kari Nordmann / 5000 Årsoppgjør Berg | 4,00 | 4,00",
        "Sum | Kari Nordmann | 7,00 | 3,00 | 4,00",
        "√ | Periode 5/2025 - 20 Ola Hansen / 5000 Årsoppgjør Berg | 6,00 | 6,00",
        "√ | Periode 6/2025 - 20 Ola Hansen / 5000 Årsoppgjør Berg | 1,00 | -1,00",
        "Sum | Ola Hansen | 6,00 | 1,00 | 5,00",
        "Sum | 5000 Årsoppgjør Berg | 13,00 | 4,00 | 9,00",
        "Sum | 100 Berg AS | 13,00 | 4,00 | 9,00",
        "200 Dahl AS",
        "√ | Periode 4/2025 - 12 Kari Nordmann / 6000 Revisjon Dahl | 2,00 | 2,00",
        "Sum | Kari Nordmann | 2,00 | 2,00",
        "√ | Periode 5/2025 - 20 Ola Hansen / 6000 Revisjon Dahl | 3,00 | -3,00",
        "√ | Periode 13/2025 - 20 Ola Hansen / 6000 Revisjon Dahl | 1,00 | 1,00",
        "Sum | Ola Hansen | 1,00 | 3,00 | -2,00",
        "Sum | 6000 Revisjon Dahl | 3,00 | 3,00",
        "Sum | 200 Dahl AS | 3,00 | 3,00",
        "99999 Interne",
        "√ | Periode 4/2025 - 12 Kari Nordmann / 9000 Intern tid | 1,00 | 0,75 | 0,25",
        "Sum | Kari Nordmann | 1,00 | 0,75 | 0,25",
        "Sum | 9000 Intern tid | 1,00 | 0,75 | 0,25",
        "Sum | 99999 Interne | 1,00 | 0,75 | 0,25",
        "Totalt | 17,00 | 7,75 | 9,25",
    };
    EXPECT_EQ(body(), expected);
    EXPECT_EQ(header()[3], "Aktiv | Budsjett | Medgått tid | Differanse");
    const std::string pdf = printed.pdfText();
    for (const char* text : {"medgått tid", "Medgått tid", "Differanse", "Totalt", "7,75", "9,25"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;

    // "Interne": the internal assignment's line and time only.
    w.choose("Interne");
    ASSERT_TRUE(run(w, 5));
    EXPECT_EQ(body().back(), "Totalt | 1,00 | 0,75 | 0,25");
    w.choose("Eksterne");
    ASSERT_TRUE(run(w, 5));
    // The internal part is taken out of both columns: 17-1 = 16 budgeted, 7.75-0.75 = 7 used, and
    // 9 between them.
    EXPECT_EQ(body().back(), "Totalt | 16,00 | 7,00 | 9,00");
    w.press("Avbryt");
}

// An amount version: amounts, no available hours; the registered amounts in format 5.
TEST_F(BudgetReports, AnAmountVersion) {
    auto w = open(502);
    ASSERT_TRUE(run(w, 2));
    EXPECT_EQ(body().back(), "Totalt | 1.500,00");
    EXPECT_EQ(header()[3], "Aktiv | Beløp");
    ASSERT_TRUE(run(w, 5));
    // Index 1 is the first detail row, below the customer's name. The difference is 1500-3000 =
    // -1500.
    EXPECT_EQ(body()[1], "√ | Periode 4/2025 - 12 Kari Nordmann / 5000 Årsoppgjør Berg | 1.500,00 | 3.000,00 | -1.500,00");
    w.press("Avbryt");
}

// A selection no line passes prints nothing and tells nothing.
TEST_F(BudgetReports, AnEmptySelectionGivesNoReport) {
    // The plain list, a format with available hours and the one with time used each collect
    // different data, so each is tried with an empty result.
    for (int format : {1, 2, 5}) {
        SCOPED_TRACE(format);
        auto w = open(501, 30);
        // Both years are moved, so the range stays in order and OK passes its check; otherwise a
        // message would come instead of the silent empty result.
        w.type(spin(w, YearFrom), "2030");
        w.type(spin(w, YearTo), "2030");
        w.chooseRow(formats(w), format);
        const size_t before = printed.jobs();
        w.press("OK");
        // The robot has to settle first: the two checks below are about things that must not
        // happen, and would pass too early if OK were still being handled.
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(printed.jobs(), before);
        EXPECT_EQ(r.openWindows(), V{kTitle});
        w.press("Avbryt");
        r.settle();
    }
}

// The basis itself: the sort of each format and the available hours on one line per person and
// period (the first in the table's order).
TEST_F(BudgetReports, TheBasisCarriesTheAvailableHoursOnce) {
    // The basis is called directly, without the window, so the test itself takes the tables into
    // use, for as long as this object lives.
    rvint::TableUse use{BudLin, DisTim, TRA_Oppslag, OPPDRAG};
    BudgetSelection s;
    s.BUV_ID = rv::Dec(501);
    s.BUV_TYPE = "A";
    s.BAARFRA = 2025;
    s.BAARTIL = 2026;
    s.RNRSELECTED = 2;
    // Fills the list of internal assignments from customer 99999; it is called before the basis is
    // built from the selection.
    s.readInternal();
    EXPECT_EQ(s.internal, std::vector<rv::Dec>{rv::Dec(9000)});
    V got;
    for (const BasisRow& b : budgetBasis(s))
        got.push_back(std::to_string(b.line.ANS_ID) + " " + std::to_string(b.line.AAR) + "/" + std::to_string(b.line.PERIODE) + " " +
                      rv::Dec(b.line.OPP_ID).toString() + " " + b.available.toString());
    // Kari Nordmann has three lines in 4/2025, but the 10 hours sit on the first and the others
    // have 0. A plain sum over the rows then gives 10 and not 30, whichever way a format groups
    // them.
    EXPECT_EQ(got, (V{"12 2025/4 5000 10", "12 2025/4 6000 0", "12 2025/4 9000 0", "12 2026/4 5000 8", "20 2025/5 5000 7",
                      "20 2025/13 6000 0"}));
}

}  // namespace
}  // namespace rvbudget::testing
