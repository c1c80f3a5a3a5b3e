// The deadline check and the new-item notice on real tables with a fixed clock: which deadline is
// told (one message at most, assignments before documents before tasks), which notices and tasks
// are new, and the mark each run leaves; and the rule of a deadline due soon.

#include "core/tasks/deadlines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"

namespace rvtasks {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rvframe::testing::addRow;

// The fixed clock's day. The deadlines below are to be read against it: 79999 is yesterday, 80001
// tomorrow.
constexpr long kToday = 80000;
constexpr long kUser = 12, kOther = 7;

// The tables are set up before the robot and outlive it, by the order of the two members.
struct Desk {
    rvframe::testing::Office office;
    Robot robot;
    Desk() {
        GLO.LogAns = kUser;
        // The blanks at the end are deliberate: the expected message "Frist på Saker" has none, so
        // the check must clip the word.
        GLO.Beoppdrag = "Saker  ";
    }
    // The texts of the boxes a run shows, each answered, in order; each checked for its form.
    std::vector<std::string> run(void (*check)()) {
        // The counter belongs to the backend and may not start at 0, so the beeps of this run are
        // taken as a difference.
        const int beeps = robot.backend().beeps();
        robot.start(check);
        std::vector<std::string> told;
        while (robot.messagePending()) {
            auto m = robot.nextMessage();
            EXPECT_EQ(m.caption(), "MELDING");
            EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
            told.push_back(m.text());
            m.answer(rv::ui::button::Ok);
            // Waits until the run has either shown its next box or ended. Without it the loop
            // could look too early and miss a second box.
            robot.settle();
        }
        // Exactly one beep for each box, and none for a silent run.
        EXPECT_EQ(robot.backend().beeps() - beeps, static_cast<int>(told.size()));
        return told;
    }
};

// The deadline is given as text and parsed to a decimal. The parse result is dereferenced
// unchecked, so pass a valid number.
void assignment(long number, long responsible, const char* deadline, long doneBy = 0) {
    addRow(OPPDRAG, [&] {
        OPP.OPPDRAGNR = number;
        OPP.OPPANSVAR = responsible;
        OPP.OPPFRIST = *rv::Dec::parse(deadline);
        OPP.OPPUTF = doneBy;
    });
}
// The responsible defaults to somebody other than the user, because what decides is who has the
// document's assignment.
void document(long counter, long assignmentNumber, long deadline, long responsible = kOther) {
    addRow(DOKFIL, [&] {
        DOK.TELLER = counter;
        DOK.OPPDRAG = assignmentNumber;
        DOK.FRISTDATO = deadline;
        DOK.ANSATT = responsible;
    });
}
// The defaults describe an open task without a methodology. The last two arguments, date and clock
// of the assignment to the performer, matter to the notice and not to the deadline check.
void task(long id, long performer, long deadline, long methodology = 0, long doneBy = 0, long assigned = 0, long at = 0) {
    addRow(Task, [&] {
        TAS.ID = id;
        TAS.AKTIVNR = performer;
        TAS.FRISTDATO = deadline;
        TAS.FRISTKL = 1;
        TAS.MET_ID = methodology;
        TAS.UTFAV = doneBy;
        TAS.TILDELTDATO = assigned;
        TAS.TILDELTKL = at;
    });
}
void methodology(long id, const char* type, const char* active) {
    addRow(Metodikk, [&] {
        MET.ID = id;
        MET.MTYPE = type;
        MET.AKTIV = active;
    });
}

// The shared beginning of the deadline messages; what follows it tells which kind of deadline was
// found.
const std::string kOverdue = "Du har frist(er) som er forfalt ! ";

// With today at 80000 the limit is 80002. The decimal 80002.01 is already past it, so the
// comparison must not cut the fraction. A deadline of 0 means none is set. The mark for done
// counts for the assignment rule alone, as the last case shows.
TEST(Deadlines, DueSoonIsASetDeadlineNotAfterTheDayAfterTomorrow) {
    rv::FixedNow now(kToday);
    struct Case {
        const char* deadline;
        long doneBy;
        bool due, assignmentDue;
    } cases[] = {
        {"0", 0, false, false},        {"1", 0, true, true},          {"80002", 0, true, true},
        {"80002.00", 0, true, true},   {"80002.01", 0, false, false}, {"80003", 0, false, false},
        {"79000", 12, true, false},    // marked done
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dueSoon(*rv::Dec::parse(c.deadline)), c.due) << c.deadline;
        EXPECT_EQ(assignmentDueSoon(*rv::Dec::parse(c.deadline), c.doneBy), c.assignmentDue) << c.deadline;
    }
}

// Id 0, meaning no methodology, counts either way; an inactive or a general one counts in neither.
// The two calls differ just for id 9, which has no record.
TEST(Deadlines, TheMethodologyRuleCountsAMissingOneOnlyWhereAsked) {
    Desk d;
    methodology(1, "S", "1");
    methodology(2, "S", "");
    methodology(3, "G", "1");
    struct Case {
        long id;
        bool counts, countsMissing;
    } cases[] = {{0, true, true}, {1, true, true}, {2, false, false}, {3, false, false}, {9, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(methodologyCounts(rv::Dec(c.id)), c.counts) << c.id;
        EXPECT_EQ(methodologyCounts(rv::Dec(c.id), Missing::Counts), c.countsMissing) << c.id;
    }
}

// A deadline counts here from its own day on: 80000 is told and 80001 is not, which is stricter
// than the rule of a deadline due soon. Each case expects one message or none.
TEST(Deadlines, TheCheckTellsOneOverdueDeadlineInItsOrder) {
    struct Case {
        const char* what;
        // A function and not ready data, because the rows can be added only after the case's own
        // Desk has set up its tables.
        std::function<void()> rows;
        std::string told;  // "" none
    } cases[] = {
        {"nothing", [] {}, ""},
        {"assignment today", [] { assignment(1, kUser, "80000"); }, kOverdue + "Frist på Saker"},
        {"assignment tomorrow", [] { assignment(1, kUser, "80001"); }, ""},
        {"assignment without deadline", [] { assignment(1, kUser, "0"); }, ""},
        {"another's assignment", [] { assignment(1, kOther, "79000"); }, ""},
        {"assignment over task",
         [] {
             // Both are overdue, and the task is the older one, yet the assignment is told: the
             // kind decides before the date.
             assignment(1, kUser, "79999");
             task(1, kUser, 79000);
         },
         kOverdue + "Frist på Saker"},
        {"document of the user's assignment, another's document",
         [] {
             // The assignment has no deadline, so it stays silent itself and serves to make
             // document 10 the user's, though the document names another employee.
             assignment(1, kUser, "0");
             document(10, 1, 79999, kOther);
             task(1, kUser, 79000);
         },
         kOverdue + "Frist på dokument"},
        {"document tomorrow", [] { assignment(1, kUser, "0"); document(10, 1, 80001, kUser); }, ""},
        {"document of another's assignment",
         [] {
             // The reverse: the documents name the user, but one belongs to another's assignment
             // and the other to none, so neither is told.
             assignment(2, kOther, "0");
             document(10, 2, 79000, kUser);
             document(11, 0, 79000, kUser);
         },
         ""},
        {"document of an assignment not found", [] { document(10, 5, 79000, kUser); }, ""},
        {"task", [] { task(1, kUser, 80000); }, kOverdue + "Frist på oppgave."},
        {"another's task, a done one, one without deadline, one tomorrow",
         [] {
             // Four tasks, each failing for one reason: the performer, the mark for done, the
             // missing deadline, the day.
             task(1, kOther, 79000);
             task(2, kUser, 79000, 0, kUser);
             task(3, kUser, 0);
             task(4, kUser, 80001);
         },
         ""},
        {"tasks of an inactive and of a general methodology",
         [] {
             methodology(1, "S", "");
             methodology(2, "G", "1");
             task(1, kUser, 79000, 1);
             task(2, kUser, 79000, 2);
         },
         ""},
        {"task of a methodology not found", [] { task(1, kUser, 79000, 9); }, kOverdue + "Frist på oppgave."},
        {"task of an active special methodology after a general one's",
         [] {
             methodology(1, "S", "1");
             methodology(2, "G", "1");
             // The task of the general methodology has the earlier deadline. The check must pass
             // over it and go on to task 2 instead of stopping at the first one found.
             task(1, kUser, 79000, 2);
             task(2, kUser, 79500, 1);
         },
         kOverdue + "Frist på oppgave."},
    };
    for (const Case& c : cases) {
        Desk d;
        rv::FixedNow now(kToday);
        c.rows();
        GlobalResponse = 0;
        const auto told = d.run(SJEKKFRIST);
        // An empty expectation means no box at all, not a box with empty text.
        EXPECT_EQ(told, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told}) << c.what;
    }
}

// The user's mark as stored: date and clock; {0, 0} when there is none.
std::pair<long, long> mark() {
    rvint::TableUse use{MerkSjekk};
    MerkSjekk.clearRecord();
    MER.ANSATT = kUser;
    // A get other than 0 means that the user has no mark yet.
    if (MerkSjekk.get(MerkSjekk_Fields::Key_Ansatt) != 0) return {0, 0};
    return {MER.SISTEDATO, MER.SISTEKLOKKE};
}
void setMark(long date, long clock) {
    addRow(MerkSjekk, [&] {
        MER.ANSATT = kUser;
        MER.SISTEDATO = date;
        MER.SISTEKLOKKE = clock;
    });
}
// A notice counts for its receiver whether or not it points to a document, hence the default 0.
void notice(long counter, long receiver, long date, long clock, long documentCounter = 0) {
    addRow(MESBOX, [&] {
        MES.MES_TELLER = counter;
        MES.MOTTAKER = receiver;
        MES.DATO = date;
        MES.TID = clock;
        MES.DOK_TELLER = documentCounter;
    });
}

// Both items are older than the clock, but without a mark there is nothing to compare them with.
// The run stays silent and stores (80000, 4000) as the starting point for the next one.
TEST(Deadlines, TheFirstNoticeRunOnlySetsTheMark) {
    Desk d;
    rv::FixedNow now(kToday, 4000);
    notice(1, kUser, kToday, 3000, 5);
    task(1, kUser, 0, 0, 0, kToday, 3000);
    EXPECT_EQ(d.run(SJEKK_NYE), std::vector<std::string>{});
    EXPECT_EQ(mark(), std::make_pair(kToday, 4000L));
}

// The mark is (80000, 2000). An item is new when it lies strictly after it: clock 2000 is not new,
// 2001 is. The date goes before the clock, so a notice of 79999 at 9000 is old and one of 80001 at
// 1 is new.
TEST(Deadlines, TheNoticeTellsWhatCameAfterTheMarkAndMovesItOnce) {
    const std::string doc = " Du har mottatt nytt dokument", newTask = " Du har mottatt ny oppgave";
    struct Case {
        const char* what;
        std::function<void()> rows;
        std::vector<std::string> told;
    } cases[] = {
        {"nothing new", [] {}, {}},
        {"a notice at the mark, another's later", [] { notice(1, kUser, kToday, 2000); notice(2, kOther, kToday, 3000); }, {}},
        {"a notice later the same day, without a document", [] { notice(1, kUser, kToday, 2001); }, {doc}},
        {"a notice the day before, one the next day", [] { notice(1, kUser, kToday - 1, 9000); notice(2, kUser, kToday + 1, 1); }, {doc}},
        {"a task at the mark, one of an inactive methodology",
         [] {
             // Task 1 lies exactly on the mark. Task 2 came after it, but its methodology is
             // inactive, so it is not told either.
             methodology(1, "S", "");
             task(1, kUser, 0, 0, 0, kToday, 2000);
             task(2, kUser, 0, 1, 0, kToday, 2500);
         },
         {}},
        {"a task after the mark, of a methodology not found", [] { task(1, kUser, 0, 9, 0, kToday, 2500); }, {newTask}},
        {"both, the notice first",
         [] {
             // Two notices and a task give two boxes: one for each kind, not one for each item.
             // Notices come first although the task is the earliest of the three.
             task(1, kUser, 0, 0, 0, kToday, 2100);
             notice(1, kUser, kToday, 2200);
             notice(2, kUser, kToday, 2300);
         },
         {doc, newTask}},
    };
    for (const Case& c : cases) {
        Desk d;
        rv::FixedNow now(kToday, 5000);
        setMark(kToday, 2000);
        c.rows();
        EXPECT_EQ(d.run(SJEKK_NYE), c.told) << c.what;
        // The mark moves to the clock of the run, 5000, also when nothing was told, and not to the
        // time of the last item found.
        EXPECT_EQ(mark(), std::make_pair(kToday, 5000L)) << c.what;
    }
}

}  // namespace
}  // namespace rvtasks
