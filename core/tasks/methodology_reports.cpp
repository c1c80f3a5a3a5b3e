// The methodology reports over the run's work table (work_table.h). The old file driver's
// read-ahead switch for a scan ("QUICKSCAN=on" and "off") has no counterpart in the storage layer:
// its walks read ahead by themselves.

#include "core/tasks/methodology_reports.h"

#include <string>

#include "core/frame/session.h"
#include "core/lookups/task_rules.h"
#include "core/tasks/work_table.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using namespace rv::report;
using rv::Dec;

namespace {

// Sizes the cell table in phaseCell and the column positions in runReport, and bounds the phase
// checks in writePhaseRow, so all of these must change together with the number of FASEn_RES
// fields in TTAS.
constexpr int kPhases = 13;
constexpr int kTextHeight = 9000;  // a memo's box: the text prints in full, the band grows with it

// Strips trailing blanks so that a code from the dialog compares equal to a record field read with
// clip(): "AB  " becomes "AB", and a text of blanks only becomes empty.
std::string clipped(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Gives the address of the cell in the TTAS buffer for phase n, so a caller can write to it or
// bind a report field to it. The phase counts from 1 and isn't checked here: n must be 1 to 13,
// and phase 1 is cells[0].
rv::String<1>* phaseCell(int n) {
    rv::String<1>* cells[kPhases] = {&TTAS.FASE1_RES,  &TTAS.FASE2_RES,  &TTAS.FASE3_RES, &TTAS.FASE4_RES, &TTAS.FASE5_RES,
                                     &TTAS.FASE6_RES,  &TTAS.FASE7_RES,  &TTAS.FASE8_RES, &TTAS.FASE9_RES, &TTAS.FASE10_RES,
                                     &TTAS.FASE11_RES, &TTAS.FASE12_RES, &TTAS.FASE13_RES};
    return cells[n - 1];
}

// The record of `table` whose id key holds `id`; cleared (memos too) when there is none.
void readById(const rv::storage::TableRef& table, int key, const Dec& id, rv::Decimal<15, 0>& idField, bool kept) {
    rv::storage::Table& t = table.table();
    // Cleared before the test for 0, so that a row without this heading doesn't go on showing the
    // record read for the row before it.
    t.clearRecord();
    if (id.isZero()) return;
    // The key is taken from the record buffer, so idField must be the id field of the same table
    // that is read. A failed read clears the buffer again, which also removes the id set here.
    idField = id;
    if ((kept ? t.getKept(key) : t.get(key)) != 0) t.clearRecord();
}

// The task's headings and methodology as the fill's view joins them.
void joinHeadings(rv::storage::View& view) {
    rv::storage::Table& task = Task.table();
    // Builds the single link from an id field of Task to the id key of the joined table. All four
    // joins start from the task's own ids, none from the heading above.
    auto link = [&task](const char* field) { return std::vector<rv::storage::JoinLink>{{0, &task, Task.def().fieldIndex(field)}}; };
    view.join(TaskN3.table(), TaskN3_Fields::ID_Key, link("TN3_ID"))
        .join(TaskN2.table(), TaskN2_Fields::ID_Key, link("TN2_ID"))
        .join(TaskN1.table(), TaskN1_Fields::ID_Key, link("TN1_ID"))
        .join(Metodikk.table(), Metodikk_Fields::ID_Key, link("MET_ID"));
}

// Both fills: the methodology's tasks in MetodikkKey order with their headings, those the choice
// selects handed to `write`; the report of the choice run when the tasks ended (not after "Avbryt",
// not with none selected). The work table lives as long as this call.
void fill(const std::function<void(WorkTableRun&)>& write, void (*report)()) {
    // A local copy of the choice: the accept step below refers to it for as long as the feed runs.
    const MethodologyReportChoice c = METRAPVALG;
    rvint::TableUse use{Metodikk, Task, TaskN1, TaskN2, TaskN3};
    if (!use.ok()) return;
    // The report called at the end finds this object through WorkTableRun::current(), so it must
    // stay alive until report() has returned.
    WorkTableRun run;
    if (!run.ok()) return;
    rv::storage::View view(Task.table());
    view.order(Task_Fields::MetodikkKey).where("\"MET_ID\" = ?", {static_cast<int64_t>(c.met.toInt())});
    joinHeadings(view);
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    RecordFeed feed;
    feed.read = [&view] {
        // The fault point is asked before the view, so a forced error takes the same way as a real
        // read error: the warning in readError, and no report.
        if (const int e = rv::faultAt(kMethodologyFillReadFault)) return e;
        return view.next();
    };
    // Tests the task that the read has just placed in the buffer TAS, so it must run after the
    // read and before write copies the fields.
    feed.accept = [&c] { return methodologyTaskSelected(c); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Metodikk"); };
    feed.print = [&] { write(run); };
    const RunOutcome outcome = fillWorkTable(feed);
    // The walk is closed before the report starts, since the report reads the same task and
    // heading tables by id.
    view.close();
    if (outcome == RunOutcome::Complete) report();
}

// Writes one row for each selected task. The row holds only ids and sort texts; names, dates and
// memos are read again at print time, by way of TAS_ID, in readRelated.
void writeTaskRow(WorkTableRun& run) {
    TMP_TAS.table().clearRecord();
    TTAS.ID = run.nextId();
    TTAS.MET_ID = TAS.MET_ID;
    TTAS.TN1_ID = TAS.TN1_ID;
    TTAS.TN2_ID = TAS.TN2_ID;
    TTAS.TN3_ID = TAS.TN3_ID;
    TTAS.TAS_ID = TAS.ID;
    TTAS.MET_SORT = MET.SORT;
    TTAS.TN1_SORT = TN1.SORT;
    TTAS.TN2_SORT = TN2.SORT;
    TTAS.TN3_SORT = TN3.SORT;
    TTAS.TAS_SORT = TAS.SORT;
    run.add();
}

// The row of the position (methodology, then `depth` heading ids of the task) in the buffer: found
// by TN_Key, or added with empty cells and the sort texts of its levels. True when it was there.
bool positionRow(WorkTableRun& run, int depth, bool add) {
    rv::storage::Table& t = TMP_TAS.table();
    // The four arrays run in parallel with index 0 for the first heading level, so the loops below
    // can treat a position of any depth from 0 to 3 alike.
    const rv::Decimal<15, 0>* ids[] = {&TAS.TN1_ID, &TAS.TN2_ID, &TAS.TN3_ID};
    rv::Decimal<15, 0>* rowIds[] = {&TTAS.TN1_ID, &TTAS.TN2_ID, &TTAS.TN3_ID};
    rv::String<20>* rowSorts[] = {&TTAS.TN1_SORT, &TTAS.TN2_SORT, &TTAS.TN3_SORT};
    const rv::String<20>* sorts[] = {&TN1.SORT, &TN2.SORT, &TN3.SORT};
    // Clearing first leaves the ids below `depth` at 0, and that is what makes the key name this
    // position and no deeper one. With depth 2 the key is methodology, TN1, TN2, 0.
    t.clearRecord();
    TTAS.MET_ID = TAS.MET_ID;
    for (int n = 0; n < depth; ++n) *rowIds[n] = *ids[n];
    if (t.get(TMP_TAS_Fields::TN_Key) == 0) return true;
    if (!add) return false;
    // The buffer is built afresh after the missed look-up, so the new row starts with empty phase
    // cells and the ids must be set once more.
    t.clearRecord();
    TTAS.ID = run.nextId();
    TTAS.MET_ID = TAS.MET_ID;
    TTAS.MET_SORT = MET.SORT;
    for (int n = 0; n < depth; ++n) {
        *rowIds[n] = *ids[n];
        *rowSorts[n] = *sorts[n];
    }
    run.add();
    // False is also the answer when the row was just added; the new row is then still in the
    // buffer, and writePhaseRow sets its phase cell there.
    return false;
}

// Writes one row per position in the tree instead of one per task. Tasks at the same position
// share a row, and each marks the cell of its own phase: a done task in phase 4 gives "J" there,
// and a second, undone one in phase 4 turns it into "D".
void writePhaseRow(WorkTableRun& run) {
    if (TAS.FASE == 0) return;  // no trace
    const std::string mark = TAS.UTFAV != 0 ? "J" : "N";
    const int phase = TAS.FASE;
    // The deepest heading id that is set decides the depth. TN1 = 5, TN2 = 8 and TN3 = 0 gives 2;
    // a task directly under the methodology gives 0.
    const int depth = !Dec(TAS.TN3_ID).isZero() ? 3 : !Dec(TAS.TN2_ID).isZero() ? 2 : !Dec(TAS.TN1_ID).isZero() ? 1 : 0;
    // Looks without adding first, because an existing cell must be combined with the new mark,
    // while a new row simply takes the mark.
    if (positionRow(run, depth, false)) {
        // Keeps phaseCell within its table. A task with a phase outside 1 to 13 still gets its
        // position listed, but marks no cell.
        if (phase >= 1 && phase <= kPhases) {
            *phaseCell(phase) = combinedPhaseMark(phaseCell(phase)->clip(), mark);
            run.put();
        }
        // Nothing is needed for the levels above: whenever a row is added, the loop at the end of
        // this function adds those above it too.
        return;
    }
    positionRow(run, depth, true);
    if (phase >= 1 && phase <= kPhases) {
        *phaseCell(phase) = mark;
        // Must be stored before the loop below, since positionRow clears the buffer for each level
        // it looks up.
        run.put();
    }
    // Adds the headings above and, at 0, the methodology itself, so that each position has its
    // parents in the overview. Rows already there are left as they are; new ones have empty cells
    // until a task directly at that level marks them.
    for (int above = depth - 1; above >= 0; --above) positionRow(run, above, true);
}

// What the reports print beside the records.
struct Printed {
    // The report's controls refer to these strings and fetch them when they print. The object must
    // therefore outlive the report, and a new value must be assigned to the same string before the
    // row is printed.
    std::string title, deadlineCaption, performerCaption, doneCaption, responsibleCaption;
    std::string performer, responsible, evaluator;   // ANS_NAVN, ANSV_NAVN, EVAL_NAVN
    std::string path1of2, path1of3, path2of3;        // TN1_TEKSTN2, TN1_TEKSTN3, TN2_TEKSTN3
    std::string label[4];                            // MET_TEKST, TN1_TEKST, TN2_TEKST, TN3_TEKST
};

// The assignment and the customer of the page header (cleared when 0 or not there).
void readParties(const Dec& assignment, long customer) {
    OPPDRAG.table().clearRecord();
    if (!assignment.isZero()) {
        OPP.OPPDRAGNR = assignment;
        if (OPPDRAG.table().getKept(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.table().clearRecord();
    }
    // The customer is handled apart from the assignment, so either can be absent without emptying
    // the other.
    KUNKART.table().clearRecord();
    if (customer != 0) {
        KUN.KUNDENUMMER = customer;
        if (KUNKART.table().getKept(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.table().clearRecord();
    }
}

// The records of the row in TTAS: its task, the task's headings and methodology, assignment and
// customer (RAPMET3: the row's headings, the methodology's customer and assignment).
void readRelated(bool positionRows) {
    // A position row has no TAS_ID, so the headings come from the ids in the row itself and the
    // task buffer is emptied.
    if (positionRows) {
        Task.table().clearRecord();
        readById(TaskN3, TaskN3_Fields::ID_Key, Dec(TTAS.TN3_ID), TN3.ID, true);
        readById(TaskN2, TaskN2_Fields::ID_Key, Dec(TTAS.TN2_ID), TN2.ID, true);
        readById(TaskN1, TaskN1_Fields::ID_Key, Dec(TTAS.TN1_ID), TN1.ID, true);
        readById(Metodikk, Metodikk_Fields::ID_Key, Dec(TTAS.MET_ID), MET.ID, true);
        return;
    }
    // The task comes first because the ids that follow are taken from its buffer. If the task is
    // gone, the cleared buffer holds zeros, and its headings, methodology, assignment and customer
    // are cleared as well.
    readById(Task, Task_Fields::ID_Key, Dec(TTAS.TAS_ID), TAS.ID, false);
    readById(TaskN3, TaskN3_Fields::ID_Key, Dec(TAS.TN3_ID), TN3.ID, true);
    readById(TaskN2, TaskN2_Fields::ID_Key, Dec(TAS.TN2_ID), TN2.ID, true);
    readById(TaskN1, TaskN1_Fields::ID_Key, Dec(TAS.TN1_ID), TN1.ID, true);
    readById(Metodikk, Metodikk_Fields::ID_Key, Dec(TAS.MET_ID), MET.ID, true);
    readParties(Dec(TAS.OPPDRAGNR), TAS.KUNDENR);
}

// A person's name as the lists show it (personName), the employee read by the thread's ANSKART with
// the look-ups kept: a report of many tasks names few people.
std::string nameOf(long number) {
    // These two numbers are settled by personName without reading ANSKART. Any other number that
    // isn't found there gives an empty name.
    if (number == 0 || number == kCustomerEmployee) return personName(number, std::string(), 30);
    ANSKART.table().clearRecord();
    ANS.ANSATTNR = number;
    if (ANSKART.table().getKept(ANSKART_Fields::ANSATT_KEY) != 0) return std::string();
    return personName(number, ANS.ANSATTNAVN.clip(), 30);
}

// Chooses the page geometry, the controls and, in readRelated, where the records of a row come
// from.
enum class Layout { Tasks, Full, Phases };

struct Geometry {
    Orientation orientation;
    Rect body, header, footer;
    // Where the date and the page number stand in the footer, and the length of the header's
    // lines.
    int dateX, pageX, rule;
};

Geometry geometryOf(Layout l) {
    // The areas must not overlap. Here the header ends at 365 + 781 = 1146, where the body begins,
    // and the body ends at 1146 + 6406 = 7552, above the footer at 7573. The portrait page follows
    // the same rule: 500 + 760 = 1260.
    if (l == Layout::Full) return {Orientation::Landscape, {385, 1146, 10938, 6406}, {365, 365, 10938, 781}, {385, 7573, 10938, 219}, 9583, 10260, 10938};
    return {Orientation::Portrait, {396, 1260, 7552, 9573}, {396, 500, 7552, 760}, {385, 10875, 7552, 219}, 6250, 6771, 7500};
}

// The shared frame of the three: title, customer and assignment, rules, footer.
void frame(Report& r, Band& head, const Geometry& g, const Printed& p, int firstRule) {
    head.computed([&p] { return p.title; }, {0, 0, 7500, 240}).size(12).bold();
    head.field(KUN.KUNDENAVN, "@s30", {0, 208, 1875, 167}).size(8);
    head.field(OPP.OPPDRAGTXT, "@s30", {1875, 208, 1875, 167}).size(8);
    // The captions stand between this line and the one at 729; the upper line's place varies
    // because the layouts start their captions at different heights.
    head.line({0, firstRule, g.rule, 0});
    head.line({0, 729, g.rule, 0});
    Band& foot = r.pageFooter(g.footer);
    foot.field(rvframe::DAGENSDATO, "@d6.", {g.dateX, 0, 521, 167}).size(8);
    // The width is what remains of the footer to the right of pageX, so the number ends at the
    // footer's right edge: 10938 - 10260 = 678 in landscape.
    foot.pageNumber({g.pageX, 0, g.footer.width - g.pageX, 167}).size(8).right();
}

void runReport(Layout layout) {
    WorkTableRun* run = WorkTableRun::current();
    if (!run || !run->ok()) return;  // called outside a fill: no work table
    const MethodologyReportChoice c = METRAPVALG;
    rvint::TableUse use{ANSKART, KUNKART, Metodikk, OPPDRAG, Task, TaskN1, TaskN2, TaskN3};
    if (!use.ok()) return;
    // Read by the chosen id before the layout is built, because the title needs the name and the
    // phase overview also needs the methodology's assignment and customer.
    readById(Metodikk, Metodikk_Fields::ID_Key, c.met, MET.ID, false);
    const bool general = c.kind == "G";
    const std::string name = MET.NAVN.clip();
    Printed p;
    if (layout == Layout::Phases) {
        p.title = "Oversikt metodikk: " + name;
        readParties(Dec(MET.OPPDRAGNR), MET.KUNDENR);  // the rows carry no task
    } else {
        p.title = (general ? "Generell metodikk: " : "Spesiell metodikk: ") + name;
        if (layout == Layout::Tasks && c.report == "A") p.title = "Vedlegg til avtale";
        // For a general methodology the captions for deadline, people and completion stay empty,
        // in step with the names that are left blank for each row further down.
        if (!general) {
            p.deadlineCaption = "Frist";
            p.performerCaption = "Utføres av";
            p.doneCaption = layout == Layout::Tasks && c.report == "A" ? "" : "Utført";
            if (layout == Layout::Full) p.responsibleCaption = "Ansvarlig";
        }
    }
    rvframe::DAGENSDATO = rv::today();

    const Geometry g = geometryOf(layout);
    Report r(kA4, g.orientation);
    r.title(p.title);
    r.font({"Arial", 10}).area(g.body);
    Band& head = r.pageHeader(g.header);
    Band* detail = nullptr;
    // The two helpers differ in what they hold: text keeps its own copy of the memo reference and
    // fetches the memo at print time, while shown refers to the string it is given. Only a string
    // that lives as long as the report, such as a member of p, may be passed to shown.
    auto text = [](const rv::storage::MemoRef& memo) { return [memo] { return memo.text(); }; };
    auto shown = [](const std::string& s) { return [&s] { return s; }; };
    // The levels are declared from the outermost inwards. The phase overview declares them as well
    // but gives them no header bands.
    Group& met = r.group(workTableGroup(WorkTableLevel::Methodology));
    Group& tn1 = r.group(workTableGroup(WorkTableLevel::Heading1));
    Group& tn2 = r.group(workTableGroup(WorkTableLevel::Heading2));
    Group& tn3 = r.group(workTableGroup(WorkTableLevel::Heading3));
    // A heading prints only where the row has one (a task directly under the methodology, or under
    // a heading of a higher level, prints no empty header).
    tn1.headerWhen([] { return !Dec(TTAS.TN1_ID).isZero(); });
    tn2.headerWhen([] { return !Dec(TTAS.TN2_ID).isZero(); });
    tn3.headerWhen([] { return !Dec(TTAS.TN3_ID).isZero(); });
    if (layout == Layout::Tasks) {
        frame(r, head, g, p, 417);
        head.computed(shown(p.deadlineCaption), {990, 417, 417, 167}).size(8).bold().right();
        head.label("Oppgave", {1615, 417, 0, 0}).size(8).bold();
        head.computed(shown(p.performerCaption), {4896, 417, 0, 0}).size(8).bold();
        head.computed(shown(p.doneCaption), {990, 573, 417, 167}).size(8).right();
        met.header(208).computed(text(Metodikk_Record::Tekst), {0, 0, 7448, kTextHeight}).size(8).multiline();
        Band& h1 = tn1.header(521);
        h1.field(TN1.NAVN, "@s50", {0, 52, 7448, 240}).size(12).bold().underline();
        h1.computed(text(TaskN1_Record::Tekst), {0, 313, 7448, kTextHeight}).size(8).italic().multiline();
        Band& h2 = tn2.header(573);
        h2.field(TN2.NAVN, "@s50", {417, 52, 7031, 208}).bold().italic().underline();
        // Names the heading above, so the reader can place a second-level heading without turning
        // back; the third level shows both headings above it.
        h2.computed(shown(p.path1of2), {417, 208, 7031, 167}).size(8);
        h2.computed(text(TaskN2_Record::Tekst), {417, 365, 7031, kTextHeight}).size(8).italic().multiline();
        Band& h3 = tn3.header(677);
        h3.field(TN3.NAVN, "@s50", {833, 52, 6615, 208}).bold();
        h3.computed(shown(p.path1of3), {833, 208, 6615, 167}).size(8);
        h3.computed(shown(p.path2of3), {833, 313, 6615, 167}).size(8);
        h3.computed(text(TaskN3_Record::Tekst), {833, 469, 6615, kTextHeight}).size(8).italic().multiline();
        detail = &r.detail(417);
        // Right-aligned under its caption: the field ends at 833 + 573 = 1406 and the caption at
        // 990 + 417 = 1407. Move the two together.
        detail->field(TAS.FRISTDATO, "@d6.B", {833, 52, 573, 167}).size(8).bold().right();
        detail->field(TAS.NAVN, "@s50", {1615, 52, 3229, 167}).size(8).bold();
        detail->computed(shown(p.performer), {4896, 52, 2604, 167}).size(8).bold();
        detail->field(TAS.UTFDATO, "@d6.B", {833, 208, 573, 167}).size(8).right();
        detail->computed(text(Task_Record::Tekst), {1615, 208, 3073, kTextHeight}).size(8).italic().multiline();
    } else if (layout == Layout::Full) {
        frame(r, head, g, p, 365);
        head.computed(shown(p.deadlineCaption), {469, 417, 344, 167}).size(8).bold().right();
        head.label("Oppgave", {990, 417, 0, 0}).size(8).bold();
        head.label("Utførelse", {4302, 417, 0, 0}).size(8).bold();
        head.label("Evaluering", {7583, 417, 0, 0}).size(8).bold();
        head.computed(shown(p.responsibleCaption), {990, 573, 0, 0}).size(8);
        head.computed(shown(p.doneCaption), {4302, 573, 0, 0}).size(8).bold();
        head.computed(shown(p.performerCaption), {4917, 573, 0, 0}).size(8).bold();
        head.label("Dato", {7604, 573, 0, 0}).size(8).bold();
        head.label("Evaluert av", {8250, 573, 0, 0}).size(8).bold();
        met.header(208).computed(text(Metodikk_Record::Tekst), {0, 0, 6771, kTextHeight}).size(8).multiline();
        Band& h1 = tn1.header(521);
        h1.field(TN1.NAVN, "@s50", {0, 52, 6771, 240}).size(12).bold().underline();
        h1.computed(text(TaskN1_Record::Tekst), {0, 313, 6771, kTextHeight}).size(8).italic().multiline();
        Band& h2 = tn2.header(469);
        h2.field(TN2.NAVN, "@s50", {0, 52, 6771, 208}).bold().italic().underline();
        h2.computed(text(TaskN2_Record::Tekst), {0, 260, 6771, kTextHeight}).size(8).italic().multiline();
        Band& h3 = tn3.header(469);
        h3.field(TN3.NAVN, "@s50", {0, 52, 6771, 208}).bold();
        h3.computed(text(TaskN3_Record::Tekst), {0, 260, 6771, kTextHeight}).size(8).italic().multiline();
        detail = &r.detail(573);
        detail->field(TAS.FRISTDATO, "@d6.B", {240, 52, 573, 167}).size(8).bold().right();
        detail->field(TAS.NAVN, "@s50", {938, 52, 3229, 167}).size(8).bold();
        detail->computed(shown(p.responsible), {938, 208, 3229, 167}).size(8);
        detail->computed(text(Task_Record::Tekst), {938, 365, 3073, kTextHeight}).size(8).italic().multiline();
        detail->field(TAS.UTFDATO, "@d6.B", {4271, 208, 573, 167}).size(8);
        detail->computed(shown(p.performer), {4896, 198, 2604, 167}).size(8).bold();
        detail->computed(text(Task_Record::UtfTekst), {4271, 365, 3073, kTextHeight}).size(8).italic().multiline();
        detail->field(TAS.EVALDATO, "@d6.B", {7552, 208, 573, 167}).size(8);
        detail->computed(shown(p.evaluator), {8229, 208, 2604, 167}).size(8).bold();
        detail->computed(text(Task_Record::EvalTekst), {7552, 365, 3073, kTextHeight}).size(8).italic().multiline();
    } else {
        frame(r, head, g, p, 417);
        // Left edge of each phase number, one entry per phase. The marks are printed 104 further
        // right, so the mark for phase 1 stands at 3438 + 104 = 3542.
        static const int phaseX[kPhases] = {3438, 3760, 4083, 4406, 4729, 5052, 5375, 5698, 6021, 6344, 6667, 6990, 7292};
        for (int n = 1; n <= kPhases; ++n) {
            // A leading blank widens the one-digit numbers towards the width of the two-digit
            // ones.
            const std::string number = n < 10 ? " " + std::to_string(n) : std::to_string(n);
            head.label(number, {phaseX[n - 1], 521, 0, 0}).bold();
        }
        head.label("Oppgave", {0, 573, 0, 0}).size(8).bold();
        detail = &r.detail(167);
        // The four labels lie on top of each other in the same line. That works because only one
        // of them is filled for a row; the growing left edge, 0, 0, 104 and 208, shows the level.
        detail->computed(shown(p.label[0]), {0, 0, 3229, 167}).size(8).bold();
        detail->computed(shown(p.label[1]), {0, 0, 3229, 167}).size(8);
        detail->computed(shown(p.label[2]), {104, 0, 3229, 167}).size(8);
        detail->computed(shown(p.label[3]), {208, 0, 3229, 167}).size(8);
        // Bound to the cells of the TTAS buffer, so each printed line shows the row the feed has
        // just read.
        for (int n = 1; n <= kPhases; ++n) detail->field(*phaseCell(n), "@s1", {phaseX[n - 1] + 104, 0, 208, 167}).size(8);
    }

    RecordFeed feed = workTableRows(*run);
    feed.print = [&] {
        readRelated(layout == Layout::Phases);
        if (layout == Layout::Phases) {
            // All four are emptied for each row, or the label of the row before would print over
            // this one.
            for (std::string& s : p.label) s.clear();
            // The first id that is 0 tells how deep the row lies, and the name of the level above
            // it is printed. TN1 = 5 and TN2 = 0 prints the name of the first heading.
            if (Dec(TTAS.TN1_ID).isZero()) p.label[0] = MET.NAVN.clip();
            else if (Dec(TTAS.TN2_ID).isZero()) p.label[1] = TN1.NAVN.clip();
            else if (Dec(TTAS.TN3_ID).isZero()) p.label[2] = TN2.NAVN.clip();
            else p.label[3] = TN3.NAVN.clip();
        } else {
            if (TAS.KUNDENR == 0) KUN.KUNDENAVN.clear();
            p.performer = general ? "" : nameOf(TAS.AKTIVNR);
            // Only the full layout prints the responsible and the evaluator, so the other one
            // doesn't look them up.
            p.responsible = general || layout != Layout::Full ? "" : nameOf(TAS.ANSVNR);
            p.evaluator = general || layout != Layout::Full ? "" : nameOf(TAS.EVALAV);
            p.path1of2.clear();
            p.path1of3.clear();
            p.path2of3.clear();
            if (!Dec(TAS.TN2_ID).isZero()) {
                p.path1of2 = TN1.NAVN.clip();
                if (!Dec(TAS.TN3_ID).isZero()) {
                    p.path1of3 = TN1.NAVN.clip();
                    p.path2of3 = TN2.NAVN.clip();
                }
            }
        }
        // Comes last: the records and the strings in p must belong to this row before the band,
        // and any heading that goes with it, is printed.
        r.print(*detail);
    };
    runWorkTableReport(r, feed, *run);
}

// The dialog's controls that hide.
struct Dialog {
    rv::ui::Window w{"Skriv metodikk"};
    // These pointers are null until RAPMETWIN has built the controls.
    rv::ui::Check* under = nullptr;
    rv::ui::Option *tasks = nullptr, *report = nullptr;
    rv::ui::Radio* phases = nullptr;
    rv::ui::Button *ok = nullptr, *cancel = nullptr;
    TaskTypeRows types;
};

}  // namespace

bool methodologyTaskSelected(const MethodologyReportChoice& c) {
    // The headings limit from the top down: tn2 counts only when tn1 is set, and tn3 only when
    // both are. With no tn1 the whole methodology passes this test.
    if (!c.tn1.isZero()) {
        if (Dec(TAS.TN1_ID) != c.tn1) return false;
        if (!c.tn2.isZero()) {
            if (Dec(TAS.TN2_ID) != c.tn2) return false;
            if (!c.tn3.isZero() && Dec(TAS.TN3_ID) != c.tn3) return false;
        }
    }
    // Without the levels below, the level names the first heading id that must be 0. With heading
    // 5 chosen and level "2", a task with TN1 = 5 and TN2 = 0 is kept, and one with TN1 = 5 and
    // TN2 = 8 is dropped. Any other level sets no limit.
    if (c.underLevels.empty()) {
        if (c.level == "1" && !Dec(TAS.TN1_ID).isZero()) return false;
        if (c.level == "2" && !Dec(TAS.TN2_ID).isZero()) return false;
        if (c.level == "3" && !Dec(TAS.TN3_ID).isZero()) return false;
    }
    if (c.internal.empty() && TAS.BRUK == "1") return false;
    if (!c.keyOnly.empty() && !(TAS.KRITISK == "1")) return false;
    const rv::String<5>* types[] = {&TAS.TTY1_NR, &TAS.TTY2_NR, &TAS.TTY3_NR};
    // An empty type sets no limit; those that are filled in must all match.
    for (int n = 0; n < 3; ++n)
        if (!c.types[n].empty() && types[n]->clip() != clipped(c.types[n])) return false;
    if (c.tasks == "U") return TAS.UTFAV == 0;
    if (c.tasks == "F") return TAS.UTFAV != 0;
    // Any other value of `tasks`, such as "A" from the dialog, takes both done and undone tasks.
    return true;
}

// "J" and "J" stay "J", while "J" and "N" give "D". Once a cell is "D" it stays so, since it
// equals neither mark, and the order in which the tasks come doesn't matter.
std::string combinedPhaseMark(const std::string& cell, const std::string& mark) {
    if (cell.empty() || cell == " ") return mark;
    return cell == mark ? cell : "D";
}

void RAPMETWIN() {
    MethodologyReportChoice c;
    c.met = Dec(GLO.TMP_ID);
    c.tn1 = Dec(GLO.TMP_ID_1);
    c.tn2 = Dec(GLO.TMP_ID_2);
    c.tn3 = Dec(GLO.TMP_ID_3);
    c.kind = GLO.TMP_S2.clip().substr(0, 1);
    c.level = rvframe::TMP_S1.clip();
    // The caller hands over its node through these globals. They are emptied as soon as they are
    // copied, before the first way out, so that a later opening doesn't take up an old node.
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_ID_2 = 0;
    GLO.TMP_ID_3 = 0;
    GLO.TMP_S2.clear();
    rvframe::TMP_S1.clear();
    rvint::TableUse use{TaskTyp1, TaskTyp2, TaskTyp3};
    if (!use.ok()) return;

    Dialog d;
    rv::ui::Container& metGroup = d.w.group("Metodikk");
    // An unticked box stores an empty text, which is what methodologyTaskSelected tests for.
    d.under = &metGroup.check("Vis undernivåer", c.underLevels).values("1", "");
    rv::ui::Container& taskGroup = d.w.group("Oppgaver");
    d.tasks = &taskGroup.option("", c.tasks);
    d.tasks->choice("Alle", "A");
    d.tasks->choice("Uferdige", "U");
    d.tasks->choice("Utførte", "F");
    taskGroup.check("Vis interne", c.internal).values("1", "");
    taskGroup.check("Vis kun nøkkeloppgaver", c.keyOnly).values("1", "");
    d.types.declare(taskGroup);
    d.report = &d.w.option("Type rapport", c.report);
    d.report->choice("Oppgaver", "O");
    d.report->choice("Oppgaver inkl. utførelse og evaluering", "G");
    d.report->choice("Vedlegg til avtale", "A");
    d.phases = &d.report->choice("Oversikt faser", "V");
    rv::ui::Container& buttons = d.w.group("").sideBySide();
    d.ok = &buttons.button("OK").isDefault();
    d.cancel = &buttons.button("Avbryt");
    d.w.open();
    // A general methodology offers neither choice; the hidden controls leave c.report and c.tasks
    // at the values they started with.
    if (c.kind == "G") {
        d.report->hide();
        d.tasks->hide();
    }
    if (GLOP.F.BRUKFASE.blank()) d.phases->hide();
    d.types.showNames();
    d.w.select(*d.under);
    for (const rv::ui::Event& e : d.w.events()) {
        // The task type controls get each event first; what they have dealt with must not reach
        // the buttons' tests.
        if (d.types.handle(d.w, e)) continue;
        if (e.accepted(*d.ok)) {
            // The type codes are not bound to c like the other choices, so they are fetched when
            // OK is accepted.
            for (int n = 0; n < 3; ++n) c.types[n] = d.types.code(n);
            // Must be set before either procedure runs, as both the fill and the report read the
            // choice from here. "Avbryt" leaves the previous choice in place.
            METRAPVALG = c;
            if (c.report == "V") RAPMETPROC2();
            else RAPMETPROC();
            d.w.close();
        } else if (e.accepted(*d.cancel)) {
            d.w.close();
        }
    }
}

void RAPMETPROC() {
    const std::string report = METRAPVALG.report;
    // "G" prints execution and evaluation as well. The other choices share RAPMET, where "A"
    // changes the title and drops the caption for done.
    fill(writeTaskRow, report == "G" ? RAPMET2 : RAPMET);
}

void RAPMETPROC2() { fill(writePhaseRow, RAPMET3); }

void RAPMET() { runReport(Layout::Tasks); }
void RAPMET2() { runReport(Layout::Full); }
void RAPMET3() { runReport(Layout::Phases); }

}  // namespace rvtasks
