// The task reports. TASKRAPP prints one task in full from its own view of Task; the list reports
// read the fill's work table in priority order and print each row's task.
//
// The old file driver's read-ahead switch for a scan ("QUICKSCAN=on" and "off") has no counterpart
// in the storage layer: its walks read ahead by themselves.

#include "core/tasks/task_reports.h"

#include <cstdint>
#include <string>

#include "core/frame/session.h"
#include "core/lookups/task_rules.h"
#include "core/tasks/work_table.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using namespace rv::report;

namespace {

constexpr int kPerTick = 25;
constexpr int kEstimate = 500;          // TASKRAPP counts its percentage against this
constexpr int kListNameWidth = 30;      // the list reports print the first 30 characters of a name
constexpr int kTaskNameWidth = 40;      // TASKRAPP all 40
const char* const kDate = "@d6.B";      // dd.mm.yyyy, blank when 0
const char* const kBudget = "@n-_12`2B";  // two decimals, decimal comma, no grouping, blank when 0
const char* const kPage = "@pSide <<<#p";

RunOptions reportOptions() {
    RunOptions o;
    o.caption = "Genererer rapport";
    o.estimate = kEstimate;
    o.perTick = kPerTick;
    return o;
}

// Reads a row by key into the table's buffer; a row that is not there leaves the buffer cleared.
template <class Set>
void readOrClear(const rv::storage::TableRef& table, int key, Set set) {
    rv::storage::Table& t = table.table();
    // Clearing before set() matters because set() fills only the key field, and the rest of the
    // buffer would otherwise still hold the row read before.
    t.clearRecord();
    set();
    // After a miss the buffer still carries the number that set() put in the key, so it is cleared
    // again. The caller then prints blanks instead of a number or a name left over from another
    // row.
    if (t.get(key) != 0) t.clearRecord();
}

void readCustomer(long number) {
    readOrClear(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = number; });
}
void readAssignment(const rv::Dec& number) {
    readOrClear(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = number; });
}

// The page footer every task report has: today and the page number.
void pageFooter(Report& r, Rect at, int dateX, int pageX, rv::Long& today) {
    // The band takes today by reference, so the caller's variable has to live until the report has
    // been run. Both callers keep it as a local of the function that runs the report.
    Band& foot = r.pageFooter(at);
    foot.field(today, "@d6.", {dateX, 0, 0, 0});
    foot.pageNumber({pageX, 0, 729, 167}, kPage).right();
}

void openView(rv::storage::View& view) {
    if (view.set() != 0) rvint::STANDARDWARNING(36);
}

}  // namespace

// The letters themselves would sort H, L, M and put low before middle. The digits sort as text in
// order of importance, and a blank or unknown priority gets "4" and so comes last.
std::string prioritySortCode(const std::string& priority) {
    if (priority == "H") return "1";
    if (priority == "M") return "2";
    if (priority == "L") return "3";
    return "4";
}

// Takes the digit from prioritySortCode, not the letter of the task: "2" gives "Middels", while
// "M" passed in directly would give "Ingen".
std::string priorityText(const std::string& sortCode) {
    if (sortCode == "1") return "Høy";
    if (sortCode == "2") return "Middels";
    if (sortCode == "3") return "Lav";
    return "Ingen";
}

// ---- one task in full ----------------------------------------------------------------------

void TASKRAPP() {
    const rv::Dec taskId(GLO.TMP_ID);
    // The id is copied and the global set to 0 before the tables are opened, so an early return
    // below cannot leave it behind for the next procedure that reads GLO.TMP_ID.
    GLO.TMP_ID = 0;
    rv::Long today = rv::today();
    rvint::TableUse use{ANSKART, KUNKART, OPPDRAG, Task, TaskKat};
    if (!use.ok()) return;

    // The bands below are bound to these variables while they are still empty, and feed.print
    // fills them for the task just before printing. They must therefore be declared before the
    // report and outlive its run.
    rv::String<110> KUN_OPP_TEKST;
    rv::String<50> OVERSKRIFT1;
    rv::String<13> KRITISK;
    rv::String<6> BRUK;
    rv::String<5> FASETEKST;
    rv::String<10> B_TEKST, B_ANSV_TEKST, B_UTF_TEKST, B_ANT_TEKST, B_BEL_TEKST;
    rv::String<40> ANS_NAVN, UTF_NAVN;
    rv::String<7> PRIORITET_TEKST;
    // The office's choices are read once, so the labels, the figures and the hidden fields of one
    // report agree with each other.
    const bool phases = GLOP.F.BRUKFASE == "1";
    const bool budgets = GLOP.F.BRUK_BUDSJETT == "1";
    const bool types[3] = {GLOP.F.BRUKTTY1 == "1", GLOP.F.BRUKTTY2 == "1", GLOP.F.BRUKTTY3 == "1"};

    Report r(kA4);
    r.title("Oppgave");
    // The parts of the page have to meet: the header starts at 500 and is 719 high, so the area
    // starts at 1219. The area's height is 10875 - 1219 = 9656, which ends it at 10875, where the
    // footer begins. A change to one of these figures has to be carried into the others.
    r.font({"Arial", 8}).area({396, 1219, 7500, 10875 - 1219});
    Band& head = r.pageHeader({396, 500, 7500, 719});
    head.label("Oppgave", {0, 0, 0, 0}).size(12).bold();
    head.field(OVERSKRIFT1, "@s50", {0, 229, 0, 0}).size(10).bold();
    head.label("Prioritet:", {0, 458, 0, 0}).bold();
    head.field(PRIORITET_TEKST, "@s7", {521, 458, 0, 0});
    head.label("Frist:", {1094, 458, 0, 0}).bold();
    head.field(TAS.FRISTDATO, kDate, {1406, 458, 0, 0});
    head.field(BRUK, "@s6", {6042, 458, 417, 167}).right().bold();
    head.field(KRITISK, "@s13", {6510, 458, 990, 167}).right().bold();
    head.line({0, 677, 7500, 0});

    // The whole task is laid out in the header of a group on its id, not in the detail band.
    Group& task = r.group(TAS.ID);
    Band& g = task.header(1250);
    constexpr int kLine = 177;
    g.field(KUN_OPP_TEKST, "@s110", {0, 0, 7500, 0}).bold();
    g.label("Sortering::", {0, kLine, 0, 0}).bold();
    g.field(TAS.SORT, "@s20", {677, kLine, 0, 0});
    g.label("Kategori:", {0, 2 * kLine, 0, 0}).bold();
    g.field(TKA.NAVN, "@s30", {677, 2 * kLine, 0, 0});
    g.label("Ansvarlig:", {0, 3 * kLine, 0, 0}).bold();
    g.field(ANS_NAVN, "@s40", {677, 3 * kLine, 0, 0});
    g.label("Utføres av:", {0, 4 * kLine, 0, 0}).bold();
    g.field(UTF_NAVN, "@s40", {677, 4 * kLine, 0, 0});
    g.label("Beskrivelse:", {0, 5 * kLine, 0, 0}).bold();
    // The task-type levels the firm does not use print neither their name nor the task's code.
    rv::String<12>* typeNames[3] = {&GLOP.F.BETTY1, &GLOP.F.BETTY2, &GLOP.F.BETTY3};
    rv::String<5>* typeCodes[3] = {&TAS.TTY1_NR, &TAS.TTY2_NR, &TAS.TTY3_NR};
    for (int i = 0; i < 3; ++i) {
        const int y = (i + 1) * kLine;
        g.field(*typeNames[i], "@s12", {3906, y, 0, 0}).bold().hide(!types[i]);
        g.field(*typeCodes[i], "@s5", {4688, y, 0, 0}).hide(!types[i]);
    }
    g.field(FASETEKST, "@s5", {3906, 4 * kLine, 0, 0}).bold();
    // The flag is copied into the function, but TAS.FASE is read when the band prints, since no
    // task has been read yet while the layout is built. An empty string keeps the place blank, as
    // FASETEKST does for its caption.
    g.computed([phases] { return phases ? rv::format(rv::Dec(TAS.FASE), "@n3B") : std::string(); }, {4688, 4 * kLine, 0, 0});
    g.label("Utførelse:", {3906, 5 * kLine, 0, 0}).bold();
    g.field(TAS.UTFDATO, kDate, {4531, 5 * kLine, 0, 0});
    g.field(B_TEKST, "@s10", {5625, kLine, 0, 0}).bold().underline();
    g.field(B_ANT_TEKST, "@s10", {6406, kLine, 396, 167}).bold().right();
    g.field(B_BEL_TEKST, "@s10", {7031, kLine, 469, 167}).bold().right();
    g.field(B_ANSV_TEKST, "@s10", {5625, 2 * kLine, 0, 0}).bold();
    g.field(B_UTF_TEKST, "@s10", {5625, 3 * kLine, 0, 0}).bold();
    // Makes the function that supplies one budget figure. The figure is held by reference and so
    // read from the task in the buffer at print time. When the office does not use budgets it
    // yields zero, which the picture kBudget prints as blank, so the columns need no hiding.
    auto budget = [budgets](const auto& figure) {
        return [budgets, &figure] { return budgets ? rv::Dec(figure) : rv::Dec(); };
    };
    // Right-justified columns: the quantities end at 6802 under "Antall", the amounts at 7500 under "Beløp".
    g.computedNumber(budget(TAS.BMENGDE1), kBudget, {6250, 2 * kLine, 552, 167}).right();
    g.computedNumber(budget(TAS.BBELOP1), kBudget, {6823, 2 * kLine, 677, 167}).right();
    g.computedNumber(budget(TAS.BMENGDE2), kBudget, {6250, 3 * kLine, 552, 167}).right();
    g.computedNumber(budget(TAS.BBELOP2), kBudget, {6823, 3 * kLine, 677, 167}).right();
    g.computed([] { return Task_Record::Tekst.text(); }, {0, 6 * kLine, 3594, 8000}).multiline();
    g.computed([] { return Task_Record::UtfTekst.text(); }, {3906, 6 * kLine, 3594, 8000}).multiline();
    // The detail has no height, as everything is in the group header. It exists so that feed.print
    // has a band to print for the record.
    Band& detail = r.detail(0);
    pageFooter(r, {396, 10875, 7500, 219}, 6250, 6771, today);

    rv::storage::View view(Task.table());
    view.order(Task_Fields::ID_Key).where("\"ID\" = ?", {int64_t{taskId.toInt()}});
    openView(view);
    RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Tansatt"); };
    // The task has been read when this runs. The category, customer and assignment are looked up
    // from its fields first, because the texts and bands below take their names from those
    // buffers.
    feed.print = [&] {
        readOrClear(TaskKat, TaskKat_Fields::ID_Key, [] { TKA.ID = TAS.TKA_ID; });
        readCustomer(TAS.KUNDENR);
        readAssignment(rv::Dec(TAS.OPPDRAGNR));
        KUN_OPP_TEKST.clear();
        // Customer 1001 with assignment 7 gives "1001 name / 7 text", and without an assignment
        // the part from the slash on is left out. Without a customer the line stays blank, even if
        // the task has an assignment.
        if (TAS.KUNDENR != 0) {
            std::string text = std::to_string(TAS.KUNDENR) + " " + KUN.KUNDENAVN.clip();
            const rv::Dec assignment(TAS.OPPDRAGNR);
            if (!assignment.isZero()) text += " / " + assignment.toString() + " " + OPP.OPPDRAGTXT.clip();
            KUN_OPP_TEKST = text;
        }
        OVERSKRIFT1 = TAS.NAVN.clip();
        KRITISK = TAS.KRITISK == "1" ? "Nøkkeloppgave" : "";
        BRUK = TAS.BRUK == "1" ? "Intern" : "";
        FASETEKST = phases ? "Fase:" : "";
        B_TEKST = budgets ? "Budsjett" : "";
        B_ANSV_TEKST = budgets ? "Ansvarlig" : "";
        B_UTF_TEKST = budgets ? "Utførende" : "";
        B_ANT_TEKST = budgets ? "Antall" : "";
        B_BEL_TEKST = budgets ? "Beløp" : "";
        ANS_NAVN = personName(TAS.ANSVNR, kTaskNameWidth);
        UTF_NAVN = personName(TAS.AKTIVNR, kTaskNameWidth);
        // Going through the sort code lets a blank or unknown priority end as "4" and print
        // "Ingen", the same text the list reports give it.
        PRIORITET_TEKST = priorityText(prioritySortCode(TAS.PRIORITET.clip()));
        r.print(detail);
    };
    runPreviewed(r, feed, reportOptions());
    // The view is closed only after the run, since feed.read fetches from it for as long as the
    // report is being made.
    view.close();
}

// ---- the task list of one assignment ---------------------------------------------------------

namespace {

// Tasks and TasksByPerformer share the upright layout and differ in their heading only.
// TasksInFull has its own landscape layout with the performance and evaluation texts.
enum class ListKind { Tasks, TasksInFull, TasksByPerformer };

// A list's page header: the heading, the customer's name and the assignment's text, and a rule
// the width of the band; the column captions follow.
Band& listHeader(Report& r, Rect at, rv::String<30>& heading) {
    Band& head = r.pageHeader(at);
    head.field(heading, "@s30", {0, 0, 0, 0}).size(12).bold();
    head.field(KUN.KUNDENAVN, "@s40", {0, 229, 0, 0});
    head.field(OPP.OPPDRAGTXT, "@s40", {1875, 229, 0, 0});
    head.line({0, 417, at.width, 0});
    return head;
}

// One of the three list reports over the current run's work table, in priority order.
void runList(ListKind kind) {
    // The run belongs to RAPTASPROC, which is still active while the list prints. Called without a
    // run, the report ends here without a message.
    WorkTableRun* current = WorkTableRun::current();  // RAPTASPROC's, on this thread
    if (current == nullptr) return;
    WorkTableRun& run = *current;
    rvint::TableUse use{ANSKART, KUNKART, OPPDRAG, TMP_TAS, Task};
    if (!use.ok()) return;
    rv::Long today = rv::today();
    rv::String<30> OVERSKRIFT1, ANS_NAVN, ANSV_NAVN, EVAL_NAVN;
    rv::String<7> PRIORITET;
    OVERSKRIFT1 = kind == ListKind::TasksByPerformer ? "Oppgaver pr. utførende" : "Oppgaver";

    const bool landscape = kind == ListKind::TasksInFull;
    Report r(kA4, landscape ? Orientation::Landscape : Orientation::Portrait);
    r.title(OVERSKRIFT1.clip());
    r.font({"Arial", 8});
    // Each of the two branches below builds its own detail band and sets this pointer, which
    // feed.print then uses. A further layout has to set it as well.
    Band* detail = nullptr;
    if (!landscape) {
        // The header's 500 + 760 gives the top of the area, 1260, and the area ends at the
        // footer's top, 10875.
        r.area({396, 1260, 7500, 10875 - 1260});
        Band& head = listHeader(r, {396, 500, 7500, 760}, OVERSKRIFT1);
        head.label("Prioritet", {313, 458, 417, 167}).right().bold();
        head.label("Frist", {990, 458, 417, 167}).right().bold();
        head.label("Oppgave", {1615, 458, 0, 0}).bold();
        head.label("Utføres av", {4896, 458, 0, 0}).bold();
        head.label("Utført", {990, 604, 417, 167}).right();
        head.line({0, 760, 7500, 0});
        Band& d = r.detail(385);
        d.field(PRIORITET, "@s7", {219, 0, 511, 167}).right().bold();
        d.field(TAS.FRISTDATO, kDate, {833, 0, 0, 0}).bold();
        d.field(TAS.NAVN, "@s50", {1615, 0, 0, 0}).bold();
        d.field(ANS_NAVN, "@s30", {4896, 0, 0, 0}).bold();
        d.field(TAS.UTFDATO, kDate, {833, 177, 0, 0});
        d.computed([] { return Task_Record::Tekst.text(); }, {1615, 177, 3073, 8000}).multiline();
        detail = &d;
        pageFooter(r, {396, 10875, 7500, 219}, 6250, 6771, today);
    } else {
        // The same rule on the landscape page: 365 + 781 = 1146 is the top of the area, and 7573
        // is both its bottom and the footer's top.
        r.area({385, 1146, 10990, 7573 - 1146});
        Band& head = listHeader(r, {365, 365, 10990, 781}, OVERSKRIFT1);
        head.label("Frist", {469, 458, 344, 167}).right().bold();
        head.label("Oppgave", {990, 458, 0, 0}).bold();
        head.label("Utførelse", {4302, 458, 0, 0}).bold();
        head.label("Evaluering", {7583, 458, 0, 0}).bold();
        head.label("Prioritet", {385, 604, 428, 167}).right().bold();
        head.label("Ansvarlig", {990, 604, 0, 0});
        head.label("Utført", {4302, 604, 0, 0}).bold();
        head.label("Utføres av", {4917, 604, 0, 0}).bold();
        head.label("Dato", {7604, 604, 0, 0}).bold();
        head.label("Evaluert av", {8250, 604, 0, 0}).bold();
        head.line({0, 781, 10990, 0});
        Band& d = r.detail(563);
        d.field(TAS.FRISTDATO, kDate, {240, 0, 0, 0}).bold();
        d.field(TAS.NAVN, "@s50", {938, 0, 0, 0}).bold();
        d.field(PRIORITET, "@s7", {281, 177, 532, 167}).right().bold();
        d.field(ANSV_NAVN, "@s30", {938, 177, 0, 0});
        d.field(TAS.UTFDATO, kDate, {4271, 177, 0, 0});
        d.field(ANS_NAVN, "@s30", {4896, 177, 0, 0}).bold();
        d.field(TAS.EVALDATO, kDate, {7552, 177, 0, 0});
        d.field(EVAL_NAVN, "@s30", {8229, 177, 0, 0}).bold();
        d.computed([] { return Task_Record::Tekst.text(); }, {938, 354, 3073, 6000}).multiline();
        d.computed([] { return Task_Record::UtfTekst.text(); }, {4271, 354, 3073, 6000}).multiline();
        d.computed([] { return Task_Record::EvalTekst.text(); }, {7552, 354, 3073, 6000}).multiline();
        detail = &d;
        pageFooter(r, {365, 7573, 10990, 219}, 9583, 10260, today);
    }

    RecordFeed feed = workTableRows(run, "Tansatt", WorkTableOrder::Priority);
    feed.print = [&] {
        // The work table row carries little more than the task's id and sort code, so the task
        // itself is read again here. If it is no longer there the buffer is cleared, and the line
        // prints without the task's data.
        readOrClear(Task, Task_Fields::ID_Key, [] { TAS.ID = TTAS.TAS_ID; });
        readAssignment(rv::Dec(TAS.OPPDRAGNR));
        readCustomer(TAS.KUNDENR);
        // Number 0 means no customer. The name is blanked explicitly, so that a customer row that
        // happened to have number 0 could not lend its name to the list.
        if (TAS.KUNDENR == 0) KUN.KUNDENAVN.clear();
        ANS_NAVN = personName(TAS.AKTIVNR, kListNameWidth);
        ANSV_NAVN = personName(TAS.ANSVNR, kListNameWidth);
        EVAL_NAVN = personName(TAS.EVALAV, kListNameWidth);
        // The fill has already turned the letter into a sort code, so it goes straight to
        // priorityText. Passing it through prioritySortCode again would turn each of them into
        // "4".
        PRIORITET = priorityText(TTAS.PRIORITET.clip());
        r.print(*detail);
    };
    runWorkTableReport(r, feed, run);
}

}  // namespace

// Each thread has its own choice, so lists started on different threads do not disturb each other.
// It keeps its last value until it is assigned again.
TaskListChoice& taskListChoice() {
    thread_local TaskListChoice choice;
    return choice;
}

// The conditions are joined by "and", and each is skipped at its neutral value ("A", blank or 0).
// With show "U" and type2 "K1", a task with UTFAV 0 and second code "K1" is listed, while one with
// UTFAV 14 is turned away by the first test. The type codes are compared exactly, so "k1" is not
// "K1".
bool listedBy(const TaskListChoice& c) {
    if (c.show == "U" && TAS.UTFAV != 0) return false;
    if (c.show == "F" && TAS.UTFAV == 0) return false;
    if (!c.internal && TAS.BRUK == "1") return false;
    if (c.keyOnly && !(TAS.KRITISK == "1")) return false;
    const std::string* types[3] = {&c.type1, &c.type2, &c.type3};
    const rv::String<5>* codes[3] = {&TAS.TTY1_NR, &TAS.TTY2_NR, &TAS.TTY3_NR};
    for (int i = 0; i < 3; ++i)
        if (!types[i]->empty() && codes[i]->clip() != *types[i]) return false;
    if (c.responsible != 0 && TAS.ANSVNR != c.responsible) return false;
    return c.performer == 0 || TAS.AKTIVNR == c.performer;
}

// The name of an employee in Tansatt, or "Alle" for 0.
std::string limitName(long number) {
    // An employee number that is not found gives an empty text, so that it is not mistaken for
    // "Alle", which stands for no limit. The read goes through the shared buffer TAN and replaces
    // what it held.
    if (number == 0) return "Alle";
    Tansatt.table().clearRecord();
    TAN.ANSATTNR = number;
    return Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
}

void RAPTASWIN() {
    // The task browse's hand-over, taken and cleared at once.
    TaskListChoice choice;
    choice.assignment = rv::Dec(rvframe::TASKHANDOVER.assignment);
    choice.show = rvframe::TMP_S1.clip();
    // Anything but "U" or "F", blank included, becomes "A", so that the option below starts on one
    // of its three choices.
    if (choice.show != "U" && choice.show != "F") choice.show = "A";
    choice.responsible = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    choice.performer = static_cast<long>(rv::Dec(GLO.TMP_ID_1).toInt());
    // The fields this dialog does not use are cleared too, and this is done before the tables are
    // opened, so a return there leaves nothing for the next window to pick up.
    rvframe::TASKHANDOVER.assignment = 0;
    rvframe::TASKHANDOVER.customer = 0;
    rvframe::TASKHANDOVER.employee = 0;
    rvframe::TASKHANDOVER.document = 0;
    rvframe::TMP_S1.clear();
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    rvint::TableUse use{Tansatt, TaskTyp1, TaskTyp2, TaskTyp3};
    if (!use.ok()) return;

    rv::String<1> V_TASK, V_BRUK, V_KRITISK, VALGT_RAPPORT;
    // These variables are bound to the controls, so their values here are what the dialog opens
    // with: the browse's own state, internal tasks shown, not limited to key tasks, and the plain
    // list.
    V_TASK = choice.show;
    V_BRUK = "1";
    VALGT_RAPPORT = "O";
    rv::ui::Window w("Skriv oppgaver");
    rv::ui::Container& people = w.group("");
    rv::ui::Container& a = people.group("").sideBySide();
    a.prompt("Ansvarlig:");
    a.prompt(limitName(choice.responsible));
    rv::ui::Container& u = people.group("").sideBySide();
    u.prompt("Utførende:");
    u.prompt(limitName(choice.performer));
    rv::ui::Option& tasks = w.option("Oppgaver", V_TASK);
    tasks.choice("Alle", "A");
    tasks.choice("Uferdige", "U");
    tasks.choice("Utførte", "F");
    // Checked stores "1" and unchecked a blank, which is why OK can read the box with blank().
    w.check("Vis interne", V_BRUK).values("1", "");
    w.check("Vis kun nøkkeloppgaver", V_KRITISK).values("1", "");
    TaskTypeRows types;
    types.declare(w);
    rv::ui::Option& kind = w.option("Type rapport", VALGT_RAPPORT);
    kind.choice("Oppgaver", "O");
    kind.choice("Oppgaver inkl. utførelse og evaluering", "G");
    kind.choice("Oppgaver pr. utførende", "A").hide();
    rv::ui::Container& buttons = w.group("").sideBySide();
    rv::ui::Button& ok = buttons.button("OK");
    ok.isDefault();
    rv::ui::Button& cancel = buttons.button("Avbryt");
    w.open();
    types.showNames();
    for (const rv::ui::Event& e : w.events()) {
        // The task-type rows get each event first, and one they have handled is not looked at
        // further.
        if (types.handle(w, e)) continue;
        if (e.accepted(ok)) {
            choice.internal = !V_BRUK.blank();
            choice.keyOnly = !V_KRITISK.blank();
            choice.show = V_TASK.clip();
            choice.type1 = types.code(0);
            choice.type2 = types.code(1);
            choice.type3 = types.code(2);
            choice.report = VALGT_RAPPORT.clip();
            if (choice.report == "O" || choice.report == "G") {
                // RAPTASPROC takes no arguments, so the choice has to be in the thread's slot
                // before the call. The window closes after the call has returned, whether or not a
                // list was shown.
                taskListChoice() = choice;
                RAPTASPROC();
            }
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

void RAPTASPROC() {
    // A copy, so that the fill and the choice of report below work from the same values even if
    // the thread's slot is assigned meanwhile.
    const TaskListChoice choice = taskListChoice();
    rvint::TableUse use{Metodikk, Task};
    if (!use.ok()) return;
    // The run has to live to the end of this function: the report called at the bottom finds it
    // through WorkTableRun::current() and reads its rows.
    WorkTableRun run;
    if (!run.ok()) return;

    // The assignment's tasks with a deadline whose methodology counts, in deadline order.
    rv::storage::View view(Task.table());
    // The conditions that hold for every list are put to the storage layer here, while those
    // chosen in the dialog are tested row by row in listedBy through feed.accept.
    view.order(Task_Fields::OppdragNrKey)
        .where("\"OPPDRAGNR\" = ? AND \"FRISTDATO\" <> 0 AND " + countingTasks(), {int64_t{choice.assignment.toInt()}});
    openView(view);
    RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.accept = [&choice] { return listedBy(choice); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Metodikk"); };
    feed.print = [&] {
        TMP_TAS.table().clearRecord();
        TTAS.ID = run.nextId();
        TTAS.TAS_ID = TAS.ID;
        TTAS.FRISTDATO = TAS.FRISTDATO;
        // The list is read back in order of this field, so it stores the digit: a task with
        // priority "M" gets "2" and comes after those with "1".
        TTAS.PRIORITET = prioritySortCode(TAS.PRIORITET.clip());
        run.add();
    };
    const RunOutcome filled = fillWorkTable(feed);
    // The view on Task is finished with before a report starts, as the report reads its tasks by
    // id from the work table.
    view.close();
    // A fill stopped with "Avbryt" shows nothing; an empty one has nothing to show.
    if (filled != RunOutcome::Complete) return;
    if (choice.report == "O") RAPTAS();
    else if (choice.report == "G") RAPTAS2();
    else if (choice.report == "A") RAPTAS3();
}

void RAPTAS() { runList(ListKind::Tasks); }
void RAPTAS2() { runList(ListKind::TasksInFull); }
void RAPTAS3() { runList(ListKind::TasksByPerformer); }

}  // namespace rvtasks
