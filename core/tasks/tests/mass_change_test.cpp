// The mass change of tasks: the new values in their order on one task, the pass as a table over one
// methodology (node levels with and without sub-levels, limits, a done task, deletes taking the
// links), a task changed by another station between the selection and the writes, a process killed
// and a write failing half-way (nothing changed), and the wizard: its tab steps for both actions,
// the limit checks with their focus, the controls by type and level, the read-only and non-owner
// refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/tasks/mass_change.h"
#include "core/tasks/register.h"
#include "core/tasks/rules.h"
#include "core/tasks/tests/methodology_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtasks::mass_test {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using Ids = std::vector<long>;
using rvtasks::testing::addHeading;
using rvtasks::testing::addMethodology;
using rvtasks::testing::addTaskLinks;
namespace button = rv::ui::button;

// The fixture's clock stands on this day, and deadlines and limits are offsets from it: kToday + 5
// is day 60005.
constexpr int32_t kToday = 60000;

// One row of the fixture's task table. Rows that leave out doneBy are open tasks; 106 is the one
// row that sets it.
struct T {
    long id;
    NodePath at;
    int phase;
    long deadline;  // 0 none
    long doneBy = 0;
};

// The user 12 owns special methodology 1 (headings 11, 21 under it, 31 under 21) and general
// methodology 2; methodology 3 is another's. Tasks at every node, task 104 with a template and a
// document link.
class MassOffice : public rvframe::testing::Office {
public:
    // Holds day and time still while the office lives, so stamps such as ENDRETDATO and ENDRETKL
    // can be compared with exact values, here 60000 and 100.
    rv::FixedNow now{kToday, 100};
    MassOffice() {
        // The user decides two things in these tests: which methodologies may be changed (12 is
        // responsible for 1 and 2, not 3) and which number ENDRETAV receives.
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        GLO.Bekunde = "Klient";
        // The hand-over is global, so a node left there by an earlier test is dropped before this
        // one starts.
        rvframe::TASKHANDOVER = {};
        rvframe::testing::addEmployee(12, "Ola Hansen");
        rvframe::testing::addEmployee(13, "Kari Nilsen");
        methodology(1, "S", 12);
        methodology(2, "G", 12);
        methodology(3, "S", 13);
        heading(TaskN1, 11, 1, 0);
        heading(TaskN2, 21, 1, 11);
        heading(TaskN3, 31, 1, 21);
        // Phases and deadlines are spread so that each limit splits the tasks: 103, with phase 6
        // and a deadline 50 days ahead, lies outside both the phase and the deadline limit used
        // below, while 101 has neither phase nor deadline.
        for (const T& t : std::vector<T>{{101, {1, 0, 0, 0}, 0, 0},
                                         {102, {1, 11, 0, 0}, 3, kToday + 5},
                                         {103, {1, 11, 0, 0}, 6, kToday + 50},
                                         {104, {1, 11, 21, 0}, 5, 0},
                                         {105, {1, 11, 21, 31}, 4, kToday + 5},
                                         {106, {1, 11, 0, 0}, 4, kToday + 5, 13},  // done
                                         {201, {2, 0, 0, 0}, 0, 0},
                                         {301, {3, 0, 0, 0}, 0, 0}})
            addRow(Task, [&] {
                TAS.ID = t.id;
                TAS.MET_ID = t.at.methodology;
                TAS.TN1_ID = t.at.level1;
                TAS.TN2_ID = t.at.level2;
                TAS.TN3_ID = t.at.level3;
                TAS.NAVN = "Oppgave " + std::to_string(t.id);
                TAS.FASE = t.phase;
                TAS.FRISTDATO = t.deadline;
                TAS.UTFAV = t.doneBy;
                // Task 102 alone belongs to 13, which makes it the single hit of the limit on the
                // responsible. AKTIVNR is not set here, so a limit on the performer finds nobody.
                TAS.ANSVNR = t.id == 102 ? 13 : 12;
                // The marker for an untouched task: changed() reports a task as soon as this
                // budget differs from 2. A new fixture task needs the same value, or it counts as
                // changed from the start.
                TAS.BMENGDE1 = rv::Dec(2);
            });
        addTaskLinks(104, 1);
    }
    void methodology(int id, const char* type, long responsible) { addMethodology(id, type, responsible); }
    void heading(const rv::storage::TableRef& table, int id, int met, int parent) { addHeading(table, id, met, parent); }
    // The ids of a table's records (optionally those whose field differs from its fixture value).
    static Ids ids(const rv::storage::TableRef& table, const char* field = nullptr) {
        Ids out;
        rvframe::testing::eachRecord(table, 0, [&] {
            auto& t = table.table();
            // With a field given, a record still holding 2 there is skipped; without one, every
            // record's id is collected.
            if (field && rvforms::fieldNumber(t, t.def().fieldIndex(field)) == rv::Dec(2)) return;
            out.push_back(static_cast<long>(rvforms::fieldNumber(t, t.def().fieldIndex("ID")).toInt()));
        });
        return out;
    }
    // The tasks changed: those whose budget is no longer 2.
    static Ids changed() { return ids(Task, "BMENGDE1"); }
};

// The pass on a procedure thread, with what it told.
struct Pass {
    MassResult result;
    std::vector<Told> told;
};
// Runs the pass beside the test, answers its messages with Ok so that it can go on, and hands back
// the result with the messages in their order. The callback `selected` is passed on to
// runMassChange, which calls it once the selection is read and before it writes.
Pass pass(const MassChange& c, std::function<void()> selected = {}) {
    Robot r;
    // Atomic because the procedure stores it from its own thread; it stays -1 until runMassChange
    // has returned.
    std::atomic<int> result{-1};
    r.start([&] { result = static_cast<int>(runMassChange(c, selected)); });
    std::vector<Told> told;
    while (r.messagePending()) {
        auto m = r.nextMessage();
        told.push_back({m.caption(), m.text()});
        m.answer(button::Ok);
    }
    // The result may be loaded only after this, since the procedure can still be working when the
    // last message has been answered.
    r.settle();
    return {static_cast<MassResult>(result.load()), told};
}

// Adds 1 to the first budget quantity, so a task that is taken goes from 2 to 3 and shows up in
// changed(). Sub-levels and limits keep their defaults; a test sets the ones it needs.
MassChange budgetUp(NodePath node) {
    MassChange c;
    c.node = node;
    c.quantity1 = rv::Dec(1);
    c.budget = 'A';
    return c;
}

TEST(MassChange, NewValuesInTheirOrder) {
    MassOffice office;
    // applyMassChange works on the record buffer TAS, so these cases store no task: `stored` fills
    // the buffer, `choose` the change, and `expect` reads the buffer afterwards.
    struct Case {
        const char* what;
        bool general;
        std::function<void(MassChange&)> choose;
        std::function<void()> stored;  // the task before
        std::function<void()> expect;
        // What applyMassChange must return: false when the values chosen leave the task as it was,
        // as with days given to a task without a deadline.
        bool applied = true;
    } cases[] = {
        {"nothing given", false, [](MassChange&) {}, [] {}, [] { EXPECT_EQ(TAS.ENDRETAV, 0); }, false},
        {"reduce below 0", false, [](MassChange& c) { c.quantity1 = rv::Dec(3), c.budget = 'R'; }, [] { TAS.BMENGDE1 = rv::Dec(2); },
         [] { EXPECT_EQ(rv::Dec(TAS.BMENGDE1), rv::Dec(0)); }},
        {"add", false, [](MassChange& c) { c.amount2 = rv::Dec(3), c.budget = 'A'; }, [] { TAS.BBELOP2 = rv::Dec(2); },
         [] { EXPECT_EQ(rv::Dec(TAS.BBELOP2), rv::Dec(5)); }},
        {"replace, 0 unchanged", false, [](MassChange& c) { c.quantity2 = rv::Dec::fromUnits(150, 2); },
         [] { TAS.BMENGDE1 = rv::Dec(2), TAS.BMENGDE2 = rv::Dec(9); },
         [] { EXPECT_EQ(rv::Dec(TAS.BMENGDE2), rv::Dec::fromUnits(150, 2));
             // Without a budget letter a given value replaces the old one, and 0 means not given:
             // the second quantity goes from 9 to 1.50 while the first keeps its 2.
             EXPECT_EQ(rv::Dec(TAS.BMENGDE1), rv::Dec(2)); }},
        {"days on a special deadline", false, [](MassChange& c) { c.days = -10; }, [] { TAS.FRISTDATO = kToday + 5; },
         [] { EXPECT_EQ(TAS.FRISTDATO, kToday - 5); }},
        {"days keep no deadline", false, [](MassChange& c) { c.days = 10; }, [] { TAS.FRISTDATO = 0; },
         [] { EXPECT_EQ(TAS.FRISTDATO, 0); }, false},
        {"days clamped at 0 (general)", true, [](MassChange& c) { c.days = -10; }, [] { TAS.STARTKL = 7; },
         [] { EXPECT_EQ(TAS.STARTKL, 0); }},
        {"days on a general day count", true, [](MassChange& c) { c.days = -10; }, [] { TAS.STARTKL = 12; },
         [] { EXPECT_EQ(TAS.STARTKL, 2); }},
        {"a new date before days", false, [](MassChange& c) { c.days = 3, c.deadline = kToday + 30; }, [] { TAS.FRISTDATO = kToday; },
         [] { EXPECT_EQ(TAS.FRISTDATO, kToday + 30); }},
        {"key task and internal no", false, [](MassChange& c) { c.keyTask = 'N', c.internal = 'N'; },
         [] { TAS.KRITISK = "1", TAS.BRUK = "1"; }, [] { EXPECT_EQ(TAS.KRITISK.clip(), "");
             // "No" is stored differently in the two fields: KRITISK becomes empty, BRUK becomes
             // "0".
             EXPECT_EQ(TAS.BRUK.clip(), "0"); }},
        {"key task, internal and priority", false, [](MassChange& c) { c.keyTask = 'J', c.internal = 'J', c.priority = 'H'; }, [] {},
         [] { EXPECT_EQ(TAS.KRITISK.clip(), "1");
             EXPECT_EQ(TAS.BRUK.clip(), "1");
             EXPECT_EQ(TAS.PRIORITET.clip(), "H"); }},
        {"codes, people, phase, done", false,
         [](MassChange& c) {
             c.sort = "A1", c.category = 4, c.responsible = 13, c.performer = kCustomerEmployee, c.type2 = "T2", c.phase = 7,
             c.doneBy = 13;
         },
         [] {},
         [] {
             EXPECT_EQ(TAS.SORT.clip(), "A1");
             EXPECT_EQ(TAS.TKA_ID, 4);
             EXPECT_EQ(TAS.ANSVNR, 13);
             EXPECT_EQ(TAS.AKTIVNR, kCustomerEmployee);
             EXPECT_EQ(TAS.TTY2_NR.clip(), "T2");
             // The second type code was chosen alone, so the first must stay empty.
             EXPECT_EQ(TAS.TTY1_NR.clip(), "");
             EXPECT_EQ(TAS.FASE, 7);
             EXPECT_EQ(TAS.UTFAV, 13);
             // The change gives no done date; it comes from the clock together with UTFAV.
             EXPECT_EQ(TAS.UTFDATO, kToday);
             // The change stamp: the logged-in user 12, not the 13 chosen as responsible, with the
             // fixed day and time.
             EXPECT_EQ(TAS.ENDRETAV, 12);
             EXPECT_EQ(TAS.ENDRETDATO, kToday);
             EXPECT_EQ(TAS.ENDRETKL, 100);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one buffer. Without clearing it, a deadline or budget from the case
        // before would still be there.
        Task.table().clearRecord();
        k.stored();
        MassChange c;
        // The type decides what the days act on. In a special methodology they move the date
        // FRISTDATO: 60005 - 10 = 59995. In a general one they move the day count STARTKL, which
        // stops at 0: 12 - 10 = 2, but 7 - 10 gives 0.
        c.general = k.general;
        k.choose(c);
        EXPECT_EQ(applyMassChange(c), k.applied);
        k.expect();
    }
}

// The pass over the fixture: which tasks each node, level and limit takes.
TEST(MassChange, PassSelectsByNodeSubLevelsLimitsAndNeverADoneTask) {
    struct Case {
        const char* what;
        std::function<void(MassChange&)> choose;
        // The ids expected at budget 3. A task without a phase or deadline passes that limit:
        // phases 3 to 5 take 101 (phase 0) but not 103 (phase 6); deadlines 60000 to 60010 take
        // 101 and 104 (none) but not 103 (60050). Task 106 would fit several cases by node, phase
        // and deadline, but it is done.
        Ids changed;
    } cases[] = {
        {"methodology with sub-levels", [](MassChange&) {}, {101, 102, 103, 104, 105}},
        {"methodology alone", [](MassChange& c) { c.subLevels = false; }, {101}},
        {"level 1 alone", [](MassChange& c) { c.node = {1, 11, 0, 0}, c.subLevels = false; }, {102, 103}},
        {"level 1 with sub-levels", [](MassChange& c) { c.node = {1, 11, 0, 0}; }, {102, 103, 104, 105}},
        {"level 2 alone", [](MassChange& c) { c.node = {1, 11, 21, 0}, c.subLevels = false; }, {104}},
        {"level 3", [](MassChange& c) { c.node = {1, 11, 21, 31}; }, {105}},
        {"phases 3 to 5 and none", [](MassChange& c) { c.phaseLimit = true, c.phaseFrom = 3, c.phaseTo = 5; }, {101, 102, 104, 105}},
        {"deadlines and none", [](MassChange& c) { c.deadlineLimit = true, c.deadlineFrom = kToday, c.deadlineTo = kToday + 10; },
         {101, 102, 104, 105}},
        {"responsible", [](MassChange& c) { c.responsibleLimit = 13; }, {102}},
        {"performer", [](MassChange& c) { c.performerLimit = 13; }, {}},
        {"general methodology", [](MassChange& c) { c.node = {2, 0, 0, 0}; }, {201}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new office for each case, since the pass before has written its budgets.
        MassOffice office;
        // The base is methodology 1 with its sub-levels; `choose` may replace the node or add a
        // limit.
        MassChange c = budgetUp({1, 0, 0, 0});
        k.choose(c);
        const Pass p = pass(c);
        // A selection that finds no task, as with the performer limit, also ends as Done and tells
        // nothing.
        EXPECT_EQ(p.result, MassResult::Done);
        EXPECT_EQ(p.told, std::vector<Told>{});
        // Looks through the whole task table, so a task changed in another methodology would show
        // here too.
        EXPECT_EQ(MassOffice::changed(), k.changed);
    }
}

TEST(MassChange, DeletedTasksTakeTheirLinksAndADoneTaskStays) {
    MassOffice office;
    MassChange c;
    // Heading 11 with its sub-levels covers 102 to 105 and the done 106. Task 101 lies above it,
    // directly under the methodology.
    c.node = {1, 11, 0, 0};
    c.action = 'D';
    c.doneBy = 13;  // "Utført av" chosen too: the done task still stays
    const Pass p = pass(c);
    EXPECT_EQ(p.result, MassResult::Done);
    EXPECT_EQ(MassOffice::ids(Task), (Ids{101, 106, 201, 301}));
    // Both kinds of link hung on task 104, which is among the deleted.
    EXPECT_EQ(MassOffice::ids(TaskMal), Ids{});
    EXPECT_EQ(MassOffice::ids(TaskDok), Ids{});
}

TEST(MassChange, NoNodeOrAnotherOwnersMethodologyWritesNothing) {
    MassOffice office;
    EXPECT_EQ(pass(budgetUp({0, 0, 0, 0})).result, MassResult::NoNode);
    // Methodology 3 belongs to 13 while the user is 12, so the pass stops with a message before
    // any write.
    const Pass p = pass(budgetUp({3, 0, 0, 0}));
    EXPECT_EQ(p.result, MassResult::NotOwner);
    EXPECT_EQ(p.told, (std::vector<Told>{{"MELDING", kNoMethodologyAccess}}));
    EXPECT_EQ(MassOffice::changed(), Ids{});
}

// Another station changes task 104 after the selection was read: the pass rolls back whole.
TEST(MassChange, ATaskChangedByAnotherStationMidPassRollsThePassBack) {
    MassOffice office;
    // This thread's tables are closed before the second process starts, so that each side opens
    // them for itself.
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child station([](rv::storage::testing::Child& self) {
        self.waitForParent();
        rvint::TableUse use{Task};
        Task.table().clearRecord();
        TAS.ID = 104;
        int rc = Task.table().get(Task_Fields::ID_Key);
        // The other station touches SORT, which this pass does not set. A change in an unrelated
        // field is therefore enough to stop the pass, and changed(), which looks at BMENGDE1, is
        // not disturbed.
        TAS.SORT = "Annen";
        if (rc == 0) rc = Task.table().put();
        // Reports 'w' only when both the read and the write went through, so the test cannot go on
        // with an unchanged task 104 unnoticed.
        self.signalParent(rc == 0 ? 'w' : 'f');
    });
    // The callback holds the pass between its selection and its writes until the station has
    // stored its change. This fixes the order: selection read, foreign write, own writes.
    const Pass p = pass(budgetUp({1, 0, 0, 0}), [&] {
        station.signalChild();
        EXPECT_EQ(station.waitForChild(), 'w');
    });
    station.wait();
    EXPECT_EQ(p.result, MassResult::Changed);
    EXPECT_EQ(p.told, (std::vector<Told>{{"MELDING", massChangedText("Oppgave 104")}}));
    // Tasks the pass had written before it came to 104 must be back at 2 as well.
    EXPECT_EQ(MassOffice::changed(), Ids{});
}

TEST(MassChange, AProcessKilledOrAWriteFailingHalfWayChangesNothing) {
    MassOffice office;
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([](rv::storage::testing::Child&) {
        // Methodology 1 has five open tasks, so the count 3 here and 2 further down both fall
        // inside the pass, with some tasks handled and others still to come.
        rv::setFault(kMassWrittenFault, rv::FaultAction::Kill, 3);
        GLO.LogAns = 12;
        MassChange c = budgetUp({1, 0, 0, 0});
        c.action = 'D';
        runMassChange(c);
    });
    // wait() gives -1 for a child that did not end by itself; another value would mean the pass
    // ran past the fault.
    EXPECT_EQ(child.wait(), -1) << "killed";
    EXPECT_EQ(MassOffice::ids(Task).size(), 8u);
    // The link of task 104 still stands, so the deletes of links are undone along with those of
    // tasks.
    EXPECT_EQ(MassOffice::ids(TaskDok), Ids{1});

    rv::setFault(kMassWrittenFault, rv::FaultAction::Fail, 2);
    const Pass p = pass(budgetUp({1, 0, 0, 0}));
    // Cleared before the assertions, because a failing ASSERT leaves the test and the fault would
    // stay on for the next one.
    rv::clearFault(kMassWrittenFault);
    EXPECT_EQ(p.result, MassResult::Failed);
    // The write error is told first, then that nothing was done. The count is asserted because
    // both entries are indexed below.
    ASSERT_EQ(p.told.size(), 2u);
    EXPECT_EQ(p.told[0].caption, "Feil ved oppdatering");
    EXPECT_EQ(p.told[1], (Told{"MELDING", kMassNothingDone}));
    EXPECT_EQ(MassOffice::changed(), Ids{});
}

// ---- the wizard ----

void handOver(NodePath node, const char* type) {
    rvframe::TaskHandOver& h = rvframe::TASKHANDOVER;
    // Call this before each start of the wizard: it takes the context and empties it, so a second
    // start would find no node.
    h = {};
    h.methodology = node.methodology;
    h.heading1 = node.level1;
    h.heading2 = node.level2;
    h.heading3 = node.level3;
    h.methodologyMark = type;
    h.customer = 7;
    h.taskOrigin = "M";
    GLO.TMP_S2 = "E";
}

// Whether the control and every container above it are shown (the tab aside).
bool shownWhole(Robot::WindowRef& w, const char* label) {
    // A control can be hidden through a group around it while its own flag is unset, so the check
    // climbs through the parents.
    for (rv::ui::Control* c = w.find(label); c; c = c->parent())
        if (c->hidden()) return false;
    // A label no control carries skips the loop and gives false here.
    return w.find(label) != nullptr;
}

// The window must have a tab sheet: the control found is used without a check.
int tabShown(Robot::WindowRef& w) { return static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet))->selected(); }

TEST(MassWizard, TabStepsOfBothActions) {
    MassOffice office;
    struct Case {
        const char* action;
        std::vector<const char*> presses;
        // The tab after each press, one entry per press. The ways part after tab 3: a change goes
        // to tab 4, a delete to tab 5, and both meet at 6. Going back takes the same way in
        // reverse.
        std::vector<int> tabs;
    } cases[] = {
        {"Endres", {"Neste", "Neste", "Neste", "Neste", "Tilbake", "Tilbake", "Tilbake"}, {2, 3, 4, 6, 4, 3, 2}},
        {"Slettes", {"Neste", "Neste", "Neste", "Neste", "Tilbake", "Tilbake", "Tilbake"}, {2, 3, 5, 6, 5, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        handOver({1, 0, 0, 0}, "S");
        Robot r;
        r.start(ENDRE_TASWIN);
        auto w = r.window("Endring oppgaver");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(tabShown(w), 1);
        EXPECT_FALSE(w.enabled("<&Tilbake"));
        EXPECT_FALSE(w.visible("&Fullfør"));
        EXPECT_EQ(rvframe::TASKHANDOVER.methodology, 0) << "taken and cleared";
        EXPECT_EQ(GLO.TMP_S2.clip(), "");
        std::vector<int> seen;
        for (size_t i = 0; i < c.presses.size(); ++i) {
            w.press(std::string(c.presses[i]) == "Neste" ? "&Neste>" : "<&Tilbake");
            // The action is chosen on tab 2, after the first press and before the tab is noted, so
            // choosing must not move the wizard by itself.
            if (i == 0) w.choose(c.action);
            seen.push_back(tabShown(w));
            if (seen.back() == 6) {
                EXPECT_TRUE(w.visible("&Fullfør"));
                EXPECT_FALSE(w.visible("&Neste>"));
            }
        }
        EXPECT_EQ(seen, c.tabs);
        w.press("&Avbryt");
        r.settle();
        // Cancelling writes nothing, even after "Slettes" was chosen and the last tab had been
        // reached.
        EXPECT_EQ(MassOffice::ids(Task).size(), 8u);
    }
}

TEST(MassWizard, LimitChecksInOrderWithTheirFocus) {
    MassOffice office;
    handOver({1, 0, 0, 0}, "S");
    Robot r;
    r.start(ENDRE_TASWIN);
    auto w = r.window("Endring oppgaver");
    ASSERT_TRUE(w.ok());
    w.press("&Neste>").press("&Neste>");
    ASSERT_EQ(tabShown(w), 3);
    rv::ui::Window& win = *w.get();
    auto entries = [&](int nth) { return w.findKind(ControlKind::Entry, nth); };
    // The entries of tab 3 after the four names of tab 2: phase from, to, deadline from, to.
    struct Case {
        // The steps build on each other: each one mends the error of the step before and brings in
        // the next, so their order cannot be changed.
        std::function<void()> set;
        const char* text;
        rv::ui::Control* focus;
    } cases[] = {
        {[&] { w.tick("Fase", true).type(entries(5), "6").type(entries(6), "5"); }, " Faser er ikke riktig angitt", entries(5)},
        {[&] { w.type(entries(5), "0").type(entries(6), "5"); }, " Faser må angis", entries(5)},
        {[&] {
             // Phases 1 to 5 are now valid, so the check moves on to the deadlines, where 10.10.30
             // lies after 01.10.30.
             w.type(entries(5), "1");
             w.tick("Fristdato", true).type(entries(7), "10.10.30").type(entries(8), "01.10.30");
         },
         " Frister er ikke riktig angitt", entries(7)},
        {[&] { w.type(entries(7), "").type(entries(8), "01.10.30"); }, " Frister må angis", entries(7)},
        {[&] {
             // From and to are now the same day, which is accepted: the next message is about the
             // responsible.
             w.type(entries(7), "01.10.30");
             w.tick("Ansvarlig", true);
         },
         " Ansvarlig må angis", w.findKind(ControlKind::DropList, 1)},
        {[&] {
             w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
             w.tick("Utførende", true);
         },
         " Utførende må angis", w.findKind(ControlKind::DropList, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.set();
        w.press("&Neste>");
        auto m = r.nextMessage();
        EXPECT_EQ(m.caption(), "MELDING");
        EXPECT_EQ(m.text(), c.text);
        m.answer(button::Ok);
        // Tab and focus are read only once the wizard has dealt with the answer to its message.
        r.settle();
        EXPECT_EQ(tabShown(w), 3);
        EXPECT_EQ(win.focus(), c.focus);
    }
    // With the performer chosen too, no check is left to fail and the wizard leaves tab 3.
    w.chooseRow(w.findKind(ControlKind::DropList, 2), 2).press("&Neste>");
    EXPECT_EQ(tabShown(w), 4);
    w.press("&Avbryt");
    r.settle();
}

// A general methodology's wizard: no people, no new deadline; a level-3 node: no sub-levels. The
// pass through the window changes the node's tasks only.
TEST(MassWizard, ControlsByTypeAndLevelAndThePassFromTheWindow) {
    MassOffice office;
    handOver({2, 0, 0, 0}, "G");
    {
        Robot r;
        r.start(ENDRE_TASWIN);
        auto w = r.window("Endring oppgaver");
        ASSERT_TRUE(w.ok());
        EXPECT_FALSE(shownWhole(w, "Ansvarlig"));
        EXPECT_FALSE(shownWhole(w, "Ny fristdato:"));
        EXPECT_FALSE(shownWhole(w, "Utført av:"));
        // A general methodology moves day counts, a special one dates, and the caption follows:
        // "fristdager" here, "fristdato" in the second window.
        EXPECT_TRUE(shownWhole(w, "Endring fristdager:"));
        EXPECT_TRUE(shownWhole(w, "Sortering:"));
        EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 1)), "Metodikk 2");
        w.press("&Avbryt");
        r.settle();
    }
    handOver({1, 11, 21, 31}, "S");
    Robot r;
    r.start(ENDRE_TASWIN);
    auto w = r.window("Endring oppgaver");
    ASSERT_TRUE(w.ok());
    // A level-3 heading has no level below it, so there is nothing for this choice to include.
    EXPECT_FALSE(w.enabled("&Behandle oppgaver på alle tilhørende undernivåer"));
    EXPECT_TRUE(shownWhole(w, "Endring fristdato:"));
    EXPECT_TRUE(shownWhole(w, "Ny fristdato:"));
    EXPECT_TRUE(shownWhole(w, "Utført av:"));
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 4)), "Overskrift 31");
    // No action is chosen on tab 2 here; the wizard then leads to tab 4, so changing is the
    // default.
    w.press("&Neste>").press("&Neste>").press("&Neste>");
    ASSERT_EQ(tabShown(w), 4);
    w.type(w.findKind(ControlKind::Entry, 9), "Z9");  // Sortering
    w.press("&Neste>");
    ASSERT_EQ(tabShown(w), 6);
    w.press("&Fullfør");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    rvint::TableUse use{Task};
    Task.table().clearRecord();
    TAS.ID = 105;
    ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
    EXPECT_EQ(TAS.SORT.clip(), "Z9");
    EXPECT_EQ(TAS.ENDRETAV, 12);
    // Task 104 sits under heading 21, one level above the chosen node, and must not have received
    // the new sort code.
    TAS.ID = 104;
    ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
    EXPECT_EQ(TAS.SORT.clip(), "");
}

// Tab 4: a typed code is looked up, one not stored opens the picker (its choice taken; cancelled,
// the field empty and focused again); a new date and a day move exclude each other.
TEST(MassWizard, TypeCodesAreLookedUpAndDaysAndDateExcludeEachOther) {
    MassOffice office;
    registerProcedures();
    // This text becomes the title of the picker, by which its window is found below.
    GLOP.F.BETTY1 = "Fagområde";
    GLOP.F.BRUKTTY1 = "1";
    for (auto [code, name] : {std::pair{"K1", "Kontroll"}, std::pair{"K2", "Revisjon"}})
        addRow(TaskTyp1, [&, code, name] { TTY1.NR = code, TTY1.NAVN = name; });
    handOver({1, 0, 0, 0}, "S");
    Robot r;
    r.start(ENDRE_TASWIN);
    auto w = r.window("Endring oppgaver");
    ASSERT_TRUE(w.ok());
    w.press("&Neste>").press("&Neste>").press("&Neste>");
    ASSERT_EQ(tabShown(w), 4);
    rv::ui::Control* code = w.findKind(ControlKind::Entry, 10);
    // A stored code gets its name shown beside it.
    w.type(code, "K1");
    EXPECT_NE(w.find("Kontroll"), nullptr);
    w.type(code, "ZZ");
    auto picker = r.window("Fagområde");
    ASSERT_TRUE(picker.ok()) << r.lastError();
    // The second row is K2; taking it replaces the typed ZZ and brings its name into the window.
    picker.chooseRow(picker.findKind(ControlKind::List), 2).press("&Velg");
    r.settle();
    EXPECT_EQ(w.shown(code), "K2");
    EXPECT_NE(w.find("Revisjon"), nullptr);
    w.type(code, "QQ");
    picker = r.window("Fagområde");
    ASSERT_TRUE(picker.ok()) << r.lastError();
    picker.close();
    r.settle();
    EXPECT_EQ(w.shown(code), "");
    EXPECT_EQ(w.get()->focus(), code);

    rv::ui::Control *days = w.findKind(ControlKind::Entry, 17), *date = w.findKind(ControlKind::Entry, 18);
    w.type(days, "5");
    w.type(date, "01.10.30");
    // Looks for the digit rather than an empty text, so the test does not depend on how an empty
    // day field is shown.
    EXPECT_EQ(w.shown(days).find('5'), std::string::npos) << w.shown(days);
    w.type(days, "-3");
    // An emptied date may still show blanks, so the test looks for anything other than a space.
    EXPECT_EQ(w.shown(date).find_first_not_of(' '), std::string::npos) << w.shown(date);
    w.press("&Avbryt");
    r.settle();
}

TEST(MassWizard, ReadOnlyAndAnotherOwnersMethodologyAreRefusedAtStart) {
    MassOffice office;
    struct Case {
        int readOnly;
        int methodology;
        // Empty for the read-only case: there the test checks that one message comes, not its
        // wording.
        std::string text;
    } cases[] = {{1, 1, ""}, {0, 3, kNoMethodologyAccess}};
    for (const Case& c : cases) {
        GLO.ReadOnly = c.readOnly;
        handOver({c.methodology, 0, 0, 0}, "S");
        Robot r;
        r.start(ENDRE_TASWIN);
        const std::vector<Told> told = answer(r, {button::Ok});
        r.settle();
        ASSERT_EQ(told.size(), 1u);
        if (!c.text.empty()) {
            EXPECT_EQ(told[0].text, c.text);
        }
        // The refusal comes instead of the wizard, so no window may be left once the message is
        // answered.
        EXPECT_TRUE(r.openWindows().empty());
    }
    GLO.ReadOnly = 0;
}

}  // namespace
}  // namespace rvtasks::mass_test
