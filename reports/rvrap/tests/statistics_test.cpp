// The assignment statistics, the activity report and the deviation per assignment on one fixture:
// the lines of a few assignments over three years, with the figures worked out by hand in the
// tables below; each report from its page model and one from its PDF.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/statistics/deviation.h"
#include "reports/rvrap/statistics/statistics.h"
#include "reports/rvrap/tests/printed_run.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvrap {
namespace statistics {
namespace {

using namespace rvdb;
using rv::Dec;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

Dec dec(const char* text) { return *Dec::parse(text); }

struct Line {
    long id, assignment, employee, customer, year, period, activity;
    const char* type;
    const char *hours, *rate, *amount;
    long invoice;
};

// Customers 1 and 2 (responsible 12 and 14), 3 and 7 missing; employees 12 and 14, 16 missing;
// activities 10 and 20 billable, 11 not, 99 missing; assignment 1009 missing.
const Line kLines[] = {
    {1, 1001, 12, 1, 2024, 10, 10, "V", "1", "500", "500", 0},    // before the span
    {2, 1001, 12, 1, 2024, 11, 10, "V", "2", "500", "1000", 55},  // the span's first period
    {3, 1001, 12, 1, 2024, 12, 20, "K", "3", "0", "150", 55},     // an expense
    {4, 1001, 14, 1, 2025, 1, 10, "V", "1.5", "600", "900", 56},
    {5, 1001, 14, 1, 2025, 2, 10, " ", "0.5", "600", "300", 0},   // a blank category: time; the span's last
    {6, 1001, 12, 1, 2025, 3, 10, "V", "4", "500", "2000", 0},    // after the span
    {7, 1002, 14, 2, 2023, 5, 10, "V", "2", "800", "1000", 60},   // invoiced: 2 h at 800 for 1000
    {8, 1002, 14, 2, 2026, 1, 11, "V", "1", "700", "700", 61},    // not billable
    {9, 1002, 14, 2, 2026, 1, 10, "K", "1", "100", "100", 61},    // an invoiced expense
    {10, 1003, 12, 1, 2026, 2, 10, "V", "1", "450", "0", 0},      // not invoiced, amount 0
    {11, 1003, 12, 1, 2026, 2, 10, "V", "2", "450", "900", 0},    // not invoiced with an amount
    {12, 1004, 12, 3, 2026, 3, 99, "V", "0", "0", "250", 62},     // invoiced without hours
    {13, 1005, 14, 2, 2026, 4, 10, "V", "3", "500", "1500", 0},
    {14, 1009, 16, 2, 2025, 1, 10, "V", "1", "500", "500", 63},   // a missing assignment and employee
    {15, 1001, 12, 7, 2025, 1, 10, "V", "1", "500", "500", 64},   // a missing customer
    {16, 1002, 14, 2, 2024, 12, 10, "V", "3", "800", "2400", 0},
    {17, 1002, 12, 2, 2025, 2, 20, "K", "2", "50", "100", 0},
    {18, 1005, 14, 2, 2024, 2, 10, "V", "1", "500", "500", 0},
    {19, 1005, 14, 2, 2025, 4, 10, "V", "1", "500", "500", 0},
    {20, 1003, 12, 1, 2025, 3, 10, "V", "0", "450", "0", 0},      // a zero quantity
};

class RapStatistics : public ::testing::Test {
protected:
    RapStatistics() {
        for (auto [n, name, responsible] : {std::tuple{1, "Fjellbakken AS", 12}, std::tuple{2, "Havna Bygg AS", 14}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNANSVAR = responsible;
            });
        for (auto [n, name, shortName] : {std::tuple{12, "Kari Nordmann", "Kari"}, std::tuple{14, "Per Hansen", "Per"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = n;
                ANS.ANSATTNAVN = name;
                ANS.ANSKORTNVN = shortName;
            });
        for (auto [n, name, billable] : {std::tuple{10, "Rådgivning", "J"}, std::tuple{11, "Reise", "N"}, std::tuple{20, "Kopier", "J"}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = n;
                ART.ARTSBESKRIV = name;
                ART.ARTSFAKTBAR = billable;
            });
        for (auto [n, name, customer, responsible, status] :
             {std::tuple{1001, "Tvist", 1, 12, "A"}, std::tuple{1002, "Kontrakt", 2, 14, "P"}, std::tuple{1003, "Arkivsak", 1, 12, "F"},
              std::tuple{1004, "Uten timer", 3, 12, ""}, std::tuple{1005, "Ufakturert", 2, 14, "A"}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = Dec(int64_t{n});
                OPP.OPPDRAGTXT = name;
                OPP.OPPDRKND = customer;
                OPP.OPPANSVAR = responsible;
                OPP.OPPSTATUS = status;
            });
        for (const Line& l : kLines)
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAOPPDRAG = Dec(int64_t{l.assignment});
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAKUNDE = l.customer;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRAARBART = static_cast<int16_t>(l.activity);
                TRA.TRADATO = rv::makeDate(10, static_cast<int>(l.period), static_cast<int>(l.year));
                TRA.TRAKAT = l.type;
                TRA.TRATIMER = dec(l.hours);
                TRA.TRASATS = dec(l.rate);
                TRA.TRABELOP = dec(l.amount);
                TRA.TRAFANR = l.invoice;
                TRA.TRATXT = "Arbeid";
            });
        addRow(TRANTEXT, [] {
            TTX.TRAID = 4;
            TTX.TEKST = "Møte med motparten om forlik, med gjennomgang av alle bilagene og av fristene som gjenstår i saken";
        });
        registerProcedures();  // the level's choice calls its member by name
        testing::officeSelection();
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.OppdragnrFra = Dec(1001);
        RAP.OppdragnrTil = Dec(1009);
        RAP.KundenrFra = 1;
        RAP.KundenrTil = 999999;
        RAP.KunAnsvnrFra = 1;
        RAP.KunAnsvnrTil = 9999;
        RAP.OPDANSVNRFRA = 1;
        RAP.OPDANSVNRTIL = 9999;
        RAP.AarFra = 2024;
        RAP.PeriodeFra = 11;
        RAP.AarTil = 2025;
        RAP.PeriodeTil = 2;
        RAP.TYPE = "B";
    }
    Lines run(void (*report)(), bool* shown = nullptr) { return testing::printedLines(p, report, shown); }
    Office office;
    rv::report::testing::Printed p;
};

// The page's lines below its heading (the box with the firm and title, the run date), without the
// page number.
Lines body(const Lines& page, size_t heading) {
    if (page.size() < heading + 1) return page;
    return Lines(page.begin() + static_cast<long>(heading), page.end() - 1);
}

bool has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

// The span from period 11 of 2024 to period 2 of 2025 at both ends and one period outside each,
// one year's period range, and a reversed one that finds nothing.
TEST_F(RapStatistics, TheSpanRunsFromTheFirstYearsPeriodToTheLastYearsPeriod) {
    RAP.OppdragnrTil = Dec(1001);
    const struct Case {
        long yearFrom, periodFrom, yearTo, periodTo;
        const char* amount;  // of assignment 1001, "" none
    } cases[] = {
        {2024, 11, 2025, 2, "2 350,00"},  // lines 2, 3, 4 and 5
        {2024, 10, 2025, 2, "2 850,00"},  // and 1 (period 10 of 2024)
        {2024, 11, 2025, 3, "4 350,00"},  // and 6 (period 3 of 2025)
        {2024, 12, 2025, 1, "1 050,00"},  // 3 and 4
        {2025, 1, 2025, 2, "1 200,00"},   // one year: 4 and 5 (15 of the missing customer left out)
        {2025, 3, 2025, 2, ""},           // PeriodeFra above PeriodeTil in one year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yearFrom) + "/" + std::to_string(c.periodFrom) + "-" + std::to_string(c.yearTo) + "/" + std::to_string(c.periodTo));
        RAP.AarFra = c.yearFrom;
        RAP.PeriodeFra = c.periodFrom;
        RAP.AarTil = c.yearTo;
        RAP.PeriodeTil = c.periodTo;
        bool shown = false;
        const Lines page = run(RAPSTATOPPDRAG, &shown);
        if (*c.amount == '\0') {
            EXPECT_FALSE(shown);
        } else {
            EXPECT_EQ(body(page, 4), Lines{std::string("1001 | Tvist | Fjellbakken AS | ") + c.amount});
        }
    }
}

// TYPE and the category: "B" both kinds and amounts only, "T" every category but "K" (the blank
// one too) under "Timer", "M" the expenses under "Mengder"; each employee's sum that of its
// activity lines, the assignment's that of its employees.
TEST_F(RapStatistics, TheTypePicksTheLinesAndTheHoursColumn) {
    RAP.OppdragnrTil = Dec(1001);
    const struct Case {
        const char* type;
        Lines body;
    } cases[] = {
        {"B", {"1001 | Tvist | 1 | Fjellbakken AS", "Beløp", "10 | Rådgivning | 1 000,00", "20 | Kopier | 150,00",
               "Sum | 12 | Kari Nordmann | 1 150,00", "10 | Rådgivning | 1 200,00", "Sum | 14 | Per Hansen | 1 200,00",
               "1001 | Tvist | 2 350,00"}},
        {"T", {"1001 | Tvist | 1 | Fjellbakken AS", "Timer | Beløp", "10 | Rådgivning | 2,00 | 1 000,00",
               "Sum | 12 | Kari Nordmann | 2,00 | 1 000,00", "10 | Rådgivning | 2,00 | 1 200,00",
               "Sum | 14 | Per Hansen | 2,00 | 1 200,00", "1001 | Tvist | 4,00 | 2 200,00"}},
        {"M", {"1001 | Tvist | 1 | Fjellbakken AS", "Mengder | Beløp", "20 | Kopier | 3,00 | 150,00",
               "Sum | 12 | Kari Nordmann | 3,00 | 150,00", "1001 | Tvist | 3,00 | 150,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RAP.TYPE = c.type;
        EXPECT_EQ(body(run(RAPSTATPERSONAKTIVITET), 3), c.body);
    }
}

// The ranges of the assignment's and the customer's responsible employees and of the customer: a
// line of a missing assignment (1009) or a missing customer (7) reads 0 there, so it counts only
// when the range takes 0 in.
TEST_F(RapStatistics, TheRangesReadAMissingAssignmentOrCustomerAsZero) {
    const struct Case {
        long assignmentFrom, assignmentTo, customerFrom, customerTo, from;
        Lines body;
    } cases[] = {
        {1, 9999, 1, 9999, 1, {"1001 | Tvist | Fjellbakken AS | 2 350,00", "1002 | Kontrakt | Havna Bygg AS | 2 500,00"}},
        {0, 9999, 1, 9999, 1,
         {"1001 | Tvist | Fjellbakken AS | 2 350,00", "1002 | Kontrakt | Havna Bygg AS | 2 500,00", "1009 | Havna Bygg AS | 500,00"}},
        {1, 9999, 0, 9999, 0, {"1001 | Tvist | Fjellbakken AS | 2 850,00", "1002 | Kontrakt | Havna Bygg AS | 2 500,00"}},
        {1, 9999, 0, 9999, 1, {"1001 | Tvist | Fjellbakken AS | 2 350,00", "1002 | Kontrakt | Havna Bygg AS | 2 500,00"}},
        {1, 12, 1, 9999, 1, {"1001 | Tvist | Fjellbakken AS | 2 350,00"}},
        {0, 9999, 1, 12, 1, {"1001 | Tvist | Fjellbakken AS | 2 350,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        RAP.OPDANSVNRFRA = c.assignmentFrom;
        RAP.OPDANSVNRTIL = c.assignmentTo;
        RAP.KunAnsvnrFra = c.customerFrom;
        RAP.KunAnsvnrTil = c.customerTo;
        RAP.KundenrFra = c.from;
        EXPECT_EQ(body(run(RAPSTATOPPDRAG), 4), c.body);
    }
}

// The four members count the same lines: the same assignment sums; the level picks the member,
// trailing blanks ignored, and an unknown level prints nothing.
TEST_F(RapStatistics, TheFourMembersGiveTheSameAssignmentSums) {
    RAP.TYPE = "T";
    const struct Case {
        const char* level;
        Lines sums;  // the assignments' lines
    } cases[] = {
        {"1", {"1001 | Tvist | Fjellbakken AS | 4,00 | 2 200,00", "1002 | Kontrakt | Havna Bygg AS | 3,00 | 2 400,00"}},
        {"2 ", {"1001 | Tvist | 4,00 | 2 200,00", "1002 | Kontrakt | 3,00 | 2 400,00"}},
        {"3", {"1001 | Tvist | 4,00 | 2 200,00", "1002 | Kontrakt | 3,00 | 2 400,00"}},
        {"4", {"1001 | Tvist | 4,00 | 2 200,00", "1002 | Kontrakt | 3,00 | 2 400,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RAP.STAT_VALG_1 = c.level;
        const Lines page = run(RAPSTATISTIKK);
        for (const std::string& sum : c.sums) EXPECT_TRUE(has(page, sum)) << sum << "\n" << ::testing::PrintToString(page);
    }
    // Per employee: 1001's two employees; per activity: 1002's time activity.
    RAP.STAT_VALG_1 = "2";
    EXPECT_TRUE(has(run(RAPSTATISTIKK), "12 | Kari Nordmann | 2,00 | 1 000,00"));
    RAP.STAT_VALG_1 = "3";
    EXPECT_TRUE(has(run(RAPSTATISTIKK), "10 | Rådgivning | 3,00 | 2 400,00"));
    for (const char* level : {"5", "", "x", " 1"}) {
        SCOPED_TRACE(level);
        RAP.STAT_VALG_1 = level;
        bool shown = true;
        run(RAPSTATISTIKK, &shown);
        EXPECT_FALSE(shown);
    }
}

// The activity's lines in the years 2024 and 2025, the period range applied within each year:
// 11 to 2 finds nothing, 1 to 3 the periods 1 to 3 of both years. A zero quantity and amount
// print blank beside their rate; a missing employee a blank short name, never the line above's.
TEST_F(RapStatistics, TheActivityReportAppliesThePeriodsWithinEveryYear) {
    RAP.Artnr = 10;
    RAP.ARTBESKRIVELSE = "Rådgivning";
    RAP.RAKUNDE_PROMPT = "Klient:";
    RAP.AnsattnrFra = 0;
    RAP.AnsattnrTil = 9999;
    RAP.KundenrFra = 0;
    bool shown = true;
    run(RAPPRAKTIVITET, &shown);
    EXPECT_FALSE(shown);

    RAP.PeriodeFra = 1;
    RAP.PeriodeTil = 3;
    const Lines want{"Testkontoret AS",
                     "Pr. art: | 10 Rådgivning | 20.06.2026",
                     "År: | 2024 - 2025 | Periode: | 1 -   3 | Ansatt: | 0 - 9999 | Klient: | 0 - 999999 | Side 1",
                     "Dato | Ansatt | Kunde | Antall | Sats | Beløp | Beskrivelse",
                     "10.01.25 | Per | Fjellbakken AS | 1,50 | 600,00 | 900,00 | Arbeid",
                     "Møte med motparten om forlik, med gjennomgang av alle bilagene og av fristene som",
                     "gjenstår i saken",
                     "10.02.25 | Per | Fjellbakken AS | 0,50 | 600,00 | 300,00 | Arbeid",
                     "10.03.25 | Kari | Fjellbakken AS | 4,00 | 500,00 | 2000,00 | Arbeid",
                     "10.01.25 | Havna Bygg AS | 1,00 | 500,00 | 500,00 | Arbeid",
                     "10.01.25 | Kari | 1,00 | 500,00 | 500,00 | Arbeid",
                     "10.02.24 | Per | Havna Bygg AS | 1,00 | 500,00 | 500,00 | Arbeid",
                     "10.03.25 | Kari | Fjellbakken AS | 450,00 | Arbeid",
                     "Totalt for art | 9,00 | 4700,00"};
    EXPECT_EQ(run(RAPPRAKTIVITET), want);
}

const Lines kDeviationHeader{"Testkontoret AS", "--- Avviksrapport belastet - fakturert---", "Kjørt : 20.06.2026",
                             "Klient/Oppdrag | Antall | Gj.snitt sats | Kalk.verdi | Fakt verdi | Avvik"};

// The assignments' lines, each of the customer's name and the assignment's values (the amounts in
// groups of three digits).
Lines deviationLines(std::initializer_list<long> assignments) {
    Lines all;
    for (long a : assignments) {
        switch (a) {
            case 1001: all.insert(all.end(), {"Fjellbakken AS", "1001 | Tvist | 4,50 | 533,33 | 2 400,00 | 2 400,00 | 0,00"}); break;
            case 1002: all.insert(all.end(), {"Havna Bygg AS", "1002 | Kontrakt | 2,00 | 800,00 | 1 600,00 | 1 000,00 | -600,00"}); break;
            case 1003: all.insert(all.end(), {"Fjellbakken AS", "1003 | Arkivsak | 1,00 | 450,00 | 450,00 | 0,00 | -450,00"}); break;
            case 1004: all.push_back("1004 | Uten timer | 0,00 | 0,00 | 0,00 | 250,00 | 250,00"); break;
        }
    }
    return all;
}

// Every year of each assignment's lines by the deviation rules: 1002 is the worked example (2 h at
// 800 invoiced for 1000; its expense and its line of an activity not billable left out), 1003's
// line without an amount counts and its uninvoiced one with an amount does not, 1004 has an
// invoiced value without hours (and no customer), 1005 no counted line; the closing rate is the
// closing charged value over the closing hours.
TEST_F(RapStatistics, TheDeviationPerAssignmentOverEveryYear) {
    RAP.STATUSOPPDRAG = "A";
    Lines want = kDeviationHeader;
    for (const std::string& l : deviationLines({1001, 1002, 1003, 1004})) want.push_back(l);
    want.push_back("Totalt | 7,50 | 593,33 | 4 450,00 | 3 650,00 | -800,00");  // 4450 / 7,5
    want.push_back("1");
    EXPECT_EQ(run(RAPAVVIKOPPDRAG), want);
}

// The status choice: "K" active, "P" passive, "F" archived, "A" and anything else every status
// (1004's is blank); at level 1 the user's own assignments.
TEST_F(RapStatistics, TheStatusAndTheUsersLevelChooseTheAssignments) {
    const struct Case {
        const char* status;
        short level;
        long user;
        std::initializer_list<long> listed;
    } cases[] = {
        {"K", 2, 12, {1001}},
        {"P", 2, 12, {1002}},
        {"F", 2, 12, {1003}},
        {"A", 2, 12, {1001, 1002, 1003, 1004}},
        {"", 2, 12, {1001, 1002, 1003, 1004}},
        {"A", 1, 12, {1001, 1003, 1004}},
        {"A", 1, 14, {1002}},
        {"A", 1, 16, {}},
        {"P", 2, 12, {1002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        RAP.STATUSOPPDRAG = c.status;
        RAP.NIVA = c.level;
        RAP.BRUKERNR = c.user;
        bool shown = false;
        const Lines page = run(RAPAVVIKOPPDRAG, &shown);
        if (c.listed.size() == 0) {
            EXPECT_FALSE(shown);
        } else {
            EXPECT_EQ(Lines(page.begin() + 4, page.end() - 2), deviationLines(c.listed));
        }
    }
}

// A failed read inside 1002's lines is told naming TRAKART and ends the data: 1001 and the closing
// line of what came before are previewed.
TEST_F(RapStatistics, AFailedReadInsideAnAssignmentsLinesIsToldAndEndsTheData) {
    RAP.STATUSOPPDRAG = "A";
    const auto refused = testing::refusedTransaction(8);
    rv::ui::Robot r;
    r.start([] { RAPAVVIKOPPDRAG(); });
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    r.advanceClock(100);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("TRAKART"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok());
    preview.press("Skriv ut");
    r.settle();
    Lines want = kDeviationHeader;
    for (const std::string& l : deviationLines({1001})) want.push_back(l);
    want.push_back("Totalt | 4,50 | 533,33 | 2 400,00 | 2 400,00 | 0,00");
    want.push_back("1");
    EXPECT_EQ(p.lines(), want);
}

// The three reports read back from their PDFs.
TEST_F(RapStatistics, TheReportsReadBackFromTheirPdfs) {
    const struct Case {
        void (*report)();
        std::vector<const char*> shown;
    } cases[] = {
        {RAPSTATPERSONAKTIVITET, {"--- Statistikk ---", "Kjøredato :", "Kari Nordmann", "4 850,00", "Side"}},
        {RAPPRAKTIVITET, {"Pr. art:", "Totalt for art", "Beskrivelse"}},
        {RAPAVVIKOPPDRAG, {"--- Avviksrapport belastet - fakturert---", "Gj.snitt sats", "Kontrakt", "1 600,00", "-600,00"}},
    };
    RAP.Artnr = 10;
    RAP.PeriodeFra = 1;
    RAP.PeriodeTil = 12;
    RAP.AnsattnrFra = 0;
    RAP.AnsattnrTil = 9999;
    RAP.STATUSOPPDRAG = "A";
    for (const Case& c : cases) {
        ASSERT_FALSE(run(c.report).empty());
        const std::string text = p.pdfText();
        for (const char* shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
}

}  // namespace
}  // namespace statistics
}  // namespace rvrap
