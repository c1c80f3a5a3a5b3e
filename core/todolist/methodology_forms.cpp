// The methodology form and the heading forms of the methodology window's tree.

#include "core/todolist/methodology_forms.h"

#include <string>

#include "core/frame/session.h"
#include "core/lookups/task_rules.h"
#include "core/lookups/methodology_records.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtodolist {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The refusal of a form under a methodology the user does not own.
bool owned(const rv::Dec& methodology) {
    if (rvtasks::ownsMethodology(methodology)) return true;
    message(kNoMethodologyAccess, "MELDING", Icon::None, button::Ok);
    return false;
}

// ---- the methodology form ---------------------------------------------------------------------

class MethodologyForm {
public:
    // The context as the form finds it: copied, then its type and numbers cleared.
    void takeContext() {
        auto& shared = rvframe::TASKHANDOVER;
        type_ = shared.methodologyMark.clip();
        customer_ = shared.customer;
        assignment_ = shared.assignment;
        shared.methodologyMark.clear();
        shared.employee = 0;
        shared.customer = 0;
        shared.assignment = rv::Dec(0);
        shared.document = rv::Dec(0);
    }

    // Before anything shows: the owner only, a new methodology excepted; then the record
    // completed from the context (counted as changes).
    bool started(int request) {
        request_ = request;
        if (request != 1 && !owned(MET.ID)) return false;
        if (request == 3) return true;
        if (rv::Dec(MET.OPPDRAGNR).isZero()) MET.OPPDRAGNR = assignment_;
        if (MET.KUNDENR == 0) MET.KUNDENR = customer_;
        if (!type_.empty()) MET.MTYPE = type_;
        savedActive_ = !MET.AKTIV.blank();
        ticked_ = savedActive_;
        if (MET.ANSVNR == 0) MET.ANSVNR = rvtasks::defaultResponsible(type_, customer_, assignment_);
        return true;
    }

    void declare(FormWindow& fw) {
        fw_ = &fw;
        Window& w = fw.window();
        w.setSize(330, 250);
        w.prompt("Metodikknavn:");
        name_ = &fw.entry(w, "MET:NAVN", "@s50");
        name_->setMessage("Navn/beskrivelse på metodikken");
        w.prompt("Sortering:");
        fw.entry(w, "MET:SORT", "@s20").setMessage("Sortering av metodikken (rekkefølge)");
        active_ = &fw.own(w.check("Aktivér", MET.AKTIV).values("1", ""));
        active_->setMessage("Om metodikk er aktiv (ikke under utarbeidelse)");
        active_->setTip(
            "Om metodikk er aktiv (ikke lenger under utarbeidelse).\n"
            "Tilhørende oppgaver blir ikke lagt ut i oppgaveoversikter \n"
            "og gjøremålsbokser før metodikken er aktivert.");
        if (savedActive_) active_->disable();
        Container& responsibleRow = w.group("").sideBySide();
        responsibleRow.prompt("Ansvarlig:");
        fw.entry(responsibleRow, "MET:ANSVNR", "@n_4b").setMessage("Metodikkansvarlig");
        w.prompt("Kategori:");
        categories_ = &static_cast<DropList&>(fw.own(w.dropList(MET.MKA_ID)));
        categories_->setDropRows(10);
        w.prompt("Beskrivelse:");
        fw.entry(w, "MET:Tekst", "").setMessage("Utvidet beskrivelse av oppgave");
    }

    // The categories by name, without an empty row.
    void opened(FormWindow& fw) {
        categories_->clearRows();
        rv::storage::Table& t = MetKat.table();
        t.set(MetKat_Fields::NavnKey);
        int rc;
        while ((rc = t.next()) == 0) categories_->row({MKA.NAVN.clip()}, rv::Dec(MKA.ID).toString());
        if (rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "MetKat");
            fw.close();
            return;
        }
        fw.window().display();
    }

    void event(FormWindow& fw, const Event& e) {
        if (name_ && e.accepted(*name_)) {
            rvtasks::defaultSort(MET.SORT, MET.NAVN);
            fw.window().display();
        } else if (active_ && e.accepted(*active_) && !e.fromAcceptAll()) {
            tick(fw);
        }
    }

    // The box ticked by the user: asked (No the default), then a special methodology's tasks
    // checked. Unticking before the save takes nothing back.
    void tick(FormWindow& fw) {
        if (!MET.AKTIV.blank() && !ticked_) confirmActivation();
        ticked_ = !MET.AKTIV.blank();
        fw.window().display();
    }

    // The question, then the check; false (the flag blank again) when either says no.
    bool confirmActivation() {
        if (message(kIrreversible, "Advarsel", Icon::Exclamation, button::Yes | button::No, button::No) != button::Yes) {
            MET.AKTIV.clear();
            return false;
        }
        return rvtasks::checkActivation();
    }

    // At saving: an activation that came into the box without a tick (recalled from the form's
    // history) asked first; the sort text and the stamps (a new record stamped as new at every
    // attempt).
    std::string check() {
        if (!savedActive_ && !MET.AKTIV.blank() && !ticked_) {
            ticked_ = confirmActivation();
            if (!ticked_) {
                fw_->window().display();
                return "MET:AKTIV";
            }
        }
        if (request_ == 1) {
            MET.NYAV = 0;
            MET.ENDRETAV = 0;
            MET.ENDRETDATO = 0;
            MET.ENDRETKL = 0;
        }
        rvtasks::stampMethodology();
        return {};
    }

    // Inside the save's transaction: an activation of a special methodology holds only while
    // every task has a deadline and a performer (a new methodology has none yet).
    WriteRefusal checkInside() {
        if (savedActive_ || MET.AKTIV.blank() || MET.MTYPE != "S" || request_ == 1) return {};
        if (rvtasks::tasksComplete(MET.ID)) return {};
        MET.AKTIV.clear();
        ticked_ = false;
        return {rvtasks::kNotActivated, {}, active_, Icon::None};
    }

private:
    std::string type_;
    long customer_ = 0;
    rv::Dec assignment_;
    int request_ = 0;
    bool savedActive_ = false, ticked_ = false;
    FormWindow* fw_ = nullptr;
    Control* name_ = nullptr;
    Control* active_ = nullptr;
    DropList* categories_ = nullptr;
};

// ---- the heading forms ------------------------------------------------------------------------

// What the three levels differ in.
struct HeadingLevel {
    rv::storage::TableRef table;
    const char* procedure;
    const char* prefix;
    const char* namePrompt;
    const rv::storage::TableRef* parent;  // the table whose buffer primes the methodology (level 1: none)
};

const HeadingLevel& levelOf(int level) {
    static const HeadingLevel levels[] = {
        {TaskN1, "UPDTN1", "TN1", "Navn oppgavenivå 1:", nullptr},
        {TaskN2, "UPDTN2", "TN2", "Navn oppgavenivå 2:", &TaskN1},
        {TaskN3, "UPDTN3", "TN3", "Navn oppgavenivå 3:", &TaskN2},
    };
    return levels[level - 1];
}

std::string named(const HeadingLevel& l, const char* field) { return std::string(l.prefix) + ":" + field; }

int fieldOf(rv::storage::Table& t, const HeadingLevel& l, const char* field) { return fieldIndex(t.def(), named(l, field)); }

// A blank sort text of the heading takes its name's first 20 characters.
void headingSort(const HeadingLevel& l) {
    rv::storage::Table& t = l.table.table();
    const int sort = fieldOf(t, l, "SORT");
    if (fieldText(t, sort).empty()) setFieldText(t, sort, fieldText(t, fieldOf(t, l, "NAVN")));
}

class HeadingForm {
public:
    explicit HeadingForm(int level) : level_(levelOf(level)) {}

    // The owner of the heading's methodology only (a new one's, primed, included).
    bool started(int) {
        rv::storage::Table& t = level_.table.table();
        return owned(fieldNumber(t, fieldOf(t, level_, "MET_ID")));
    }

    void declare(FormWindow& fw) {
        Window& w = fw.window();
        w.setSize(330, 200);
        w.prompt(level_.namePrompt);
        name_ = &fw.entry(w, named(level_, "NAVN"), "@s50");
        name_->setMessage("Navn/beskrivelse på nivået");
        w.prompt("Sortering:");
        fw.entry(w, named(level_, "SORT"), "@s20").setMessage("Sortering av nivå (rekkefølge)");
        w.prompt("Beskrivelse:");
        fw.entry(w, named(level_, "Tekst"), "").setMessage("Utvidet beskrivelse av nivå").setTip("Utvidet beskrivelse av nivå");
    }

    void event(FormWindow& fw, const Event& e) {
        if (name_ && e.accepted(*name_)) {
            headingSort(level_);
            fw.window().display();
        }
    }

private:
    const HeadingLevel& level_;
    Control* name_ = nullptr;
};

FormDecl makeHeadingForm(int level) {
    const HeadingLevel& l = levelOf(level);
    FormDecl f(l.table, l.procedure, "Ny", "Endre");
    f.freshId = rvtasks::freshId(l.table);
    // A new heading of levels 2 and 3 belongs to its parent's methodology.
    if (l.parent) {
        f.prime = [&l] {
            rv::storage::Table& t = l.table.table();
            rv::storage::Table& p = l.parent->table();
            setFieldNumber(t, fieldIndex(t.def(), "MET_ID"), fieldNumber(p, fieldIndex(p.def(), "MET_ID")));
        };
        f.alsoOpens = {*l.parent};
    }
    f.check = [&l] {
        headingSort(l);
        return std::string();
    };
    f.ditto = DittoScope::Thread;
    return f;
}

void runHeadingForm(int level) {
    HeadingForm state(level);
    FormDecl f = headingForm(level);
    f.started = [&](int r) { return state.started(r); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace

const FormDecl& methodologyForm() {
    static const FormDecl d = [] {
        FormDecl f(Metodikk, "UPDMET", "Ny", "Endre");
        f.lookups = {{"MET:ANSVNR",
                      ANSKART,
                      "ANS:ANSATT_KEY",
                      "ANS:ANSATTNR",
                      [] { rvint::selectByName("VELGANSATT1"); },
                      {{"ANS:ANSATTNAVN", "@s30"}}}};
        f.freshId = rvtasks::freshId(Metodikk);
        f.saveTransaction.tables = {Task};
        f.alsoOpens = {MetKat, Task};
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

const FormDecl& headingForm(int level) {
    static const FormDecl levels[] = {makeHeadingForm(1), makeHeadingForm(2), makeHeadingForm(3)};
    return levels[level - 1];
}
const FormDecl& heading1Form() { return headingForm(1); }
const FormDecl& heading2Form() { return headingForm(2); }
const FormDecl& heading3Form() { return headingForm(3); }

void UPDMET() {
    MethodologyForm state;
    state.takeContext();
    FormDecl f = methodologyForm();
    f.started = [&](int r) { return state.started(r); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    f.saveTransaction.check = [&] { return state.checkInside(); };
    runForm(f);
}

void UPDTN1() { runHeadingForm(1); }
void UPDTN2() { runHeadingForm(2); }
void UPDTN3() { runHeadingForm(3); }

}  // namespace rvtodolist
