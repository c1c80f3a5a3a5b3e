/*
 * Changes or deletes many tasks of a methodology in one pass, and holds the six-tab wizard that
 * asks the user what to do. The wizard takes the chosen node from the hand-over record, gathers
 * limits and new values in its members and turns them into one MassChange at the end.
 * runMassChange reads the selected tasks first, then opens a transaction, checks that none of them
 * has changed since, and treats them one by one; a failed step ends the whole pass. The selection
 * test and the change itself work on the global TAS buffer, so the task in question must stand
 * there before either is called.
 */
#include "core/tasks/mass_change.h"

#include <memory>
#include <vector>

#include "core/frame/session.h"
#include "core/tasks/rules.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using namespace rv::ui;
using rv::Dec;
using rvforms::fieldIndex;

// Judges the task now in the TAS buffer. A phase or deadline of 0 means not set, and such a task
// passes these two limits: with phases 3 to 5, a task in phase 0 or 5 is taken and one in phase 2
// is not.
bool massSelected(const MassChange& c) {
    // A task with someone entered as having done it is left out whatever the limits say, as the
    // wizard's first tab promises.
    if (TAS.UTFAV != 0) return false;
    const long phase = TAS.FASE;
    if (c.phaseLimit && phase != 0 && (phase < c.phaseFrom || phase > c.phaseTo)) return false;
    const long deadline = TAS.FRISTDATO;
    if (c.deadlineLimit && deadline != 0 && (deadline < c.deadlineFrom || deadline > c.deadlineTo)) return false;
    // Here 0 in the limit means no limit. With a limit set the number must match exactly, so a
    // task with no responsible is left out, unlike one without a phase.
    if (c.responsibleLimit != 0 && TAS.ANSVNR != c.responsibleLimit) return false;
    if (c.performerLimit != 0 && TAS.AKTIVNR != c.performerLimit) return false;
    return true;
}

namespace {

// A budget field changed by the wizard's operation; false when the value is 0 (unchanged).
template <class Field>
bool budget(Field& field, const Dec& value, char operation) {
    // A value of 0 stands for a field the user left alone, so it does not count as a change under
    // any of the three operations.
    if (value.isZero()) return false;
    Dec v = operation == 'A' ? Dec(field) + value : operation == 'R' ? Dec(field) - value : value;
    // The result is held at 0 or above: reducing 5 by 8 gives -3, which is stored as 0. The same
    // floor applies when a negative value is put in as a replacement.
    if (v < Dec(0)) v = Dec(0);
    field = v;
    return true;
}

}  // namespace

// Writes the chosen values into the TAS buffer and stores nothing itself; the caller updates the
// record when the result is true. An empty text, a 0 or a 'U' means that the field is to stay as
// it is. A value equal to the old one still counts as applied.
bool applyMassChange(const MassChange& c) {
    bool applied = false;
    // Sets a field and notes that something was applied, so the two cannot come apart. Fields that
    // merely follow another, such as the date beside UTFAV, are set directly.
    auto set = [&](auto& field, const auto& value) {
        field = value;
        applied = true;
    };
    if (!c.sort.empty()) set(TAS.SORT, c.sort);
    if (c.category != 0) set(TAS.TKA_ID, c.category);
    if (c.responsible != 0) set(TAS.ANSVNR, c.responsible);
    if (c.performer != 0) set(TAS.AKTIVNR, c.performer);
    if (!c.type1.empty()) set(TAS.TTY1_NR, c.type1);
    if (!c.type2.empty()) set(TAS.TTY2_NR, c.type2);
    if (!c.type3.empty()) set(TAS.TTY3_NR, c.type3);
    if (c.phase != 0) set(TAS.FASE, c.phase);
    // Who did the task, the date and the clock are set together. From then on massSelected passes
    // the task by, so a later run will not reach it.
    if (c.doneBy != 0) {
        set(TAS.UTFAV, c.doneBy);
        TAS.UTFDATO = rv::today();
        TAS.UTFKL = rv::clockNow();
    }
    // 'U' fails both tests and leaves the field alone. A "no" is stored as an empty text in
    // KRITISK but as "0" in BRUK.
    if (c.keyTask == 'J' || c.keyTask == 'N') set(TAS.KRITISK, c.keyTask == 'J' ? "1" : "");
    if (c.internal == 'J' || c.internal == 'N') set(TAS.BRUK, c.internal == 'J' ? "1" : "0");
    if (c.priority == 'H' || c.priority == 'M' || c.priority == 'L') set(TAS.PRIORITET, std::string(1, c.priority));
    // The braces call budget() for all four fields before the loop starts. Joining the calls with
    // || instead would stop at the first true one and leave the remaining fields unchanged.
    for (bool b : {budget(TAS.BMENGDE1, c.quantity1, c.budget), budget(TAS.BMENGDE2, c.quantity2, c.budget),
                   budget(TAS.BBELOP1, c.amount1, c.budget), budget(TAS.BBELOP2, c.amount2, c.budget)})
        applied = applied || b;
    // A new deadline goes before a move by days, so the two are not added together.
    if (c.deadline != 0) {
        set(TAS.FRISTDATO, c.deadline);
    } else if (c.days != 0 && c.general) {
        // In a general methodology the move acts on STARTKL instead of a date, and a 0 there is
        // moved too: 0 and 5 days give 5. A negative sum becomes 0.
        const long v = TAS.STARTKL + c.days;
        set(TAS.STARTKL, v < 0 ? 0 : v);
    } else if (c.days != 0 && TAS.FRISTDATO != 0) {
        // Tasks without a deadline stay without one, as moving 0 by some days would give a
        // meaningless early date. A move that lands below 0 is stored as 0, which counts as no
        // deadline.
        const long v = TAS.FRISTDATO + c.days;
        set(TAS.FRISTDATO, v < 0 ? 0 : v);
    }
    // The marks of the last change are set only when something was applied, so an untouched task
    // keeps its former ones.
    if (applied) {
        TAS.ENDRETAV = static_cast<long>(GLO.LogAns);
        TAS.ENDRETDATO = rv::today();
        TAS.ENDRETKL = rv::clockNow();
    }
    return applied;
}

std::string massChangedText(const std::string& task) {
    return "Oppgaven \"" + task + "\" er endret på en annen arbeidsstasjon.|" + kMassNothingDone;
}

namespace {

// The tasks of the selection as read (row, version and fields) and their names, in the pass's order.
struct Chosen {
    // The two lists run in parallel: names[i] belongs to read[i]. The name is kept because it is
    // needed for the message if that task turns out to have been changed.
    std::vector<rv::storage::Table::RecordRead> read;
    std::vector<std::string> names;
};

// The tasks of the node, in the order of its key from its id, that the pass processes.
bool readSelection(const MassChange& c, Chosen& out) {
    // These three arrays are indexed by the node's level and must be kept in step: the field that
    // holds the node's id, the field of the heading just below it, and the key that sorts by the
    // first. Level 2, for instance, gives TN2_ID, TN3_ID and TN2_IDKey.
    static constexpr const char* kField[] = {"MET_ID", "TN1_ID", "TN2_ID", "TN3_ID"};
    static constexpr const char* kBelow[] = {"TN1_ID", "TN2_ID", "TN3_ID", nullptr};
    static constexpr int kKey[] = {Task_Fields::MET_IDKey, Task_Fields::TN1_IDKey, Task_Fields::TN2_IDKey, Task_Fields::TN3_IDKey};
    const int level = c.node.level();
    const Dec id = level == 0 ? c.node.methodology : level == 1 ? c.node.level1 : level == 2 ? c.node.level2 : c.node.level3;
    rv::storage::Table& t = Task.table();
    const int field = fieldIndex(t.def(), kField[level]);
    // At the lowest level there is no heading below, and -1 turns off the test for sublevels.
    const int below = kBelow[level] ? fieldIndex(t.def(), kBelow[level]) : -1;
    t.clearRecord();
    rvforms::setFieldNumber(t, field, id);
    int rc = t.setFrom(kKey[level]);
    while (rc == 0 && (rc = t.next()) == 0) {
        // The key keeps the node's tasks together, so the first one with another id ends the
        // reading. rc is 0 at this point and the end counts as a normal one.
        if (rvforms::fieldNumber(t, field) != id) break;
        // Without sublevels, a task that also names a heading further down is not directly under
        // the node and is passed over.
        if (!c.subLevels && below >= 0 && !rvforms::fieldNumber(t, below).isZero()) continue;
        if (!massSelected(c)) continue;
        out.read.push_back(t.recordRead());
        out.names.push_back(TAS.NAVN.clip());
    }
    // Running out of records is the ordinary end of the loop. Any other code is a read error, and
    // then the selection is given up as a whole, since a partial one would change only some of the
    // tasks.
    if (rc != 0 && rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, "Task");
        return false;
    }
    return true;
}

}  // namespace

// Tells most outcomes itself and returns which one it was. The order matters: the ownership is
// tested before anything is read, and the selection is read before the transaction begins, so the
// transaction does not have to stand open during the search.
MassResult runMassChange(const MassChange& c, const std::function<void()>& selected) {
    if (c.node.methodology.isZero()) return MassResult::NoNode;
    rvint::TableUse use{Task};
    if (!use.ok()) return MassResult::Failed;
    if (!ownsMethodology(c.node.methodology)) {
        message(kNoMethodologyAccess, "MELDING", Icon::None, button::Ok);
        return MassResult::NotOwner;
    }
    Chosen chosen;
    if (!readSelection(c, chosen)) return MassResult::Failed;
    // Called between the reading and the transaction, also when nothing was selected. What it does
    // to the tasks in the meantime is caught by the check for changes below.
    if (selected) selected();
    // Nothing selected is no failure, and no transaction is begun for it.
    if (chosen.read.empty()) return MassResult::Done;

    rv::storage::Table& t = Task.table();
    // The changes are queued and written at the commit, many tasks to a statement.
    rvint::RoutinePass pass({"Task"}, /*queuePuts=*/true);
    if (pass.begin() != 0) return MassResult::Failed;
    // Inside the transaction nobody else writes: the tasks as read stand as stored unless another
    // station changed or removed one since the selection, which stops the pass.
    const long changed = t.firstChangedSince(chosen.read);
    // A negative number means the comparison itself failed. Otherwise it is the index of the first
    // changed task, and the size of the list when there is none: of three tasks, 1 points at the
    // second and 3 means all stand as read.
    if (changed < 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(35, "Task");
        message(kMassNothingDone, "MELDING", Icon::Exclamation, button::Ok);
        return MassResult::Failed;
    }
    if (static_cast<size_t>(changed) < chosen.read.size()) {
        // Rolled back before the message, so that the transaction is not held open while the box
        // waits for the user.
        rv::storage::rollbackTransaction();
        message(massChangedText(chosen.names[changed]), "MELDING", Icon::Exclamation, button::Ok);
        return MassResult::Changed;
    }
    for (const rv::storage::Table::RecordRead& task : chosen.read) {
        // Brings the task as selected back into the buffer. The delete routine and applyMassChange
        // both work on the current record, so this must succeed before either is called.
        int rc = t.resumeRead(task);
        // The fields as they were read go along to the update, because TAS already holds the new
        // values by then. They belong to `chosen`, which outlives the loop.
        const auto* asRead = reinterpret_cast<const unsigned char*>(task.image.data());
        if (rc != 0) {
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(15, "Task");
        } else if (c.action == 'D') {
            // Deletion goes through the routine for related records instead of a bare delete of
            // the task's row.
            rc = rvint::RIDELETE_TASK();
        } else if (applyMassChange(c)) {
            rc = rvint::updateRecord("Task", 0, {}, asRead);
        }
        // The fault point is reached after each task that went well, so a failure midway can be
        // brought about after some of the work is done. It is told in the same way as a real
        // error.
        if (rc == 0 && (rc = rv::faultAt(kMassWrittenFault)) != 0) {
            rv::setFileSystemError(rc, "fault point", "Task");
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(15, "Task");
        }
        // Also stops when the transaction is no longer active although the step gave 0, because
        // going on would write outside it.
        if (rc != 0 || !pass.active()) {
            message(kMassNothingDone, "MELDING", Icon::Exclamation, button::Ok);
            return MassResult::Failed;
        }
    }
    // The queued changes are written here, so an update that went well in the loop can still fail
    // at this point.
    if (pass.commit() != 0) {
        message(kMassNothingDone, "MELDING", Icon::Exclamation, button::Ok);
        return MassResult::Failed;
    }
    return MassResult::Done;
}

// A change goes through tabs 1, 2, 3, 4 and 6, a deletion through 1, 2, 3, 5 and 6: new values
// have no meaning for a deletion, nor the delete warning for a change. The last tab is not guarded
// here; the caller does not ask for the one after it.
int massNextTab(int tab, char action) {
    if (action == 'D' && tab == 3) return 5;
    if (action == 'C' && tab == 4) return 6;
    return tab + 1;
}

// The mirror of massNextTab: from tab 6 a change goes back to 4 and a deletion to 5, and from
// there to 3. The caller does not ask from tab 1, which would give 0.
int massPreviousTab(int tab, char action) {
    if (action == 'D' && tab == 5) return 3;
    if (action == 'C' && tab == 6) return 4;
    return tab - 1;
}

namespace {

// The number of the last tab, where Finish takes the place of Next.
constexpr int kTabs = 6;

void heading(Container& tab, const char* text) { tab.prompt(text).setFont({{}, 0, true}); }

// One task-type row of tab 4: the code, its lookup button and the code's name.
struct TypeRow {
    // The record buffer of this table is also how the picker hands its choice back, see
    // typeLookup().
    rv::storage::TableRef table;
    const char* picker;
    std::string code, name;
    Field* field = nullptr;
    Button* lookup = nullptr;
    Control* shownName = nullptr;
};

// Runs in a fixed order: takeContext() fetches the node, the names and the employees, declare()
// builds the window from them, the event loop in run() keeps the members up to date, and choice()
// turns them into the order for the pass. The controls are bound to the members, so these hold
// what the user has entered without any copying back.
class MassWizard {
public:
    void run();

private:
    // Holds just the node and the general mark; the rest is filled in by choice() on its own copy.
    MassChange c_;
    std::string metName_, tn1Name_, tn2Name_, tn3Name_;
    // The starting values are also the defaults of the wizard: change rather than delete, and
    // sublevels included.
    std::string action_ = "C", under_ = "1";
    std::string phaseFilter_, deadlineFilter_, aFilter_, uFilter_;
    long phaseFrom_ = 1, phaseTo_ = 13, deadlineFrom_ = 0, deadlineTo_ = 0, aNumber_ = 0, uNumber_ = 0;
    std::string sort_;
    long category_ = 0, newResponsible_ = 0, newPerformer_ = 0, newDoneBy_ = 0, phase_ = 0;
    // "U" is the choice that leaves the field unchanged. The budget operation starts as "C", which
    // does nothing while the amounts are 0.
    std::string keyTask_ = "U", internal_ = "U", priority_ = "U", budget_ = "C";
    Dec quantity1_, amount1_, quantity2_, amount2_;
    long days_ = 0, deadline_ = 0;
    TypeRow types_[3] = {{TaskTyp1, "TBL_TASKTYP1", {}, {}}, {TaskTyp2, "TBL_TASKTYP2", {}, {}}, {TaskTyp3, "TBL_TASKTYP3", {}, {}}};
    // Read once in takeContext() and used for the five lists of people in the window.
    std::vector<rvforms::Employee> employees_;

    std::unique_ptr<Window> w_;
    Sheet* tabs_ = nullptr;
    Button *back_ = nullptr, *next_ = nullptr, *finish_ = nullptr, *cancel_ = nullptr;
    Check *underBox_ = nullptr, *phaseBox_ = nullptr, *deadlineBox_ = nullptr, *aBox_ = nullptr, *uBox_ = nullptr;
    Control *from_ = nullptr, *to_ = nullptr;
    Field *phaseFromField_ = nullptr, *phaseToField_ = nullptr, *deadlineFromField_ = nullptr, *deadlineToField_ = nullptr;
    Button *fromCalendar_ = nullptr, *toCalendar_ = nullptr, *deadlineCalendar_ = nullptr;
    DropList *aList_ = nullptr, *uList_ = nullptr, *categoryList_ = nullptr;
    Field *daysField_ = nullptr, *deadlineField_ = nullptr;

    bool takeContext();
    void declare();
    void show(int tab);
    void showLimits();
    bool stop(const char* text, Control& focus);
    bool checkLimits();
    void typeAccepted(TypeRow& row);
    bool typeLookup(TypeRow& row);
    void calendar(long& date);
    MassChange choice() const;
};

// Gives an empty text when the id is 0, the table cannot be opened or the record is not found, so
// a heading that is not in the path simply shows as an empty line.
std::string nameOf(const rv::storage::TableRef& table, const Dec& id) {
    if (id.isZero()) return {};
    OwnTable own(table);
    if (!own.ok()) return {};
    rv::storage::Table& t = own.table();
    rvforms::setFieldNumber(t, fieldIndex(t.def(), "ID"), id);
    if (t.get(t.def().keyIndex("ID_Key")) != 0) return {};
    return rvforms::fieldText(t, fieldIndex(t.def(), "NAVN"));
}

// Takes and clears the context; false when the wizard may not run (told).
bool MassWizard::takeContext() {
    rvframe::TaskHandOver& h = rvframe::TASKHANDOVER;
    // Copied before the clearing that follows. The shared record is emptied even when the wizard
    // is then refused, so the next window does not start with this node.
    c_.node = {h.methodology, h.heading1, h.heading2, h.heading3};
    c_.general = h.methodologyMark.clip() == "G";
    h.assignment = 0;
    h.customer = 0;
    h.document = 0;
    h.methodology = 0;
    h.heading1 = h.heading2 = h.heading3 = 0;
    GLO.TMP_S2 = "";
    if (GLO.ReadOnly != 0) {
        rvint::READONLYMESSAGE();
        return false;
    }
    // Without a methodology there is no owner to ask about. The wizard may still open, but
    // runMassChange will turn such a node away.
    if (!c_.node.methodology.isZero() && !ownsMethodology(c_.node.methodology)) {
        message(kNoMethodologyAccess, "MELDING", Icon::None, button::Ok);
        return false;
    }
    metName_ = nameOf(Metodikk, c_.node.methodology);
    tn1Name_ = nameOf(TaskN1, c_.node.level1);
    tn2Name_ = nameOf(TaskN2, c_.node.level2);
    tn3Name_ = nameOf(TaskN3, c_.node.level3);
    return taskEmployees(employees_);
}

// Needs takeContext() to have run, as the node's level, the general mark and the employees decide
// what is built. The pointers kept here are what the event loop and showLimits() work with.
void MassWizard::declare() {
    w_ = std::make_unique<Window>("Endring oppgaver");
    tabs_ = &w_->sheet().wizard();

    Container& t1 = tabs_->tab("1. Velkommen");
    t1.prompt("Velkommen til veiviser for endring oppgaver").setFont({{}, 14, true});
    t1.prompt("Denne veiviseren hjelper deg med å endre eller slette flere oppgaver samtidig.");
    t1.prompt("Oppgaver som allerede er markert som utført vil ikke bli behandlet.");
    t1.prompt("Endringer som gjøres med denne veiviseren kan ikke reverseres etter at veiviseren er fullført.");
    t1.prompt("Velg Neste for å fortsette.");

    Container& t2 = tabs_->tab("2. Endre eller Slett");
    heading(t2, "Angi behandling");
    t2.prompt("Her angir du hva du vil gjøre med oppgavene");
    Option& action = t2.option("&Oppgavene skal", action_);
    action.choice("Endres", "C");
    action.choice("Slettes", "D");
    t2.prompt("Følgende nivå er valgt:");
    for (std::string* name : {&metName_, &tn1Name_, &tn2Name_, &tn3Name_}) t2.entry(*name, "@s50").setReadOnly();
    underBox_ = &t2.check("&Behandle oppgaver på alle tilhørende undernivåer", under_);
    underBox_->values("1", "");
    // The third level has nothing below it, so the box has no effect there; choice() leaves
    // sublevels out in that case as well.
    if (c_.node.level() == 3) underBox_->disable();

    Container& t3 = tabs_->tab("3. Seleksjon");
    heading(t3, "Utvalg oppgaver");
    t3.prompt("Her velger du eventuelle begrensninger i hvilke oppgaver du vil behandle");
    Container& titles = t3.group("").sideBySide();
    titles.prompt("Begrenses til");
    from_ = &titles.prompt("Fra");
    to_ = &titles.prompt("Til");
    Container& phaseRow = t3.group("").sideBySide();
    phaseBox_ = &phaseRow.check("Fase", phaseFilter_);
    phaseBox_->values("1", "");
    phaseFromField_ = &phaseRow.entry(phaseFrom_, "@n2");
    phaseToField_ = &phaseRow.entry(phaseTo_, "@n2");
    Container& deadlineRow = t3.group("").sideBySide();
    deadlineBox_ = &deadlineRow.check("Fristdato", deadlineFilter_);
    deadlineBox_->values("1", "");
    deadlineFromField_ = &deadlineRow.entry(deadlineFrom_, "@d6.B");
    fromCalendar_ = &deadlineRow.button("...");
    fromCalendar_->setTip("Kalender");
    deadlineToField_ = &deadlineRow.entry(deadlineTo_, "@d6.B");
    toCalendar_ = &deadlineRow.button("...");
    toCalendar_->setTip("Kalender");
    const std::vector<DropRow> people = rvforms::employeeRows(employees_);
    Container& aRow = t3.group("").sideBySide();
    aBox_ = &aRow.check("Ansvarlig", aFilter_);
    aBox_->values("1", "");
    aList_ = &aRow.dropList(aNumber_);
    Container& uRow = t3.group("").sideBySide();
    uBox_ = &uRow.check("Utførende", uFilter_);
    uBox_->values("1", "");
    uList_ = &uRow.dropList(uNumber_);
    for (DropList* l : {aList_, uList_}) l->fill(people, [](const DropRow& r) { return r; }).setDropRows(15);

    Container& t4 = tabs_->tab("4. Nye verdier");
    heading(t4, "Nye verdier");
    t4.prompt("Her angir du hva du vil endre på oppgavene");
    t4.field("Sortering:", sort_, "@s20");
    // The captions and the marks for use come from the settings in the same order as types_. A
    // task type that is not in use has its row hidden, and its code then stays empty, which means
    // unchanged.
    const rv::String<12>* captions[] = {&GLOP.F.BETTY1, &GLOP.F.BETTY2, &GLOP.F.BETTY3};
    const rv::String<1>* used[] = {&GLOP.F.BRUKTTY1, &GLOP.F.BRUKTTY2, &GLOP.F.BRUKTTY3};
    for (int i = 0; i < 3; ++i) {
        TypeRow& r = types_[i];
        Container& row = t4.group("").sideBySide();
        row.prompt(captions[i]->clip());
        r.field = &row.entry(r.code, "@s5");
        r.lookup = &row.button("...");
        r.shownName = &row.prompt("");
        if (used[i]->blank()) row.hide();
    }
    Container& catRow = t4.group("").sideBySide();
    catRow.prompt("Kategori:");
    categoryList_ = &catRow.dropList(category_);
    categoryList_->setDropRows(15);
    Container& peopleRow = t4.group("").sideBySide();
    peopleRow.prompt("Ansvarlig:");
    DropList& newResponsible = peopleRow.dropList(newResponsible_);
    peopleRow.prompt("Utføres av:");
    DropList& newPerformer = peopleRow.dropList(newPerformer_);
    for (DropList* l : {&newResponsible, &newPerformer}) l->fill(people, [](const DropRow& r) { return r; }).setDropRows(15);
    Container& flags = t4.group("").sideBySide();
    Control& phasePrompt = flags.prompt("Fase:");
    Control& phase = flags.spin(phase_, "@n2", Dec(0), Dec(13));
    // A hidden phase field keeps its 0, which applyMassChange takes as no change.
    if (GLOP.F.BRUKFASE.blank()) {
        phasePrompt.hide();
        phase.hide();
    }
    Option& key = flags.option("Nøkkeloppgave", keyTask_);
    Option& internal = flags.option("Intern", internal_);
    for (Option* o : {&key, &internal}) {
        o->choice("Uendret", "U");
        o->choice("Ja", "J");
        o->choice("Nei", "N");
    }
    Option& priority = flags.option("Prioritet", priority_);
    priority.choice("Uendret", "U");
    priority.choice("Høy", "H");
    priority.choice("Middels", "M");
    priority.choice("Lav", "L");
    Container& budgetGroup = t4.group("Budsjett");
    Container& head = budgetGroup.group("").sideBySide();
    head.prompt("");
    head.prompt("Antall");
    head.prompt("Beløp");
    Container& b1 = budgetGroup.group("").sideBySide();
    b1.prompt("Ansvarlig:");
    b1.entry(quantity1_, "@n-12`2");
    b1.entry(amount1_, "@n-12`2");
    Container& b2 = budgetGroup.group("").sideBySide();
    b2.prompt("Utførende:");
    b2.entry(quantity2_, "@n-12`2");
    b2.entry(amount2_, "@n-12`2");
    Option& operation = budgetGroup.option("", budget_);
    operation.choice("Erstatte", "C");
    operation.choice("Øke", "A");
    operation.choice("Redusere", "R");
    operation.sideBySide();
    Container& moves = t4.group("").sideBySide();
    // The same entry serves both kinds: for a general methodology the number moves the deadline
    // days, for a special one the deadline date.
    moves.prompt(c_.general ? "Endring fristdager:" : "Endring fristdato:");
    daysField_ = &moves.entry(days_, "@n-5.");
    Container& newDeadline = moves.group("").sideBySide();
    newDeadline.prompt("Ny fristdato:");
    deadlineField_ = &newDeadline.entry(deadline_, "@d6.B");
    deadlineCalendar_ = &newDeadline.button("...");
    deadlineCalendar_->setTip("Kalender");
    Container& doneRow = t4.group("").sideBySide();
    doneRow.prompt("Utført av:");
    DropList& doneBy = doneRow.dropList(newDoneBy_);
    doneBy.fill(people, [](const DropRow& r) { return r; }).setDropRows(15);
    if (c_.general) {
        // A general methodology has no people and no dates of its own.
        for (Control* h : {static_cast<Control*>(&peopleRow), static_cast<Control*>(&newDeadline), static_cast<Control*>(&doneRow),
                           static_cast<Control*>(aBox_), static_cast<Control*>(uBox_)})
            h->hide();
    }

    Container& t5 = tabs_->tab("5. Slettevarsel");
    heading(t5, "Advarsel om sletting");
    t5.prompt("Du har valgt å slette oppgaver !");
    t5.prompt("Dersom du fullfører veiviseren, vil alle utvalgte oppgaver bli slettet permanent.");
    t5.prompt("Dersom du vil fortsette, trykk Neste.");
    t5.prompt("Dersom du vil endre på hvilken behandling du vil gi oppgavene");
    t5.prompt("eller endre hvilke oppgaver du vil behandle, trykk Tilbake.");
    t5.prompt("Trykk Avbryt for å avbryte veiviseren.");

    Container& t6 = tabs_->tab("6. Avslutning");
    t6.prompt("Fullfører veiviseren for endring oppgaver").setFont({{}, 14, true});
    t6.prompt("Du har fullført veiviseren, og kan starte behandlingen av oppgaver.");
    t6.prompt("Velg Fullfør for å gjennomføre handlingen og avslutte veiviseren.");

    Container& buttons = w_->group("").sideBySide();
    back_ = &buttons.button("<&Tilbake");
    next_ = &buttons.button("&Neste>");
    next_->isDefault();
    finish_ = &buttons.button("&Fullfør");
    cancel_ = &buttons.button("&Avbryt");
}

// Shows the fields of a limit only while its box is ticked. The numbers in hidden fields are kept,
// which does no harm, since choice() passes on whether the limit applies.
void MassWizard::showLimits() {
    const bool phase = phaseFilter_ == "1", deadline = deadlineFilter_ == "1";
    phaseFromField_->hide(!phase);
    phaseToField_->hide(!phase);
    for (Control* c : {static_cast<Control*>(deadlineFromField_), static_cast<Control*>(deadlineToField_),
                       static_cast<Control*>(fromCalendar_), static_cast<Control*>(toCalendar_)})
        c->hide(!deadline);
    // The two titles are shared by the phase and the deadline rows, so they go away only when
    // neither is in use.
    from_->hide(!phase && !deadline);
    to_->hide(!phase && !deadline);
    aList_->hide(aFilter_ != "1");
    uList_->hide(uFilter_ != "1");
}

// The single place where the tab is changed, so that the buttons follow: no way back from the
// first tab, and Finish in place of Next on the last.
void MassWizard::show(int tab) {
    tabs_->select(tab);
    back_->enable(tab > 1);
    next_->hide(tab == kTabs);
    finish_->hide(tab != kTabs);
    showLimits();
}

// Returns false so that checkLimits() can tell the user, move the focus and fail in one statement.
bool MassWizard::stop(const char* text, Control& focus) {
    message(text, "MELDING", Icon::Information, button::Ok);
    w_->select(focus);
    return false;
}

// Called at each press of Next, whichever tab is shown, and not again at Finish. Limits whose
// boxes are not ticked are not tested.
bool MassWizard::checkLimits() {
    if (phaseFilter_ == "1") {
        // The order is tested before the zeros: 3 to 0 is told as a wrong range, while 0 to 5
        // passes this line and is told as missing by the next. Equal ends, such as 4 to 4, are
        // allowed.
        if (phaseTo_ < phaseFrom_) return stop(" Faser er ikke riktig angitt", *phaseFromField_);
        if (phaseFrom_ == 0 || phaseTo_ == 0) return stop(" Faser må angis", *phaseFromField_);
    }
    if (deadlineFilter_ == "1") {
        if (deadlineTo_ < deadlineFrom_) return stop(" Frister er ikke riktig angitt", *deadlineFromField_);
        if (deadlineFrom_ == 0 || deadlineTo_ == 0) return stop(" Frister må angis", *deadlineFromField_);
    }
    if (aFilter_ == "1" && aNumber_ == 0) return stop(" Ansvarlig må angis", *aList_);
    if (uFilter_ == "1" && uNumber_ == 0) return stop(" Utførende må angis", *uList_);
    return true;
}

// A code typed: looked up by its code key; one not found opens the picker, whose choice replaces it
// (cancelled: the focus back on the field).
void MassWizard::typeAccepted(TypeRow& row) {
    if (row.code.empty()) {
        row.shownName->setText("");
        return;
    }
    rv::storage::Table& t = row.table.table();
    const int nr = fieldIndex(t.def(), "NR");
    t.clearRecord();
    rvforms::setFieldText(t, nr, row.code);
    if (t.get(t.def().keyIndex("NrKey")) == 0) {
        row.shownName->setText(rvforms::fieldText(t, fieldIndex(t.def(), "NAVN")));
        return;
    }
    // A code that is not stored is never written: cancelled, the field is empty again.
    if (typeLookup(row)) return;
    row.code.clear();
    row.shownName->setText("");
    w_->select(*row.field);
}

bool MassWizard::typeLookup(TypeRow& row) {
    rv::storage::Table& t = row.table.table();
    t.clearRecord();
    // The code now in the field is placed in the buffer before the picker is called, and the
    // choice is read from the same buffer afterwards. On cancel the row is left as it was;
    // typeAccepted() does its own tidying then.
    rvforms::setFieldText(t, fieldIndex(t.def(), "NR"), row.code);
    if (!rvint::selectByName(row.picker)) return false;
    row.code = rvforms::fieldText(t, fieldIndex(t.def(), "NR"));
    row.shownName->setText(rvforms::fieldText(t, fieldIndex(t.def(), "NAVN")));
    return true;
}

void MassWizard::calendar(long& date) {
    // The date goes to the calendar and comes back through GLO.RetVal; if the call returns false
    // the old date stands.
    GLO.RetVal = date;
    if (rvint::callByName("CALENDAR")) date = GLO.RetVal;
}

// Translates the texts of the controls into the codes the pass works with. It changes no member,
// so the wizard's state stays as entered.
MassChange MassWizard::choice() const {
    MassChange c = c_;
    c.action = action_ == "D" ? 'D' : 'C';
    c.subLevels = under_ == "1" && c_.node.level() != 3;
    c.phaseLimit = phaseFilter_ == "1";
    c.phaseFrom = static_cast<int>(phaseFrom_);
    c.phaseTo = static_cast<int>(phaseTo_);
    c.deadlineLimit = deadlineFilter_ == "1";
    c.deadlineFrom = deadlineFrom_;
    c.deadlineTo = deadlineTo_;
    // For a general methodology the people and the new deadline are set to 0 here, whatever the
    // members hold, so that hidden fields cannot reach the tasks. The move by days is kept, as it
    // has a meaning of its own there.
    const bool people = !c_.general;
    c.responsibleLimit = people && aFilter_ == "1" ? aNumber_ : 0;
    c.performerLimit = people && uFilter_ == "1" ? uNumber_ : 0;
    c.sort = sort_;
    c.type1 = types_[0].code;
    c.type2 = types_[1].code;
    c.type3 = types_[2].code;
    c.category = category_;
    c.responsible = people ? newResponsible_ : 0;
    c.performer = people ? newPerformer_ : 0;
    c.doneBy = people ? newDoneBy_ : 0;
    c.phase = static_cast<int>(phase_);
    // An empty choice is read as 'U', because taking the first character of an empty text would
    // give a null character instead of a known code.
    c.keyTask = keyTask_.empty() ? 'U' : keyTask_[0];
    c.internal = internal_.empty() ? 'U' : internal_[0];
    c.priority = priority_.empty() ? 'U' : priority_[0];
    c.quantity1 = quantity1_;
    c.quantity2 = quantity2_;
    c.amount1 = amount1_;
    c.amount2 = amount2_;
    c.budget = budget_.empty() ? 'C' : budget_[0];
    c.days = days_;
    c.deadline = people ? deadline_ : 0;
    return c;
}

void MassWizard::run() {
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3, Task, Tansatt, TaskKat, TaskTyp1, TaskTyp2, TaskTyp3};
    if (!use.ok()) return;
    // Comes before declare(), which builds on what is fetched here. A refusal ends the wizard
    // before any window is opened.
    if (!takeContext()) return;
    declare();
    w_->open();
    for (const Event& e : w_->events()) {
        if (e.is(EventKind::OpenWindow)) {
            show(1);
            std::vector<DropRow> rows;
            // The categories are read when the window opens, not in declare(). If they cannot be
            // read, the window is closed again.
            if (!rvforms::codeTableRows(TaskKat, TaskKat_Fields::NavnKey, rows,
                                        [] { return DropRow{{TKA.NAVN.clip()}, std::to_string(static_cast<long>(TKA.ID))}; })) {
                w_->close();
                continue;
            }
            categoryList_->fill(rows, [](const DropRow& r) { return r; });
        } else if (e.accepted(*next_)) {
            const int tab = tabs_->selected();
            // The limits must hold before the wizard goes on. The action is read at each press, so
            // going back to tab 2 and changing it also changes the path from there.
            if (tab < kTabs && checkLimits()) show(massNextTab(tab, action_ == "D" ? 'D' : 'C'));
        } else if (e.accepted(*back_)) {
            const int tab = tabs_->selected();
            // Going back does not test the limits, so the user can always return and mend
            // something else first.
            if (tab > 1) show(massPreviousTab(tab, action_ == "D" ? 'D' : 'C'));
        } else if (e.accepted(*finish_)) {
            {
                // The progress window stands while the pass runs (its messages come over it).
                rv::ui::Window progress("Endre oppgaver");
                progress.prompt("Endring pågår. Vent litt...");
                progress.open();
                BusyCursor busy;
                // The order is put together at this moment from all tabs, and the pass runs on
                // this same thread before the wizard closes.
                runMassChange(choice());
                progress.close();
            }
            w_->close();
        } else if (e.accepted(*cancel_)) {
            w_->close();
        } else if (e.accepted(*phaseBox_) || e.accepted(*deadlineBox_)) {
            showLimits();
        } else if (e.accepted(*aBox_) || e.accepted(*uBox_)) {
            // Taking the tick away also forgets the person, so the list is empty if the box is
            // ticked again. Both boxes are looked at whichever was clicked.
            if (aFilter_ != "1") aNumber_ = 0;
            if (uFilter_ != "1") uNumber_ = 0;
            showLimits();
        } else if (e.accepted(*fromCalendar_)) {
            calendar(deadlineFrom_);
        } else if (e.accepted(*toCalendar_)) {
            calendar(deadlineTo_);
        } else if (e.accepted(*deadlineCalendar_)) {
            calendar(deadline_);
            // A new deadline and a move by days shut each other out, and the one given last wins.
            // The same rule stands in the branches for the two fields, so the window does not show
            // a value the pass would ignore.
            if (deadline_ != 0) days_ = 0;
        } else if (e.accepted(*daysField_)) {
            if (days_ != 0) deadline_ = 0;
        } else if (e.accepted(*deadlineField_)) {
            if (deadline_ != 0) days_ = 0;
        } else {
            // The three type rows share this handling: a typed code is checked, the button goes
            // straight to the picker.
            for (TypeRow& row : types_) {
                if (e.accepted(*row.field)) typeAccepted(row);
                else if (e.accepted(*row.lookup)) typeLookup(row);
            }
        }
    }
}

}  // namespace

void ENDRE_TASWIN() {
    // A new wizard for each call, so earlier choices and limits do not come back. The response is
    // set the same whether the wizard finished, was cancelled or was refused.
    MassWizard wizard;
    wizard.run();
    GlobalResponse = 2;
}

}  // namespace rvtasks
