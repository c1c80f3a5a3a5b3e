// The hour summary and the hour list of one employee, read from their pages and from the PDF.

#include "reports/rvrap/personnel/hours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/tests/printed.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/storage/view.h"
#include "runtime/ui/headless.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;

struct Line {
    long id, employee, year, period;
    const char* type;
    int day;  // of the period's month
    const char* hours;
    long customer = 1;
    const char* text = "";
};

class RapHours : public ::testing::Test {
protected:
    RapHours() {
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1;
            KUN.KUNDENAVN = "Fjellbakken AS";
        });
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.FIRMA = "Testkontoret AS";
        RAP.BEKUNDE = "&Klient";  // shown without its hot key
        RAP.NIVA = 2;
        RAP.BRUKERNR = 12;
        RAP.Ansattnr = 12;
        RAP.ANSNAVN = "Kari Nordmann";
        RAP.Aar = 2026;
    }
    static void add(const std::vector<Line>& lines) {
        for (const Line& l : lines)
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRAKAT = l.type;
                TRA.TRADATO = rv::makeDate(l.day, static_cast<int>(l.period), static_cast<int>(l.year));
                TRA.TRATIMER = *rv::Dec::parse(l.hours);
                TRA.TRAKUNDE = l.customer;
                TRA.TRATXT = l.text;
            });
    }
    // The report run on its thread to the preview and printed there; the rows of its pages below
    // the header.
    std::vector<std::string> run(void (*report)(), bool* shown = nullptr) {
        return testing::printedLines(p, report, response, shown);
    }
    Office office;
    rv::report::testing::Printed p;
    int response = -1;  // the report thread's GlobalResponse after the run
};

TEST_F(RapHours, TheSummaryCountsEachTypeInItsPeriodsAndTheYearUpToTheLastPeriod) {
    add({
        {1, 12, 2026, 2, "V", 3, "3"},      // before the span: the year only
        {2, 12, 2026, 5, "V", 4, "5"},      // in the span: both
        {3, 12, 2026, 7, "V", 5, "7"},      // after the last period: neither
        {4, 12, 2026, 5, "K", 6, "10"},     // an expense line: nowhere
        {5, 12, 2026, 4, "R", 7, "1.5"},
        {6, 12, 2026, 6, "O", 8, "2.25"},
        {7, 12, 2026, 1, "F", 9, "1234.5"},
        {8, 12, 2026, 5, "X", 9, "4"},      // a type of none of the rows
        {9, 14, 2026, 5, "V", 9, "100"},    // another employee
        {10, 12, 2025, 5, "V", 9, "100"},   // another year
    });
    RAP.PeriodeFra = 4;
    RAP.PeriodeTil = 6;
    const std::vector<std::string> lines = run(RAPTIMESAMMENDRAG);
    const std::vector<std::string> want{
        "Testkontoret AS | 20.06.2026",
        "Timesammendrag for 12 Kari Nordmann",
        "År: 2026  Periode: 4 - 6 | Side 1",
        "Sum timer | Periode | Hittil i år",
        "Vanlig: | 5,00 | 8,00",
        "Mertid:",
        "Overtid: | 2,25 | 2,25",
        "Avspasering:",
        "Ferie: | 1 234,50",
        "Sykdom:",
        "Syk m/ref | 1,50 | 1,50",
        "Sum for ansatt: | 8,75 | 1 246,25",
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(response, 1);
}

TEST_F(RapHours, NoTransactionsInTheYearShowNoReport) {
    add({{1, 12, 2025, 5, "V", 4, "5"}, {2, 14, 2026, 5, "V", 4, "5"}});
    bool shown = true;
    run(RAPTIMESAMMENDRAG, &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(p.jobs(), 0u);
    EXPECT_EQ(response, 2);
}

TEST_F(RapHours, TheListShowsThePeriodsLinesInDateOrderWithSicknessUnderVanlig) {
    add({
        {5, 12, 2026, 5, "V", 20, "7.5", 1, "Møte"},
        {3, 12, 2026, 5, "S", 12, "7.5"},
        {4, 12, 2026, 5, "K", 12, "3"},          // an expense line: not listed
        {9, 12, 2026, 5, "A", 4, "2", 77},        // a customer that is not there: blank
        {2, 12, 2026, 5, "R", 4, "1"},            // same date, lower id first
        {6, 12, 2026, 5, "M", 21, "1.25"},
        {7, 12, 2026, 5, "O", 22, "0.5"},
        {8, 12, 2026, 5, "F", 23, "7.5"},
        {10, 12, 2026, 6, "V", 2, "9"},           // another period
    });
    RAP.Periode = 5;
    const std::vector<std::string> lines = run(RAPTIMELISTE);
    const std::vector<std::string> want{
        "Testkontoret AS | 20.06.2026",
        "Timeliste for 12 Kari Nordmann",
        "År: 2026  Periode: 5 | Side 1",
        "Dato | Klient | Vanlig | Avspas. | Mertid | Overtid | Ferie | Kommentar",
        "04.05.2026 | Fjellbakken AS | 1,00",
        "04.05.2026 | 2,00",
        "12.05.2026 | Fjellbakken AS | 7,50",
        "20.05.2026 | Fjellbakken AS | 7,50 | Møte",
        "21.05.2026 | Fjellbakken AS | 1,25",
        "22.05.2026 | Fjellbakken AS | 0,50",
        "23.05.2026 | Fjellbakken AS | 7,50",
        "Totalt | 16,00 | 2,00 | 1,25 | 0,50 | 7,50",
    };
    EXPECT_EQ(lines, want);
}

// The run reads the copy it took as it started: at level 1 the user's own hours, whatever the
// shared selection names; and what another window writes meanwhile does not reach it.
TEST_F(RapHours, ARunReadsItsOwnCopyOfTheSelection) {
    add({{1, 12, 2026, 5, "V", 4, "5"}, {2, 14, 2026, 5, "V", 4, "40"}, {3, 12, 2026, 2, "V", 4, "3"}});
    const struct Case {
        int niva;
        long chosen;
        const char* vanlig;
    } cases[] = {
        {2, 14, "Vanlig: | 40,00 | 40,00"},
        {1, 14, "Vanlig: | 5,00 | 8,00"},  // the user's own number
        {0, 12, "Vanlig: | 5,00 | 8,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.niva);
        RAP.NIVA = static_cast<int16_t>(c.niva);
        RAP.Ansattnr = c.chosen;
        RAP.PeriodeFra = 4;
        RAP.PeriodeTil = 6;
        rv::ui::Robot r;
        r.start(RAPTIMESAMMENDRAG);
        r.start([] { RAP.PeriodeFra = 1; });  // another window, while the run stands at its progress window
        ASSERT_TRUE(p.print(r));
        r.settle();
        bool found = false;
        for (const std::string& l : p.lines()) found = found || l == c.vanlig;
        EXPECT_TRUE(found) << ::testing::PrintToString(p.lines());
    }
}

// Each report's view seeks its employee's rows through its key; it never scans the table.
TEST_F(RapHours, EachViewSeeksThroughItsKey) {
    add({{1, 12, 2026, 5, "V", 4, "5"}});
    RAP.Periode = 5;
    const struct Case {
        void (*rows)(rv::storage::View&, const Selection&);
        int key;
    } cases[] = {{summaryRows, TRAKART_Fields::KEY_L8}, {listRows, TRAKART_Fields::DATO_KEY}};
    for (const Case& c : cases) {
        rvint::TableUse use{TRAKART};
        rv::storage::View view(TRAKART.table());
        c.rows(view, RAP);
        ASSERT_EQ(view.set(), 0);
        ASSERT_EQ(view.next(), 0);
        if (rv::storage::testing::onPostgres()) continue;  // SQLite's query plans
        const std::string plan = TRAKART.table().queryPlan(c.key);
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
}

TEST_F(RapHours, TheSummaryReadsBackFromItsPdf) {
    add({{1, 12, 2026, 2, "V", 3, "3"}, {2, 12, 2026, 5, "V", 4, "1234.5"}});
    RAP.PeriodeFra = 4;
    RAP.PeriodeTil = 6;
    ASSERT_FALSE(run(RAPTIMESAMMENDRAG).empty());
    const std::string text = p.pdfText();
    for (const char* shown : {"Testkontoret AS", "Timesammendrag for 12 Kari Nordmann", "Periode: 4 - 6", "Hittil i år",
                              "1 234,50", "1 237,50", "Sum for ansatt:", "Syk m/ref"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

}  // namespace
}  // namespace rvrap
