// The count reports A-F over one office, read from their pages and one from a real PDF: with and
// without the assignment lines the same group lines; the header's texts per choice; an empty
// basis told; "Avbryt"; no basis left after a run.

#include "reports/rapp/counts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reports/rapp/tests/fixture.h"
#include "runtime/report/tests/printed.h"

namespace rapp {
namespace {

using namespace rvdb;
using testing::RappOffice;

// The head is read from 0 to 1407 and the body from 1407 to 10990. A title or heading that slipped
// below the first limit would turn up among the group lines.
constexpr int kBodyTop = 344 + 1063, kBodyBottom = 10990;

// Binds the count reports' entry point to the shared print helper, so the tests name only a letter
// and a selection.
bool printReport(rv::report::testing::Printed& printed, char letter, const Selection& s) {
    return testing::printRun(printed, runCountReport, letter, s);
}

// The body's lines without the assignment lines ("<number> | <name> ...").
std::vector<std::string> groupLines(const std::vector<std::string>& lines) {
    // Returns the remaining lines in print order, ready to be compared with a case's list of
    // groups.
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        bool assignment = false;
        // In these reports the name follows the number directly, so both are matched as one
        // prefix. A count line such as "1 | 1" has no name after the number and is kept. So is an
        // assignment line with a blank name, which is why the test with an erased assignment
        // compares the full body instead.
        for (const auto& j : testing::jobs())
            if (l.rfind(std::to_string(j.nr) + " | " + j.text, 0) == 0) assignment = true;
        if (!assignment) out.push_back(l);
    }
    return out;
}

// Runs each report twice over the same office. The group lines must be identical in both runs, and
// the assignment lines must be present in one and absent in the other.
TEST(RappCounts, EachReportPrintsItsGroupsAlikeWithAndWithoutTheAssignments) {
    RappOffice office;
    // The longer total lines hold the total, then active, passive and archived: "5 | 3 | 1 | 1" is
    // numbers 1, 4 and 5 active, 2 passive and 3 archived. A zero prints no cell, so "Berg AS | 2
    // | 1 | 1" is one active and one passive, while "Lie og Nes | 2 | 1 | 1" is one active and one
    // archived. A group without a name starts with its count.
    const struct Case {
        char letter;
        const char* title;
        std::vector<std::string> groups;  // the body's lines but the assignments'
        std::vector<std::string> assignments;  // with them shown, in print order (first cells)
    } cases[] = {
        {'A', "Sak - etter nummer", {"Totalt antall: | 5"},
         {"1 | Tvist Berg | 15.03.2004 | Akt | 10.2 | Naboer", "2 | Arv Dahl | Pas | 10.3 | Arv", "3 | Skifte Lie | 10.05.2003 | Ark",
          "4 | Kjøp Moe | 01.01.2005 | Akt | 11 | Kontrakter", "5 | Leie Nes | 01.12.2005 | Akt | 10.2 | Naboer"}},
        {'B', "Sak - antall pr. år pr. gruppe",
         {"2003", "0.0 | 1", "0 | 1", "Sum | 2003 | 1", "2004", "10.2 | Naboer | 1", "10.3 | Arv | 1", "10 | Tvister | 2",
          "Sum | 2004 | 2", "2005", "10.2 | Naboer | 1", "10 | Tvister | 1", "11.0 | 1", "11 | Kontrakter | 1", "Sum | 2005 | 2",
          "Totalt antall: | 5"},
         {"3 | Skifte Lie | Per Hansen", "1 | Tvist Berg | B1 | Per Hansen", "2 | Arv Dahl | A1 | Ola Dahl", "5 | Leie Nes",
          "4 | Kjøp Moe | A1 | Per Hansen"}},
        {'C', "Sak - antall pr. år pr. distrikt",
         {"2003", "Nord | 1", "Sum | 2003 | 1", "2004", "Distrikt ikke angitt | 1", "Nord | 1", "Sum | 2004 | 2", "2005",
          "Distrikt ikke angitt | 1", "1", "Sum | 2005 | 2", "Totalt antall: | 5"},
         {"3 | Skifte Lie", "2 | Arv Dahl | A1", "1 | Tvist Berg | B1", "4 | Kjøp Moe | A1", "5 | Leie Nes"}},
        {'D', "Sak - antall pr. år pr. Klient",
         {"2003", "Lie og Nes | 1 | 1", "Sum | 2003 | 1 | 1", "2004", "Berg AS | 2 | 1 | 1", "Sum | 2004 | 2 | 1 | 1", "2005",
          "Lie og Nes | 1 | 1", "1 | 1", "Sum | 2005 | 2 | 2", "Totalt antall: | 5 | 3 | 1 | 1"},
         {"3 | Skifte Lie", "1 | Tvist Berg | B1", "2 | Arv Dahl | A1", "5 | Leie Nes", "4 | Kjøp Moe | A1"}},
        {'E', "Sak - antall pr. status fremdrift",
         {"2", "A1 | Avventer | 2", "B1 | Berammet | 1", "Totalt antall: | 5"},
         {"3 | Skifte Lie", "5 | Leie Nes", "2 | Arv Dahl | 01.02.2006", "4 | Kjøp Moe | 01.02.2006", "1 | Tvist Berg | 01.02.2006"}},
        {'F', "Sak - antall pr. Klient",
         {"Berg AS | 2 | 1 | 1", "Lie og Nes | 2 | 1 | 1", "1 | 1", "Totalt antall: | 5 | 3 | 1 | 1"},
         {"1 | Tvist Berg | 10.2 | Naboer | B1", "2 | Arv Dahl | 10.3 | Arv | A1", "3 | Skifte Lie", "5 | Leie Nes | 10.2 | Naboer",
          "4 | Kjøp Moe | 11 | Kontrakter | A1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        // "1" shows the assignment lines and an empty string hides them; the checks below branch
        // on the first character, which is zero for the empty string.
        for (const char* shown : {"1", ""}) {
            SCOPED_TRACE(*shown ? "with the assignments" : "without them");
            rv::report::testing::Printed printed;
            Selection s;
            s.VIS_OPPDRAG = shown;
            ASSERT_TRUE(printReport(printed, c.letter, s));
            const auto head = printed.lines(0, kBodyTop);
            ASSERT_FALSE(head.empty());
            EXPECT_EQ(head[0], c.title);
            const auto body = printed.lines(kBodyTop, kBodyBottom);
            // Does not depend on shown: the same list is expected in both runs.
            EXPECT_EQ(groupLines(body), c.groups);
            // Collects the lines that are not among the expected groups, in print order. Unlike
            // groupLines this keeps the full text, so the fields and the sorting of the
            // assignments within their groups are checked too.
            std::vector<std::string> assignments;
            for (const std::string& l : body)
                if (std::find(c.groups.begin(), c.groups.end(), l) == c.groups.end()) assignments.push_back(l);
            EXPECT_EQ(assignments, *shown ? c.assignments : std::vector<std::string>{});
            // The heading of the assignment column only with the assignments.
            const bool heading = std::find_if(head.begin(), head.end(), [](const std::string& l) { return l.rfind("Sak", 0) == 0 && l.find(" - ") == std::string::npos; }) != head.end();
            // The title also starts with "Sak", so the search above passes over lines with " - "
            // in them and finds only the column heading. It must be there in the first run and
            // gone in the second.
            EXPECT_EQ(heading, *shown != 0);
        }
    }
    // Counted after the last report, so one basis left by any of the runs is enough to fail.
    EXPECT_EQ(RappOffice::basesLeft(), 0);
}

TEST(RappCounts, APrintedPdfReadsAsThePages) {
    RappOffice office;
    rv::report::testing::Printed printed;
    ASSERT_TRUE(printReport(printed, 'D', Selection{}));
    const std::string pdf = printed.pdfText();
    // Looks beyond the body as well: the page number and column headings are among the texts, and
    // the page tests do not compare those. Order and position are not checked here.
    for (const char* text : {"Sak - antall pr. år pr. Klient", "Berg AS", "Lie og Nes", "Totalt antall:", "Testkontoret AS", "20.06.2026", "Side 1",
                             "Arkivert", "Passiv"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
}

TEST(RappCounts, AnEmptyBasisIsToldAndNothingShown) {
    RappOffice office;
    rv::report::testing::Printed printed;
    rv::ui::Robot r;
    Selection s;
    // The lower limit is above the upper one, so the range is empty whatever assignments the
    // office holds.
    s.OPP_NRFRA = 100;
    s.OPP_NRTIL = 99;
    // The basis is made inside the call and has no other holder in the test, so it can go as soon
    // as the run is over. The last check depends on this.
    r.start([&] {
        ThreadLayer layer;
        runCountReport('A', {s, DannRappGrunnlag(s)});
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "There are no records available to process.");
    EXPECT_EQ(m.caption(), "No Records");
    // The run waits on its message, so it has to be answered before settle() can see the run end.
    m.answer(rv::ui::button::Ok);
    r.settle();
    // The run has already ended here, so a short wait is enough to show that no preview was
    // opened.
    EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(50)).ok());
    EXPECT_EQ(RappOffice::basesLeft(), 0);
}

// A related record that is not there: a progress status without its record leaves the basis's
// sort code and the line's code blank; an assignment erased after its basis was made leaves its
// line the number alone (its text and status blank), while its groups count it as before. A-F
// read the assignment with the basis's rows (D here); what they show of a missing one is as a
// fetch leaves it, a cleared record.
TEST(RappCounts, ARelatedRecordThatIsNotThereLeavesItsFieldsBlank) {
    // Two gaps are made at different times: number 2 gets an unknown status before the basis is
    // built, number 4 is erased after it. The first therefore shows in the basis itself, the
    // second only when the report reads the assignment.
    RappOffice office;
    OPPDRAG.table().open();
    // The key field must be set before the lookup, which makes number 2 the current record. The
    // changed status is then written back to that same record.
    OPP.OPPDRAGNR = 2;
    ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
    OPP.OST_ID = 9;  // no such status
    ASSERT_EQ(OPPDRAG.table().put(), 0);
    // Closed before a basis is built, so the build below reads the changed record through its own
    // use of the table.
    OPPDRAG.table().close();
    // Looks at the basis directly first, so a wrong sort code is told apart from a fault in the
    // printing.
    for (const auto& row : testing::basisOf(Selection{}))
        if (row.OPPDRAG.value().toInt() == 2) EXPECT_EQ(row.OST_SORT.clip(), "");
    rv::report::testing::Printed printed;
    rv::ui::Robot r;
    r.start([&] {
        ThreadLayer layer;
        // Must come before the erase: the rows then still count number 4, though its record is
        // gone when the report runs.
        BasisPtr basis = DannRappGrunnlag(Selection{});
        // Inside the lambda a failed ASSERT only ends the lambda. The test itself then stops at
        // the wait for the progress window.
        ASSERT_NE(basis, nullptr);
        rv::storage::Table& jobs = OPPDRAG.table();
        ASSERT_EQ(jobs.open(), 0);
        OPP.OPPDRAGNR = 4;
        ASSERT_EQ(jobs.get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        ASSERT_EQ(jobs.erase(), 0);
        // The table is closed again before the report starts and opens what it needs.
        jobs.close();
        runCountReport('D', {Selection{}, basis});
    });
    // The progress window is awaited first, so the clock is moved on while the run is under way
    // and not before it has begun.
    ASSERT_TRUE(r.window("Danner rapport", std::chrono::milliseconds(500)).ok());
    r.advanceClock(100000);
    auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(1000));
    ASSERT_TRUE(preview.ok());
    // The lines are read from a print job, and that exists only after the preview's print button
    // has been pressed.
    preview.press("Skriv ut");
    r.settle();
    ASSERT_GT(printed.jobs(), 0);
    // The body is compared in full, because the bare "4" could not be recognised as an assignment
    // line. "2 | Arv Dahl" has lost its code, and the client group after "4" has no name, yet 2005
    // still counts 2 and the total 5, as before the erase.
    const std::vector<std::string> expected{"2003", "3 | Skifte Lie", "Lie og Nes | 1 | 1", "Sum | 2003 | 1 | 1", "2004", "1 | Tvist Berg | B1",
                                            "2 | Arv Dahl", "Berg AS | 2 | 1 | 1", "Sum | 2004 | 2 | 1 | 1", "2005", "5 | Leie Nes",
                                            "Lie og Nes | 1 | 1", "4", "1 | 1", "Sum | 2005 | 2 | 2", "Totalt antall: | 5 | 3 | 1 | 1"};
    EXPECT_EQ(printed.lines(kBodyTop, kBodyBottom), expected);
}

// Cancels from the progress window, before there is a preview. The run must then close its windows
// and release its basis, just as a completed one does.
TEST(RappCounts, AvbrytEndsTheRunWithNothingShown) {
    RappOffice office;
    rv::report::testing::Printed printed;
    rv::ui::Robot r;
    r.start([&] {
        ThreadLayer layer;
        runCountReport('D', {Selection{}, DannRappGrunnlag(Selection{})});
    });
    // The button belongs to this window, so the test waits for it before pressing; the assertion
    // stops the test if it never came.
    auto progress = r.window("Danner rapport");
    ASSERT_TRUE(progress.ok());
    progress.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(50)).ok());
    // Wider than the preview check above: the progress window must be gone too, and no message may
    // have been left open.
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(RappOffice::basesLeft(), 0);
}

// headerTexts is called without printing, so blank texts and the title's cut can be checked
// exactly.
TEST(RappCounts, TheHeaderTellsEachChoice) {
    RappOffice office;
    // The expected texts stand in the order of HeaderTexts's members, starting with the title. In
    // the last case nothing is found: group 77 falls back to its number, while progress, category
    // and responsible are blank and the two labels remain.
    const struct Case {
        const char* what;
        std::function<void(Selection&)> choose;
        HeaderTexts texts;
    } cases[] = {
        {"all", [](Selection&) {}, {"T", "1 - 9999999999", "Alle", "", "Alle", "Alle", "Fremdrift:", "Alle", "Kategori:", "Alle", "Alle"}},
        {"one period, a range of archive periods, status B",
         [](Selection& s) { s.PERIODE_VALG = 1, s.PERIODE_FRA = 3, s.AAR_FRA = 2005, s.PERIODE_VALGA = 2, s.PERIODE_FRAA = 1, s.AAR_FRAA = 2005, s.PERIODE_TILA = 12, s.AAR_TILA = 2005, s.O_STATUS = "B"; },
         {"T", "1 - 9999999999", "3/2005", "Arkivert: 1/2005 - 12/2005", "Aktiv eller passiv", "Alle", "Fremdrift:", "Alle", "Kategori:", "Alle", "Alle"}},
        {"a range of periods, a group and sub group, a status, a category, a responsible",
         [](Selection& s) { s.PERIODE_VALG = 2, s.PERIODE_FRA = 1, s.AAR_FRA = 2005, s.PERIODE_TIL = 12, s.AAR_TIL = 2005, s.O_HGRPNR = 10, s.O_UGRPNR = 2, s.O_FREMNR = 2, s.O_KATNR = "K2", s.O_ANSNR = 13, s.OPP_NRFRA = 5, s.OPP_NRTIL = 7, s.O_STATUS = "F"; },
         {"T", "5 - 7", "1/2005 - 12/2005", "", "Arkivert", "10 Tvister / 2 Naboer", "Fremdrift:", "Avventer", "Kategori:", "Næring", "Ola Dahl"}},
        {"what is not found: blank after its label, the group its number",
         [](Selection& s) { s.O_HGRPNR = 77, s.O_FREMNR = 9, s.O_KATNR = "ZZ", s.O_ANSNR = 99; },
         {"T", "1 - 9999999999", "Alle", "", "Alle", "77", "Fremdrift:", "", "Kategori:", "", ""}},
    };
    rv::ui::Robot r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s;
        c.choose(s);
        // New for each case, so a text left unset shows as such and not as the value of the case
        // before.
        HeaderTexts t;
        r.start([&] {
            ThreadLayer layer;
            t = headerTexts(s, "T");
        });
        r.settle();
        // Both structs are laid out as lists in the same order, so one comparison covers the
        // eleven texts and a failure prints them side by side. A member added to HeaderTexts must
        // be added to both lists to be checked.
        const std::vector<std::string> got{t.OVERSKRIFT, t.OPPDRAGTEKST, t.PERIODETEKST, t.PERIODETEKSTA, t.STATUSTEKST, t.GRUPPETEKST,
                                           t.FREMDRIFTTEKST, t.FREMDRIFTNAVN, t.KATEGORITEKST, t.KATEGORINAVN, t.ANSNAVN};
        const HeaderTexts& e = c.texts;
        const std::vector<std::string> want{e.OVERSKRIFT, e.OPPDRAGTEKST, e.PERIODETEKST, e.PERIODETEKSTA, e.STATUSTEKST, e.GRUPPETEKST,
                                            e.FREMDRIFTTEKST, e.FREMDRIFTNAVN, e.KATEGORITEKST, e.KATEGORINAVN, e.ANSNAVN};
        EXPECT_EQ(got, want);
    }
    // Without the switches no label and no value; a long title cut at 40.
    Start st = start();
    // The switches are not part of Selection; headerTexts finds them in the start settings, so the
    // changed settings are put in place before the call.
    st.VIS_FREMDRIFT = st.VIS_KATEGORI = "";
    setStart(st);
    HeaderTexts t;
    r.start([&] {
        ThreadLayer layer;
        t = headerTexts(Selection{}, "Saksnummer - antall pr. år pr. Klientnavn1");
    });
    r.settle();
    // The joined text is empty only if the four parts are, so one check covers both labels and
    // both values.
    EXPECT_EQ(t.FREMDRIFTTEKST + t.FREMDRIFTNAVN + t.KATEGORITEKST + t.KATEGORINAVN, "");
    // The title given has 42 characters, so the last two, "n1", are dropped. The letter å counts
    // as one character in the 40 that remain.
    EXPECT_EQ(t.OVERSKRIFT, "Saksnummer - antall pr. år pr. Klientnav");
}

}  // namespace
}  // namespace rapp
