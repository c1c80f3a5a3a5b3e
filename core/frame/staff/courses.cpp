// The course register: the course browse and form, with the course's keywords and participants,
// and the course types.

#include <string>

#include "core/frame/staff/declarations.h"
#include "core/frame/staff/staff.h"
#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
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

rv::Dec courseId() { return rv::Dec(KUR.ID); }

}  // namespace

namespace staff {

// ---- course types ----------------------------------------------------------------------------

const BrowseDecl& courseTypeBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(KurTyp, "TBLKURSTYPE", "Kurstype");
        b.tabs = {{"Etter tekst", "KUT:TekstKey"}, {"Etter type", "KUT:NrKey"}};
        b.columns = {{"KUT:NR", "Type", "@s5", 24}, {"KUT:TEKST", "Tekst", "@s40", 80}};
        b.form = UPDKURSTYPE;
        return b;
    }();
    return d;
}

const FormDecl& courseTypeForm() {
    static const FormDecl d = [] {
        FormDecl f(KurTyp, "UPDKURSTYPE", "Ny kurstype", "Endre kurstype");
        f.fields = {{"KUT:NR", "Nr:", "@s5"}, {"KUT:TEKST", "Tekst:", "@s40"}};
        // The text first: a second type with the same text, in any letter case, is named by it.
        f.keys = {{"KUT:TekstKey", "Etter tekst"}, {"KUT:NrKey", "Etter nr"}};
        return f;
    }();
    return d;
}

// ---- the course browse ------------------------------------------------------------------------

const BrowseDecl& courseBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Kurs, "TBLKURS", "Kurs");
        b.joins = {{Objekt, "OBJ:IDKey", {{0, "KUR:OBJ_ID"}}, false}};
        b.tabs = {{"Etter navn", "KUR:NavnKey"},
                  {"Etter nr", "KUR:NrKey"},
                  {"Etter sted", "KUR:StedKey"},
                  {"Etter dato fra", "KUR:DatoFraKey", Locator::FirstChar, Stops::Number}};
        b.columns = {{"KUR:NR", "Nr", "@s20", 59},
                     {"OBJ:NAVN", "Ved/hos", "@s40", 96},
                     {"KUR:NAVN", "Navn", "@s60", 103},
                     {"KUR:STED", "Sted", "@s40", 85},
                     {"KUR:DATOFRA", "Dato Fra", "@d6.B", 41, Align::Right},
                     {"KUR:DATOTIL", "Dato Til", "@d6.B", 41, Align::Right},
                     {"KUR:KUT_NR", "Type", "@s5", 24},
                     {"KUR:DAGER", "Dager", "@n4b", 80, Align::Right},
                     {"KUR:TIMER", "Timer", "@n4b", 80, Align::Right},
                     {"KUR:ASTATUS", "Status", "@s1", 28}};
        b.showSelect = true;
        b.hideChangesInSelect = true;
        b.popupText = [](bool hasRows, bool selectMode) { return std::string(hasRows && selectMode ? "&Velg" : "~&Velg"); };
        b.form = UPDKURS;
        return b;
    }();
    return d;
}

// ---- the course form --------------------------------------------------------------------------

// The participants: the CV details that point to the course, each with the employee's name.
const BrowseDecl& courseParticipants() {
    static const BrowseDecl d = [] {
        BrowseDecl b(CVDet);
        b.name = "CVDet";
        b.rows = 5;
        BrowseTab tab("", "CVD:KUR_IDKey", Locator::None, Stops::Number);
        tab.rangeField = "CVD:KUR_ID";
        tab.rangeValue = [] { return courseId().toString(); };
        b.tabs = {tab};
        b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "CVD:ANSATTNR"}}, false}};
        b.columns = {{"CVD:ANSATTNR", "Nr", "@N_4.0", 17},   {"TAN:ANSATTNAVN", "Navn", "@s40", 80},
                     {"CVD:DATOFRA", "Dato Fra", "@d6.B", 41}, {"CVD:DATOTIL", "Dato Til", "@d6.B", 41},
                     {"CVD:DAGER", "Dager", "@n4b", 22},       {"CVD:TIMER", "Timer", "@n4b", 20},
                     {"CVD:RESULTAT", "Resultat", "@s10", 40}, {"CVD:GODKJENT", "Godkj.", "@s1", 28}};
        b.noSelect = true;
        b.form = [] {
            // The CV detail form reads the linked course into the course buffer; the course being
            // edited here keeps the user's input.
            RecordImage editing = RecordImage::of(Kurs.table());
            GLO.TMP_S2 = "KU";
            UPDCVDET();
            editing.restore(Kurs.table());
        };
        return b;
    }();
    return d;
}

const BrowseDecl& courseKeywords() {
    static const BrowseDecl d = keywordList(STICV, "STC:KUR_StiKey", "STC:KUR_ID", "STC:STIKKORD", courseId, UPD_STC);
    return d;
}

// The course's own fields are the window's (CourseForm); the organiser and the type are shown
// beside them.
const FormDecl& courseForm() {
    static const FormDecl d = [] {
        FormDecl f(Kurs, "UPDKURS", "Nytt kurs", "Endre kurs");
        f.freshId = {"KUR:ID", "KUR:IDKey", {}};
        f.joins = {{Objekt, "OBJ:IDKey", {{0, "KUR:OBJ_ID"}}}, {KurTyp, "KUT:NrKey", {{0, "KUR:KUT_NR"}}}};
        // The course number is the office's own: no other course may carry it in any letter case;
        // this form's refusal carries the information icon.
        f.unique = {{"KUR:NR", KUR_Vis, "KUR1:NrKey", "KUR:ID", " Nr finnes fra før", {}, rv::ui::Icon::Information}};
        f.alsoOpens = {Objekt_Vis};  // the organiser's id is checked in it
        return f;
    }();
    return d;
}

}  // namespace staff

namespace {

struct CourseForm {
    DropList* types = nullptr;
    Button* organiser = nullptr;
    Control* organiserId = nullptr;

    // The course types by text; false after a read error (the form closes).
    bool fillTypes() {
        types->clearRows();
        rv::storage::Table& t = KurTyp.table();
        t.set(KurTyp_Fields::TekstKey);
        int rc;
        while ((rc = t.next()) == 0) types->row({KUT.TEKST.clip()}, KUT.NR.clip());
        if (rc == rv::err::RecordNotAvailable) return true;
        rvint::STANDARDWARNING(35, "KurTyp");
        return false;
    }

    void declare(FormWindow& fw) {
        Window& w = fw.window();
        w.setSize(379, 273);
        Sheet& sheet = w.sheet();
        Container& info = sheet.tab("Kursinformasjon");
        Container& people = sheet.tab("Deltakende ansatte");
        info.prompt("Nr:");
        fw.own(info.entry(KUR.NR, "@s20").setTip("Kursets ofisielle/formelle nummer").setMessage("Kursets ofisielle/formelle nummer"));
        info.prompt("Type:");
        types = &info.dropList(KUR.KUT_NR);
        info.prompt("Ved/hos:");
        info.entry(OBJ.NAVN, "@s40").setReadOnly().setMessage("Navn");
        organiser = &info.button("...");
        organiserId = &fw.own(info.entry(KUR.OBJ_ID, "@n_15").hide().setMessage("Relasjon til objekt - kursholder/arrangør osv"));
        info.prompt("Navn:");
        fw.own(info.entry(KUR.NAVN, "@s60").setMessage("Navn kurs"));
        info.prompt("Sted:");
        fw.own(info.entry(KUR.STED, "@s40"));
        info.prompt("Dato Fra:");
        fw.own(info.entry(KUR.DATOFRA, "@d6.B"));
        info.prompt("Dato Til:");
        fw.own(info.entry(KUR.DATOTIL, "@d6.B"));
        info.prompt("Dager:");
        fw.own(info.entry(KUR.DAGER, "@n4b").setMessage("Antall dager"));
        info.prompt("Timer:");
        fw.own(info.entry(KUR.TIMER, "@n4b").setMessage("Antall timer"));
        fw.own(info.check("Godkjent", KUR.ASTATUS).values("G", "").setMessage("Tellende/byggende autorisasjon"));
        info.prompt("Notat:");
        fw.entry(info, "KUR:Notat", "");
        Control& keywordPrompt = info.prompt("Stikkord:");
        BrowseList& keywords = fw.embed(staff::courseKeywords(), info);
        fw.embed(staff::courseParticipants(), people);
        // A new course gets participants and keywords once it is saved and opened again.
        if (fw.request() == 1) {
            people.hide();
            keywordPrompt.hide();
            keywords.hide();
        }
    }

    void opened(FormWindow& fw) {
        if (!fillTypes()) fw.close();
    }

    void chooseOrganiser(FormWindow& fw) {
        OBJ2.ID = KUR.OBJ_ID;
        if (rvint::selectByName("SELECTOBJEKT2")) KUR.OBJ_ID = OBJ2.ID;
        fw.restoreRequest();
        fw.refresh(true);
    }

    // The organiser's id, when it is accepted holding an id: one that names no object opens the
    // selection; cancelling it stops the completion under way.
    void checkOrganiser(FormWindow& fw) {
        if (rv::Dec(KUR.OBJ_ID).isZero()) return;
        OBJ2.ID = KUR.OBJ_ID;
        if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) {
            if (rvint::selectByName("SELECTOBJEKT2")) {
                KUR.OBJ_ID = OBJ2.ID;
            } else {
                fw.restoreRequest();
                fw.focus(*organiserId);
                return;
            }
        }
        fw.restoreRequest();
        fw.refresh(true);
    }

    void event(FormWindow& fw, const Event& e) {
        if (e.accepted(*organiser)) chooseOrganiser(fw);
        else if (e.accepted(*organiserId)) checkOrganiser(fw);
        else if (e.is(EventKind::NewSelection) && e.control() && e.control()->kind() == ControlKind::Sheet) fw.refresh();
    }
};

}  // namespace

void TBLKURSTYPE() { runBrowse(staff::courseTypeBrowse()); }
void UPDKURSTYPE() { runForm(staff::courseTypeForm()); }
void TBLKURS() { runBrowse(staff::courseBrowse()); }

void UPDKURS() {
    CourseForm state;
    FormDecl f = staff::courseForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace rvframe
