// The deviation of invoiced from charged per customer and per person on one fixture: the counting
// rules as a table, the lines and totals from the page model (the average rate over every counted
// line, also those of customers whose line is not printed), and the report read back from its PDF.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/customers/deviation.h"
#include "reports/rvrap/kit/deviation.h"
#include "reports/rvrap/personnel/deviation.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvrap {
namespace deviation {
namespace {

using namespace rvdb;
using rv::Dec;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

Dec dec(const char* text) { return *Dec::parse(text); }

// Each rule alone: invoiced or of amount 0, never an expense, never on an activity not billable.
TEST(RapDeviationRules, ALineCountsWhenInvoicedOrFreeNotAnExpenseAndBillable) {
    const struct Case {
        int64_t invoice;
        const char* amount;
        bool expense;
        const char* billable;
        bool counts;
    } cases[] = {
        {55, "900", false, "J", true},   // invoiced
        {0, "0", false, "J", true},      // not invoiced, amount 0
        {0, "1500", false, "J", false},  // not invoiced with an amount
        {55, "200", true, "J", false},   // an expense
        {56, "2000", false, "N", false}, // not billable
        {56, "2000", false, "", true},   // an activity not in the register
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.invoice) + " " + c.amount + " " + c.billable);
        kit::DeviationLine l;
        l.invoice = c.invoice;
        l.amount = dec(c.amount);
        l.expense = c.expense;
        l.billable = c.billable;
        EXPECT_EQ(kit::deviationCounts(l), c.counts);
    }
}

// The group's sums: each product to two decimals, the rate a quotient by 0 while no hours came.
TEST(RapDeviationRules, TheGroupsValuesAndTheRunsRate) {
    kit::DeviationGroup g;
    kit::DeviationTotal t;
    EXPECT_TRUE(t.TOTSATS().isZero());
    for (auto [hours, rate, amount] : {std::tuple{"0", "500", "0"}, std::tuple{"1.5", "333.335", "400"}, std::tuple{"2", "500", "1000"}}) {
        kit::DeviationLine l;
        l.hours = dec(hours);
        l.rate = dec(rate);
        l.amount = dec(amount);
        g.add(l);
        t.add(l);
        if (g.ANTALL.isZero()) {
            EXPECT_TRUE(g.SATS.isZero());
        }
    }
    EXPECT_EQ(g.ANTALL, dec("3.5"));
    EXPECT_EQ(g.KALKBELOP, dec("1500.00"));  // 500,00 (500,0025 rounded) + 1000,00
    EXPECT_EQ(g.FAKVERDI, dec("1400"));
    EXPECT_EQ(g.AVVIK, dec("-100"));
    EXPECT_EQ(g.SATS.rounded(2), dec("428.57"));
    EXPECT_EQ(t.TOTSATS().rounded(2), dec("428.57"));
}

struct Line {
    long id, customer, employee, year, period, activity;
    const char* type;
    const char *hours, *rate, *amount;
    long invoice;
};

class RapDeviation : public ::testing::Test {
protected:
    RapDeviation() {
        for (auto [n, name] : {std::pair{1, "Fjellbakken AS"}, std::pair{2, "Havna Bygg AS"}, std::pair{3, "Lia Gård"}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
            });
        for (auto [n, name] : {std::pair{12, "Kari Nordmann"}, std::pair{14, "Per Hansen"}, std::pair{16, "Ola Berg"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = n;
                ANS.ANSATTNAVN = name;
            });
        for (auto [n, billable] : {std::pair{10, "J"}, std::pair{11, "N"}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = n;
                ART.ARTSFAKTBAR = billable;
            });
        const Line lines[] = {
            {1, 1, 12, 2026, 3, 10, "V", "2", "500", "900", 55},     // counts
            {2, 1, 12, 2026, 3, 10, "V", "1.5", "600", "0", 0},      // counts: not invoiced, amount 0
            {3, 1, 12, 2026, 3, 10, "V", "3", "500", "1500", 0},     // not invoiced with an amount
            {4, 1, 12, 2026, 4, 10, "K", "2", "100", "200", 55},     // an expense
            {5, 1, 14, 2026, 4, 11, "V", "4", "500", "2000", 56},    // not billable
            {6, 1, 12, 2026, 8, 10, "V", "1", "500", "500", 55},     // after PeriodeTil
            {7, 1, 12, 2025, 3, 10, "V", "5", "500", "2500", 50},    // another year
            {8, 2, 14, 2026, 2, 10, "V", "2", "750", "1500", 57},    // invoiced as charged
            {9, 0, 14, 2026, 5, 10, "V", "1", "333.33", "300", 58},  // customer 0
            {10, 3, 12, 2026, 3, 11, "V", "1", "500", "500", 59},    // not billable: customer 3 has none
        };
        for (const Line& l : lines)
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAKUNDE = l.customer;
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRAARBART = static_cast<int16_t>(l.activity);
                TRA.TRAKAT = l.type;
                TRA.TRATIMER = dec(l.hours);
                TRA.TRASATS = dec(l.rate);
                TRA.TRABELOP = dec(l.amount);
                TRA.TRAFANR = l.invoice;
            });
        testing::officeSelection();
        RAP.NEI_JA = "N";
    }
    Lines run(void (*report)(), bool* shown = nullptr) { return testing::printedLines(p, report, shown); }
    Office office;
    rv::report::testing::Printed p;
};

const Lines kHeader{"Testkontoret AS | År : 2026", "--- Avviksrapport belastet - fakturert---", "Periode :   1--  6 | Kjørt : 20.06.2026"};

Lines page(const char* heading, Lines body) {
    Lines all = kHeader;
    all.push_back(std::string(heading) + " | Antall | Gj.snitt sats | Kalk.verdi | Fakt verdi | Avvik");
    all.insert(all.end(), body.begin(), body.end());
    all.push_back("1");
    return all;
}

// Per customer: customer 3 has no counted line and prints none; with NEI_JA "J" customer 2, charged
// as invoiced, prints none either, but its hours and value still count in the average rate.
TEST_F(RapDeviation, PerCustomerWithAndWithoutTheDeviatingOnly) {
    EXPECT_EQ(run(RAPAVVIK_KUNDE), page("Klient", {"1 | Fjellbakken AS | 3,50 | 542,86 | 1900,00 | 900,00 | -1000,00",
                                                    "2 | Havna Bygg AS | 2,00 | 750,00 | 1500,00 | 1500,00 | 0,00",
                                                    "Totalt | 5,50 | 618,18 | 3400,00 | 2400,00 | -1000,00"}));
    RAP.NEI_JA = "J";
    EXPECT_EQ(run(RAPAVVIK_KUNDE), page("Klient", {"1 | Fjellbakken AS | 3,50 | 542,86 | 1900,00 | 900,00 | -1000,00",
                                                    "Totalt | 3,50 | 618,18 | 1900,00 | 900,00 | -1000,00"}));
    RAP.NEI_JA = "X";  // no line, and the total of the run
    EXPECT_EQ(run(RAPAVVIK_KUNDE), page("Klient", {"Totalt | 0,00 | 618,18 | 0,00 | 0,00 | 0,00"}));
    RAP.KundenrFra = 3;
    RAP.KundenrTil = 2;  // a reversed range finds nothing
    bool shown = true;
    run(RAPAVVIK_KUNDE, &shown);
    EXPECT_FALSE(shown);
}

// Per person: every customer's lines, customer 0 too; the person without counted lines prints none.
TEST_F(RapDeviation, PerPersonOverEveryCustomer) {
    EXPECT_EQ(run(RAPAVVIK_PERSON), page("Person(er)", {"12 | Kari Nordmann | 3,50 | 542,86 | 1900,00 | 900,00 | -1000,00",
                                                        "14 | Per Hansen | 3,00 | 611,11 | 1833,33 | 1800,00 | -33,33",
                                                        "Totalt | 6,50 | 574,36 | 3733,33 | 2700,00 | -1033,33"}));
    // Level 1: the user alone, whatever the range holds.
    RAP.NIVA = 1;
    RAP.BRUKERNR = 14;
    EXPECT_EQ(run(RAPAVVIK_PERSON), page("Person(er)", {"14 | Per Hansen | 3,00 | 611,11 | 1833,33 | 1800,00 | -33,33",
                                                        "Totalt | 3,00 | 611,11 | 1833,33 | 1800,00 | -33,33"}));
}

TEST_F(RapDeviation, TheReportReadsBackFromItsPdf) {
    ASSERT_FALSE(run(RAPAVVIK_PERSON).empty());
    const std::string text = p.pdfText();
    for (const char* shown : {"--- Avviksrapport belastet - fakturert---", "Person(er)", "Gj.snitt sats", "Per Hansen", "-1033,33", "574,36"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // A thin line across the page above each person's line.
    int rules = 0;
    for (const rv::report::Item& i : p.document().pages.at(0).items)
        if (i.kind == rv::report::Item::Kind::Line && i.rect.width == 7300 && i.lineWidth == 5) ++rules;
    EXPECT_EQ(rules, 2);
}

}  // namespace
}  // namespace deviation
}  // namespace rvrap
