// The work-in-progress lists on one office: every figure below is computed by hand from the rows
// of the fixture (cut-off 2024, period 6 unless a case says otherwise), read from the printed
// pages and from the PDF.
//
//   assignment 101 (Fjellbakken 1010, active, responsible 12)
//     transactions: 2023/11 time 8000.00 invoiced (501) | 2023/12 expense 500.00 | 2024/3 time 5 h 4000.00 |
//                   2024/6 expense 250.00 | 2024/7 time 1600.00 (after the cut-off) | 2025/1 time 900.00 |
//                   2024/4 time 2 h 1600.00 invoiced (504, posted 2024/8) | 2024/5 time 800.00 invoiced (599, no
//                   posted line) | 2024/2 expense 300.00 invoiced (505, posted 2025/2)
//     posted lines: 501 2023/12 8000.00 | 502 2024/2 fee ("G") 50.00 | 503 2024/5 3000.00 | 504 2024/8 1000.00 |
//                   505 2025/2 700.00
//     adjustments: 2023 -200.00, 2024 100.00, 2025 50.00
//     BEHOLD11 8000 + 500 - 8000 = 500.00; TOTBELASTET 4000 + 250 + 1600 + 800 + 300 = 6950.00;
//     FAKTURERT 3000.00; JUSTERT -50.00; REST 500 + 6950 - 3000 - 50 = 4400.00;
//     to invoice: all 500 + 4000 + 250 = 4750.00, time 4000.00, expenses 750.00
//   assignment 102 (1010, passive, responsible 13): 2024/2 time 3 h 2400.00; on-account line 506 2024/4 1000.00
//     0 | 2400.00 | 1000.00 | 0 | 1400.00 | 2400.00 (time 2400.00, expenses 0)
//   assignment 103 (Nordlys 1020, active): an adjustment of 2022, 300.00; an on-account line after the cut-off
//     0 | 0 | 0 | 300.00 | 300.00 | 0
//   assignment 104 (Havbris 1030): only a transaction after the cut-off: all zero, never printed
//   assignment 105 (the office's own customer 99999): 2024/1 time 999.00, never printed
//   assignment 106 (1020, archived): 2024/1 time 1 h 100.00
//   assignment 107 (customer 1050, which has no card): 2024/1 time 10.00, filtered out (customer number 0)
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/reports/tests/reports_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"

namespace rvfakt::testing {
namespace {

class WorkInProgress : public ::testing::Test {
protected:
    void SetUp() override {
        customer(1010, "Fjellbakken AS", 12);
        customer(1020, "Nordlys Regnskap", 13);
        customer(1030, "Havbris Eiendom", 12);
        customer(99999, "Kontoret selv", 12);
        assignment(101, 1010, "Årsoppgjør 2024", 12, "A");
        assignment(102, 1010, "Rådgivning", 13, "P");
        assignment(103, 1020, "Revisjon", 12, "A");
        assignment(104, 1030, "Regnskap", 12, "A");
        assignment(105, 99999, "Interntid", 12, "A");
        assignment(106, 1020, "Skattemelding", 12, "F");
        assignment(107, 1050, "Uten kunde", 12, "A");
        long id = 0;
        transaction(++id, 101, 2023, 11, "V", "10.00", "8000.00", 501);
        transaction(++id, 101, 2023, 12, "K", "1.00", "500.00");
        transaction(++id, 101, 2024, 3, "V", "5.00", "4000.00");
        transaction(++id, 101, 2024, 6, "K", "1.00", "250.00");
        transaction(++id, 101, 2024, 7, "V", "2.00", "1600.00");
        transaction(++id, 101, 2025, 1, "V", "1.00", "900.00");
        transaction(++id, 101, 2024, 4, "V", "2.00", "1600.00", 504);
        transaction(++id, 101, 2024, 5, "V", "1.00", "800.00", 599);
        transaction(++id, 101, 2024, 2, "K", "1.00", "300.00", 505);
        transaction(++id, 102, 2024, 2, "V", "3.00", "2400.00");
        transaction(++id, 104, 2024, 9, "V", "1.00", "500.00");
        transaction(++id, 105, 2024, 1, "V", "1.00", "999.00");
        transaction(++id, 106, 2024, 1, "V", "1.00", "100.00");
        transaction(++id, 107, 2024, 1, "V", "1.00", "10.00");
        history({1, 101, 501, "2023", "12", "8000.00"});
        history({2, 101, 502, "2024", "02", "50.00", "G"});
        history({3, 101, 503, "2024", "05", "3000.00"});
        history({4, 101, 504, "2024", "08", "1000.00"});
        history({5, 101, 505, "2025", "02", "700.00"});
        history({6, 102, 506, "2024", "04", "1000.00", "A"});
        history({7, 103, 507, "2024", "09", "500.00", "A"});
        adjustment(1, 101, 2023, "-200.00");
        adjustment(2, 101, 2024, "100.00");
        adjustment(3, 101, 2025, "50.00");
        adjustment(4, 103, 2022, "300.00");
        REPORT.Aar = rv::Dec(2024);
        REPORT.TilPeriode = 6;
    }

    // Runs a list with the selection as `change` leaves it and prints it from the preview; its lines.
    std::vector<std::string> run(void (*report)(), const std::function<void()>& change = {}) {
        if (change) change();
        r.start(report);
        EXPECT_TRUE(toPreview(r)) << "no preview";
        return ReportsOffice::lines(o.printed());
    }
    // The lines below the page header (its rule) and above the page footer.
    static std::vector<std::string> body(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        bool inBody = false;
        for (const std::string& l : lines) {
            if (l.rfind("Side :", 0) == 0) inBody = false;
            else if (inBody) out.push_back(l);
            else if (l.find("Til fak") != std::string::npos && l.find("Beholdn.1.1.") != std::string::npos) inBody = true;
            else if (l.find("| Antall | Beløp") != std::string::npos) inBody = true;
        }
        return out;
    }

    ReportsOffice o;
    rv::ui::Robot r;
};

using Lines = std::vector<std::string>;

// One line per customer with the sums of its printed assignments; one case per rule.
TEST_F(WorkInProgress, PerCustomerEachRuleOfTheSelectionAndTheCutOff) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Lines expected;
    };
    const Lines all = {"1010 | Fjellbakken AS | 500.00 | 9,350.00 | 4,000.00 | -50.00 | 5,800.00 | 7,150.00",
                       "1020 | Nordlys Regnskap | 0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00",
                       "500.00 | 9,450.00 | 4,000.00 | 250.00 | 6,200.00 | 7,250.00"};
    const std::vector<Case> cases = {
        {"every assignment, all kinds to invoice", [] {}, all},
        {"active assignments only", [] { REPORT.TestAktiv = "A"; },
         {"1010 | Fjellbakken AS | 500.00 | 6,950.00 | 3,000.00 | -50.00 | 4,400.00 | 4,750.00",
          "1020 | Nordlys Regnskap | 0.00 | 0.00 | 0.00 | 300.00 | 300.00 | 0.00",
          "500.00 | 6,950.00 | 3,000.00 | 250.00 | 4,700.00 | 4,750.00"}},
        {"uninvoiced expenses only in the last column", [] { REPORT.VIS_TIL_FAKTURERING = "U"; },
         {"1010 | Fjellbakken AS | 500.00 | 9,350.00 | 4,000.00 | -50.00 | 5,800.00 | 750.00",
          "1020 | Nordlys Regnskap | 0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 0.00",
          "500.00 | 9,450.00 | 4,000.00 | 250.00 | 6,200.00 | 750.00"}},
        {"uninvoiced time only in the last column", [] { REPORT.VIS_TIL_FAKTURERING = "T"; },
         {"1010 | Fjellbakken AS | 500.00 | 9,350.00 | 4,000.00 | -50.00 | 5,800.00 | 6,400.00",
          "1020 | Nordlys Regnskap | 0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00",
          "500.00 | 9,450.00 | 4,000.00 | 250.00 | 6,200.00 | 6,500.00"}},
        {"the assignment's responsible person", [] { REPORT.FRAOANSV = REPORT.TILOANSV = rv::Dec(13); },
         {"1010 | Fjellbakken AS | 0.00 | 2,400.00 | 1,000.00 | 0.00 | 1,400.00 | 2,400.00",
          "0.00 | 2,400.00 | 1,000.00 | 0.00 | 1,400.00 | 2,400.00"}},
        {"the customer's responsible person", [] { REPORT.FRAKANSV = REPORT.TILKANSV = rv::Dec(13); },
         {"1020 | Nordlys Regnskap | 0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00",
          "0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00"}},
        {"from a customer on", [] { REPORT.FraKunde = rv::Dec(1020); },
         {"1020 | Nordlys Regnskap | 0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00",
          "0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00"}},
        {"up to a customer", [] { REPORT.TilKunde = rv::Dec(1010); },
         {"1010 | Fjellbakken AS | 500.00 | 9,350.00 | 4,000.00 | -50.00 | 5,800.00 | 7,150.00",
          "500.00 | 9,350.00 | 4,000.00 | -50.00 | 5,800.00 | 7,150.00"}},
        {"a range of assignments", [] {
             REPORT.FraOppdrag = rv::Dec(103);
             REPORT.TilOppdrag = rv::Dec(107);
         },
         {"1020 | Nordlys Regnskap | 0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00",
          "0.00 | 100.00 | 0.00 | 300.00 | 400.00 | 100.00"}},
        {"the cut-off at the end of 2023", [] {
             REPORT.Aar = rv::Dec(2023);
             REPORT.TilPeriode = 12;
         },
         {"1010 | Fjellbakken AS | 0.00 | 8,500.00 | 8,000.00 | -50.00 | 450.00 | 500.00",
          "1020 | Nordlys Regnskap | 0.00 | 0.00 | 0.00 | 300.00 | 300.00 | 0.00",
          "0.00 | 8,500.00 | 8,000.00 | 250.00 | 750.00 | 500.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOpeningValues(REPORT);
        REPORT.TestAktiv = "X";
        REPORT.Aar = rv::Dec(2024);
        REPORT.TilPeriode = 6;
        EXPECT_EQ(body(run(RAPBEHKLIENT, c.change)), c.expected);
    }
}

TEST_F(WorkInProgress, PerCustomerHeadingsCaptionsAndPdf) {
    const Lines lines = run(RAPBEHKLIENT, [] { REPORT.VIS_TIL_FAKTURERING = "U"; });
    const std::string today = rv::format(rv::Dec(rv::today()), "@D6");
    EXPECT_EQ(lines[0], "Testkontoret AS | Til per. - år | 6 | - | 2024");
    EXPECT_EQ(lines[1], "Beholdningsliste pr Klient | Kjøredato : | " + today);
    EXPECT_EQ(lines[2], "Sak | Klient | Beholdn.1.1. | Påløpt i år | Fakt.i år | Justert | Beholdning | Til fakt.(utlegg)");
    EXPECT_EQ(lines.back(), "Side : | 1");
    EXPECT_EQ(o.printed().orientation, rv::report::Orientation::Landscape);

    const std::string pdf = o.pdfText(o.printed());
    for (const char* expected : {"Beholdningsliste pr Klient", "Til fakt.\\(utlegg\\)",
                                 "1010 +Fjellbakken AS +500.00 +9,350.00 +4,000.00 +-50.00 +5,800.00 +750.00",
                                 "500.00 +9,450.00 +4,000.00 +250.00 +6,200.00 +750.00", "Side : +1"})
        EXPECT_TRUE(std::regex_search(pdf, std::regex(expected))) << expected << "\n" << pdf;
    EXPECT_EQ(pdf.find("Havbris"), std::string::npos);
    EXPECT_EQ(pdf.find("Kontoret selv"), std::string::npos);
}

// One line per assignment under its customer's heading; "Kun akonto" keeps the assignments with an
// on-account line within the cut-off, in the lines and the totals.
TEST_F(WorkInProgress, PerAssignmentWithAndWithoutOnAccountOnly) {
    EXPECT_EQ(body(run(RAPBEHOPPDRAG)),
              (Lines{"1010 | Fjellbakken AS",
                     "101 | Årsoppgjør 2024 | 500.00 | 6,950.00 | 3,000.00 | -50.00 | 4,400.00 | 4,750.00",
                     "102 | Rådgivning | 0.00 | 2,400.00 | 1,000.00 | 0.00 | 1,400.00 | 2,400.00",
                     "1020 | Nordlys Regnskap",
                     "103 | Revisjon | 0.00 | 0.00 | 0.00 | 300.00 | 300.00 | 0.00",
                     "106 | Skattemelding | 0.00 | 100.00 | 0.00 | 0.00 | 100.00 | 100.00",
                     "500.00 | 9,450.00 | 4,000.00 | 250.00 | 6,200.00 | 7,250.00"}));
    const Lines lines = run(RAPBEHOPPDRAG, [] { REPORT.KUNAKONTO = "1"; });
    EXPECT_EQ(lines[1].substr(0, 23), "Beholdningsliste pr Sak");
    EXPECT_EQ(body(lines), (Lines{"1010 | Fjellbakken AS", "102 | Rådgivning | 0.00 | 2,400.00 | 1,000.00 | 0.00 | 1,400.00 | 2,400.00",
                                  "0.00 | 2,400.00 | 1,000.00 | 0.00 | 1,400.00 | 2,400.00"}));
    const std::string pdf = o.pdfText(o.printed());
    EXPECT_TRUE(std::regex_search(pdf, std::regex("102 +Rådgivning +0.00 +2,400.00 +1,000.00 +0.00 +1,400.00 +2,400.00"))) << pdf;
    EXPECT_EQ(pdf.find("Nordlys"), std::string::npos);
}

// Assignment 102 (responsible 13) lists employee 14 only: to a user off the list, whatever his
// level, neither its line nor its amounts in the sums print; to the listed and the responsible all.
TEST_F(WorkInProgress, AnAssignmentClosedByItsAccessListPrintsOnlyToThoseWhoMayOpenIt) {
    addRow(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 102;
        OPD.PERSON = 14;
    });
    const Lines all{"1010 | Fjellbakken AS",
                    "101 | Årsoppgjør 2024 | 500.00 | 6,950.00 | 3,000.00 | -50.00 | 4,400.00 | 4,750.00",
                    "102 | Rådgivning | 0.00 | 2,400.00 | 1,000.00 | 0.00 | 1,400.00 | 2,400.00",
                    "1020 | Nordlys Regnskap",
                    "103 | Revisjon | 0.00 | 0.00 | 0.00 | 300.00 | 300.00 | 0.00",
                    "106 | Skattemelding | 0.00 | 100.00 | 0.00 | 0.00 | 100.00 | 100.00",
                    "500.00 | 9,450.00 | 4,000.00 | 250.00 | 6,200.00 | 7,250.00"};
    const Lines closed{"1010 | Fjellbakken AS",
                       "101 | Årsoppgjør 2024 | 500.00 | 6,950.00 | 3,000.00 | -50.00 | 4,400.00 | 4,750.00",
                       "1020 | Nordlys Regnskap",
                       "103 | Revisjon | 0.00 | 0.00 | 0.00 | 300.00 | 300.00 | 0.00",
                       "106 | Skattemelding | 0.00 | 100.00 | 0.00 | 0.00 | 100.00 | 100.00",
                       "500.00 | 7,050.00 | 3,000.00 | 250.00 | 4,800.00 | 4,850.00"};
    const struct {
        const char* who;
        long user;
        int level;
        const Lines& printed;
    } cases[] = {
        {"off the list", 12, 1, closed},
        {"off the list, level 2", 12, 2, closed},
        {"on the list", 14, 1, all},
        {"the responsible", 13, 1, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        GLO.LogAns = FAKT.LogAns = c.user;
        rvframe::LOGNIVA = static_cast<uint8_t>(c.level);
        EXPECT_EQ(body(run(RAPBEHOPPDRAG)), c.printed);
    }
    GLO.LogAns = FAKT.LogAns = 0;
    rvframe::LOGNIVA = 0;
}

// Quantities still not invoiced at the cut-off: uninvoiced, or invoiced on an invoice first posted
// after it; an invoice number without a posted line does not count.
TEST_F(WorkInProgress, QuantitiesStillToBeInvoicedAtTheCutOff) {
    const Lines time = run(RAPBEHANTALL, [] { REPORT.VIS_TIL_FAKTURERING = "T"; });
    EXPECT_EQ(time[0], "Testkontoret AS | Til per. - år | 6 | - | 2024 | Timer");
    EXPECT_EQ(time[1].substr(0, 31), "Beholdningsliste pr Sak, antall");
    EXPECT_EQ(time[1].substr(time[1].size() - 10), rv::format(rv::Dec(rv::today()), "@D6."));
    EXPECT_EQ(body(time), (Lines{"1010 | Fjellbakken AS", "101 | Årsoppgjør 2024 | 7,00 | 5.600,00", "1010 | Fjellbakken AS",
                                 "102 | Rådgivning | 3,00 | 2.400,00", "1020 | Nordlys Regnskap", "106 | Skattemelding | 1,00 | 100,00",
                                 "11,00 | 8.100,00"}));
    const Lines expenses = run(RAPBEHANTALL, [] { REPORT.VIS_TIL_FAKTURERING = "U"; });
    EXPECT_EQ(expenses[0], "Testkontoret AS | Til per. - år | 6 | - | 2024 | Utlegg");
    EXPECT_EQ(body(expenses), (Lines{"1010 | Fjellbakken AS", "101 | Årsoppgjør 2024 | 3,00 | 1.050,00", "3,00 | 1.050,00"}));
    const std::string pdf = o.pdfText(o.printed());
    EXPECT_TRUE(std::regex_search(pdf, std::regex("101 +Årsoppgjør 2024 +3,00 +1.050,00"))) << pdf;
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Beholdningsliste pr Sak, antall"))) << pdf;
}

}  // namespace
}  // namespace rvfakt::testing
