// The copy windows of the methodology window: KOPIER_METWIN (a whole methodology), KOPIER_TNWIN (a
// heading with everything below it) and KOPIER_TASK (one task), each taking its context and
// clearing it first thing; and SELECTMET, the picker of the active general methodologies.

#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/lookups/methodology_records.h"
#include "core/tasks/copies.h"
#include "core/tasks/rules.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using namespace rv::ui;
using rv::Dec;

namespace {

// The record of `table` by its id on a table of its own: its name and sort text ("" when none).
struct Named {
    // Stays false for a zero id, a table that cannot be opened and a failed read alike, so callers
    // have one test for "no source".
    bool found = false;
    std::string name, sort;
    // Taken from MET_ID; KOPIER_TASK checks with it that the user owns the methodology the task
    // belongs to.
    Dec methodology;
};
// Looks the record up through a table of its own, so the lookup does not go through the shared
// buffers the windows read from. The id is set in the key field first, then get() reads by ID_Key.
// Any code but 0 gives the empty result, and no error is told here.
Named namedById(const rv::storage::TableRef& table, const Dec& id) {
    Named n;
    if (id.isZero()) return n;
    OwnTable own(table);
    if (!own.ok()) return n;
    rv::storage::Table& t = own.table();
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), "ID"), id);
    if (t.get(t.def().keyIndex("ID_Key")) != 0) return n;
    n.found = true;
    n.name = rvforms::fieldText(t, rvforms::fieldIndex(t.def(), "NAVN"));
    n.sort = rvforms::fieldText(t, rvforms::fieldIndex(t.def(), "SORT"));
    n.methodology = rvforms::fieldNumber(t, rvforms::fieldIndex(t.def(), "MET_ID"));
    return n;
}

// The customer into the KUN buffer; false (cleared) when there is none of that number.
bool readCustomer(long customer) {
    // Cleared before the number is set, since the clearing would otherwise wipe the key. A
    // customer number of 0 means none and is not looked up.
    KUNKART.table().clearRecord();
    KUN.KUNDENUMMER = customer;
    if (customer != 0 && KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0) return true;
    KUNKART.table().clearRecord();
    return false;
}

// Same pattern as readCustomer. On true the whole record stands in OPP, which assignmentAccepted
// relies on when it compares the assignment's customer.
bool readAssignment(const Dec& assignment) {
    OPPDRAG.table().clearRecord();
    OPP.OPPDRAGNR = assignment;
    if (!assignment.isZero() && OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) return true;
    OPPDRAG.table().clearRecord();
    return false;
}

// Builds the text from the same two terms the copy window uses as prompts, so the message names
// the fields as the user sees them.
std::string wrongCustomerText() {
    return rv::shownTerm(GLO.Beoppdrag) + " tilhører en annen " + rv::shownTerm(GLO.Bekunde) + ".";
}

// A progress window while a copy runs.
void copyShowing(const char* title, const std::function<void()>& copy) {
    // The cursor and the window are locals, so they last until copy() has returned and go away
    // with this scope.
    BusyCursor busy;
    Window wait(title);
    wait.prompt("Kopiering pågår. Vent litt...");
    wait.open();
    copy();
}

// The window of a level or task copy: the copy's name and sort text; "OK" copies behind the
// progress window, "Avbryt" writes nothing.
void nameAndSortWindow(const char* title, const char* progress, std::string& name, std::string& sort,
                       const std::function<void()>& copy) {
    // The entries are bound to the caller's own strings, so what the user types is already in them
    // when `copy` runs. The callers' lambdas capture these strings by reference for that reason; a
    // copy by value would hold the proposed name instead of the typed one.
    Window w(title);
    w.prompt("Navn:");
    Field& nameEntry = w.entry(name, "@s50");
    w.prompt("Sortering:");
    w.entry(sort, "@s20");
    Button& ok = w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");
    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::OpenWindow) w.select(nameEntry);
        if (e.accepted(cancel)) break;
        if (e.accepted(ok)) {
            // One OK runs one copy and the window ends whatever came of it, as the lambda gives no
            // result back.
            copyShowing(progress, copy);
            break;
        }
    }
}

// Holds the window's whole state while run() works: the context taken at the start, the values
// bound to the entries, and pointers to the controls that layout() shows, hides or disables. A
// fresh object is made for each call of KOPIER_METWIN, so nothing lives on from one copy to the
// next.
class MethodologyCopyWindow {
public:
    void run();

private:
    void takeContext();
    void layout();
    void showNames();
    bool customerAccepted(bool lookup);
    bool assignmentAccepted(bool lookup);
    bool fillPeople();

    // Points to a Window that is local to run(), as the control pointers below point to its
    // controls; none of them may be used before run() has built the window or after it has
    // returned.
    Window* w_ = nullptr;
    Dec source_;
    // sourceType_ and target_ together decide the layout. A source type "H" fixes the target to
    // "S" and leaves the source to be picked in the window.
    std::string sourceType_, sourceName_, newName_, target_;
    long customer_ = 0, employee_ = 0, baseDate_ = 0;
    Dec assignment_, document_;
    int days_ = 0;
    // The two texts are for show and are refilled by showNames(). responsible_ and performer_ hold
    // the chosen employee's number as text; atol turns it into a number at OK, and an empty choice
    // into 0, which means none.
    std::string customerName_, assignmentText_, responsible_, performer_;
    std::vector<rvforms::Employee> employees_;

    Option* target_option_ = nullptr;
    Button *chooser_ = nullptr, *customerLookup_ = nullptr, *assignmentLookup_ = nullptr, *ok_ = nullptr;
    Field *customerEntry_ = nullptr, *assignmentEntry_ = nullptr;
    Container *customerRow_ = nullptr, *assignmentRow_ = nullptr, *baseRow_ = nullptr, *daysRow_ = nullptr,
              *peopleRow_ = nullptr;
    // Each row's controls, hidden with it.
    std::vector<std::pair<Container*, std::vector<Control*>>> rows_;
    void showRow(Container* row, bool shown);
    DropList *responsibles_ = nullptr, *performers_ = nullptr;
};

// Everything is copied out before the shared record is cleared, so the order of the two halves
// matters. The clearing keeps a later window from picking up this window's methodology, customer
// or assignment by mistake.
void MethodologyCopyWindow::takeContext() {
    rvframe::TaskHandOver& c = rvframe::TASKHANDOVER;
    source_ = c.methodology;
    sourceType_ = c.methodologyMark.clip();
    customer_ = c.customer;
    assignment_ = c.assignment;
    employee_ = c.employee;
    document_ = c.document;
    c.employee = 0;
    c.customer = 0;
    c.assignment = 0;
    c.document = 0;
    c.methodology = 0;
    c.methodologyMark.clear();
    GLO.TMP_S2.clear();
}

// Reads both records again, which also leaves KUN and OPP in step with the numbers in the fields.
// A number that is 0 or not found gives an empty text.
void MethodologyCopyWindow::showNames() {
    customerName_ = readCustomer(customer_) ? KUN.KUNDENAVN.clip() : "";
    assignmentText_ = readAssignment(assignment_) ? OPP.OPPDRAGTXT.clip() : "";
}

// At start and whenever "Kopier til" changes or gets the focus.
void MethodologyCopyWindow::layout() {
    // The target and the source type choose the rows. From "G" to "S" the base date shows, since
    // the deadlines are reckoned from it; from "S" to "S" the number of days shows instead; with
    // target "G" none of the five rows show.
    const bool special = target_ == "S";
    const bool pattern = sourceType_ == "G" || sourceType_ == "H";
    showRow(customerRow_, special);
    showRow(assignmentRow_, special);
    showRow(baseRow_, special && pattern);
    showRow(daysRow_, special && sourceType_ == "S");
    showRow(peopleRow_, special);
    // Zeroed on each call, so that a value typed for one target does not follow into a copy with
    // another one, where its row may be hidden.
    baseDate_ = 0;
    days_ = 0;
    responsible_.clear();
    performer_.clear();
    const bool fetched = sourceType_ == "H";
    // With "H" the customer, assignment and target come from the context and are locked. What is
    // left to choose is the source, and so the chooser button shows in this case alone.
    customerEntry_->enable(!fetched);
    assignmentEntry_->enable(!fetched);
    target_option_->enable(!fetched);
    if (fetched) {
        customerLookup_->hide();
        assignmentLookup_->hide();
    }
    chooser_->hide(!fetched);
    // Without a source there is nothing to copy. Picking one with the chooser enables the button
    // again.
    ok_->enable(!source_.isZero());
    w_->display();
}

// Finds the row among those registered in rows_ and does nothing for a row that is not there, so
// run() has to register a new row before layout() can hide it. The container and its controls are
// hidden together.
void MethodologyCopyWindow::showRow(Container* row, bool shown) {
    for (auto& [r, controls] : rows_) {
        if (r != row) continue;
        r->hide(!shown);
        for (Control* c : controls) c->hide(!shown);
    }
}

// Reads the employees whose ANSAKTIV is 'A' once and fills both lists from the same rows. False
// means the read failed, and run() then leaves the window.
bool MethodologyCopyWindow::fillPeople() {
    if (!rvforms::readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, employees_)) return false;
    const auto rows = rvforms::employeeRows(employees_);
    responsibles_->fill(rows, [](const DropRow& r) { return r; });
    performers_->fill(rows, [](const DropRow& r) { return r; });
    return true;
}

// A customer typed (or looked up): one not found opens the picker; cancelled, the focus stays.
bool MethodologyCopyWindow::customerAccepted(bool lookup) {
    if (lookup || (customer_ != 0 && !readCustomer(customer_))) {
        // The number is put back before the picker is called, because a failed readCustomer has
        // cleared the buffer. The picker's choice comes back in the same field.
        KUN.KUNDENUMMER = customer_;
        if (rvint::selectByName("SELECTKUNDE")) {
            customer_ = KUN.KUNDENUMMER;
        } else if (!lookup) {
            w_->select(*customerEntry_);
            return false;
        }
    }
    showNames();
    return true;
}

// An assignment typed (or looked up) from the customer's; one of another customer is refused.
bool MethodologyCopyWindow::assignmentAccepted(bool lookup) {
    // The same course as for the customer: a lookup goes straight to the picker, a typed number
    // does so when it is not found. An assignment of 0 passes as none chosen.
    if (lookup || (!assignment_.isZero() && !readAssignment(assignment_))) {
        OPP.OPPDRAGNR = assignment_;
        // Hands the customer in the window over to the picker, which is called by name and takes
        // no arguments.
        rvframe::GLO_VelgKunde = customer_;
        if (rvint::selectByName("VELGOPPDRAG")) {
            assignment_ = OPP.OPPDRAGNR;
        } else if (!lookup) {
            w_->select(*assignmentEntry_);
            return false;
        }
    }
    // The assignment is read again so that OPP surely holds it when its customer is compared. With
    // customer 100 in the window and an assignment that belongs to 200, the choice is refused.
    // When either number is 0 there is nothing to compare and it passes.
    if (!assignment_.isZero() && customer_ != 0 && readAssignment(assignment_) && static_cast<long>(OPP.OPPDRKND) != customer_) {
        message(wrongCustomerText(), "MELDING", Icon::Exclamation, button::Ok);
        w_->select(*assignmentEntry_);
        showNames();
        return false;
    }
    showNames();
    return true;
}

void MethodologyCopyWindow::run() {
    // Keeps the four tables in use for as long as the window runs, since the lookups and the
    // people lists read them.
    rvint::TableUse use{Metodikk, KUNKART, OPPDRAG, Tansatt};
    takeContext();
    const Named source = namedById(Metodikk, source_);
    sourceName_ = source.name;
    showNames();
    // "H" is a way of fetching, not a kind of methodology, so its copy becomes a special one. An
    // empty or unknown mark falls back to "G", so target_ fits one of the two choices of the
    // option below.
    target_ = sourceType_ == "H" ? "S" : sourceType_;
    if (target_ != "G" && target_ != "S") target_ = "G";
    newName_ = source.found ? copyName(source.name, 50) : "";

    Window w("Kopiering metodikk");
    w_ = &w;
    Container& from = w.group("").sideBySide();
    from.prompt("Kopier fra:");
    from.entry(sourceName_, "@s50").setReadOnly();
    chooser_ = &from.button("...");
    chooser_->setTip("Hent generell metodikk");
    w.prompt("Navn ny metodikk:");
    Field& name = w.entry(newName_, "@s50");
    target_option_ = &w.option("Kopier til", target_);
    target_option_->choice("Generell metodikk", "G");
    target_option_->choice("Spesiell metodikk", "S");
    customerRow_ = &w.group("").sideBySide();
    Control& customerPrompt = customerRow_->prompt(rv::shownTerm(GLO.Bekunde) + ":");
    customerEntry_ = &customerRow_->entry(customer_, "@n_9");
    customerLookup_ = &customerRow_->button("...");
    Control& customerName = customerRow_->entry(customerName_, "@s40").setReadOnly();
    // The row is listed with its controls so that showRow() can hide them along with the
    // container; a control added to the row belongs in this list too.
    rows_.push_back({customerRow_, {&customerPrompt, customerEntry_, customerLookup_, &customerName}});
    assignmentRow_ = &w.group("").sideBySide();
    Control& assignmentPrompt = assignmentRow_->prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
    assignmentEntry_ = &assignmentRow_->entry(assignment_, "@n_11");
    assignmentLookup_ = &assignmentRow_->button("...");
    Control& assignmentText = assignmentRow_->entry(assignmentText_, "@s40").setReadOnly();
    rows_.push_back({assignmentRow_, {&assignmentPrompt, assignmentEntry_, assignmentLookup_, &assignmentText}});
    baseRow_ = &w.group("").sideBySide();
    Control& basePrompt = baseRow_->prompt("Grunndato:");
    Control& baseEntry = baseRow_->entry(baseDate_, "@d6.B").setTip("Startdato for angivelse av frister.");
    Button& calendar = baseRow_->button("Kalender");
    rows_.push_back({baseRow_, {&basePrompt, &baseEntry, &calendar}});
    daysRow_ = &w.group("").sideBySide();
    Control& daysPrompt = daysRow_->prompt("Øk frister med");
    Control& daysEntry = daysRow_->entry(days_, "@n-5.");
    Control& daysUnit = daysRow_->prompt("dager");
    rows_.push_back({daysRow_, {&daysPrompt, &daysEntry, &daysUnit}});
    peopleRow_ = &w.group("");
    Control& responsiblePrompt = peopleRow_->prompt("Ansvarlig:");
    responsibles_ = &peopleRow_->dropList(responsible_);
    Control& performerPrompt = peopleRow_->prompt("Utførende");
    performers_ = &peopleRow_->dropList(performer_);
    rows_.push_back({peopleRow_, {&responsiblePrompt, responsibles_, &performerPrompt, performers_}});
    ok_ = &w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");

    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::OpenWindow) {
            layout();
            // Runs after layout() has cleared the two choices. If the employees cannot be read the
            // window ends at once.
            if (!fillPeople()) break;
            w.select(name);
            continue;
        }
        if (e.accepted(cancel)) break;
        if (e.accepted(*target_option_) || e.selected(*target_option_)) {
            layout();
        } else if (e.accepted(*chooser_)) {
            // The picker leaves the chosen record in MET, so the buffer is emptied first and read
            // only after a choice was made.
            Metodikk.table().clearRecord();
            if (rvint::selectByName("SELECTMET")) {
                source_ = MET.ID;
                sourceName_ = MET.NAVN.clip();
                // A name is proposed only while the field is blank. A name the user has already
                // typed stays, even when another source is picked afterwards.
                if (newName_.find_first_not_of(' ') == std::string::npos && !sourceName_.empty()) newName_ = copyName(sourceName_, 50);
                ok_->enable();
            }
        } else if (e.accepted(*customerEntry_)) {
            customerAccepted(false);
        } else if (e.accepted(*customerLookup_)) {
            customerAccepted(true);
        } else if (e.accepted(*assignmentEntry_)) {
            assignmentAccepted(false);
        } else if (e.accepted(*assignmentLookup_)) {
            assignmentAccepted(true);
        } else if (e.accepted(calendar)) {
            GLO.RetVal = baseDate_;
            // GLO.RetVal carries the date both ways: the present one in, the chosen one out. If
            // the call returns false, baseDate_ keeps its value.
            if (rvint::callByName("CALENDAR")) baseDate_ = GLO.RetVal;
        } else if (e.accepted(*ok_)) {
            if (source_.isZero()) continue;
            // Checked once more at OK, since the customer may have been changed after the
            // assignment was accepted, and the two must still belong together.
            if (target_ == "S" && !assignmentAccepted(false)) continue;
            MethodologyCopy c;
            c.source = source_;
            c.sourceType = sourceType_;
            c.target = target_;
            c.name = newName_;
            // For a general target these fields keep their defaults of 0, as such a copy has no
            // customer, people or dates.
            if (target_ == "S") {
                c.customer = customer_;
                c.assignment = assignment_;
                c.employee = employee_;
                c.document = document_;
                c.baseDate = baseDate_;
                c.days = days_;
                c.responsible = std::atol(responsible_.c_str());
                c.performer = std::atol(performer_.c_str());
            }
            CopyResult result;
            {
                BusyCursor busy;
                result = copyMethodology(c);
            }
            // Any other result leaves the window open with what was typed, so the user can correct
            // it or cancel.
            if (result == CopyResult::Done) break;
        }
        w.display();
    }
}

}  // namespace

void KOPIER_METWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    MethodologyCopyWindow().run();
}

void KOPIER_TNWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvframe::TaskHandOver& c = rvframe::TASKHANDOVER;
    HeadingCopy what;
    what.methodology = c.methodology;
    what.level1 = c.heading1;
    what.level2 = c.heading2;
    what.level3 = c.heading3;
    what.customer = c.customer;
    what.assignment = c.assignment;
    what.employee = c.employee;
    what.document = c.document;
    // Has to be read before TMP_S2 is cleared below; afterwards the copy would go without the
    // template links.
    what.withTemplates = GLO.TMP_S2.clip() == "K";
    c.employee = 0;
    c.customer = 0;
    c.assignment = 0;
    c.document = 0;
    c.methodology = 0;
    c.heading1 = 0;
    c.heading2 = 0;
    c.heading3 = 0;
    GLO.TMP_S2.clear();
    // Tested after the context has been cleared, so a refusal does not leave the old path behind
    // for the next window.
    if (!ownsMethodology(what.methodology)) {
        message(kNoMethodologyAccess, "MELDING", Icon::None, button::Ok);
        return;
    }
    const NodePath path{what.methodology, what.level1, what.level2, what.level3};
    const int level = path.level();
    // Indexed by the path's level. The first entry only keeps the numbers in line, since level 0
    // takes the empty Named instead. With level1 7, level2 12 and level3 0 the level is 2, and
    // heading 12 is read from TaskN2.
    static const rv::storage::TableRef kTables[] = {Metodikk, TaskN1, TaskN2, TaskN3};
    const Named source = level > 0 ? namedById(kTables[level], level == 3 ? what.level3 : level == 2 ? what.level2 : what.level1)
                                   : Named{};
    std::string name = source.found ? copyName(source.name, 50) : "", sort = source.found ? copyName(source.sort, 20) : "";

    // The name and sort text are moved into `what` inside the lambda, at OK, because the user may
    // change them up to then.
    nameAndSortWindow("Kopiering oppgavenivå", "Kopiere oppgavenivå", name, sort, [&] {
        if (level == 0) return;  // no heading in the path: nothing to copy
        what.name = name;
        what.sort = sort;
        copyHeading(what);
    });
}

void KOPIER_TASK() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Kept in a local before the global is cleared; the lambda at the end still needs the id.
    const Dec source = GLO.TMP_ID;
    GLO.TMP_ID = 0;
    GLO.TMP_S2.clear();
    const Named task = namedById(Task, source);
    // A task that is gone, or an id of 0, ends the call without a message.
    if (!task.found) return;
    if (!ownsMethodology(task.methodology)) {
        message(kNoMethodologyAccess, "MELDING", Icon::None, button::Ok);
        return;
    }
    std::string name = copyName(task.name, 50), sort = copyName(task.sort, 20);
    nameAndSortWindow("Kopiering oppgave", "Kopiere oppgave", name, sort, [&] { copyTask(source, name, sort); });
}

// ---- SELECTMET ---------------------------------------------------------------------------------

const rvforms::BrowseDecl& methodologyPicker() {
    // Built on the first call and shared by later ones. The range on MTYPE keeps the list to type
    // "G", and the where clause drops those that are not active.
    static const rvforms::BrowseDecl d = [] {
        rvforms::BrowseDecl b(Metodikk, "SELECTMET", "Velg metodikk");
        rvforms::BrowseTab tab{"", "MET:MTypeKey"};
        tab.rangeField = "MET:MTYPE";
        tab.rangeValue = [] { return std::string("G"); };  // the type value: general methodologies
        tab.locatorField = "MET:SORT";
        b.tabs = {tab};
        b.columns = {{"MET:SORT", "Sortering", "@s20"}, {"MET:NAVN", "Navn", "@s50"}};
        b.where = "\"AKTIV\" = '1'";
        b.selectOnly = true;
        b.chooseNeedsRow = true;
        b.rowFieldsOnly = true;
        b.rowFields = {"MET:MTYPE", "MET:AKTIV", "MET:ID"};
        b.insertDeleteKeys = false;
        b.popupText = [](bool rows, bool select) { return std::string(rows && select ? "&Velg" : "~&Velg"); };
        return b;
    }();
    return d;
}

void SELECTMET() { rvforms::runBrowse(methodologyPicker()); }

}  // namespace rvtasks
