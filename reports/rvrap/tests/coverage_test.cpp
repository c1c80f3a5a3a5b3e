// The coverage core as a table: what a line counts in each column mode, the groups' ratios, and
// the accept rules the transaction reports share.

#include "reports/rvrap/kit/coverage.h"

#include <gtest/gtest.h>

#include <string>

#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"

namespace rvrap::kit {
namespace {

using rv::Dec;

// Pins the arithmetic and the filters behind the coverage columns on plain values, with no records
// or pages involved. A line's facts go through coverLine, whose result is either compared directly
// or fed to CoverageGroups, which keeps running sums for activity, area and total and derives the
// ratios from them. The accept functions are tested apart from that path, as yes or no answers.
// Figures are written as text and parsed here, so the comparisons are decimal and exact; the text
// must be a valid number, since the parse result is dereferenced unchecked.
Dec d(const char* text) { return *Dec::parse(text); }

TEST(RapCoverage, ALineCountsByColumnModeAndActivity) {
    const struct Case {
        const char* what;
        // The first letter picks the figures: 'T' hours, 'B' hours and amount, 'D' amount, cost
        // and contribution. The second tells the 'D' rows apart: 'F' gives contribution over
        // amount, (1000 - 600) / 1000 = 40, and 'A' cost over amount, 600 / 1000 = 60. The third
        // decides which of the captions "Timer" and "Mengde" the hours rows show.
        CoverageMode mode;
        bool expense;
        // A line earns with "J" and "V" together. If either is "N", the contribution is the whole
        // cost as a loss, 0 - 600 = -600; under 'F' the amount and the ratio drop to 0 as well,
        // while under 'A' both stay.
        const char *invoiceable, *valuation;
        const char *timer, *mengder, *belop, *dbelop, *selvkost, *bidrag, *ratio;
        const char *timerTxt, *mengderTxt, *belopTxt, *dbelopTxt, *selvkostTxt;
    } cases[] = {
        // amount 1000, cost 600, hours 2
        {"hours", {'T', 'F', 'B'}, false, "J", "V", "2", "0", "0", "0", "0", "0", "0", "Timer", "Mengde", "", "", ""},
        {"hours, an expense is a quantity", {'T', 'F', 'B'}, true, "J", "V", "0", "2", "0", "0", "0", "0", "0", "Timer", "Mengde", "", "", ""},
        {"hours of time lines only", {'T', 'F', 'T'}, false, "J", "V", "2", "0", "0", "0", "0", "0", "0", "Timer", "", "", "", ""},
        {"hours of expenses only", {'T', 'F', 'M'}, true, "J", "V", "0", "2", "0", "0", "0", "0", "0", "", "Mengde", "", "", ""},
        {"hours and amount", {'B', 'F', 'B'}, false, "J", "V", "2", "0", "1000", "0", "0", "0", "0", "Timer", "Mengde", "Beløp", "", ""},
        {"contribution, billable", {'D', 'F', 'B'}, false, "J", "V", "0", "0", "0", "1000", "-600", "400", "40", "", "", "", "Beløp", "Selvkost"},
        {"contribution, not billable", {'D', 'F', 'B'}, false, "N", "V", "0", "0", "0", "0", "-600", "-600", "0", "", "", "", "Beløp", "Selvkost"},
        {"contribution, a write-down", {'D', 'F', 'B'}, false, "J", "N", "0", "0", "0", "0", "-600", "-600", "0", "", "", "", "Beløp", "Selvkost"},
        {"cost share, billable", {'D', 'A', 'B'}, false, "J", "V", "0", "0", "0", "1000", "-600", "400", "60", "", "", "Kostn", "Beløp", "Kostnad"},
        {"cost share, not billable", {'D', 'A', 'B'}, false, "N", "V", "0", "0", "0", "1000", "-600", "-600", "60", "", "", "Kostn", "Beløp", "Kostnad"},
        {"cost share, a write-down", {'D', 'A', 'B'}, true, "J", "N", "0", "0", "0", "1000", "-600", "-600", "60", "", "", "Kostn", "Beløp", "Kostnad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CoverageLine l = coverLine(c.mode, {c.expense, d("2"), d("1000"), d("600"), c.invoiceable, c.valuation});
        EXPECT_EQ(l.TIMER, d(c.timer));
        EXPECT_EQ(l.MENGDER, d(c.mengder));
        EXPECT_EQ(l.BELOP, d(c.belop));
        EXPECT_EQ(l.DBELOP, d(c.dbelop));
        EXPECT_EQ(l.SELVKOST, d(c.selvkost));
        EXPECT_EQ(l.BIDRAG, d(c.bidrag));
        EXPECT_EQ(l.TRANSDG, d(c.ratio));
        EXPECT_EQ(l.TIMERTXT, c.timerTxt);
        EXPECT_EQ(l.MENGDERTXT, c.mengderTxt);
        EXPECT_EQ(l.BELOPTXT, c.belopTxt);
        EXPECT_EQ(l.DBELOPTXT, c.dbelopTxt);
        EXPECT_EQ(l.SELVKOSTTXT, c.selvkostTxt);
        // Derived from the mode instead of listed in the table: the percent caption belongs to the
        // 'D' columns alone.
        EXPECT_EQ(l.DEKNINGSGRADTXT, c.mode.kolonne == 'D' ? "%" : "");
    }
}

TEST(RapCoverage, AQuotientByZeroIsZero) {
    EXPECT_EQ(percent(d("5"), Dec()), Dec());
    // A third has no finite decimal form, so it is compared after rounding to two places.
    EXPECT_EQ(percent(d("1"), d("3")).rounded(2), d("33.33"));
    // An amount of 0 against a cost of 10 leaves a contribution of -10 with nothing to divide it
    // by; the ratio becomes 0.
    const CoverageLine l = coverLine({'D', 'F', 'B'}, {false, d("1"), Dec(), d("10"), "J", "V"});
    EXPECT_EQ(l.TRANSDG, Dec());
}

// Each group's ratio over its own lines: the activity restarts when the activity or its area
// changes, the area when the area does, the person never; sums above ten million keep their ratio.
TEST(RapCoverage, GroupsRestartAsTheirKeysChangeAndSumsDoNotOverflow) {
    CoverageGroups g({'D', 'F', 'B'});
    // Billable lines without hours, in the same mode as the groups, so that amount and cost alone
    // drive the ratios.
    const auto add = [&](int activity, int area, const char* amount, const char* cost) {
        g.add(activity, area, coverLine({'D', 'F', 'B'}, {false, Dec(), d(amount), d(cost), "J", "V"}));
    };
    add(10, 1, "1000", "500");  // 50 %
    add(10, 1, "1000", "900");  // together 30 %
    // Taken from the sums: contributions 500 + 100 over amounts 1000 + 1000.
    EXPECT_EQ(g.activityRatio(), d("30"));
    add(10, 2, "1000", "0");    // the same activity in another area: its own group
    EXPECT_EQ(g.activityRatio(), d("100"));
    EXPECT_EQ(g.areaRatio(), d("100"));
    EXPECT_EQ(g.total().amount, d("3000"));
    // The total has run on through both restarts: (600 + 1000) / 3000.
    EXPECT_EQ(g.totalRatio().rounded(2), d("53.33"));
    add(11, 2, "9999999.99", "4999999.99");
    add(11, 2, "9999999.99", "4999999.99");
    EXPECT_EQ(g.activity().amount, d("19999999.98"));
    EXPECT_EQ(g.activity().contribution, d("10000000"));
    // Area 2 still holds the 1000 of activity 10, so this is 10001000 / 20000999.98, which is
    // 50.00 only once rounded.
    EXPECT_EQ(g.areaRatio().rounded(2), d("50.00"));

    CoverageGroups hours({'T', 'F', 'B'});  // the ratios stay 0 outside "Beløp/bidrag"
    // Invoiceable and valuation are left to their defaults. The hours mode puts the amount in no
    // column, so the 1000 does not reach the total either.
    hours.add(1, 1, coverLine({'T', 'F', 'B'}, {false, d("2"), d("1000"), d("600")}));
    EXPECT_EQ(hours.totalRatio(), Dec());
    EXPECT_EQ(hours.total().amount, Dec());
}

TEST(RapCoverage, TheTypeAndInvoicedRulesAsAMatrix) {
    const struct Case {
        // Type 'T' takes time lines, 'M' expenses, 'B' both; fakt 'F' takes invoiced lines, 'I'
        // uninvoiced ones, 'A' both.
        char type, fakt;
        bool expense;
        // An invoice number of 0 means not invoiced.
        int64_t invoice;
        bool accepted;
    } cases[] = {
        {'T', 'A', false, 0, true}, {'T', 'A', true, 0, false}, {'M', 'A', true, 0, true}, {'M', 'A', false, 0, false},
        {'B', 'A', true, 0, true},  {'B', 'A', false, 7, true},  {'B', 'F', false, 7, true}, {'B', 'F', false, 0, false},
        {'B', 'I', false, 0, true}, {'B', 'I', false, 7, false}, {'T', 'F', true, 7, false}, {'M', 'I', true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.type} + c.fakt + (c.expense ? " K " : " V ") + std::to_string(c.invoice));
        // Both rules must hold: an expense with invoice 7 passes 'F' but still fails type 'T'.
        EXPECT_EQ(typeAccepts(c.type, c.expense) && invoicedAccepts(c.fakt, c.invoice), c.accepted);
    }
}

TEST(RapCoverage, ThePeriodSpanRunsOverAYearEnd) {
    const struct Case {
        int year, period;
        bool in;
    } cases[] = {{2025, 9, false}, {2025, 10, true}, {2025, 12, true}, {2026, 1, true}, {2026, 3, true},
                 {2026, 4, false}, {2024, 11, false}, {2027, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.period));
        // Year and period count as one ordered pair. Compared by period alone, 2025/12 would lie
        // past the end period 3 and 2026/1 before the start period 10, yet both are inside.
        EXPECT_EQ(inPeriodSpan(2025, 10, 2026, 3, c.year, c.period), c.in);
    }
    EXPECT_TRUE(inPeriodSpan(2024, 10, 2026, 3, 2025, 1));  // every period of a year between
}

// Dates restrict only while "Utvalg fra/til dato" is ticked; then an unset bound is an open end.
TEST(RapCoverage, DatesRestrictOnlyWhileTheBoxIsTicked) {
    const int32_t march = rv::makeDate(15, 3, 2026), may = rv::makeDate(15, 5, 2026);
    const struct Case {
        int box;
        // The bounds are inclusive, and 0 stands for an unset one.
        int32_t from, to, date;
        bool accepted;
    } cases[] = {
        {0, may, may, march, true},  // dates a stored definition brought back, unseen: no restriction
        {1, may, may, march, false}, {1, march, may, march, true}, {1, march, 0, may, true},
        {1, may, 0, march, false},   {1, 0, march, march, true},   {1, 0, march, may, false}, {1, 0, 0, march, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + std::to_string(c.from) + " " + std::to_string(c.to));
        // A new Selection per row, so no bound or tick carries over from the row before.
        Selection s;
        s.FILTER_VALG = static_cast<uint8_t>(c.box);
        s.DatoFra = c.from;
        s.DatoTil = c.to;
        EXPECT_EQ(datesAccept(s, c.date), c.accepted);
    }
}

}  // namespace
}  // namespace rvrap::kit
