// The frame's record toolbar over a browse: the steps page the list whose window has the focus,
// its insert, change, delete and select buttons press the list's tied buttons and follow them.
#include <gtest/gtest.h>

#include "data/forms/tests/fixture.h"
#include "data/integrity/tableuse.h"
#include "runtime/ui/record_toolbar.h"

namespace rvforms::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::RecordAction;

// A frame with the thirteen record buttons, in the order of RecordAction.
void frameWindow() {
    rv::ui::Window w("Ramme");
    w.applicationFrame();
    // The creation order matters: Frame::button finds an action's button as number action + 1
    // among the window's buttons, so a button added before these would shift the look-ups.
    for (int a = 0; a < rv::ui::kRecordActions; ++a) rv::ui::recordButton(w.toolbar().button(""), static_cast<RecordAction>(a));
    // Events are taken and ignored; the loop keeps the window up until it ends, after which w goes
    // out of scope.
    for (const auto& e : w.events()) (void)e;
}

struct Frame {
    Robot::WindowRef w;
    rv::ui::Control* button(RecordAction a) const { return w.findKind(ControlKind::Button, static_cast<int>(a) + 1); }
    Frame& press(RecordAction a) {
        w.press(button(a));
        return *this;
    }
    // The window runs on another thread, so the control's state is read under the runtime lock,
    // which is released when the Hold leaves scope.
    bool enabled(RecordAction a) const {
        rv::RuntimeLock::Hold lock;
        return button(a)->enabled();
    }
    std::string tip(RecordAction a) const {
        rv::RuntimeLock::Hold lock;
        return button(a)->tip();
    }
};

Frame startFrame(Robot& r) {
    r.start(frameWindow);
    return Frame{r.window("Ramme")};
}

TEST(BrowseToolbar, PagesTheListAndPressesItsButtonsWhileItsWindowHasTheFocus) {
    Office office;
    Robot r;
    Frame f = startFrame(r);
    Outcome run;
    startBrowse(r, run, courseBrowse());
    Shown s = shownBrowse(r);
    EXPECT_EQ(f.tip(RecordAction::NextPage), "Go to the Next Page");
    EXPECT_EQ(f.tip(RecordAction::Insert), "Insert a new Record");
    struct Step {
        RecordAction action;
        int first, last;
        std::string selected;
    };
    // Each step goes on from the selection the one before left. The list shows five of 30 courses:
    // from 1 a page down gives 6, a record down 7, and the last page selects 30. A page up keeps
    // the place on the page: 29 is the fourth row of 26 to 30, 24 the fourth of 21 to 25.
    const Step steps[] = {
        {RecordAction::NextPage, 6, 10, "6"},     {RecordAction::NextRecord, 6, 10, "7"}, {RecordAction::LastPage, 26, 30, "30"},
        {RecordAction::PriorRecord, 26, 30, "29"}, {RecordAction::PriorPage, 21, 25, "24"}, {RecordAction::FirstPage, 1, 5, "1"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(static_cast<int>(st.action));
        f.press(st.action);
        EXPECT_EQ(s.numbers(), range(st.first, st.last));
        EXPECT_EQ(s.selectedCell(), st.selected);
    }
    EXPECT_FALSE(f.enabled(RecordAction::Select)) << "Velg is hidden outside select mode";
    EXPECT_FALSE(f.enabled(RecordAction::History));
    f.press(RecordAction::Locate);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(s.w.get()->focus(), s.w.find("Søk:")) << "locate goes to the tab's locator entry";
    }
    // The steps ended on course 1, so one record on is course 2, the one the form changes and
    // stored(2) reads back.
    f.press(RecordAction::NextRecord).press(RecordAction::Change);  // course 2
    auto form = r.window("Endre kurs");
    ASSERT_TRUE(form.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled(RecordAction::NextPage)) << "the form has the focus and offers nothing";
    form.type("Navn:", "Endret").press("OK");
    EXPECT_EQ(office.stored(2).name.clip(), "Endret");
    EXPECT_TRUE(f.enabled(RecordAction::NextPage)) << "the list has the focus again";
    f.press(RecordAction::Insert);
    ASSERT_TRUE(r.window("Ny kurs").ok());
    r.window("Ny kurs").press("Avbryt");
    s.w.close();
    r.settle();
    EXPECT_FALSE(f.enabled(RecordAction::NextPage)) << "the list went and its offer with it";
    f.w.close();
    r.settle();
}

TEST(BrowseToolbar, FollowsTheActivationToAnotherThreadsList) {
    Office office;
    Robot r;
    Frame f = startFrame(r);
    Outcome runA, runB;
    BrowseDecl a = courseBrowse(), b = courseBrowse();
    a.title = "Kurs A";
    b.title = "Kurs B";
    startBrowse(r, runA, a);
    Shown sa = shownBrowse(r, "Kurs A");
    startBrowse(r, runB, b);
    Shown sb = shownBrowse(r, "Kurs B");
    f.press(RecordAction::NextPage);
    EXPECT_EQ(sb.numbers(), range(6, 10)) << "the list opened last has the focus";
    EXPECT_EQ(sa.numbers(), range(1, 5));
    // Only the activation changes between the two presses: the last page goes to A, while B stays
    // at 6 to 10.
    sa.w.activate();
    f.press(RecordAction::LastPage);
    EXPECT_EQ(sa.numbers(), range(26, 30));
    EXPECT_EQ(sb.numbers(), range(6, 10));
    sa.w.close();
    sb.w.close();
    f.w.close();
    r.settle();
}

TEST(BrowseToolbar, TheSelectButtonFollowsVelgAndUntiedButtonsStayDisabled) {
    Office office;
    Robot r;
    Frame f = startFrame(r);
    Outcome run;
    BrowseDecl b = courseBrowse();
    // Unties delete alone; Insert and Change are checked below as still tied.
    b.toolbar.remove = false;
    startBrowse(r, run, b, 4);
    ASSERT_TRUE(shownBrowse(r).w.ok());
    EXPECT_TRUE(f.enabled(RecordAction::Select));
    EXPECT_TRUE(f.enabled(RecordAction::Insert));
    EXPECT_TRUE(f.enabled(RecordAction::Change));
    EXPECT_FALSE(f.enabled(RecordAction::Delete)) << "not tied to Slett";
    // From course 1 two records on is course 3, which Select hands back as run.chosen.
    f.press(RecordAction::NextRecord).press(RecordAction::NextRecord).press(RecordAction::Select);
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.chosen, 3);
    f.w.close();
    r.settle();
}

// A list inside a form drives the toolbar only when the form names it, and with `whileFocused`
// only while the list has the focus.
TEST(BrowseToolbar, AListInAFormDrivesItWhileItHasTheFocus) {
    Office office;
    // Both declarations are static so that the lambdas below can name them without capturing, and
    // so that they outlive the form's thread.
    static const BrowseDecl courses = [] {
        BrowseDecl b = courseBrowse();
        b.noSelect = true;
        b.toolbar.inForm = true;
        b.toolbar.whileFocused = true;
        return b;
    }();
    static const FormDecl typeForm = [] {
        FormDecl f(KURSTYPE);
        f.changeTitle = "Endre type";
        f.fields = {{"KTY:NAVN", "Navn:", "@s20"}};
        f.update = [] { return 0; };
        f.declare = [](FormWindow& fw) { fw.embed(courses, fw.window()); };
        return f;
    }();
    Robot r;
    Frame f = startFrame(r);
    r.start([] {
        // Stays in scope until runForm returns, so it covers both the read of the record and the
        // form.
        rvint::TableUse use{KURSTYPE};
        // Cleared first, then the key field set: get(0) looks up type 1 by key 0 before the form
        // starts.
        KURSTYPE.table().clearRecord();
        rec<CourseType>(KURSTYPE.table()).nr = 1;
        KURSTYPE.table().get(0);
        rvdb::GlobalRequest = 2;
        runForm(typeForm);
    });
    Shown s = shownBrowse(r, "Endre type");
    ASSERT_TRUE(s.list);
    // The button is enabled even while the focus is in the name entry. The difference lies in the
    // press, which leaves 1 to 5 here and pages to 6 to 10 once the list has the focus.
    EXPECT_TRUE(f.enabled(RecordAction::NextPage));
    EXPECT_FALSE(f.enabled(RecordAction::Select));
    f.press(RecordAction::NextPage);
    EXPECT_EQ(s.numbers(), range(1, 5)) << "the focus is in the name";
    s.w.focus(s.list);
    f.press(RecordAction::NextPage);
    EXPECT_EQ(s.numbers(), range(6, 10));
    s.w.press("Avbryt");
    f.w.close();
    r.settle();
}

}  // namespace
}  // namespace rvforms::testing
