// The group-column reports M-U over one office and one column set-up, read from their pages and
// from a real PDF: the sum lines and the total line with and without the assignment lines, the
// headings (a two-character text, a sub group 0, a missing group, a column not set up), an
// assignment in two columns and in none, a missing customer.

#include "reports/rapp/columns.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "reports/rapp/tests/fixture.h"
#include "runtime/base/ini.h"

namespace rapp {
namespace {

using namespace rvdb;
using testing::RappOffice;

// Splits a page at 1407 into head and body: the tests read the head from 0 to that point and the
// body from there to the bottom value. A line outside both ranges is not looked at.
constexpr int kColumnBodyTop = 344 + 1063, kColumnBodyBottom = 7521;

// Column 1 the sub group 10.2, 2 the main group 10 (sub group 0), 3 a sub group that is not there,
// 4 not set up, 5 a group of a two-character text; the categories K1 and one not there.
void setUpColumns() {
    // The office lacks a main group with so short a text, so one is added. A heading takes three
    // characters of the text and "/R": "Naboer" gives "Nab/R", while "Ab" is filled out to "Ab
    // /R".
    testing::addRow(OPDHGRP, [] { HGR.HGRPNR = 12; HGR.HGRPTEKST = "Ab"; });
    // HGrp4 is left out on purpose, to give a column without a set-up between two that have one.
    // UGrp2 is written as "0" and not left out, so that an explicit zero is seen to mean the whole
    // main group.
    const std::pair<const char*, const char*> keys[] = {{"HGrp1", "10"}, {"UGrp1", "2"}, {"HGrp2", "10"}, {"UGrp2", "0"},
                                                        {"HGrp3", "11"}, {"UGrp3", "5"}, {"HGrp5", "12"}, {"KatNr1", "K1"},
                                                        {"KatNr2", "ZZ"}};
    // The set-up goes into the system ini file, so a test must call this after making its office
    // and before running a report.
    for (const auto& [k, v] : keys) rv::putIni("Rapport", k, v, GLO.SystemINI.str());
}

// The lines of a body but the assignment lines (a line with an assignment's number and its text).
std::vector<std::string> sumLines(const std::vector<std::string>& lines, const std::vector<std::pair<long, std::string>>& assignments) {
    // Keeps the order of the lines it does not drop, so the result can be compared directly with
    // an expected list.
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        bool assignment = false;
        // The number alone is not enough: a sum line such as "1 | 1 | / | 0" also starts with "1 |
        // ". The text is searched for anywhere in the line, not right after the number, because
        // report U puts the responsible's initials between them, as in "1 | PH | Tvist Berg".
        for (const auto& [nr, text] : assignments)
            if (l.rfind(std::to_string(nr) + " | ", 0) == 0 && l.find(" | " + text) != std::string::npos) assignment = true;
        if (!assignment) out.push_back(l);
    }
    return out;
}
std::vector<std::pair<long, std::string>> officeAssignments() {
    std::vector<std::pair<long, std::string>> out;
    // Taken from the fixture's own list, so an assignment added there is recognised here without a
    // change.
    for (const auto& j : testing::jobs()) out.emplace_back(j.nr, j.text);
    return out;
}

// Reports R and S are about archived assignments and get status F with an archive basis. That
// leaves number 3 alone, dated by its archiving in 5/2005 instead of its start in 2003. The other
// letters run on the default choices.
Selection selectionFor(char letter, const char* shown) {
    Selection s;
    s.VIS_OPPDRAG = shown;
    if (letter == 'R' || letter == 'S') {
        s.O_STATUS = "F";
        s.O_ARKIV = "1";
    }
    return s;
}

// Each sum line has the count and the five pairs of column count and court cases; number 1 (sub
// group 10.2, a court case) falls into columns 1 and 2, number 4 (11.0) into none, number 5's
// responsible has no employee record, number 4's customer no customer record (U's blank line).
TEST(RappColumns, EachReportPrintsItsSumLinesAlikeWithAndWithoutTheAssignments) {
    // The office comes first, because the group record and the ini keys of setUpColumns are
    // written into it.
    RappOffice office;
    setUpColumns();
    // The total line can be traced by hand: of five assignments, numbers 1 and 5 are in group 10.2
    // and give column 1 its 2; numbers 1, 2 and 5 are in main group 10 and give column 2 its 3.
    // Number 1 is the only court case among them, hence the 1 after each slash. Columns 3 to 5
    // stay at zero.
    const struct Case {
        char letter;
        const char* title;
        std::vector<std::string> sums;
    } cases[] = {
        {'M', "Sak - pr. ansvarlig pr. periode",
         {"2005 | . | 12 | 1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Opprettet i | 2005 | 1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Ola Dahl",
          "2004 | . | 3 | 1 | 0 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Opprettet i | 2004 | 1 | 0 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | Ola Dahl | 1 | 0 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Per Hansen",
          "2003 | . | 5 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Opprettet i | 2003 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2004 | . | 3 | 1 | 1 | / | 1 | 1 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Opprettet i | 2004 | 1 | 1 | / | 1 | 1 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2005 | . | 1 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Opprettet i | 2005 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | Per Hansen | 3 | 1 | / | 1 | 1 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 5 | 2 | / | 1 | 3 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}},
        {'N', "Sak - pr. ansvarlig",
         {"1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Ola Dahl | 1 | 0 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Per Hansen | 3 | 1 | / | 1 | 1 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 5 | 2 | / | 1 | 3 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}},
        {'P', "Sak - pr. periode pr. ansvarlig",
         {"2003",
          "Per Hansen | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2003 | . | 5 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 2003 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2004",
          "Ola Dahl | 1 | 0 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Per Hansen | 1 | 1 | / | 1 | 1 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2004 | . | 3 | 2 | 1 | / | 1 | 2 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 2004 | 2 | 1 | / | 1 | 2 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2005",
          "Per Hansen | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2005 | . | 1 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2005 | . | 12 | 1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 2005 | 2 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 5 | 2 | / | 1 | 3 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}},
        {'Q', "Sak - pr. periode",
         {"2003",
          "2003 | . | 5 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 2003 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2004",
          "2004 | . | 3 | 2 | 1 | / | 1 | 2 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 2004 | 2 | 1 | / | 1 | 2 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2005",
          "2005 | . | 1 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "2005 | . | 12 | 1 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | 2005 | 2 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 5 | 2 | / | 1 | 3 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}},
        {'R', "Sak - pr. ansvarlig pr. periode, arkivert",
         {"Per Hansen",
          "2005 | . | 5 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Arkivert i | 2005 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | Per Hansen | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}},
        {'S', "Sak - pr. ansvarlig pr. år, arkivert",
         {"Per Hansen",
          "Arkivert i | 2005 | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Sum | Per Hansen | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}},
        {'U', "Sak - pr. Klient",
         {"Berg AS | 2 | 1 | / | 1 | 2 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Lie og Nes | 2 | 1 | / | 0 | 1 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0",
          "Totalt antall: | 5 | 2 | / | 1 | 3 | / | 1 | 0 | / | 0 | 0 | / | 0 | 0 | / | 0"}}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        // Both runs are compared with the same sums, which is what shows that hiding the
        // assignment lines changes no count.
        for (const char* shown : {"1", ""}) {
            SCOPED_TRACE(*shown ? "with the assignments" : "without them");
            // Made anew for each run, so that pages of the previous run cannot be read as this
            // one's.
            rv::report::testing::Printed printed;
            ASSERT_TRUE(testing::printRun(printed, runColumnReport, c.letter, selectionFor(c.letter, shown)));
            const auto head = printed.lines(0, kColumnBodyTop);
            ASSERT_FALSE(head.empty());
            // The title is the first line of the head and the column headings the last. A blank
            // heading leaves no cell, so columns 3 and 4 are missing from the expected line and
            // "Ab /R" of column 5 follows directly after "Tvi/R".
            EXPECT_EQ(head[0], c.title);
            EXPECT_EQ(head.back(), *shown ? "Sak | Gruppe | Totalt | Nab/R | Tvi/R | Ab /R" : "Totalt | Nab/R | Tvi/R | Ab /R");
            const auto body = printed.lines(kColumnBodyTop, kColumnBodyBottom);
            // With the assignment lines taken out, what is left must equal the sums in content and
            // order.
            EXPECT_EQ(sumLines(body, officeAssignments()), c.sums);
            // sumLines drops the assignment lines without counting them, so their number is
            // checked here: five as a rule, one for R and S, none when they are hidden. A line
            // lost or printed twice would otherwise pass.
            EXPECT_EQ(body.size() - c.sums.size(), *shown ? (c.letter == 'R' || c.letter == 'S' ? 1u : 5u) : 0u);
        }
    }
    // Fourteen runs have passed by now, and none may have left its basis behind.
    EXPECT_EQ(RappOffice::basesLeft(), 0);
}

TEST(RappColumns, TheDetailLinesShowTheirFields) {
    RappOffice office;
    setUpColumns();
    // Number 1 serves in each case, as it has both a group and a progress code. U differs from M
    // and Q by the initials of the responsible, which it prints after the number.
    const struct Case {
        char letter;
        std::string line;  // number 1's line
    } cases[] = {{'M', "1 | Tvist Berg | 10.2 | B1"}, {'U', "1 | PH | Tvist Berg | 10.2 | B1"}, {'Q', "1 | Tvist Berg | 10.2 | B1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        rv::report::testing::Printed printed;
        ASSERT_TRUE(testing::printRun(printed, runColumnReport, c.letter, selectionFor(c.letter, "1")));
        const auto body = printed.lines(kColumnBodyTop, kColumnBodyBottom);
        // Compares whole lines, so an extra or missing field fails, but the place of the line in
        // the body does not matter. On failure the body is printed to show what came instead.
        EXPECT_NE(std::find(body.begin(), body.end(), c.line), body.end()) << ::testing::PrintToString(body);
    }
}

// Calls columnHeadings directly, where a blank heading is still visible as an empty string. On a
// printed page it would simply be absent.
TEST(RappColumns, TheHeadingsComeFromTheGroupsOrTheCategories) {
    RappOffice office;
    setUpColumns();
    const struct Case {
        // "G" takes the headings from the groups and "K" from the categories; "X" is neither and
        // leaves them blank. With "G", column 2 has sub group 0 and so shows the main group's
        // text, "Tvi/R", while column 3 names a group that is not there and stays empty.
        const char* columns;
        std::vector<std::string> headings;
    } cases[] = {{"G", {"Nab/R", "Tvi/R", "", "", "Ab /R"}}, {"K", {"Pri/R", "", "", "", ""}}, {"X", {"", "", "", "", ""}}};
    rv::ui::Robot r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        // Declared inside the loop, so headings from the case before cannot make a later one pass.
        ColumnHeadings h;
        r.start([&] {
            ThreadLayer layer;
            h = columnHeadings(c.columns);
        });
        // h is filled by the started function; it may be read only once that has finished.
        r.settle();
        // The array is copied into a vector so that the five headings are compared at once and a
        // failure prints them together.
        EXPECT_EQ(std::vector<std::string>(std::begin(h.GRPOVERSKRIFT), std::end(h.GRPOVERSKRIFT)), c.headings);
    }
}

TEST(RappColumns, APrintedPdfReadsAsThePages) {
    RappOffice office;
    setUpColumns();
    rv::report::testing::Printed printed;
    // Report M with its assignment lines shown is used, so the PDF holds a title, headings, group
    // texts, sums and a detail line to look for.
    ASSERT_TRUE(testing::printRun(printed, runColumnReport, 'M', selectionFor('M', "1")));
    const std::string pdf = printed.pdfText();
    // Only the presence of the texts is checked, not their order or place; the page tests above
    // cover those.
    for (const char* text : {"Sak - pr. ansvarlig pr. periode", "Nab/R", "Tvi/R", "Opprettet i", "Sum", "Per Hansen", "Totalt antall:", "Tvist Berg"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
}

}  // namespace
}  // namespace rapp
