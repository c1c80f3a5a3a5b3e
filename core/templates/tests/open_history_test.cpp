// The document open history: one document's openings, the latest first, each with the person's
// name (blank for a person no longer employed); the counter handed over in GLO:TMP_ID taken and
// cleared at once; read again on regaining the focus and on a resize; and a view that cannot open with its
// condition shows nothing rather than the other documents' openings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "runtime/base/picture.h"
#include "runtime/ui/headless.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

// Filled by position in the tables below, so the order of the members matters: document, person,
// date, time of day.
struct Opening {
    long document, person, date, clock;
};

// Two documents opened by two persons and by one who has left (no longer in the staff register).
class HistoryOffice : public rvframe::testing::Office {
public:
    // Only persons 12 and 14 get a staff row. Person 99 has an opening but no such row, which is
    // what makes the name blank in the list.
    HistoryOffice() {
        for (auto [nr, name] : {std::pair{12L, "Kari Nordmann"}, std::pair{14L, "Per Hansen"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = nr;
                ANS.ANSATTNAVN = name;
            });
        // Document 100 has two openings on day 80000, so the date alone cannot order them: the
        // later time, 5000001, must come before 3600001. The rows are not added in the order
        // expected, so a list in the order of adding would fail.
        for (const Opening& o : std::vector<Opening>{{100, 12, 80000, 3600001},
                                                     {100, 14, 80002, 1000001},
                                                     {100, 99, 80000, 5000001},
                                                     {200, 12, 80003, 2000001},
                                                     {200, 14, 80001, 1000001}})
            open(o);
    }
    // Also called while the window is open, to put in an opening that the list has not read yet.
    void open(const Opening& o) {
        addRow(DOKOPEN, [&] {
            DOP.ID = rv::Dec(++id_);
            DOP.DOKTELLER = rv::Dec(o.document);
            DOP.ENDRETAV = o.person;
            DOP.ENDRETDATO = o.date;
            DOP.ENDRETKL = o.clock;
        });
    }

private:
    // Counted up before each use, so every opening of one office has its own ID, starting at 1.
    long id_ = 0;
};

// Expected cells are made with the same pictures the list shows, so the tables can hold plain day
// and time numbers.
std::string day(long d) { return rv::format(rv::Dec(d), "@d6.B"); }
std::string clock(long c) { return rv::format(rv::Dec(c), "@t1"); }

TEST(OpenHistory, ShowsTheDocumentsOpeningsLatestFirstWithTheNamesAndClearsTheCounterHandedOver) {
    struct Case {
        long counter;
        V days, clocks, names;
    };
    // Document 300 has no openings and 0 names no document; both must give an empty list, not
    // every opening.
    const std::vector<Case> cases = {
        {100, {day(80002), day(80000), day(80000)}, {clock(1000001), clock(5000001), clock(3600001)}, {"Per Hansen", "", "Kari Nordmann"}},
        {200, {day(80003), day(80001)}, {clock(2000001), clock(1000001)}, {"Kari Nordmann", "Per Hansen"}},
        {300, {}, {}, {}},
        {0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        HistoryOffice office;
        Robot r;
        r.start([=] {
            GLO.TMP_ID = rv::Dec(c.counter);
            DOKHIST();
        });
        auto w = r.window("Dokument oversikt");
        ASSERT_TRUE(w.ok()) << r.lastError();
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
        EXPECT_EQ(w.cells(list, 0), c.days);
        EXPECT_EQ(w.cells(list, 1), c.clocks);
        EXPECT_EQ(w.cells(list, 2), c.names);
        // Checked while the window is still open: the counter is cleared on opening, not on
        // closing, and the rows already read stay.
        EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
        w.close();
        r.settle();
    }
}

TEST(OpenHistory, ReadsAgainOnRegainingTheFocusAndOnAResize) {
    HistoryOffice office;
    Robot r;
    r.start([] {
        GLO.TMP_ID = rv::Dec(200);
        DOKHIST();
    });
    auto w = r.window("Dokument oversikt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    EXPECT_EQ(w.cells(list, 2), (V{"Kari Nordmann", "Per Hansen"}));
    // GLO.TMP_ID no longer holds the document by now, so both readings depend on the window having
    // kept the number itself.
    for (auto kind : {rv::ui::EventKind::GainFocus, rv::ui::EventKind::Sized}) {
        // Persons 98 and 99 have no staff row, so a blank name marks the new row. The day grows
        // with the rows shown, 80012 and then 80013, both after document 200's latest, 80003,
        // which puts each new opening on top.
        office.open({200, kind == rv::ui::EventKind::GainFocus ? 98L : 99L, 80010 + static_cast<long>(w.cells(list, 2).size()), 1});
        {
            // The lock covers the post alone; the braces end it before settle and before the cells
            // are read.
            rv::RuntimeLock::Hold gui;
            w.get()->post(kind);
        }
        r.settle();
        EXPECT_EQ(w.cells(list, 2).front(), "") << "the new opening on top";
    }
    // Two openings from the start and one for each event. The count is what proves the second
    // reading, as the top name is already blank after the first.
    EXPECT_EQ(w.cells(list, 2).size(), 4u);
    w.close();
    r.settle();
}

TEST(OpenHistory, AViewThatCannotOpenWithItsConditionShowsNothing) {
    HistoryOffice office;
    Robot r;
    r.start([] {
        // Runs the history's own declaration with only its condition changed, without going
        // through DOKHIST or a counter.
        rvforms::BrowseDecl d = openHistoryBrowse();
        d.where = "NO_SUCH_COLUMN = ?";  // the view cannot open with it
        rvforms::runBrowse(d);
    });
    // The message comes before the window and has to be answered before the window can be looked
    // for.
    auto m = r.nextMessage();
    EXPECT_NE(m.text().find("attempting to open the current VIEW"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    auto w = r.window("Dokument oversikt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    // Five openings are on file, so a list read without the condition would not be empty.
    EXPECT_TRUE(w.cells(list, 2).empty()) << "no other document's openings";
    {
        rv::RuntimeLock::Hold gui;
        // Regaining the focus makes the list read again; that must neither repeat the message nor
        // fill the list.
        w.get()->post(rv::ui::EventKind::GainFocus);
    }
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "told once";
    EXPECT_TRUE(w.cells(list, 2).empty());
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvtemplates::testing
