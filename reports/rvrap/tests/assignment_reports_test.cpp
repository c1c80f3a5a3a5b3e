// The assignment window's reports on one fixture, read from their pages and from the PDF: the
// transaction reports of one assignment in their column modes and over a year end, and the
// budget list over its units, persons, values, budgets, orders, statuses and deadlines.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/assignments/budget.h"
#include "reports/rvrap/assignments/transactions.h"
#include "reports/rvrap/selection/selection.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "reports/rvrap/tests/printed_run.h"
#include "reports/rvrap/tests/report_registers.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"

namespace rvrap {
namespace assignment_reports {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

// One TRAKART row for add, its decimals given as texts. The defaults describe a line of assignment
// 100 in activity 10 and area 1, not invoiced, at rate 500, which is why 2 hours go with an amount
// of 1000.
struct Line {
    long id, employee, year, period;
    const char* type;
    const char* hours;
    const char* amount;
    const char* cost;
    long activity = 10, area = 1, invoice = 0;
    const char* text = "";
    long assignment = 100;
    const char* rate = "500";
};

// Sets up the registers and a selection around assignment 100 that the tests then change. RAP is a
// global that outlives a test, so the constructor assigns it whole before it sets single fields,
// and nothing from an earlier test remains.
class RapAssignmentReports : public ::testing::Test {
protected:
    RapAssignmentReports() {
        testing::addReportRegisters();
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.FIRMA = "Testkontoret AS";
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.NIVA = 2;
        RAP.BRUKERNR = 12;
        RAP.Oppdragnr = rv::Dec(100);
        RAP.OPPDRAGNAVN = "Årsoppgjør";
        RAP.KUNDENAVN = "Fjellbakken AS";
        // The span goes over a year end, so its first period is higher than its last: a test of
        // the period apart from its year, at least 11 and at most 3, would accept nothing.
        RAP.AarFra = 2025;
        RAP.PeriodeFra = 11;
        RAP.AarTil = 2026;
        RAP.PeriodeTil = 3;
        RAP.DatoFra = RAP.DatoTil = 0;
    }
    static void add(const std::vector<Line>& lines) {
        for (const Line& l : lines)
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRAKAT = l.type;
                // The date is the 10th of the period taken as a month, so periods must stay within
                // 1 to 12 here; period 11 of 2025 prints as 10.11.25.
                TRA.TRADATO = rv::makeDate(10, static_cast<int>(l.period), static_cast<int>(l.year));
                // The parse result is dereferenced unchecked, so the texts in a Line must be
                // decimals with a point, such as "1.5", though the reports print a comma.
                TRA.TRATIMER = *rv::Dec::parse(l.hours);
                TRA.TRABELOP = *rv::Dec::parse(l.amount);
                TRA.TRASKOST = *rv::Dec::parse(l.cost);
                TRA.TRASATS = *rv::Dec::parse(l.rate);
                TRA.TRAARBART = static_cast<int16_t>(l.activity);
                TRA.TRABRUDD = static_cast<uint8_t>(l.area);
                TRA.TRAFANR = l.invoice;
                TRA.TRATXT = l.text;
                TRA.TRAOPPDRAG = rv::Dec(static_cast<int64_t>(l.assignment));
            });
    }
    // Assignment 100's lines over the year end (and one before and one after the span), and one
    // line of assignment 200.
    static void transactions() {
        // The lines serve different rules: 1 and 6 lie one period outside the span, 3 is the one
        // invoiced line, 4 the one expense ("K") and 5 the one in area 2. Within the span
        // assignment 100 has 2 + 1.5 + 4 = 7.5 hours and an expense quantity of 3. A change here
        // moves the expected totals below.
        add({
            {1, 12, 2025, 10, "V", "9", "4500", "2700", 10, 1, 0, "For tidlig"},
            {2, 12, 2025, 11, "V", "2", "1000", "600", 10, 1, 0, "Kontroll"},
            {3, 14, 2025, 12, "V", "1.5", "750", "450", 10, 1, 31, "Møte"},
            {4, 12, 2026, 1, "K", "3", "300", "300", 11, 1, 0, "Reise"},
            {5, 14, 2026, 3, "V", "4", "2000", "1200", 11, 2, 0, "Intern"},
            {6, 12, 2026, 4, "V", "7", "3500", "2100", 10, 1, 0, "For sent"},
            {7, 12, 2026, 2, "V", "5", "2500", "1500", 10, 1, 0, "Annen sak", 200},
        });
        addRow(TRANTEXT, [] {
            TTX.TRAID = 2;
            TTX.TEKST = "Kontroll av bilag for fjerde kvartal, avstemming av bank og gjennomgang av lønn og reiser";
        });
    }
    std::vector<std::string> run(void (*report)(), bool* shown = nullptr) {
        int response = 0;
        return testing::printedLines(p, report, response, shown);
    }
    Office office;
    rv::report::testing::Printed p;
};

std::string dump(const Lines& l) {
    std::string s;
    for (const std::string& x : l) s += "\"" + x + "\",\n";
    return s;
}

// Built from the fixture's selection, so it fits as long as a test leaves the years, periods, type
// and names alone.
const Lines kHeader{"Testkontoret AS | Både mengde og timer", "Pr. Sak: | 100 Årsoppgjør  Fjellbakken AS | 20.06.2026",
                    "År: 2025-2026  Periode: 11-3  Ansatt: 1-9999  Sumlinje: 1-999 | Side 1"};
Lines withHeader(Lines body) { return testing::withHeader(kHeader, std::move(body)); }

// The three reports of one assignment over a year end in the column modes: an expense's quantity
// never in the hours, an activity that is not billable counts no amount, the ratio per activity,
// area and assignment over their own lines; the long text below its line.
TEST_F(RapAssignmentReports, TheTransactionReportsInTheirColumnModes) {
    transactions();
    const std::string longText = "Kontroll av bilag for fjerde kvartal, avstemming av bank og gjennomgang av lønn og reiser";
    // Mode "D" leaves out the amounts of activity 11 but counts its costs: 1750 - 600 - 450 - 300
    // - 1200 = -800, which is -45,7 per cent of 1750. Mode "B" adds the amounts of both
    // activities: 1000 + 750 + 300 + 2000 = 4050.
    const struct Case {
        void (*report)();
        const char* kolonne;
        Lines body;
    } cases[] = {
        {RAPOPPDRAGTRANS, "T",
         {"Dato | Ansatt | Gjelder | Mengde | Timer", "10.11.25 | KARI | Kontroll | 2,00", longText, "10.12.25 | PER | Møte | 1,50", "10 | Revisjon | 3,50",
          "10.01.26 | KARI | Reise | 3,00", "11 | Intern tid | 3,00", "1 | Revisjon | 3,00 | 3,50", ".", "10.03.26 | PER | Intern | 4,00",
          "11 | Intern tid | 4,00", "2 | Rådgivning | 4,00", ".", "Totalt for Sak | 3,00 | 7,50"}},
        {RAPOPPDRAGTRANS, "B",
         {"Dato | Ansatt | Gjelder | Mengde | Timer | Beløp", "10.11.25 | KARI | Kontroll | 2,00 | 1000,00", longText, "10.12.25 | PER | Møte | 1,50 | 750,00",
          "10 | Revisjon | 3,50 | 1750,00", "10.01.26 | KARI | Reise | 3,00 | 300,00", "11 | Intern tid | 3,00 | 300,00", "1 | Revisjon | 3,00 | 3,50 | 2050,00",
          ".", "10.03.26 | PER | Intern | 4,00 | 2000,00", "11 | Intern tid | 4,00 | 2000,00", "2 | Rådgivning | 4,00 | 2000,00", ".",
          "Totalt for Sak | 3,00 | 7,50 | 4050,00"}},
        {RAPOPPDRAGTRANS, "D",
         {"Dato | Ansatt | Gjelder | Beløp | Selvkost | Bidrag | %", "10.11.25 | KARI | Kontroll | 1000,00 | -600,00 | 400,00 | 40,0", longText,
          "10.12.25 | PER | Møte | 750,00 | -450,00 | 300,00 | 40,0", "10 | Revisjon | 1750,00 | -1050,00 | 700,00 | 40,0", "10.01.26 | KARI | Reise | -300,00 | -300,00",
          "11 | Intern tid | -300,00 | -300,00", "1 | Revisjon | 1750,00 | -1350,00 | 400,00 | 22,9", ".", "10.03.26 | PER | Intern | -1200,00 | -1200,00",
          "11 | Intern tid | -1200,00 | -1200,00", "2 | Rådgivning | -1200,00 | -1200,00", ".", "Totalt for Sak | 1750,00 | -2550,00 | -800,00 | -45,7"}},
        {RAPOPPDRAGAKTIVITET, "D",
         {"Art | Beløp | Selvkost | Bidrag | %", "10 | Revisjon | 1750,00 | -1050,00 | 700,00 | 40,0", "11 | Intern tid | -300,00 | -300,00",
          "1 | Revisjon | 1750,00 | -1350,00 | 400,00 | 22,9", "11 | Intern tid | -1200,00 | -1200,00", "2 | Rådgivning | -1200,00 | -1200,00",
          "Totalt for Sak | 1750,00 | -2550,00 | -800,00 | -45,7"}},
        {RAPOPPDRAGAKTOMRADE, "D",
         {"Sumlinje | Beløp | Selvkost | Bidrag | %", "1 | Revisjon | 1750,00 | -1350,00 | 400,00 | 22,9", "2 | Rådgivning | -1200,00 | -1200,00",
          "Totalt for Sak | 1750,00 | -2550,00 | -800,00 | -45,7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kolonne);
        RAP.KOLONNE = c.kolonne;
        EXPECT_EQ(run(c.report), withHeader(c.body));
    }
}

// The accept rules in their order, read from the assignment's total: the type, the span of year
// and period (within one year, over a year end, every period of a year between), the invoice
// status; an expense-only list has no "Timer" heading.
TEST_F(RapAssignmentReports, TheAcceptRulesNarrowTheAssignmentsLines) {
    transactions();
    RAP.KOLONNE = "T";
    const struct Case {
        const char *type, *fakt;
        int yearFrom, periodFrom, yearTo, periodTo;
        const char *strip, *total;
    } cases[] = {
        {"T", "A", 2025, 11, 2026, 3, "Sumlinje | Timer", "Totalt for Sak | 7,50"},
        {"M", "A", 2025, 11, 2026, 3, "Sumlinje | Mengde", "Totalt for Sak | 3,00"},
        {"B", "F", 2025, 11, 2026, 3, "Sumlinje | Mengde | Timer", "Totalt for Sak | 1,50"},
        {"B", "I", 2025, 11, 2026, 3, "Sumlinje | Mengde | Timer", "Totalt for Sak | 3,00 | 6,00"},
        {"T", "A", 2026, 1, 2026, 3, "Sumlinje | Timer", "Totalt for Sak | 4,00"},
        {"T", "A", 2025, 10, 2026, 4, "Sumlinje | Timer", "Totalt for Sak | 23,50"},
        {"T", "A", 2024, 12, 2027, 1, "Sumlinje | Timer", "Totalt for Sak | 23,50"},  // the years between count whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.fakt + std::to_string(c.yearFrom) + "/" + std::to_string(c.periodFrom));
        RAP.TYPE = c.type;
        RAP.FAKT_FILTER = c.fakt;
        RAP.AarFra = c.yearFrom;
        RAP.PeriodeFra = c.periodFrom;
        RAP.AarTil = c.yearTo;
        RAP.PeriodeTil = c.periodTo;
        const Lines lines = run(RAPOPPDRAGAKTOMRADE);
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[3], c.strip);
        EXPECT_EQ(lines.back(), c.total);
    }
}

TEST_F(RapAssignmentReports, AnAssignmentWithoutAcceptedLinesShowsNoReport) {
    transactions();
    for (long nr : {300L, 200L}) {  // none at all; one outside the span
        SCOPED_TRACE(nr);
        RAP.Oppdragnr = rv::Dec(nr);
        RAP.AarFra = RAP.AarTil = 2025;
        // Starts as true so that the run itself has to set it to false; the job count then shows
        // that nothing was printed either.
        bool shown = true;
        run(RAPOPPDRAGTRANS, &shown);
        EXPECT_FALSE(shown);
        EXPECT_EQ(p.jobs(), 0u);
    }
}

// ---- the budget list ----

struct Assignment {
    // One OPPDRAG row for the budget list. A deadline of 0 means none, and main and sub are the
    // groups that KategoriOppdrag and UGRPNR select.
    long nr, customer, responsible;
    const char *budget1, *budget2, *status;
    int32_t deadline;
    long main = 1, sub = 1;
};

void assignments(const std::vector<Assignment>& list) {
    for (const Assignment& a : list)
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(static_cast<int64_t>(a.nr));
            OPP.OPPDRAGTXT = "Sak " + std::to_string(a.nr);
            OPP.OPPDRKND = static_cast<int32_t>(a.customer);
            OPP.OPPANSVAR = static_cast<int32_t>(a.responsible);
            OPP.OPPRAM1 = *rv::Dec::parse(a.budget1);
            OPP.OPPRAM2 = *rv::Dec::parse(a.budget2);
            // The stored status and the choice in the selection use different letters: "A" here is
            // active, which the choice calls "K", while "A" as the choice takes every status.
            OPP.OPPSTATUS = a.status;
            OPP.OPPFRIST = rv::Dec(static_cast<int64_t>(a.deadline));
            OPP.OPPHGRPNR = rv::Dec(static_cast<int64_t>(a.main));
            OPP.OPPUGRPNR = rv::Dec(static_cast<int64_t>(a.sub));
        });
}

class RapBudgetList : public RapAssignmentReports {
protected:
    RapBudgetList() {
        transactions();
        // The rows differ so that the choices leave different sets: three statuses, two main
        // groups, a sub group of its own for 200, deadlines in 2026 and 2027 and one without.
        // Together the budgets are 15 + 20000 + 0 + 12000000 = 12020015.
        assignments({{100, 1, 12, "10", "5", "A", rv::makeDate(30, 6, 2026)},
                     {200, 2, 14, "20000", "0", "P", 0, 1, 2},
                     {300, 9, 12, "0", "0", "F", rv::makeDate(31, 12, 2026), 2, 1},  // its customer is missing
                     {400, 1, 12, "9000000", "3000000", "A", rv::makeDate(15, 1, 2027)}});
        RAP.OppdragnrFra = rv::Dec(0);
        // A missing customer reads as responsible 0, so the range has to begin at 0 to keep
        // assignment 300 in the list; from 13 it drops out.
        RAP.KunAnsvnrFra = 0;
        RAP.STATUSOPPDRAG = "A";
        RAP.SORTERT = "O";
        RAP.TYPETRANS = "T";
        RAP.ANSATT = "M";
        RAP.BUDSJETT = "B";
        RAP.NEI_JA = "N";
    }
    // The assignments listed, in their order, and the totals line.
    static std::pair<std::string, std::string> listed(const Lines& lines) {
        std::string numbers, total;
        for (const std::string& l : lines) {
            // An assignment's first line looks like "100 | Sak 100 | 30.06.2026": the marker " |
            // Sak " finds it, and the text before the first blank is its number. The title
            // "Budsjettliste Sak | 20.06.2026" lacks the marker.
            if (l.find(" | Sak ") != std::string::npos) numbers += (numbers.empty() ? "" : " ") + l.substr(0, l.find(' '));
            if (l.rfind("Totalt", 0) == 0) total = l;
        }
        return {numbers, total};
    }
};

// The budget list over its choices, each case changing the base selection (hours, all but the
// responsible's, budget I and II, by assignment, every status): which assignments it lists in
// which order, and its totals (a total above ten million exact, rounded only as printed).
TEST_F(RapBudgetList, TheListOverItsChoices) {
    const struct Case {
        const char* what;
        std::function<void()> set;
        const char *numbers, *total;
    } cases[] = {
        {"hours, all but the responsible", [] {}, "100 200 300 400", "Totalt | 10,50 | 12020015 | 12020005 | 100,0"},
        {"hours of the responsible only", [] { RAP.ANSATT = "A"; }, "100 200 300 400", "Totalt | 11,00 | 12020015 | 12020004 | 100,0"},
        {"hours of both", [] { RAP.ANSATT = "B"; }, "100 200 300 400", "Totalt | 21,50 | 12020015 | 12019994 | 100,0"},
        {"amounts achieved", [] {
             RAP.ANSATT = "B";
             RAP.TYPETRANS = "B";
             // Takes the stored amounts: 4500 + 1000 + 750 + 300 + 2000 for 100 and 2500 for 200
             // make 11050.
             RAP.NEI_JA = "J";
         }, "100 200 300 400", "Totalt | 11050,00 | 12020015 | 12008965 | 99,9"},
        {"amounts charged: an expense at its rate", [] {
             // With NEI_JA left at "N" the expense counts 3 x 500 = 1500 instead of its stored
             // 300, which lifts the total by 1200 to 12250.
             RAP.ANSATT = "B";
             RAP.TYPETRANS = "B";
         }, "100 200 300 400", "Totalt | 12250,00 | 12020015 | 12007765 | 99,9"},
        {"budgets only", [] { RAP.TYPETRANS = "M"; }, "100 200 300 400", "Totalt | 12020015 | 12020015 | 100,0"},
        {"budget I", [] { RAP.BUDSJETT = "1"; }, "100 200 300 400", "Totalt | 10,50 | 9020010 | 9020000 | 100,0"},
        {"budget II", [] { RAP.BUDSJETT = "2"; }, "100 200 300 400", "Totalt | 10,50 | 3000005 | 2999995 | 100,0"},
        {"active", [] { RAP.STATUSOPPDRAG = "K"; }, "100 400", "Totalt | 5,50 | 12000015 | 12000010 | 100,0"},
        {"passive", [] { RAP.STATUSOPPDRAG = "P"; }, "200", "Totalt | 5,00 | 20000 | 19995 | 100,0"},
        {"archived", [] { RAP.STATUSOPPDRAG = "F"; }, "300", "Totalt"},
        {"by customer", [] { RAP.SORTERT = "K"; }, "100 400 200 300", "Totalt | 10,50 | 12020015 | 12020005 | 100,0"},
        {"by customer from the second", [] {
             RAP.SORTERT = "K";
             RAP.KundenrFra = 2;
         }, "200 300", "Totalt | 5,00 | 20000 | 19995 | 100,0"},
        {"deadlines from a date", [] { RAP.DatoFra = rv::makeDate(1, 1, 2027); }, "400", "Totalt | 12000000 | 12000000 | 100,0"},
        {"deadlines to a date", [] { RAP.DatoTil = rv::makeDate(31, 12, 2026); }, "100 200 300", "Totalt | 10,50 | 20015 | 20005 | 99,9"},
        {"deadlines between", [] {
             // The end date itself counts, since 300 is due on that day. Assignment 200, with
             // deadline 0, falls out here but stays in when only an end date is given.
             RAP.DatoFra = rv::makeDate(1, 7, 2026);
             RAP.DatoTil = rv::makeDate(31, 12, 2026);
         }, "300", "Totalt"},
        {"a main group", [] { RAP.KategoriOppdrag = 1; }, "100 200 400", "Totalt | 10,50 | 12020015 | 12020005 | 100,0"},
        {"a main and a sub group", [] {
             RAP.KategoriOppdrag = 1;
             RAP.UGRPNR = 2;
         }, "200", "Totalt | 5,00 | 20000 | 19995 | 100,0"},
        {"the customer's responsible", [] { RAP.KunAnsvnrFra = 13; }, "200", "Totalt | 5,00 | 20000 | 19995 | 100,0"},
    };
    // The cases change the global RAP in place, so each starts again from this copy; otherwise one
    // choice would carry over into the next.
    const Selection base = RAP;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAP = base;
        c.set();
        const auto [numbers, total] = listed(run(RAPOPPDRAGBUDSJETT));
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(total, c.total);
    }
}

// A line's rest and its per cent, the two rests, and an assignment whose customer is missing
// printing an empty second line.
TEST_F(RapBudgetList, TheLinesAndTheirRests) {
    // Charged amounts with the expense at its rate take 100 far over its budget: 4500 + 1000 + 750
    // + 1500 + 2000 = 9750 against 15 leaves -9735, or -64900,0 per cent of the budget. Positive
    // and negative rests are totalled apart, 17500 + 12000000 = 12017500 and -9735, and together
    // give the 12007765 of the last line.
    RAP.TYPETRANS = "B";
    RAP.ANSATT = "B";
    const Lines lines = run(RAPOPPDRAGBUDSJETT);
    const Lines want{"Testkontoret AS", "Budsjettliste Sak | 20.06.2026", "Klient: | 1 - 999999 | Ansvarlig: | 0 - 9999 | Side 1",
                     "Sak: | 0 - 99999999999  0 / Alle | Ansvarlig: | 1 - 9999", "Periode til og med: | 3/2026 | Ansattnivå: | Begge | Frist: | -",
                     "Nr | Navn | Frist | Belastet | Budsj. I+II | Rest | Rest %", "beløp", "100 | Sak 100 | 30.06.2026 | 9750,00 | 15 | -9735 | -64900,0",
                     "1 | Fjellbakken AS", "200 | Sak 200 | 2500,00 | 20000 | 17500 | 87,5", "2 | Havna Bygg AS", "300 | Sak 300 | 31.12.2026",
                     "400 | Sak 400 | 15.01.2027 | 12000000 | 12000000 | 100,0", "1 | Fjellbakken AS", "Positiv rest: | 12017500", "Negativ rest: | -9735",
                     "Totalt | 12250,00 | 12020015 | 12007765 | 99,9"};
    EXPECT_EQ(lines, want) << dump(lines);
}

TEST_F(RapBudgetList, NoAcceptedAssignmentShowsNoList) {
    // Lies above 400, the highest assignment added.
    RAP.OppdragnrFra = rv::Dec(500);
    bool shown = true;
    run(RAPOPPDRAGBUDSJETT, &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(p.jobs(), 0u);
}

TEST_F(RapAssignmentReports, TheReportsReadBackFromTheirPdf) {
    transactions();
    RAP.KOLONNE = "D";
    ASSERT_FALSE(run(RAPOPPDRAGTRANS).empty());
    std::string text = p.pdfText();
    for (const char* shown : {"Pr. Sak:", "Årsoppgjør", "Kontroll av bilag", "Totalt for Sak", "-2550,00", "-45,7", "Selvkost"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // The budget list reads assignments, which transactions() does not add, so one is added here;
    // its two budgets make the 12000000 looked for below.
    assignments({{100, 1, 12, "9000000", "3000000", "A", 0}});
    RAP.OppdragnrFra = rv::Dec(0);
    RAP.TYPETRANS = "T";
    RAP.BUDSJETT = "B";
    ASSERT_FALSE(run(RAPOPPDRAGBUDSJETT).empty());
    text = p.pdfText();
    for (const char* shown : {"Budsjettliste Sak", "Fjellbakken AS", "12000000", "Positiv rest:", "Totalt"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

}  // namespace
}  // namespace assignment_reports
}  // namespace rvrap
