// The task form: the task's fields with their lookups, drop lists and calendar on top, the tabs
// of its texts, its methodology, its execution, its documents, its budget and its log below.

#include "core/todolist/task_form.h"

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/task_rules.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtodolist {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;
using rvtasks::OwnTable;

namespace {

// The fields of a stored record read on a table of the form's own, so that the thread's buffers
// (the caller's, the form's lookups) stay as they are.
struct Stored {
    bool found = false;
    // Both stay 0 when the record is missing, so a caller for whom 0 is a real value has to look
    // at found as well.
    long number1 = 0, number2 = 0;
    std::string text;
};

// Looks up one record by a single key field and returns up to two numbers and one text from it. A
// table that can't be opened and a failed read both give found = false; the caller can't tell them
// apart.
Stored readOwn(const rv::storage::TableRef& table, int key, const char* keyField, const rv::Dec& value, const char* field1,
               const char* field2 = nullptr, const char* textField = nullptr) {
    Stored s;
    OwnTable own(table);
    if (!own.ok()) return s;
    rv::storage::Table& t = own.table();
    // The record is blanked before the key value goes in, so nothing but that value takes part in
    // the lookup.
    t.clearRecord();
    setFieldNumber(t, fieldIndex(t.def(), keyField), value);
    if (t.get(key) != 0) return s;
    s.found = true;
    s.number1 = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), field1)).toInt());
    if (field2) s.number2 = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), field2)).toInt());
    if (textField) s.text = fieldText(t, fieldIndex(t.def(), textField));
    return s;
}

// The task's own methodology, read by its id (never the buffer a caller left behind).
struct Methodology {
    bool found = false;
    long responsible = 0;
    bool active = false;
};
Methodology methodologyOf(const rv::Dec& id) {
    if (id.isZero()) return {};
    const Stored s = readOwn(Metodikk, Metodikk_Fields::ID_Key, "MET:ID", id, "MET:ANSVNR", nullptr, "MET:AKTIV");
    // Active means that the flag holds something other than blanks: "1" gives true, " " gives
    // false. An unknown methodology counts as inactive.
    return {s.found, s.number1, s.found && s.text.find_first_not_of(' ') != std::string::npos};
}

// The customer an assignment belongs to; -1 when there is no such assignment.
long customerOfAssignment(const rv::Dec& assignment) {
    // A missing record is answered with -1 and not 0, because 0 can be what a stored assignment
    // holds as its customer. Callers test for a negative number to skip their check.
    const Stored s = readOwn(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, "OPP:OPPDRAGNR", assignment, "OPP:OPPDRKND");
    return s.found ? s.number1 : -1;
}

std::string wrongCustomerText() {
    return rv::shownTerm(GLO.Beoppdrag) + " tilhører en annen " + rv::shownTerm(GLO.Bekunde) + ".";
}

// The state of one opening of the task form. UPDTAS creates it, calls takeContext() before
// runForm, lets the form's hooks call the methods between, and calls notice() after runForm has
// returned. The control pointers are set in declare() and belong to the form's window; notice()
// runs after the form has closed and therefore uses none of them.
class TaskForm {
public:
    // Steps before the form's window: the context copied (its type and caller mark blanked at once,
    // its numbers cleared), the task completed from it.
    void takeContext(int request);
    bool started(int request);
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void refreshed(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string check();
    int add();
    int update();
    void notice();

    // A task with origin "E" must have a deadline. With origin "M" it needs one only for type "S"
    // under an active methodology, so "M" with "G", or "M" with an inactive methodology, may be
    // saved without.
    bool deadlineRequired() const {
        return origin_ == "E" || (origin_ == "M" && type_ == "S" && methodology_.active);
    }
    // Type "G" hides the whole row of people, so demanding a performer there would block the save
    // on a field the user can't reach.
    bool performerRequired() const { return type_ != "G"; }
    bool noticeDue() const { return noticeState_ == 2; }

private:
    // The caller's context as it stood when the form was called. The shared TASKHANDOVER is
    // emptied right after the copy, so later steps must read from here.
    rvframe::TaskHandOver context_;
    // type_ "G" marks a task of a general methodology: no customer, assignment, people or deadline
    // date. "S" locks the customer and the assignment that are already filled in. origin_ decides
    // who may insert, when a deadline is demanded and, for "U", what someone other than the
    // responsible may edit.
    std::string type_, origin_;
    int request_ = 0;
    // Taken before the user can choose another performer, and handed to stampTask at the save,
    // when TAS.AKTIVNR may hold a new one.
    long performerAtOpen_ = 0;
    Methodology methodology_;
    std::vector<Employee> employees_;
    std::string noticeTicked_;  // "1": the box "Send varsel" is ticked
    int noticeState_ = 0;       // 0 none, 1 ticked, 2 due once the form has closed
    std::string createdBy_, changedBy_, assignedBy_, doneBy_, evaluatedBy_;
    std::string methodologyText_, text1_, text2_, text3_;
    // The task id the embedded lists were last restarted for.
    rv::Dec documentsOf_;

    FormWindow* fw_ = nullptr;
    DropList *categories_ = nullptr, *responsible_ = nullptr, *performer_ = nullptr;
    Control *name_ = nullptr, *calendar_ = nullptr, *deadline_ = nullptr, *newDocument_ = nullptr, *showDocument_ = nullptr;
    Sheet* sheet_ = nullptr;
    BrowseList* documents_ = nullptr;
    BrowseList* templates_ = nullptr;

    void fillCategories();
    void newDocument();
    void openDocument();
    void hideAll(std::initializer_list<Control*> controls) {
        for (Control* c : controls)
            if (c) c->hide();
    }
    // Null entries are skipped because the lookup buttons reach this list as pointers.
    void disableAll(std::initializer_list<Control*> controls) {
        for (Control* c : controls)
            if (c) c->disable();
    }
};

void TaskForm::takeContext(int request) {
    request_ = request;
    context_ = rvframe::TASKHANDOVER;
    type_ = context_.methodologyMark.clip();
    origin_ = context_.taskOrigin.clip();
    // Emptied only after the copy is made. Without this, a later opening whose caller sets no
    // context of its own would take over the customer, assignment and headings of this one.
    auto& shared = rvframe::TASKHANDOVER;
    shared.methodologyMark.clear();
    shared.taskOrigin.clear();
    shared.methodology = rv::Dec(0);
    shared.heading1 = rv::Dec(0);
    shared.heading2 = rv::Dec(0);
    shared.heading3 = rv::Dec(0);
    shared.customer = 0;
    shared.assignment = rv::Dec(0);
    shared.document = rv::Dec(0);

    // Only empty numbers are filled, whatever the request: a task stored with assignment 1200
    // keeps it even if the context says 900, while one without an assignment gets 900.
    if (rv::Dec(TAS.OPPDRAGNR).isZero()) TAS.OPPDRAGNR = context_.assignment;
    if (TAS.KUNDENR == 0) TAS.KUNDENR = context_.customer;
    // On insert the place in the methodology comes from the context alone and overwrites what the
    // buffer held, zeros included.
    if (request == 1) {
        TAS.MET_ID = context_.methodology;
        TAS.TN1_ID = context_.heading1;
        TAS.TN2_ID = context_.heading2;
        TAS.TN3_ID = context_.heading3;
        TAS.PRIORITET = "M";
    }
    // The log's names.
    createdBy_ = rvtasks::personName(TAS.NYAV, 30);
    // The names are looked up once, here, so the log tab keeps showing those from the opening,
    // while the dates and times beside them are bound to the record itself.
    changedBy_ = rvtasks::personName(TAS.ENDRETAV, 30);
    assignedBy_ = rvtasks::personName(TAS.TILDELTAV, 30);
    doneBy_ = rvtasks::personName(TAS.UTFAV, 30);
    evaluatedBy_ = rvtasks::personName(TAS.EVALAV, 30);
    // The responsible: none in a general methodology; else the assignment's, the customer's or the
    // user, each read by the task's own numbers.
    if (type_ == "G") {
        TAS.ANSVNR = 0;
    } else if (TAS.ANSVNR == 0) {
        // A missing record gives number1 = 0, which sends the search on to the next source.
        // Example: assignment 500 has no responsible, its customer has employee 12, so the task
        // gets 12; if the customer had none either, the logged-in user would get it.
        const rv::Dec assignment = TAS.OPPDRAGNR;
        if (!assignment.isZero())
            TAS.ANSVNR = readOwn(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, "OPP:OPPDRAGNR", assignment, "OPP:OPPANSVAR").number1;
        if (TAS.ANSVNR == 0 && TAS.KUNDENR != 0)
            TAS.ANSVNR = readOwn(KUNKART, KUNKART_Fields::KUNDENR_KEY, "KUN:KUNDENUMMER", rv::Dec(static_cast<long>(TAS.KUNDENR)),
                                 "KUN:KUNANSVAR")
                             .number1;
        if (TAS.ANSVNR == 0) TAS.ANSVNR = GLO.LogAns;
    }
    performerAtOpen_ = TAS.AKTIVNR;
    // Has to follow the assignment of TAS.MET_ID above, or an insert would look up the methodology
    // of whatever the buffer held before. started(), deadlineRequired() and declare() all rely on
    // this result.
    methodology_ = methodologyOf(TAS.MET_ID);
}

// Who may open the task here: the responsible of its methodology or of its assignment (or the
// assignment's case handler); on insert the to-do window's callers; on change the task's
// responsible or performer; a stand-alone task (no methodology, no assignment) deleted by its
// responsible.
bool TaskForm::started(int request) {
    const long user = GLO.LogAns;
    const rv::Dec assignment = TAS.OPPDRAGNR;
    // The tests form a chain in which one success is enough; a later test is tried only while none
    // has passed. The first uses the methodology that takeContext() read, so takeContext() must
    // have run.
    bool may = !rv::Dec(TAS.MET_ID).isZero() && methodology_.found && methodology_.responsible == user;
    if (!may && !assignment.isZero()) {
        const Stored a = readOwn(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, "OPP:OPPDRAGNR", assignment, "OPP:OPPANSVAR", "OPP:OPPSAKBEH");
        // found is tested because a missing assignment leaves both numbers at 0, which would match
        // a user number of 0.
        may = a.found && (a.number1 == user || a.number2 == user);
    }
    // Origin "U" may insert freely. Origin "E" may do so only without an assignment; with one, the
    // user must already have passed as responsible or case handler above.
    if (!may && request == 1) may = origin_ == "U" || (origin_ == "E" && assignment.isZero());
    // TAS.ANSVNR may have been filled in by takeContext() a moment ago, so it is not necessarily
    // the number stored with the task.
    if (!may && request == 2) may = TAS.ANSVNR == user || TAS.AKTIVNR == user;
    if (!may && request == 3) may = rv::Dec(TAS.MET_ID).isZero() && assignment.isZero() && TAS.ANSVNR == user;
    if (!may) message(kNoAccess, "MELDING", Icon::None, button::Ok);
    return may;
}

// Rebuilds the drop list in name order, with the name as the shown text and the category's id as
// the row's value. Running out of records is the normal end of the walk; another code is reported
// and closes the form.
void TaskForm::fillCategories() {
    categories_->clearRows();
    rv::storage::Table& t = TaskKat.table();
    t.set(TaskKat_Fields::NavnKey);
    int rc;
    while ((rc = t.next()) == 0) categories_->row({TKA.NAVN.clip()}, std::to_string(static_cast<long>(TKA.ID)));
    if (rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, "TaskKat");
        fw_->close();
    }
}

// Builds the whole window first, from top to bottom, and then goes through the rules that hide or
// disable parts of it, since these need the finished controls. The rules are judged once: choosing
// another responsible in the open form does not unlock or lock fields. The drop lists are still
// empty here and get their rows in opened().
void TaskForm::declare(FormWindow& fw) {
    fw_ = &fw;
    Window& w = fw.window();
    w.setSize(420, 330);
    const int request = fw.request();
    const bool general = type_ == "G";
    const long user = GLO.LogAns;

    Container& customerRow = w.group("").sideBySide();
    customerRow.prompt(rv::shownTerm(GLO.Bekunde) + ":");
    Field& customer = fw.entry(customerRow, "TAS:KUNDENR", "@n_9b");
    customer.setMessage("Gjelder kunde");
    Control* customerButton = fw.lookupButton("TAS:KUNDENR");
    Container& assignmentRow = w.group("").sideBySide();
    assignmentRow.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
    Field& assignment = fw.entry(assignmentRow, "TAS:OPPDRAGNR", "@n_11b");
    assignment.setMessage("Gjelder oppdrag");
    Control* assignmentButton = fw.lookupButton("TAS:OPPDRAGNR");
    Container& nameRow = w.group("").sideBySide();
    nameRow.prompt("Oppgave:");
    Field& name = fw.entry(nameRow, "TAS:NAVN", "@s50");
    name_ = &name;
    nameRow.prompt("Sortering:");
    Field& sort = fw.entry(nameRow, "TAS:SORT", "@s20");
    w.prompt("Kategori:");
    categories_ = &static_cast<DropList&>(fw.own(w.dropList(TAS.TKA_ID)));
    categories_->setDropRows(10);
    Container& deadlineRow = w.group("").sideBySide();
    deadlineRow.prompt("Frist dato:");
    deadline_ = &fw.entry(deadlineRow, "TAS:FRISTDATO", "@d6.B");
    calendar_ = &deadlineRow.button("...").setTip("Velg dato");
    Container& daysRow = w.group("").sideBySide();
    daysRow.prompt("Frist dager:");
    // TAS:STARTKL holds a number of days in this form, counted from the base date when a
    // methodology is copied. The row is shown for type "G" only; other tasks show the deadline
    // date in its place.
    Field& days = fw.entry(daysRow, "TAS:STARTKL", "@n4");
    days.setTip("Antall dager etter grunndato (ved kopiering metodikk)").setMessage("Angir fristdato fra startdato.");
    Control& startPrompt = daysRow.prompt("Start dato:");
    Field& start = fw.entry(daysRow, "TAS:STARTDATO", "@d6.B");
    startPrompt.hide();
    start.hide();
    Container& peopleRow = w.group("").sideBySide();
    peopleRow.prompt("Ansvarlig:");
    responsible_ = &static_cast<DropList&>(fw.own(peopleRow.dropList(TAS.ANSVNR)));
    responsible_->setDropRows(15);
    // A second name for the same row, so hiding peopleRow also takes away the performer and the
    // notice box.
    Container& performerRow = peopleRow;
    performerRow.prompt("Utføres av:");
    performer_ = &static_cast<DropList&>(fw.own(performerRow.dropList(TAS.AKTIVNR)));
    performer_->setDropRows(15);
    Check& noticeBox = performerRow.check("Send varsel", noticeTicked_).values("1", "");
    noticeBox.setTip("Send varsel om oppgave som e-post til Utførende");

    const rv::String<12>* captions[] = {&GLOP.F.BETTY1, &GLOP.F.BETTY2, &GLOP.F.BETTY3};
    const rv::String<1>* used[] = {&GLOP.F.BRUKTTY1, &GLOP.F.BRUKTTY2, &GLOP.F.BRUKTTY3};
    const char* typeFields[] = {"TAS:TTY1_NR", "TAS:TTY2_NR", "TAS:TTY3_NR"};
    // The three task-type fields get their captions from the system settings. A row whose usage
    // flag is blank is built but hidden: with BRUKTTY2 blank, the first and third rows remain if
    // their own flags are set.
    for (int i = 0; i < 3; ++i) {
        Container& row = w.group("").sideBySide();
        row.prompt(captions[i]->clip());
        fw.entry(row, typeFields[i], "@s5");
        if (used[i]->blank()) row.hide();
    }
    Container& flags = w.group("").sideBySide();
    Control& phasePrompt = flags.prompt("Fase:");
    Control& phase = fw.own(flags.spin(TAS.FASE, "@n2", rv::Dec(0), rv::Dec(13)));
    if (GLOP.F.BRUKFASE.blank()) hideAll({&phasePrompt, &phase});
    Control& key = fw.own(flags.check("Nøkkeloppgave", TAS.KRITISK).values("1", ""));
    // Unticked stores "0" here but an empty value for the key task above, so code reading TAS.BRUK
    // must compare with "1"; a test for blank would not tell the two states apart.
    fw.own(flags.check("Intern", TAS.BRUK).values("1", "0"));
    Option& priorityGroup = addChoices(flags.option("Prioritet", TAS.PRIORITET), {{"Høy", "H"}, {"Middels", "M"}, {"Lav", "L"}});
    priorityGroup.sideBySide();
    Control& priority = fw.own(priorityGroup);

    sheet_ = &w.sheet();
    Container& other = sheet_->tab("Andre opplysninger");
    other.prompt("Oppgavebeskrivelse");
    Field& description = fw.entry(other, "TAS:Tekst", "");

    Container& methodologyTab = sheet_->tab("Metodikkbeskrivelse");
    methodologyTab.entry(MET.NAVN, "@s50").setReadOnly();
    // The text boxes are bound to strings of this object, not to the records, and show new text
    // only after refreshed() has copied it over. The names above them are bound directly to the
    // joined records.
    methodologyTab.textBox(methodologyText_).setReadOnly();
    Container& level1 = methodologyTab.group("");
    level1.entry(TN1.NAVN, "@s50").setReadOnly();
    level1.textBox(text1_).setReadOnly();
    Container& level2 = methodologyTab.group("");
    level2.entry(TN2.NAVN, "@s50").setReadOnly();
    level2.textBox(text2_).setReadOnly();
    Container& level3 = methodologyTab.group("");
    level3.entry(TN3.NAVN, "@s50").setReadOnly();
    level3.textBox(text3_).setReadOnly();

    Container& execution = sheet_->tab("Utførelse");
    execution.prompt("Gjennomføring");
    fw.entry(execution, "TAS:UtfTekst", "");
    Control& evaluationPrompt = execution.prompt("Evaluering");
    Field& evaluation = fw.entry(execution, "TAS:EvalTekst", "");
    // The status and the evaluation's option are kept as loaded: shown nowhere in this form.
    execution.dropList(TAS.STATUS).hide();
    addChoices(execution.option("", TAS.EVALUERING), {{"Bra", "B"}, {"Middels", "M"}, {"Dårlig", "D"}}).hide();

    Container& templatesTab = sheet_->tab("Tilhørende dokumentmaler");
    templatesTab.setMessage("Dokumentmaler for automatisk opprettelse av dokument når metodikken benyttes.");
    templates_ = &fw.embed(taskTemplates(), templatesTab);
    // Hidden, yet the list is still embedded, so templates_ is set and refreshed() can restart
    // both lists after testing documents_ alone.
    templatesTab.hide();

    Container& documentsTab = sheet_->tab("Tilhørende dokumenter");
    documents_ = &fw.embed(taskDocuments(), documentsTab);
    Container& documentButtons = documentsTab.group("").sideBySide();
    newDocument_ = &documentButtons.button("Ny");
    showDocument_ = &documentButtons.button("Vis dok");

    Container& economy = sheet_->tab("Økonomi");
    Container& budget = economy.group("Budsjett");
    budget.prompt("");
    budget.prompt("Antall");
    budget.prompt("Beløp");
    budget.prompt("Ansvarlig:");
    fw.entry(budget, "TAS:BMENGDE1", "@n_9`2b");
    fw.entry(budget, "TAS:BBELOP1", "@n_11`2b");
    budget.prompt("Utførende:");
    fw.entry(budget, "TAS:BMENGDE2", "@n_9`2b");
    fw.entry(budget, "TAS:BBELOP2", "@n_11`2b");

    Container& log = sheet_->tab("Logg");
    // Holds pointers because the entries bind to what they are given: the record's fields and this
    // object's names outlive the loop, the Stamp objects do not.
    struct Stamp {
        const char* caption;
        rv::Long *date, *clock;
        std::string* name;
    };
    for (const Stamp& s : {Stamp{"Opprettet:", &TAS.NYDATO, &TAS.NYKL, &createdBy_},
                           Stamp{"Endret:", &TAS.ENDRETDATO, &TAS.ENDRETKL, &changedBy_},
                           Stamp{"Tildelt:", &TAS.TILDELTDATO, &TAS.TILDELTKL, &assignedBy_},
                           Stamp{"Utført:", &TAS.UTFDATO, &TAS.UTFKL, &doneBy_},
                           Stamp{"Evaluert:", &TAS.EVALDATO, &TAS.EVALKL, &evaluatedBy_}}) {
        Container& row = log.group("").sideBySide();
        row.prompt(s.caption);
        row.entry(*s.date, "@d6.B").setReadOnly();
        row.entry(*s.clock, "@t1B").setReadOnly();
        row.entry(*s.name, "@s30").setReadOnly();
    }

    // What the window shows of the task (the task's own methodology read by its id).
    if (TAS.NYAV == 0) {
        // TAS.NYAV is 0 until a task has been stamped, so a new one has no log, documents or
        // execution to show. The rules from here on only hide and disable, which means that their
        // order does not matter and a part hidden by one rule stays hidden whatever the others
        // decide.
        log.hide();
        documentsTab.hide();
        execution.hide();
    }
    if (rv::Dec(TAS.MET_ID).isZero() || request == 1) methodologyTab.hide();
    // Headings are hidden from the deepest level upwards, stopping at the first that is set. With
    // TN1_ID = 4, TN2_ID = 9 and TN3_ID = 0, level 3 disappears and levels 1 and 2 stay.
    if (rv::Dec(TAS.TN3_ID).isZero()) {
        level3.hide();
        if (rv::Dec(TAS.TN2_ID).isZero()) {
            level2.hide();
            if (rv::Dec(TAS.TN1_ID).isZero()) level1.hide();
        }
    }
    // A methodology that could not be read counts as inactive, so its tasks lose the execution tab
    // too.
    if (!rv::Dec(TAS.MET_ID).isZero() && !methodology_.active) execution.hide();
    // Evaluation is for the task's responsible, and only once somebody is recorded as having done
    // the task.
    if (TAS.UTFAV == 0 || TAS.ANSVNR != user) {
        evaluationPrompt.hide();
        evaluation.hide();
    }
    if (rv::Dec(TAS.OPPDRAGNR).isZero()) documentsTab.hide();
    if (general) {
        hideAll({&customerRow, &assignmentRow, &peopleRow, &execution, &documentsTab, &deadlineRow});
    } else {
        daysRow.hide();
    }
    if (type_ == "S") {
        // Only a number that is already there is locked; an empty customer or assignment can still
        // be chosen.
        if (TAS.KUNDENR != 0) disableAll({&customer, customerButton});
        if (!rv::Dec(TAS.OPPDRAGNR).isZero()) disableAll({&assignment, assignmentButton});
    }
    // Someone who is not the responsible, typically the performer, can't change what was ordered:
    // customer, name, people, deadline, priority, budget and description. The text on how the task
    // was carried out stays open.
    if (origin_ == "U" && TAS.ANSVNR != user) {
        disableAll({&customer, customerButton, &assignment, assignmentButton, &name, &sort, categories_, responsible_, performer_,
                    deadline_, calendar_, &key, &priority, &budget, &description});
    }
    // The notice: offered only with the mail library, ticked as the user's settings say.
    if (rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) != "1") {
        // With the box hidden, noticeTicked_ stays empty, so neither add() nor update() makes a
        // notice due.
        noticeBox.hide();
    } else if (rvlookup::keyValue(request == 1 ? rvlookup::userkey::TAS_CreateUMailNew : rvlookup::userkey::TAS_CreateUMailChange) ==
               "1") {
        noticeTicked_ = "1";
    }
}

// The lists get their rows before the refresh that shows the task's values in them. If the
// employees can't be read, the form closes without that refresh.
void TaskForm::opened(FormWindow& fw) {
    fillCategories();
    if (!rvtasks::taskEmployees(employees_)) {
        fw.close();
        return;
    }
    responsible_->fill(employeeRows(employees_), [](const DropRow& r) { return r; });
    performer_->fill(employeeRows(employees_), [](const DropRow& r) { return r; });
    fw.refresh(true);
}

void TaskForm::refreshed(FormWindow&) {
    methodologyText_ = MET.Tekst.text();
    text1_ = TN1.Tekst.text();
    text2_ = TN2.Tekst.text();
    text3_ = TN3.Tekst.text();
    const rv::Dec id = TAS.ID;
    // Each change of tab triggers a refresh. Comparing ids keeps the two lists from being
    // restarted every time; they start over only when the form holds another task.
    if (documents_ && id != documentsOf_) {
        documentsOf_ = id;
        documents_->restart();
        templates_->restart();
    }
}

// The assignment chosen or typed: one of another customer is refused; a task without a customer
// takes the assignment's.
void assignmentChosen(FormWindow& fw) {
    const rv::Dec assignment = TAS.OPPDRAGNR;
    if (assignment.isZero()) return;
    // An unknown assignment gives -1 and is passed over here without a message.
    const long customer = customerOfAssignment(assignment);
    if (customer < 0) return;
    // Example: with no customer on the task and an assignment of customer 17, the task gets 17. If
    // the task already has 20, the message appears and the cursor goes back to the assignment. The
    // number itself is not cleared, which is why check() tests it again at the save.
    if (TAS.KUNDENR == 0) {
        TAS.KUNDENR = customer;
        fw.refresh(true);
    } else if (TAS.KUNDENR != customer) {
        message(wrongCustomerText(), "MELDING", Icon::Exclamation, button::Ok);
        // This function has no pointer to the assignment's control, so it finds it by the address
        // of the field it is bound to.
        for (Control* c : fw.window().allControls())
            if (c->binding().address == static_cast<const void*>(&TAS.OPPDRAGNR)) fw.focus(*c);
    }
}

void TaskForm::event(FormWindow& fw, const Event& e) {
    if (name_ && e.accepted(*name_)) {
        rvtasks::defaultSort(TAS.SORT, TAS.NAVN);  // the rule the save applies, shown at once
        fw.window().display();
    } else if (calendar_ && e.accepted(*calendar_)) {
        // GLO.RetVal carries the date both ways: the current deadline in, the chosen one out. If
        // the calendar can't be called, the deadline is left as it was.
        GLO.RetVal = TAS.FRISTDATO;
        if (rvint::callByName("CALENDAR")) TAS.FRISTDATO = GLO.RetVal;
        fw.restoreRequest();
        fw.window().display();
        fw.focus(*deadline_);
    } else if (newDocument_ && e.accepted(*newDocument_)) {
        newDocument();
    } else if (showDocument_ && e.accepted(*showDocument_)) {
        openDocument();
    } else if (e.is(EventKind::NewSelection) && e.control() == sheet_) {
        fw.refresh(true);
    } else if (e.accepted(*performer_) || e.newSelection(*performer_)) {
        fw.window().display();
    }
}

// A new document from a template for the task's assignment, linked to the task at once.
void TaskForm::newDocument() {
    OPP.OPPDRAGNR = TAS.OPPDRAGNR;
    readOrClear(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY);
    // No new document can be made for an assignment with status "F"; the test comes before the
    // globals for the document form are touched.
    if (OPP.OPPSTATUS == "F") {
        beep();
        message(kAssignmentDone, "MELDING", Icon::Exclamation, button::Ok);
        fw_->focus(*newDocument_);
        return;
    }
    rvframe::GLO_Oppdrag = OPP.OPPDRAGNR;
    rvframe::GLO_DokKunde = OPP.OPPDRKND;
    GLO.TMP_S2 = "KU";
    // Zeroed before the call so that a non-zero value afterwards can only mean a document made by
    // it, and zeroed again once read so that the id is not left for other code.
    GLO.TMP_ID = rv::Dec(0);
    GLO.BinFil1Navn = "TMPBinFil1";
    GLO.BinFil2Navn = "TMPBinFil2";
    DOKFIL.table().clearRecord();
    const bool ran = rvint::callByName("FRMDOK");
    fw_->restoreRequest();
    const rv::Dec made = GLO.TMP_ID;
    GLO.TMP_ID = rv::Dec(0);
    if (ran && !made.isZero()) {
        DOK.TELLER = made;
        // The link to the task is written only if the new document can be read back by its number,
        // so TaskDok gets no row for a document that was not stored.
        if (DOKFIL.table().get(DOKFIL_Fields::KeyTeller) == 0) {
            rvint::TableUse use{TaskDok};
            TaskDok.table().clearRecord();
            TDO.TAS_ID = TAS.ID;
            TDO.DOKNR = made;
            if (rvtasks::addWithNewId(TaskDok) != 0) rvint::STANDARDWARNING(14, "TaskDok");
        }
    }
    // Done even when no document was made, because the DOKFIL record that the list joins was
    // cleared before the call.
    documents_->requery();
    fw_->refresh(true);
}

void TaskForm::openDocument() {
    // Selecting the current row also supplies DOK.FILNAVN, which is not a column but is listed
    // among the row fields of taskDocuments(). Without a row there is nothing to open.
    if (!documents_->current()) return;
    GLO.RetVal = rvint::RV_OPENFILE(DOK.FILNAVN.clip());
    if (GLO.RetVal == 1) rvint::callByName("SET_DOKOPEN");
    fw_->restoreRequest();
}

// At saving: the assignment belongs to the task's customer (a task without one takes its).
std::string TaskForm::check() {
    const rv::Dec assignment = TAS.OPPDRAGNR;
    if (assignment.isZero()) return {};
    const long customer = customerOfAssignment(assignment);
    // The empty answer lets the save go on, so an assignment that can't be found is not stopped by
    // this check. A refusal returns the name of the field at fault.
    if (customer < 0) return {};
    if (TAS.KUNDENR == 0) TAS.KUNDENR = customer;
    if (TAS.KUNDENR == customer) return {};
    message(wrongCustomerText(), "MELDING", Icon::Exclamation, button::Ok);
    return "TAS:OPPDRAGNR";
}

// A new task: stamped as new at every attempt (a failed add leaves it new), with a fresh id.
int TaskForm::add() {
    // The stamps from a failed attempt must be gone before stampTask runs, or the second try would
    // look like a change to an existing task.
    TAS.NYAV = 0;
    TAS.ENDRETAV = 0;
    TAS.ENDRETDATO = 0;
    TAS.ENDRETKL = 0;
    rvtasks::stampTask(performerAtOpen_, type_ == "G");
    // A code set for this fault point ends the add before anything is written, and no notice
    // becomes due.
    if (const int e = rv::faultAt(kAddFault)) return e;
    const int rc = rvtasks::addWithNewId(Task);
    if (rc == 0 && noticeTicked_ == "1") noticeState_ = 2;
    return rc;
}

int TaskForm::update() {
    rvtasks::stampTask(performerAtOpen_, type_ == "G");
    const rvint::TableRoutines own = rvint::routinesOf("Task");
    // Without a registered update routine the result is 1, which counts as a failed save and so
    // raises no notice.
    const int rc = own.update ? own.update(own.fromForm) : 1;
    if (rc == 0 && noticeTicked_ == "1") noticeState_ = 2;
    return rc;
}

// The notice to the performer, once the form has closed after a save.
void TaskForm::notice() {
    // Opens its tables itself, since it runs after the form has closed. The recipient stays zero
    // when the task has no performer or the employee can't be read.
    rvint::TableUse use{ANSKART, Objekt_Vis};
    rv::Dec object;
    if (TAS.AKTIVNR != 0) {
        const Stored e = readOwn(ANSKART, ANSKART_Fields::ANSATT_KEY, "ANS:ANSATTNR", rv::Dec(static_cast<long>(TAS.AKTIVNR)),
                                 "ANS:OBJ_ID");
        object = rv::Dec(e.number1);
    }
    if (!object.isZero()) {
        Objekt_Vis.table().clearRecord();
        OBJ2.ID = object;
        // A missing address is only pointed out; the mail is started afterwards all the same, with
        // the same recipient.
        if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0 && OBJ2.EPOST.blank())
            message(OBJ2.NAVN.clip() + " har ikke e-post adresse.", "MELDING", Icon::None, button::Ok);
    }
    rvhandover::NewMail mail;
    mail.recipient = object;
    // With the mail library the task is passed on as name and value pairs, for example "To_KUN"
    // with "17" for customer 17. Otherwise the mail is tied to the assignment's number, and that
    // requires a standard assignment in the system settings; without one the user gets a message
    // and no mail is started.
    if (rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1") {
        mail.mailLibrary = true;
        mail.details = {{"To_KUN", std::to_string(static_cast<long>(TAS.KUNDENR))},
                        {"To_OPP", rv::Dec(TAS.OPPDRAGNR).toString()},
                        {"TAS_ID", rv::Dec(TAS.ID).toString()}};
        rvhandover::startNewMail(mail);
    } else if (GLOP.F.STD_OPPNR != 0) {
        mail.assignment = static_cast<long>(rv::Dec(TAS.OPPDRAGNR).toInt());
        rvhandover::startNewMail(mail);
    } else {
        message(rv::shownTerm(GLO.Beoppdrag) + " for nytt dokument ikke angitt|i Systemopplysninger. Kan ikke sende e-post.",
                "MELDING", Icon::None, button::Ok);
    }
    // Leaves no recipient behind in the shared Objekt_Vis record.
    Objekt_Vis.table().clearRecord();
}

}  // namespace

// Built at the first call and then shared. It must hold nothing of a particular task, so the range
// value is a function that reads TAS.ID each time it is asked.
const BrowseDecl& taskDocuments() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TaskDok);
        b.name = "UPDTAS documents";
        b.rows = 6;
        BrowseTab tab("", "TDO:TAS_IDKey", Locator::None, Stops::Number);
        tab.rangeField = "TDO:TAS_ID";
        tab.rangeValue = [] { return rv::Dec(TAS.ID).toString(); };
        b.tabs = {tab};
        // The order matters: the category is looked up by DOK:KATEGORI, which is known only once
        // the document has been joined.
        b.joins = {{DOKFIL, "DOK:KeyTeller", {{0, "TDO:DOKNR"}}}, {Kategori, "KAT:Key_nr", {{0, "DOK:KATEGORI"}}}};
        b.columns = {{"DOK:DATO", "Dato", "@d6.B", 40},
                     {"DOK:BESKRIVELSE", "Dokumentinfo", "@s100", 160},
                     {"DOK:KATEGORI", "Nr", "@s3", 20},
                     {"KAT:BESKRIVELSE", "Beskrivelse", "@s30", 80}};
        b.rowFields = {"DOK:FILNAVN", "DOK:TELLER", "TDO:ID", "TDO:TAS_ID", "TDO:DOKNR"};
        b.showOnly();
        b.popupText = [](bool, bool) { return std::string(); };
        return b;
    }();
    return d;
}

// The template rows linked to the task, also built once and shared. Unlike the document list it
// allows changes, through the form UPDATETASKMAL.
const BrowseDecl& taskTemplates() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TaskMal);
        b.name = "UPDTAS templates";
        b.rows = 6;
        BrowseTab tab("", "TMA:TAS_IDKey", Locator::None, Stops::Text);
        tab.rangeField = "TMA:TAS_ID";
        tab.rangeValue = [] { return rv::Dec(TAS.ID).toString(); };
        b.tabs = {tab};
        b.joins = {{MALFIL, "MAL:KeyFilnavn", {{0, "TMA:FILNAVN"}}}};
        b.columns = {{"TMA:AUTOPPRETT", "Aut", "@s1", 16},
                     {"MAL:REKKEF", "Rekkef", "@s20", 40},
                     {"MAL:BESKRIVELSE", "Beskrivelse", "@s60", 120},
                     {"MAL:FILTYPE", "Filtype", "@s3", 24},
                     {"MAL:PROG", "Dok.beh.", "@s10", 40}};
        b.icons = {"ja1.ico"};
        b.rowStyle = [](ListRow& row) {
            if (TMA.AUTOPPRETT == "1") row.cellIcons = {1};
        };
        b.noSelect = true;
        // With no rows, the entries for opening and deleting carry a "~", as there is nothing for
        // them to work on; a new row can still be added.
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
        // A new row gets the task's id from the start; without it the row would fall outside the
        // list's own range.
        b.primeNew = [] { TMA.TAS_ID = TAS.ID; };
        b.form = [] { rvint::callByName("UPDATETASKMAL"); };
        return b;
    }();
    return d;
}

// The part of the form that is the same for each opening: required fields, lookups and joined
// records. The hooks that depend on a TaskForm are added by UPDTAS on a copy.
const FormDecl& taskForm() {
    static const FormDecl d = [] {
        FormDecl f(Task, "UPDTAS", "Ny oppgave", "Endre oppgave");
        // The fields with rules of their own in the window's layout, in the order they are checked.
        FormField category("TAS:TKA_ID", "Kategori:");
        // declare() draws this control itself; the entry here supplies just the rule. The category
        // is required without condition, while the deadline and the performer get a condition in
        // UPDTAS.
        category.ownControl = true;
        category.required = true;
        category.requiredText = kNoCategory;
        FormField deadline("TAS:FRISTDATO", "Frist dato:");
        deadline.ownControl = true;
        deadline.required = true;
        FormField performer("TAS:AKTIVNR", "Utføres av:");
        performer.ownControl = true;
        performer.required = true;
        performer.requiredText = kNoPerformer;
        f.fields = {category, deadline, performer};
        auto by = [](const char* name) { return [name] { rvint::selectByName(name); }; };
        f.lookups = {{"TAS:KUNDENR", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", by("SELECTKUNDE"), {{"KUN:KUNDENAVN", "@s40"}}},
                     {"TAS:OPPDRAGNR",
                      OPPDRAG,
                      "OPP:OPPDRAG_KEY",
                      "OPP:OPPDRAGNR",
                      [] {
                          // The assignment window is handed the task's customer before it opens,
                          // which is why this lookup has a function of its own and does not use
                          // by().
                          rvframe::GLO_VelgKunde = TAS.KUNDENR;
                          rvint::selectByName("VELGOPPDRAG");
                      },
                      {{"OPP:OPPDRAGTXT", "@s40"}}},
                     {"TAS:TTY1_NR", TaskTyp1, "TTY1:NrKey", "TTY1:NR", by("TBL_TASKTYP1"), {{"TTY1:NAVN", "@s40"}}},
                     {"TAS:TTY2_NR", TaskTyp2, "TTY2:NrKey", "TTY2:NR", by("TBL_TASKTYP2"), {{"TTY2:NAVN", "@s40"}}},
                     {"TAS:TTY3_NR", TaskTyp3, "TTY3:NrKey", "TTY3:NR", by("TBL_TASKTYP3"), {{"TTY3:NAVN", "@s40"}}}};
        // These joins fill the methodology and heading records that the tab with the methodology's
        // description shows.
        f.joins = {{Metodikk, "MET:ID_Key", {{0, "TAS:MET_ID"}}},
                   {TaskN1, "TN1:ID_Key", {{0, "TAS:TN1_ID"}}},
                   {TaskN2, "TN2:ID_Key", {{0, "TAS:TN2_ID"}}},
                   {TaskN3, "TN3:ID_Key", {{0, "TAS:TN3_ID"}}},
                   {TStatus, "TST:IDKey", {{0, "TAS:STATUS"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "TAS:AKTIVNR"}}},
                   {TaskKat, "TKA:ID_Key", {{0, "TAS:TKA_ID"}}}};
        f.alsoOpens = {ANSKART, DOKFIL, Kategori, MALFIL, Objekt_Vis, TaskDok, TaskMal};
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void UPDTAS() {
    TaskForm state;
    const int request = GlobalRequest;
    // In read-only use an insert or a delete skips takeContext(), so neither the shared context
    // nor the task in the buffer is altered. A change request still takes its context.
    const bool refused = GLO.ReadOnly == 1 && (request == 1 || request == 3);
    if (!refused) state.takeContext(request);
    // A copy is needed because the hooks below refer to the local state. Set on the shared
    // declaration, they would point to an object that is gone when UPDTAS returns.
    FormDecl f = taskForm();
    for (FormField& field : f.fields) {
        if (field.field == "TAS:FRISTDATO") field.requiredWhen = [&] { return state.deadlineRequired(); };
        if (field.field == "TAS:AKTIVNR") field.requiredWhen = [&] { return state.performerRequired(); };
    }
    for (FormLookup& l : f.lookups)
        if (l.field == "TAS:OPPDRAGNR") l.after = [](FormWindow& fw, bool) { assignmentChosen(fw); };
    f.started = [&](int r) { return state.started(r); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.refreshed = [&](FormWindow& fw) { state.refreshed(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    f.add = [&] { return state.add(); };
    f.update = [&] { return state.update(); };
    runForm(f);
    // Kept aside because notice() may open messages and a mail, which could change the global
    // answer; the caller must get the form's own. The notice needs both an answer of 1 and a save
    // that made it due.
    const int response = GlobalResponse;
    if (response == 1 && state.noticeDue()) state.notice();
    GlobalResponse = response;
}

}  // namespace rvtodolist
