// The amount reports 1-4 over archived assignments with amounts, read from their pages and from a
// real PDF: the group footers, the totals equal to the outermost footers, the same figures with and
// without the assignment lines, the amount picture, a missing employee, titles cut at 40.

#include "reports/rapp/amounts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "reports/rapp/tests/fixture.h"

namespace rapp {
namespace {

using namespace rvdb;
using testing::RappOffice;

// Splits the page at 344 + 1063 = 1407: title and column heads are read above it, footers and
// assignment lines from there down to 10990.
constexpr int kAmountBodyTop = 344 + 1063, kAmountBodyBottom = 10990;
// The parse result is used unchecked, so the text must be a valid decimal number.
rv::Dec dec(const char* t) { return *rv::Dec::parse(t); }

// The amounts stand in the order of the report's columns, from Omk.krav (budinn) to Salærkrav
// (paal); budut comes last and has no column.
struct Claim {
    long nr, responsible;
    int32_t archived;
    const char *budinn, *konstinn, *konstut, *ref, *paal, *budut;
    const char* text;
};

// Archived assignments with amounts (beside the office's archived number 3, which has none).
void addClaims() {
    using rv::makeDate;
    // Dates are day, month, year. Each row has its purpose: 11 a negative amount and thousands, 12
    // rounding both ways, 13 only an amount that must not show, 14 a responsible without an
    // employee record.
    const Claim claims[] = {
        {11, 12, makeDate(10, 2, 2005), "1234567.25", "100", "-2500.00", "0", "49.50", "999", "Krav Berg"},
        {12, 12, makeDate(20, 3, 2005), "1000", "0", "0", "300.49", "0.50", "0", "Krav Dahl"},
        {13, 13, makeDate(5, 3, 2006), "0", "0", "0", "0", "0", "777", "Bare ut"},
        {14, 99, makeDate(1, 3, 2005), "10", "0", "0", "0", "0", "0", "Uten ansvarlig"},
    };
    for (const Claim& c : claims)
        testing::addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = c.nr;
            OPP.OPPDRAGTXT = c.text;
            OPP.OPPANSVAR = c.responsible;
            // The same for all rows and in another year than the archive dates, so the 2005 and
            // 2006 groups can only come from OPPUTFD.
            OPP.REGDATO = makeDate(1, 1, 2004);
            OPP.OPPSTATUS = "F";
            OPP.OPPUTFD = c.archived;
            OPP.OPPDRKND = 100;
            OPP.BUDINN_BEL = dec(c.budinn);
            OPP.KONSTINN_BEL = dec(c.konstinn);
            OPP.KONSTUT_BEL = dec(c.konstut);
            OPP.REF_BEL = dec(c.ref);
            OPP.PAAL_BEL = dec(c.paal);
            OPP.BUDUT_BEL = dec(c.budut);
        });
}

// "1" in shown prints the assignment lines and an empty text leaves them out; the periods keep the
// defaults of Selection.
Selection archived(const char* shown) {
    Selection s;
    s.O_STATUS = "F";
    s.O_ARKIV = "1";
    s.VIS_OPPDRAG = shown;
    return s;
}

// Must name every archived assignment, the office's number 3 included, or its line would be taken
// for a footer.
std::vector<std::pair<long, std::string>> claimsAndTheOffices() {
    return {{11, "Krav Berg"}, {12, "Krav Dahl"}, {13, "Bare ut"}, {14, "Uten ansvarlig"}, {3, "Skifte Lie"}};
}

// The body's lines but the assignment lines (its number and its text).
std::vector<std::string> footerLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        bool assignment = false;
        // Only the start of the line is compared, so the amounts don't matter: "12 | Krav Dahl |
        // 1.000 | 300 | 1" is left out, while the footer "1 | 10" stays.
        for (const auto& [nr, text] : claimsAndTheOffices())
            if (l.rfind(std::to_string(nr) + " | " + text, 0) == 0) assignment = true;
        if (!assignment) out.push_back(l);
    }
    return out;
}

// The footers count and add up their groups (amounts in whole units, "." between thousands,
// blank when zero: 1234567.25 as 1.234.567, -2500 as -2.500, 49.50 as 50); the totals are the
// outermost footers added; number 13 has only the imposed expected amount, which is neither shown
// nor added; number 14's responsible has no employee record (a blank name).
TEST(RappAmounts, EachReportAddsUpItsGroupsAlikeWithAndWithoutTheAssignments) {
    RappOffice office;
    addClaims();
    // A blank cell leaves no part in a line. In "2005 | 2 | 1 | 1.234.567 | 100 | -2.500 | 50" the
    // parts are year, month, count and amounts, with the zero Fri r.hjelp missing before 50. Sums
    // are rounded after adding: Per Hansen's Salærkrav is 49.50 + 0.50 = 50, where adding the
    // rounded 50 and 1 would give 51.
    const struct Case {
        char letter;
        const char* title;
        std::vector<std::string> footers;
    } cases[] = {
        {'1', "Sak - beløp pr. ansvarlig pr. periode",
         {"2005 | 3 | 1 | 10",
          "2005 | 1 | 10",
          "Sum | 1 | 10",
          "Ola Dahl",
          "2006 | 3 | 1",
          "2006 | 1",
          "Sum | Ola Dahl | 1",
          "Per Hansen",
          "2005 | 2 | 1 | 1.234.567 | 100 | -2.500 | 50",
          "2005 | 3 | 1 | 1.000 | 300 | 1",
          "2005 | 5 | 1",
          "2005 | 3 | 1.235.567 | 100 | -2.500 | 300 | 50",
          "Sum | Per Hansen | 3 | 1.235.567 | 100 | -2.500 | 300 | 50",
          "Totalt | 5 | 1.235.577 | 100 | -2.500 | 300 | 50"}},
        {'2', "Sak - beløp pr. ansvarlig",
         {"1 | 10",
          "Ola Dahl | 1",
          "Per Hansen | 3 | 1.235.567 | 100 | -2.500 | 300 | 50",
          "Totalt | 5 | 1.235.577 | 100 | -2.500 | 300 | 50"}},
        {'3', "Sak - beløp pr. periode pr. ansvarlig",
         {"2005",
          "Per Hansen | 1 | 1.234.567 | 100 | -2.500 | 50",
          "2005 | 2 | 1 | 1.234.567 | 100 | -2.500 | 50",
          "1 | 10",
          "Per Hansen | 1 | 1.000 | 300 | 1",
          "2005 | 3 | 2 | 1.010 | 300 | 1",
          "Per Hansen | 1",
          "2005 | 5 | 1",
          "Sum | 2005 | 4 | 1.235.577 | 100 | -2.500 | 300 | 50",
          "2006",
          "Ola Dahl | 1",
          "2006 | 3 | 1",
          "Sum | 2006 | 1",
          "Totalt | 5 | 1.235.577 | 100 | -2.500 | 300 | 50"}},
        {'4', "Sak - beløp pr. periode",
         {"2005",
          "2005 | 2 | 1 | 1.234.567 | 100 | -2.500 | 50",
          "2005 | 3 | 2 | 1.010 | 300 | 1",
          "2005 | 5 | 1",
          "Sum | 2005 | 4 | 1.235.577 | 100 | -2.500 | 300 | 50",
          "2006",
          "2006 | 3 | 1",
          "Sum | 2006 | 1",
          "Totalt | 5 | 1.235.577 | 100 | -2.500 | 300 | 50"}}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        // Both runs are held against the same footers, which shows that hiding the assignments
        // changes no count or sum.
        for (const char* shown : {"1", ""}) {
            SCOPED_TRACE(*shown ? "with the assignments" : "without them");
            rv::report::testing::Printed printed;
            ASSERT_TRUE(testing::printRun(printed, runAmountReport, c.letter, archived(shown)));
            const auto head = printed.lines(0, kAmountBodyTop);
            ASSERT_FALSE(head.empty());
            EXPECT_EQ(head[0], c.title);
            // The first column head, the office's term, is there only when assignment lines are
            // printed.
            EXPECT_EQ(head.back(), std::string(*shown ? "Sak | " : "") + "Antall | Omk.krav | Omk.tilkj. | Omk.idømt | Fri r.hjelp | Salærkrav");
            const auto body = printed.lines(kAmountBodyTop, kAmountBodyBottom);
            EXPECT_EQ(footerLines(body), c.footers);
            // Five assignment lines, the four claims and the office's number 3, or none. This also
            // catches an assignment printed twice, which footerLines alone would hide.
            EXPECT_EQ(body.size() - c.footers.size(), *shown ? 5u : 0u);
        }
    }
    // Checked after all eight runs, four reports printed twice: each must have removed its basis.
    EXPECT_EQ(RappOffice::basesLeft(), 0);
}

TEST(RappAmounts, TheAssignmentLinesShowTheirAmounts) {
    RappOffice office;
    addClaims();
    rv::report::testing::Printed printed;
    ASSERT_TRUE(testing::printRun(printed, runAmountReport, '2', archived("1")));
    const auto body = printed.lines(kAmountBodyTop, kAmountBodyBottom);
    // Searched for one by one, so the order is not tested here. 49.50 shows as 50 and 0.50 as 1,
    // and number 13 has no amount at all, since its 777 is not printed.
    for (const char* line : {"11 | Krav Berg | 1.234.567 | 100 | -2.500 | 50", "12 | Krav Dahl | 1.000 | 300 | 1", "13 | Bare ut", "14 | Uten ansvarlig | 10"})
        EXPECT_NE(std::find(body.begin(), body.end(), line), body.end()) << line;
}

// A term of 7 characters makes the titles of 1 and 3 longer than 40: cut there; 2 and 4 fit a
// term of 10.
TEST(RappAmounts, LongTitlesAreCutAt40) {
    RappOffice office;
    addClaims();
    const struct Case {
        const char* term;
        char letter;
        const char* title;
    } cases[] = {{"Oppdrag", '1', "Oppdrag - beløp pr. ansvarlig pr. period"},
                 {"Oppdrag", '3', "Oppdrag - beløp pr. periode pr. ansvarli"},
                 {"Saksnummer", '2', "Saksnummer - beløp pr. ansvarlig"},
                 {"Saksnummer", '4', "Saksnummer - beløp pr. periode"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Start is copied and set again with only the term changed, before the run, because the
        // title is built from it.
        Start st = start();
        st.BEOPPDRAG = c.term;
        setStart(st);
        rv::report::testing::Printed printed;
        ASSERT_TRUE(testing::printRun(printed, runAmountReport, c.letter, archived("")));
        EXPECT_EQ(printed.lines(0, kAmountBodyTop).at(0), c.title);
    }
}

TEST(RappAmounts, APrintedPdfReadsAsThePages) {
    RappOffice office;
    addClaims();
    rv::report::testing::Printed printed;
    ASSERT_TRUE(testing::printRun(printed, runAmountReport, '1', archived("1")));
    const std::string pdf = printed.pdfText();
    // Looks for single texts rather than whole lines, among them Norwegian letters, a negative
    // amount and the grand total 1.235.577; a miss prints the whole PDF text.
    for (const char* text : {"Sak - beløp pr. ansvarlig pr. periode", "Omk.krav", "Salærkrav", "1.234.567", "-2.500", "1.235.577", "Per Hansen", "Totalt"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
}

}  // namespace
}  // namespace rapp
