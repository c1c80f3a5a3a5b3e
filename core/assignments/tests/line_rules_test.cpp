// The rules of a time or expense line, each as a table of cases: the amount, the hours to invoice
// and the cost (rounded half away from zero to two decimals), the rate proposal with its warnings
// (a matrix rate of 0 passing the proposal on), the closed period, billability by customer, the
// kind check and what the line's amount field holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/assignments/rules/line_rules.h"
#include "runtime/base/dates.h"

namespace rvtimelines {
namespace {

using rv::Dec;

Dec D(const char* s) { return *Dec::parse(s); }

TEST(LineRules, AmountHoursToInvoiceAndCost) {
    const struct {
        const char *hours, *adjustment, *rate;
        const char *toInvoice, *amount;
    } amounts[] = {
        {"7.5", "-2", "1000", "5.50", "5500.00"},   // the adjustment changes the amount, not the hours
        {"7.5", "-10", "1000", "0.00", "0.00"},     // never below 0
        {"7.5", "0", "0", "7.50", "0.00"},
        {"1.25", "0", "333.33", "1.25", "416.66"},  // 416.6625
        {"0.5", "0", "0.01", "0.50", "0.01"},       // 0.005: half away from zero
        {"0.5", "0", "0.03", "0.50", "0.02"},       // 0.015
        {"1.5", "0.25", "0.01", "1.75", "0.02"},    // 0.0175
        {"0.33", "0", "0.5", "0.33", "0.17"},       // 0.165
    };
    for (const auto& c : amounts) {
        SCOPED_TRACE(std::string(c.hours) + " + " + c.adjustment + " at " + c.rate);
        EXPECT_EQ(hoursToInvoice(D(c.hours), D(c.adjustment)), D(c.toInvoice));
        EXPECT_EQ(lineAmount(D(c.hours), D(c.adjustment), D(c.rate)).toString(), D(c.amount).rounded(2).toString());
    }

    const struct {
        const char *hours, *category, *wage, *overtime, *cost;
    } costs[] = {
        {"7.5", "V", "400", "600", "3000.00"},    // the hourly wage
        {"7.5", "O", "400", "600", "4500.00"},    // overtime
        {"7.5", "R", "400", "600", "0.00"},       // sickness with refund
        {"1.25", "V", "333.33", "0", "416.66"},
        {"0.5", "V", "0.01", "0", "0.01"},        // rounded half away from zero
        {"0.5", "V", "-0.01", "0", "-0.01"},      // no lower bound, and away from zero below it too
    };
    for (const auto& c : costs) {
        SCOPED_TRACE(std::string(c.hours) + " " + c.category);
        EXPECT_EQ(timeCost(D(c.hours), c.category, D(c.wage), D(c.overtime)), D(c.cost));
    }
    EXPECT_EQ(expenseCost(D("3"), D("12.345")), D("37.04"));  // 37.035
    EXPECT_EQ(expenseCost(D("2"), D("0")), D("0"));
}

TEST(LineRules, RateProposalAndItsWarnings) {
    const char* matrixText = "Angitt sats avviker fra sats angitt på Person/Oppdrag (1.200,00).";
    const struct {
        const char* name;
        Kind kind;
        const char* current;
        std::optional<const char*> matrix;
        bool timeActivity;
        const char *price, *employee;
        RateSource source;
        const char* rate;
        std::string warning;
    } cases[] = {
        {"a time activity with a matrix row takes its rate, whatever the price", Kind::Time, "0", "1200", true, "950",
         "800", RateSource::Matrix, "1200", ""},
        {"a matrix rate of 0 passes on to the activity's price", Kind::Time, "0", "0", true, "950", "800",
         RateSource::Activity, "950", ""},
        {"a matrix rate of 0 and no price pass on to the employee", Kind::Time, "0", "0", true, "0", "800",
         RateSource::Employee, "800", ""},
        {"without a matrix row, the activity's price", Kind::Time, "0", std::nullopt, true, "950", "800",
         RateSource::Activity, "950", ""},
        {"an expense kind never uses the matrix", Kind::Expense, "0", "1200", false, "45", "800",
         RateSource::Activity, "45", ""},
        {"an expense kind of price 0 keeps rate 0", Kind::Expense, "0", std::nullopt, false, "0", "800",
         RateSource::Employee, "0", ""},
        {"a typed rate differing from the employee's is told, on an expense too", Kind::Expense, "50", std::nullopt,
         false, "0", "800", RateSource::Employee, "50",
         "Angitt sats avviker fra sats angitt på person (800,00)."},
        {"a typed rate differing from the matrix's is told and kept", Kind::Time, "1000", "1200", true, "950", "800",
         RateSource::Matrix, "1000", matrixText},
        {"a typed rate differing from the price is told", Kind::Time, "1000", std::nullopt, true, "950", "800",
         RateSource::Activity, "1000", "Angitt sats avviker fra sats angitt på aktivitet (950,00)."},
        {"a typed rate equal to its source is quiet", Kind::Time, "950", std::nullopt, true, "950", "800",
         RateSource::Activity, "950", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RateSources s;
        if (c.matrix) s.matrix = D(*c.matrix);
        s.timeActivity = c.timeActivity;
        s.activityPrice = D(c.price);
        s.employeeRate = D(c.employee);
        const Proposal p = proposeRate(c.kind, D(c.current), s, "Oppdrag");
        EXPECT_EQ(p.source, c.source);
        EXPECT_EQ(p.rate, D(c.rate));
        EXPECT_EQ(p.warning, c.warning);
    }
}

// The period question: none while the date's year and month are the line's; the years named
// always when asked to, and otherwise only when they alone differ.
TEST(LineRules, ThePeriodQuestion) {
    const struct {
        long year, period;
        int day, month, dateYear;
        bool namesYears;
        std::string question;
    } cases[] = {
        {2026, 3, 14, 3, 2026, false, ""},
        {2026, 3, 14, 3, 2026, true, ""},
        {2026, 3, 2, 4, 2026, false, "Inneværende periode er 3.|Datoens periode er 4.|Vil du bytte til periode 4 ?"},
        {2026, 3, 2, 3, 2027, false, "Inneværende periode er 3 i 2026.|Datoens periode er 3 i 2027.|Vil du bytte til periode 3 i 2027 ?"},
        {2026, 3, 2, 4, 2026, true, "Inneværende periode er 3 i 2026.|Datoens periode er 4 i 2026.|Vil du bytte til periode 4 i 2026 ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodQuestion(c.year, c.period, rv::makeDate(c.day, c.month, c.dateYear), c.namesYears), c.question)
            << c.month << "/" << c.dateYear << " " << c.namesYears;
    // The rate in the warning, right-aligned with its blanks when asked.
    const RateSources price{std::nullopt, true, D("900"), D("800")};
    EXPECT_EQ(proposeRate(Kind::Time, D("950"), price, "Sak", true).warning, "Angitt sats avviker fra sats angitt på aktivitet (  900,00).");
}

TEST(LineRules, ClosedPeriodBillabilityKindAndFieldSize) {
    const ClosedPeriod june2005{2005, 6};
    const struct {
        long year, period;
        ClosedPeriod closed;
        bool refused;
    } periods[] = {
        {2005, 6, june2005, true}, {2005, 7, june2005, false}, {2006, 1, june2005, false},
        {2004, 12, june2005, true}, {2004, 1, june2005, true}, {2005, 1, june2005, true},
        {2005, 12, {2006, 2}, true}, {2006, 2, {2006, 2}, true}, {2006, 3, {2006, 2}, false},
        {2026, 1, {0, 0}, false},  // nothing closed
        {0, 0, {0, 0}, false},     // not even a line without year and period
    };
    for (const auto& c : periods)
        EXPECT_EQ(inClosedPeriod(c.year, c.period, c.closed), c.refused) << c.period << "/" << c.year;

    const struct {
        const char* faktbar;
        long customer;
        Billability verdict;
    } billing[] = {
        {"J", 1010, Billability::Fits},           {"N", 1010, Billability::NotBillable},
        {"", 1010, Billability::Fits},            // billable unless "N"
        {"X", 1010, Billability::Fits},           {"N", kMiscCustomer, Billability::Fits},
        {"", kMiscCustomer, Billability::BillableOnMisc}, {"J", kMiscCustomer, Billability::BillableOnMisc},
    };
    for (const auto& c : billing) EXPECT_EQ(billability(c.faktbar, c.customer), c.verdict) << c.faktbar << " " << c.customer;
    EXPECT_EQ(billabilityText(Billability::NotBillable, "kunde"), "Aktivitet er ikke fakturerbar, kunde ev. aktivitet må endres");
    EXPECT_EQ(billabilityText(Billability::BillableOnMisc, "Klient"),
              "Aktiviteten er fakturerbar, men Klient er diversetid.  DETTE MÅ ENDRES");

    EXPECT_EQ(kindOfCategory("K"), Kind::Expense);
    for (const char* time : {"V", "O", "R", ""}) EXPECT_EQ(kindOfCategory(time), Kind::Time) << time;
    EXPECT_EQ(kindFit(Kind::Time, "M"), KindFit::NotTime);
    EXPECT_EQ(kindFit(Kind::Expense, "T"), KindFit::NotExpense);
    EXPECT_EQ(kindFit(Kind::Time, "T"), KindFit::Fits);
    EXPECT_EQ(kindFit(Kind::Expense, "M"), KindFit::Fits);
    EXPECT_EQ(kindText(KindFit::NotTime), "Aktiviteten er ikke definert som timeaktivitet !");
    EXPECT_EQ(kindText(KindFit::NotExpense), "Aktiviteten er ikke definert som utleggsaktivitet !");

    // The amount and cost fields keep 11 digits with 2 decimals.
    EXPECT_TRUE(fitsAmount(D("999999999.99")));
    EXPECT_FALSE(fitsAmount(D("1000000000")));
    EXPECT_FALSE(fitsAmount(lineAmount(D("9999999.99"), D("0"), D("9999999.99"))));
}

}  // namespace
}  // namespace rvtimelines

namespace rvtimelines {
namespace {

// The stopwatch's seconds from two clock values (past midnight too), and the hours a run gives:
// quarter hours rounded up, whole hours as they are, a run under a minute a quarter; divided, the
// exact time in the hours and the rounding in the adjustment.
TEST(LineRules, TheStopwatch) {
    constexpr long kHour = 360000;  // hundredths
    EXPECT_EQ(stopwatchSeconds(1, 1 + 45 * 6000), 45 * 60);
    EXPECT_EQ(stopwatchSeconds(24 * kHour - 6000, 6000), 120) << "across midnight";
    const struct {
        long seconds;
        bool divided;
        const char *hours, *adjustment;
    } cases[] = {
        {45 * 60, false, "0.75", "0"},    {46 * 60, false, "1.00", "0"},     {20 * 60, true, "0.33", "0.17"},
        {2 * 3600, false, "2.00", "0"},   {2 * 3600 + 30, false, "2.00", "0"}, {30, false, "0.25", "0"},
        {15 * 60 + 59, false, "0.25", "0"}, {16 * 60, false, "0.50", "0"},  {2 * 3600 + 10 * 60, false, "2.25", "0"},
        {2 * 3600, true, "2.00", "0.00"}, {59 * 60, true, "0.98", "0.02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.divided ? " divided" : ""));
        const StopwatchHours h = stopwatchHours(c.seconds, c.divided);
        EXPECT_EQ(h.hours, D(c.hours));
        EXPECT_EQ(h.adjustment, D(c.adjustment));
    }
    EXPECT_EQ(perUnit(D("90"), D("0")), D("0")) << "a quantity of 0 divides to 0";
    EXPECT_EQ(perUnit(D("100"), D("3")), D("33.33"));
}

}  // namespace
}  // namespace rvtimelines
