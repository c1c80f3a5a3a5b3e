// The employee browse: its orders and the status choice, the own employee only at the lower
// access level, the per-row buttons and their hand-overs, the frame's events, and the navigation
// loop around the card.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/employees/employees.h"
#include "core/employees/tests/employees_office.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "runtime/ui/event.h"

namespace rvemployees::testing {
namespace {

namespace button = rv::ui::button;

// Four active employees, one passive and one without a status; by sort name ANNE, KARI, OLA, PER.
class BrowseOffice : public EmployeesOffice {
public:
    BrowseOffice() {
        employee(31, "Per Olsen", "PER");
        employee(5, "Anne Berg", "ANNE");
        employee(40, "Siri Passiv", "SIRI", "P");
        employee(41, "Uten Status", "UTEN", "");
    }
};

class EmployeeBrowse : public ::testing::Test {
protected:
    BrowseOffice o;
    Robot r;

    Robot::WindowRef open() {
        r.start(TBLANSATT);
        return window(r, "Personaloversikt....");
    }
};

// Both orders with both status choices; a blank status shows under neither. At level 1 only the
// own employee, in either order, and nothing when the own employee is of the other status.
TEST_F(EmployeeBrowse, TheOrdersTheStatusAndTheOwnEmployeeAtLevelOne) {
    const struct {
        int level;
        const char* tab;
        const char* status;
        V numbers;
    } cases[] = {
        {2, "Navn", "Aktive", {"5", "12", "20", "31"}},
        {2, "Nr", "Aktive", {"5", "12", "20", "31"}},
        {2, "Navn", "Passive", {"40"}},
        {1, "Navn", "Aktive", {"20"}},
        {1, "Nr", "Aktive", {"20"}},
        {1, "Nr", "Passive", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + c.tab + "/" + c.status);
        rvframe::LOGNIVA = static_cast<uint8_t>(c.level);
        auto w = open();
        ASSERT_TRUE(w.ok());
        w.chooseTab(c.tab);
        w.choose(c.status);
        EXPECT_EQ(w.cells(listOf(w), 1), c.numbers);
        {
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(static_cast<rv::ui::List*>(listOf(w))->fixedColumns(), 4);
        }
        w.close();
        r.settle();
    }
}

// The frame is told as the list opens and as it closes.
TEST_F(EmployeeBrowse, TheFrameIsToldOfTheListsStartAndEnd) {
    rvframe::testing::FrameEvents frame(r);
    auto w = open();
    ASSERT_TRUE(w.ok());
    w.close();
    r.settle();
    EXPECT_EQ(frame.told(), (std::vector<int>{1045, 1046}));
}

// The object buttons follow the row; the mail button needs an address; the conflict search gets
// the employee's values and the stamp is written over the stored employee before it runs.
TEST_F(EmployeeBrowse, ThePerRowButtonsAndTheConflictStamp) {
    o.object(700, "Anne Berg");
    o.change(5, [] {
        ANS.OBJ_ID = 700;
        ANS.ANSEMAIL = "anne@kontor.no";
        ANS.ANSTLF = "22334455";
    });
    std::string kind, name, phone;
    long own = 0, object = 0;
    StandIn search("KONFLIKT_SOK_VIS", [&] {
        GlobalResponse = 1;  // ran to its end
        kind = GLO.TMP_S2.clip();
        own = static_cast<long>(rv::Dec(GLO.TMP_ID_2).toInt());
        object = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
        name = GLO.TMP_S40.clip();
        phone = GLO.TMP_S20.clip();
    });
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(w.visible("&Objekt"));
    EXPECT_FALSE(w.visible("N&ytt objekt"));
    EXPECT_TRUE(w.enabled(byTip(w, "Send e-post")));
    w.chooseRow(listOf(w), 2);
    EXPECT_FALSE(w.visible("&Objekt"));
    EXPECT_TRUE(w.visible("N&ytt objekt"));
    EXPECT_FALSE(w.enabled(byTip(w, "Send e-post")));
    w.chooseRow(listOf(w), 1);
    w.press("Konfl&ikt");
    r.settle();
    EXPECT_EQ(kind, "AN");
    EXPECT_EQ(own, 5);
    EXPECT_EQ(object, 700);
    EXPECT_EQ(name, "Anne Berg");
    EXPECT_EQ(phone, "22334455");
    w.close();
    r.settle();
    ASSERT_TRUE(o.stored(5));
    EXPECT_EQ(ANS.KONFLIKT_AV, 20);
    EXPECT_NE(ANS.KONFLIKT_DATO, 0);
}

// "Budsjett" hands the employee to the budget lines; on an empty list it does nothing, and
// without the budget library the hand-over is cleared after the notice.
TEST_F(EmployeeBrowse, TheBudgetButton) {
    long handed = -1;
    {
        StandIn budget("TBLBUDLIN", [&] { handed = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt()); });
        auto w = open();
        ASSERT_TRUE(w.ok());
        w.press(byTip(w, "Budsjett"));
        r.settle();
        EXPECT_EQ(handed, 5);
        w.close();
        r.settle();
    }
    rvframe::LOGNIVA = 1;
    o.change(20, [] { ANS.ANSAKTIV = "P"; });
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.cells(listOf(w), 1), V{});
    w.press(byTip(w, "Budsjett"));
    r.settle();
    EXPECT_FALSE(r.messagePending());
    w.close();
    r.settle();
    rvframe::LOGNIVA = 2;
    o.change(20, [] { ANS.ANSAKTIV = "A"; });
    auto w2 = open();
    ASSERT_TRUE(w2.ok());
    w2.press(byTip(w2, "Budsjett"));
    EXPECT_EQ(answerNext(r, button::Ok), rvint::kNotAvailable);
    EXPECT_EQ(static_cast<long>(rv::Dec(GLO.TMP_ID).toInt()), 0);
    w2.close();
    r.settle();
}

// The navigation loop around a form: each VCRRequest the form leaves moves the highlight (or makes
// a new record) and calls the form again, until it leaves 0. The list has one row a page, so the
// page steps are row steps too.
TEST_F(EmployeeBrowse, EveryNavigationRequestOfTheLoop) {
    using namespace rvforms;
    const struct {
        int request;
        std::vector<long> vcr;  // what the form leaves at each call (the last is 0)
        std::vector<long> seen;  // the employee in the buffer at each call (0: a cleared record)
        std::vector<int> requests;
    } cases[] = {
        {2, {2008, 2008, 0}, {5, 12, 20}, {2, 2, 2}},
        {2, {2008, 2009, 0}, {5, 12, 5}, {2, 2, 2}},
        {2, {2004, 2005, 0}, {5, 31, 5}, {2, 2, 2}},
        {2, {2006, 2007, 0}, {5, 12, 5}, {2, 2, 2}},
        {2, {2000, 0}, {5, 0}, {2, 1}},
        {1, {2008, 0}, {0, 0}, {1, 1}},
        {2, {1234, 0}, {5, 5}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + "/" + std::to_string(c.vcr[0]));
        std::vector<long> seen;
        std::vector<int> requests;
        size_t call = 0;
        BrowseDecl b(ANSKART, "navigation", "Navigering");
        b.rows = 1;
        b.tabs = {{"", "ANS:ANSATT_KEY", Locator::None, Stops::Fixed}};
        b.where = "\"ANSAKTIV\" = 'A'";
        b.columns = {{"ANS:ANSATTNR", "Nr", "@n4", 20}};
        b.navigate = true;
        b.form = [&] {
            seen.push_back(ANS.ANSATTNR);
            requests.push_back(static_cast<int>(GlobalRequest));
            VCRRequest = call < c.vcr.size() ? c.vcr[call] : 0;
            ++call;
            GlobalResponse = 2;
        };
        r.start([b] { runBrowse(b); });
        auto w = window(r, "Navigering");
        ASSERT_TRUE(w.ok());
        w.press(c.request == 1 ? "&Ny" : "Å&pne");
        r.settle();
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(requests, c.requests);
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvemployees::testing

namespace rvemployees::testing {
namespace {

// The envelope's thread takes the highlighted employee as it starts.
TEST_F(EmployeeBrowse, TheEnvelopeOfTheHighlightedEmployee) {
    std::atomic<long> printed{0};
    StandIn envelope("RAPKONV1", [&] { printed = rvframe::GLO_Ansatt; });
    auto w = open();
    ASSERT_TRUE(w.ok());
    w.chooseRow(listOf(w), 2);
    w.press(byTip(w, "Skriv konvolutt"));
    r.settle();
    EXPECT_EQ(printed.load(), 12);
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvemployees::testing
