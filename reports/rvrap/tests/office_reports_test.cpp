// The office totals' reports on one fixture, read from their pages and from the PDF: the three
// levels of a span over a year end giving the same totals, the dates on (closed and open-ended)
// and off, a main group, the ratios restarting per year, area and activity, and a transaction
// whose activity and area are missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/office/totals.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/report/tests/printed.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

struct OfficeLine {
    long id, year, period, day, employee, customer, activity, area;
    const char* type;
    const char* hours;
    const char* amount;
    const char* cost;
    long assignment, invoice = 0;
};

class RapOfficeReports : public ::testing::Test {
protected:
    RapOfficeReports() {
        for (auto [n, name, sort] : {std::tuple{1, "Fjellbakken AS", "FJELL"}, std::tuple{2, "Havna Bygg AS", "HAVNA"}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
            });
        for (auto [n, name] : {std::pair{12, "KN"}, std::pair{14, "PH"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = n;
                ANS.ANSKORTNVN = name;
            });
        for (auto [n, name, invoiceable] : {std::tuple{10, "Revisjon", "J"}, std::tuple{11, "Intern tid", "N"}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = n;
                ART.ARTSBESKRIV = name;
                ART.ARTSFAKTBAR = invoiceable;
                ART.ARTVURD = "V";
            });
        for (auto [n, name] : {std::pair{1, "Revisjon"}, std::pair{2, "Rådgivning"}})
            addRow(BRUDDTXT, [&] {
                BRU.BRNR = static_cast<uint8_t>(n);
                BRU.BRUTEKST = name;
            });
        addRow(OPDHGRP, [] {
            HGR.HGRPNR = rv::Dec(1);
            HGR.HGRPTEKST = "Tvister";
        });
        for (auto [n, group] : {std::pair{100, 1}, std::pair{200, 2}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = rv::Dec(n);
                OPP.OPPHGRPNR = rv::Dec(group);
            });
        for (const OfficeLine& l : std::vector<OfficeLine>{
                 {1, 2025, 11, 5, 12, 1, 10, 1, "V", "2", "1000", "600", 100},
                 {2, 2025, 12, 3, 14, 2, 10, 1, "V", "1", "500", "300", 200, 9},
                 {3, 2026, 2, 10, 12, 1, 11, 1, "V", "3", "900", "450", 100},
                 {4, 2026, 3, 4, 12, 2, 10, 2, "K", "2", "200", "200", 200},
                 {5, 2026, 5, 6, 14, 1, 99, 5, "V", "1", "400", "100", 100},  // activity and area missing
                 {6, 2025, 4, 2, 12, 1, 10, 1, "V", "4", "2000", "1200", 100},
                 {7, 2026, 7, 1, 12, 1, 10, 1, "V", "1", "300", "100", 100},  // after "today"
             })
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRADATO = rv::makeDate(static_cast<int>(l.day), static_cast<int>(l.period), static_cast<int>(l.year));
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAKUNDE = l.customer;
                TRA.TRAARBART = static_cast<int16_t>(l.activity);
                TRA.TRABRUDD = static_cast<uint8_t>(l.area);
                TRA.TRAKAT = l.type;
                TRA.TRATIMER = *rv::Dec::parse(l.hours);
                TRA.TRABELOP = *rv::Dec::parse(l.amount);
                TRA.TRASKOST = *rv::Dec::parse(l.cost);
                TRA.TRAOPPDRAG = rv::Dec(l.assignment);
                TRA.TRAFANR = l.invoice;
            });
        RAP = startValues(rv::makeDate(20, 6, 2026));  // DatoTil today, the box not ticked
        RAP.FIRMA = "Testkontoret AS";
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.RAKUNDE_PROMPT = "Klient:";
        RAP.RAOPPDRAG_PROMPT = "Oppdrag:";
        RAP.NIVA = 2;
    }
    Lines run(void (*report)(), bool* shown = nullptr) {
        int response = 0;
        return testing::printedLines(p, report, response, shown);
    }
    // The year totals of a run.
    Lines years(void (*report)()) {
        Lines out;
        for (const std::string& l : run(report))
            if (l.rfind("Totalt for år", 0) == 0) out.push_back(l);
        return out;
    }
    Office office;
    rv::report::testing::Printed p;
};

// June 2025 to March 2026: the same span at every level (periods across the year end), so the
// three reports' year totals agree.
TEST_F(RapOfficeReports, TheThreeLevelsAgreeOverAYearEnd) {
    RAP.Aar = 2025;
    RAP.AarTil = 2026;
    RAP.PeriodeFra = 6;
    RAP.PeriodeTil = 3;
    RAP.KOLONNE = "B";
    const Lines want{"Totalt for år | 3,00 | 1500,00", "Totalt for år | 2,00 | 3,00 | 1100,00"};
    for (void (*report)() : {RAPKONTORTRANS, RAPKONTORAKTIVITET, RAPKONTORAKTOMRADE}) EXPECT_EQ(years(report), want);
}

// The whole transaction report of the current year in "Beløp/bidrag": its header, the lines in
// area and activity order, the ratios per activity, area and year; the line after today counts
// while the date box is not ticked; the missing activity counts as invoiceable, its names blank.
TEST_F(RapOfficeReports, TheTransactionReportWithItsRatios) {
    RAP.KOLONNE = "D";
    const Lines want{
        "Testkontoret AS | 20.06.2026", "Både mengde og timer", "År 2026 - 2026 | Periode: 1 - 999 | Sumlinje: 1 - 999",
        "Dato:            - 20.06.2026 | Ansatt: 1 - 9999 | Klient: 1 - 999999", "Oppdrag: 0 - 99999999999 | Side 1",
        "Dato | Ansatt | Klient | Beløp | Selvkost | Bidrag | %",
        "01.07.26 | KN | FJELL | 300,00 | -100,00 | 200,00 | 66,7", "10 | Revisjon | 300,00 | -100,00 | 200,00 | 66,7",
        "10.02.26 | KN | FJELL | -450,00 | -450,00", "11 | Intern tid | -450,00 | -450,00",
        "1 | Revisjon | 300,00 | -550,00 | -250,00 | -83,3",
        "04.03.26 | KN | HAVNA | 200,00 | -200,00", "10 | Revisjon | 200,00 | -200,00", "2 | Rådgivning | 200,00 | -200,00",
        "06.05.26 | PH | FJELL | 400,00 | -100,00 | 300,00 | 75,0", "99 | 400,00 | -100,00 | 300,00 | 75,0", "5 | 400,00 | -100,00 | 300,00 | 75,0",
        "Totalt for år | 900,00 | -850,00 | 50,00 | 5,6"};
    EXPECT_EQ(run(RAPKONTORTRANS), want);
}

// The accept rules read from the year totals: the dates only while the box is ticked (closed and
// open-ended), the main group, the type, invoiced, the persons and the assignments.
TEST_F(RapOfficeReports, TheAcceptRules) {
    const struct Case {
        const char* what;
        int box;
        int32_t from, to;
        int group;
        const char *type, *fakt;
        long personTil, assignmentFra;
        Lines want;
    } cases[] = {
        {"dates off, DatoTil today", 0, 0, rv::makeDate(20, 6, 2026), 0, "B", "A", 9999, 0, {"Totalt for år | 2,00 | 5,00"}},
        {"dates on", 1, rv::makeDate(1, 3, 2026), rv::makeDate(30, 4, 2026), 0, "B", "A", 9999, 0, {"Totalt for år | 2,00"}},
        {"dates on, open-ended", 1, rv::makeDate(1, 3, 2026), 0, 0, "B", "A", 9999, 0, {"Totalt for år | 2,00 | 2,00"}},
        {"a main group", 0, 0, 0, 1, "B", "A", 9999, 0, {"Totalt for år | 5,00"}},
        {"hours only", 0, 0, 0, 0, "T", "A", 9999, 0, {"Totalt for år | 5,00"}},
        {"expenses only", 0, 0, 0, 0, "M", "A", 9999, 0, {"Totalt for år | 2,00"}},
        {"not invoiced, persons to 12", 0, 0, 0, 0, "B", "I", 12, 0, {"Totalt for år | 2,00 | 4,00"}},
        {"assignments from 200", 0, 0, 0, 0, "B", "A", 9999, 200, {"Totalt for år | 2,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAP.FILTER_VALG = static_cast<uint8_t>(c.box);
        RAP.DatoFra = c.from;
        RAP.DatoTil = c.to;
        RAP.HOVEDGRUPPENR = rv::Dec(c.group);
        RAP.TYPE = c.type;
        RAP.FAKT_FILTER = c.fakt;
        RAP.AnsattnrTil = static_cast<int32_t>(c.personTil);
        RAP.OppdragnrFra = rv::Dec(c.assignmentFra);
        EXPECT_EQ(years(RAPKONTORAKTOMRADE), c.want);
    }
}

TEST_F(RapOfficeReports, AMainGroupHeadsThePagesAndThePdfReadsBack) {
    RAP.HOVEDGRUPPENR = rv::Dec(1);
    RAP.KOLONNE = "D";
    RAP.TYPE_BELOP = "A";
    const Lines lines = run(RAPKONTORAKTIVITET);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Gruppe Oppdrag: Tvister | Både mengde og timer");
    const std::string text = p.pdfText();
    for (const char* shown : {"Testkontoret AS", "Gruppe Oppdrag: Tvister", "Totalt for år", "Intern tid", "Kostnad"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // Nothing in range: no report.
    RAP.Aar = RAP.AarTil = 2030;
    bool shown = true;
    run(RAPKONTORTRANS, &shown);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace rvrap
