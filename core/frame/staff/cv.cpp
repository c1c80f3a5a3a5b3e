// The CV detail form, for an employee's CV or a course's participant, and the keyword form.

#include <string>
#include <vector>

#include "core/frame/staff/declarations.h"
#include "core/frame/staff/staff.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

constexpr int kCourseType = 40;  // the CV type of a course participation

// Passed as a function to the keyword list, so that the id is read from the buffer when the list
// asks for it.
rv::Dec detailId() { return rv::Dec(CVD.ID); }

// The state of one run of the detail form. declare creates the controls and sets the pointers that
// opened and event rely on, and copyKeywords runs as the form is left. The field values themselves
// live in the shared CVD buffer, not here.
class DetailForm {
public:
    explicit DetailForm(std::string context) : context_(std::move(context)) {}

    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    void copyKeywords(int request, bool completed);

private:
    std::string context_;  // "AN" from an employee's CV, "KU" from a course's participants
    // Holds "1" while the box for fetching keywords is ticked; copyKeywords copies nothing for
    // other values.
    rv::String<1> HENT_STIKKORD;
    DropList *employees_ = nullptr, *types_ = nullptr;
    Control *coursePrompt_ = nullptr, *courseName_ = nullptr;
    Button *courseButton_ = nullptr, *objectButton_ = nullptr;
    Check* fetchKeywords_ = nullptr;

    bool fillTypes();
    bool fillEmployees();
    void showCourseControls();
    void copyCourse(FormWindow& fw);
    void warnIfRegistered();
};

// Rebuilds the type list in id order, with the id as each row's value. Returns false after a read
// error, which makes opened close the form.
bool DetailForm::fillTypes() {
    types_->clearRows();
    rv::storage::Table& t = CVType.table();
    t.set(CVType_Fields::IDKey);
    int rc;
    while ((rc = t.next()) == 0) types_->row({CVT.NAVN.clip()}, std::to_string(static_cast<int>(CVT.ID)));
    // Running out of records is the normal end of the loop; any other code is a read error.
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, "CVType");
    return false;
}

// The active employees by sort name; a detail of an employee who left shows a blank employee.
bool DetailForm::fillEmployees() {
    employees_->clearRows();
    rv::storage::Table& t = Tansatt.table();
    t.set(ANSKART_Fields::KORTNVN_KEY);
    int rc;
    // Each row shows the name and the sort name, while its value is the employee number that
    // CVD.ANSATTNR stores.
    while ((rc = t.next()) == 0)
        if (TAN.ANSAKTIV.clip() == "A") employees_->row({TAN.ANSATTNAVN.clip(), TAN.ANSKORTNVN.clip()}, std::to_string(static_cast<long>(TAN.ANSATTNR)));
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, "Tansatt");
    return false;
}

// Fields of the detail itself are handed to fw.own or fw.entry; those from the course and
// organiser buffers are read-only displays that follow the linked ids.
void DetailForm::declare(FormWindow& fw) {
    Window& w = fw.window();
    w.setSize(301, 275);
    w.prompt("Ansatt:");
    employees_ = &static_cast<DropList&>(fw.own(w.dropList(CVD.ANSATTNR)));
    w.prompt("Type:");
    types_ = &static_cast<DropList&>(fw.own(w.dropList(CVD.CVT_ID)));
    coursePrompt_ = &w.prompt("Kurs:");
    // The course id has no visible entry; the user sees the course's name and sets the id through
    // the button beside it.
    fw.own(w.entry(CVD.KUR_ID, "@n_15").hide());
    courseName_ = &w.entry(KUR.NAVN, "@s60").setReadOnly();
    courseButton_ = &w.button("...");
    w.entry(KUR.NR, "@s20").setReadOnly();
    w.entry(KUR.DATOFRA, "@d6.B").setReadOnly();
    w.entry(KUR.STED, "@s40").setReadOnly();
    w.prompt("Ved/hos:");
    fw.own(w.entry(CVD.OBJ_ID, "@n_15").hide().setMessage("Relasjon til objekt - arbeidsgiver/skole/kursholder/arrangør osv"));
    w.entry(OBJ.NAVN, "@s40").setReadOnly();
    objectButton_ = &w.button("...");
    w.prompt("Navn/tekst:");
    fw.own(w.entry(CVD.NAVN, "@s60").setMessage("Navn/tekst kurs/forekomst"));
    w.prompt("Sted:");
    fw.own(w.entry(CVD.STED, "@s40"));
    w.prompt("Dato Fra:");
    fw.own(w.entry(CVD.DATOFRA, "@d6.B"));
    w.prompt("Dato Til:");
    fw.own(w.entry(CVD.DATOTIL, "@d6.B"));
    w.prompt("Dager:");
    fw.own(w.entry(CVD.DAGER, "@n4b").setMessage("Antall dager"));
    w.prompt("Timer:");
    fw.own(w.entry(CVD.TIMER, "@n4b").setMessage("Antall timer"));
    fw.own(w.check("Godkjent", CVD.GODKJENT).values("G", "").setMessage("Tellende/byggende autorisasjon/oppdatering/etterutdannelse"));
    w.prompt("Resultat:");
    fw.own(w.entry(CVD.RESULTAT, "@s10").setMessage("Resultat/Karakter"));
    w.prompt("Notat:");
    fw.entry(w, "CVD:Notat", "");
    fetchKeywords_ = &w.check("Hent stikkord fra kurs", HENT_STIKKORD).values("1", "");
    // Stays hidden until copyCourse links a course to a new detail.
    fetchKeywords_->hide();
    Control& keywordPrompt = w.prompt("Stikkord:");
    BrowseList& list = fw.embed(staff::cvDetailKeywords(), w);
    // A new detail gets keywords when it is saved (from its course) or when it is opened again.
    if (fw.request() == 1) {
        keywordPrompt.hide();
        list.hide();
    }
}

// Fills the lists first and gives up if either fails. The context then decides what is locked:
// "AN" fixes the employee, "KU" fixes the type and the course, and any other context locks neither
// here.
void DetailForm::opened(FormWindow& fw) {
    if (!fillTypes() || !fillEmployees()) {
        fw.close();
        return;
    }
    if (context_ == "AN") employees_->disable();
    if (context_ == "KU") {
        if (fw.request() == 1) {
            // copyCourse takes its values from the KUR buffer, so the linked records are read
            // before it.
            fw.readRelated();
            copyCourse(fw);
        }
        CVD.CVT_ID = kCourseType;
        fillTypes();
        types_->disable();
        courseButton_->disable();
    }
    showCourseControls();
}

// Shows the course prompt, name and button only for a course participation. For another type the
// keyword box is also hidden and its value cleared, so a tick made earlier cannot cause a copy
// when the form is left.
void DetailForm::showCourseControls() {
    bool course = CVD.CVT_ID == kCourseType;
    for (Control* c : {coursePrompt_, courseName_, static_cast<Control*>(courseButton_)}) c->hide(!course);
    if (!course) {
        fetchKeywords_->hide();
        HENT_STIKKORD.clear();
    }
}

// The detail takes over the linked course's values (the course is in its buffer).
void DetailForm::copyCourse(FormWindow& fw) {
    // Without a linked course the detail keeps its type and values.
    if (rv::Dec(CVD.KUR_ID).isZero()) return;
    CVD.CVT_ID = kCourseType;
    fillTypes();
    types_->disable();
    CVD.OBJ_ID = KUR.OBJ_ID;
    CVD.NAVN = KUR.NAVN;
    CVD.STED = KUR.STED;
    CVD.DATOFRA = KUR.DATOFRA;
    CVD.DATOTIL = KUR.DATOTIL;
    CVD.DAGER = KUR.DAGER;
    CVD.TIMER = KUR.TIMER;
    CVD.GODKJENT = KUR.ASTATUS;
    CVD.HGRPNR = KUR.HGRPNR;
    CVD.UGRPNR = KUR.UGRPNR;
    // Only a new detail is offered the course's keywords, with the box ticked from the start.
    if (fw.request() == 1) {
        fetchKeywords_->unhide();
        HENT_STIKKORD = "1";
    }
    // Runs after the type has been set to the course type, since it would otherwise hide the
    // keyword box again.
    showCourseControls();
    fw.refresh();
}

// A warning only: another detail of the same employee for the same course.
void DetailForm::warnIfRegistered() {
    if (rv::Dec(CVD.KUR_ID).isZero()) return;
    // The search goes through CVDet_Vis and its own buffer CVD1, so the detail being edited in CVD
    // is not overwritten.
    rv::storage::Table& other = CVDet_Vis.table();
    CVD1.KUR_ID = CVD.KUR_ID;
    CVD1.ANSATTNR = CVD.ANSATTNR;
    // Starts at the first detail with this course and employee; the loop ends as soon as either
    // differs.
    other.setFrom(CVDet_Vis_Record::KursAnsattKey);
    while (other.next() == 0 && rv::Dec(CVD1.KUR_ID) == rv::Dec(CVD.KUR_ID) && CVD1.ANSATTNR == CVD.ANSATTNR) {
        // The detail being edited may turn up in its own search and is skipped by id. With ids 7
        // and 9 stored and 9 being edited, it is 7 that brings the warning.
        if (rv::Dec(CVD1.ID) != rv::Dec(CVD.ID)) {
            message("Denne personen er registrert på dette kurset fra før", "ADVARSEL", Icon::Information, button::Ok);
            return;
        }
    }
}

void DetailForm::event(FormWindow& fw, const Event& e) {
    if (e.accepted(*employees_)) {
        warnIfRegistered();
    } else if (e.accepted(*types_) || e.newSelection(*types_)) {
        showCourseControls();
    } else if (e.accepted(*courseButton_)) {
        KUR.ID = CVD.KUR_ID;
        GlobalRequest = 4;
        TBLKURS();
        // The id changes only on a response of 1; otherwise the detail keeps the course it had.
        if (GlobalResponse == 1) CVD.KUR_ID = KUR.ID;
        // The course browse was started with another GlobalRequest, so the form's own request is
        // put back before the form goes on.
        fw.restoreRequest();
        // The refresh comes before copyCourse, which needs the linked course in the KUR buffer.
        fw.refresh(true);
        copyCourse(fw);
        warnIfRegistered();
    } else if (e.accepted(*objectButton_)) {
        OBJ2.ID = CVD.OBJ_ID;
        if (rvint::selectByName("SELECTOBJEKT2")) CVD.OBJ_ID = OBJ2.ID;
        fw.restoreRequest();
        fw.refresh(true);
    }
}

// A new course participation saved with the box ticked gets a copy of each of the course's
// keywords; a copy that cannot be added is passed over.
void DetailForm::copyKeywords(int request, bool completed) {
    if (request != 1 || !completed || HENT_STIKKORD.clip() != "1" || rv::Dec(CVD.KUR_ID).isZero()) return;
    rv::storage::Table& t = STICV.table();
    // The words are collected before the first copy is added, because adding uses the same table
    // and buffer as the reading loop.
    std::vector<std::string> words;
    // Clearing the buffer leaves the keyword blank, so the search begins at the course's first
    // keyword.
    t.clearRecord();
    STC.KUR_ID = CVD.KUR_ID;
    t.setFrom(STICV_Fields::KUR_StiKey);
    while (t.next() == 0 && rv::Dec(STC.KUR_ID) == rv::Dec(CVD.KUR_ID)) words.push_back(STC.STIKKORD.clip());
    for (const std::string& word : words) {
        // Clearing also removes the course id left by the reading, so the copy belongs to the
        // detail and not to the course.
        t.clearRecord();
        STC.CVD_ID = CVD.ID;
        STC.STIKKORD = word;
        rvint::addWithFreshId(t, STICV_Fields::STC_IDKey, [] { STC.ID = newGuid(); });
    }
}

}  // namespace

namespace staff {

// The detail's own fields are the window's (DetailForm); its employee, organiser, course and type
// are shown beside them.
const FormDecl& cvDetailForm() {
    // Built once and shared; UPDCVDET works on a copy, to which it adds the callbacks of its own
    // run.
    static const FormDecl d = [] {
        FormDecl f(CVDet, "UPDCVDET", "Ny post", "Endre post");
        f.freshId = {"CVD:ID", "CVD:IDKey", {}};
        f.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "CVD:ANSATTNR"}}},
                   {Objekt, "OBJ:IDKey", {{0, "CVD:OBJ_ID"}}},
                   {Kurs, "KUR:IDKey", {{0, "CVD:KUR_ID"}}},
                   {CVType, "CVT:IDKey", {{0, "CVD:CVT_ID"}}}};
        // The employees and the other details of the course are read, the keywords copied.
        f.alsoOpens = {CVDet_Vis, Objekt_Vis, STICV, Tansatt};
        return f;
    }();
    return d;
}

const BrowseDecl& cvDetailKeywords() {
    static const BrowseDecl d = keywordList(STICV, "STC:CVD_StiKey", "STC:CVD_ID", "STC:STIKKORD", detailId, UPD_STC);
    return d;
}

// Only a keyword of the register, in its spelling; a blank one passes unchecked.
const FormDecl& keywordForm() {
    static const FormDecl d = [] {
        // There is no caption for changing, since UPD_STC turns a change away before the form
        // runs.
        FormDecl f(STICV, "UPD_STC", "Nytt stikkord");
        f.fields = {{"STC:STIKKORD", "Stikkord:", "@s30"}};
        FormLookup keyword{"STC:STIKKORD", Stikart, "STK:Key_Stikkord", "STK:STIKKORD", [] { rvint::selectByName("TBLSTIKART"); }, {}};
        f.lookups = {keyword};
        f.freshId = {"STC:ID", "STC:STC_IDKey", {}};
        return f;
    }();
    return d;
}

}  // namespace staff

void UPDCVDET() {
    // The context is taken from the global and cleared at once, so a later call that sets none
    // does not inherit it. The course's participant list, for example, sets "KU" just before
    // calling.
    DetailForm state(GLO.TMP_S2.clip());
    GLO.TMP_S2.clear();
    FormDecl f = staff::cvDetailForm();
    // The callbacks hold references to the local state, which lives until runForm returns.
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.leaving = [&](int request, bool completed) { state.copyKeywords(request, completed); };
    runForm(f);
}

void UPD_STC() {
    if (GlobalRequest == 2) {
        // Keywords are only added and deleted.
        GlobalRequest = 0;
        rvint::STANDARDWARNING(20);
        // Any response other than 1 tells a caller that tests for 1 that nothing was completed.
        GlobalResponse = 2;
        return;
    }
    runForm(staff::keywordForm());
}

}  // namespace rvframe
