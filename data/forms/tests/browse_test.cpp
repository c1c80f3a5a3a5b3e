#include "data/forms/browse.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data/forms/tests/fixture.h"
#include "runtime/ui/event.h"

namespace rvforms::testing {
namespace {

using rv::storage::testing::statementsOf;
using rv::ui::EventKind;
namespace key = rv::ui::key;
namespace button = rv::ui::button;

// ---- scrolling by row, page, top, bottom and thumb over 30 rows shown 5 at a time ----

TEST(Browse, ScrollsByRowPageEndAndThumbReadingOnlyAPage) {
    Office office;
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    EXPECT_EQ(s.numbers(), range(1, 5));
    EXPECT_EQ(s.selectedCell(), "1");
    EXPECT_EQ(s.thumb(), 0);
    EXPECT_TRUE(s.scrollBar());

    struct Step {
        EventKind kind;
        int thumb;
        int first, last;  // the page
        std::string selected;
    };
    const Step steps[] = {
        {EventKind::ScrollDown, 0, 1, 5, "2"},
        {EventKind::PageDown, 0, 6, 10, "7"},     // the page slides, the selection keeps its row
        {EventKind::ScrollUp, 0, 6, 10, "6"},
        {EventKind::ScrollUp, 0, 5, 9, "5"},      // at the edge: one record read, the page shifts
        {EventKind::PageUp, 0, 1, 5, "1"},        // only 4 could be read: the selection moves up
        {EventKind::PageUp, 0, 1, 5, "1"},
        {EventKind::ScrollBottom, 0, 26, 30, "30"},
        {EventKind::ScrollDown, 0, 26, 30, "30"},
        {EventKind::PageDown, 0, 26, 30, "30"},
        {EventKind::ScrollUp, 0, 26, 30, "29"},
        {EventKind::ScrollTop, 0, 1, 5, "1"},
        {EventKind::ScrollDrag, 50, 15, 19, "15"},  // stop 50 of 1..30 is 15
        {EventKind::ScrollDrag, 100, 26, 30, "30"},
        {EventKind::ScrollDrag, 1, 1, 5, "1"},
    };
    for (const Step& st : steps) {
        s.w.scroll(s.list, st.kind, st.thumb);
        SCOPED_TRACE(std::string(rv::ui::eventName(st.kind)) + " " + std::to_string(st.thumb));
        EXPECT_EQ(s.numbers(), range(st.first, st.last));
        EXPECT_EQ(s.selectedCell(), st.selected);
    }
    s.w.scroll(s.list, EventKind::ScrollBottom);
    EXPECT_EQ(s.thumb(), 100);
    s.w.scroll(s.list, EventKind::ScrollDrag, 50);
    EXPECT_EQ(s.thumb(), 49);  // the first stop at or after 15
    s.w.chooseRow(s.list, 3);
    EXPECT_EQ(s.selectedCell(), "17");
    s.w.close();
    EXPECT_EQ(run.response, 2);
}

// ---- what moving costs: one read per page, its joined records in the same read ----

TEST(Browse, APageIsOneReadWithItsJoinedRecords) {
    Office office;
    BrowseDecl plain = courseBrowse();
    plain.joins.clear();
    plain.columns.pop_back();  // the joined type's name
    struct Step {
        EventKind kind;
        int first;       // the page's first number after the step
        uint64_t reads;  // statements, with the join as without (its look-ups come in the page's read)
    };
    const Step steps[] = {
        {EventKind::ScrollDown, 1, 0},    // inside the page: nothing read
        {EventKind::PageDown, 6, 1},
        {EventKind::PageDown, 11, 1},
        {EventKind::PageUp, 6, 1},
        {EventKind::ScrollUp, 6, 0},
        {EventKind::ScrollUp, 5, 1},      // at the edge: the one record before it
        {EventKind::PageUp, 1, 1},        // four left before it, and the end, in the same read
        {EventKind::ScrollBottom, 26, 1},
        {EventKind::PageDown, 26, 1},     // nothing after the last page
    };
    for (bool withJoin : {false, true}) {
        SCOPED_TRACE(withJoin ? "joined" : "plain");
        Robot r;
        Outcome run;
        startBrowse(r, run, withJoin ? courseBrowse() : plain);
        Shown s = shownBrowse(r);
        for (const Step& st : steps) {
            SCOPED_TRACE(rv::ui::eventName(st.kind));
            uint64_t n = statementsOf([&] { s.w.scroll(s.list, st.kind); });
            EXPECT_EQ(s.numbers().front(), std::to_string(st.first));
            EXPECT_EQ(n, st.reads);
        }
        s.w.close();
    }
}

// With the joins' records kept, the three types met on the first page are not read again on
// the pages after it (a freshness check of the kept ones at most), and each row still shows its
// own course's type; a type changed here shows on the next page read.
TEST(Browse, KeptJoinsReadEachRelatedRecordOnceWhileItStands) {
    Office office;
    BrowseDecl kept = courseBrowse();
    kept.keepJoined = true;
    Robot r;
    Outcome run;
    startBrowse(r, run, kept);
    Shown s = shownBrowse(r);
    auto typeOf = [](const std::string& nr) { return std::stoi(nr) % 3 == 1 ? "Intern" : std::stoi(nr) % 3 == 2 ? "Ekstern" : ""; };
    auto typesRight = [&] {
        const std::vector<std::string> numbers = s.numbers(), types = s.column(2);
        for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(types[i], typeOf(numbers[i])) << "course " << numbers[i];
    };
    typesRight();
    for (EventKind kind : {EventKind::PageDown, EventKind::PageDown, EventKind::PageUp, EventKind::ScrollBottom}) {
        SCOPED_TRACE(rv::ui::eventName(kind));
        const uint64_t n = statementsOf([&] { s.w.scroll(s.list, kind); });
        EXPECT_LE(n, 2u);  // the page's read, and a check of the kept types at most
        typesRight();
    }
    s.w.close();
}

TEST(Browse, ATabKeepsTheSelectedRecordAndADescendingOrderReadsBackwards) {
    Office office;
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    s.w.scroll(s.list, EventKind::PageDown).chooseRow(s.list, 3);  // course 8, "Dag"
    s.w.chooseTab("Navn");
    EXPECT_EQ(s.selectedCell(1), "Dag");
    EXPECT_EQ(s.column(1), (std::vector<std::string>{"Dag", "Eva", "Finn", "Geir", "Hanne"}));
    s.w.chooseTab("Dato");  // newest first: course 8 and the four before it in date
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"8", "7", "6", "5", "4"}));
    EXPECT_EQ(s.selectedCell(), "8");
    s.w.scroll(s.list, EventKind::ScrollTop);
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"30", "29", "28", "27", "26"}));
    EXPECT_EQ(s.thumb(), 0);
    s.w.scroll(s.list, EventKind::ScrollBottom);
    EXPECT_EQ(s.thumb(), 100);
    s.w.close();
}

TEST(Browse, AnOuterJoinShowsBlanksAndTheRowStyleSeesTheRecords) {
    Office office;
    Robot r;
    Outcome run;
    BrowseDecl b = courseBrowse();
    b.rowStyle = [](rv::ui::ListRow& row) {
        if (KUR().type == 1) row.fg = 0xFF0000;
    };
    startBrowse(r, run, b);
    Shown s = shownBrowse(r);
    EXPECT_EQ(s.column(2), (std::vector<std::string>{"Intern", "Ekstern", "", "Intern", "Ekstern"}));
    {
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(s.list->rows()[0].fg, 0xFF0000);
        EXPECT_EQ(s.list->rows()[1].fg, rv::ui::kNoColor);
    }
    s.w.close();
}

// A pane beside the list shows the highlighted row's memo, not that of the page's last record read.
TEST(Browse, TheHighlightedRowBringsItsOwnMemo) {
    Office office;
    {
        Table& t = KURS.table();
        t.open();
        for (int nr : {1, 3, 5}) {
            KUR().nr = nr;
            ASSERT_EQ(t.get(0), 0);
            t.memo(0) = "Notat " + std::to_string(nr);
            ASSERT_EQ(t.put(), 0);
        }
        t.close();
    }
    Robot r;
    Outcome run;
    std::string note;
    BrowseDecl b = courseBrowse();
    b.rowShown = [&note](int rows) { note = rows > 0 ? KURS.table().memo(0) : std::string("(none)"); };
    startBrowse(r, run, b);
    Shown s = shownBrowse(r);
    const std::pair<int, const char*> rows[] = {{1, "Notat 1"}, {2, ""}, {3, "Notat 3"}, {4, ""}};
    for (const auto& [row, shown] : rows) {
        s.w.chooseRow(s.list, row);
        r.settle();
        EXPECT_EQ(note, shown) << "row " << row;
    }
    s.w.close();
}

// ---- locators ----

TEST(Browse, FirstLetterStepsThroughTheRecordsThatBeginWithItAndBack) {
    Office office;
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    s.w.chooseTab("Navn");  // the selected course keeps its place in the new order
    EXPECT_EQ(s.selectedCell(1), "Stein");
    EXPECT_EQ(s.column(1).front(), "Stein");
    struct Case {
        int key;
        std::string selected;
    };
    const Case cases[] = {
        {'b', "Berit"}, {'B', "Bjørn"}, {'b', "Bodil"}, {'b', "Berit"},  // after the last B: the first again
        {'q', "Randi"},                                                  // no Q: the first after it
        {U'Ø', "Øystein"}, {U'å', "Åse"}, {U'å', "Åse"},                 // the last record stays
    };
    for (const Case& c : cases) {
        s.w.key(s.list, c.key);
        EXPECT_EQ(s.selectedCell(1), c.selected) << "key " << c.key;
    }
    EXPECT_EQ(s.column(1).back(), "Åse");  // the last page
    s.w.close();
}

TEST(Browse, IncrementalLocatorKeepsThirtyCharactersAndScrollingClearsIt) {
    Office office;
    Robot r;
    Outcome run;
    BrowseDecl b = courseBrowse();
    b.tabs[0].locator = Locator::FirstChar;  // the name tab's entry is then the only one
    b.tabs[1].locator = Locator::Incremental;
    startBrowse(r, run, b);
    Shown s = shownBrowse(r);
    s.w.chooseTab("Navn");
    s.w.key(s.list, 's').key(s.list, 't');
    EXPECT_EQ(s.selectedCell(1), "Stein");
    EXPECT_EQ(s.w.shown("Søk:"), "st");
    s.w.key(s.list, key::Backspace);
    EXPECT_EQ(s.selectedCell(1), "Siri");
    EXPECT_EQ(s.w.shown("Søk:"), "s");
    s.w.key(s.list, 'z');  // "sz" lies after every S: the first record after it
    EXPECT_EQ(s.selectedCell(1), "Tor");
    for (int i = 0; i < 40; ++i) s.w.key(s.list, 'x');
    EXPECT_EQ(s.w.shown("Søk:"), "sz" + std::string(28, 'x'));
    s.w.scroll(s.list, EventKind::ScrollDown);
    EXPECT_EQ(s.w.shown("Søk:"), "");
    s.w.key(s.list, U'å').key(s.list, 'z');  // past the end: the last page, its last row
    EXPECT_EQ(s.column(1).back(), "Åse");
    EXPECT_EQ(s.selectedCell(1), "Åse");
    s.w.close();
}

TEST(Browse, EntryLocatorTakesTheTypedCharacterAndLocatesOnAccept) {
    Office office;
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    s.w.key(s.list, '2');
    {
        rv::RuntimeLock::Hold gui;
        ASSERT_NE(s.w.get()->focus(), nullptr);
        EXPECT_EQ(s.w.get()->focus(), s.w.find("Søk:"));
        EXPECT_EQ(s.w.get()->focus()->shown(), "2");
    }
    s.w.type("Søk:", "12");
    EXPECT_EQ(s.numbers(), range(12, 16));
    EXPECT_EQ(s.selectedCell(), "12");
    // Shown blank again after the refresh: the blanks of the number's picture, zero blank.
    EXPECT_EQ(s.w.shown("Søk:").find_first_not_of(' '), std::string::npos) << s.w.shown("Søk:");
    s.w.type("Søk:", "0");             // zero: nothing is searched
    EXPECT_EQ(s.selectedCell(), "12");
    s.w.type("Søk:", "99");            // past the end: the last page
    EXPECT_EQ(s.numbers(), range(26, 30));
    EXPECT_EQ(s.selectedCell(), "30");
    s.w.close();
}

// ---- an empty table, and fewer rows than a page ----

TEST(Browse, AnEmptyTableOffersOnlyNy) {
    Office office(false);
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    EXPECT_TRUE(s.numbers().empty());
    EXPECT_FALSE(s.w.enabled("Å&pne"));
    EXPECT_FALSE(s.w.enabled("&Slett"));
    s.w.scroll(s.list, EventKind::PageDown).key(s.list, key::Delete).key(s.list, key::DoubleClick);
    EXPECT_EQ(r.openWindows().size(), 1u);
    s.w.key(s.list, key::RightClick);
    auto p = r.nextPopup();
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.items().size(), 5u);
    EXPECT_TRUE(p.items()[0].enabled);
    EXPECT_FALSE(p.items()[1].enabled);
    EXPECT_FALSE(p.items()[4].enabled);
    p.answer(0);
    s.w.key(s.list, key::Insert);
    auto f = r.window("Ny kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "7").type("Navn:", "Ny").press("OK");
    EXPECT_EQ(s.numbers(), range(7, 7));
    EXPECT_EQ(s.selectedCell(1), "Ny");
    EXPECT_TRUE(s.w.enabled("Å&pne"));
    EXPECT_FALSE(s.scrollBar());  // every record is on the page
    s.w.close();
}

// ---- select mode ----

TEST(Browse, SelectModeOpensAtTheCallersValueAndReturnsTheChoice) {
    Office office;
    struct Case {
        int start;
        int first, last;
        std::string selected;
        int response;
    };
    const Case cases[] = {
        {12, 12, 16, "12", 1},
        {99, 26, 30, "30", 1},  // past the end: the last page with its last row
        {3, 3, 7, "3", 2},       // closed without a choice
    };
    for (const Case& c : cases) {
        Robot r;
        Outcome run;
        startBrowse(r, run, courseBrowse(), 4, c.start);
        Shown s = shownBrowse(r);
        SCOPED_TRACE(c.start);
        EXPECT_EQ(s.numbers(), range(c.first, c.last));
        EXPECT_EQ(s.selectedCell(), c.selected);
        EXPECT_TRUE(s.w.visible("&Velg"));
        if (c.response == 1) s.w.key(s.list, key::DoubleClick);
        else s.w.close();
        r.settle();
        EXPECT_EQ(run.response, c.response);
        if (c.response == 1) {
            EXPECT_EQ(run.chosen, std::stoi(c.selected));
        }
    }
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    EXPECT_FALSE(s.w.visible("&Velg"));  // browsing: Velg is hidden
    s.w.close();
}

// Velg on an empty page answers completed with the buffer cleared, unless the list needs a row to
// choose: then it answers cancelled, so that no caller takes the blank record for a choice.
TEST(Browse, VelgOnAnEmptyPageCompletesUnlessAChoiceNeedsARow) {
    for (bool needsRow : {false, true}) {
        SCOPED_TRACE(needsRow);
        Office office(false);
        BrowseDecl b = courseBrowse();
        b.chooseNeedsRow = needsRow;
        Robot r;
        Outcome run;
        startBrowse(r, run, b, 4, 12);
        Shown s = shownBrowse(r);
        EXPECT_TRUE(s.w.enabled("&Velg"));
        s.w.press("&Velg");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(run.response, needsRow ? 2 : 1);
        EXPECT_EQ(run.chosen, 0);
    }
}

TEST(Browse, PopupMenuPressesTheButtonsByTheirItems) {
    Office office;
    Robot r;
    Outcome run;
    startBrowse(r, run, courseBrowse(), 4, 5);
    Shown s = shownBrowse(r);
    s.w.key(s.list, key::RightClick);
    auto p = r.nextPopup();
    ASSERT_TRUE(p.ok());
    std::vector<std::string> texts;
    for (const auto& it : p.items()) texts.push_back(it.separator ? "-" : it.text + (it.enabled ? "" : "~"));
    EXPECT_EQ(texts, (std::vector<std::string>{"&Ny", "Å&pne", "&Slett", "-", "&Velg"}));
    p.answer(4);  // the fourth item: Velg
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.chosen, 5);
}

// ---- a range limit on a parent key ----

TEST(Browse, ARangeLimitedListShowsOneParentsRecordsAndPrimesNewOnes) {
    Office office;
    std::atomic<int> parent{1};
    BrowseDecl b = courseBrowse();
    BrowseTab byType("", "KUR:TYPE_KEY", Locator::None, Stops::Fixed);
    byType.rangeField = "KUR:TYPE";
    byType.rangeValue = [&] { return std::to_string(parent.load()); };
    b.tabs = {byType};
    Robot r;
    Outcome run;
    startBrowse(r, run, b);
    Shown s = shownBrowse(r);
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"1", "4", "7", "10", "13"}));
    EXPECT_EQ(s.thumb(), 50);
    s.w.scroll(s.list, EventKind::ScrollBottom);
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"16", "19", "22", "25", "28"}));
    EXPECT_EQ(s.thumb(), 100);
    s.w.key(s.list, key::Insert);
    auto f = r.window("Ny kurs");
    f.type("Nr:", "31").type("Kode:", "K31").press("OK");
    EXPECT_EQ(office.stored(31).type, 1);  // the new record belongs to the parent
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"19", "22", "25", "28", "31"}));
    EXPECT_EQ(s.selectedCell(), "31");
    parent = 2;  // another parent: the list is read again from its start when it regains the focus
    s.w.get()->post(EventKind::GainFocus);
    r.settle();
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"2", "5", "8", "11", "14"}));
    s.w.close();
}

// ---- errors of the view ----

TEST(Browse, AViewThatCannotOpenIsToldAndTheListGoesOnWithoutItsFilter) {
    Office office;
    BrowseDecl b = courseBrowse();
    b.where = "\"NR\" >>> ?";
    b.whereParams = [] { return std::vector<SqlValue>{int64_t{5}}; };
    Robot r;
    Outcome run;
    startBrowse(r, run, b);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "View Open Error");
    m.answer(button::Ok);
    while (r.messagePending()) r.nextMessage().answer(button::Ok);
    Shown s = shownBrowse(r);
    EXPECT_EQ(s.numbers(), range(1, 5));
    s.w.scroll(s.list, EventKind::PageDown);
    while (r.messagePending()) r.nextMessage().answer(button::Ok);
    EXPECT_EQ(s.numbers(), range(6, 10));  // the place is kept
    s.w.close();
}

// A table that another station's long transaction keeps from being made (the other is making it):
// message 34, the browse answers cancelled, and the user's other windows go on.
TEST(Browse, ATableALockKeepsFromBeingMadeEndsTheBrowseAndNothingElse) {
    Office office;
    ASSERT_EQ(KURSTYPE.table().removeFile(), 0);
    rv::storage::testing::Child writer([](rv::storage::testing::Child& self) {
        Table& t = KURS.table();
        self.signalParent(t.open() == 0 && rv::storage::beginTransaction({&t}) == 0 && KURSTYPE.table().create() == 0 ? 'w' : 'x');
        self.waitForParent();
    });
    ASSERT_EQ(writer.waitForChild(), 'w');
    Robot r;
    r.start([] {
        rv::ui::Window w("Annet vindu");
        for (const rv::ui::Event& e : w.events()) (void)e;
    });
    ASSERT_TRUE(r.window("Annet vindu").ok()) << r.lastError();
    Outcome run;
    startBrowse(r, run, courseBrowse());
    auto m = r.nextMessage(std::chrono::seconds(30));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Transaction Framing Error");
    EXPECT_NE(m.text().find("create transaction on KURSTYPE"), std::string::npos) << m.text();
    m.answer(button::Ok);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(run.response, 2);
    EXPECT_FALSE(r.haltCode().has_value()) << r.haltMessage();
    auto other = r.window("Annet vindu");
    ASSERT_TRUE(other.ok()) << r.lastError();
    other.close();
}

TEST(Browse, AConditionAndAPredicateLimitTheRecords) {
    Office office;
    BrowseDecl b = courseBrowse();
    b.where = "\"NR\" > ?";
    b.whereParams = [] { return std::vector<SqlValue>{int64_t{20}}; };
    b.filter = [] { return KUR().nr % 2 == 0; };
    Robot r;
    Outcome run;
    startBrowse(r, run, b);
    Shown s = shownBrowse(r);
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"22", "24", "26", "28", "30"}));
    s.w.scroll(s.list, EventKind::PageDown);
    EXPECT_EQ(s.selectedCell(), "30");
    s.w.close();
}

// ---- the right to change fixed data ----

TEST(Browse, WithoutTheRightToChangeNyWarnsAndClosesTheList) {
    Office office;
    BrowseDecl b = courseBrowse();
    b.mayChange = [] { return false; };
    Robot r;
    Outcome run;
    startBrowse(r, run, b);
    Shown s = shownBrowse(r);
    s.w.press("&Ny");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "ADVARSEL");
    EXPECT_EQ(m.text(), "Du har ikke tilgang til å endre faste opplysninger");
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(run.response, 2);
}

}  // namespace
}  // namespace rvforms::testing
