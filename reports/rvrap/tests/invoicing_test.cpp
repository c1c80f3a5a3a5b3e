// The invoice detail lists and the balance list, on one office of assignments and transactions
// whose figures are worked out by hand below, read from their pages and from the PDF.

#include "reports/rvrap/invoicing/invoice_details.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/tests/printed.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

// One transaction row in short form. The defaults describe the common case: not invoiced, by
// employee 12, without a long text. Hours and amount are strings because they are parsed straight
// to decimals, so "1.5" never passes through a floating-point value.
struct Tr {
    long id;
    long assignment;
    // Stored in narrower fields, the area as uint8_t and the activity as int16_t, so new rows have
    // to stay within those ranges.
    int area, activity;
    int day, month;  // of 2026
    const char* type;
    const char* hours;
    const char* amount;
    // 0 means not yet invoiced. A row with a number is left out of the detail lists, but the
    // balance list still counts it in its first amount column.
    long invoice = 0;
    long employee = 12;
    // The long text, stored in TRANTEXT; an empty one adds no row there. The short text printed on
    // the line itself is made from the id.
    const char* text = "";
};

// The period is March 2026. Assignment 1001 (last invoiced 10 March) has, kept by every
// detail list with TYPE "B":
//   id 1 area 0 activity 0  5.3  1,00 h  1 000,00
//   id 2 area 0 activity 1  5.3  2,00 h  1 500,00   (before the assignment's last-invoiced date)
//   id 3 area 1 activity 1  1.3  3,00 h  3 000,00   (the period's first day)
//   id 4 area 1 activity 1 31.3  1,50 h  1 500,00   (the period's last day, a blank category)
//   id 5 area 1 activity 2 15.3  0,50 h    500,00   (with a long text)
//   id 6 area 2 activity 50 20.3 1,00    250,00     (an expense, "K")
// area 0: 2 500,00 / 3,00; area 1: 5 000,00 / 5,00; area 2: 250,00 / 1,00; the assignment
// 7 750,00 / 9,00 (time only: 7 500,00 / 8,00; expenses only: 250,00 / 1,00). Left out: id 7 the
// day before, id 8 the day after, id 9 invoiced (900,00), id 10 an amount of 0.
// 1002 (second responsible 14, customer responsible 14): id 20 4 000,00 / 4,00 by employee 14,
// id 22 invoiced 600,00. 1003: only an invoiced line. 1004 (responsible 20): id 60 1 000,00.
// 1005: 700,00 and its reversal. 1006: -300,00 uninvoiced and 100,00 invoiced.
const std::vector<Tr> kTransactions{
    {1, 1001, 0, 0, 5, 3, "V", "1", "1000"},
    {2, 1001, 0, 1, 5, 3, "V", "2", "1500"},
    {3, 1001, 1, 1, 1, 3, "V", "3", "3000"},
    {4, 1001, 1, 1, 31, 3, "", "1.5", "1500", 0, 12, "Kontroll av årsoppgjøret"},
    {5, 1001, 1, 2, 15, 3, "V", "0.5", "500", 0, 12,
     "Gjennomgang av bilag og avstemming av bankkontoer og kundefordringer for hele regnskapsåret 2025"},
    {6, 1001, 2, 50, 20, 3, "K", "1", "250"},
    {7, 1001, 1, 1, 28, 2, "V", "1", "400"},
    {8, 1001, 1, 1, 1, 4, "V", "1", "400"},
    {9, 1001, 1, 1, 10, 3, "V", "1", "900", 77},
    {10, 1001, 1, 1, 11, 3, "V", "2", "0"},
    {20, 1002, 1, 1, 12, 3, "V", "4", "4000", 0, 14},
    {22, 1002, 1, 1, 13, 3, "V", "1", "600", 78},
    {30, 1003, 1, 1, 10, 3, "V", "1", "800", 5},
    {60, 1004, 1, 1, 10, 3, "V", "1", "1000"},
    {40, 1005, 1, 1, 10, 3, "V", "1", "700"},
    {41, 1005, 1, 1, 11, 3, "V", "-1", "-700"},
    {50, 1006, 1, 1, 10, 3, "V", "-1", "-300"},
    {51, 1006, 1, 1, 11, 3, "V", "1", "100", 79},
};

// Builds one office for all the tests: customers, assignments, activities, area texts, employees
// and transactions, and then a selection that keeps March 2026 for assignments 1001 to 1003. A
// test adjusts RAP, calls run() and compares the rows, so a change to the data here moves the
// expected figures of many tests at once.
class RapInvoicing : public ::testing::Test {
protected:
    RapInvoicing() {
        // The two customers have different responsible employees, 12 and 14, so that a range on
        // the customer's responsible can part them.
        for (auto [nr, name, responsible] : {std::tuple{1L, "Fjellbakken AS", 12L}, std::tuple{2L, "Strand Bygg AS", 14L}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = nr;
                KUN.KUNDENAVN = name;
                KUN.KUNANSVAR = responsible;
            });
        // Mostly employee 12 in both roles. 1002 differs by its second responsible (14) and 1004
        // by its responsible (20), so a range on either role singles out one known assignment.
        const struct {
            long nr;
            const char* name;
            long customer, responsible, second;
            int invoiced;  // day of March
        } assignments[] = {{1001, "Årsoppgjør 2025", 1, 12, 12, 10}, {1002, "Revisjon", 2, 12, 14, 0}, {1003, "Rådgivning", 1, 12, 12, 0},
                           {1004, "Skattemelding", 2, 20, 12, 0},   {1005, "Tvist", 1, 12, 12, 0},   {1006, "Kreditt", 2, 12, 12, 0}};
        for (const auto& a : assignments)
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = rv::Dec(a.nr);
                OPP.OPPDRAGTXT = a.name;
                OPP.OPPDRKND = a.customer;
                OPP.OPPANSVAR = a.responsible;
                OPP.OPPSAKBEH = a.second;
                // Day 0 is stored as date 0 and not handed to makeDate. Only 1001 has a real date,
                // 10 March, which falls after ids 1, 2 and 3; these are still expected in the
                // lists, so the period must come from the selection and not from this field.
                OPP.OPPFDATO = rv::Dec(a.invoiced ? rv::makeDate(a.invoiced, 3, 2026) : 0);
            });
        // Activity 0 has no row on purpose: id 1 uses it and must print with a blank description.
        for (auto [nr, name] : {std::pair{1, "Revisjon"}, std::pair{2, "Rådgivning"}, std::pair{50, "Reise"}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = nr;
                ART.ARTSBESKRIV = name;
            });
        for (auto [nr, name] : {std::pair{1, "Revisjonsarbeid"}, std::pair{2, "Utlegg"}})  // area 0 has no text
            addRow(BRUDDTXT, [&] {
                BRU.BRNR = static_cast<uint8_t>(nr);
                BRU.BRUTEKST = name;
            });
        // The short names are what the "Utført av" and "Person" columns print for employees 12 and
        // 14.
        rvframe::testing::addEmployee(12, "KNO");
        rvframe::testing::addEmployee(14, "POL");
        for (const Tr& t : kTransactions) {
            addRow(TRAKART, [&] {
                TRA.ID = t.id;
                TRA.TRAOPPDRAG = rv::Dec(t.assignment);
                // The customer is repeated on the transaction and has to agree with the assignment
                // table above: 1002, 1004 and 1006 belong to customer 2, the others to customer 1.
                // A new assignment needs both places changed.
                TRA.TRAKUNDE = t.assignment == 1002 || t.assignment == 1004 || t.assignment == 1006 ? 2 : 1;
                TRA.TRABRUDD = static_cast<uint8_t>(t.area);
                TRA.TRAARBART = static_cast<int16_t>(t.activity);
                TRA.TRADATO = rv::makeDate(t.day, t.month, 2026);
                TRA.TRAKAT = t.type;
                TRA.TRATIMER = *rv::Dec::parse(t.hours);
                TRA.TRABELOP = *rv::Dec::parse(t.amount);
                TRA.TRAFANR = t.invoice;
                TRA.TRAANSATTNR = t.employee;
                // Carries the id, so a printed line can be traced back to its row in
                // kTransactions.
                TRA.TRATXT = "Tekst " + std::to_string(t.id);
            });
            // Rows without a long text get no TRANTEXT record, which lets the tests see that such
            // lines take no extra row.
            if (*t.text)
                addRow(TRANTEXT, [&] {
                    TTX.TRAID = t.id;
                    TTX.TEKST = t.text;
                });
        }
        // Replaces the whole selection, so it has to come before the single fields below are set.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.FIRMA = "Testkontoret AS";
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.RAKUNDE_PROMPT = "&Klient:";  // shown without its hot key
        RAP.RAOPPDRAG_PROMPT = "Oppdrag:";
        RAP.NIVA = 2;
        // The first and last day both belong to the period: ids 3 and 4 lie exactly on them and
        // are kept, ids 7 and 8 lie one day outside.
        RAP.SISTEFAKTDATO = rv::makeDate(1, 3, 2026);
        RAP.FAKTURERINGSDATO_TOM = rv::makeDate(31, 3, 2026);
        // 1003 is inside the range though nothing of it is kept, to show that it takes no page.
        // Tests that need 1004 to 1006 raise the upper end themselves.
        RAP.OppdragnrFra = rv::Dec(1001);
        RAP.OppdragnrTil = rv::Dec(1003);
        // Starts at 0 so that area 0, which has no text, is included. The upper end stays as
        // startValues() gives it.
        RAP.SumlinjenrFra = 0;
        RAP.KOLONNE = "B";
        // "B" takes time and expenses, "T" time only and "M" expenses only.
        RAP.TYPE = "B";
        RAP.EKSTRATEKST = "1";
    }
    // Runs one report through preview and print and returns its rows. It also leaves the printed
    // document in `p`, so page() and pdfText() speak of the latest printed run, and sets
    // `response`, which is 1 after a printed report.
    Lines run(void (*report)(), bool* shown = nullptr) { return testing::printedLines(p, report, response, shown); }
    // The lines of one page.
    Lines page(int n) const {
        // Counts pages from 0. The page is put alone into a document of its own, so its rows come
        // out in the same form as those of a full run; a page that does not exist throws from
        // at().
        rv::report::Document one;
        one.pages.push_back(p.document().pages.at(static_cast<size_t>(n)));
        return rv::report::testing::pageRows(one);
    }
    // A substring search over the rows, not a match of whole rows or columns: "4,00" would also be
    // found in "14,00". The texts searched for have to be chosen with that in mind.
    static bool has(const Lines& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // Declared before `p`, so the office is built first and taken down last.
    Office office;
    rv::report::testing::Printed p;
    // Starts at a value that no test expects, so a run that never sets it cannot pass the check
    // for 1.
    int response = -1;
};

// Compares the full pages, which fixes the order of the footers too: after the lines of an
// activity comes its sum, after the last activity of an area the area's sum, and at the end the
// assignment's.
TEST_F(RapInvoicing, TheTransactionDetailListShowsEachKeptLineUnderItsAreaAndActivity) {
    const Lines lines = run(RAPFAKTSPES);
    ASSERT_EQ(p.document().pages.size(), 2u) << ::testing::PrintToString(lines);  // 1003 takes no page
    // Activity and area footers look alike where no name is stored. "0 | 1,00 | 1 000,00" closes
    // activity 0 and "0 | 3,00 | 2 500,00" closes area 0, the latter being 1 000 + 1 500. The
    // assignment's sum is 2 500 + 5 000 + 250 = 7 750.
    const Lines first{
        "Testkontoret AS | Dato : | 20.06.2026",
        "Fakturaspesifikasjon",
        "Klient: | 1 | Fjellbakken AS",
        "Oppdrag: | 1001 | Årsoppgjør 2025",
        "Fakturaperiode: | 01.03.2026 | - | 31.03.2026",
        "Dato | Beskrivelse | Utført av | Gjelder | Antall | Beløp",
        "05.03.2026 | KNO | Tekst 1 | 1,00 | 1 000,00",  // activity 0 and area 0 are not there: blank
        "0 | 1,00 | 1 000,00",
        "05.03.2026 | Revisjon | KNO | Tekst 2 | 2,00 | 1 500,00",
        "1 | Revisjon | 2,00 | 1 500,00",
        "0 | 3,00 | 2 500,00",
        "01.03.2026 | Revisjon | KNO | Tekst 3 | 3,00 | 3 000,00",
        "31.03.2026 | Revisjon | KNO | Tekst 4 | 1,50 | 1 500,00",
        "Kontroll av årsoppgjøret",
        "1 | Revisjon | 4,50 | 4 500,00",
        "15.03.2026 | Rådgivning | KNO | Tekst 5 | 0,50 | 500,00",
        "Gjennomgang av bilag og avstemming av bankkontoer og kundefordringer for hele",
        "regnskapsåret 2025",
        "2 | Rådgivning | 0,50 | 500,00",
        "1 | Revisjonsarbeid | 5,00 | 5 000,00",
        "20.03.2026 | Reise | KNO | Tekst 6 | 1,00 | 250,00",
        "50 | Reise | 1,00 | 250,00",
        "2 | Utlegg | 1,00 | 250,00",
        "Sum | Årsoppgjør 2025 | 9,00 | 7 750,00",
    };
    EXPECT_EQ(page(0), first);
    // The heading is repeated for the new customer and assignment, and the sums start again from
    // zero. Id 22 is already invoiced, so the page ends at 4 000,00 and not 4 600,00.
    const Lines second{
        "Testkontoret AS | Dato : | 20.06.2026",
        "Fakturaspesifikasjon",
        "Klient: | 2 | Strand Bygg AS",
        "Oppdrag: | 1002 | Revisjon",
        "Fakturaperiode: | 01.03.2026 | - | 31.03.2026",
        "Dato | Beskrivelse | Utført av | Gjelder | Antall | Beløp",
        "12.03.2026 | Revisjon | POL | Tekst 20 | 4,00 | 4 000,00",
        "1 | Revisjon | 4,00 | 4 000,00",
        "1 | Revisjonsarbeid | 4,00 | 4 000,00",
        "Sum | Revisjon | 4,00 | 4 000,00",
    };
    EXPECT_EQ(page(1), second);
    EXPECT_EQ(response, 1);
}

// Runs four members on the same assignment. The activity level drops the transaction lines and
// keeps all footers, the area level keeps the area sums only, and the two date-ordered members
// list every line with one closing total.
TEST_F(RapInvoicing, TheTotalLevelAndDateOrderedMembersShowTheirSums) {
    RAP.OppdragnrTil = rv::Dec(1001);
    // Shared by the activity and area levels. Its "Dato:" has no blank before the colon, unlike
    // the transaction list's "Dato :".
    const Lines heading{"Testkontoret AS | Dato: | 20.06.2026", "Fakturaspesifikasjon", "Klient: | 1 | Fjellbakken AS",
                        "Oppdrag: | 1001 | Årsoppgjør 2025", "Fakturaperiode: | 01.03.2026 | - | 31.03.2026", "Beskrivelse | Antall | Beløp"};
    Lines want = heading;
    want.insert(want.end(), {"0 | 1,00 | 1 000,00", "1 | Revisjon | 2,00 | 1 500,00", "0 | 3,00 | 2 500,00", "1 | Revisjon | 4,50 | 4 500,00",
                             "2 | Rådgivning | 0,50 | 500,00", "1 | Revisjonsarbeid | 5,00 | 5 000,00", "50 | Reise | 1,00 | 250,00",
                             "2 | Utlegg | 1,00 | 250,00", "Sum | Årsoppgjør 2025 | 9,00 | 7 750,00"});
    EXPECT_EQ(run(RAPFAKTSPESAKTIVITET), want);
    want = heading;
    want.insert(want.end(), {"0 | 3,00 | 2 500,00", "1 | Revisjonsarbeid | 5,00 | 5 000,00", "2 | Utlegg | 1,00 | 250,00",
                             "Sum | Årsoppgjør 2025 | 9,00 | 7 750,00"});
    EXPECT_EQ(run(RAPFAKTSPESOMRAADE), want);
    const Lines dated{"Testkontoret AS", "Fakturaspesifikasjon", "1 | Fjellbakken AS", "1001 | Årsoppgjør 2025"};
    // The rows that both date-ordered members have in common, with the column captions first. Id 3
    // is left out because only the first of the two runs includes its day. The long text breaks
    // one word earlier than in the activity-ordered list, where "hele" still fits on the first
    // row.
    const Lines lines{"Dato | Person | Aktivitet | Gjelder | Antall | Beløp",
                      "05.03.2026 | KNO | Tekst 1 | 1,00 | 1 000,00",
                      "05.03.2026 | KNO | Revisjon | Tekst 2 | 2,00 | 1 500,00",
                      "15.03.2026 | KNO | Rådgivning | Tekst 5 | 0,50 | 500,00",
                      "Gjennomgang av bilag og avstemming av bankkontoer og kundefordringer for",
                      "hele regnskapsåret 2025",
                      "20.03.2026 | KNO | Reise | Tekst 6 | 1,00 | 250,00",
                      "31.03.2026 | KNO | Revisjon | Tekst 4 | 1,50 | 1 500,00",
                      "Kontroll av årsoppgjøret"};
    want = dated;
    // Id 3 goes in between the captions and the common rows, since 1 March is the earliest date.
    want.insert(want.end(), {"Fakturaperiode: | 01.03.2026 | - | 31.03.2026", lines[0], "01.03.2026 | KNO | Revisjon | Tekst 3 | 3,00 | 3 000,00"});
    want.insert(want.end(), lines.begin() + 1, lines.end());
    want.push_back("Totalt | 9,00 | 7 750,00");
    EXPECT_EQ(run(RAPFAKTSPESDATO), want);
    // The single assignment from the period's first day: id 3 of 1 March is before it.
    RAP.Oppdragnr = rv::Dec(1001);
    // Pointed at another assignment, so that a member which used the range would print 1002 and
    // fail.
    RAP.OppdragnrFra = RAP.OppdragnrTil = rv::Dec(1002);  // not read by it
    RAP.SISTEFAKTDATO = rv::makeDate(5, 3, 2026);
    want = dated;
    want.push_back("Fakturaperiode: | 05.03.2026 | - | 31.03.2026");
    want.insert(want.end(), lines.begin(), lines.end());
    // Without id 3: 9,00 - 3,00 = 6,00 hours and 7 750 - 3 000 = 4 750.
    want.push_back("Totalt | 6,00 | 4 750,00");
    EXPECT_EQ(run(RAPFAKTSPESOPPDRAG), want);
    EXPECT_EQ(p.document().pages.size(), 1u);
}

// Each member's sum of assignment 1001 as each condition of a kept line moves to its bound. The
// three activity-ordered members agree, area 0 activity 0 and the lines before the assignment's
// last-invoiced date included; the date-ordered ones take every area.
TEST_F(RapInvoicing, EachMembersAssignmentSumFollowsTheConditionsOfAKeptLine) {
    // Both the range and the single number are set, because RAPFAKTSPESOPPDRAG reads the latter
    // and the other four members the range.
    RAP.OppdragnrTil = rv::Dec(1001);
    RAP.Oppdragnr = rv::Dec(1001);
    // Each case changes one condition of the starting selection. "T" drops id 6, giving 7 750 -
    // 250 = 7 500; 30 March as the last day drops id 4, giving 6 250; 28 February as the first day
    // adds id 7, giving 8 150. The area cases move only the activity-ordered sums.
    const struct Case {
        const char* what;
        void (*set)();
        const char* byActivity;  // RAPFAKTSPES, RAPFAKTSPESAKTIVITET, RAPFAKTSPESOMRAADE
        const char* byDate;      // RAPFAKTSPESDATO, RAPFAKTSPESOPPDRAG
    } cases[] = {
        {"both types, every area", [] {}, "9,00 | 7 750,00", "9,00 | 7 750,00"},
        {"time only, a blank category included", [] { RAP.TYPE = "T"; }, "8,00 | 7 500,00", "8,00 | 7 500,00"},
        {"expenses only", [] { RAP.TYPE = "M"; }, "1,00 | 250,00", "1,00 | 250,00"},
        {"the first day moved past id 3", [] { RAP.SISTEFAKTDATO = rv::makeDate(2, 3, 2026); }, "6,00 | 4 750,00", "6,00 | 4 750,00"},
        {"the last day moved before id 4", [] { RAP.FAKTURERINGSDATO_TOM = rv::makeDate(30, 3, 2026); }, "7,50 | 6 250,00",
         "7,50 | 6 250,00"},
        {"the first day on id 7", [] { RAP.SISTEFAKTDATO = rv::makeDate(28, 2, 2026); }, "10,00 | 8 150,00", "10,00 | 8 150,00"},
        {"the last day on id 8", [] { RAP.FAKTURERINGSDATO_TOM = rv::makeDate(1, 4, 2026); }, "10,00 | 8 150,00", "10,00 | 8 150,00"},
        {"area 1 only", [] { RAP.SumlinjenrFra = 1, RAP.SumlinjenrTil = 1; }, "5,00 | 5 000,00", "9,00 | 7 750,00"},
        {"areas 2 and on", [] { RAP.SumlinjenrFra = 2; }, "1,00 | 250,00", "9,00 | 7 750,00"},
    };
    // The flag picks both the expected figures and the caption of the closing row: "Sum" with the
    // assignment's name, or "Totalt".
    const struct Member {
        void (*report)();
        bool byActivity;
    } members[] = {{RAPFAKTSPES, true}, {RAPFAKTSPESAKTIVITET, true}, {RAPFAKTSPESOMRAADE, true}, {RAPFAKTSPESDATO, false},
                   {RAPFAKTSPESOPPDRAG, false}};
    // A copy of the unchanged selection. It is put back before every run, or the conditions of one
    // case would still hold in the next.
    const Selection start = RAP;
    for (const Case& c : cases)
        for (const Member& m : members) {
            // The member's position in the array stands in for a name, as a function pointer has
            // none to print.
            SCOPED_TRACE(std::string(c.what) + " / member " + std::to_string(&m - members));
            RAP = start;
            c.set();
            const Lines lines = run(m.report);
            ASSERT_FALSE(lines.empty());
            const std::string want = m.byActivity ? std::string("Sum | Årsoppgjør 2025 | ") + c.byActivity : std::string("Totalt | ") + c.byDate;
            // The last row holds the sum of everything kept, so comparing it alone is enough to
            // notice a line wrongly kept or dropped.
            EXPECT_EQ(lines.back(), want);
        }
}

// Per assignment the period's amounts of every area (1001: ids 1-6, invoiced id 9 and id 10 of 0:
// 8 650,00, of it 7 750,00 outstanding), a line only where something is outstanding (not 1003, all
// invoiced, nor 1005, a reversal to 0), a negative outstanding amount (1006) printed; the closing
// line sums the printed lines: 8 650 + 4 600 + 1 000 - 200 and 7 750 + 4 000 + 1 000 - 300.
TEST_F(RapInvoicing, TheBalanceListShowsWhatIsLeftToInvoicePerAssignment) {
    RAP.OppdragnrTil = rv::Dec(1006);
    RAP.SumlinjenrFra = 2;  // not read by it: every area counts
    // The first amount column counts invoiced lines as well. For 1006 that gives -300 + 100 = -200
    // against -300 outstanding; for 1002 it gives 4 000 + 600 = 4 600 against 4 000.
    const Lines want{
        "Testkontoret AS",
        "-- Saldoliste ---",
        "Kjøredato : | 20.06.2026",
        "Oppdrag | Klient | Tot.påløpt | Gj.stående til fakt.",
        "1001 | Årsoppgjør 2025 | 1 | Fjellbakken AS | 8 650,00 | 7 750,00",
        "1002 | Revisjon | 2 | Strand Bygg AS | 4 600,00 | 4 000,00",
        "1004 | Skattemelding | 2 | Strand Bygg AS | 1 000,00 | 1 000,00",
        "1006 | Kreditt | 2 | Strand Bygg AS | -200,00 | -300,00",
        "Totalt : | 14 050,00 | 12 450,00",
        "Side 1",
    };
    EXPECT_EQ(run(RAPSALDOLISTE), want);
    EXPECT_EQ(response, 1);
}

// The invoiced id 9 (900,00, time) shows how the two columns differ. In the time and date cases
// the first amount is 900 above the second, as in 8 400 and 7 500; with expenses only, id 9 drops
// out and both are 250.
TEST_F(RapInvoicing, TheBalanceListCountsThePeriodAndTheTypeOnly) {
    RAP.OppdragnrTil = rv::Dec(1001);
    const struct Case {
        const char* what;
        void (*set)();
        const char* line;  // of 1001
    } cases[] = {
        {"time only", [] { RAP.TYPE = "T"; }, "8 400,00 | 7 500,00"},
        {"expenses only", [] { RAP.TYPE = "M"; }, "250,00 | 250,00"},
        {"from the day after id 3", [] { RAP.SISTEFAKTDATO = rv::makeDate(2, 3, 2026); }, "5 650,00 | 4 750,00"},
        {"to the day before id 4", [] { RAP.FAKTURERINGSDATO_TOM = rv::makeDate(30, 3, 2026); }, "7 150,00 | 6 250,00"},
        {"from the day of id 7", [] { RAP.SISTEFAKTDATO = rv::makeDate(28, 2, 2026); }, "9 050,00 | 8 150,00"},
        {"to the day of id 8", [] { RAP.FAKTURERINGSDATO_TOM = rv::makeDate(1, 4, 2026); }, "9 050,00 | 8 150,00"},
    };
    const Selection start = RAP;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAP = start;
        c.set();
        const Lines lines = run(RAPSALDOLISTE);
        // Four heading rows, the assignment, the closing line and the page number. Asserted first
        // because rows 4 and 5 are then read by index.
        ASSERT_EQ(lines.size(), 7u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[4], std::string("1001 | Årsoppgjør 2025 | 1 | Fjellbakken AS | ") + c.line);
        EXPECT_EQ(lines[5], std::string("Totalt : | ") + c.line);
    }
}

// Nothing outstanding: no line, no closing line, no preview.
TEST_F(RapInvoicing, ABalanceListWithNothingOutstandingPrintsNothing) {
    // Both assignments have transactions in the period, so it is the outstanding sum that decides:
    // 1003 has only an invoiced line, and 1005 comes to 700 - 700 = 0.
    for (long nr : {1003L, 1005L}) {
        RAP.OppdragnrFra = RAP.OppdragnrTil = rv::Dec(nr);
        // Starts as true, so the check fails if the run does not report that no preview came.
        bool shown = true;
        run(RAPSALDOLISTE, &shown);
        EXPECT_FALSE(shown) << nr;
    }
    // Checked after the loop, so it covers both runs.
    EXPECT_EQ(p.jobs(), 0u);
}

// The three employee ranges select the assignments of every report over them.
TEST_F(RapInvoicing, TheEmployeeRangesSelectTheAssignments) {
    // Widened to all six assignments, so that the employee ranges alone decide what is left.
    RAP.OppdragnrTil = rv::Dec(1006);
    const struct Case {
        const char* what;
        void (*set)();
        // The two expected lists differ by 1005: its line and reversal are both kept and give a
        // page in the detail list, but they cancel out in the balance list. 1003 is in neither.
        Lines listed;  // the balance list's assignment numbers
        Lines pages;   // the detail list's assignment of each page
    } cases[] = {
        {"every range open", [] {}, {"1001", "1002", "1004", "1006"}, {"1001", "1002", "1004", "1005", "1006"}},
        {"responsible up to 19", [] { RAP.OPDANSVNRTIL = 19; }, {"1001", "1002", "1006"}, {"1001", "1002", "1005", "1006"}},
        {"responsible 20 on", [] { RAP.OPDANSVNRFRA = 20; }, {"1004"}, {"1004"}},
        {"second responsible 13 on", [] { RAP.OPDANSV2NRFRA = 13; }, {"1002"}, {"1002"}},
        {"second responsible up to 13", [] { RAP.OPDANSV2NRTIL = 13; }, {"1001", "1004", "1006"}, {"1001", "1004", "1005", "1006"}},
        {"customer's responsible up to 13", [] { RAP.KunAnsvnrTil = 13; }, {"1001"}, {"1001", "1005"}},
        {"customer's responsible 14 on", [] { RAP.KunAnsvnrFra = 14; }, {"1002", "1004", "1006"}, {"1002", "1004", "1006"}},
    };
    const Selection start = RAP;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAP = start;
        c.set();
        Lines listed;
        // Of the rows of the balance list, those beginning with "100" are the assignments; the
        // first four characters are the number.
        for (const std::string& l : run(RAPSALDOLISTE))
            if (l.rfind("100", 0) == 0) listed.push_back(l.substr(0, 4));
        EXPECT_EQ(listed, c.listed);
        RAP = start;
        c.set();
        ASSERT_FALSE(run(RAPFAKTSPES).empty());
        Lines pages;
        // Row 3 of a page is "Oppdrag: | 1001 | ...". The caption and separator take 11
        // characters, so the number starts at position 11.
        for (size_t i = 0; i < p.document().pages.size(); ++i) pages.push_back(page(static_cast<int>(i)).at(3).substr(11, 4));
        EXPECT_EQ(pages, c.pages);
    }
}

// RAPFAKTFORSLAG by the sort choice (trailing blanks ignored) and the level; anything else starts
// nothing. Each report is known by its captions.
TEST_F(RapInvoicing, TheProposalStartsTheReportOfTheChoice) {
    // Tells the reports apart by text that only one of the remaining candidates has, so the order
    // of the tests matters. The activity footer "1 | Revisjon | 4,00" is also in RAPFAKTSPES,
    // which must therefore be recognised earlier. The area level prints "1 | Revisjonsarbeid |
    // 4,00" instead, which does not contain that text.
    const auto which = [](const Lines& lines) -> std::string {
        if (lines.empty()) return "none";
        if (has(lines, "-- Saldoliste ---")) return "RAPSALDOLISTE";
        if (has(lines, "Utført av")) return "RAPFAKTSPES";
        if (has(lines, "Person")) return "RAPFAKTSPESDATO";
        return has(lines, "1 | Revisjon | 4,00") ? "RAPFAKTSPESAKTIVITET" : "RAPFAKTSPESOMRAADE";
    };
    // The level matters for "Aktivitet" only, where it must be exactly "T", "A" or "O"; "Dato" and
    // "Saldoliste" start their report even with an empty level. Lower case and a leading blank do
    // not match.
    const struct Case {
        const char* sort;
        const char* level;
        const char* started;
    } cases[] = {
        {"Aktivitet", "T", "RAPFAKTSPES"},   {"Aktivitet ", "A", "RAPFAKTSPESAKTIVITET"}, {"Aktivitet", "O", "RAPFAKTSPESOMRAADE"},
        {"Aktivitet", "X", "none"},          {"Aktivitet", "", "none"},                   {"Aktivitet", "t", "none"},
        {"Dato", "X", "RAPFAKTSPESDATO"},    {"Dato", "", "RAPFAKTSPESDATO"},             {"Saldoliste", "T", "RAPSALDOLISTE"},
        {"Saldoliste", "", "RAPSALDOLISTE"}, {"dato", "T", "none"},                       {" Dato", "T", "none"},
        {"", "T", "none"},                   {"Annet", "T", "none"},
    };
    // 1002 has one kept line of 4,00 hours, the figure that `which` looks for.
    RAP.OppdragnrFra = RAP.OppdragnrTil = rv::Dec(1002);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sort) + "/" + c.level);
        RAP.SORT_VALG = c.sort;
        RAP.UTSKRIFTSNIVAA = c.level;
        EXPECT_EQ(which(run(RAPFAKTFORSLAG)), c.started);
    }
}

// KOLONNE hides the captions, the columns and every footer's totals together, in every member.
TEST_F(RapInvoicing, TheColumnChoiceHidesHoursAndAmountsTogether) {
    // With a single kept line, "4,00" can only be hours and "4 000,00" only the amount; neither
    // text contains the other, so each column can be looked for on its own.
    RAP.OppdragnrFra = RAP.OppdragnrTil = rv::Dec(1002);
    RAP.Oppdragnr = rv::Dec(1002);
    // Only "T" and "O" hide anything: "T" the amounts, "O" both columns. Any other value, an empty
    // one included, shows both.
    const struct Case {
        const char* kolonne;
        bool hours, amounts;
    } cases[] = {{"T", true, false}, {"B", true, true}, {"O", false, false}, {"X", true, true}, {"", true, true}};
    for (void (*member)() : {RAPFAKTSPES, RAPFAKTSPESAKTIVITET, RAPFAKTSPESOMRAADE, RAPFAKTSPESDATO, RAPFAKTSPESOPPDRAG})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kolonne);
            RAP.KOLONNE = c.kolonne;
            const Lines lines = run(member);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(has(lines, "Antall"), c.hours);
            EXPECT_EQ(has(lines, "4,00"), c.hours);
            EXPECT_EQ(has(lines, "Beløp"), c.amounts);
            EXPECT_EQ(has(lines, "4 000,00"), c.amounts);
            EXPECT_EQ(has(lines, "Revisjon"), true);  // the captions of the groups stay
        }
}

// The long text only for EKSTRATEKST "1", and only where one is stored.
TEST_F(RapInvoicing, TheLongTextPrintsOnlyWhenChosen) {
    RAP.OppdragnrTil = rv::Dec(1001);
    RAP.Oppdragnr = rv::Dec(1001);
    // For the empty choice `*choice` is the string's terminating zero, so it counts as not chosen,
    // like "0" and "J".
    for (const char* choice : {"1", "0", "", "J"})
        for (void (*member)() : {RAPFAKTSPES, RAPFAKTSPESDATO, RAPFAKTSPESOPPDRAG}) {
            SCOPED_TRACE(choice);
            RAP.EKSTRATEKST = choice;
            const Lines lines = run(member);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(has(lines, "Kontroll av årsoppgjøret"), *choice == '1');
            EXPECT_EQ(has(lines, "regnskapsåret 2025"), *choice == '1');
            // The long texts make up the difference of three rows in every member: one for id 4
            // and two for id 5, whose text wraps. Lines without a stored text leave no empty row,
            // or the counts would be higher.
            EXPECT_EQ(lines.size(), *choice == '1' ? (member == RAPFAKTSPES ? 24u : 16u) : (member == RAPFAKTSPES ? 21u : 13u));
        }
}

// The heading prints the period the lines start at: blank when the first day is 0.
TEST_F(RapInvoicing, TheHeadingPrintsThePeriodOfItsLines) {
    RAP.OppdragnrTil = rv::Dec(1001);
    RAP.Oppdragnr = rv::Dec(1001);
    RAP.SISTEFAKTDATO = 0;  // from the first day: ids 7 (28 February) on
    for (void (*member)() : {RAPFAKTSPES, RAPFAKTSPESAKTIVITET, RAPFAKTSPESOMRAADE, RAPFAKTSPESDATO, RAPFAKTSPESOPPDRAG}) {
        const Lines lines = run(member);
        ASSERT_GE(lines.size(), 5u);
        // The period is the fifth row in all five members, though their headings otherwise differ.
        EXPECT_EQ(lines[4], "Fakturaperiode: | - | 31.03.2026");
        // Id 7 is now included: 9,00 + 1,00 = 10,00 hours and 7 750 + 400 = 8 150.
        EXPECT_NE(lines.back().find("10,00 | 8 150,00"), std::string::npos) << lines.back();
    }
}

using testing::refusedTransaction;

// The run started on `r` to its read error: message 35 naming TRAKART, answered.
void readErrorTold(rv::ui::Robot& r) {
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    // The run reads its rows as the clock ticks, so the clock has to be moved on before the
    // failing row is reached.
    r.advanceClock(100);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Retrieval Error");
    EXPECT_NE(m.text().find("attempting to access a record from the TRAKART file"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
}

// The same, then its preview (printed there when `print`).
void readErrorTold(rv::ui::Robot& r, bool print) {
    readErrorTold(r);
    // A failed ASSERT in the function called above returns from that function only. Without this
    // check the test would go on to wait for a preview after the message had already gone wrong.
    if (::testing::Test::HasFatalFailure()) return;
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok());
    // "Skriv ut" prints, so that the rows can be read from `p` afterwards; "Lukk" closes the
    // preview without a print.
    preview.press(print ? "Skriv ut" : "Lukk");
    r.settle();
}

// A failed read inside an assignment's transactions (1002's) is told naming TRAKART, and the data
// end there: what came before is previewed (the balance list's closing line with the sums so
// far), nothing after it is read.
TEST_F(RapInvoicing, AFailedReadInsideAnAssignmentsTransactionsIsToldAndEndsTheData) {
    // Makes the read of id 20, the first transaction of 1002, fail. Kept in a named variable so
    // that it stays in force for all the runs below.
    const auto refused = refusedTransaction(20);
    // Leaves 1004 to 1006 after the failing assignment, so that a run which carried on would show
    // them.
    RAP.OppdragnrTil = rv::Dec(1006);
    const struct Case {
        void (*report)();
        Lines last;  // the last lines previewed
    } cases[] = {
        {RAPFAKTSPES, {"Sum | Årsoppgjør 2025 | 9,00 | 7 750,00"}},
        {RAPFAKTSPESOMRAADE, {"Sum | Årsoppgjør 2025 | 9,00 | 7 750,00"}},
        {RAPFAKTSPESDATO, {"Totalt | 9,00 | 7 750,00"}},
        {RAPSALDOLISTE, {"1001 | Årsoppgjør 2025 | 1 | Fjellbakken AS | 8 650,00 | 7 750,00", "Totalt : | 8 650,00 | 7 750,00", "Side 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        rv::ui::Robot r;
        r.start([this, &c] {
            c.report();
            response = GlobalResponse;
        });
        readErrorTold(r, true);
        const Lines lines = p.lines();
        // Guards the iterator arithmetic on the next line, which would step before the start of a
        // shorter list.
        ASSERT_GE(lines.size(), c.last.size());
        EXPECT_EQ(Lines(lines.end() - static_cast<long>(c.last.size()), lines.end()), c.last);
        EXPECT_FALSE(has(lines, "1004")) << "no later assignment";
        EXPECT_FALSE(has(lines, "1002")) << "nor the one that failed";
        // The page of 1001 only: the failing assignment has not begun one of its own.
        EXPECT_EQ(p.document().pages.size(), 1u);
    }
}

// The single-assignment member reads its transactions as its view: a failed read is told naming
// TRAKART, and its percentage counts against 10000 rows.
TEST_F(RapInvoicing, TheSingleAssignmentMembersViewIsTheAssignmentsTransactions) {
    // 200 rows of one hour and 100,00 each, so the full run ends at 200,00 and 20 000,00. No row
    // is added to OPPDRAG for 1007; the member is expected to report it from the transactions
    // alone.
    for (long id = 100; id < 300; ++id)
        addRow(TRAKART, [&] {
            TRA.ID = id;
            TRA.TRAOPPDRAG = rv::Dec(1007);
            TRA.TRADATO = rv::makeDate(10, 3, 2026);
            TRA.TRATIMER = rv::Dec(1);
            TRA.TRABELOP = rv::Dec(100);
        });
    RAP.Oppdragnr = rv::Dec(1007);
    {
        // The block ends the first robot's run before a read is made to fail for the second.
        rv::ui::Robot r;
        r.start(RAPFAKTSPESOPPDRAG);
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok());
        // Stops the run part of the way so that the percentage can be read. 101 rows out of 10000
        // show as 1%; counted against the 200 rows that exist, it would be about 50%.
        for (int tick = 0; tick < 4; ++tick) r.advanceClock(1);  // 101 rows read
        {
            // The report's thread is still at work on this window, so the control is looked up and
            // read under the lock.
            rv::RuntimeLock::Hold lock;
            rv::ui::Control* percent = progress.findKind(rv::ui::ControlKind::Prompt, 2);
            ASSERT_NE(percent, nullptr);
            EXPECT_EQ(percent->shown(), "  1% ferdig");
        }
        ASSERT_TRUE(p.print(r));
        r.settle();
        EXPECT_EQ(p.lines().back(), "Totalt | 200,00 | 20 000,00");
    }
    const auto refused = refusedTransaction(100);  // its first: no page comes
    rv::ui::Robot r;
    r.start(RAPFAKTSPESOPPDRAG);
    // The form without a preview, since the first row already fails and there is nothing to show.
    readErrorTold(r);
    // The absence of a window can only be seen by waiting for it, so the wait is kept short.
    EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(300)).ok());
    r.settle();
}

TEST_F(RapInvoicing, TheReportsReadBackFromTheirPdf) {
    // For the single-assignment member; the others take the fixture's range, which starts at the
    // same assignment.
    RAP.Oppdragnr = rv::Dec(1001);
    const struct Case {
        void (*report)();
        std::vector<const char*> shown;
    } cases[] = {
        {RAPFAKTSPES,
         {"Fakturaspesifikasjon", "Fakturaperiode:", "Utført av", "Årsoppgjør 2025", "Gjennomgang av bilag", "Revisjonsarbeid", "7 750,00"}},
        {RAPFAKTSPESDATO, {"Fakturaspesifikasjon", "Person", "Kontroll av årsoppgjøret", "Totalt", "7 750,00"}},
        {RAPFAKTSPESAKTIVITET, {"Fakturaspesifikasjon", "Fakturaperiode:", "Rådgivning", "Revisjonsarbeid", "4 500,00", "7 750,00"}},
        {RAPFAKTSPESOMRAADE, {"Fakturaspesifikasjon", "Revisjonsarbeid", "Utlegg", "5 000,00", "7 750,00"}},
        {RAPFAKTSPESOPPDRAG, {"Fakturaspesifikasjon", "Person", "1001", "Gjennomgang av bilag", "Totalt", "7 750,00"}},
        {RAPSALDOLISTE, {"-- Saldoliste ---", "Kjøredato :", "Gj.stående til fakt.", "8 650,00", "Totalt :", "Side 1"}},
    };
    for (const Case& c : cases) {
        // Comes before pdfText(), which reads the document this run left behind.
        ASSERT_FALSE(run(c.report).empty());
        const std::string text = p.pdfText();
        // Looks for short pieces of text only, as a long text is broken over rows: "Gjennomgang av
        // bilag" stands within the first of them.
        for (const char* shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
}

// Assignment 1002 (responsible 12) lists employee 14 only: to user 20, neither its responsible nor
// on its list, no report shows it or counts it; to 14 they do.
TEST_F(RapInvoicing, AnAssignmentClosedByItsAccessListIsLeftOut) {
    // The access row is added for 1002 alone. 1001 has none and stays visible to both users.
    addRow(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 1002;
        OPD.PERSON = 14;
    });
    RAP.OppdragnrTil = rv::Dec(1002);
    RAP.Oppdragnr = rv::Dec(1002);
    RAP.SORT_VALG = "Saldoliste";
    for (const long user : {20L, 14L}) {
        SCOPED_TRACE(user);
        // Sets the current user for the reports that follow. It is a global that the fixture does
        // not set, hence the return to 0 at the end of the test.
        GLO.LogAns = user;
        const bool open = user == 14;
        const Lines balance = run(RAPSALDOLISTE);
        EXPECT_EQ(has(balance, "1002 | Revisjon"), open);
        // With 1002 the totals are 8 650 + 4 600 = 13 250 and 7 750 + 4 000 = 11 750; without it
        // they are those of 1001, so a hidden assignment does not show through the sums either.
        EXPECT_EQ(has(balance, open ? "Totalt : | 13 250,00 | 11 750,00" : "Totalt : | 8 650,00 | 7 750,00"), true);
        run(RAPFAKTSPES);
        EXPECT_EQ(p.document().pages.size(), open ? 2u : 1u);
        bool shown = false;
        run(RAPFAKTSPESOPPDRAG, &shown);
        // The single-assignment member is asked for 1002 itself, so for user 20 nothing is left
        // and no preview comes.
        EXPECT_EQ(shown, open);
    }
    GLO.LogAns = 0;
}

}  // namespace
}  // namespace rvrap
