// The customer window's reports on one fixture, read from their pages and from the PDF: the
// transaction list and summaries in their column modes, the accept rules (the span over a year
// end, the dates while ticked), the statistics, and the invoice detail lists with every skip
// rule, the long texts on and off and a "Totalt for alle:" per period.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/customers/invoice_details.h"
#include "reports/rvrap/customers/summaries.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "reports/rvrap/tests/report_registers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;

// Runs the customer reports against eight transaction lines and compares the printed text. The
// fixture's constructor turns Line rows into TRAKART records, adds assignments and long texts, and
// fills the global selection RAP; a test then changes fields of RAP and calls run, which plays the
// report through a robot and returns its page as text lines. RAP is set anew for each test but not
// between two runs inside one, so a setting made for one case stays until it is overwritten. The
// expected figures are sums over those eight lines, so a change to one line alters results in
// several tests.
struct Line {
    // The id ties a line to its long text in TRANTEXT; the period doubles as the month of the
    // line's date.
    long id, employee, year, period;
    // "V" is a time line, "K" an expense.
    const char* type;
    int day;
    // For an expense the hours field holds a quantity, which the reports print in a column of its
    // own.
    const char *hours, *amount, *cost;
    // An invoice of 0 means the line is not invoiced yet; activity and area are the two levels the
    // lists group by.
    long customer, activity, area, invoice;
    const char* text;
    long assignment;
};

using Lines = std::vector<std::string>;

class RapCustomerReports : public ::testing::Test {
protected:
    // The totals many tests rest on, for customer 1: hours 2 + 1.5 + 4 + 1 + 8 + 1 = 17.5, expense
    // quantity 3. His invoiceable amounts are 1000 + 750 + 500 + 400 = 2650 against costs of 5450
    // over all his lines, since cost counts whether or not the line can be invoiced.
    RapCustomerReports() {
        testing::addReportRegisters();
        for (auto [n, name, customer] : {std::tuple{100, "Årsoppgjør", 1}, std::tuple{101, "Rådgivning", 2}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = rv::Dec(n);
                OPP.OPPDRAGTXT = name;
                OPP.OPPDRKND = customer;
            });
        // Each line is there to trigger a rule or a grouping. Customer 2 has one line alone, which
        // shows whether a report keeps to the chosen customer or runs over all of them.
        const Line lines[] = {
            {1, 12, 2026, 3, "V", 2, "2", "1000", "600", 1, 10, 1, 0, "Kontroll", 100},
            {2, 14, 2026, 3, "V", 3, "1.5", "750", "450", 1, 10, 1, 55, "Møte", 100},  // invoiced
            {3, 12, 2026, 4, "K", 4, "3", "300", "300", 1, 11, 1, 0, "Reise", 100},     // an expense, not invoiceable
            {4, 12, 2026, 4, "V", 5, "4", "2000", "1200", 1, 12, 2, 0, "Nedskr.", 100},  // a write-down
            {5, 12, 2025, 11, "V", 6, "1", "500", "300", 1, 10, 1, 0, "Fjorår", 100},
            {6, 14, 2026, 3, "V", 7, "8", "0", "2400", 1, 10, 1, 0, "Null", 101},  // amount 0
            {7, 14, 2026, 5, "V", 8, "2", "1000", "600", 2, 10, 1, 0, "Havna", 101},
            {8, 12, 2026, 4, "V", 9, "1", "400", "200", 1, 99, 1, 0, "Ukjent art", 102},  // an activity and an assignment no record has
        };
        for (const Line& l : lines)
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRAKAT = l.type;
                // The period serves as month, so a fixture line needs a period from 1 to 12;
                // period 11 of 2025 with day 6 prints as 06.11.25.
                TRA.TRADATO = rv::makeDate(l.day, static_cast<int>(l.period), static_cast<int>(l.year));
                TRA.TRATIMER = *rv::Dec::parse(l.hours);
                TRA.TRABELOP = *rv::Dec::parse(l.amount);
                TRA.TRASKOST = *rv::Dec::parse(l.cost);
                TRA.TRAKUNDE = l.customer;
                TRA.TRAARBART = static_cast<int16_t>(l.activity);
                TRA.TRABRUDD = static_cast<uint8_t>(l.area);
                TRA.TRAFANR = l.invoice;
                TRA.TRATXT = l.text;
                TRA.TRAOPPDRAG = rv::Dec(static_cast<int64_t>(l.assignment));
            });
        // Long enough to wrap: it prints as the three pieces in kLongText, below its own
        // transaction line.
        addRow(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "Kontroll av bilag for første kvartal, avstemming av bank og gjennomgang av lønn";
        });
        // Belongs to customer 2's line and fits on one printed line.
        addRow(TRANTEXT, [] {
            TTX.TRAID = 7;
            TTX.TEKST = "Gjennomgang av kontrakter";
        });
        // Replaces the whole global selection, so nothing a previous test set survives. The date
        // given is the one printed in the page headers.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.FIRMA = "Testkontoret AS";
        // The word the reports use for a customer; it turns up in "Pr. Klient:" and "Totalt for
        // Klient".
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.NIVA = 2;
        RAP.BRUKERNR = 12;
        // Read by the one-customer lists; the statistics and the detail lists go by ranges instead
        // and show customer 2 as well.
        RAP.Kundenr = 1;
        RAP.KUNDENAVN = "Fjellbakken AS";
        RAP.AarFra = 2025;
        RAP.PeriodeFra = 1;
        RAP.AarTil = 2026;
        // Higher than the periods in the fixture, so the upper end is open in practice.
        RAP.PeriodeTil = 999;
        // The single year of the statistics and the detail lists, which is why the 2025 line
        // appears in the transaction list but not in those.
        RAP.Aar = 2026;
        RAP.DatoTil = 0;
    }
    // Returns the printed lines, cells joined by " | ", or an empty list if the report showed
    // nothing. Pass shown where a test must tell whether there was a preview at all.
    Lines run(void (*report)(), bool* shown = nullptr) {
        rv::ui::Robot r;
        r.start([report] { report(); });
        const bool printed = p.print(r);
        // Reached whether or not something was printed, while the local robot is still alive.
        r.settle();
        if (shown) *shown = printed;
        return printed ? p.lines() : Lines{};
    }
    // As a member it is built before the constructor's body adds its records.
    Office office;
    // Holds the document of the latest run, so pdfText has to be called after the run it is meant
    // for and before the next one.
    rv::report::testing::Printed p;
};

// Spells out the constructor's selection: the dates are blank because both bounds are unset, and
// the years and periods are those set there. A changed start value must be changed here too.
const Lines kHeader{"Testkontoret AS | 20.06.2026", "Pr. Klient: | 1 Fjellbakken AS | Både mengde og timer", "Dato:            - | År: 2025 - 2026",
                    "Periode: 1 - 999 | Ansatt: 1 - 9999", "Sumlinje: 1 - 999 | Side    1"};

using testing::withHeader;

const char* kLongText[] = {"Kontroll av bilag for første kvartal,", "avstemming av bank og", "gjennomgang av lønn"};

// The line-by-line list and the two summaries of one customer in the column modes: an expense's
// quantity never in the hours, a not invoiceable or written-down activity's amount 0, an area whose
// amounts are all 0 with a blank ratio, a long text wrapped below its own line only, and the
// activity no record has printed without the previous line's name.
TEST_F(RapCustomerReports, TheTransactionListAndSummariesInTheirColumnModes) {
    // Worked for activity 10 in mode "D": amounts 500 + 1000 + 750 + 0 = 2250, costs 300 + 600 +
    // 450 + 2400 = 3750, contribution -1500, ratio -1500 / 2250 = -66.7 %. Area 1 adds the
    // expense's cost of 300 and activity 99's 400 and 200: 2650, -4250, -1600, -60.4 %. In mode
    // "B" the expense's 300 does count, which makes area 1 2950.
    const struct Case {
        void (*report)();
        const char* kolonne;
        // A blank cell leaves no gap in the text: the line "Null" goes straight from its name to
        // the cost, without amount or ratio. Read the cells by value, not by position.
        Lines body;
    } cases[] = {
        {RAPKUNDETRANS, "D",
         {"Dato | Ansatt | Gjelder | Beløp | Selvkost | Bidrag | %", "06.11.25 | KARI | Fjorår | 500,00 | -300,00 | 200,00 | 40,0",
          "02.03.26 | KARI | Kontroll | 1000,00 | -600,00 | 400,00 | 40,0", kLongText[0], kLongText[1], kLongText[2],
          "03.03.26 | PER | Møte | 750,00 | -450,00 | 300,00 | 40,0", "07.03.26 | PER | Null | -2400,00 | -2400,00",
          "10 | Revisjon | 2250,00 | -3750,00 | -1500,00 | -66,7", "04.04.26 | KARI | Reise | -300,00 | -300,00", "11 | Intern tid | -300,00 | -300,00",
          "09.04.26 | KARI | Ukjent art | 400,00 | -200,00 | 200,00 | 50,0", "99 | 400,00 | -200,00 | 200,00 | 50,0",
          "1 | Revisjon | 2650,00 | -4250,00 | -1600,00 | -60,4", ".", "05.04.26 | KARI | Nedskr. | -1200,00 | -1200,00",
          "12 | Nedskrivning | -1200,00 | -1200,00", "2 | Rådgivning | -1200,00 | -1200,00", ".",
          "Totalt for Klient | 2650,00 | -5450,00 | -2800,00 | -105,7"}},
        {RAPKUNDETRANS, "T",
         {"Dato | Ansatt | Gjelder | Mengde | Timer", "06.11.25 | KARI | Fjorår | 1,00", "02.03.26 | KARI | Kontroll | 2,00", kLongText[0], kLongText[1],
          kLongText[2], "03.03.26 | PER | Møte | 1,50", "07.03.26 | PER | Null | 8,00", "10 | Revisjon | 12,50", "04.04.26 | KARI | Reise | 3,00",
          "11 | Intern tid | 3,00", "09.04.26 | KARI | Ukjent art | 1,00", "99 | 1,00", "1 | Revisjon | 3,00 | 13,50", ".",
          "05.04.26 | KARI | Nedskr. | 4,00", "12 | Nedskrivning | 4,00", "2 | Rådgivning | 4,00", ".", "Totalt for Klient | 3,00 | 17,50"}},
        {RAPKUNDEAKTIVITET, "B",
         {"Art | Mengde | Timer | Beløp", "10 | Revisjon | 12,50 | 2250,00", "11 | Intern tid | 3,00 | 300,00", "99 | 1,00 | 400,00",
          "1 | Revisjon | 3,00 | 13,50 | 2950,00", ".", "12 | Nedskrivning | 4,00 | 2000,00", "2 | Rådgivning | 4,00 | 2000,00", ".",
          "Totalt for Klient | 3,00 | 17,50 | 4950,00"}},
        {RAPKUNDEAKTOMRADE, "D",
         {"Sumlinje | Beløp | Selvkost | Bidrag | %", "1 | Revisjon | 2650,00 | -4250,00 | -1600,00 | -60,4", "2 | Rådgivning | -1200,00 | -1200,00",
          "Totalt for Klient | 2650,00 | -5450,00 | -2800,00 | -105,7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kolonne);
        RAP.KOLONNE = c.kolonne;
        RAP.TYPE_BELOP = "A";  // the person window's choice: no part of the customer reports
        // Compares the whole page, so order counts too: area, then activity, then date, with
        // November 2025 ahead of March 2026.
        EXPECT_EQ(run(c.report), withHeader(kHeader, c.body));
    }
}

// The accept rules in their order, read from the customer's total: type, invoiced, the span over a
// year end, and the dates only while the box is ticked.
TEST_F(RapCustomerReports, TheAcceptRulesNarrowTheCustomersLines) {
    const struct Case {
        const char *type, *fakt;
        // In the ticked row the span is 2020/1 to 2020/1, which holds no line at all, and still 4
        // + 1 = 5 hours of April are found: ticked dates take the place of the period span here,
        // they do not narrow it further.
        int box, yearFrom, periodFrom, yearTo, periodTo;
        int32_t from, to;
        const char* total;
    } cases[] = {
        {"T", "A", 0, 2025, 1, 2026, 999, 0, 0, "Totalt for Klient | 17,50"},
        {"M", "A", 0, 2025, 1, 2026, 999, 0, 0, "Totalt for Klient | 3,00"},
        {"B", "F", 0, 2025, 1, 2026, 999, 0, 0, "Totalt for Klient | 1,50"},
        {"B", "I", 0, 2025, 1, 2026, 999, 0, 0, "Totalt for Klient | 3,00 | 16,00"},
        {"T", "A", 0, 2025, 10, 2026, 3, 0, 0, "Totalt for Klient | 12,50"},  // October to March
        {"T", "A", 0, 2025, 10, 2026, 3, rv::makeDate(1, 4, 2026), rv::makeDate(30, 4, 2026), "Totalt for Klient | 12,50"},  // dates unseen
        {"T", "A", 1, 2020, 1, 2020, 1, rv::makeDate(1, 4, 2026), rv::makeDate(30, 4, 2026), "Totalt for Klient | 5,00"},
    };
    // The hours columns suffice to show which lines were accepted: each subset used here gives its
    // own sum.
    RAP.KOLONNE = "T";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.fakt + std::to_string(c.periodFrom) + std::to_string(c.box));
        RAP.TYPE = c.type;
        RAP.FAKT_FILTER = c.fakt;
        RAP.FILTER_VALG = static_cast<uint8_t>(c.box);
        RAP.AarFra = c.yearFrom;
        RAP.PeriodeFra = c.periodFrom;
        RAP.AarTil = c.yearTo;
        RAP.PeriodeTil = c.periodTo;
        RAP.DatoFra = c.from;
        RAP.DatoTil = c.to;
        // The area summary is the shortest report ending in the customer's total.
        const Lines lines = run(RAPKUNDEAKTOMRADE);
        // Must stop the test, because back() on an empty list is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.total);
    }
}

// The statistics per customer and employee (and activity), one year, the year's footer once;
// dates a definition brought back narrow them only while the box is ticked.
TEST_F(RapCustomerReports, TheStatisticsPerCustomerAndEmployee) {
    // The dates stand in the header even while the box is not ticked, although the first run below
    // counts lines of March and May as well.
    const Lines head{"Testkontoret AS | 20.06.2026", "Statistikk pr. Klient", "År: 2026  Periode: 1 - 999 | Klient: 1 - 999999",
                     "Dato: 01.04.2026 - 30.04.2026 | Side    1"};
    RAP.DatoFra = rv::makeDate(1, 4, 2026);
    RAP.DatoTil = rv::makeDate(30, 4, 2026);
    // Amounts count in full here, also for the expense and the write-down: 1000 + 300 + 2000 + 400
    // = 3700 for employee 12. The activity lines come before the employee line that sums them.
    EXPECT_EQ(run(RAPKUNDESTATAKTIVITET),
              withHeader(head, {"Dato | Ansatt | Gjelder | Mengde | Timer | Beløp", "1 | Fjellbakken AS", "10 | Revisjon | 2,00 | 1000,00",
                                "11 | Intern tid | 3,00 | 300,00", "12 | Nedskrivning | 4,00 | 2000,00", "99 | 1,00 | 400,00",
                                "12 | KARI | 3,00 | 7,00 | 3700,00", "10 | Revisjon | 9,50 | 750,00", "14 | PER | 9,50 | 750,00",
                                "Totalt for | 1 | Fjellbakken AS | 3,00 | 16,50 | 4450,00", ".", "2 | Havna Bygg AS", "10 | Revisjon | 2,00 | 1000,00",
                                "14 | PER | 2,00 | 1000,00", "Totalt for | 2 | Havna Bygg AS | 2,00 | 1000,00", ".", "Totalt | 3,00 | 18,50 | 5450,00"}));
    // Now April alone counts: quantity 3, hours 4 + 1 = 5, amounts 300 + 2000 + 400 = 2700.
    // Employee 14 has no line in April for customer 1 and drops out.
    RAP.FILTER_VALG = 1;
    RAP.KundenrTil = 1;
    // Ticking the box leaves the header as it was; the customer range is the one thing that
    // differs.
    Lines ticked = head;
    ticked[2] = "År: 2026  Periode: 1 - 999 | Klient: 1 - 1";
    EXPECT_EQ(run(RAPKUNDESTATISTIKK),
              withHeader(ticked, {"Dato | Ansatt | Gjelder | Utlegg | Timer | Beløp", "1 | Fjellbakken AS", "12 | KARI | 3,00 | 5,00 | 2700,00",
                                  "Totalt for | 1 | Fjellbakken AS | 3,00 | 5,00 | 2700,00", ".", "Totalt | 3,00 | 5,00 | 2700,00"}));
}

// The period shown is 3, the first with a line to print, although the selection starts at 1 and
// the body goes on to period 5.
const Lines kSpecHeader{"Testkontoret AS | 20.06.2026", "Fakturaspesifikasjon", "Periode: | 3 | / | 2026 | Side    1"};

// The three detail lists: the uninvoiced lines of an amount of the year's periods, grouped per
// period and customer, a "Totalt for alle:" per period; the long texts by "Ekstra Tekst".
TEST_F(RapCustomerReports, TheInvoiceDetailLists) {
    const Lines perLine{"Dato | Beskrivelse | Utført av | Antall | Beløp | Gjelder"};
    const struct Case {
        void (*report)();
        // "1" prints the long texts below their lines, an empty value leaves them out; the amounts
        // are the same either way.
        const char* extraText;
        Lines body;
    } cases[] = {
        {RAPFAKTSPESTRANS, "1",
         {perLine[0], "1 | Fjellbakken AS", "02.03.26 | Revisjon | KARI | 2,00 | 1000,00 | Kontroll", kLongText[0], kLongText[1], kLongText[2],
          "1 | Revisjon | 1000,00", ".", "Totalt for | Fjellbakken AS | 1000,00", "Totalt for alle: | 1000,00", "1 | Fjellbakken AS",
          "04.04.26 | Intern tid | KARI | 3,00 | 300,00 | Reise", "09.04.26 | KARI | 1,00 | 400,00 | Ukjent art", "1 | Revisjon | 700,00", ".",
          "Totalt for | Fjellbakken AS | 700,00", "Totalt for alle: | 700,00", "2 | Havna Bygg AS", "08.05.26 | Revisjon | PER | 2,00 | 1000,00 | Havna",
          "Gjennomgang av kontrakter", "1 | Revisjon | 1000,00", ".", "Totalt for | Havna Bygg AS | 1000,00", "Totalt for alle: | 1000,00"}},
        {RAPFAKTSPESTRANS, "",
         {perLine[0], "1 | Fjellbakken AS", "02.03.26 | Revisjon | KARI | 2,00 | 1000,00 | Kontroll", "1 | Revisjon | 1000,00", ".",
          "Totalt for | Fjellbakken AS | 1000,00", "Totalt for alle: | 1000,00", "1 | Fjellbakken AS", "04.04.26 | Intern tid | KARI | 3,00 | 300,00 | Reise",
          "09.04.26 | KARI | 1,00 | 400,00 | Ukjent art", "1 | Revisjon | 700,00", ".", "Totalt for | Fjellbakken AS | 700,00", "Totalt for alle: | 700,00",
          "2 | Havna Bygg AS", "08.05.26 | Revisjon | PER | 2,00 | 1000,00 | Havna", "1 | Revisjon | 1000,00", ".", "Totalt for | Havna Bygg AS | 1000,00",
          "Totalt for alle: | 1000,00"}},
        {RAPFAKTSPESAKTOMRADE, "1",
         {"Beskrivelse | Beløp", "1 | Fjellbakken AS", "1 | Revisjon | 1000,00", "Totalt for | Fjellbakken AS | 1000,00", "Totalt for alle: | 1000,00",
          "1 | Fjellbakken AS", "1 | Revisjon | 700,00", "Totalt for | Fjellbakken AS | 700,00", "Totalt for alle: | 700,00", "2 | Havna Bygg AS",
          "1 | Revisjon | 1000,00", "Totalt for | Havna Bygg AS | 1000,00", "Totalt for alle: | 1000,00"}},
        {RAPFAKTSPESKUNDEOPPDRAG, "1",
         {perLine[0], "1 | Fjellbakken AS", "02.03.26 | Revisjon | KARI | 2,00 | 1000,00 | Kontroll", kLongText[0], kLongText[1], kLongText[2],
          "100 | Årsoppgjør | 1000,00", ".", "Totalt for | Fjellbakken AS | 1000,00", "Totalt for alle: | 1000,00", "1 | Fjellbakken AS",
          "04.04.26 | Intern tid | KARI | 3,00 | 300,00 | Reise", "100 | Årsoppgjør | 300,00", ".", "09.04.26 | KARI | 1,00 | 400,00 | Ukjent art",
          "102 | 400,00", ".", "Totalt for | Fjellbakken AS | 700,00", "Totalt for alle: | 700,00", "2 | Havna Bygg AS",
          "08.05.26 | Revisjon | PER | 2,00 | 1000,00 | Havna", "Gjennomgang av kontrakter", "101 | Rådgivning | 1000,00", ".",
          "Totalt for | Havna Bygg AS | 1000,00", "Totalt for alle: | 1000,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraText);
        RAP.EKSTRATEKST = c.extraText;
        EXPECT_EQ(run(c.report), withHeader(kSpecHeader, c.body));
    }
}

// Every skip rule of the detail lists, read from the lines' amounts: a zero amount, an invoice
// number and a write-down never print; the assignment range and the customer's responsible
// narrow although the filter names neither; periods outside the range are skipped.
TEST_F(RapCustomerReports, TheDetailListsSkipRules) {
    const struct Case {
        const char* what;
        long assignmentFrom, assignmentTo, responsibleFrom, responsibleTo, periodFrom, periodTo;
        Lines amounts;  // the amounts of the lines printed
    } cases[] = {
        {"all", 0, 99999999999, 0, 9999, 1, 999, {"1000,00", "300,00", "400,00", "1000,00"}},
        {"one assignment", 101, 101, 0, 9999, 1, 999, {"1000,00"}},
        {"from an assignment on", 102, 99999999999, 0, 9999, 1, 999, {"400,00"}},
        {"one responsible", 0, 99999999999, 14, 14, 1, 999, {"1000,00"}},
        {"periods 4 to 4", 0, 99999999999, 0, 9999, 4, 4, {"300,00", "400,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAP.OppdragnrFra = rv::Dec(static_cast<int64_t>(c.assignmentFrom));
        RAP.OppdragnrTil = rv::Dec(static_cast<int64_t>(c.assignmentTo));
        RAP.KunAnsvnrFra = c.responsibleFrom;
        RAP.KunAnsvnrTil = c.responsibleTo;
        RAP.PeriodeFra = c.periodFrom;
        RAP.PeriodeTil = c.periodTo;
        Lines amounts;
        // A transaction line is known by its date: a dot at index 2 and the first separator at
        // index 8, right after "02.03.26". The amount is the last cell but one, cut out between
        // the last two separators. It is counted from the right because a line whose activity has
        // no record lacks the name cell. Totals, headings and long texts fail the date test, and
        // the length check covers the "." line.
        for (const std::string& l : run(RAPFAKTSPESTRANS))
            if (l.size() > 2 && l[2] == '.' && l.find(" | ") == 8) amounts.push_back(l.substr(l.rfind(" | ", l.rfind(" | ") - 1) + 3, l.rfind(" | ") - l.rfind(" | ", l.rfind(" | ") - 1) - 3));
        // Order is part of the check: the amounts come period by period.
        EXPECT_EQ(amounts, c.amounts);
    }
}

TEST_F(RapCustomerReports, TheReportsReadBackFromTheirPdf) {
    RAP.KOLONNE = "D";
    // Fragments that depend on the data, such as a ratio or a total, show that the figures reach
    // the PDF and not just the headings; the exact layout is left to the page comparisons.
    const struct Case {
        void (*report)();
        std::vector<const char*> shown;
    } cases[] = {
        {RAPKUNDETRANS, {"Pr. Klient:", "Kontroll av bilag", "-105,7", "Selvkost", "Totalt for Klient"}},
        {RAPKUNDEAKTIVITET, {"Nedskrivning", "-66,7", "Bidrag"}},
        {RAPKUNDEAKTOMRADE, {"Sumlinje", "-60,4"}},
        {RAPKUNDESTATAKTIVITET, {"Statistikk pr. Klient", "Havna Bygg AS", "5450,00"}},
        {RAPKUNDESTATISTIKK, {"Utlegg", "4450,00"}},
        {RAPFAKTSPESTRANS, {"Fakturaspesifikasjon", "Totalt for alle:", "Gjennomgang av kontrakter"}},
        {RAPFAKTSPESAKTOMRADE, {"Fakturaspesifikasjon", "700,00"}},
        {RAPFAKTSPESKUNDEOPPDRAG, {"Årsoppgjør", "Rådgivning", "Totalt for alle:"}},
    };
    for (const Case& c : cases) {
        // Stops the test if nothing was printed, since pdfText would then have no document of this
        // report to read.
        ASSERT_FALSE(run(c.report).empty());
        const std::string text = p.pdfText();
        for (const char* s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    }
}

// A customer's number names it: never grouped ("1007", not "1,007"), on the page and in the PDF,
// while its amount groups as an amount does.
TEST_F(RapCustomerReports, ACustomersNumberIsShownWhole) {
    // The number has to be 1000 or more, as a smaller one would look the same with and without
    // grouping.
    addRow(KUNKART, [] {
        KUN.KUNDENUMMER = 1007;
        KUN.KUNDENAVN = "Tusen og Sju AS";
        KUN.KUNANSVAR = 12;
    });
    addRow(OPPDRAG, [] {
        OPP.OPPDRAGNR = rv::Dec(107);
        OPP.OPPDRAGTXT = "Regnskap";
        OPP.OPPDRKND = 1007;
    });
    // The line has an amount, no invoice number and an activity that is no write-down, so the
    // detail list's skip rules let it through as well as the statistics.
    addRow(TRAKART, [] {
        TRA.ID = 20;
        TRA.TRAANSATTNR = 12;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = 3;
        TRA.TRAKAT = "V";
        TRA.TRADATO = rv::makeDate(10, 3, 2026);
        TRA.TRATIMER = rv::Dec(3);
        TRA.TRABELOP = rv::Dec(1500);
        TRA.TRAKUNDE = 1007;
        TRA.TRAARBART = 10;
        TRA.TRABRUDD = 1;
        TRA.TRATXT = "Tusen";
        TRA.TRAOPPDRAG = rv::Dec(107);
    });
    RAP.DatoFra = 0;
    // One report of each kind that heads its groups with the customer's number.
    for (void (*report)() : {RAPKUNDESTATAKTIVITET, RAPFAKTSPESTRANS}) {
        const Lines lines = run(report);
        // Searching backwards from position 0 is a test for the beginning of the line: the number
        // must open the customer's heading, not merely occur somewhere.
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("1007 | Tusen og Sju AS", 0) == 0; }),
                  lines.end())
            << ::testing::PrintToString(lines);
        const std::string text = p.pdfText();
        // Needed beside the next check, which would also pass if the number were missing from the
        // PDF altogether.
        EXPECT_NE(text.find("1007"), std::string::npos) << text;
        EXPECT_EQ(text.find("1,007"), std::string::npos) << text;
    }
}

TEST_F(RapCustomerReports, ACustomerWithoutLinesShowsNoReport) {
    // No transaction line in the fixture belongs to customer 3.
    RAP.Kundenr = 3;
    // Starts as true, so that a false afterwards can come only from run.
    bool shown = true;
    run(RAPKUNDETRANS, &shown);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace rvrap
