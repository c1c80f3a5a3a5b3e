// The register listings and their dispatchers read from their pages and their PDF, the
// archive-code choice driven as a user drives it, and the report run as these reports go through
// it: nothing found, "Avbryt", a preview closed unprinted, a read error, a table held before.
#include "reports/rvrap/registers/listings.h"

#include "core/frame/demo_office.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/assignments/lists.h"
#include "reports/rvrap/browses/browses.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/tests/registers_office.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"

namespace rvrap::testing {
namespace {

using rv::ui::ControlKind;
namespace key = rv::ui::key;

// Adds nothing to RegistersOffice; the empty subclass gives these tests a suite of their own on
// the same office.
class RapListings : public RegistersOffice {};

TEST_F(RapListings, EachListingInTheOrderOfItsKey) {
    const struct Case {
        const char* name;
        void (*report)();
        // The whole page from top to bottom, cells joined by " | ". A cell that prints blank is
        // left out, so a row can be shorter than its heading: "12 | Kari Nordmann | KN | 0,00 ..."
        // has six cells under seven headings because Type is blank.
        std::vector<std::string> lines;
    } cases[] = {
        {"employees",
         RAPPERSONALKARTOTEK,
         {"Utskriftpersonalkartotek", "Nr | Navn | Sort./Søk | Type | Timesats | Kostpris | Kostp.overtid",
          "12 | Kari Nordmann | KN | 0,00 | 0,00 | 0,00", "14 | Per Hansen | PH | 0,00 | 0,00 | 0,00", "1"}},
        {"archive codes",
         RAPARKIVKODER,
         {"Arkivkoder", "Nr | Beskrivelse", "A1 | Arkiv", "B1 | Bilag", "B2 | brev", "B3 | Bank", "B4 | B-post", "K1 | Kontrakt", "1"}},
        {"templates",
         RAPDOKUMENTMALER,
         {"Utskrift dokumentmaler", "Nr | Beskrivelse | Program | Filnavn", "01 | Brev | WORD | brev.docx",
          "02 | Stevning | WORD | stevning.docx", "1"}},
        {"activity areas",
         RAPAKTOMRAADER,
         {"Testkontoret AS | 20.06.2026", "Oversikt aktivitetsområder | Side    1", "Nr | Beskrivelse", "1 | Rådgivning", "2 | Utlegg"}},
        // Without a conflict search only; a missing assignment prints blank, its customer too.
        {"counterparties",
         RAPMOTPARTER,
         {"Testkontoret AS", "Kjørt: | " + rv::format(rv::Dec(rv::today()), "@d6"), "--- Oversikt motparter uten konfliktsøk ---", "Sak",
          "Motpart | Nr | Navn | Klient", "Motpart En | 101 | Sak 101 | Fjellbakken AS", "Motpart Tre | 999", "Side 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole vectors are compared, so a missing, extra or reordered line fails. The archive
        // codes come by number here, B2 "brev" before B4 "B-post"; the choice window tested
        // further down sorts the same rows by description.
        EXPECT_EQ(run(c.report), c.lines);
        EXPECT_EQ(response, 1);
        if (c.report == RAPPERSONALKARTOTEK) {
            EXPECT_EQ(p.document().title, "Ans");  // the print job's name
        }
    }
}

// "K": passive activities left out (they are still read); "A": listed, their number struck
// through. A missing area or item prints blank, never the activity's before.
TEST_F(RapListings, ActivitiesByThePassiveChoice) {
    // Activity 2 is the passive one. Activity 3 points to area 7 and item 600, which have no
    // record: its row goes from 7 straight to 600 and on to V. A value left from the activity
    // before would show up as an extra cell, such as "3000".
    const struct Case {
        const char* choice;
        std::vector<std::string> rows;
    } cases[] = {
        {"K", {"1 | Møte | 1 | Rådgivning | 500 | 3000 | Ja | V | J | T", "3 | Kopier | 7 | 600 | V | J | T"}},
        {"A",
         {"1 | Møte | 1 | Rådgivning | 500 | 3000 | Ja | V | J | T", "2 | Reise | 2 | Utlegg | V | N | T", "3 | Kopier | 7 | 600 | V | J | T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // RAP keeps its values between runs, so both choices are set before each one. "O" makes
        // the dispatcher take the activity listing, which then reads the passive choice.
        RAP.PASSIV_ART = c.choice;
        RAP.DIVRAP_ART = "O";
        const std::vector<std::string> lines = run(RAPAKTIVITETDIVERSE);
        // Ends the test on a short page, because begin() + 3 below needs at least the three
        // heading lines.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Testkontoret AS | 20.06.2026");
        EXPECT_EQ(lines[1], "Oversikt arter/aktiviteter | Side    1");
        EXPECT_EQ(lines[2], "Nr | Beskrivelse | Sumlinje | Varenr | Konto | Mva | Vurd. | Fakt.bar | Type");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.rows);
        // The numbers are looked up on the page with their padding to four characters, which the
        // lines above show trimmed. The item itself is needed because struck-through text reads
        // the same as plain text in the lines.
        for (const char* nr : {"   1", "   2", "   3"}) {
            const rv::report::Item* item = p.document().pages[0].findText(nr);
            // Number 2 is the one that depends on the choice: absent under "K", listed under "A".
            // Numbers 1 and 3 must be found both times.
            const bool listed = std::string(nr) != "   2" || std::string(c.choice) == "A";
            ASSERT_EQ(item != nullptr, listed) << nr;
            if (!item) continue;
            EXPECT_EQ(item->font.strikeOut, std::string(nr) == "   2") << nr;
            EXPECT_EQ(item->font.size, 8);
        }
    }
}

// The dispatchers: each choice its listing, any other nothing.
TEST_F(RapListings, TheDispatchersOfTheDocumentAndActivityPages) {
    // Each case points at the field its dispatcher reads. The same letter differs by page: "O"
    // lists activities but does nothing for documents, and "M" lists templates but does nothing
    // for activities.
    const struct Case {
        rv::String<1>* choice;
        const char* value;
        void (*dispatcher)();
        const char* title;  // nullptr: nothing
    } cases[] = {
        {&RAP.DIVRAP_DOK, "A", RAPDOKUMENTDIVERSE, "Arkivkoder"},
        {&RAP.DIVRAP_DOK, "M", RAPDOKUMENTDIVERSE, "Utskrift dokumentmaler"},
        {&RAP.DIVRAP_DOK, "", RAPDOKUMENTDIVERSE, nullptr},
        {&RAP.DIVRAP_DOK, "O", RAPDOKUMENTDIVERSE, nullptr},
        {&RAP.DIVRAP_ART, "O", RAPAKTIVITETDIVERSE, "Oversikt arter/aktiviteter | Side    1"},
        {&RAP.DIVRAP_ART, "A", RAPAKTIVITETDIVERSE, "Oversikt aktivitetsområder | Side    1"},
        {&RAP.DIVRAP_ART, "", RAPAKTIVITETDIVERSE, nullptr},
        {&RAP.DIVRAP_ART, "M", RAPAKTIVITETDIVERSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        *c.choice = c.value;
        bool shown = false;
        const std::vector<std::string> lines = run(c.dispatcher, &shown);
        EXPECT_EQ(shown, c.title != nullptr);
        if (c.title) {
            // The title is searched for among the lines instead of taken from the first one, since
            // the activity listings begin with the office name and date.
            EXPECT_TRUE(has(lines, c.title)) << ::testing::PrintToString(lines);
        }
    }
}

TEST_F(RapListings, EveryListingReadsBackFromItsPdf) {
    const struct Case {
        void (*report)();
        // A few texts from heading and rows. Those with "å" also show that Norwegian letters
        // survive the way into the PDF and back.
        std::vector<const char*> shown;
    } cases[] = {
        {RAPPERSONALKARTOTEK, {"Utskriftpersonalkartotek", "Kostp.overtid", "Kari Nordmann"}},
        {RAPARKIVKODER, {"Arkivkoder", "Kontrakt"}},
        {RAPDOKUMENTMALER, {"Utskrift dokumentmaler", "stevning.docx"}},
        {RAPAKTIVITETER, {"Oversikt arter/aktiviteter", "Rådgivning", "3000"}},
        {RAPAKTOMRAADER, {"Oversikt aktivitetsområder", "Utlegg"}},
        {RAPMOTPARTER, {"--- Oversikt motparter uten konfliktsøk ---", "Motpart En", "Fjellbakken AS"}},
    };
    for (const Case& c : cases) {
        // The run comes first because the PDF text is that of the report just made; an empty run
        // ends the test before its text is searched.
        ASSERT_FALSE(run(c.report).empty());
        const std::string text = p.pdfText();
        for (const char* s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    }
}

// ---- the run ----------------------------------------------------------------------------------

// Nothing found: the progress window closes at once, no preview, nothing told, response 2.
TEST_F(RapListings, NothingFoundShowsNothing) {
    // A range from customer 500 leaves the assignment listing without a row.
    RAP.KundenrFra = 500;
    RAP.DIVRAP_OPPDRAG = "K";
    // Starts as true, so the check below passes only if run() itself writes false.
    bool shown = true;
    run(RAPOPPDRAGDIVERSE, &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(p.jobs(), 0u);
    EXPECT_EQ(response, 2);
}

// "Avbryt" shows nothing (response 2); a preview closed unprinted answers 1 all the same.
TEST_F(RapListings, AvbrytAndAPreviewClosedUnprinted) {
    // Codes C10 to C69 give the report sixty more rows to work through while its progress window
    // is up. Starting at 10 keeps each code at three characters.
    for (int i = 0; i < 60; ++i)
        addRow(Kategori, [i] {
            KAT.NUMMER = "C" + std::to_string(10 + i);
            KAT.BESKRIVELSE = "Kode " + std::to_string(i);
        });
    {
        // Each half has its own Robot, gone at the end of its block, so the second run starts
        // afresh.
        rv::ui::Robot r;
        r.start([this] {
            RAPARKIVKODER();
            // Copied within the started procedure as soon as the report returns, so the test reads
            // this run's answer and not a later value of the global.
            response = GlobalResponse;
        });
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok());
        progress.press("Avbryt");
        r.settle();
        // A window that must not come can only be waited for, so the wait is cut to 200 ms. The
        // settle before it lets the report end first.
        EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(200)).ok());
        EXPECT_EQ(response, 2);
    }
    {
        rv::ui::Robot r;
        r.start([this] {
            RAPARKIVKODER();
            response = GlobalResponse;
        });
        ASSERT_TRUE(r.window("Genererer rapport").ok());
        // The report moves on with the robot's clock. The half above leaves the clock alone and
        // meets the progress window; here a second is let pass to reach the preview.
        r.advanceClock(1000);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        preview.press("Lukk");
        r.settle();
        EXPECT_EQ(response, 1);
        // Response 1 therefore means that the preview was reached, not that anything was printed.
        EXPECT_EQ(p.jobs(), 0u);
    }
}

// A read failing half-way is message 35 naming the listing's table; the pages made so far are
// previewed.
TEST_F(RapListings, AReadErrorIsToldAndThePagesSoFarPreviewed) {
    // More rows than a server's first read brings; the last of each in the listing's order fails.
    // The archive codes count in three digits of 36 from "100" ("100" .. "1UJ").
    constexpr int kRows = 1100;
    const auto code = [](int i) {
        static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Adding 36 * 36 makes the first digit at least 1, so each code has three characters and
        // sorts as its number does. For i = 1099, n is 2395 = 1 * 1296 + 30 * 36 + 19, which gives
        // "1UJ".
        const int n = 36 * 36 + i;
        return std::string{digits[n / (36 * 36)], digits[n / 36 % 36], digits[n % 36]};
    };
    for (int i = 0; i < kRows; ++i) {
        addRow(Kategori, [&code, i] {
            KAT.NUMMER = code(i);
            KAT.BESKRIVELSE = "Kode " + std::to_string(i);
        });
        addRow(OPPDRAG, [i] {
            // Assignments 1000 to 2099, so the last one added is 999 + kRows, the number the
            // second case looks up.
            OPP.OPPDRAGNR = 1000 + i;
            OPP.OPPDRAGTXT = "Sak " + std::to_string(1000 + i);
            OPP.OPPDRKND = 1;
            OPP.OPPSTART = day(1, 2, 2026);
        });
    }
    // The assignment lists name the customers' table whatever read failed.
    const struct Case {
        void (*report)();
        const char* table;  // whose row becomes unreadable
        // Looked up by the key value the lambda puts in the buffer, so the cases can be built only
        // after the loop above has added the rows.
        int64_t row;
        // The name expected in the message, which need not be the table that failed: the refused
        // row is in OPPDRAG, yet the assignment list must say KUNKART.
        const char* named;
        const char* firstRow;
        std::string failedRow;  // how the line of the row that failed would begin
    } cases[] = {
        {RAPARKIVKODER, "KATEGORI", rowOf(Kategori, Kategori_Fields::Key_nr, [&] { KAT.NUMMER = code(kRows - 1); }), "Kategori",
         "100 | Kode 0", code(kRows - 1) + " |"},
        {RAPOPPDRAGNUMMER, "OPPDRAG", rowOf(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 999 + kRows; }), "KUNKART",
         "101 | Sak 101 | KN | 15.01.2026 | 15.12.2026 | Aktiv", std::to_string(999 + kRows) + " |"},
    };
    RAP.STATUSOPPDRAG = "A";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Lives for one case, so the next starts without this refusal. Being declared before the
        // robot, it is destroyed after it and covers the whole run.
        const ReadRefusal refused(c.table, c.row);
        rv::ui::Robot r;
        r.start([this, &c] {
            c.report();
            response = GlobalResponse;
        });
        ASSERT_TRUE(r.window("Genererer rapport").ok());
        // The first second brings the report to the refused row and its message. The report then
        // waits for the answer, so the clock has to be moved again after OK before the preview
        // appears.
        r.advanceClock(1000);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Record Retrieval Error");
        EXPECT_NE(m.text().find(std::string("from the ") + c.named + " file"), std::string::npos) << m.text();
        m.answer(rv::ui::button::Ok);
        r.advanceClock(1000);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        // Printed, not just closed, because the lines checked below are read from the printed job.
        preview.press("Skriv ut");
        r.settle();
        const std::vector<std::string> lines = p.lines();
        EXPECT_TRUE(has(lines, c.firstRow)) << ::testing::PrintToString(lines);
        // The first row proves that what was read before the failure is kept. The prefix ends in "
        // |", so "2099 |" matches that number as a whole first cell.
        EXPECT_EQ(starting(lines, c.failedRow), std::vector<std::string>{}) << "nothing from the row that failed";
        EXPECT_EQ(response, 1);
    }
}

// A table the thread held before the run stays open after it, on the thread's count as before.
TEST_F(RapListings, ATableHeldBeforeTheRunStaysHeld) {
    // Both start as the opposite of what is expected, so the test also fails if the procedure
    // never gets to set them.
    bool openAfter = false, openAtEnd = true;
    rv::ui::Robot r;
    r.start([&] {
        {
            // The report takes and gives back its own use of the table inside this one. One
            // release too many shows as a closed table in openAfter, one too few as a table still
            // open in openAtEnd, read after this block ends.
            rvint::TableUse held{Kategori};
            RAPARKIVKODER();
            openAfter = Kategori.table().isOpen();
        }
        openAtEnd = Kategori.table().isOpen();
    });
    ASSERT_TRUE(p.print(r));
    r.settle();
    EXPECT_TRUE(openAfter);
    EXPECT_FALSE(openAtEnd);
}

// ---- the archive-code choice ------------------------------------------------------------------

struct Choice {
    // Neither 1 nor 2, so a browse that has not returned cannot pass for one that answered.
    int response = -1;
    std::string chosen;
};

class RapArchiveCodes : public RegistersOffice {
protected:
    // Starts the browse with the given request, 4 to select or 0 for none, and returns its window
    // while the procedure is still waiting in it. The fields of c are filled when the browse ends,
    // so tests close or choose, then settle, before reading them.
    rv::ui::Robot::WindowRef open(int request) {
        r.start([this, request] {
            GlobalRequest = request;
            RAPKATVALG();
            c.response = GlobalResponse;
            // Taken from the buffer whatever the answer, so it holds a code after a cancel too;
            // the response tells whether that code was chosen.
            c.chosen = KAT.NUMMER.clip();
            requestAfter = GlobalRequest;
        });
        return r.window("Velg");
    }
    rv::ui::Robot r;
    Choice c;
    int requestAfter = -1;
};

TEST_F(RapArchiveCodes, TypingFindsTheFirstDescriptionFromTheTextTyped) {
    auto w = open(4);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    // Sorted without regard to case: "brev" stands between "Bilag" and "Kontrakt", where plain
    // byte order would put it last.
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Arkiv", "B-post", "Bank", "Bilag", "brev", "Kontrakt"}));
    EXPECT_EQ(w.selectedCell(list, 1), "Arkiv");
    // The typed text grows and shrinks: "b" finds B-post, "ba" Bank, back to "b" B-post, then
    // empty and the first row. One more Backspace on the empty text changes nothing.
    const struct Step {
        int key;
        const char* selected;
    } steps[] = {{'b', "B-post"}, {'a', "Bank"}, {key::Backspace, "B-post"}, {key::Backspace, "Arkiv"}, {key::Backspace, "Arkiv"}};
    for (const Step& s : steps) {
        w.key(list, s.key);
        EXPECT_EQ(w.selectedCell(list, 1), s.selected) << s.key;
    }
    EXPECT_TRUE(w.visible("&Velg"));
    {
        // The control is read directly, not through the robot, so the runtime must be held still.
        // The block releases it before the next key, which the program has to be free to handle.
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(list->tip(), "\"Dobbelklikk\" på ønsket valg");
    }
    // The text is empty again after the Backspaces, so "k" alone leads to Kontrakt, whose code is
    // K1.
    w.key(list, 'k');
    w.key(list, key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_EQ(menu.items()[0].text, "&Velg");
    EXPECT_TRUE(menu.items()[0].enabled);
    menu.answer(1);
    r.settle();
    EXPECT_EQ(c.response, 1);
    EXPECT_EQ(c.chosen, "K1");
    // The browse must reset the request, or the 4 would still be set for whatever is opened next.
    EXPECT_EQ(requestAfter, 0);
}

// The thumb in the middle, at the bottom or the top once a scroll met the last or the first page; a
// drag to either end shows the first or the last page.
TEST_F(RapArchiveCodes, TheThumbFollowsThePages) {
    // With the six codes of the office this makes 36 rows. "Mappe 100" to "Mappe 129" sort after
    // "Kontrakt", so Arkiv stays the first row and Mappe 129 is the last.
    for (int i = 0; i < 30; ++i)
        addRow(Kategori, [i] {
            KAT.NUMMER = std::to_string(100 + i);
            KAT.BESKRIVELSE = "Mappe " + std::to_string(100 + i);
        });
    auto w = open(4);
    rv::ui::Control* list = w.findKind(ControlKind::List);
    const auto thumb = [list] {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(list)->thumb();
    };
    // One page down must not meet the last page, or the thumb would go to 100 instead of 50; the
    // added rows see to that.
    w.scroll(list, rv::ui::EventKind::PageDown);
    EXPECT_EQ(thumb(), 50);
    w.scroll(list, rv::ui::EventKind::ScrollDrag, 100);
    EXPECT_EQ(thumb(), 100);
    EXPECT_EQ(w.cells(list, 1).back(), "Mappe 129");
    w.scroll(list, rv::ui::EventKind::ScrollDrag, 0);
    EXPECT_EQ(thumb(), 0);
    EXPECT_EQ(w.cells(list, 1).front(), "Arkiv");
    w.close();
    r.settle();
}

TEST_F(RapArchiveCodes, ADoubleClickChoosesTheRow) {
    auto w = open(4);
    rv::ui::Control* list = w.findKind(ControlKind::List);
    // Rows count from 1 in description order: Arkiv, B-post, Bank, hence B3.
    w.chooseRow(list, 3).key(list, key::DoubleClick);
    r.settle();
    EXPECT_EQ(c.response, 1);
    EXPECT_EQ(c.chosen, "B3");
}

// Without the select request Velg is hidden, a double click chooses nothing and the pop-up item is
// disabled; closing answers 2 with the current row in the buffer.
// The frame's "Velg..." chooses in the archive codes as in the other selection browses.
TEST_F(RapArchiveCodes, TheFramesSelectButtonChoosesTheHighlightedCode) {
    rvframe::addLoginRecord(12, "", "");
    setStartGrant({12, false, 2});
    // The frame is started first and stays open; open() then starts the browse on the same robot,
    // so two procedures run side by side.
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    rv::ui::Control* velg = rvframe::testing::byTip(frame, "Velg...");
    ASSERT_NE(velg, nullptr);
    auto w = open(4);
    ASSERT_TRUE(w.ok());
    rv::ui::Control* list = w.findKind(ControlKind::List);
    // The frame's button acts on the browse in front, so the browse is made active and a row
    // highlighted before the button is checked and pressed.
    w.activate();
    w.chooseRow(list, 6);
    r.settle();
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_TRUE(velg->enabled());
    }
    frame.press(velg);
    r.settle();
    // The button belongs to the frame, but the answer comes from the browse, which ends as if its
    // own Velg had been pressed.
    EXPECT_EQ(c.response, 1);
    EXPECT_EQ(c.chosen, "K1");
    frame.close();
    r.settle();
}

TEST_F(RapArchiveCodes, WithoutTheSelectRequestNothingIsChosen) {
    auto w = open(0);
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_FALSE(w.visible("&Velg"));
    w.chooseRow(list, 2).key(list, key::DoubleClick);
    // The window still being there shows that the double click did not end the browse.
    EXPECT_TRUE(r.window("Velg").ok());
    w.key(list, key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_FALSE(menu.items()[0].enabled);
    menu.answer(0);
    w.close();
    r.settle();
    EXPECT_EQ(c.response, 2);
    // Row 2 is B-post, code B4. It is in the buffer because it was highlighted, while response 2
    // says it was not chosen.
    EXPECT_EQ(c.chosen, "B4");
}

TEST_F(RapArchiveCodes, ClosedWithoutAChoiceAnswersCancelled) {
    auto w = open(4);
    rv::ui::Control* list = w.findKind(ControlKind::List);
    // Moves the highlight from Arkiv to B-post, so the code checked below tells the current row
    // from the first one.
    w.key(list, 'b');
    w.close();
    r.settle();
    EXPECT_EQ(c.response, 2);
    EXPECT_EQ(c.chosen, "B4");  // the row that was current
}

TEST_F(RapArchiveCodes, AnEmptyTableTakesNoTypingAndNoChoice) {
    rv::storage::Database* db = rv::storage::Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    // Emptied before the browse opens, so its first page already loads without rows.
    ASSERT_TRUE(db->exec("DELETE FROM \"KATEGORI\""));
    auto w = open(4);
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_TRUE(w.cells(list, 1).empty());
    w.key(list, 'b');
    EXPECT_TRUE(w.cells(list, 1).empty());
    // The default button must not close the window when there is no row to choose, although the
    // select request is set.
    w.pressDefault();
    EXPECT_TRUE(r.window("Velg").ok());
    w.key(list, key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    // Disabled for want of a row; with the same request and rows present the item is enabled.
    EXPECT_FALSE(menu.items()[0].enabled);
    menu.answer(0);
    w.close();
    r.settle();
    EXPECT_EQ(c.response, 2);
}

}  // namespace
}  // namespace rvrap::testing
