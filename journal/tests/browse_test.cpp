// The journal register: its row filter as a table of cases, its note pane, its title, its time button's refusals,
// and the single-instance row that only the recorded window removes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "core/handover/handover.h"
#include "journal/tests/journal_office.h"
#include "runtime/base/launcher.h"
#include "runtime/base/tests/stand_in.h"

namespace rvjournal::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;

// Both ids go into GLO inside the started procedure, just before TBLJOURNAL is called. Zero for
// both opens the window titled "Journal - Alle"; 7 and 1010 open the journal of one assignment.
// The number from start is what a test records as the window's instance.
int startJournal(Robot& r, long customer = 0, long assignment = 0) {
    return r.start([customer, assignment] {
        GLO.TMP_ID = customer;
        GLO.TMP_ID_1 = assignment;
        TBLJOURNAL();
    });
}

// Column 4 of the list holds the subject. The rows come in display order, so a comparison checks
// the sorting as well as the filter.
std::vector<std::string> subjects(Robot::WindowRef& w) { return w.cells(w.findKind(ControlKind::List), 4); }

TEST(JournalList, TheRowFilterAsATableOfCases) {
    JournalOffice office;
    office.dozen();
    using V = std::vector<std::string>;
    const struct {
        const char* view;
        int type;  // the type list's row: 1 Ingen, 2 Alle, 3 Prospekt, 6 Feil/reklamasjon
        bool closed;
        std::string search;
        V rows;
    } cases[] = {
        {"Egne", 1, false, "", {"Oppdrag", "Privat notat", "Telefon om faktura"}},
        {"Alle", 1, false, "", {"Pers oppdrag", "Oppdrag", "Pers åpne", "Privat notat", "Telefon om faktura"}},
        {"Alle", 2, false, "", {"Pers oppdrag", "Oppdrag", "Pers feil", "Feil", "Ønske", "Service", "Prospekt lukket", "Prospekt",
                                "Pers åpne", "Privat notat", "Telefon om faktura"}},
        {"Alle", 3, false, "", {"Prospekt"}},
        {"Alle", 3, true, "", {"Prospekt lukket", "Prospekt"}},
        {"Alle", 6, false, "", {"Pers feil", "Feil"}},
        {"Egne", 6, false, "", {"Feil"}},
        {"Alle", 1, false, "faktura", {"Pers åpne", "Telefon om faktura"}},  // the subject, or the note
        {"Alle", 1, false, "Faktura", {"Telefon om faktura"}},               // case-sensitive
    };
    // A new Robot and window for each case, so view, type, tick and search are set afresh on a
    // newly opened journal.
    for (const auto& c : cases) {
        Robot r;
        startJournal(r);
        auto w = r.window("Journal - Alle");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.choose(c.view);
        w.chooseRow(w.findKind(ControlKind::DropList), c.type);
        // Cases without the tick count on the box being clear at opening. Type 3 needs it to show
        // "Prospekt lukket", while type 2 lists that entry without it.
        if (c.closed) w.tick("Avsluttede", true);
        if (!c.search.empty()) {
            // The search asks before it runs, so the question has to be answered Yes before the
            // rows are read.
            w.type("Søketekst:", c.search).press(rvframe::testing::byTip(w, "Søk"));
            auto q = r.nextMessage();
            ASSERT_TRUE(q.ok());
            EXPECT_EQ(q.text(), "Fritekstsøk i journalføringer kan ta tid. Vil du fortsette?");
            q.answer(button::Yes);
        }
        // Tracing the two searches: "faktura" matches the note "faktura for mars" of "Pers åpne"
        // and the subject "Telefon om faktura"; "Faktura" matches only the latter's note, "Kunden
        // ringte om Faktura 17".
        EXPECT_EQ(subjects(w), c.rows) << c.view << " " << c.type << " " << c.search;
        w.close();
        r.settle();
    }
}

// The note pane shows the highlighted entry's note, not that of the last entry read for the page.
TEST(JournalList, TheNotePaneShowsTheHighlightedEntrysNote) {
    JournalOffice office;
    office.dozen();
    Robot r;
    startJournal(r);
    auto w = r.window("Journal - Alle");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.choose("Alle");
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    // The row numbers used below depend on this order, hence an assertion that stops the test.
    ASSERT_EQ(subjects(w), (std::vector<std::string>{"Pers oppdrag", "Oppdrag", "Pers åpne", "Privat notat", "Telefon om faktura"}));
    rv::ui::Control* note = rvframe::testing::byTip(w, "Utvidet beskrivelse");
    // Rows count from 1. The order jumps about, and each empty note follows a filled one, so a
    // pane that kept the previous text would fail at rows 1 and 4.
    const std::pair<int, const char*> rows[] = {{3, "faktura for mars"}, {1, ""}, {5, "Kunden ringte om Faktura 17"}, {4, ""}};
    for (const auto& [row, shown] : rows) {
        w.chooseRow(w.findKind(ControlKind::List), row);
        EXPECT_EQ(w.shown(note), shown) << "row " << row;
    }
    w.close();
    r.settle();
}

TEST(JournalList, AnAssignmentsJournalIsTitledAndListsItsOwn) {
    JournalOffice office;
    office.dozen();
    Robot r;
    startJournal(r, 7, 1010);
    auto w = r.window("Journal - Nordbygg AS / Årsoppgjør 2026");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The window opens on the user's own entries; "Alle" then adds the other user's, still within
    // assignment 1010.
    EXPECT_EQ(subjects(w), (std::vector<std::string>{"Oppdrag"}));
    w.choose("Alle");
    EXPECT_EQ(subjects(w), (std::vector<std::string>{"Pers oppdrag", "Oppdrag"}));
    // Checked while the window is still open: the ids are consumed by the opening, not by the
    // closing.
    EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero() && rv::Dec(GLO.TMP_ID_1).isZero()) << "the context is cleared";
    w.close();
    r.settle();
}

TEST(JournalList, TheTimeButtonRefusesWithoutAnEntryOrAnAssignment) {
    JournalOffice office;
    office.dozen();
    // "Privat" leaves "Privat notat" highlighted, an entry without an assignment; "zzz" matches
    // nothing, so there is no entry at all. Each has its own refusal.
    const struct {
        std::string search, text;
    } cases[] = {{"Privat", "Oppdrag ikke angitt. Kan ikke registrere time."}, {"zzz", "Journalføring ikke angitt"}};
    for (const auto& c : cases) {
        Robot r;
        startJournal(r);
        auto w = r.window("Journal - Alle");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type("Søketekst:", c.search).press(rvframe::testing::byTip(w, "Søk"));
        // This answers the free-text question; left pending, it would be taken for the refusal
        // read below.
        r.nextMessage().answer(button::Yes);
        w.press(rvframe::testing::byTip(w, "Registrere ny time via journal"));
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << c.search;
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        w.close();
        r.settle();
    }
}

// The frame records its journal; an assignment's journal closing before or after it leaves the
// frame's row alone.
TEST(JournalList, OnlyTheRecordedWindowRemovesTheSingleInstanceRow) {
    JournalOffice office;
    // Both closing orders, with the two windows open at the same time under one Robot.
    for (const bool frameFirst : {true, false}) {
        Robot r;
        const int frame = startJournal(r);
        auto f = r.window("Journal - Alle");
        ASSERT_TRUE(f.ok()) << r.lastError();
        // Only the first window's number is recorded; the assignment's journal started next gets
        // no row.
        rvframe::addInstance("TBLJournal", frame);
        startJournal(r, 7, 1010);
        auto a = r.window("Journal - Nordbygg AS / Årsoppgjør 2026");
        ASSERT_TRUE(a.ok()) << r.lastError();
        (frameFirst ? f : a).close();
        r.settle();
        // Frame closed first: its row is gone, 0. Assignment's journal closed first: the row still
        // holds the frame's number.
        EXPECT_EQ(rvframe::runningInstance("TBLJournal"), frameFirst ? 0 : frame);
        (frameFirst ? a : f).close();
        r.settle();
        // In either order nothing remains, so the next pass starts without a row.
        EXPECT_EQ(rvframe::runningInstance("TBLJournal"), 0);
    }
}

}  // namespace
}  // namespace rvjournal::testing

namespace rvjournal::testing {
namespace {

// Binary mode keeps the "\r\n" pairs that the comparison with the mail section relies on. A file
// that cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mail button: the recipient question for the entry's object with an address, then the mail
// library's [CreateMail] with the entry's id, or [Mail] and MAPIPOST through the launcher.
TEST(JournalList, TheMailButtonHandsTheEntryOver) {
    JournalOffice office;
    office.dozen();
    {
        // The record is fetched by its id before the address is changed, so put writes back the
        // rest of it unchanged. The block ends the table use before a journal opens.
        rvint::TableUse use{Objekt};
        OBJ.ID = 501;
        ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
        OBJ.EPOST = "post@nordbygg.no";
        ASSERT_EQ(Objekt.table().put(), 0);
    }
    rv::RecordingLauncher launched;
    rv::setLauncher(&launched);
    std::string createMail;
    std::vector<std::string> calls;
    rv::testing::StandIn info("CREATENEWMAILINFOWIN", [&] { calls.push_back("CREATENEWMAILINFOWIN"); });
    // The file is read at the moment the compose window is called, so the text compared is what
    // that window would be handed.
    rv::testing::StandIn compose("EDITMAILWIN", [&] {
        calls.push_back("EDITMAILWIN");
        createMail = fileText(GLO.UserTmpINI.clip());
    });
    // The library pass must come first: neither list is emptied between passes, and that pass
    // expects no launch recorded.
    for (const bool library : {true, false}) {
        rv::putIni("MAIL", "UseExtendedMail", library ? "1" : "0", office.systemIni());
        // The hand-over must still carry 1010, the entry's own assignment, and not this number.
        GLOP.F.STD_OPPNR = 900;
        Robot r;
        startJournal(r);
        auto w = r.window("Journal - Alle");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press(rvframe::testing::byTip(w, "Ny e-post"));  // the newest own entry: 11, on assignment 1010
        auto q = r.nextMessage();
        ASSERT_TRUE(q.ok());
        EXPECT_EQ(q.text(), "Vil du benytte Nordbygg AS (post@nordbygg.no) som mottaker?");
        // No is the default, so the address is used only after an explicit Yes.
        EXPECT_EQ(q.defaultButton(), button::No);
        q.answer(button::Yes);
        r.settle();
        if (library) {
            EXPECT_EQ(calls, (std::vector<std::string>{"CREATENEWMAILINFOWIN", "EDITMAILWIN"}));
            EXPECT_EQ(createMail, "[CreateMail]\r\nAction=New\r\nTo_OBJID=501\r\nTo_KUN=7\r\nTo_OPP=1010\r\nJOU_ID=11\r\n");
            EXPECT_TRUE(launched.calls.empty());
        } else {
            // Asserted, since the lines below index the first call.
            ASSERT_EQ(launched.calls.size(), 1u);
            EXPECT_EQ(launched.calls[0].program, "mapipost");
            EXPECT_FALSE(launched.calls[0].wait);
            // The "?" default makes a missing key show up as a mismatch.
            EXPECT_EQ(rv::getIni("Mail", "Folder", "?", rvhandover::kFile), "Outbox");
            EXPECT_EQ(rv::getIni("Mail", "Document", "?", rvhandover::kFile), "Ingen vedlegg");
            EXPECT_EQ(rv::getIni("Mail", "OPP", "?", rvhandover::kFile), "1010");
            EXPECT_EQ(rv::getIni("Mail", "DM_OBJ", "?", rvhandover::kFile), "501");
        }
        w.close();
        r.settle();
    }
    GLOP.F.STD_OPPNR = 0;
    // The launcher is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    rv::setLauncher(nullptr);
}

}  // namespace
}  // namespace rvjournal::testing
