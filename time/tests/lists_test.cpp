// The day list and the period lists through the headless backend: their rows and totals over
// every line of the span, the closed period (buttons and keys), the list's own year, period and
// employee, the move to another day and the copy of a day, their headings in the office's terms;
// the three print-outs read back from the page model and from a real PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "time/period_lists.h"
#include "time/tests/entry_office.h"

namespace rvtime::testing {
namespace {

using V = std::vector<std::string>;
constexpr size_t kTextColumn = 10;

// Employee 12's lines: 1 (31 March, 2 hours with 0,50 adjusted), 2 (31 March, overtime on 99999),
// 3 an expense of 31 March, 4 another employee's, 5 of 2 March, 6 of April.
void periodLines() {
    TimeOffice::line({.id = 1, .hours = "2", .day = 31, .adjustment = "0.5", .text = "Avstemming"});
    TimeOffice::line({.id = 2, .category = "O", .hours = "1", .customer = 99999, .assignment = 9001, .activity = 40, .day = 31});
    TimeOffice::line({.id = 3, .category = "K", .hours = "4", .rate = "45", .activity = 500, .day = 31});
    TimeOffice::line({.id = 4, .hours = "3", .day = 31, .employee = 14});
    TimeOffice::line({.id = 5, .hours = "1.5", .day = 2});
    TimeOffice::line({.id = 6, .hours = "8", .day = 1, .period = 4});
}

class PeriodListsTest : public ::testing::Test {
protected:
    TimeOffice office;
    Robot r;
    void SetUp() override { periodLines(); }

    V texts(const Robot::WindowRef& w) { return w.cells(w.findKind(ControlKind::List), kTextColumn); }
};

// The period's time lines of the employee in date order, the totals of every one of them; a closed
// period disables Ny and Åpne and answers the Insert key; the expense list lists only expenses.
TEST_F(PeriodListsTest, ThePeriodListsTheirTotalsAndTheClosedPeriod) {
    r.start(TBLTIMERPERIODE);
    auto w = r.window("Timer pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(texts(w), (V{"linje 5", "linje 1", "linje 2"}));
    EXPECT_EQ(trimmed(w.shown("Vanlig")), "3,50");
    EXPECT_EQ(trimmed(w.shown("Overtid")), "1,00");
    EXPECT_EQ(trimmed(w.shown("SUM")), "4,50");
    EXPECT_EQ(trimmed(w.shown(w.findKind(ControlKind::Entry, 6))), "0,50") << "the adjustments";
    EXPECT_EQ(trimmed(w.shown(w.findKind(ControlKind::Entry, 7))), "4.275,00") << "the amounts of the three lines";
    EXPECT_TRUE(usable(buttonOf(w, "Ny")));
    w.close();

    TimeOffice::firm(2026, 3);
    r.start(TBLTIMERPERIODE);
    w = r.window("Timer pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(usable(buttonOf(w, "Ny")));
    EXPECT_FALSE(usable(buttonOf(w, "Åpne")));
    w.key(w.findKind(ControlKind::List), rv::ui::key::Insert);
    expectMessage(r, " Periode er avsluttet");
    w.key(w.findKind(ControlKind::List), rv::ui::key::Delete);
    expectMessage(r, " Periode er avsluttet");
    r.settle();
    EXPECT_EQ(r.openWindows().size(), 1u) << "no form opened";
    w.close();
    EXPECT_EQ(TimeOffice::lines().size(), 6u);

    TimeOffice::firm(2026, 2);
    r.start(TBLUTLEGGPERIODE);
    w = r.window("Utlegg pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 8), (V{"linje 3"}));
    EXPECT_TRUE(usable(buttonOf(w, "Ny")));
    w.close();
    r.settle();
}

// A new line from the period list takes the list's year, period and employee, even when the working
// window has chosen others since; the totals follow the save.
TEST_F(PeriodListsTest, TheListsOwnPeriodGoesToItsForm) {
    r.start(TBLTIMERPERIODE);
    auto w = r.window("Timer pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    TIME.Periode = 5;
    TIME.GLO_Ansatt = 14;
    w.press("Ny");
    auto f = r.window("Ny post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20").type("Timer", "1");
    f.press("OK");
    r.settle();
    EXPECT_EQ(texts(w).size(), 4u);
    EXPECT_EQ(trimmed(w.shown("Vanlig")), "4,50");
    const auto added = TimeOffice::lines().back();
    EXPECT_EQ(added.period, 3);
    w.close();
    r.settle();
}

class DayListTest : public PeriodListsTest {
protected:
    void SetUp() override {
        PeriodListsTest::SetUp();
        TIME.GLO_DATO = rv::makeDate(31, 3, 2026);
        TIME.GLO_Modus = 1;
    }
};

// The day's time lines and totals; the next day moves into April with its lines; "&Kopier" asks,
// copies the day's time lines to the next day and shows it; into a closed next day it is refused.
TEST_F(DayListTest, TheDayItsTotalsTheMoveAndTheCopy) {
    r.start(TBLTIMERDAG);
    auto w = r.window("Timer pr dag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(texts(w), (V{"linje 1", "linje 2"}));
    EXPECT_EQ(trimmed(w.shown("Vanlig")), "2,00");
    EXPECT_EQ(trimmed(w.shown("SUM")), "3,00") << "every category";
    EXPECT_EQ(trimmed(w.shown(TIME.GLO_DATO)), rv::format(Dec(rv::makeDate(31, 3, 2026)), "@d17"));

    TimeOffice::firm(2026, 3);
    w.press(rvframe::testing::byTip(w, "Neste dato"));
    w.press(rvframe::testing::byTip(w, "Forrige dato"));
    EXPECT_FALSE(usable(buttonOf(w, "Ny"))) << "a day of a closed period shows its lines but takes none";
    EXPECT_FALSE(usable(buttonOf(w, "Åpne")));
    w.key(w.findKind(ControlKind::List), rv::ui::key::Insert);
    expectMessage(r, " Periode er avsluttet");
    r.settle();
    EXPECT_EQ(r.openWindows().size(), 1u);

    TimeOffice::firm(2026, 4);
    w.press("Kopier");
    expectMessage(r, "Skal alle timer i dag kopieres til i morgen?", rv::ui::button::Yes);
    expectMessage(r, " Periode er avsluttet");
    r.settle();
    EXPECT_EQ(TimeOffice::lines().size(), 6u);

    TimeOffice::firm(2026, 2);
    w.press("Kopier");
    expectMessage(r, "Skal alle timer i dag kopieres til i morgen?", rv::ui::button::Yes);
    r.settle();
    EXPECT_EQ(TIME.Periode, 4);
    EXPECT_EQ(TIME.GLO_DATO, rv::makeDate(1, 4, 2026));
    EXPECT_EQ(texts(w), (V{"linje 6", "linje 1", "linje 2"})) << "April's own line and the two copies";
    EXPECT_EQ(TimeOffice::lines().size(), 8u);
    w.press(rvframe::testing::byTip(w, "Forrige dato"));
    EXPECT_EQ(TIME.Periode, 3);
    EXPECT_EQ(texts(w), (V{"linje 1", "linje 2"}));
    w.close();
    r.settle();
}

// ---- the print-outs ---------------------------------------------------------------------------------

class ReportsTest : public DayListTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        DayListTest::SetUp();
    }
    void TearDown() override { rv::report::setPrintService(nullptr); }

    // "S&kriv" of the list through the progress window to the preview, printed there.
    std::vector<rv::report::Page> printFrom(Robot::WindowRef& w) {
        const size_t before = printer.jobs().size();
        w.press("Skriv");
        if (!r.window("Genererer rapport").ok()) return {};
        for (int i = 0; i < 50; ++i) r.advanceClock(1);
        auto preview = r.window("Forhåndsvisning");
        if (!preview.ok()) return {};
        preview.press("Skriv ut");
        r.settle();
        if (printer.jobs().size() != before + 1) return {};
        document = printer.jobs().back().document;
        return document.pages;
    }
    std::string pdfText() {
        const std::string pdf = office.path("rapport.pdf");
        EXPECT_TRUE(rv::report::writePdf(document, pdf));
        std::string out;
        if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            EXPECT_EQ(pclose(p), 0);
        }
        return out;
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    rv::report::RecordingPrintService printer;
    rv::report::Document document;
};

// The day's print-out: the day's time lines (not the expense, not another day's) and their totals,
// the employee in the header; read back from the PDF.
TEST_F(ReportsTest, TheDaysLinesAndTotals) {
    r.start(TBLTIMERDAG);
    auto w = r.window("Timer pr dag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    const auto pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u) << r.lastError();
    const std::string pdf = pdfText();
    for (const char* text : {"Testkontoret AS", "Timetransaksjoner", "--- Timeliste ---", "Kari Nordmann", "0012", "Totalt:",
                             "Løpende regnskap", "Regnskap", "Intern tid", "31/03/2026", "3.00", "2,850.00"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    EXPECT_EQ(pdf.find("Reise"), std::string::npos) << "no expense";
    EXPECT_EQ(pdf.find("02/03/2026"), std::string::npos) << "no other day";
    w.close();
    r.settle();
}

// The expense print-out of the period: the employee number in every detail line and in the footer,
// no employee name.
TEST_F(ReportsTest, TheExpenseReportNamesTheEmployeeInEveryLineAndFooter) {
    TimeOffice::line({.id = 7, .category = "K", .hours = "2", .rate = "45", .activity = 500, .day = 12});
    r.start(TBLUTLEGGPERIODE);
    auto w = r.window("Utlegg pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    const auto pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u) << r.lastError();
    const std::string pdf = pdfText();
    for (const char* text : {"Utleggstransaksjoner", "--- Utleggsliste ---", "Periode :", "År :", "Reise", "270.00", "Side :"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    EXPECT_EQ(pdf.find("Kari Nordmann"), std::string::npos);
    EXPECT_EQ(count(pdf, "0012"), 3u) << "two lines and the footer\n" << pdf;
    w.close();
    r.settle();
}

// The percentage of the progress window counts the transactions printed against 20 for the time
// print-outs and 200 for the expense print-out (none before the first is printed), and stays at
// 100 for longer lists.
TEST_F(ReportsTest, TheProgressReachesAHundredAfterTwentyOrTwoHundredLines) {
    for (long id = 10; id < 40; ++id) TimeOffice::line({.id = id, .day = 31});
    for (long id = 100; id < 350; ++id) TimeOffice::line({.id = id, .category = "K", .rate = "45", .activity = 500, .day = 12});
    auto percentText = [](const Robot::WindowRef& p) {
        for (int i = 1; i <= 6; ++i)
            if (rv::ui::Control* c = p.findKind(ControlKind::Prompt, i))
                if (std::string s = p.shown(c); s.find("% ferdig") != std::string::npos) return s;
        return std::string();
    };
    const struct {
        void (*list)();
        const char* title;
        int ticks;  // 25 lines printed each, and the next one read
        const char* shown;
    } cases[] = {
        {TBLTIMERDAG, "Timer pr dag", 0, "0% ferdig"},  // the first line read, none printed
        {TBLTIMERDAG, "Timer pr dag", 1, "100% ferdig"},
        {TBLTIMERPERIODE, "Timer pr periode", 1, "100% ferdig"},
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 0, "0% ferdig"},
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 4, " 50% ferdig"},
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 7, " 87% ferdig"},  // 175 printed
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 8, "100% ferdig"},  // 200 printed
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 9, "100% ferdig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " after " + std::to_string(c.ticks) + " ticks");
        r.start(c.list);
        auto w = r.window(c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("Skriv");
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok()) << r.lastError();
        for (int i = 0; i < c.ticks; ++i) r.advanceClock(1);
        progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok()) << "lines are left: the run goes on";
        EXPECT_EQ(percentText(progress), c.shown);
        progress.press("Avbryt");
        for (int i = 0; i < 5; ++i) r.advanceClock(1);
        r.settle();
        w.close();
        r.settle();
    }
    EXPECT_TRUE(printer.jobs().empty());
}

// "Avbryt" in the progress window prints nothing and shows no preview.
TEST_F(ReportsTest, CancelledPrintsNothing) {
    r.start(TBLTIMERPERIODE);
    auto w = r.window("Timer pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Skriv");
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    progress.press("Avbryt");
    for (int i = 0; i < 20; ++i) r.advanceClock(1);
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Timer pr periode"}));
    EXPECT_TRUE(printer.jobs().empty());
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvtime::testing

namespace rvtime::testing {
namespace {

// The period list's thumb stands on 100 dates evenly spread between its first and last line: the
// middle is the 15th of a month of lines from the 1st to the 31st; the ends are the first and the
// last page.
TEST_F(PeriodListsTest, TheThumbOfThePeriodListStandsOnDates) {
    for (long id = 10; id < 40; ++id) TimeOffice::line({.id = id, .day = static_cast<int>(id - 9)});
    r.start(TBLTIMERPERIODE);
    auto w = r.window("Timer pr periode");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    auto date = [](int day) { return rv::format(Dec(rv::makeDate(day, 3, 2026)), "@d17"); };
    const struct {
        int thumb;
        std::string top;
        bool lastShown;  // the last line of the month on the page
    } steps[] = {{50, date(15), false}, {100, "", true}, {1, date(1), false}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.thumb);
        w.scroll(list, rv::ui::EventKind::ScrollDrag, st.thumb);
        const V dates = w.cells(list, 0), lines = texts(w);
        ASSERT_FALSE(dates.empty());
        if (!st.top.empty()) {
            EXPECT_EQ(trimmed(dates.front()), st.top);
        }
        EXPECT_EQ(!lines.empty() && lines.back() == "linje 2", st.lastShown);
    }
    w.close();
    r.settle();
}

// The right-click menu of the day list and of both period lists: "&Ny|Å&pne|&Slett", opening and
// deleting greyed while the list is empty.
TEST_F(DayListTest, TheRightClickMenuOfTheLists) {
    const struct {
        void (*list)();
        const char* title;
        int32_t day;  // the day list's day
        long period;
        bool rows;
    } cases[] = {
        {TBLTIMERDAG, "Timer pr dag", 31, 3, true},
        {TBLTIMERDAG, "Timer pr dag", 15, 3, false},
        {TBLTIMERPERIODE, "Timer pr periode", 31, 3, true},
        {TBLTIMERPERIODE, "Timer pr periode", 31, 5, false},
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 31, 3, true},
        {TBLUTLEGGPERIODE, "Utlegg pr periode", 31, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.rows ? " with rows" : " empty"));
        TIME.Periode = c.period;
        TIME.GLO_DATO = rv::makeDate(c.day, 3, 2026);
        TIME.GLO_Modus = 1;
        r.start(c.list);
        auto w = r.window(c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.key(w.findKind(ControlKind::List), rv::ui::key::RightClick);
        auto popup = r.nextPopup();
        ASSERT_TRUE(popup.ok());
        ASSERT_EQ(popup.items().size(), 3u);
        EXPECT_EQ(popup.items()[0].text, "&Ny");
        EXPECT_EQ(popup.items()[1].text, "Å&pne");
        EXPECT_EQ(popup.items()[2].text, "&Slett");
        EXPECT_TRUE(popup.items()[0].enabled);
        EXPECT_EQ(popup.items()[1].enabled, c.rows);
        EXPECT_EQ(popup.items()[2].enabled, c.rows);
        popup.answer(0);
        r.settle();
        EXPECT_EQ(r.openWindows(), (V{c.title})) << "nothing chosen, nothing opened";
        w.close();
        r.settle();
    }
}

// The lists' headings name the office's terms as the start read them from the firm record, though
// their declarations were made before, at registration.
TEST_F(DayListTest, TheHeadingsNameTheTermsTheStartRead) {
    dayListDecl();
    periodListDecl(false);
    periodListDecl(true);
    TIME.BEKUNDE = "&Klient";
    TIME.BEOPPDRAG = "&Sak";
    const struct {
        void (*list)();
        const char* title;
    } cases[] = {{TBLTIMERDAG, "Timer pr dag"}, {TBLTIMERPERIODE, "Timer pr periode"}, {TBLUTLEGGPERIODE, "Utlegg pr periode"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        r.start(c.list);
        auto w = r.window(c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        V headings;
        {
            rv::RuntimeLock::Hold lock;
            for (const auto& column : static_cast<rv::ui::List*>(w.findKind(ControlKind::List))->columns())
                headings.push_back(column.heading);
        }
        ASSERT_GE(headings.size(), 4u);
        EXPECT_EQ(V(headings.begin() + 1, headings.begin() + 4), (V{"Klientnr", "Klient", "Saknr"}));
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvtime::testing
