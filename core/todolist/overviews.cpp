// The to-do window's print-outs: the task overview and the two document deadline reports. Each
// report asks the database what its choices can answer (the view's condition with the values
// bound) and asks the same of each record read; it prints today's date, reads the user's name and
// every looked-up record on the run's own buffers, and leaves the to-do window's buffers (DOKFIL's
// among them) as the window refreshes them itself when it has the focus again.
//
// The old file driver's read-ahead switch for a scan has no counterpart in the storage layer: its
// walks read ahead by themselves.

#include "core/todolist/overviews.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/lookups/task_rules.h"
#include "core/todolist/todo_commands.h"
#include "core/todolist/todo_window.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvtodolist {

using namespace rvdb;
using namespace rv::report;
using rv::storage::JoinLink;
using rv::storage::SqlValue;
using rv::storage::View;

namespace {

constexpr int kNameWidth = 30;

// The report run of these reports: 25 records a tick against an estimate of 500.
RunOptions runOptions() {
    RunOptions o;
    o.estimate = 500;
    o.perTick = 25;
    return o;
}

// Only a run that reached the end of its records answers completed.
int responseOf(const RunResult& r) { return r.outcome == RunOutcome::Complete ? 1 : 2; }

std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }
std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }

// The user's name (GLO:LogAns), its first `width` characters; blank when there is no such employee.
std::string userName(size_t width) { return rvtasks::personName(static_cast<long>(GLO.LogAns), width); }

// The link of a joined key's first component to a field of a table of the view.
JoinLink linkFrom(const rv::storage::TableRef& table, const char* field) { return {0, &table.table(), table.def().fieldIndex(field)}; }

void openView(View& view) {
    view.keepJoined();  // a print-out's records meet few customers, assignments and people
    if (view.set() != 0) rvint::STANDARDWARNING(36);
}

// ---- the task overview ---------------------------------------------------------------------------

// What the overview selects: the to-do window's choices as they were copied, its shared fields,
// and the deadline range.
struct OverviewChoice {
    TaskOverviewChoices copied;
    TaskOverviewDates dates;

    bool responsible() const { return copied.role == "A"; }
    bool done() const { return copied.taskShow == "F"; }
    // "Evaluerte" chooses only where the evaluation test applies: as responsible for done tasks.
    bool evaluated() const { return responsible() && done() && TODOCHOICES.EVALUERTE == "1"; }
    TaskChoice shared() const {
        return {copied.role, copied.taskShow, copied.personShow, copied.personChosen, copied.priorityShow};
    }

    // The deadline range: a task with a deadline passes when it is on or after a given from-date and
    // on or before a given to-date; an empty date sets no limit on its side.
    bool inRange(long deadline) const {
        if (deadline == 0) return true;
        if (dates.from != 0 && deadline < dates.from) return false;
        return dates.to == 0 || deadline <= dates.to;
    }

    // The tests of each task in their order, on the buffers: deadline range, methodology,
    // category, then the choices the task list shares.
    bool passes() const {
        if (!inRange(TAS.FRISTDATO)) return false;
        if (!rvtasks::taskCounts(rv::Dec(TAS.MET_ID))) return false;
        if (copied.categoryShow == "E" && TAS.TKA_ID != copied.categoryId) return false;
        return taskChoicePasses(shared());
    }

    // The view's condition: the role and state, then the same tests as passes().
    void where(View& view) const {
        rvint::Condition c;
        const auto add = [&c](std::string term, std::vector<SqlValue> params = {}) {
            c = rvint::allOf(std::move(c), {std::move(term), std::move(params)});
        };
        const int64_t user = GLO.LogAns;
        if (responsible()) add("\"ANSVNR\" = ? AND \"AKTIVNR\" <> ?", {user, user});
        else add("\"AKTIVNR\" = ?", {user});
        add(done() ? "\"UTFAV\" <> 0" : "\"UTFAV\" = 0 AND \"FRISTDATO\" <> 0");
        add("\"FRISTDATO\" = 0 OR ((? = 0 OR \"FRISTDATO\" >= ?) AND (? = 0 OR \"FRISTDATO\" <= ?))",
            {int64_t{dates.from}, int64_t{dates.from}, int64_t{dates.to}, int64_t{dates.to}});
        add(rvtasks::countingTasks());
        add("? <> 'E' OR \"TKA_ID\" = ?", {copied.categoryShow, int64_t{copied.categoryId}});
        add(taskChoiceCondition(), taskChoiceParams(shared()));
        view.where(std::move(c.sql), std::move(c.params));
    }
};

std::string priorityText(const std::string& p) {
    if (p == "H") return "Høy";
    if (p == "M") return "Middels";
    if (p == "L") return "Lav";
    return "Alle";
}

}  // namespace

void TASKOVERSIKT() {
    GlobalResponse = 2;
    rvint::TableUse use{ANSKART, KUNKART, Metodikk, OPPDRAG, Tansatt, Task, TaskKat};
    if (!use.ok()) return;
    OverviewChoice choice{TASKOVERVIEW, TASKOVERVIEWDATES};

    const std::string roleWord = choice.responsible() ? "ansvarlig" : "utførende";
    const std::string personHeading = choice.responsible() ? "Utførende" : "Ansvarlig";
    const std::string stateWord = !choice.done() ? "Uferdige" : choice.evaluated() ? "Evaluerte" : "Ferdige";
    const std::string doneHeading = choice.done() ? "Utført" : "";
    const std::string heading = rv::firstCharacters(stateWord + " oppgaver for " + userName(100) + " som " + roleWord, 100);
    const std::string priority = priorityText(choice.copied.priorityShow);
    const std::string customer = customerTerm(), assignment = assignmentTerm();
    rv::Long printDate = rv::today();
    std::string person;

    Report r(kA4);
    r.title(heading);
    r.font({"Arial", 10}).area({396, 1219, 7552, 9656});
    Band& head = r.pageHeader({396, 500, 7552, 719});
    head.computed([&] { return heading; }, {0, 0, 7188, 0}).size(12).bold();
    head.label("Prioritet:", {6406, 208, 0, 0}).size(8).bold();
    head.computed([&] { return priority; }, {6979, 208, 0, 0}).size(8);
    head.line({0, 417, 7500, 0});
    head.label("Frist", {52, 417, 0, 0}).size(8).bold();
    head.label("Oppgave", {729, 417, 0, 0}).size(8).bold();
    head.computed([&] { return personHeading; }, {3958, 417, 0, 0}).size(8).bold();
    head.computed([&] { return customer; }, {5833, 417, 0, 0}).size(8).bold();
    head.computed([&] { return doneHeading; }, {52, 573, 0, 0}).size(8);
    head.label("Kategori", {3958, 573, 0, 0}).size(8).bold();
    head.computed([&] { return assignment; }, {5833, 573, 0, 0}).size(8).bold();

    Band& detail = r.detail(417);
    detail.font("Arial", 8);
    detail.line({0, 0, 7500, 0});
    detail.field(TAS.FRISTDATO, "@D6.B", {0, 52, 0, 0}).bold();
    detail.field(TAS.NAVN, "@s50", {625, 52, 0, 0}).bold();
    detail.field(person, "@s30", {3854, 52, 0, 0});
    detail.computed([] { return TAS.KUNDENR == 0 ? std::string() : rv::firstCharacters(KUN.KUNDENAVN.clip(), kNameWidth); },
                    {5781, 52, 0, 0});
    detail.field(TAS.UTFDATO, "@D6.B", {0, 208, 0, 0});
    detail.computed([] { return Task_Record::Tekst.text(); }, {625, 208, 3073, 1667}).italic().multiline();
    detail.field(TKA.NAVN, "@s30", {3854, 208, 0, 0});
    detail.computed([] { return rv::firstCharacters(OPP.OPPDRAGTXT.clip(), kNameWidth); }, {5781, 208, 0, 0});

    Band& foot = r.pageFooter({385, 10875, 7552, 219});
    foot.font("Arial", 8);
    foot.field(printDate, "@D6.", {6250, 0, 0, 0});
    foot.pageNumber({6771, 0, 0, 0});

    // The other party's name: the performer as responsible, the responsible as performer.
    const char* other = choice.responsible() ? "AKTIVNR" : "ANSVNR";
    View view(Task.table());
    view.order(choice.responsible() ? Task_Fields::AnsvNrKey : Task_Fields::AktivNrKey)
        .join(TaskKat.table(), TaskKat_Fields::ID_Key, {linkFrom(Task, "TKA_ID")})
        .join(OPPDRAG.table(), OPPDRAG_Fields::OPPDRAG_KEY, {linkFrom(Task, "OPPDRAGNR")})
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {linkFrom(Task, "KUNDENR")})
        .join(Tansatt.table(), ANSKART_Fields::ANSATT_KEY, {linkFrom(Task, other)});
    choice.where(view);
    openView(view);

    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.accept = [&] { return choice.passes(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Tansatt"); };
    feed.print = [&] {
        const long number = choice.responsible() ? TAS.AKTIVNR : TAS.ANSVNR;
        person = rvtasks::personName(number, TAN.ANSATTNR == number ? TAN.ANSATTNAVN.clip() : std::string(), kNameWidth);
        r.print(detail);
    };
    const RunResult result = runPreviewed(r, feed, runOptions());
    view.close();
    GlobalResponse = responseOf(result);
}

void TASKOVERSIKTW() {
    rvint::TableUse use{ANSKART, TaskKat};
    if (!use.ok()) return;
    TaskOverviewDates& d = TASKOVERVIEWDATES;

    rv::ui::Window w("Oversikt");
    w.prompt("Vis oppgaver for " + userName(100));
    w.prompt("Fristdato:");
    rv::ui::Container& dates = w.group("");
    rv::ui::Container& fromRow = dates.group("").sideBySide();
    rv::ui::Control& fromField = fromRow.field("Fra", d.from, "@D6.B");
    rv::ui::Button& fromCalendar = fromRow.button("...");
    rv::ui::Container& toRow = dates.group("").sideBySide();
    rv::ui::Control& toField = toRow.field("Til", d.to, "@D6.B");
    rv::ui::Button& toCalendar = toRow.button("...");
    rv::ui::Button& ok = w.button("OK").isDefault();
    rv::ui::Button& cancel = w.button("Avbryt");

    const auto calendar = [&](long& date, rv::ui::Control& field) {
        GLO.RetVal = date;
        if (rvint::callByName("CALENDAR")) date = GLO.RetVal;
        w.select(field);
    };
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.kind() == rv::ui::EventKind::OpenWindow) {
            // The role, state and category are the to-do window's, reported as they are (no choice
            // of them here). The categories are read as the window opens: a read error other than
            // the end is told (35, TaskKat) and the window closes.
            std::vector<rv::ui::DropRow> rows;
            if (!rvforms::codeTableRows(TaskKat, TaskKat_Fields::NavnKey, rows, [] {
                    return rv::ui::DropRow{{TKA.NAVN.clip()}, std::to_string(static_cast<long>(TKA.ID))};
                }))
                w.close();
        } else if (e.accepted(fromCalendar)) {
            calendar(d.from, fromField);
        } else if (e.accepted(toCalendar)) {
            calendar(d.to, toField);
        } else if (e.accepted(ok)) {
            TASKOVERSIKT();
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

// ---- the document deadline reports ----------------------------------------------------------------

namespace {

// "Frist: " and the deadline, or a single blank for a document without one.
std::string deadlineText() {
    const rv::Dec deadline(DOK.FRISTDATO);
    return deadline.isZero() ? std::string(" ") : "Frist: " + rv::format(deadline, "@D6");
}

// The page footer of both: today's date and the page number.
void documentFooter(Report& r, Rect at, rv::Long& printDate) {
    Band& foot = r.pageFooter(at);
    foot.font("Arial", 8);
    foot.field(printDate, "@D6", {5938, 0, 0, 0});
    foot.pageNumber({6667, 0, 0, 0});
}

RunResult runDocuments(Report& r, View& view, Band& detail, const std::function<void()>& lookUp) {
    openView(view);
    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "KUNKART"); };
    feed.print = [&] {
        lookUp();
        r.print(detail);
    };
    const RunResult result = runPreviewed(r, feed, runOptions());
    view.close();
    return result;
}

}  // namespace

void AKTDOKAVSENDER_RAPP() {
    GlobalResponse = 2;
    rvint::TableUse use{ANSKART, DOKFIL, KUNKART, MESBOX, OPPDRAG};
    if (!use.ok()) return;
    const std::string user = userName(kNameWidth), assignment = assignmentTerm();
    rv::Long printDate = rv::today();
    std::string receiver, responsible;

    Report r(kA4);
    r.title("Aktive dokumenter sendt fra " + user);
    r.font({"Arial", 10}).area({479, 781, 7365, 10157});
    Band& head = r.pageHeader({479, 406, 7365, 375});
    head.label("Aktive dokumenter sendt fra ", {0, 0, 0, 0}).size(12).bold();
    head.computed([&] { return user; }, {2500, 0, 0, 0}).size(12).bold();
    head.line({0, 313, 7396, 0});

    Band& detail = r.detail(1302);
    detail.label("Sendt til:", {0, 0, 0, 0}).bold();
    detail.field(receiver, "@s30", {833, 0, 0, 0});
    detail.field(MES.DATO, "@D6", {3125, 0, 0, 0});
    detail.field(MES.TID, "@T1", {3854, 0, 0, 0});
    detail.computed(deadlineText, {5833, 0, 0, 0}).bold();
    detail.label("Melding:", {0, 208, 0, 0}).bold();
    detail.field(MES.KORT_BESKJED, "@s50", {833, 208, 0, 0});
    detail.computed([&] { return assignment; }, {0, 417, 0, 0}).bold();
    detail.computed([] { return rv::firstCharacters(KUN.KUNDENAVN.clip(), kNameWidth); }, {833, 417, 0, 0});
    detail.computed([] { return rv::firstCharacters(OPP.OPPDRAGTXT.clip(), kNameWidth); }, {833, 625, 0, 0});
    detail.label("Dok.dato:", {0, 833, 0, 0}).bold();
    detail.field(DOK.DATO, "@D6", {833, 833, 0, 0});
    detail.label("Ansvarlig Dokument:", {1667, 833, 0, 0}).bold();
    detail.field(responsible, "@s30", {3125, 833, 0, 0});
    detail.field(DOK.BESKRIVELSE, "@s100", {938, 1042, 4375, 0});
    detail.line({0, 1250, 7292, 0});
    documentFooter(r, {469, 10938, 7365, 219}, printDate);

    View view(MESBOX.table());
    view.order(MESBOX_Fields::KEY_AVSENDER)
        .where("\"AVSENDER\" = ? AND \"DOK_TELLER\" <> 0", {int64_t{GLO.LogAns}})
        .join(DOKFIL.table(), DOKFIL_Fields::KeyTeller, {linkFrom(MESBOX, "DOK_TELLER")})
        .join(OPPDRAG.table(), OPPDRAG_Fields::OPPDRAG_KEY, {linkFrom(DOKFIL, "OPPDRAG")})
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {linkFrom(DOKFIL, "KUNDE")});
    const RunResult result = runDocuments(r, view, detail, [&] {
        receiver = rvtasks::personName(MES.MOTTAKER, kNameWidth);
        responsible = rvtasks::personName(DOK.ANSATT, kNameWidth);
    });
    GlobalResponse = responseOf(result);
}

void AKTANSVDOK_RAPP() {
    GlobalResponse = 2;
    rvint::TableUse use{ANSKART, DOKFIL, KUNKART, OPPDRAG};
    if (!use.ok()) return;
    const std::string user = userName(kNameWidth), assignment = assignmentTerm();
    rv::Long printDate = rv::today();
    std::string active;

    Report r(kA4);
    r.title("Aktive dokumenter hvor dokumentansvarlig er " + user);
    r.font({"Arial", 10}).area({469, 792, 7365, 10177});
    Band& head = r.pageHeader({479, 406, 7365, 386});
    head.label("Aktive dokumenter hvor dokumentansvarlig er", {0, 0, 0, 0}).size(12).bold();
    head.computed([&] { return user; }, {3958, 0, 0, 0}).size(12).bold();
    head.line({0, 313, 7396, 0});

    Band& detail = r.detail(677);
    detail.label("Aktivt for:", {0, 0, 0, 0}).bold();
    detail.field(active, "@s30", {729, 0, 1979, 0});
    detail.computed([&] { return assignment; }, {2813, 0, 0, 0}).bold();
    detail.computed([] { return rv::firstCharacters(KUN.KUNDENAVN.clip(), kNameWidth); }, {3646, 0, 0, 0});
    detail.computed(deadlineText, {5833, 0, 0, 0}).bold();
    detail.label("Dok.dato:", {0, 208, 0, 0}).bold();
    detail.field(DOK.DATO, "@D6", {729, 208, 0, 0});
    detail.computed([] { return rv::firstCharacters(OPP.OPPDRAGTXT.clip(), kNameWidth); }, {3646, 208, 0, 0});
    detail.label("Dok.info.:", {0, 417, 0, 0}).bold();
    detail.field(DOK.BESKRIVELSE, "@s100", {729, 417, 5104, 0});
    detail.line({0, 625, 7292, 0});
    documentFooter(r, {479, 10969, 7365, 219}, printDate);

    // The documents active for an employee (Lav_Grense 1 to Hoy_Grense 99999) whose responsible is
    // the user, by active employee, deadline, date and counter.
    View view(DOKFIL.table());
    view.order(DOKFIL_Fields::KeyAktiv)
        .where("\"AKTIV_ANSATT\" >= ? AND \"AKTIV_ANSATT\" <= ? AND \"ANSATT\" = ?", {int64_t{1}, int64_t{99999}, int64_t{GLO.LogAns}})
        .join(OPPDRAG.table(), OPPDRAG_Fields::OPPDRAG_KEY, {linkFrom(DOKFIL, "OPPDRAG")})
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {linkFrom(DOKFIL, "KUNDE")});
    const RunResult result = runDocuments(r, view, detail, [&] { active = rvtasks::personName(DOK.AKTIV_ANSATT, kNameWidth); });
    GlobalResponse = responseOf(result);
}

void AKTDOKOVERSIKTW() {
    rvint::TableUse use{ANSKART};
    if (!use.ok()) return;
    // The reports walk DOKFIL in the thread's buffer: the to-do window's record stands there again
    // afterwards, as it was (nothing of the user's is written into it).
    const DOKFIL_Fields kept = DOK;
    std::string choice = "A";  // "A" the sender, "B" the document's responsible
    rv::ui::Window w("Oversikt");
    w.prompt(userName(kNameWidth) + " er");
    rv::ui::Option& who = w.option("", choice);
    who.choice("Avsender", "A");
    who.choice("Ansvarlig Dokument", "B");
    rv::ui::Button& print = w.button("Skriv").isDefault();
    rv::ui::Button& cancel = w.button("Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(print)) {
            if (choice == "B") AKTANSVDOK_RAPP();
            else AKTDOKAVSENDER_RAPP();
            DOK = kept;
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvtodolist
