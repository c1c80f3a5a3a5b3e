// The task reports run as a user runs them: the progress window, the preview and its "Skriv ut";
// their pages checked in the page model (texts, places, fonts) over a few tasks, one as a PDF read
// back with pdftotext.
#include "core/tasks/task_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/task_rules.h"
#include "core/tasks/tests/methodology_rows.h"
#include "core/tasks/work_table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/tests/printed.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"

namespace rvtasks::reports_test {
namespace {

using namespace rvdb;
using rv::report::Document;
using rv::report::Item;
using rv::report::Page;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

// Day number of the fixed clock. Dates in the task rows are offsets from it and the expected texts
// come from `day`, so results do not depend on the date of the run.
constexpr int32_t kToday = 80000;

// The text a report should show for a day: `day(3)` is day 80003 in the picture `@d6.`, and
// `day(0)` is the date in the page footers.
std::string day(int fromToday) { return rv::format(rv::Dec(kToday + fromToday), "@d6."); }
// The two employees stored by `TaskReportOffice`. Any other number, such as 77 in
// `PriorityAndNames`, stands for an employee who is not stored.
constexpr long kKari = 12, kPer = 14;

// One task as a test describes it. The defaults mean "not set", so a test fills in just the fields
// it is about. Since 0 means no date, a date of today cannot be expressed here; the nearest are -1
// and 1.
struct TaskRow {
    long id = 0;
    std::string name;
    long customer = 0;
    long assignment = 0;
    int deadline = 0;  // days from today; 0 none
    std::string priority;
    long responsible = 0, performer = 0, evaluator = 0;
    long methodology = 0;
    long doneBy = 0;
    std::string internal, key;  // TAS:BRUK, TAS:KRITISK
    std::string type1, type2, type3;
    std::string sort;
    int phase = 0;
    long category = 0;
    std::string quantity1, amount1, quantity2, amount2;
    std::string text, doneText, evalText;
    int doneDate = 0, evalDate = 0;  // days from today; 0 none
};

// Empty text gives a default `Dec`. Other text has to be a number with a decimal point, such as
// "1234.56", because the parse result is dereferenced directly.
rv::Dec amount(const std::string& text) { return text.empty() ? rv::Dec() : *rv::Dec::parse(text); }

// Two employees, two customers with an assignment each, a category, the firm's task options on.
class TaskReportOffice {
public:
    // `office_` is a member, so it is constructed before this body runs and the globals and rows
    // set here go on top of it. Customer 300, assignment 3001 and employee 77 are left out on
    // purpose of being found: tests use them as numbers without a row.
    TaskReportOffice() {
        // The customer term. The reports show it in capitals, "KUNDE", where a person is
        // `kCustomerEmployee`.
        GLO.Bekunde = "Kunde";
        GLO.LogAns = kKari;
        // Names of the three task-type levels; they print as captions beside the codes of the
        // task, "Område" beside "REV" for instance.
        GLOP.F.BETTY1 = "Område";
        GLOP.F.BETTY2 = "Fagfelt";
        GLOP.F.BETTY3 = "Type";
        firmOptions(true, true, true);
        rvframe::testing::addEmployee(kKari, "Kari Nordmann");
        rvframe::testing::addEmployee(kPer, "Per Hansen");
        testing::addCustomer(100, "Fjord AS");
        testing::addCustomer(200, "Berg AS");
        testing::addAssignment(1001, 100, "Revisjon 2059");
        testing::addAssignment(2001, 200, "Rådgivning");
        // Category 3 is the one `fullTask` refers to; its name "Kontroll" is what the report has
        // to print.
        addRow(TaskKat, [] {
            TKA.ID = 3;
            TKA.NAVN = "Kontroll";
        });
    }
    // Sets the options in the global firm record, where they stay until the next call. The
    // constructor turns them all on again for each test, and a test may switch them between two
    // reports. Off is blank for types and phases but "0" for budgets.
    static void firmOptions(bool types, bool phases, bool budgets) {
        GLOP.F.BRUKTTY1 = GLOP.F.BRUKTTY2 = GLOP.F.BRUKTTY3 = types ? "1" : "";
        GLOP.F.BRUKFASE = phases ? "1" : "";
        GLOP.F.BRUK_BUDSJETT = budgets ? "1" : "0";
    }
    // An `active` of "1" marks the methodology active and "" inactive; `TaskLists::SetUp` shows
    // which combinations of type and mark let a task onto a list.
    static void methodology(long id, const char* type, const char* active) { testing::addMethodology(id, type, 0, active); }
    // Stores one task. The callback fills the record buffer for `addRow`, converting day offsets
    // to day numbers and amount texts to decimals on the way.
    static void task(const TaskRow& t) {
        addRow(Task, [&] {
            TAS.ID = t.id;
            TAS.NAVN = t.name;
            TAS.KUNDENR = t.customer;
            TAS.OPPDRAGNR = t.assignment;
            // Zero has to stay zero: adding it to `kToday` would turn "no deadline" into "due
            // today". An offset of 3 gives 80003.
            TAS.FRISTDATO = t.deadline == 0 ? 0 : kToday + t.deadline;
            TAS.PRIORITET = t.priority;
            TAS.ANSVNR = t.responsible;
            TAS.AKTIVNR = t.performer;
            TAS.EVALAV = t.evaluator;
            TAS.MET_ID = t.methodology;
            TAS.UTFAV = t.doneBy;
            TAS.BRUK = t.internal;
            TAS.KRITISK = t.key;
            TAS.TTY1_NR = t.type1;
            TAS.TTY2_NR = t.type2;
            TAS.TTY3_NR = t.type3;
            TAS.SORT = t.sort;
            TAS.FASE = t.phase;
            TAS.TKA_ID = t.category;
            TAS.BMENGDE1 = amount(t.quantity1);
            TAS.BBELOP1 = amount(t.amount1);
            TAS.BMENGDE2 = amount(t.quantity2);
            TAS.BBELOP2 = amount(t.amount2);
            TAS.UTFDATO = t.doneDate == 0 ? 0 : kToday + t.doneDate;
            TAS.EVALDATO = t.evalDate == 0 ? 0 : kToday + t.evalDate;
            // The three long texts are static members of `Task_Record`, not fields of `TAS`, so
            // they are set through the class name.
            Task_Record::Tekst = t.text;
            Task_Record::UtfTekst = t.doneText;
            Task_Record::EvalTekst = t.evalText;
        });
    }

private:
    // Lives as long as the rows and globals are needed; being a member, it goes away after the
    // destructor body of its owner.
    rvframe::testing::Office office_;
};

// Member order matters: the clock is fixed before the office adds its rows, and the robot,
// declared last, is destroyed first, while the office and the printed output still exist.
class TaskReports : public ::testing::Test {
protected:
    // The run of a report started just now (after the task list's fill, when `fill`) to its preview,
    // printed there; the printed document, or none when no report came.
    const Document* printed(bool fill = false) {
        // A list report first fills its work table behind a progress window. Waiting for that
        // window before moving the clock makes sure the fill has begun; a missing window is
        // reported here with the robot's own error.
        if (fill) {
            if (!r.window("Processing Records").ok()) {
                ADD_FAILURE() << r.lastError();
                return nullptr;
            }
            r.advanceClock(5);
        }
        // The pointer returned refers to the document held by `out`, not to a copy, so a test that
        // prints in a loop checks each document before it starts the next run.
        if (!out.print(r)) return nullptr;
        return &out.document();
    }
    // Prints the single-task report. The id travels in the global `GLO.TMP_ID`, not as an
    // argument, and the expectation runs inside the started call, once `TASKRAPP` has returned.
    // There is no fill here, so `printed` goes straight to the preview.
    const Document* printTask(long id) {
        r.start([id] {
            GLO.TMP_ID = id;
            TASKRAPP();
            EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero()) << "TASKRAPP takes the id and clears it";
        });
        return printed();
    }
    // The first text item that shows `text` (a number without the blanks its picture puts before it).
    static const Item* find(const Page& page, const std::string& text) {
        // Skips leading blanks, so "   12,50" is found as "12,50"; blanks inside or after the text
        // still count. For an item of blanks alone `find_first_not_of` gives `npos`, and
        // `std::min` limits it to the length, since `substr` throws on a start beyond the end.
        for (const Item& i : page.items)
            if (i.kind == Item::Kind::Text && i.text.substr(std::min(i.text.find_first_not_of(' '), i.text.size())) == text) return &i;
        return nullptr;
    }
    // Checks the place of the first match alone, so a text that occurs twice needs a search by
    // position instead. The place is that of the field's box: "10250,00" and "1234,56" share one x
    // although their lengths differ. A failed `ASSERT_NE` leaves this helper, not the test, so the
    // remaining texts are still checked.
    static void expectAt(const Page& page, const std::string& text, int x, int y) {
        const Item* i = find(page, text);
        ASSERT_NE(i, nullptr) << "\"" << text << "\"";
        EXPECT_EQ(i->rect.x, x) << text;
        EXPECT_EQ(i->rect.y, y) << text;
    }
    // Uses the same match as `find`, so a padded number counts as present under its bare text.
    static bool has(const Page& page, const std::string& text) { return find(page, text) != nullptr; }

    // Pins the current day to `kToday`, which is why the footers show `day(0)`.
    const rv::FixedNow now{kToday, 4200};
    TaskReportOffice office;
    rv::report::testing::Printed out;
    Robot r;
};

// A task with a value for nearly all that the single-task report prints. Tests change the fields
// they vary and keep the rest, so a difference on the page comes from the field under test.
// `doneBy` and the evaluation fields stay unset.
TaskRow fullTask() {
    TaskRow t;
    t.id = 500;
    t.name = "Avstemme bank";
    t.customer = 100;
    t.assignment = 1001;
    t.deadline = 3;
    t.priority = "M";
    t.responsible = kKari;
    // Not an employee's number but the mark for the customer as performer; the report prints the
    // customer term for it.
    t.performer = kCustomerEmployee;
    t.internal = "1";
    t.key = "1";
    t.type1 = "REV";
    t.type2 = "SKATT";
    t.type3 = "A1";
    t.sort = "010";
    t.phase = 4;
    t.category = 3;
    // The first quantity and amount belong to the responsible, the second pair to the performer.
    // Input uses a decimal point; the report shows a comma and two decimals, so "12.5" becomes
    // "12,50" and "3" becomes "3,00".
    t.quantity1 = "12.5";
    t.amount1 = "10250";
    t.quantity2 = "3";
    t.amount2 = "1234.56";
    t.text = "Bankkontoene avstemmes mot kontoutskrift.";
    t.doneText = "Avstemt uten avvik.";
    t.doneDate = 1;
    return t;
}

// The task in full at its places: page header at 396, 500, the group header in the body at 396, 1219.
TEST_F(TaskReports, OneTaskInFull) {
    office.task(fullTask());
    const Document* doc = printTask(500);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->orientation, rv::report::Orientation::Portrait);
    const Page& p = doc->pages[0];
    // Origins of the page header and of the group header. The places below are written as offsets
    // from them, so "Prioritet:" is expected at y 500 + 458 = 958.
    const int hx = 396, hy = 500, bx = 396, by = 1219;
    expectAt(p, "Oppgave", hx, hy);
    expectAt(p, "Avstemme bank", hx, hy + 229);
    expectAt(p, "Prioritet:", hx, hy + 458);
    expectAt(p, "Middels", hx + 521, hy + 458);
    expectAt(p, "Frist:", hx + 1094, hy + 458);
    expectAt(p, day(3), hx + 1406, hy + 458);
    expectAt(p, "Intern", hx + 6042, hy + 458);
    expectAt(p, "Nøkkeloppgave", hx + 6510, hy + 458);
    // Number and name of the customer, then those of the assignment, joined by " / ".
    // `TheCustomerAndAssignmentLine` covers the cases where one of them is missing.
    expectAt(p, "100 Fjord AS / 1001 Revisjon 2059", bx, by);
    expectAt(p, "Sortering::", bx, by + 177);
    expectAt(p, "010", bx + 677, by + 177);
    expectAt(p, "Kontroll", bx + 677, by + 2 * 177);
    expectAt(p, "Kari Nordmann", bx + 677, by + 3 * 177);
    expectAt(p, "KUNDE", bx + 677, by + 4 * 177);
    // Each level prints its name from the firm's options and its code from the task on one line.
    // Level 2, for example, has "Fagfelt" at x 4302 and "SKATT" at x 5084, both at y 1573.
    for (const auto& [name, code, line] : std::vector<std::tuple<std::string, std::string, int>>{
             {"Område", "REV", 1}, {"Fagfelt", "SKATT", 2}, {"Type", "A1", 3}}) {
        expectAt(p, name, bx + 3906, by + line * 177);
        expectAt(p, code, bx + 4688, by + line * 177);
    }
    expectAt(p, "Fase:", bx + 3906, by + 4 * 177);
    expectAt(p, "4", bx + 4688, by + 4 * 177);
    expectAt(p, "Budsjett", bx + 5625, by + 177);
    expectAt(p, "Antall", bx + 6406, by + 177);
    expectAt(p, "Beløp", bx + 7031, by + 177);
    // The budget block is a small table: one row per role, with quantity and amount under "Antall"
    // and "Beløp". The amounts print without a thousands separator.
    expectAt(p, "Ansvarlig", bx + 5625, by + 2 * 177);
    expectAt(p, "12,50", bx + 6250, by + 2 * 177);
    expectAt(p, "10250,00", bx + 6823, by + 2 * 177);
    expectAt(p, "Utførende", bx + 5625, by + 3 * 177);
    expectAt(p, "3,00", bx + 6250, by + 3 * 177);
    expectAt(p, "1234,56", bx + 6823, by + 3 * 177);
    expectAt(p, "Beskrivelse:", bx, by + 5 * 177);
    expectAt(p, "Utførelse:", bx + 3906, by + 5 * 177);
    // The execution date prints beside its caption although `doneBy` is 0 in this task; the date
    // does not depend on a performer having been recorded.
    expectAt(p, day(1), bx + 4531, by + 5 * 177);
    expectAt(p, "Bankkontoene avstemmes mot kontoutskrift.", bx, by + 6 * 177);
    expectAt(p, "Avstemt uten avvik.", bx + 3906, by + 6 * 177);
    // The footer is placed on the page itself, not relative to the body, so its y is given as an
    // absolute value.
    expectAt(p, day(0), 396 + 6250, 10875);
    expectAt(p, "Side    1", 396 + 6771, 10875);

    // Fonts: Arial throughout, 8 pt unless the layout says otherwise.
    struct FontCase {
        const char* text;
        int size;
        bool bold, underline;
    };
    // One text for each kind of styling on the page. Underline is expected for "Budsjett" alone
    // among these.
    for (const FontCase& c : std::vector<FontCase>{{"Oppgave", 12, true, false},
                                                    {"Avstemme bank", 10, true, false},
                                                    {"Middels", 8, false, false},
                                                    {"Nøkkeloppgave", 8, true, false},
                                                    {"100 Fjord AS / 1001 Revisjon 2059", 8, true, false},
                                                    {"Budsjett", 8, true, true},
                                                    {"Antall", 8, true, false},
                                                    {"12,50", 8, false, false},
                                                    {"Kari Nordmann", 8, false, false}}) {
        const Item* i = find(p, c.text);
        ASSERT_NE(i, nullptr) << c.text;
        EXPECT_EQ(i->font.name, "Arial") << c.text;
        EXPECT_EQ(i->font.size, c.size) << c.text;
        EXPECT_EQ(i->font.bold, c.bold) << c.text;
        EXPECT_EQ(i->font.underline, c.underline) << c.text;
    }
    // Right alignment is what lines up the decimals of the budget figures, as their fields share
    // one x and have different lengths of text.
    EXPECT_EQ(find(p, "12,50")->align, rv::report::Align::Right);
    EXPECT_EQ(p.findText("Nøkkeloppgave")->align, rv::report::Align::Right);

    // The same document is also checked as a PDF, so the texts have to survive the export with
    // their Norwegian letters and the decimal comma.
    const std::string pdf = out.pdfText();
    for (const char* t : {"Avstemme bank", "100 Fjord AS / 1001 Revisjon 2059", "Nøkkeloppgave", "1234,56"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;
    // Text extraction need not keep the exact number of blanks between columns or inside "Side
    // 1", so the pattern accepts one or more.
    EXPECT_TRUE(std::regex_search(pdf, std::regex(day(0) + " +Side +1"))) << pdf;
}

// The first line of the group header: blank without a customer, the customer part alone without an
// assignment, both parts otherwise.
TEST_F(TaskReports, TheCustomerAndAssignmentLine) {
    // The customer decides whether the line prints: assignment 1001 without a customer gives a
    // blank line. Customer 300 and assignment 3001 have no rows, so their numbers print with empty
    // names; the blank that follows "300" and the one in " / " make the two blanks of "300  /
    // 3001".
    struct Case {
        long customer, assignment;
        const char* line;  // "" none
    };
    long id = 600;
    for (const Case& c : std::vector<Case>{{0, 0, ""}, {0, 1001, ""}, {100, 0, "100 Fjord AS"},
                                           {200, 2001, "200 Berg AS / 2001 Rådgivning"}, {300, 3001, "300  / 3001"}}) {
        SCOPED_TRACE(c.line);
        TaskRow t = fullTask();
        // A new id for each case, 601 to 605. Earlier tasks stay in the table, so each run also
        // shows that the report picks its task by id.
        t.id = ++id;
        t.customer = c.customer;
        t.assignment = c.assignment;
        office.task(t);
        const Document* doc = printTask(id);
        ASSERT_NE(doc, nullptr);
        const Page& p = doc->pages[0];
        // A blank line cannot be found by its text, so the line is located from the caption that
        // stands just below it.
        const Item* below = p.findText("Sortering::");
        ASSERT_NE(below, nullptr);
        // Stays empty both when no item stands at that place and when the item there is blank;
        // either counts as a blank line.
        std::string first;
        for (const Item& i : p.items)
            if (i.kind == Item::Kind::Text && i.rect.y == below->rect.y - 177 && i.rect.x == 396) first = i.text;
        EXPECT_EQ(first, c.line);
    }
}

// With the firm's phase, budget or task-type options off, neither captions nor values print.
TEST_F(TaskReports, TheFirmsOptionsHideTheirFields) {
    office.task(fullTask());
    struct Case {
        bool types, phases, budgets;
    };
    // The texts each option governs, captions and values together. All three lists are checked in
    // each case, so an option that hid another option's fields would be noticed as well.
    const V typeTexts{"Område", "REV", "Fagfelt", "SKATT", "Type", "A1"};
    const V phaseTexts{"Fase:", "4"};
    const V budgetTexts{"Budsjett", "Antall", "Beløp", "Ansvarlig", "Utførende", "12,50", "10250,00", "3,00", "1234,56"};
    for (const Case& c : std::vector<Case>{{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false},
                                           {false, false, false}}) {
        // Labels a failure with the three options as digits: "011" means types off, phases and
        // budgets on.
        SCOPED_TRACE(std::to_string(c.types) + std::to_string(c.phases) + std::to_string(c.budgets));
        // The options are set before the report starts. The same stored task 500 is printed each
        // time, so the options are the sole difference between the runs.
        TaskReportOffice::firmOptions(c.types, c.phases, c.budgets);
        const Document* doc = printTask(500);
        ASSERT_NE(doc, nullptr);
        const Page& p = doc->pages[0];
        for (const std::string& t : typeTexts) EXPECT_EQ(has(p, t), c.types) << t;
        for (const std::string& t : phaseTexts) EXPECT_EQ(has(p, t), c.phases) << t;
        for (const std::string& t : budgetTexts) EXPECT_EQ(has(p, t), c.budgets) << t;
        // A name that no option governs has to stay, which tells hidden fields from a page that
        // came out empty.
        EXPECT_TRUE(has(p, "Kari Nordmann"));
    }
}

// The priority's text, and the names of the responsible and the performer: blank for 0, the
// customer term in capitals for the customer, the employee's name, blank for one not stored.
TEST_F(TaskReports, PriorityAndNames) {
    // Both a blank priority and the unknown "X" give "Ingen". Person 0 and the unstored person 77
    // both give a blank name, with no number in its place.
    struct Case {
        const char* priority;
        const char* text;
        long person;
        const char* name;  // "" blank
    };
    long id = 700;
    for (const Case& c : std::vector<Case>{{"H", "Høy", kKari, "Kari Nordmann"},
                                           {"M", "Middels", kPer, "Per Hansen"},
                                           {"L", "Lav", kCustomerEmployee, "KUNDE"},
                                           {"", "Ingen", 0, ""},
                                           {"X", "Ingen", 77, ""}}) {
        SCOPED_TRACE(c.text + std::string(" ") + c.name);
        TaskRow t = fullTask();
        t.id = ++id;
        t.priority = c.priority;
        // The same person in both roles, so one case checks the name lookup of the responsible and
        // that of the performer.
        t.responsible = t.performer = c.person;
        office.task(t);
        const Document* doc = printTask(id);
        ASSERT_NE(doc, nullptr);
        const Page& p = doc->pages[0];
        const Item* priority = p.findText("Prioritet:");
        ASSERT_NE(priority, nullptr);
        // Read by position and not with `find`: an expected name may be blank, and a name present
        // in both roles would give just the first of the two fields.
        std::string shownPriority, responsible, performer;
        for (const Item& i : p.items) {
            if (i.kind != Item::Kind::Text) continue;
            if (i.rect.y == priority->rect.y && i.rect.x == 396 + 521) shownPriority = i.text;
            if (i.rect.y == 1219 + 3 * 177 && i.rect.x == 396 + 677) responsible = i.text;
            if (i.rect.y == 1219 + 4 * 177 && i.rect.x == 396 + 677) performer = i.text;
        }
        EXPECT_EQ(shownPriority, c.text);
        EXPECT_EQ(responsible, c.name);
        EXPECT_EQ(performer, c.name);
    }
}

// An id that matches no task, and no id: nothing is shown and nothing said.
TEST_F(TaskReports, NoSuchTaskShowsNothing) {
    office.task(fullTask());
    // Task 500 is stored, so 501 fails on the id and not on an empty table; 0 is the case where no
    // id was handed over.
    for (long id : {0L, 501L}) {
        // The count is compared with its own earlier value, because "nothing shown" also has to
        // mean that no print job was made.
        const size_t before = out.jobs();
        r.start([id] {
            GLO.TMP_ID = id;
            TASKRAPP();
        });
        // Moving the clock and settling gives a late window or message the chance to appear before
        // the checks that there is none.
        r.advanceClock(5);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(out.jobs(), before);
    }
}


// ---- the task list of one assignment ----------------------------------------------------------

// Tasks of assignment 1001 (customer 100) for the lists: five listed, in priority order Delta,
// Beta, Zeta, Alfa, Gamma; the others never (no deadline, a methodology that does not count,
// another assignment).
class TaskLists : public TaskReports {
protected:
    void SetUp() override {
        TaskReports::SetUp();
        // A methodology counts when it has type "S" and is active, as number 1 is. Number 2 is
        // inactive, number 3 has another type, and number 9, used by Iota below, has no row at
        // all.
        office.methodology(1, "S", "1");
        office.methodology(2, "S", "");
        office.methodology(3, "G", "1");
        // The trailing fields have defaults, so a row such as Gamma's ends after the deadline and
        // gets methodology 0, assignment 1001 and no sort text.
        struct Row {
            long id;
            const char* name;
            const char* priority;
            int deadline;
            long methodology = 0, assignment = 1001;
            const char* sort = "";
        };
        // The values are chosen to separate the sort keys. Delta (2 days) comes before Beta (9
        // days) although its sort text "ZZZ" is the later one, and Gamma comes last although it is
        // due first, because it has no priority.
        for (const Row& t : std::vector<Row>{{1, "Alfa", "L", 5, 0, 1001, "A"},
                                             {2, "Beta", "H", 9, 0, 1001, "A"},
                                             {3, "Gamma", "", 1},
                                             {4, "Delta", "H", 2, 0, 1001, "ZZZ"},
                                             {5, "Epsilon", "H", 0},
                                             {6, "Zeta", "M", 3, 1},
                                             {7, "Eta", "H", 3, 2},
                                             {8, "Theta", "H", 3, 3},
                                             {9, "Iota", "H", 3, 9},
                                             {10, "Kappa", "H", 3, 0, 2001}}) {
            // Hides the fixture's robot `r` inside this loop; here `r` is the row being built.
            TaskRow r;
            r.id = t.id;
            r.name = t.name;
            r.priority = t.priority;
            r.deadline = t.deadline;
            r.methodology = t.methodology;
            r.assignment = t.assignment;
            // The customer follows the assignment, so Kappa differs from the listed tasks in both.
            r.customer = t.assignment == 1001 ? 100 : 200;
            r.sort = t.sort;
            // Odd ids have Kari as responsible and Per as performer, even ids the reverse. No task
            // has one person in both roles, which `TheLimitsSelectTheTasks` uses for its empty
            // case.
            r.responsible = t.id % 2 ? kKari : kPer;
            r.performer = t.id % 2 ? kPer : kKari;
            r.text = std::string("Om ") + t.name;
            office.task(r);
        }
    }
    // The list RAPTASPROC prints for the choice: its fill's window, its report's, the preview.
    const Document* runList(const TaskListChoice& choice) {
        // The choice is captured by value and put into the shared `taskListChoice()` within the
        // started run, just before `RAPTASPROC`, which takes no argument and reads it from there.
        r.start([choice] {
            taskListChoice() = choice;
            RAPTASPROC();
        });
        return printed(true);
    }
    // The report letter selects the list: "O" the plain one, "G" the one with execution and
    // evaluation, "A" the one by performer. Other fields keep the defaults of `TaskListChoice`.
    static TaskListChoice forAssignment(const char* report = "O") {
        TaskListChoice c;
        c.assignment = 1001;
        c.report = report;
        return c;
    }
    // The task names a page shows, in their order.
    static V taskNames(const Page& p) {
        // Keeps the page texts that equal one of these names and drops captions, dates and
        // descriptions. A task with a name outside this list, such as "Oppgave 100", is not
        // returned.
        const V all{"Alfa", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Omega"};
        V out;
        for (const std::string& t : p.texts())
            if (std::find(all.begin(), all.end(), t) != all.end()) out.push_back(t);
        return out;
    }
};

// The fill's conditions on a task of the assignment, one at a time.
TEST_F(TaskLists, TheFillsConditions) {
    // `choose` changes the choice and `task` sets fields of the current record; `listed` is the
    // answer expected from `listedBy`.
    struct Case {
        const char* what;
        std::function<void(TaskListChoice&)> choose;
        std::function<void()> task;
        bool listed;
    };
    // Whether a task is finished depends on `UTFAV`, not on the date: one with `UTFDATO` alone
    // still counts as unfinished. Type codes must be equal in full ("REVX" does not match "REV"),
    // and where several limits are set, each of them has to hold.
    const std::vector<Case> cases{
        {"all", [](TaskListChoice&) {}, [] {}, true},
        {"unfinished, not done", [](TaskListChoice& c) { c.show = "U"; }, [] { TAS.UTFDATO = kToday; }, true},
        {"unfinished, done", [](TaskListChoice& c) { c.show = "U"; }, [] { TAS.UTFAV = kKari; }, false},
        {"performed, done", [](TaskListChoice& c) { c.show = "F"; }, [] { TAS.UTFAV = kKari; }, true},
        {"performed, not done", [](TaskListChoice& c) { c.show = "F"; }, [] { TAS.UTFDATO = kToday; }, false},
        {"all, done", [](TaskListChoice&) {}, [] { TAS.UTFAV = kKari; }, true},
        {"internal shown", [](TaskListChoice&) {}, [] { TAS.BRUK = "1"; }, true},
        {"internal left out", [](TaskListChoice& c) { c.internal = false; }, [] { TAS.BRUK = "1"; }, false},
        {"external with internal left out", [](TaskListChoice& c) { c.internal = false; }, [] { TAS.BRUK = "0"; }, true},
        {"key only, a key task", [](TaskListChoice& c) { c.keyOnly = true; }, [] { TAS.KRITISK = "1"; }, true},
        {"key only, another", [](TaskListChoice& c) { c.keyOnly = true; }, [] {}, false},
        {"type 1 matches", [](TaskListChoice& c) { c.type1 = "REV"; }, [] { TAS.TTY1_NR = "REV"; }, true},
        {"type 1 differs", [](TaskListChoice& c) { c.type1 = "REV"; }, [] { TAS.TTY1_NR = "REVX"; }, false},
        {"types 1 and 3 match",
         [](TaskListChoice& c) {
             c.type1 = "REV";
             c.type3 = "A1";
         },
         [] {
             TAS.TTY1_NR = "REV";
             TAS.TTY3_NR = "A1";
         },
         true},
        {"type 1 of two matches",
         [](TaskListChoice& c) {
             c.type1 = "REV";
             c.type2 = "SKATT";
         },
         [] { TAS.TTY1_NR = "REV"; }, false},
        {"type 3 blank task", [](TaskListChoice& c) { c.type3 = "A1"; }, [] {}, false},
        {"the responsible", [](TaskListChoice& c) { c.responsible = kKari; }, [] { TAS.ANSVNR = kKari; }, true},
        {"another responsible", [](TaskListChoice& c) { c.responsible = kKari; }, [] { TAS.ANSVNR = kPer; }, false},
        {"the performer", [](TaskListChoice& c) { c.performer = kPer; }, [] { TAS.AKTIVNR = kPer; }, true},
        {"another performer", [](TaskListChoice& c) { c.performer = kPer; }, [] { TAS.AKTIVNR = kKari; }, false},
        {"both limits",
         [](TaskListChoice& c) {
             c.responsible = kKari;
             c.performer = kPer;
         },
         [] {
             TAS.ANSVNR = kKari;
             TAS.AKTIVNR = kKari;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskListChoice choice = forAssignment();
        c.choose(choice);
        // `listedBy` is asked about the record buffer, with no row stored and no window open.
        // Clearing comes first, since a field set by the previous case would otherwise remain. The
        // cleared record has no deadline or assignment and "all" still expects true, so those
        // conditions are not part of `listedBy`.
        Task.table().clearRecord();
        c.task();
        EXPECT_EQ(listedBy(choice), c.listed);
    }
}

// The list in priority order, high to none, and by deadline within one priority whatever the sort
// texts; the tasks without a deadline, of a methodology that does not count or of another
// assignment never; the page at its places.
TEST_F(TaskLists, TheTaskListInPriorityOrder) {
    const Document* doc = runList(forAssignment());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->orientation, rv::report::Orientation::Portrait);
    EXPECT_EQ(doc->title, "Oppgaver");
    const Page& p = doc->pages[0];
    // High: Delta, then Beta by deadline; medium: Zeta; low: Alfa; none: Gamma. The other five
    // tasks of the set-up must be absent.
    EXPECT_EQ(taskNames(p), (V{"Delta", "Beta", "Zeta", "Alfa", "Gamma"}));
    // The header origin is that of the single-task report, but the body starts lower, at 1260.
    const int hx = 396, hy = 500, bx = 396, by = 1260;
    expectAt(p, "Oppgaver", hx, hy);
    expectAt(p, "Fjord AS", hx, hy + 229);
    expectAt(p, "Revisjon 2059", hx + 1875, hy + 229);
    expectAt(p, "Prioritet", hx + 313, hy + 458);
    expectAt(p, "Frist", hx + 990, hy + 458);
    expectAt(p, "Oppgave", hx + 1615, hy + 458);
    expectAt(p, "Utføres av", hx + 4896, hy + 458);
    expectAt(p, "Utført", hx + 990, hy + 604);
    // Delta opens the body: priority, deadline, name, performer; its description below.
    expectAt(p, "Høy", bx + 219, by);
    expectAt(p, day(2), bx + 833, by);
    expectAt(p, "Delta", bx + 1615, by);
    expectAt(p, "Om Delta", bx + 1615, by + 177);
    const Item* delta = find(p, "Delta");
    ASSERT_NE(delta, nullptr);
    // Looked up by its place on Delta's line, because Kari performs several of the listed tasks
    // and her name alone would not tell which row it belongs to.
    std::string performer;
    for (const Item& i : p.items)
        if (i.kind == Item::Kind::Text && i.rect.y == by && i.rect.x == bx + 4896) performer = i.text;
    EXPECT_EQ(performer, "Kari Nordmann");
    for (const char* t : {"Høy", "Middels", "Lav", "Ingen"}) EXPECT_TRUE(has(p, t)) << t;
    expectAt(p, day(0), 396 + 6250, 10875);
    expectAt(p, "Side    1", 396 + 6771, 10875);
    struct FontCase {
        const char* text;
        int size;
        bool bold;
    };
    for (const FontCase& c : std::vector<FontCase>{{"Oppgaver", 12, true}, {"Fjord AS", 8, false}, {"Prioritet", 8, true},
                                                    {"Utført", 8, false}, {"Delta", 8, true}, {"Høy", 8, true},
                                                    {"Om Delta", 8, false}}) {
        const Item* i = find(p, c.text);
        ASSERT_NE(i, nullptr) << c.text;
        EXPECT_EQ(i->font.name, "Arial") << c.text;
        EXPECT_EQ(i->font.size, c.size) << c.text;
        EXPECT_EQ(i->font.bold, c.bold) << c.text;
    }
    EXPECT_EQ(find(p, "Høy")->align, rv::report::Align::Right);
}

// A list longer than a page goes on with the page header (the assignment's customer and text) and
// the next page number on each page.
TEST_F(TaskLists, ALongListGoesOnOverPages) {
    // Forty more tasks of low priority. Their deadlines run from 120 to 159 days ahead, after
    // Alfa's 5, so they follow Alfa in id order and "Oppgave 139" is the last of them, just before
    // Gamma.
    for (long id = 100; id < 140; ++id) {
        TaskRow t;
        t.id = id;
        t.name = "Oppgave " + std::to_string(id);
        t.customer = 100;
        t.assignment = 1001;
        t.deadline = 20 + static_cast<int>(id);
        t.priority = "L";
        office.task(t);
    }
    const Document* doc = runList(forAssignment());
    ASSERT_NE(doc, nullptr);
    // A lower bound, not a page count, so the test does not depend on how many tasks fit on a
    // page.
    ASSERT_GE(doc->pages.size(), 2u);
    // The header texts must repeat at the same place on each page, and the page number must follow
    // the index: the second page shows "Side    2".
    for (size_t n = 0; n < doc->pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        const Page& p = doc->pages[n];
        expectAt(p, "Oppgaver", 396, 500);
        expectAt(p, "Fjord AS", 396, 500 + 229);
        expectAt(p, "Revisjon 2059", 396 + 1875, 500 + 229);
        expectAt(p, "Side    " + std::to_string(n + 1), 396 + 6771, 10875);
    }
    EXPECT_TRUE(has(doc->pages.back(), "Oppgave 139"));
    EXPECT_TRUE(has(doc->pages.back(), "Gamma")) << "no priority: last";
}

// The landscape list with the responsible, the evaluation and three note columns, as a PDF too.
TEST_F(TaskLists, TheListWithExecutionAndEvaluation) {
    // Has an execution and an evaluation, with all three people set, so each column of the wide
    // list has something to show. The evaluator is the customer and prints as "KUNDE".
    TaskRow t;
    t.id = 20;
    t.name = "Omega";
    t.customer = 100;
    t.assignment = 1001;
    t.deadline = 1;
    t.priority = "H";
    t.responsible = kKari;
    t.performer = kPer;
    t.evaluator = kCustomerEmployee;
    t.doneBy = kPer;
    t.doneDate = 2;
    t.evalDate = 4;
    t.text = "Hva som skal gjøres.";
    t.doneText = "Slik ble det gjort.";
    t.evalText = "Godt gjort.";
    office.task(t);
    TaskListChoice choice = forAssignment("G");
    // Lists performed tasks alone. None of the tasks from `SetUp` has `doneBy` set, so Omega is
    // the one that remains.
    choice.show = "F";
    const Document* doc = runList(choice);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->orientation, rv::report::Orientation::Landscape);
    const Page& p = doc->pages[0];
    EXPECT_EQ(taskNames(p), (V{"Omega"}));
    // The landscape layout has its own origins, and its body starts 20 further right than its
    // header, unlike the portrait lists where both have the same x.
    const int hx = 365, hy = 365, bx = 385, by = 1146;
    expectAt(p, "Oppgaver", hx, hy);
    expectAt(p, "Frist", hx + 469, hy + 458);
    expectAt(p, "Oppgave", hx + 990, hy + 458);
    expectAt(p, "Utførelse", hx + 4302, hy + 458);
    expectAt(p, "Evaluering", hx + 7583, hy + 458);
    expectAt(p, "Prioritet", hx + 385, hy + 604);
    expectAt(p, "Ansvarlig", hx + 990, hy + 604);
    expectAt(p, "Utført", hx + 4302, hy + 604);
    expectAt(p, "Utføres av", hx + 4917, hy + 604);
    expectAt(p, "Dato", hx + 7604, hy + 604);
    expectAt(p, "Evaluert av", hx + 8250, hy + 604);
    expectAt(p, day(1), bx + 240, by);
    expectAt(p, "Omega", bx + 938, by);
    expectAt(p, "Høy", bx + 281, by + 177);
    expectAt(p, "Kari Nordmann", bx + 938, by + 177);
    expectAt(p, day(2), bx + 4271, by + 177);
    expectAt(p, "Per Hansen", bx + 4896, by + 177);
    expectAt(p, day(4), bx + 7552, by + 177);
    expectAt(p, "KUNDE", bx + 8229, by + 177);
    // The three notes start on one line, 354 below the name, each under its own part: task,
    // execution, evaluation.
    expectAt(p, "Hva som skal gjøres.", bx + 938, by + 354);
    expectAt(p, "Slik ble det gjort.", bx + 4271, by + 354);
    expectAt(p, "Godt gjort.", bx + 7552, by + 354);
    expectAt(p, day(0), 365 + 9583, 7573);
    expectAt(p, "Side    1", 365 + 10260, 7573);
    // Bold marks the execution and evaluation side here: the caption and name of the responsible
    // are plain, those further right are bold.
    EXPECT_FALSE(find(p, "Ansvarlig")->font.bold);
    EXPECT_TRUE(find(p, "Evaluert av")->font.bold);
    EXPECT_TRUE(find(p, "Per Hansen")->font.bold);
    EXPECT_FALSE(find(p, "Kari Nordmann")->font.bold);

    const std::string pdf = out.pdfText();
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Omega"))) << pdf;
    // Finding the three notes in one row of the extracted text shows that they stand side by side.
    // The dots are escaped to match real full stops.
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Hva som skal gjøres\\. +Slik ble det gjort\\. +Godt gjort\\."))) << pdf;
}

// The list by performer runs like the first one under its own heading; its dialog never offers it.
TEST_F(TaskLists, TheListByPerformer) {
    const Document* doc = runList(forAssignment("A"));
    ASSERT_NE(doc, nullptr);
    const Page& p = doc->pages[0];
    EXPECT_EQ(doc->orientation, rv::report::Orientation::Portrait);
    expectAt(p, "Oppgaver pr. utførende", 396, 500);
    // The same names in the same order as list "O" gives for this choice.
    EXPECT_EQ(taskNames(p), (V{"Delta", "Beta", "Zeta", "Alfa", "Gamma"}));
}

// The page header's customer name is that of the task that opens the page: blank without one.
TEST_F(TaskLists, NoCustomerNoNameInTheHeader) {
    TaskRow t;
    t.id = 21;
    t.name = "Uten kunde";
    // No customer is set and assignment 3001 has no row, so neither part of the header line at y
    // 729 has a text to show.
    t.assignment = 3001;
    t.deadline = 1;
    office.task(t);
    TaskListChoice choice = forAssignment();
    choice.assignment = 3001;
    const Document* doc = runList(choice);
    ASSERT_NE(doc, nullptr);
    const Page& p = doc->pages[0];
    EXPECT_TRUE(has(p, "Uten kunde"));
    // Goes through all items at that height, whatever their x, so the customer's and the
    // assignment's places are both covered. It holds as well if the line has no item at all.
    for (const Item& i : p.items) {
        if (i.kind == Item::Kind::Text && i.rect.y == 500 + 229) {
            EXPECT_EQ(i.text, "") << i.rect.x;
        }
    }
}

// Nothing kept, or the fill stopped with "Avbryt": nothing is shown, nothing said.
TEST_F(TaskLists, AnEmptyOrCancelledFillShowsNothing) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "empty");
        TaskListChoice choice = forAssignment();
        // No task has the type code "INGEN", so the fill runs to its end and keeps nothing. The
        // cancelled case leaves the choice as it is, one that would list five tasks, so there the
        // empty result comes from "Avbryt".
        if (!cancel) choice.type1 = "INGEN";
        const size_t before = out.jobs();
        r.start([choice] {
            taskListChoice() = choice;
            RAPTASPROC();
        });
        if (cancel) {
            auto fill = r.window("Processing Records");
            ASSERT_TRUE(fill.ok()) << r.lastError();
            fill.press("Avbryt");
        }
        r.advanceClock(5);
        r.settle();
        // The text after `<<` is evaluated when the expectation fails, that is when a window is
        // open, so `front()` is not called on an empty list.
        EXPECT_TRUE(r.openWindows().empty()) << r.openWindows().front();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(out.jobs(), before);
    }
}

// ---- the dialog "Skriv oppgaver" ----------------------------------------------------------------

class TaskListDialog : public TaskLists {
protected:
    // The dialog as the task browse of assignment 1001 opens it, with its "Vis" choice and limits.
    Robot::WindowRef open(const char* show, long responsible, long performer) {
        // Passes the values the way the browse does, through globals: the hand-over record is
        // reset first so nothing from an earlier case remains, then `TMP_ID` carries the
        // responsible and `TMP_ID_1` the performer, 0 meaning no limit.
        r.start([=] {
            rvframe::TASKHANDOVER = {};
            rvframe::TASKHANDOVER.assignment = 1001;
            rvframe::TASKHANDOVER.customer = 100;
            rvframe::TMP_S1 = show;
            GLO.TMP_ID = responsible;
            GLO.TMP_ID_1 = performer;
            RAPTASWIN();
        });
        return r.window("Skriv oppgaver");
    }
    // The texts of the window's visible prompts, in their order.
    static V prompts(const Robot::WindowRef& w) {
        // The controls are read directly, not through the robot, so the runtime lock is held until
        // the whole list has been collected.
        rv::RuntimeLock::Hold lock;
        V out;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == rv::ui::ControlKind::Prompt && c->usable() && !c->text().empty()) out.push_back(c->text());
        return out;
    }
    // OK pressed: the list's fill and report run to the preview, printed; the printed document.
    const Document* ok(Robot::WindowRef& w) {
        // Use this when the choice lists at least one task: `printed` waits for a preview. Runs
        // that end with nothing press "OK" themselves, as `TheLimitsSelectTheTasks` does.
        w.press("OK");
        const Document* doc = printed(true);
        EXPECT_TRUE(r.openWindows().empty()) << "the dialog closes after its report";
        return doc;
    }
};

// The dialog takes the browse's hand-over and clears it; it names the limits ("Alle" for none),
// starts on the browse's "Vis" choice, offers two kinds of list and hides a task-type level the
// firm does not use.
TEST_F(TaskListDialog, ItTakesTheHandOverAndShowsTheLimits) {
    // Turns level 2 off and leaves 1 and 3 on, so the test can tell a hidden level in the middle
    // from entries that are merely fewer.
    GLOP.F.BRUKTTY2 = "";
    struct Case {
        const char* show;
        long responsible, performer;
        V shown;
        const char* choice;
    };
    for (const Case& c : std::vector<Case>{{"U", kKari, 0, {"Ansvarlig:", "Kari Nordmann", "Utførende:", "Alle"}, "Uferdige"},
                                           {"A", 0, kPer, {"Ansvarlig:", "Alle", "Utførende:", "Per Hansen"}, "Alle"},
                                           {"F", 0, 0, {"Ansvarlig:", "Alle", "Utførende:", "Alle"}, "Utførte"}}) {
        SCOPED_TRACE(c.show);
        auto w = open(c.show, c.responsible, c.performer);
        ASSERT_TRUE(w.ok()) << r.lastError();
        const V shown = prompts(w);
        // Needed before the next line, which takes the first four prompts by iterator and would
        // run past the end of a shorter list.
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(V(shown.begin(), shown.begin() + 4), c.shown);
        // Option group 1 is the "Vis" choice, group 2 the kind of list. The browse's "U", "A" and
        // "F" appear as "Uferdige", "Alle" and "Utførte", while the kind starts on "Oppgaver" each
        // time.
        EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Option, 1)), c.choice);
        EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Option, 2)), "Oppgaver");
        // The dialog must have emptied all the globals that `open` filled, or a later call could
        // pick up old limits.
        EXPECT_TRUE(rv::Dec(rvframe::TASKHANDOVER.assignment).isZero());
        EXPECT_EQ(rvframe::TASKHANDOVER.customer, 0);
        EXPECT_TRUE(rvframe::TMP_S1.blank());
        EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
        EXPECT_TRUE(rv::Dec(GLO.TMP_ID_1).isZero());
        EXPECT_TRUE(w.visible(w.find("Oppgaver inkl. utførelse og evaluering")));
        // The choice by performer exists in the window and can be found there, but is hidden.
        EXPECT_FALSE(w.visible(w.find("Oppgaver pr. utførende")));
        // The code entries of the three levels (each followed by its name's).
        EXPECT_TRUE(w.visible(w.findKind(rv::ui::ControlKind::Entry, 1)));
        // Entries come in pairs of code and name, so level 2 begins at entry 3 and level 3 at
        // entry 5.
        EXPECT_FALSE(w.visible(w.findKind(rv::ui::ControlKind::Entry, 3)));
        EXPECT_TRUE(w.visible(w.findKind(rv::ui::ControlKind::Entry, 5)));
        // Closes the dialog before the next case opens its own.
        w.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// The browse's responsible and performer limits are the fill's: only their tasks are listed.
TEST_F(TaskListDialog, TheLimitsSelectTheTasks) {
    // The expected names follow from the id parity in `SetUp`: Alfa (1) and Gamma (3) have Kari as
    // responsible, while Beta (2), Delta (4) and Zeta (6) have her as performer. Kari in both
    // roles matches nothing.
    struct Case {
        long responsible, performer;
        V listed;
    };
    // Odd ids: Kari responsible, Per performer; even ids the other way round.
    for (const Case& c : std::vector<Case>{{0, 0, {"Delta", "Beta", "Zeta", "Alfa", "Gamma"}},
                                           {kKari, 0, {"Alfa", "Gamma"}},
                                           {0, kKari, {"Delta", "Beta", "Zeta"}},
                                           {kPer, kKari, {"Delta", "Beta", "Zeta"}},
                                           {kKari, kKari, {}}}) {
        SCOPED_TRACE(std::to_string(c.responsible) + "/" + std::to_string(c.performer));
        auto w = open("A", c.responsible, c.performer);
        ASSERT_TRUE(w.ok()) << r.lastError();
        // With nothing to list there is no preview, so `ok` cannot be used; the dialog has to
        // close without a message or a print job.
        if (c.listed.empty()) {
            const size_t before = out.jobs();
            w.press("OK");
            r.advanceClock(5);
            r.settle();
            EXPECT_TRUE(r.openWindows().empty());
            EXPECT_FALSE(r.messagePending());
            EXPECT_EQ(out.jobs(), before);
            continue;
        }
        const Document* doc = ok(w);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(taskNames(doc->pages[0]), c.listed);
    }
}

// The dialog's choices reach the fill: "Uferdige" with a task-type code typed, and the second
// kind of list in landscape; no work table is left after the run.
TEST_F(TaskListDialog, TheChoicesReachTheList) {
    // Gives the code "REV" a name, so typing the code can be seen to bring up "Revisjonsoppgave"
    // in the entry beside it.
    addRow(TaskTyp1, [] {
        TTY1.NR = "REV";
        TTY1.NAVN = "Revisjonsoppgave";
    });
    TaskRow t;
    t.id = 22;
    t.name = "Omega";
    t.customer = 100;
    t.assignment = 1001;
    t.deadline = 4;
    t.type1 = "REV";
    office.task(t);
    // The same row again under a new id. It keeps type "REV" and differs by being done, so
    // "Uferdige" is what has to leave it out.
    t.id = 23;
    t.name = "Iota";  // done: not among the unfinished
    t.doneBy = kKari;
    office.task(t);
    auto w = open("U", 0, 0);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Both filters are needed for the expected page: the type code drops the tasks from `SetUp`,
    // which have none, and "Uferdige" drops Iota. Omega is left.
    w.type(w.findKind(rv::ui::ControlKind::Entry, 1), "REV");
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Entry, 2)), "Revisjonsoppgave");
    w.choose(w.findKind(rv::ui::ControlKind::Option, 2), "Oppgaver inkl. utførelse og evaluering");
    const Document* doc = ok(w);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->orientation, rv::report::Orientation::Landscape);
    EXPECT_EQ(taskNames(doc->pages[0]), (V{"Omega"}));
    // The parent folder may be absent or present but empty; either shows that the run removed its
    // work table. Existence is tested first because `is_empty` throws on a path that does not
    // exist.
    const std::filesystem::path runs(WorkTableRun::parent());
    EXPECT_TRUE(!std::filesystem::exists(runs) || std::filesystem::is_empty(runs)) << "the run's work table is gone";
}
}  // namespace
}  // namespace rvtasks::reports_test
