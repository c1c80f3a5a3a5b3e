// The activity areas: the list in select mode, Enter opening the form, the number entry that takes
// only what the field holds, the form's checks, and an area deleted while activities name it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/tests/assignments_office.h"
#include "runtime/ui/event.h"

namespace rvassignments::testing {
namespace {

// TBLBRUDD on its own thread, to choose (area `start` left in the buffer) or to browse.
void startAreas(Robot& r, Answer& a, int request, int start = 0) {
    r.start([&a, request, start] {
        BRUDDTXT.table().clearRecord();
        BRU.BRNR = start;
        GlobalRequest = request;
        TBLBRUDD();
        a.response = GlobalResponse;
        a.chosen = BRU.BRNR;
    });
}

// Called to choose with an area left in the buffer, the list opens at the first area at or above
// it in number order, or on the last page when none lies above.
TEST(Areas, ToChooseTheListOpensAtTheFirstAreaAtOrAboveTheCallersNumber) {
    AssignmentsOffice office;
    office.area(3, "Revisjon");
    office.area(9, "Regnskap");
    Robot r;
    const struct {
        int start;
        const char* selected;
    } cases[] = {{0, "3"}, {2, "3"}, {7, "9"}, {9, "9"}, {200, "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Answer a;
        startAreas(r, a, 4, c.start);
        auto w = r.window("Aktivitetsområder");
        ASSERT_TRUE(w.ok()) << r.lastError();
        ShownList list = listOf(w);
        EXPECT_EQ(list.column(0), (std::vector<std::string>{"3", "9"}));
        EXPECT_EQ(list.selected(), c.selected);
        w.press("Velg");
        r.settle();
        EXPECT_EQ(a.response, 1);
        EXPECT_EQ(std::to_string(a.chosen.load()), c.selected);
    }
}

// Enter opens the selected area's form also when the list was opened to choose; a double click
// chooses.
TEST(Areas, EnterOpensTheFormAlsoInSelectModeAndADoubleClickChooses) {
    AssignmentsOffice office;
    office.area(3, "Revisjon");
    office.area(9, "Regnskap");
    Robot r;
    Answer a;
    startAreas(r, a, 4, 9);
    auto w = r.window("Aktivitetsområder");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.key(list, key::Enter);
    auto f = r.window("Endre aktivitetsområde");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("Nr:")) << "the number of a stored area is never changed";
    EXPECT_EQ(f.get()->focus(), f.find("Beskrivelse:"));
    f.press("Avbryt");
    w = r.window("Aktivitetsområder");
    ASSERT_TRUE(w.ok());
    w.pressDefault();
    ASSERT_TRUE(r.window("Endre aktivitetsområde").ok()) << "Åpne is the default button";
    r.window("Endre aktivitetsområde").press("Avbryt");
    w = r.window("Aktivitetsområder");
    w.key(list, key::DoubleClick);
    r.settle();
    EXPECT_EQ(a.response, 1);
    EXPECT_EQ(a.chosen, 9);
}

// The entry takes three digits while the field holds up to 255: 256 to 999 are refused at the
// entry, never stored cut or wrapped. A number of 0 or a blank description is refused at saving
// with the focus on the field; a number another area has is message 24.
TEST(Areas, TheNumberEntryTakesOnlyWhatTheFieldHoldsAndTheFormChecksItsFields) {
    AssignmentsOffice office;
    office.area(44, "Finnes");
    Robot r;
    r.start([] {
        BRUDDTXT.table().clearRecord();
        GlobalRequest = 1;
        UPDBRUDD();
    });
    auto f = r.window("Nytt aktivitetsområde");
    ASSERT_TRUE(f.ok()) << r.lastError();
    rv::ui::Control* nr = f.find("Nr:");
    for (const char* typed : {"300", "256", "999"}) {
        f.type(nr, typed);
        EXPECT_EQ(f.get()->focus(), nr) << typed;
        EXPECT_EQ(trimmed(shownOf(nr)), "") << typed << ": the entry shows the number it holds, none";
    }
    f.type("Beskrivelse:", "Nytt område").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Felt kan ikke være blankt !");
    m.answer(button::Ok);
    EXPECT_EQ(f.get()->focus(), nr);
    f.type(nr, "255").type("Beskrivelse:", "").press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Felt kan ikke være blankt !");
    m.answer(button::Ok);
    EXPECT_EQ(f.get()->focus(), f.find("Beskrivelse:"));
    f.type(nr, "44").type("Beskrivelse:", "Dobbelt").press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne nye posten medfører et duplikat for nøkkelen:BRU:BRUDD_KEY");
    m.answer(button::Ok);
    EXPECT_EQ(f.get()->focus(), nr);
    f.type(nr, "255").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    std::vector<int> numbers;
    office.each(BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [&] { numbers.push_back(BRU.BRNR); });
    EXPECT_EQ(numbers, (std::vector<int>{44, 255}));
    EXPECT_TRUE(office.stored(BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [] { BRU.BRNR = 255; }));
    EXPECT_EQ(BRU.BRUTEKST.clip(), "Dobbelt");
}

// An area is deleted without looking at the activities that name it: they keep the number, and the
// activity list shows them with an empty area text.
TEST(Areas, AnAreaThatActivitiesNameIsDeletedAndTheyShowNoAreaText) {
    AssignmentsOffice office;
    office.area(3, "Revisjon");
    office.activity(10, "Revisjon", 'T', 3);
    Robot r;
    Answer a;
    startAreas(r, a, 0);
    auto w = r.window("Aktivitetsområder");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Slett");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Bekreft sletting");
    m.answer(button::Ok);
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(listOf(w).column(0).empty());
    w.close();
    r.settle();
    EXPECT_FALSE(office.stored(BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [] { BRU.BRNR = 3; }));

    r.start(TBLAKT);
    auto activities = r.window("Aktiviteter");
    ASSERT_TRUE(activities.ok()) << r.lastError();
    ShownList list = listOf(activities);
    EXPECT_EQ(list.column(0), std::vector<std::string>{"10"});
    EXPECT_EQ(list.column(2), std::vector<std::string>{"3"});
    EXPECT_EQ(list.column(3), std::vector<std::string>{""});
    activities.close();
}

}  // namespace
}  // namespace rvassignments::testing
