// The task list. What a page shows is asked of the database in one condition: a deadline set, the
// methodology rule (countingTasks: a task of a methodology only while it is special and active),
// the state chosen under "Vis" and the responsible and performer chosen by number; so a page never
// reads through the tasks of general or inactive methodologies. The same rule is asked again of
// each row's joined records (`filter`), which costs nothing once the query has answered it.
//
// "&Utført" reads the task again, asks, reads it once more and writes the done stamps only when it
// is as it was when asked: a change by another station in between, or a failed write, is told
// (message 15) and nothing is written.

#include "core/tasks/task_browse.h"

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/tasks/deadlines.h"
#include "core/lookups/methodology_records.h"
#include "core/tasks/rules.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Event;

namespace {

constexpr int kDueColour = rv::ui::windowsColour(255);           // red
constexpr int kDueSelectedBg = rv::ui::windowsColour(12632256);  // light grey
constexpr size_t kDeadlineColumn = 3;

// The window's context as it was handed over, and its choices.
struct TaskList {
    // Taken from the hand-over at the start, kept for the window's life.
    rv::Dec T_Onr;
    long T_Knr = 0, employee = 0;
    rv::Dec document;

    std::string VIS_TASK = "U", EVALFILTER, ANSV_VALG = "A", UTF_VALG = "A";
    std::string ANAVN, UNAVN;  // the chosen employees' numbers as text (blank: none chosen)
    std::string text;          // the highlighted task's description
    long responsible = 0, performer = 0;

    TaskListMode mode() const {
        if (!T_Onr.isZero()) return TaskListMode::Assignment;
        return T_Knr != 0 ? TaskListMode::Customer : TaskListMode::All;
    }

    // Takes the four numbers of the hand-over and clears them there.
    void take() {
        rvframe::TaskHandOver& h = rvframe::TASKHANDOVER;
        T_Onr = rv::Dec(h.assignment);
        T_Knr = h.customer;
        employee = h.employee;
        document = rv::Dec(h.document);
        h.assignment = 0;
        h.customer = 0;
        h.employee = 0;
        h.document = 0;
    }
    // Puts them back, as the task form and the report take them.
    void handBack() const {
        rvframe::TaskHandOver& h = rvframe::TASKHANDOVER;
        h.employee = employee;
        h.customer = T_Knr;
        h.assignment = T_Onr;
        h.document = document;
    }

    std::vector<SqlValue> params() const {
        const int64_t evaluatedOnly = EVALFILTER == "1" ? 1 : 0;
        return {ANSV_VALG, int64_t{responsible}, UTF_VALG, int64_t{performer}, VIS_TASK, VIS_TASK, VIS_TASK, evaluatedOnly};
    }
};

thread_local TaskList* running = nullptr;

// The state and person choices over Task's columns, bound to TaskList::params.
constexpr const char* kChoices =
    " AND (? <> 'E' OR \"ANSVNR\" = ?) AND (? <> 'E' OR \"AKTIVNR\" = ?)"
    " AND (? = 'A' OR (? = 'U' AND \"UTFAV\" = 0) OR (? = 'F' AND \"UTFAV\" <> 0 AND (? = 0 OR \"EVALAV\" <> 0)))";

// The same check of a row whose joined records are in the buffers.
bool rowPasses() {
    const TaskList& s = running ? *running : TaskList{};
    if (TAS.FRISTDATO == 0) return false;
    if (s.ANSV_VALG == "E" && TAS.ANSVNR != s.responsible) return false;
    if (s.UTF_VALG == "E" && TAS.AKTIVNR != s.performer) return false;
    if (!rv::Dec(TAS.MET_ID).isZero() && (rv::Dec(MET.ID) != rv::Dec(TAS.MET_ID) || MET.AKTIV.blank() || !(MET.MTYPE == "S")))
        return false;
    if (s.VIS_TASK == "U") return TAS.UTFAV == 0;
    if (s.VIS_TASK == "F") return TAS.UTFAV != 0 && (s.EVALFILTER != "1" || TAS.EVALAV != 0);
    return true;
}

// The methodology rule, answered from Metodikk inside the page's query.
std::string methodologyRule(std::vector<SqlValue>&) { return countingTasks(); }

BrowseTab ranged(const char* key, const char* field, std::string (*value)()) {
    BrowseTab t("", key, Locator::None, Stops::Fixed);
    t.rangeField = field;
    t.rangeValue = value;
    t.whereNow = methodologyRule;
    return t;
}

// The highlighted task as stored now; false (told) when it cannot be read.
bool readTask() {
    if (Task.table().get(Task_Fields::ID_Key) == 0) return true;
    rv::ui::message("Feilnummer : " + std::to_string(rv::errorCode()), "");
    return false;
}

// "&Utført" on the highlighted task; true when the page is to be read again.
bool markDone() {
    if (rv::Dec(TAS.ID).isZero()) return false;
    if (!readTask()) return true;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    const RecordImage seen = RecordImage::of(Task.table());
    if (rv::ui::message("Skal oppgaven merkes som utført?", "Advarsel", rv::ui::Icon::Question,
                        rv::ui::button::Yes | rv::ui::button::No, rv::ui::button::No) != rv::ui::button::Yes)
        return false;
    if (!readTask()) return true;
    if (!seen.sameAs(Task.table())) {
        rv::setError(rv::err::RecordChanged, "Task");
        rvint::STANDARDWARNING(15, "Task");
        return true;
    }
    TAS.UTFAV = GLO.LogAns;
    TAS.UTFDATO = rv::today();
    TAS.UTFKL = rv::clockNow();
    if (Task.table().put() != 0) {
        rvint::STANDARDWARNING(15, "Task");
        readTask();
    }
    return true;
}

// The print button: the assignment's task list with the list's choices.
void printList(const TaskList& s) {
    rvframe::TASKHANDOVER.employee = 0;
    rvframe::TASKHANDOVER.customer = s.T_Knr;
    rvframe::TASKHANDOVER.assignment = s.T_Onr;
    rvframe::TASKHANDOVER.document = 0;
    rvframe::TMP_S1 = s.VIS_TASK;
    GLO.TMP_ID = s.ANSV_VALG == "E" ? s.responsible : 0;
    GLO.TMP_ID_1 = s.UTF_VALG == "E" ? s.performer : 0;
    if (!rv::Dec(TAS.ID).isZero()) Task.table().get(Task_Fields::ID_Key);
    rvint::callByName("RAPTASWIN");
}

// A task's description, read on a table of its own (a page keeps no memos).
std::string description(const rv::Dec& id) {
    OwnTable t(Task);
    if (!t.ok()) return {};
    setFieldNumber(t.table(), fieldIndex(t.table().def(), "ID"), id);
    if (t.table().get(Task_Fields::ID_Key) != 0) return {};
    return rv::ansiToUtf8(t.table().memo(0));
}

long numberOf(const std::string& value) { return value.empty() ? 0 : std::stol(value); }

}  // namespace

const BrowseDecl& taskBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Task, "TBLTASK", "Oppgaver");
        BrowseTab all("", "TAS:FristKey", Locator::None, Stops::Number);
        all.locatorField = "TAS:FRISTDATO";
        all.whereNow = methodologyRule;
        all.variants = {ranged("TAS:KundeNrKey", "TAS:KUNDENR", [] { return std::to_string(running ? running->T_Knr : 0); }),
                        ranged("TAS:OppdragNrKey", "TAS:OPPDRAGNR",
                               [] { return running ? running->T_Onr.toString() : std::string("0"); })};
        b.tabs = {all};
        b.variant = [](int) { return running ? static_cast<int>(running->mode()) : 0; };
        b.joins = {{TaskN3, "TN3:ID_Key", {{0, "TAS:TN3_ID"}}},   {TaskN2, "TN2:ID_Key", {{0, "TAS:TN2_ID"}}},
                   {TaskN1, "TN1:ID_Key", {{0, "TAS:TN1_ID"}}},   {Metodikk, "MET:ID_Key", {{0, "TAS:MET_ID"}}},
                   {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "TAS:OPPDRAGNR"}}}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "TAS:KUNDENR"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "TAS:ANSVNR"}}},     {ANSKART, "ANS:ANSATT_KEY", {{0, "TAS:AKTIVNR"}}}};
        b.keepJoined = true;  // the same methodologies, customers and employees row after row
        b.where = std::string("\"FRISTDATO\" <> 0") + kChoices;
        b.whereParams = [] { return running ? running->params() : TaskList{}.params(); };
        b.filter = rowPasses;
        // A page reads the fields shown and asked, not the customer's, the assignment's and two
        // employees' hundred fields each; a button reads the task whole again.
        b.reads = std::vector<std::string>{"TAS:ID", "TAS:MET_ID", "TAS:UTFAV", "TAS:EVALAV", "TAS:AKTIVNR", "TAS:ANSVNR"};
        b.rowFields = {"TAS:KUNDENR", "TAS:OPPDRAGNR", "TAS:FRISTKL", "ANS:ANSKORTNVN", "MET:ID", "MET:NAVN", "MET:MTYPE",
                       "MET:AKTIV", "TN1:NAVN", "TN1:ID", "TN2:NAVN", "TN2:ID", "TN3:NAVN", "TN3:ID", "OPP:OPPDRAGNR",
                       "KUN:KUNDENUMMER"};
        b.columns = {{"TAS:NAVN", "Oppgave", "@s50", 143},
                     {"TAN:ANSKORTNVN", "Ansvarlig", "@s15", 50},
                     {"", "Utføres av", "@s15", 50, Align::Left,
                      [] { return personName(TAS.AKTIVNR, ANS.ANSKORTNVN.clip(), 15); }},
                     {"TAS:FRISTDATO", "Frist", "@D6.B", 41, Align::Right},
                     {"KUN:KUNDENAVN", "Kunde", "@s40", 79},
                     {"OPP:OPPDRAGTXT", "Oppdrag", "@s40", 120}};
        b.rowStyle = [](rv::ui::ListRow& row) {
            if (!dueSoon(rv::Dec(TAS.FRISTDATO))) return;
            row.colourCells(kDueColour, {static_cast<int>(kDeadlineColumn)});
            row.selectedBg = kDueSelectedBg;
        };
        b.primeNew = [] {
            if (!running) return;
            if (running->mode() == TaskListMode::Assignment) TAS.OPPDRAGNR = running->T_Onr;
            else if (running->mode() == TaskListMode::Customer) TAS.KUNDENR = running->T_Knr;
        };
        // The task form by name, with the context handed back before every call.
        b.form = [] {
            if (running) running->handBack();
            if (GlobalRequest == 1) rvframe::TASKHANDOVER.taskOrigin = "E";
            GlobalResponse = 2;
            rvint::callByName("UPDTAS");
        };
        return b;
    }();
    return d;
}

void TBLTASK() {
    TaskList s;
    s.take();
    TaskList* outer = running;
    running = &s;

    std::vector<Employee> people;
    if (!readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A' AND \"ANSVROLLE\" IN ('K', 'O', '')", false,
                       people)) {
        running = outer;
        return;
    }

    BrowseDecl b = taskBrowse();
    rv::ui::Control *done = nullptr, *print = nullptr, *evaluated = nullptr;
    rv::ui::Option *state = nullptr, *whoResponsible = nullptr, *whoPerforms = nullptr;
    rv::ui::DropList *responsible = nullptr, *performer = nullptr;
    b.declare = [&](Container& where) {
        Container& choices = where.group("").sideBySide();
        Container& shown = choices.group("");
        state = &addChoices(shown.option("Vis", s.VIS_TASK), {{"Alle", "A"}, {"Uferdige", "U"}, {"Utførte", "F"}});
        evaluated = &shown.check("Kun evaluerte", s.EVALFILTER).values("1", "");
        evaluated->hide();
        Container& responsibles = choices.group("");
        whoResponsible = &addChoices(responsibles.option("Ansvarlig", s.ANSV_VALG), {{"Alle", "A"}, {"En", "E"}});
        responsible = &responsibles.dropList(s.ANAVN).fill(employeeRows(people), [](const rv::ui::DropRow& r) { return r; });
        responsible->disable();
        Container& performers = choices.group("");
        whoPerforms = &addChoices(performers.option("Utførende", s.UTF_VALG), {{"Alle", "A"}, {"En", "E"}});
        performer = &performers.dropList(s.UNAVN).fill(employeeRows(people), [](const rv::ui::DropRow& r) { return r; });
        performer->disable();
        Container& buttons = choices.group("");
        done = &buttons.button("&Utført").setTip("Oppgave sjekkes ut som utført");
        auto& p = static_cast<rv::ui::Button&>(buttons.button(""));
        p.setIcon("printx.ico");
        p.setTip("Skriv ut oppgaveliste");
        print = &p;
        if (s.mode() != TaskListMode::Assignment) print->hide();

        Container& info = where.group("Oppgaveinformasjon").sideBySide();
        info.textBox(s.text).setReadOnly().setTip("Utvidet beskrivelse av oppgave (hva som skal utføres)");
        Container& path = info.group("");
        path.prompt("Metodikk");
        path.entry(MET.NAVN, "@s40").setReadOnly();
        path.entry(TN1.NAVN, "@s40").setReadOnly();
        path.entry(TN2.NAVN, "@s40").setReadOnly();
        path.entry(TN3.NAVN, "@s40").setReadOnly();
    };
    // The highlighted task's text and methodology are the buffers': shown again with each row.
    b.rowShown = [&](int rows) {
        done->enable(rows > 0 && TAS.UTFAV == 0);
        s.text = rows > 0 ? description(rv::Dec(TAS.ID)) : std::string();
        done->window().display();
    };
    b.event = [&](const Event& e) {
        if (e.accepted(*state)) {
            evaluated->hide(s.VIS_TASK != "F");
            return true;
        }
        if (e.accepted(*evaluated)) return true;
        if (e.accepted(*whoResponsible)) {
            responsible->enable(s.ANSV_VALG == "E");
            return true;
        }
        if (e.accepted(*whoPerforms)) {
            performer->enable(s.UTF_VALG == "E");
            return true;
        }
        if (e.accepted(*responsible)) {
            if (!s.ANAVN.empty()) s.responsible = numberOf(s.ANAVN);
            return true;
        }
        if (e.accepted(*performer)) {
            if (!s.UNAVN.empty()) s.performer = numberOf(s.UNAVN);
            return true;
        }
        if (e.accepted(*done)) return markDone();
        if (e.accepted(*print)) {
            printList(s);
            return true;
        }
        return false;
    };
    runBrowse(b);
    running = outer;
}

}  // namespace rvtasks
