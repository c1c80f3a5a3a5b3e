// The rules of task and methodology records on real tables: a person's name, the employee list,
// the methodology rule, the sort text and the stamps, the tree check, the default responsible,
// the tasks of each tree node, the activation check and the whole-methodology delete (one
// methodology only, nothing while another station holds a task or when killed half-way), and an
// employee who performs a task kept.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/methodology_records.h"
#include "core/tasks/rules.h"
#include "core/tasks/tests/methodology_rows.h"
#include "data/forms/fieldvalue.h"
#include "runtime/base/dates.h"
#include "data/integrity/ri_routines.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/storage/view.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtasks::testing {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

// Employees 12 (the user, "Ola Hansen"), 13 and 14 (two "Kari Nilsen"), 15 (passive); customer 7
// (responsible 13) with assignment 70 (responsible 14); methodologies 1 (special, owned by 12, a
// level-1, -2 and -3 heading and a task at each node, with a template and a document link) and 2
// (another's, one task).
class TaskOffice : public rvframe::testing::Office {
public:
    // Rows are written through the shared record buffers, one addRow per record. The ids are a
    // contract with the tests: kAll, the lists of shown tasks and the count of nine in the new-id
    // test all follow from these rows, so a row added here changes those expectations too.
    TaskOffice() {
        // The user 12 is the responsible of methodology 1 but not of 2, which is what lets the
        // delete tests remove the first and be refused on the second.
        GLO.LogAns = 12;
        GLO.Bekunde = "Klient";
        struct E {
            long nr;
            const char *name, *shortName, *active;
        };
        // The passive employee has the short name "AAA", which would sort ahead of KN1, KN2 and
        // OH. If the active filter broke, 15 would show up right after the customer in the
        // employee list.
        for (const E& e : {E{12, "Ola Hansen", "OH", "A"}, E{13, "Kari Nilsen", "KN1", "A"}, E{14, "Kari Nilsen", "KN2", "A"},
                           E{15, "Per Passiv", "AAA", " "}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = e.nr;
                ANS.ANSATTNAVN = e.name;
                ANS.ANSKORTNVN = e.shortName;
                ANS.ANSAKTIV = e.active;
            });
        // Customer 7 and its assignment 70 have different responsibles, 13 and 14, so a test can
        // tell from the number which of the two records a default came from.
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNANSVAR = 13;
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = 70;
            OPP.OPPDRKND = 7;
            OPP.OPPANSVAR = 14;
        });
        methodology(1, "S", 12);
        methodology(2, "S", 13);
        heading(TaskN1, 11, 1, 0);
        heading(TaskN2, 21, 1, 11);
        heading(TaskN3, 31, 1, 21);
        task(101, {1, 0, 0, 0}, "Hovedoppgave");
        task(102, {1, 11, 0, 0}, "Nivå en");
        task(103, {1, 11, 21, 0}, "Nivå to");
        task(104, {1, 11, 21, 31}, "Nivå tre");
        task(201, {2, 0, 0, 0}, "Annen metodikk");
        task(301, {0, 0, 0, 0}, "Frittstående");
        addTaskLinks(104, 1);
        // This link belongs to a task of methodology 2 and names the same document 5 as the link
        // of task 104. Only TAS_ID separates them, so it must survive when methodology 1 is
        // deleted.
        addRow(TaskDok, [] {
            TDO.ID = 2;
            TDO.TAS_ID = 201;
            TDO.DOKNR = 5;
        });
    }
    void methodology(int id, const char* type, long responsible) { addMethodology(id, type, responsible); }
    void heading(const rv::storage::TableRef& table, int id, int met, int parent) { addHeading(table, id, met, parent); }
    // The defaults give a task both a deadline and a performer, which the activation check wants
    // in a special methodology. A test passes 0 for one of them to make a task incomplete.
    void task(int id, NodePath at, const char* name, long deadline = 40000, long performer = 13) {
        addRow(Task, [&] {
            TAS.ID = id;
            TAS.MET_ID = at.methodology;
            TAS.TN1_ID = at.level1;
            TAS.TN2_ID = at.level2;
            TAS.TN3_ID = at.level3;
            TAS.NAVN = name;
            TAS.FRISTDATO = deadline;
            TAS.AKTIVNR = performer;
        });
    }
    // The ids of a table's records, in id order.
    static std::vector<long> ids(const rv::storage::TableRef& table) {
        // The ID field is looked up by name in each table's own definition, so one function serves
        // tables with different record layouts.
        std::vector<long> out;
        rvframe::testing::eachRecord(table, 0, [&] {
            auto& t = table.table();
            out.push_back(static_cast<long>(rvforms::fieldNumber(t, t.def().fieldIndex("ID")).toInt()));
        });
        return out;
    }
    using Ids = std::vector<long>;
    // Everything of both methodologies, as stored.
    std::vector<Ids> everything() const {
        // The order of the tables here is the order of the lists in kAll and in the expected
        // result of the delete test; change them together.
        return {ids(Metodikk), ids(TaskN1), ids(TaskN2), ids(TaskN3), ids(Task), ids(TaskMal), ids(TaskDok)};
    }
};

using Ids = TaskOffice::Ids;

// The ids of the tasks a view of Task shows in the order of `key` under the condition.
Ids tasksShown(int key, const std::string& where, std::vector<rv::storage::SqlValue> params = {}) {
    // The ids come from the TAS buffer, which next() fills, and the loop ends at its first nonzero
    // return. A failing set() is reported with the condition text but does not stop the function.
    rvint::TableUse use{Task, Metodikk};
    rv::storage::View v(Task.table());
    v.order(key).where(where, std::move(params));
    EXPECT_EQ(v.set(), 0) << where;
    Ids seen;
    while (v.next() == 0) seen.push_back(static_cast<long>(rv::Dec(TAS.ID).toInt()));
    v.close();
    return seen;
}
// What the constructor stores, in the table order of everything(). Tests of a refused, held,
// failed or killed delete compare with this to show that not one row went missing.
const std::vector<Ids> kAll = {{1, 2}, {11}, {21}, {31}, {101, 102, 103, 104, 201, 301}, {1}, {1, 2}};

// The customer's name is GLO.Bekunde in capitals, and the width cuts either kind of name: "KLIENT"
// at 3 gives "KLI", "Ola Hansen" at 5 gives "Ola H". Number 0 and the unknown number 99 both give
// an empty text.
TEST(TaskRules, PersonNames) {
    TaskOffice office;
    struct Case {
        long number;
        size_t width;
        std::string shown;
    } cases[] = {{0, 30, ""}, {kCustomerEmployee, 30, "KLIENT"}, {kCustomerEmployee, 3, "KLI"}, {12, 30, "Ola Hansen"},
                 {12, 5, "Ola H"}, {99, 30, ""}};
    for (const Case& c : cases) EXPECT_EQ(personName(c.number, c.width), c.shown) << c.number << " " << c.width;
}

TEST(TaskRules, EmployeeListCustomerFirstThenActiveByShortNameEachWithItsNumber) {
    TaskOffice office;
    std::vector<rvforms::Employee> list;
    ASSERT_TRUE(taskEmployees(list));
    std::vector<std::pair<long, std::string>> shown;
    for (const auto& e : list) shown.push_back({e.number, e.name});
    EXPECT_EQ(shown, (std::vector<std::pair<long, std::string>>{
                         {kCustomerEmployee, "KLIENT"}, {13, "Kari Nilsen"}, {14, "Kari Nilsen"}, {12, "Ola Hansen"}}));
    // The second of the namesakes is the second, chosen by its entry.
    EXPECT_EQ(chosenEmployee(list, 2), 14);
    // Entries count from 0, with the customer at 0, so entry 2 above is employee 14. Entry 9 is
    // past the four entries and gives 0, no employee.
    EXPECT_EQ(chosenEmployee(list, 9), 0);
    // The drop list's rows carry the numbers, so the namesakes' rows differ by their values.
    const auto rows = rvforms::employeeRows(list);
    // An assertion that stops the test, since the next lines index into the rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].value, "13");
    EXPECT_EQ(rows[2].value, "14");
}

TEST(TaskRules, MethodologyRuleMissingCountsOnlyInTheDeadlineCheck) {
    TaskOffice office;
    office.methodology(3, "S", 12);
    office.methodology(4, "G", 12);
    // Methodologies 1 and 4 become active; 2 and 3 stay inactive. Each record is read in full
    // before AKTIV changes, so put() writes its other fields back as they were.
    for (int met : {1, 4}) {
        rvint::TableUse use{Metodikk};
        Metodikk.table().clearRecord();
        MET.ID = met;
        ASSERT_EQ(Metodikk.table().get(Metodikk_Fields::ID_Key), 0);
        MET.AKTIV = "1";
        ASSERT_EQ(Metodikk.table().put(), 0);
    }
    office.task(401, {3, 0, 0, 0}, "Inaktiv");
    office.task(402, {4, 0, 0, 0}, "Generell");
    office.task(403, {9, 0, 0, 0}, "Uten metodikk");
    for (const auto missing : {MissingMethodology::Passed, MissingMethodology::Counts}) {
        const bool counts = missing == MissingMethodology::Counts;
        // The rule exists twice, as a condition for a view and as taskCounts() for one methodology
        // number, and both must agree. Task 403 points at methodology 9, which has no row, so it
        // appears only with Counts. Task 301 has methodology 0 and counts either way, while 402 is
        // left out because its methodology is general, though active.
        EXPECT_EQ(tasksShown(Task_Fields::ID_Key, countingTasks(missing)), counts ? (Ids{101, 102, 103, 104, 301, 403}) : (Ids{101, 102, 103, 104, 301}));
        for (const auto& [met, expected] :
             std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {9, counts}})
            EXPECT_EQ(taskCounts(rv::Dec(met), missing), expected) << met;
    }
}

TEST(TaskRules, StampsAndSortText) {
    TaskOffice office;
    rv::FixedNow now(45000, 360000);
    Task.table().clearRecord();
    TAS.NAVN = "En oppgave med et langt navn på over tjue";
    TAS.AKTIVNR = 13;
    TAS.ANSVNR = 12;
    // The first argument is the performer to compare with AKTIVNR: 0 against 13 is a change, so
    // TILDELTAV gets the user 12. SORT was empty and takes the first 20 characters of the name.
    stampTask(0, true);
    EXPECT_EQ(TAS.SORT, "En oppgave med et la");
    EXPECT_EQ(TAS.NYAV, 12);
    EXPECT_EQ(TAS.NYDATO, 45000);
    EXPECT_EQ(TAS.ENDRETAV, 0);
    EXPECT_EQ(TAS.TILDELTAV, 12);
    EXPECT_EQ(TAS.ANSVNR, 0) << "no responsible in a general methodology";
    // TILDELTAV is zeroed so that a wrong stamp would show. NYAV still holds 12 from the first
    // call, so this call stamps ENDRETAV instead, and a SORT that is already filled in is kept.
    TAS.TILDELTAV = 0;
    TAS.AKTIVNR = 12;
    TAS.SORT = "B";
    stampTask(12, false);
    EXPECT_EQ(TAS.ENDRETAV, 12);
    EXPECT_EQ(TAS.OPENED, "1");
    EXPECT_EQ(TAS.TILDELTAV, 0) << "the same performer";
    EXPECT_EQ(TAS.SORT, "B");

    Metodikk.table().clearRecord();
    MET.NAVN = "Årsoppgjør";
    // The same call made twice: with NYAV empty it stamps the creation and leaves ENDRETAV at 0,
    // and with NYAV filled in it stamps the change.
    stampMethodology();
    EXPECT_EQ(MET.NYAV, 12);
    EXPECT_EQ(MET.ENDRETAV, 0);
    EXPECT_EQ(MET.SORT, "Årsoppgjør");
    stampMethodology();
    EXPECT_EQ(MET.ENDRETAV, 12);
    EXPECT_EQ(MET.NYDATO, 45000);
}

TEST(TaskRules, NewIdsAreDrawnAgainOnADuplicate) {
    TaskOffice office;
    EXPECT_EQ(freshId(TaskDok).field, "TDO:ID");
    EXPECT_EQ(freshId(TaskN2).key, "TN2:ID_Key");
    rvint::TableUse use{Task};
    for (int i = 0; i < 3; ++i) {
        Task.table().clearRecord();
        TAS.NAVN = "Ny";
        EXPECT_EQ(addWithNewId(Task), 0);
    }
    // The six tasks of the constructor and the three new ones. The loop leaves TAS.ID cleared, so
    // addWithNewId() has to supply each id.
    EXPECT_EQ(TaskOffice::ids(Task).size(), 9u);
}

TEST(MethodologyRecords, TreeCheck) {
    TaskOffice office;
    office.methodology(3, "S", 12);
    // A level-1 heading of another methodology than 11, so that a path can name an existing
    // heading that belongs elsewhere.
    office.heading(TaskN1, 12, 3, 0);
    struct Case {
        NodePath path;
        TreeFault fault;
    } cases[] = {
        {{0, 0, 0, 0}, TreeFault::None},          {{1, 0, 0, 0}, TreeFault::None},
        {{1, 11, 0, 0}, TreeFault::None},         {{1, 11, 21, 0}, TreeFault::None},
        {{1, 11, 21, 31}, TreeFault::None},       {{0, 11, 0, 0}, TreeFault::Gap},
        {{1, 0, 21, 0}, TreeFault::Gap},          {{1, 11, 0, 31}, TreeFault::Gap},
        {{9, 0, 0, 0}, TreeFault::NoMethodology}, {{1, 99, 0, 0}, TreeFault::NoHeading},
        {{1, 12, 0, 0}, TreeFault::WrongMethodology}, {{3, 12, 21, 0}, TreeFault::WrongParent},
        {{3, 11, 0, 0}, TreeFault::WrongMethodology},
    };
    // The order of the checks shows in {3, 12, 21, 0}: heading 21 lies under 11 and in methodology
    // 1, so both its parent and its methodology are wrong, and WrongParent is the answer. A gap is
    // found before any record matters, as in {0, 11, 0, 0}.
    for (const Case& c : cases)
        EXPECT_EQ(checkTree(c.path), c.fault) << c.path.methodology.toString() << "/" << c.path.level1.toString() << "/"
                                              << c.path.level2.toString() << "/" << c.path.level3.toString();
    // Headings, from their buffers (a new level-3 heading under 21 and one under a missing parent).
    TaskN3.table().clearRecord();
    // checkHeading() takes the level and reads that level's buffer; nothing is stored. Heading 21
    // is in methodology 1, so MET_ID 3 conflicts with it, and parent 99 is reported as missing
    // even while MET_ID is still 3.
    TN3.MET_ID = 1;
    TN3.TN2_ID = 21;
    EXPECT_EQ(checkHeading(3), TreeFault::None);
    TN3.MET_ID = 3;
    EXPECT_EQ(checkHeading(3), TreeFault::WrongMethodology);
    TN3.TN2_ID = 99;
    EXPECT_EQ(checkHeading(3), TreeFault::NoHeading);
    TaskN1.table().clearRecord();
    // A heading must have a methodology, so 0 is a fault here, whereas a task's path of four zeros
    // is valid.
    EXPECT_EQ(checkHeading(1), TreeFault::NoMethodology);
    // The task in its buffer.
    Task.table().clearRecord();
    TAS.MET_ID = 1, TAS.TN1_ID = 11, TAS.TN2_ID = 21, TAS.TN3_ID = 31;
    EXPECT_EQ(checkTree(pathOfTask()), TreeFault::None);
}

TEST(MethodologyRecords, DefaultResponsible) {
    TaskOffice office;
    struct Case {
        const char* type;
        long customer;
        int assignment;
        long responsible;
    } cases[] = {{"G", 0, 0, 12}, {"G", 7, 70, 12}, {"S", 7, 70, 14}, {"S", 7, 0, 13},
                 {"S", 0, 70, 0}, {"S", 7, 71, 0},  {"", 7, 70, 0},   {"S", 8, 0, 0}};
    // A general methodology gives the user whatever the customer is. A special one takes the
    // assignment's responsible, or the customer's when the assignment is 0. The unknown assignment
    // 71 gives 0 and does not fall back to customer 7's 13, and assignment 70 without a customer
    // gives 0 as well.
    for (const Case& c : cases)
        EXPECT_EQ(defaultResponsible(c.type, c.customer, rv::Dec(c.assignment)), c.responsible)
            << c.type << " " << c.customer << " " << c.assignment;
}

TEST(MethodologyRecords, EachNodeListsItsOwnTasks) {
    TaskOffice office;
    office.task(105, {1, 11, 0, 0}, "A først");  // sorted before "Nivå en" at level 1
    struct Case {
        NodePath node;
        Ids tasks;
    } cases[] = {{{1, 0, 0, 0}, {101}}, {{1, 11, 0, 0}, {105, 102}}, {{1, 11, 21, 0}, {103}},
                 {{1, 11, 21, 31}, {104}}, {{2, 0, 0, 0}, {201}}, {{0, 0, 0, 0}, {}}};
    // A node lists the tasks placed exactly on it, not those further down: methodology 1 alone
    // gives 101 and not 102 to 104. The empty node lists nothing, although task 301 has no
    // methodology.
    for (const Case& c : cases) {
        const NodeTasks list = nodeTasks(c.node);
        EXPECT_EQ(tasksShown(list.key, list.where, list.params), c.tasks) << c.node.level();
    }
}

TEST(MethodologyRecords, ActivationCheck) {
    TaskOffice office;
    office.methodology(3, "S", 12);
    office.methodology(4, "G", 12);
    office.methodology(5, "S", 12);
    office.task(501, {3, 0, 0, 0}, "Uten frist", 0, 13);
    office.task(502, {5, 0, 0, 0}, "Uten utfører", 40000, 0);
    office.task(401, {4, 0, 0, 0}, "Mønster", 0, 0);
    // Task 501 lacks a deadline and 502 a performer, and either is enough to refuse. Task 401
    // lacks both, but its methodology is general and may be activated, as may methodology 6, which
    // has no tasks.
    struct Case {
        int methodology;
        bool activated;
    } cases[] = {{1, true}, {3, false}, {5, false}, {4, true}, {6, true}};
    office.methodology(6, "S", 12);  // no tasks
    for (const Case& c : cases) {
        Robot r;
        std::atomic<int> result{-1};
        std::string active;
        // The check runs on the robot's thread because a refusal puts up a message that this
        // thread has to answer.
        r.start([&] {
            rvint::TableUse use{Metodikk};
            Metodikk.table().clearRecord();
            MET.ID = c.methodology;
            Metodikk.table().get(Metodikk_Fields::ID_Key);
            // Set in the buffer only, never stored. A refusal is expected to blank it again, so
            // the caller's record does not stay marked active.
            MET.AKTIV = "1";
            result = checkActivation() ? 1 : 0;
            active = MET.AKTIV.clip();
        });
        const std::vector<Told> told = r.messagePending() ? answer(r, {button::Ok}) : std::vector<Told>{};
        // The robot's thread writes result and active, so they are read only after this.
        r.settle();
        EXPECT_EQ(result, c.activated ? 1 : 0) << c.methodology;
        EXPECT_EQ(active, c.activated ? "1" : "") << c.methodology;
        const std::vector<Told> expected =
            c.activated ? std::vector<Told>{} : std::vector<Told>{Told{"Melding", kNotActivated}};
        EXPECT_EQ(told, expected) << c.methodology;
    }
}

// The delete on a thread of the robot's, with what it told.
struct Deleted {
    WholeDelete result;
    std::vector<Told> told;
};
// The result travels as an int so that -1 can stand for a delete that has not returned. Failed is
// only a placeholder until settle() has finished and the real result replaces it. A message, if
// one is pending, is answered with Ok before settling.
Deleted deleteOnThread(int methodology) {
    Robot r;
    std::atomic<int> result{-1};
    r.start([&] { result = static_cast<int>(deleteMethodology(rv::Dec(methodology))); });
    Deleted d{WholeDelete::Failed, r.messagePending() ? answer(r, {button::Ok}) : std::vector<Told>{}};
    r.settle();
    d.result = static_cast<WholeDelete>(result.load());
    return d;
}

TEST(MethodologyDelete, RemovesOneMethodologyOnlyForItsOwner) {
    TaskOffice office;
    Deleted d = deleteOnThread(2);
    EXPECT_EQ(d.result, WholeDelete::NotOwner);
    EXPECT_EQ(office.everything(), kAll);
    d = deleteOnThread(1);
    EXPECT_EQ(d.result, WholeDelete::Deleted);
    EXPECT_TRUE(d.told.empty());
    // Task 301, which has no methodology, stays along with everything of methodology 2, including
    // its document link 2.
    EXPECT_EQ(office.everything(), (std::vector<Ids>{{2}, {}, {}, {}, {201, 301}, {}, {2}}));
    EXPECT_EQ(deleteOnThread(1).result, WholeDelete::NotFound);
}

TEST(MethodologyDelete, ATaskAnotherStationHoldsKeepsEverythingAndIsNamedAfterTheRollback) {
    TaskOffice office;
    // This thread's storage is closed before the child process starts, here and in the test of the
    // killed process.
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child holder([](rv::storage::testing::Child& self) {
        rvint::TableUse use{Task};
        Task.table().clearRecord();
        TAS.ID = 103;
        // hold() comes before get(), so that the read itself takes the record. The parent is told
        // 'h' only if that read succeeded.
        Task.table().hold();
        self.signalParent(Task.table().get(Task_Fields::ID_Key) == 0 ? 'h' : 'f');
        // The child stays here, keeping task 103 held, until the parent has tried its delete and
        // checked the tables.
        self.waitForParent();
    });
    ASSERT_EQ(holder.waitForChild(), 'h');
    const Deleted d = deleteOnThread(1);
    EXPECT_EQ(d.result, WholeDelete::Held);
    // The message names the held task by its name, "Nivå to" for task 103.
    EXPECT_EQ(d.told, (std::vector<Told>{{"Melding", heldTaskText("Nivå to")}}));
    EXPECT_EQ(office.everything(), kAll);
    holder.signalChild();
    // The child must have ended, and its hold with it, before the delete is tried again; this time
    // it succeeds.
    holder.wait();
    EXPECT_EQ(deleteOnThread(1).result, WholeDelete::Deleted);
}

TEST(MethodologyDelete, AProcessKilledBetweenTheChildrenAndTheMethodologyLeavesEverything) {
    TaskOffice office;
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([](rv::storage::testing::Child& self) {
        // Set inside the child, so the kill ends that process and the parent lives on to read the
        // tables.
        rv::setFault(kChildrenDeletedFault, rv::FaultAction::Kill);
        GLO.LogAns = 12;
        // Sent before the delete, while 'd' follows only if the delete returns. Receiving 'p' and
        // then a wait() of -1 shows that the child reached the delete and died in it.
        self.signalParent('p');
        deleteMethodology(rv::Dec(1));
        self.signalParent('d');
    });
    ASSERT_EQ(child.waitForChild(), 'p');
    EXPECT_EQ(child.wait(), -1) << "killed";
    EXPECT_EQ(office.everything(), kAll);
}

// A write that fails there: told after the rollback, nothing deleted.
TEST(MethodologyDelete, AWriteFailingBetweenTheChildrenAndTheMethodologyIsToldAndLeavesEverything) {
    TaskOffice office;
    // Set on the test's thread but meant to strike on the robot's, where the delete runs.
    rv::setFault(kChildrenDeletedFault, rv::FaultAction::Fail);
    const Deleted d = deleteOnThread(1);
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would carry
    // the fault into later tests.
    rv::clearFault(kChildrenDeletedFault);
    EXPECT_EQ(d.result, WholeDelete::Failed);
    ASSERT_EQ(d.told.size(), 1u);
    EXPECT_EQ(d.told[0].caption, "Feil ved sletting");
    EXPECT_EQ(office.everything(), kAll);
}

TEST(TaskRecords, AnEmployeeWhoPerformsATaskIsKeptNamingTask) {
    TaskOffice office;
    addRow(ANSKART, [] {
        ANS.ANSATTNR = 16;
        ANS.ANSATTNAVN = "Utfører";
    });
    // Employee 16 is tied to nothing but this task, so a refusal can only come from the task's
    // performer.
    office.task(601, {0, 0, 0, 0}, "Utføres av 16", 40000, 16);
    Robot r;
    std::atomic<int> result{-1};
    r.start([&] {
        rvint::TableUse use{ANSKART};
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = 16;
        ANSKART.table().get(ANSKART_Fields::ANSATT_KEY);
        result = rvint::RIDELETE_ANSKART();
    });
    // A refusal with a message is the expected outcome, so the answer is given without first
    // asking whether one is pending.
    const std::vector<Told> told = answer(r, {button::Ok});
    r.settle();
    // 1 means the delete was refused; the last check confirms that the employee's record is still
    // stored.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Referansefeil ved sletting");
    EXPECT_NE(told[0].text.find("Task"), std::string::npos) << told[0].text;
    EXPECT_TRUE(rvframe::testing::storedRecord(ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = 16; }));
}

}  // namespace
}  // namespace rvtasks::testing
