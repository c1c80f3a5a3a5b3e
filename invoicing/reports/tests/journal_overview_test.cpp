// The journal overview by transfer state over two years and the three marks ("Nei", "Ja" and
// blank), read from the printed pages and from the PDF. The posted lines (journal, account,
// assignment, year and period, amount, mark):
//   journal 7: 3000/1 2024-03 100.00 Nei | 3000/2 2024-03 50.00 Nei | 3010/1 2024-05 25.00 Ja |
//              3020/1 2024-04 10.00 blank
//   journal 8: 3000/1 2023-11 70.00 Nei | 3000/3 2024-01 30.00 Nei
//   journal 9: 3000/1 2024-06 200.00 Ja
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/reports/tests/reports_office.h"

namespace rvfakt::testing {
namespace {

using Lines = std::vector<std::string>;

// Runs the journal overview for one year and one transfer state over a fixed set of posted lines.
class JournalOverview : public ::testing::Test {
protected:
    void SetUp() override {
        // Added out of key order: the report reads them by journal, account and assignment.
        history({1, 1, 0, "2024", "06", "200.00", "", 9, 3000, "Ja"});
        // Same journal and account as the 100.00 line but another assignment; the report must add
        // the two into one line, 3000 with 150.00.
        history({2, 2, 0, "2024", "03", "50.00", "", 7, 3000, "Nei"});
        history({3, 1, 0, "2024", "05", "25.00", "", 7, 3010, "Ja"});
        history({4, 1, 0, "2024", "03", "100.00", "", 7, 3000, "Nei"});
        // The blank mark counts in both states, so this 10.00 is expected among the transferred
        // and the not transferred lines of 2024.
        history({5, 1, 0, "2024", "04", "10.00", "", 7, 3020, ""});
        // The only line of 2023. Journal 8 also has a line in 2024, so the year has to split the
        // journal.
        history({6, 1, 0, "2023", "11", "70.00", "", 8, 3000, "Nei"});
        history({7, 3, 0, "2024", "01", "30.00", "", 8, 3000, "Nei"});
    }
    // State 1 selects the lines not transferred, state 2 the transferred ones.
    Lines run(int year, int state) {
        REPORT.Aar = rv::Dec(year);
        REPORT.VELGRAP1 = static_cast<uint8_t>(state);
        r.start(RAPJOURNALOVERF);
        EXPECT_TRUE(toPreview(r)) << "no preview";
        return ReportsOffice::lines(o.printed());
    }

    ReportsOffice o;
    rv::ui::Robot r;
};

TEST_F(JournalOverview, NotTransferredTransferredAndAnotherYear) {
    struct Case {
        int year, state;
        Lines expected;
    };
    // The period in a journal's heading is that of its first selected line in account order, not
    // the lowest. In state 2 journal 7 has 3010 in period 5 and 3020 in period 4, and shows 5. Its
    // total is 25.00 + 10.00 = 35.00; in state 1 it is 150.00 + 10.00 = 160.00.
    const std::vector<Case> cases = {
        {2024, 1,
         {"Testkontoret AS | 2024", "-- Oversikt journaler ikke overført regnskap ---", "Konto | Beløp",
          "Journal nummer : | 7 | Periode : | 3", "3000 | 150.00", "3020 | 10.00", "Totalt journal nr : | 7 | 160.00",
          "Journal nummer : | 8 | Periode : | 1", "3000 | 30.00", "Totalt journal nr : | 8 | 30.00"}},
        {2024, 2,
         {"Testkontoret AS | 2024", "-- Oversikt journaler overført til regnskap---", "Konto | Beløp",
          "Journal nummer : | 7 | Periode : | 5", "3010 | 25.00", "3020 | 10.00", "Totalt journal nr : | 7 | 35.00",
          "Journal nummer : | 9 | Periode : | 6", "3000 | 200.00", "Totalt journal nr : | 9 | 200.00"}},
        {2023, 1,
         {"Testkontoret AS | 2023", "-- Oversikt journaler ikke overført regnskap ---", "Konto | Beløp",
          "Journal nummer : | 8 | Periode : | 11", "3000 | 70.00", "Totalt journal nr : | 8 | 70.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + std::to_string(c.state));
        // The whole page is compared, so an extra line or a wrong order fails as well.
        EXPECT_EQ(run(c.year, c.state), c.expected);
        EXPECT_EQ(o.printed().orientation, rv::report::Orientation::Portrait);
    }
    // This is the document of the last case, 2023 not transferred, so the patterns name journal 8
    // and 70.00.
    const std::string pdf = o.pdfText(o.printed());
    for (const char* expected : {"Oversikt journaler ikke overført regnskap", "Journal nummer : +8 +Periode : +11", "3000 +70.00",
                                 "Totalt journal nr : +8 +70.00"})
        EXPECT_TRUE(std::regex_search(pdf, std::regex(expected))) << expected << "\n" << pdf;
}

TEST_F(JournalOverview, AYearWithoutRowsInTheStateShowsNoPreview) {
    // The one line of 2023 is marked "Nei", so state 2 selects nothing for that year.
    REPORT.Aar = rv::Dec(2023);
    REPORT.VELGRAP1 = 2;
    r.start(RAPJOURNALOVERF);
    r.settle();
    // No window may remain, the progress window included, and the user gets no message about the
    // empty result.
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(o.printer.jobs().empty());
}

}  // namespace
}  // namespace rvfakt::testing
