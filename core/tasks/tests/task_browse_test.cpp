// The task list on about twenty tasks with a fixed today: what each mode and each choice lists (the
// record check: a deadline, the methodology rule, the state, the persons by number), the columns,
// the deadline colours, "&Utført" answered No, Yes and Yes on a task another station changed
// meanwhile, the print button by mode with its hand-over, the task form's hand-over and its new
// task primed by mode, and the hand-over taken at the start as the customer card and the
// assignment list give it.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/tasks/register.h"
#include "core/tasks/task_browse.h"
#include "core/tasks/tests/methodology_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtasks::browse_test {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::TASKHANDOVER;
using rvframe::testing::addRow;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

constexpr int32_t kToday = 80000;
constexpr long kKari = 12, kPer = 14, kCustomer = kCustomerEmployee;
constexpr int kRed = 0xFF0000, kGrey = 0xC0C0C0;
const Told kQuestion{"Advarsel", "Skal oppgaven merkes som utført?"};

struct T {
    long id;
    const char* name;
    long customer, assignment, methodology, responsible, performer;
    int deadline;  // days from today; kNone for none
    long doneBy = 0, evaluatedBy = 0;
};
constexpr int kNone = -100000;

// Kari (12) and Per (14); a passive employee and one of another role are never offered. Two
// customers, three assignments, a special active, a special inactive and a general methodology.
class TaskOffice {
public:
    TaskOffice() {
        GLO.LogAns = kKari;
        GLO.Bekunde = "Kunde";
        GLO.ReadOnly = 0;
        TASKHANDOVER = {};
        employee(kKari, "Kari Nordmann", "KN", "A", "");
        employee(kPer, "Per Hansen", "PH", "A", "K");
        employee(16, "Ola Passiv", "OP", "P", "");
        employee(18, "Lise Annen", "LA", "A", "X");
        customer(100, "Fjord AS");
        customer(200, "Berg AS");
        assignment(1001, 100, "Revisjon");
        assignment(1002, 100, "Regnskap");
        assignment(2001, 200, "Rådgivning");
        methodology(1, "S", "1");
        methodology(2, "S", "");
        methodology(3, "G", "1");
        for (const T& t : std::vector<T>{
                 {1, "Alfa", 100, 1001, 0, kKari, kPer, 5},
                 {2, "Beta", 100, 1001, 1, kKari, kKari, 1},
                 {3, "Gamma", 100, 1001, 2, kKari, kKari, 1},  // special, not active
                 {4, "Delta", 100, 1001, 3, kKari, kKari, 1},  // general
                 {5, "Epsilon", 100, 0, 0, kPer, kCustomer, -1},
                 {6, "Zeta", 100, 1002, 0, 0, kKari, 3},
                 {7, "Eta", 200, 2001, 0, kCustomer, kPer, 10},
                 {8, "Theta", 0, 0, 0, kKari, kKari, 2},
                 {9, "Iota", 100, 1001, 0, kKari, kKari, kNone},  // no deadline
                 {10, "Kappa", 100, 1001, 0, kPer, kKari, 4, kKari},
                 {11, "Lambda", 200, 2001, 0, kPer, kPer, 6, kPer, kKari},
                 {12, "My", 0, 0, 9, kKari, kKari, 2},  // its methodology is gone
                 {13, "Xi", 200, 2001, 0, kPer, kKari, 8},
                 {14, "Omikron", 100, 1001, 1, kKari, kPer, 9, kPer},
                 {15, "Pi", 100, 1001, 2, kKari, kPer, 9, kPer},      // done, of the inactive one
                 {16, "Rho", 200, 2001, 3, kPer, kPer, 3},            // general
                 {17, "Sigma", 0, 0, 0, kPer, kPer, kNone, kPer},     // done, no deadline
                 {18, "Tau", 200, 0, 2, kPer, kPer, -3},              // inactive, overdue
                 {19, "Ypsilon", 200, 2001, 1, kPer, kPer, kNone}})  // no deadline
            task(t);
    }

    static void employee(long n, const char* name, const char* shortName, const char* active, const char* role) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = n;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = shortName;
            ANS.ANSAKTIV = active;
            ANS.ANSVROLLE = role;
        });
    }
    static void customer(long n, const char* name) { testing::addCustomer(n, name); }
    static void assignment(long n, long customer, const char* text) { testing::addAssignment(n, customer, text); }
    static void methodology(long id, const char* type, const char* active) { testing::addMethodology(id, type, 0, active); }
    static void task(const T& t) {
        addRow(Task, [&] {
            TAS.ID = t.id;
            TAS.NAVN = t.name;
            TAS.KUNDENR = t.customer;
            TAS.OPPDRAGNR = t.assignment;
            TAS.MET_ID = t.methodology;
            TAS.ANSVNR = t.responsible;
            TAS.AKTIVNR = t.performer;
            TAS.FRISTDATO = t.deadline == kNone ? 0 : kToday + t.deadline;
            TAS.FRISTKL = 100;
            TAS.UTFAV = t.doneBy;
            TAS.EVALAV = t.evaluatedBy;
            Task_Record::Tekst = std::string("Tekst ") + t.name;
        });
    }
    // The task as stored.
    static Task_Record stored(long id) {
        rvint::TableUse use{Task};
        Task.table().clearRecord();
        TAS.ID = id;
        EXPECT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
        return TAS;
    }
    // A change by this thread's connection: another station's.
    static void change(long id, const char* name) {
        rvint::TableUse use{Task};
        Task.table().clearRecord();
        TAS.ID = id;
        ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
        TAS.NAVN = name;
        ASSERT_EQ(Task.table().put(), 0);
    }

private:
    rvframe::testing::Office office_;
};

class TaskBrowse : public ::testing::Test {
protected:
    // The window, started with the hand-over as `handOver` fills it.
    Robot::WindowRef open(std::function<void()> handOver = [] {}) {
        r.start([handOver] {
            handOver();
            GlobalRequest = 0;
            TBLTASK();
        });
        w.emplace(r.window("Oppgaver"));
        return *w;
    }
    void TearDown() override {
        if (w && w->ok() && !r.openWindows().empty()) w->close();
        r.settle();
    }
    rv::ui::Control* list() const { return w->findKind(ControlKind::List); }
    rv::ui::Control* option(int nth) const { return w->findKind(ControlKind::Option, nth); }
    rv::ui::Control* drop(int nth) const { return w->findKind(ControlKind::DropList, nth); }
    V names() const { return w->cells(list(), 0); }
    std::vector<rv::ui::ListRow> rows() const {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(list())->rows();
    }
    rv::ui::Control* printButton() const { return rvframe::testing::byTip(*w, "Skriv ut oppgaveliste"); }

    const rv::FixedNow now{kToday, 4200};
    TaskOffice office;
    Robot r;
    std::optional<Robot::WindowRef> w;
};

void forCustomer(long k) {
    TASKHANDOVER = {};
    TASKHANDOVER.customer = k;
    TASKHANDOVER.taskOrigin = "E";
}
void forAssignment(long n, long k) {
    TASKHANDOVER = {};
    TASKHANDOVER.assignment = n;
    TASKHANDOVER.customer = k;
    TASKHANDOVER.taskOrigin = "E";
}

// Each mode and choice with the tasks it lists, in deadline order. No task without a deadline,
// none of a general, an inactive or a missing methodology is ever listed.
TEST_F(TaskBrowse, EachModeAndChoiceListsTheTasksTheRecordCheckKeeps) {
    struct Case {
        const char* what;
        std::function<void()> handOver;
        const char* vis;  // "Vis" choice, "" as it starts
        bool evaluatedOnly;
        int responsible, performer;  // -1 "Alle"; 0 "En" with none chosen; n the nth name
        V shown;
    };
    const std::vector<Case> cases = {
        {"all", [] {}, "", false, -1, -1, {"Epsilon", "Beta", "Theta", "Zeta", "Alfa", "Xi", "Eta"}},
        {"all, every state", [] {}, "Alle", false, -1, -1,
         {"Epsilon", "Beta", "Theta", "Zeta", "Kappa", "Alfa", "Lambda", "Xi", "Omikron", "Eta"}},
        {"done", [] {}, "Utførte", false, -1, -1, {"Kappa", "Lambda", "Omikron"}},
        {"done and evaluated", [] {}, "Utførte", true, -1, -1, {"Lambda"}},
        {"evaluated ticked, then every state", [] {}, "Alle*", true, -1, -1,
         {"Epsilon", "Beta", "Theta", "Zeta", "Kappa", "Alfa", "Lambda", "Xi", "Omikron", "Eta"}},
        {"customer", [] { forCustomer(100); }, "", false, -1, -1, {"Epsilon", "Beta", "Zeta", "Alfa"}},
        {"customer, every state", [] { forCustomer(100); }, "Alle", false, -1, -1,
         {"Epsilon", "Beta", "Zeta", "Kappa", "Alfa", "Omikron"}},
        {"assignment", [] { forAssignment(1001, 100); }, "", false, -1, -1, {"Beta", "Alfa"}},
        {"assignment, done", [] { forAssignment(1001, 100); }, "Utførte", false, -1, -1, {"Kappa", "Omikron"}},
        {"responsible, none chosen", [] {}, "", false, 0, -1, {"Zeta"}},
        {"responsible Kari", [] {}, "", false, 1, -1, {"Beta", "Theta", "Alfa"}},
        {"performer Per", [] {}, "", false, -1, 2, {"Alfa", "Eta"}},
        {"responsible Per and performer Kari", [] {}, "Alle", false, 2, 1, {"Kappa", "Xi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.handOver);
        ASSERT_TRUE(w->ok()) << r.lastError();
        const std::string vis = c.vis;
        if (vis == "Alle*") {
            w->choose(option(1), "Utførte");
            w->tick("Kun evaluerte", true);
            w->choose(option(1), "Alle");
            EXPECT_FALSE(w->visible("Kun evaluerte"));
        } else if (!vis.empty()) {
            w->choose(option(1), vis);
            EXPECT_EQ(w->visible("Kun evaluerte"), vis == "Utførte");
            if (c.evaluatedOnly) w->tick("Kun evaluerte", true);
        }
        EXPECT_FALSE(w->enabled(drop(1)));
        if (c.responsible >= 0) {
            w->choose(option(2), "En");
            EXPECT_TRUE(w->enabled(drop(1)));
            if (c.responsible > 0) w->chooseRow(drop(1), c.responsible);
        }
        if (c.performer >= 0) {
            w->choose(option(3), "En");
            if (c.performer > 0) w->chooseRow(drop(2), c.performer);
        }
        EXPECT_EQ(names(), c.shown);
        EXPECT_FALSE(r.messagePending()) << r.nextMessage().text();
        w->close();
        r.settle();
    }
}

// The columns: the responsible through the employees (the customer's number blank), the performer
// by short name or the office's word for customer in capitals, the deadline, customer and
// assignment; the offered employees are the active ones of the roles K, O and none.
TEST_F(TaskBrowse, TheColumnsAndTheEmployeesOffered) {
    open();
    ASSERT_TRUE(w->ok()) << r.lastError();
    EXPECT_EQ(w->cells(list(), 1), (V{"PH", "KN", "KN", "", "KN", "PH", ""}));
    EXPECT_EQ(w->cells(list(), 2), (V{"KUNDE", "KN", "KN", "KN", "PH", "KN", "PH"}));
    EXPECT_EQ(w->cells(list(), 3)[0], rv::format(rv::Dec(kToday - 1), "@D6.B"));
    EXPECT_EQ(w->cells(list(), 4), (V{"Fjord AS", "Fjord AS", "", "Fjord AS", "Fjord AS", "Berg AS", "Berg AS"}));
    EXPECT_EQ(w->cells(list(), 5), (V{"", "Revisjon", "", "Regnskap", "Revisjon", "Rådgivning", "Rådgivning"}));
    // The highlighted task's text and methodology below the list.
    w->chooseRow(list(), 2);
    EXPECT_EQ(w->shown(w->findKind(ControlKind::Text)), "Tekst Beta");
    EXPECT_EQ(w->shown(w->findKind(ControlKind::Entry, 1)), "Metodikk 1");
    w->chooseRow(list(), 1);
    EXPECT_EQ(w->shown(w->findKind(ControlKind::Text)), "Tekst Epsilon");
    EXPECT_EQ(w->shown(w->findKind(ControlKind::Entry, 1)), "");
    rv::RuntimeLock::Hold lock;
    V offered;
    for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(drop(1))->rows()) offered.push_back(row.columns[0]);
    EXPECT_EQ(offered, (V{"Kari Nordmann", "Per Hansen"}));
}

// A deadline up to today + 2 is red (overdue too) with a light grey selected background; today + 3
// is not.
TEST_F(TaskBrowse, DeadlinesDueWithinTwoDaysAreRed) {
    open();
    ASSERT_TRUE(w->ok()) << r.lastError();
    ASSERT_EQ(names(), (V{"Epsilon", "Beta", "Theta", "Zeta", "Alfa", "Xi", "Eta"}));
    const std::vector<rv::ui::ListRow> shown = rows();
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(names()[i]);
        const bool due = i < 3;  // -1, +1, +2
        const rv::ui::ListRow& row = shown[i];
        EXPECT_EQ(row.cellFg.size() > 3 ? row.cellFg[3] : rv::ui::kNoColor, due ? kRed : rv::ui::kNoColor);
        EXPECT_EQ(row.selectedBg, due ? kGrey : rv::ui::kNoColor);
        if (row.cellFg.size() > 0) {
            EXPECT_EQ(row.cellFg[0], rv::ui::kNoColor);
        }
    }
}

// "&Utført": No writes nothing; Yes stamps the user, today and the clock and the task leaves
// "Uferdige"; Yes on a task another station changed while the question was shown is told (message
// 15) and writes nothing. The button is disabled on a task already done; the read-only user is told;
// a task deleted meanwhile is told by its error number.
TEST_F(TaskBrowse, MarkingDone) {
    for (const char* c : {"no", "changed", "yes"}) {
        SCOPED_TRACE(c);
        const std::string mode = c;
        open([] { forAssignment(1001, 100); });
        ASSERT_TRUE(w->ok()) << r.lastError();
        const std::string before = mode == "yes" ? "Alfa endret" : "Alfa";
        ASSERT_EQ(names(), (V{"Beta", before}));
        w->chooseRow(list(), 2);
        w->press("&Utført");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ((Told{m.caption(), m.text()}), kQuestion);
        EXPECT_EQ(m.icon(), rv::ui::Icon::Question);
        if (mode == "changed") TaskOffice::change(1, "Alfa endret");
        m.answer(mode == "no" ? button::No : button::Yes);
        if (mode == "changed") {
            auto told = answer(r, {button::Ok});
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text, "Denne posten har blitt endret av en annen bruker.");
        }
        r.settle();
        const Task_Record t = TaskOffice::stored(1);
        EXPECT_EQ(t.UTFAV, mode == "yes" ? kKari : 0);
        EXPECT_EQ(t.UTFDATO, mode == "yes" ? kToday : 0);
        EXPECT_EQ(t.UTFKL, mode == "yes" ? 4200 : 0);
        EXPECT_EQ(t.NAVN.clip(), mode == "no" ? "Alfa" : "Alfa endret");
        EXPECT_EQ(names(), mode == "yes" ? V{"Beta"} : (V{"Beta", mode == "no" ? "Alfa" : "Alfa endret"}));
        w->close();
        r.settle();
    }
    open([] { forAssignment(1001, 100); });
    w->choose(option(1), "Utførte");
    ASSERT_EQ(names(), (V{"Kappa", "Alfa endret", "Omikron"}));
    EXPECT_FALSE(w->enabled("&Utført")) << "already done";
    w->choose(option(1), "Uferdige");
    EXPECT_TRUE(w->enabled("&Utført"));
    GLO.ReadOnly = 1;
    w->press("&Utført");
    auto told = answer(r, {button::Ok});
    GLO.ReadOnly = 0;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(TaskOffice::stored(2).UTFAV, 0);
    w->close();
    r.settle();

    // A task another station deleted while the question was shown: its error is told, nothing added.
    open([] { forAssignment(1001, 100); });
    ASSERT_EQ(names(), (V{"Beta"}));
    w->press("&Utført");
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    {
        rvint::TableUse use{Task};
        Task.table().clearRecord();
        TAS.ID = 2;
        ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
        ASSERT_EQ(Task.table().erase(), 0);
    }
    q.answer(button::Yes);
    told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "");
    EXPECT_EQ(told[0].text.rfind("Feilnummer : ", 0), 0u) << told[0].text;
    r.settle();
    EXPECT_FALSE(rvframe::testing::storedRecord(Task, Task_Fields::ID_Key, [] { TAS.ID = 2; }));
}

// The print button is there for an assignment only; it hands the assignment, its customer and the
// list's choices to the task report (told as not available while there is none).
TEST_F(TaskBrowse, ThePrintButtonForAnAssignmentOnly) {
    for (auto handOver : std::vector<std::function<void()>>{[] {}, [] { forCustomer(100); }}) {
        open(handOver);
        ASSERT_TRUE(w->ok()) << r.lastError();
        EXPECT_FALSE(w->visible(printButton()));
        w->close();
        r.settle();
    }
    open([] { forAssignment(1001, 100); });
    ASSERT_TRUE(w->visible(printButton()));
    w->press(printButton());
    auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, rvint::kNotAvailable);
    r.settle();

    std::string seen;
    rv::testing::StandIn report("RAPTASWIN", [&] {
        seen = rv::Dec(TASKHANDOVER.assignment).toString() + "/" + std::to_string(TASKHANDOVER.customer) + "/" +
               std::to_string(TASKHANDOVER.employee) + " " + rvframe::TMP_S1.clip() + " " +
               rv::Dec(GLO.TMP_ID).toString() + " " + rv::Dec(GLO.TMP_ID_1).toString();
    });
    w->choose(option(1), "Alle");
    w->choose(option(3), "En");
    w->chooseRow(drop(2), 2);
    w->press(printButton());
    r.settle();
    EXPECT_EQ(seen, "1001/100/0 A 0 14");
}

// A task marked done under "Uferdige" leaves the list: the row that took its place is highlighted,
// and after the last row the one now last.
TEST_F(TaskBrowse, MarkingDoneHighlightsTheRowInItsPlace) {
    open();
    ASSERT_TRUE(w->ok()) << r.lastError();
    ASSERT_EQ(names(), (V{"Epsilon", "Beta", "Theta", "Zeta", "Alfa", "Xi", "Eta"}));
    const auto markDone = [&](int row) {
        w->chooseRow(list(), row);
        w->press("&Utført");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        m.answer(button::Yes);
        r.settle();
    };
    markDone(2);
    EXPECT_EQ(names(), (V{"Epsilon", "Theta", "Zeta", "Alfa", "Xi", "Eta"}));
    EXPECT_EQ(w->selectedCell(list()), "Theta");
    EXPECT_EQ(w->shown(w->findKind(ControlKind::Text)), "Tekst Theta");
    markDone(6);
    EXPECT_EQ(w->selectedCell(list()), "Xi");
    w->close();
    r.settle();
}

// The print-out reads tasks on the browse's thread: "&Utført" afterwards still marks the task
// highlighted in the list, not the last one the print-out read.
TEST_F(TaskBrowse, MarkingDoneAfterAPrintMarksTheHighlightedTask) {
    rv::testing::StandIn report("RAPTASWIN", [] {
        TAS.ID = 2;
        Task.table().get(Task_Fields::ID_Key);
    });
    open([] { forAssignment(1001, 100); });
    ASSERT_TRUE(w->ok()) << r.lastError();
    ASSERT_EQ(names(), (V{"Beta", "Alfa"}));
    w->chooseRow(list(), 2);
    w->press(printButton());
    r.settle();
    w->press("&Utført");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(button::Yes);
    r.settle();
    EXPECT_EQ(TaskOffice::stored(1).UTFAV, kKari) << "Alfa, highlighted";
    EXPECT_EQ(TaskOffice::stored(2).UTFAV, 0) << "Beta, read by the print-out";
    w->close();
    r.settle();
}

// Ny, Åpne and Slett call the task form by name with the context handed back before every call,
// the caller mark "E" on an insert only, and a new task primed by the mode: an assignment's with its
// number, a customer's with its customer, one of the whole list with neither.
TEST_F(TaskBrowse, TheTaskFormGetsTheContextAndANewTaskPrimedByMode) {
    std::vector<std::string> calls;
    std::mutex m;
    rv::testing::StandIn form("UPDTAS", [&] {
        std::lock_guard lk(m);
        calls.push_back(std::to_string(GlobalRequest) + ": " + rv::Dec(TASKHANDOVER.assignment).toString() + "/" +
                        std::to_string(TASKHANDOVER.customer) + " " + TASKHANDOVER.taskOrigin.clip() + " task " +
                        rv::Dec(TAS.OPPDRAGNR).toString() + "/" + std::to_string(TAS.KUNDENR) + " " + TAS.NAVN.clip());
        TASKHANDOVER = {};  // the form takes it
        GlobalResponse = 2;
    });
    struct Case {
        std::function<void()> handOver;
        V calls;
    } cases[] = {
        {[] { forAssignment(1001, 100); }, {"1: 1001/100 E task 1001/0 ", "2: 1001/100  task 1001/100 Beta", "3: 1001/100  task 1001/100 Beta"}},
        {[] { forCustomer(100); }, {"1: 0/100 E task 0/100 ", "2: 0/100  task 0/100 Epsilon", "3: 0/100  task 0/100 Epsilon"}},
        {[] {}, {"1: 0/0 E task 0/0 ", "2: 0/0  task 0/100 Epsilon", "3: 0/0  task 0/100 Epsilon"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        open(c.handOver);
        ASSERT_TRUE(w->ok()) << r.lastError();
        w->press("&Ny");
        r.settle();
        w->press("Å&pne");
        r.settle();
        w->press("&Slett");
        r.settle();
        std::lock_guard lk(m);
        EXPECT_EQ(calls, c.calls);
        w->close();
        r.settle();
    }
}

// The hand-over is taken and cleared as the list starts, on a thread of its own as the customer
// card and the assignment list start it: the customer's tasks, then the assignment's; a second
// list started without a fresh hand-over lists all.
TEST_F(TaskBrowse, TheHandOverIsTakenAtTheStart) {
    registerProcedures();
    r.start([] {
        forCustomer(100);  // as the customer card fills it
        rvframe::startWithHandOver("TBLTASK");
    });
    w.emplace(r.window("Oppgaver"));
    ASSERT_TRUE(w->ok()) << r.lastError();
    EXPECT_EQ(names(), (V{"Epsilon", "Beta", "Zeta", "Alfa"}));
    EXPECT_EQ(TASKHANDOVER.customer, 0);
    EXPECT_EQ(TASKHANDOVER.taskOrigin.clip(), "E") << "the task form's to take";
    w->close();
    r.settle();

    r.start([] {
        forAssignment(2001, 200);  // as the assignment list fills it
        rvframe::startWithHandOver("TBLTASK");
    });
    w.emplace(r.window("Oppgaver"));
    ASSERT_TRUE(w->ok()) << r.lastError();
    EXPECT_EQ(names(), (V{"Xi", "Eta"}));
    EXPECT_TRUE(rv::Dec(TASKHANDOVER.assignment).isZero());
    EXPECT_TRUE(w->visible(printButton()));
    w->close();
    r.settle();

    r.start([] { rvframe::startWithHandOver("TBLTASK"); });
    w.emplace(r.window("Oppgaver"));
    ASSERT_TRUE(w->ok()) << r.lastError();
    EXPECT_EQ(names(), (V{"Epsilon", "Beta", "Theta", "Zeta", "Alfa", "Xi", "Eta"}));
    EXPECT_FALSE(w->visible(printButton()));
}

}  // namespace
}  // namespace rvtasks::browse_test
