// The copies of the methodology tree: the rules of a whole copy as a table (targets, sources,
// base date, days, customer, assignment, chosen people, the reset), names at their limits, a copy
// failing or killed half-way leaving nothing, 10,000 tasks with distinct ids, a level-2 heading
// with its level-3 headings, tasks and template links, one task in place, and the windows: the
// read-only and ownership refusals, "Hent inn" and the picker of general methodologies.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/lookups/methodology_records.h"
#include "core/tasks/copies.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtasks {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

// The day the fixed clock shows during the table test. It differs from the deadlines 44000 and
// 45000 used below, so a creation date of 46000 on a copy can have come from the clock but not
// from the source.
constexpr long kCopyDay = 46000;

// Strips blanks from both ends, so that a shown field can be compared without its padding. Text of
// blanks alone, or empty text, gives "": the early answer is needed because substr from npos would
// throw.
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Employee 12 the user; customer 7 (responsible 13, accountant 14) with assignment 70
// (responsible 15, case handler 16) and assignment 80 of customer 8. General methodology 1 (owned
// by 12, active) with a level-1, -2 and -3 heading and a task at each node, the level-3 task with
// a template link; special methodology 2 (owned by 13) with one task; general 3, not active.
class CopyOffice : public rvframe::testing::Office {
public:
    CopyOffice() {
        // User 12 owns methodologies 1 and 3 but not 2. The ownership refusals rest on this
        // difference.
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        // The windows are later searched for the fields "Klient:" and "Oppdrag:", and one message
        // is expected to name both words, so changing these texts means changing those tests too.
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Oppdrag";
        // No record is added here for 15 and 16, who stand on assignment 70. The copies are still
        // expected to carry their numbers.
        for (long nr : {12L, 13L, 14L})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = nr;
                ANS.ANSATTNAVN = "Ansatt " + std::to_string(nr);
                ANS.ANSKORTNVN = "A" + std::to_string(nr);
                ANS.ANSAKTIV = "A";
            });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNDENAVN = "Kunde sju", KUN.KUNANSVAR = 13, KUN.KUNREGNSKAPF = 14; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 8, KUN.KUNDENAVN = "Kunde åtte"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 70, OPP.OPPDRKND = 7, OPP.OPPANSVAR = 15, OPP.OPPSAKBEH = 16, OPP.OPPDRAGTXT = "Regnskap"; });
        // Exists to be refused: it belongs to customer 8, while the windows are opened for
        // customer 7.
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 80, OPP.OPPDRKND = 8; });
        addRow(Metodikk, [] { MET.ID = 1, MET.MTYPE = "G", MET.AKTIV = "1", MET.ANSVNR = 12, MET.NAVN = "Årsoppgjør", MET.SORT = "A"; });
        addRow(Metodikk, [] { MET.ID = 2, MET.MTYPE = "S", MET.AKTIV = "1", MET.ANSVNR = 13, MET.NAVN = "Spesiell", MET.KUNDENR = 7; });
        // Has no active mark, which keeps it out of the picker, and no tasks of its own, which
        // lets the test of 10,000 tasks fill it from nothing.
        addRow(Metodikk, [] { MET.ID = 3, MET.MTYPE = "G", MET.ANSVNR = 12, MET.NAVN = "Ikke aktiv"; });
        addRow(TaskN1, [] { TN1.ID = 11, TN1.MET_ID = 1, TN1.NAVN = "Planlegging", TN1.SORT = "1"; });
        // The sort text is 20 characters, the limit the heading test passes for it, so putting
        // "Kopi av " in front forces a cut.
        addRow(TaskN2, [] { TN2.ID = 21, TN2.MET_ID = 1, TN2.TN1_ID = 11, TN2.NAVN = "Risiko", TN2.SORT = "12345678901234567890"; });
        addRow(TaskN3, [] { TN3.ID = 31, TN3.MET_ID = 1, TN3.TN2_ID = 21, TN3.NAVN = "Detalj", TN3.SORT = "3"; });
        // One task at each depth: the methodology itself, level 1, level 2 and level 3. The last
        // argument gives 102 five days and 103 thirty; 101 and 104 have none and therefore no
        // deadline either.
        task(101, 1, 0, 0, 0, 0);
        task(102, 1, 11, 0, 0, 5);
        task(103, 1, 11, 21, 0, 30);
        task(104, 1, 11, 21, 31, 0);
        // Tasks 201 and 202 differ in the deadline, to show that moving by days changes a set
        // deadline and leaves a missing one at 0.
        addRow(Task, [] { TAS.ID = 201, TAS.MET_ID = 2, TAS.NAVN = "Med frist", TAS.FRISTDATO = 45000, TAS.KUNDENR = 7; });
        addRow(Task, [] { TAS.ID = 202, TAS.MET_ID = 2, TAS.NAVN = "Uten frist", TAS.KUNDENR = 7; });
        // The link hangs on task 104, the deepest one, so a heading copy has to reach level 3 to
        // bring it along.
        addRow(TaskMal, [] { TMA.ID = 1, TMA.TAS_ID = 104, TMA.FILNAVN = "brev.dot", TMA.AUTOPPRETT = "1"; });
        addRow(TaskDok, [] { TDO.ID = 1, TDO.TAS_ID = 104, TDO.DOKNR = 5; });
    }
    // A done and evaluated task of methodology 1 at that node, `days` its deadline day count.
    static void task(int id, int met, int n1, int n2, int n3, long days) {
        addRow(Task, [&] {
            TAS.ID = id, TAS.MET_ID = met, TAS.TN1_ID = n1, TAS.TN2_ID = n2, TAS.TN3_ID = n3;
            TAS.NAVN = "Oppgave " + std::to_string(id);
            // The day count is stored in STARTKL. A copy made with a base date adds it to that
            // date and then stores 0 here.
            TAS.STARTKL = days;
            TAS.FRISTDATO = days ? 44000 : 0;
            // Values that a copy must not take over. They are all filled in so that the reset is
            // visible; with empty fields here the checks on the copies would pass without any
            // reset.
            TAS.STATUS = 3, TAS.EVALUERING = "B", TAS.OPENED = "1", TAS.UTFAV = 13, TAS.UTFDATO = 44000, TAS.EVALAV = 13;
            TAS.ENDRETAV = 13, TAS.TILDELTAV = 13, TAS.NYAV = 13;
            TAS.UtfTekst = "gjort";
            TAS.Tekst = "beskrivelse";
            // Task 102 alone has a responsible of its own. The tables below show that 14 survives
            // the copy unless a responsible is chosen for the whole copy.
            if (id == 102) TAS.ANSVNR = 14;
        });
    }
    // Counts by walking the table, which moves the table's record buffer. A test that still needs
    // a record's fields must read them before calling this.
    static int count(const rv::storage::TableRef& t) {
        int n = 0;
        rvframe::testing::eachRecord(t, 0, [&] { ++n; });
        return n;
    }
    // The order is methodologies, headings of level 1, 2 and 3, tasks, template links. The number
    // lists in the tests are read in this order.
    static std::vector<int> counts() { return {count(Metodikk), count(TaskN1), count(TaskN2), count(TaskN3), count(Task), count(TaskMal)}; }
};

// What the constructor leaves behind, in the order of counts(). The six tasks are 101 to 104 of
// methodology 1 and 201 and 202 of methodology 2.
const std::vector<int> kCopyStart = {3, 1, 1, 1, 6, 1};

// The tasks of a methodology as "name deadline/days responsible/second/performer customer/assignment".
std::vector<std::string> copiedTasks(const Dec& met) {
    std::vector<std::string> out;
    rvframe::testing::eachRecord(Task, Task_Fields::ID_Key, [&] {
        // Leaves the lambda for this record; the walk goes on with the next one.
        if (Dec(TAS.MET_ID) != met) return;
        // For example "Oppgave 102 45005/0 14/16/16 7/70": deadline 45005, day count 0,
        // responsible 14, second 16, performer 16, customer 7, assignment 70.
        out.push_back(TAS.NAVN.clip() + " " + std::to_string(long(TAS.FRISTDATO)) + "/" + std::to_string(long(TAS.STARTKL)) + " " +
                      std::to_string(long(TAS.ANSVNR)) + "/" + std::to_string(long(TAS.ANSVNR2)) + "/" +
                      std::to_string(long(TAS.AKTIVNR)) + " " + std::to_string(long(TAS.KUNDENR)) + "/" + Dec(TAS.OPPDRAGNR).toString());
    });
    // Sorted by text, which starts with the name, so the expected lists do not depend on the ids
    // the copies were given.
    std::sort(out.begin(), out.end());
    return out;
}

// Each case copies methodology 1 in a fresh office and compares the new methodology, its tasks and
// the record counts. With base date 45000, task 103 with its 30 days lands on 45030, and tasks
// without days land on 45000 itself. People come from assignment 70 when one is given (15 and 16),
// otherwise from customer 7 (13 and 14).
TEST(Copies, MethodologyRulesAsATable) {
    using S = std::vector<std::string>;
    struct Case {
        // The type marks passed to the copy. The source record is methodology 1 in each case, so
        // "H" and "G" differ here in the mark alone.
        const char *source, *target;
        long customer;
        int assignment;
        long base;
        // Stays 0 in this table; moving deadlines by days has its own test with a special source.
        int days;
        long responsible, performer;
        std::string methodology;  // type, responsible, customer/assignment, active
        S tasks;
    } cases[] = {
        // To a general one: customer, assignment and deadline cleared, day counts kept.
        {"G", "G", 0, 0, 0, 0, 0, 0, "G 12 0/0 ",
         {"Oppgave 101 0/0 0/0/0 0/0", "Oppgave 102 0/5 14/0/0 0/0", "Oppgave 103 0/30 0/0/0 0/0", "Oppgave 104 0/0 0/0/0 0/0"}},
        // A pattern onto a special one from a base date: deadline = base + days, day count 0.
        {"H", "S", 7, 70, 45000, 0, 0, 0, "S 15 7/70 ",
         {"Oppgave 101 45000/0 15/16/16 7/70", "Oppgave 102 45005/0 14/16/16 7/70", "Oppgave 103 45030/0 15/16/16 7/70",
          "Oppgave 104 45000/0 15/16/16 7/70"}},
        // Without a base date: the source's deadline, day count 0; the customer's people.
        {"G", "S", 7, 0, 0, 0, 0, 0, "S 13 7/0 ",
         {"Oppgave 101 0/0 13/14/14 7/0", "Oppgave 102 44000/0 14/14/14 7/0", "Oppgave 103 44000/0 13/14/14 7/0",
          "Oppgave 104 0/0 13/14/14 7/0"}},
        // Chosen people override every task's.
        {"G", "S", 7, 70, 0, 0, 12, 13, "S 15 7/70 ",
         {"Oppgave 101 0/0 12/16/13 7/70", "Oppgave 102 44000/0 12/16/13 7/70", "Oppgave 103 44000/0 12/16/13 7/70",
          "Oppgave 104 0/0 12/16/13 7/70"}},
        // Without a customer the chosen people are not applied and the responsible stays.
        {"G", "S", 0, 0, 0, 0, 12, 13, "S 12 0/0 ",
         {"Oppgave 101 0/0 0/0/0 0/0", "Oppgave 102 44000/0 14/0/0 0/0", "Oppgave 103 44000/0 0/0/0 0/0", "Oppgave 104 0/0 0/0/0 0/0"}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the counts start from kCopyStart and the copies of an
        // earlier case cannot be mistaken for this one's.
        CopyOffice office;
        rv::FixedNow now(kCopyDay, 100);
        MethodologyCopy m;
        m.source = 1;
        m.sourceType = c.source;
        m.target = c.target;
        m.name = "Ny";
        m.customer = c.customer;
        m.assignment = c.assignment;
        m.baseDate = c.base;
        m.days = c.days;
        m.responsible = c.responsible;
        m.performer = c.performer;
        Dec made;
        ASSERT_EQ(copyMethodology(m, &made), CopyResult::Done) << c.source << c.target;
        rvint::TableUse use{Metodikk};
        // The buffer is cleared before the key is set, so the values compared below come from the
        // record read and not from an earlier one. A get that returns 0 has found the record.
        Metodikk.table().clearRecord();
        MET.ID = made;
        ASSERT_EQ(Metodikk.table().get(Metodikk_Fields::ID_Key), 0);
        // The expected texts end in a blank because the active mark is empty: the copy starts
        // inactive although its source is active.
        EXPECT_EQ(MET.MTYPE.clip() + " " + std::to_string(long(MET.ANSVNR)) + " " + std::to_string(long(MET.KUNDENR)) + "/" +
                      Dec(MET.OPPDRAGNR).toString() + " " + MET.AKTIV.clip(),
                  c.methodology)
            << c.source << c.target << c.customer;
        EXPECT_EQ(MET.NAVN.clip(), "Ny");
        // The creator is the logged-in user, also where the responsible is somebody else, such as
        // 15 in the second case.
        EXPECT_EQ(MET.NYAV, 12);
        EXPECT_EQ(copiedTasks(made), c.tasks) << c.source << c.target << c.customer;
        // Headings in tree order under the new ones, keeping names and sort texts; no links copied.
        EXPECT_EQ(CopyOffice::counts(), (std::vector<int>{4, 2, 2, 2, 10, 1}));
        // The reset of every copied task.
        rvframe::testing::eachRecord(Task, Task_Fields::ID_Key, [&] {
            if (Dec(TAS.MET_ID) != made) return;
            // Six fields checked as one sum. The source tasks hold positive values in all six, so
            // one forgotten in the reset makes the sum differ from 0.
            EXPECT_EQ(long(TAS.STATUS) + long(TAS.UTFAV) + long(TAS.UTFDATO) + long(TAS.EVALAV) + long(TAS.ENDRETAV) + long(TAS.TILDELTAV), 0);
            EXPECT_EQ(TAS.EVALUERING.clip() + TAS.OPENED.clip() + TAS.UtfTekst.text(), "");
            // The description is the part that has to survive, unlike the text on how the task was
            // done, which is checked as empty just above.
            EXPECT_EQ(TAS.Tekst.text(), "beskrivelse");
            EXPECT_EQ(long(TAS.NYAV), 12);
            EXPECT_EQ(long(TAS.NYDATO), kCopyDay);
            // Task 104 lies under level-3 heading 31. Its copy must hang under a heading, but
            // under the new one; a reference left at 31 would tie the copy to the source's tree.
            if (TAS.NAVN.clip() == "Oppgave 104") {
                EXPECT_FALSE(Dec(TAS.TN3_ID).isZero());
                EXPECT_NE(Dec(TAS.TN3_ID), Dec(31));
            }
        });
    }
}

TEST(Copies, SpecialSourceMovesDeadlinesByDays) {
    CopyOffice office;
    MethodologyCopy m;
    // No base date and no assignment: the deadline moves by the seven days, 45000 + 7 = 45007, and
    // the people are those of customer 7.
    m.source = 2, m.sourceType = "S", m.target = "S", m.name = "Flyttet", m.customer = 7, m.days = 7;
    Dec made;
    ASSERT_EQ(copyMethodology(m, &made), CopyResult::Done);
    EXPECT_EQ(copiedTasks(made), (std::vector<std::string>{"Med frist 45007/0 13/14/14 7/0", "Uten frist 0/0 13/14/14 7/0"}));
}

TEST(Copies, NamesAtTheirLimits) {
    // Blanks at the end are dropped before the prefix is added, so a padded table field can be
    // passed as it is.
    EXPECT_EQ(copyName("Risiko   ", 50), "Kopi av Risiko");
    // The prefix "Kopi av " takes 8 characters, so a limit of 20 leaves 12 of the old text, and
    // the limit of 50 below leaves 42.
    EXPECT_EQ(copyName("12345678901234567890", 20), "Kopi av 123456789012");
    EXPECT_EQ(copyName(std::string(50, 'x'), 50), "Kopi av " + std::string(42, 'x'));
    EXPECT_EQ(copyName("Årsoppgjør", 12), "Kopi av Årso");  // characters as stored, not bytes of UTF-8
}

// A copy that fails half-way: rolled back and told; nothing added.
TEST(Copies, AnAddFailingHalfWayLeavesNothingAndIsTold) {
    CopyOffice office;
    rv::setFault(kCopyHalfWayFault, rv::FaultAction::Fail);
    Robot r;
    // Atomic because the function handed to the robot writes it while the test goes on. The
    // starting value -1 shows a copy that never returned.
    std::atomic<int> result{-1};
    r.start([&] {
        MethodologyCopy m;
        m.source = 1, m.name = "Ny";
        result = static_cast<int>(copyMethodology(m));
    });
    // The copy waits in its message box until it is answered, so the answer has to come before
    // settle().
    const std::vector<Told> told = answer(r, {button::Ok});
    r.settle();
    // Cleared after the copy has ended and before the checks, so that a failing assertion cannot
    // leave the fault set for the tests that follow.
    rv::clearFault(kCopyHalfWayFault);
    EXPECT_EQ(result, static_cast<int>(CopyResult::Failed));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("opprettelse av en post"), std::string::npos) << told[0].text;
    EXPECT_EQ(CopyOffice::counts(), kCopyStart);
}

TEST(Copies, AProcessKilledHalfWayLeavesNothing) {
    CopyOffice office;
    // The parent closes its storage before the child process is created, so that the two do not go
    // on with the same open tables.
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([](rv::storage::testing::Child& self) {
        rv::setFault(kCopyHalfWayFault, rv::FaultAction::Kill);
        GLO.LogAns = 12;
        // The child reports 'p' just before the copy and 'd' after it. The parent thereby knows
        // that the child got as far as the copy and did not die while starting.
        self.signalParent('p');
        MethodologyCopy m;
        m.source = 1, m.name = "Ny";
        copyMethodology(m);
        self.signalParent('d');
    });
    ASSERT_EQ(child.waitForChild(), 'p');
    // Here -1 stands for a child that was killed. Had the copy run through, the child would have
    // ended by itself and this check would fail, which proves that the fault was reached.
    EXPECT_EQ(child.wait(), -1) << "killed";
    // The parent reads the tables after the child's death, so records left from the unfinished
    // copy would show up in these counts.
    EXPECT_EQ(CopyOffice::counts(), kCopyStart);
}

TEST(Copies, TenThousandTasksGetDistinctIds) {
    CopyOffice office;
    {
        rvint::TableUse use{Task};
        // One transaction around all the adds, instead of one for each of the 10,000 records.
        ASSERT_EQ(rv::storage::beginTransaction({&Task.table()}), 0);
        for (int i = 0; i < 10000; ++i) {
            Task.table().clearRecord();
            // Ids 100000 to 109999 stay clear of the fixture's 101 to 202, so the adds cannot
            // collide with the six tasks already there.
            TAS.ID = 100000 + i, TAS.MET_ID = 3, TAS.NAVN = "Mange";
            ASSERT_EQ(Task.table().add(), 0);
        }
        ASSERT_EQ(rv::storage::commitTransaction(), 0);
    }
    MethodologyCopy m;
    m.source = 3, m.name = "Kopi";
    Dec made;
    ASSERT_EQ(copyMethodology(m, &made), CopyResult::Done);
    // A set drops duplicates, so two tasks with the same id would make it smaller than the number
    // of tasks.
    std::set<std::string> ids;
    int copied = 0;
    rvframe::testing::eachRecord(Task, Task_Fields::ID_Key, [&] {
        ids.insert(Dec(TAS.ID).toString());
        if (Dec(TAS.MET_ID) == made) ++copied;
    });
    EXPECT_EQ(copied, 10000);
    // The six tasks of the fixture, the 10,000 added above and their 10,000 copies.
    EXPECT_EQ(ids.size(), 6u + 20000u);
}

TEST(Copies, ALevelTwoHeadingWithItsLevelThreeHeadingsTasksAndTemplateLinks) {
    CopyOffice office;
    HeadingCopy h;
    // With level 1 and level 2 given and no level 3, heading 21 is the one copied. Name and sort
    // text are passed in ready made, cut to 50 and 20 characters.
    h.methodology = 1, h.level1 = 11, h.level2 = 21, h.name = copyName("Risiko", 50), h.sort = copyName("12345678901234567890", 20);
    Dec made;
    ASSERT_EQ(copyHeading(h, &made), CopyResult::Done);
    // Level 1 stays at one heading; levels 2 and 3 gain one each. Tasks 103 and 104 are copied,
    // giving 8, and so is the link of 104. Copying a whole methodology, by contrast, leaves the
    // links out.
    EXPECT_EQ(CopyOffice::counts(), (std::vector<int>{3, 1, 2, 2, 8, 2}));
    rvint::TableUse use{TaskN2, TaskN3, Task, TaskMal};
    TaskN2.table().clearRecord();
    TN2.ID = made;
    ASSERT_EQ(TaskN2.table().get(TaskN2_Fields::ID_Key), 0);
    EXPECT_EQ(TN2.NAVN.clip() + "|" + TN2.SORT.clip() + "|" + Dec(TN2.TN1_ID).toString() + "|" + Dec(TN2.MET_ID).toString(),
              "Kopi av Risiko|Kopi av 123456789012|11|1");
    Dec level3, task3;
    rvframe::testing::eachRecord(TaskN3, TaskN3_Fields::ID_Key, [&] {
        // Heading 31 still points to 21, so the new level-2 id picks out the copied level-3
        // heading.
        if (Dec(TN3.TN2_ID) == made) {
            level3 = TN3.ID;
            EXPECT_EQ(TN3.NAVN.clip(), "Detalj");
        }
    });
    // Has to stop the test here: with a level3 of 0 the next walk would match the tasks that lie
    // under no level-3 heading.
    ASSERT_FALSE(level3.isZero());
    rvframe::testing::eachRecord(Task, Task_Fields::ID_Key, [&] {
        if (Dec(TAS.TN3_ID) == level3) {
            task3 = TAS.ID;
            EXPECT_EQ(Dec(TAS.TN1_ID), Dec(11)) << "the parent above the copied heading stays";
            EXPECT_EQ(Dec(TAS.TN2_ID), made);
            EXPECT_EQ(long(TAS.FRISTDATO), 0);
        }
    });
    std::vector<std::string> links;
    rvframe::testing::eachRecord(TaskMal, TaskMal_Fields::TMA_IDKey,
                                 [&] { links.push_back(Dec(TMA.TAS_ID).toString() + " " + TMA.FILNAVN.clip() + " " + TMA.AUTOPPRETT.clip()); });
    // Sorted as text. The expected list has the original's "104" first, which holds as long as the
    // new task's id sorts after it as text.
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::string>{"104 brev.dot 1", task3.toString() + " brev.dot 1"}));
}

// The windows, each started as the methodology window starts it.
struct CopyWindows : ::testing::Test {
    // Declared before the robot, so the tables exist before a window can be started and are still
    // there when the robot is destroyed.
    CopyOffice office;
    Robot r;
};

TEST_F(CopyWindows, ReadOnlyAndNotOwnerAreRefusedAtStart) {
    GLO.ReadOnly = 1;
    // With ReadOnly set, each of the three starts shows one box and then ends. None of them needs
    // anything handed over to get that far.
    for (void (*copy)() : {KOPIER_METWIN, KOPIER_TNWIN, KOPIER_TASK}) {
        r.start(copy);
        EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
        r.settle();
    }
    // Writing is allowed again, so the refusals that follow can only come from the ownership rule.
    GLO.ReadOnly = 0;
    // Methodology 2 is 13's: its level copy and its task copy are refused.
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.methodology = 2;
    r.start(KOPIER_TNWIN);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", kNoMethodologyAccess}}));
    r.settle();
    // Task 201 belongs to methodology 2. The task copy is given just the task, so the owner has to
    // be found through the task's methodology.
    GLO.TMP_ID = 201;
    r.start(KOPIER_TASK);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", kNoMethodologyAccess}}));
    r.settle();
    EXPECT_EQ(CopyOffice::counts(), kCopyStart);
}

TEST_F(CopyWindows, TaskCopiedInPlaceWithTheReset) {
    // The task to copy is handed over in TMP_ID. The window takes the id when it starts and sets
    // the field back to 0, which is checked once the window is open.
    GLO.TMP_ID = 104;
    GLO.TMP_S2 = "K";
    r.start(KOPIER_TASK);
    auto w = r.window("Kopiering oppgave");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(Dec(GLO.TMP_ID), Dec(0));
    EXPECT_EQ(w.shown("Navn:"), "Kopi av Oppgave 104");
    w.press("OK");
    r.settle();
    // One task more and the same number of template links: copying a single task leaves the link
    // of 104 behind, while a heading copy brings it along.
    EXPECT_EQ(CopyOffice::counts(), (std::vector<int>{3, 1, 1, 1, 7, 1}));
    int copies = 0;
    rvframe::testing::eachRecord(Task, Task_Fields::ID_Key, [&] {
        if (TAS.NAVN.clip() != "Kopi av Oppgave 104") return;
        ++copies;
        // The copy stays under the same heading as its source, here 31, because no heading is
        // copied with it.
        EXPECT_EQ(Dec(TAS.TN3_ID), Dec(31));
        EXPECT_EQ(long(TAS.UTFAV), 0);
    });
    EXPECT_EQ(copies, 1);
}

TEST_F(CopyWindows, FetchWaitsForAChosenMethodologyAndRefusesAnotherCustomersAssignment) {
    Dec chosen;
    // Takes the place of the picker window. It reads `chosen` at each call, so the test decides
    // between two presses of "..." whether the picker is cancelled (response 2) or returns a
    // methodology (response 1) in the MET buffer.
    rv::testing::StandIn picker("SELECTMET", [&] {
        if (chosen.isZero()) {
            GlobalResponse = 2;
            return;
        }
        MET.ID = chosen;
        MET.NAVN = "Årsoppgjør";
        GlobalResponse = 1;
    });
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.methodologyMark = "H";
    rvframe::TASKHANDOVER.customer = 7;
    rvframe::TASKHANDOVER.assignment = 70;
    GLO.TMP_S2 = "H";
    r.start(KOPIER_METWIN);
    auto w = r.window("Kopiering metodikk");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(rvframe::TASKHANDOVER.customer, 0) << "taken and cleared";
    EXPECT_EQ(GLO.TMP_S2.clip(), "");
    // No source is known yet, so there is nothing to copy. OK stays disabled until the picker has
    // returned a methodology, and a cancelled picker does not change that.
    EXPECT_FALSE(w.enabled("OK"));
    w.press("...");  // cancelled: still nothing chosen
    EXPECT_FALSE(w.enabled("OK"));
    chosen = 1;
    w.press("...");
    EXPECT_TRUE(w.enabled("OK"));
    // The proposed name is built from the name the picker left in the buffer.
    EXPECT_EQ(w.shown("Navn ny metodikk:"), "Kopi av Årsoppgjør");
    w.press("OK");
    r.settle();
    // The copy of methodology 1 with its three headings and four tasks. The link count stays 1, as
    // in the table test.
    EXPECT_EQ(CopyOffice::counts(), (std::vector<int>{4, 2, 2, 2, 10, 1}));
}

TEST_F(CopyWindows, AnotherCustomersAssignmentIsRefusedAndKopierTilSetsDaysBack) {
    rvframe::TASKHANDOVER = {};
    // User 12 does not own methodology 2, yet the window for copying a whole methodology opens.
    // The level copy and the task copy of the same methodology are refused in the first window
    // test.
    rvframe::TASKHANDOVER.methodology = 2;
    rvframe::TASKHANDOVER.methodologyMark = "S";
    rvframe::TASKHANDOVER.customer = 7;
    GLO.TMP_S2 = "K";
    r.start(KOPIER_METWIN);
    auto w = r.window("Kopiering metodikk");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(trimmed(w.shown("Klient:")), "7");
    // A special source has real deadlines to move, so the window offers the number of days and
    // hides the base date.
    EXPECT_TRUE(w.visible("Øk frister med"));
    EXPECT_FALSE(w.visible("Grunndato:"));
    // Assignment 80 belongs to customer 8, while the window stands on customer 7.
    w.type("Oppdrag:", "80");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", "Oppdrag tilhører en annen Klient."}}));
    w.type("Øk frister med", "7");
    EXPECT_EQ(trimmed(w.shown("Øk frister med")), "7");
    // Moving the focus is enough to lose the 7 typed above. The copy at the end therefore keeps
    // deadline 45000 instead of getting 45007.
    w.focus(w.find("Kopier til"));
    EXPECT_EQ(trimmed(w.shown("Øk frister med")), "0") << "set back as \"Kopier til\" gets the focus";
    w.choose("Generell metodikk");
    // A general methodology has no customer, so the field disappears and comes back when the
    // special type is chosen again.
    EXPECT_FALSE(w.visible("Klient:"));
    w.choose("Spesiell metodikk");
    w.press("OK");  // assignment 80 is still another customer's
    // The refusal leaves the window open, and the assignment can be corrected there.
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    w.type("Oppdrag:", "70").press("OK");
    r.settle();
    Dec made;
    // The window does not hand back the new id, so the copy is found by its proposed name.
    rvframe::testing::eachRecord(Metodikk, Metodikk_Fields::ID_Key, [&] {
        if (MET.NAVN.clip() != "Kopi av Spesiell") return;
        made = MET.ID;
        EXPECT_EQ(Dec(MET.OPPDRAGNR), Dec(70));
    });
    ASSERT_FALSE(made.isZero());
    EXPECT_EQ(copiedTasks(made), (std::vector<std::string>{"Med frist 45000/0 15/16/16 7/70", "Uten frist 0/0 15/16/16 7/70"}));
}

// Methodology 1 is the one row the picker can list, so it is highlighted from the start. The
// second round takes its active mark away, which empties the list.
TEST(MethodologyPicker, ClosedWithoutChoiceKeepsTheHighlightedRowAndAnEmptyListClearsTheBuffer) {
    CopyOffice office;
    for (bool empty : {false, true}) {
        if (empty) {
            rvint::TableUse use{Metodikk};
            Metodikk.table().clearRecord();
            MET.ID = 1;
            // The record has to be read first: put() writes the whole buffer back, and the fields
            // not touched here must keep their values.
            ASSERT_EQ(Metodikk.table().get(Metodikk_Fields::ID_Key), 0);
            MET.AKTIV.clear();
            ASSERT_EQ(Metodikk.table().put(), 0);
        }
        Robot r;
        std::atomic<int> response{-1};
        std::string id;
        r.start([&] {
            rvint::TableUse use{Metodikk};
            GlobalRequest = 4;
            SELECTMET();
            response = GlobalResponse;
            // Read within the started function, right after the picker returns, because the result
            // lies in the shared MET buffer.
            id = Dec(MET.ID).toString() + " " + MET.NAVN.clip();
        });
        auto w = r.window("Velg metodikk");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.close();
        r.settle();
        EXPECT_EQ(response, 2);
        // "0 " is id 0, the blank and an empty name. Response 2 comes in both rounds, so a caller
        // has to look at the response and not at the buffer to know whether a choice was made.
        EXPECT_EQ(id, empty ? "0 " : "1 Årsoppgjør");
    }
}

TEST(MethodologyPicker, ListsOnlyActiveGeneralMethodologies) {
    CopyOffice office;
    // Sort text "0" comes before "A", so this row is listed above methodology 1 despite its higher
    // id. It has no responsible, which shows that the list is not limited to the user's own.
    addRow(Metodikk, [] { MET.ID = 4, MET.MTYPE = "G", MET.AKTIV = "1", MET.NAVN = "Revisjon", MET.SORT = "0"; });
    Robot r;
    std::atomic<int> response{-1};
    r.start([&] {
        rvint::TableUse use{Metodikk};
        GlobalRequest = 4;
        SELECTMET();
        response = GlobalResponse;
    });
    auto w = r.window("Velg metodikk");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(rv::ui::ControlKind::List);
    // Of five methodologies two remain: 2 is special and 3 is not active.
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Revisjon", "Årsoppgjør"}));
    // Pressed without selecting a row, so the row highlighted at the start is the one accepted,
    // with response 1.
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
}

}  // namespace
}  // namespace rvtasks
