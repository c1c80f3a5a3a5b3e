// The employee browse: every employee of the chosen status with the person of the name register,
// in name or number order; a user of the lower access level sees only the own employee. From it
// the card, the employee's object, the conflict search, a mail, the envelope, the budget lines and
// the available hours.

#include <cstdio>
#include <string>
#include <vector>

#include "core/employees/employees.h"
#include "core/frame/session.h"
#include "core/handover/conflict_search.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/startup.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/field_write.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvemployees {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

constexpr int kBrowseOpens = 1045, kBrowseCloses = 1046;  // to the frame

// The status the list shows ("Vis"): "A" active, "P" passive.
thread_local std::string* shownStatus = nullptr;

// A user of the lower access level: the own employee only, in either order, for the page and the
// thumb alike (a range of the number order on the user's number).
bool restricted() { return rvframe::LOGNIVA == 1; }

BrowseTab ordered(const char* caption, const char* key, const char* locatorField, Stops stops, const char* tip) {
    BrowseTab t(caption, key, Locator::Search, stops);
    t.locatorField = locatorField;
    t.locatorTip = tip;
    BrowseTab own("", "ANS:ANSATT_KEY", Locator::Search, Stops::Fixed);
    own.locatorField = "ANS:ANSATTNR";
    own.locatorTip = tip;
    own.rangeField = "ANS:ANSATTNR";
    own.rangeValue = [] { return std::to_string(static_cast<long>(GLO.LogAns)); };
    t.variants = {own};
    return t;
}

// The highlighted employee as stored now, with its object; false when there is none.
bool rereadRow() {
    if (ANS.ANSATTNR == 0) return false;
    const bool found = ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0;
    OBJ.ID = ANS.OBJ_ID;
    readOrClear(Objekt, Objekt_Fields::IDKey);
    return found;
}


}  // namespace

const BrowseDecl& employeeBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(ANSKART, "TBLANSATT", "Personaloversikt....");
        b.rows = 15;
        b.joins = {{Objekt, "OBJ:IDKey", {{0, "ANS:OBJ_ID"}}, false}};
        b.tabs = {ordered("Navn", "ANS:KORTNVN_KEY", "ANS:ANSKORTNVN", Stops::Text, "Sort./søkenavn"),
                  ordered("Nr", "ANS:ANSATT_KEY", "ANS:ANSATTNR", Stops::Number, "Ansatt nummer (ID)")};
        b.variant = [](int) { return restricted() ? 1 : 0; };
        b.columns = {{"", "", "@s1", 10, Align::Left, [] { return std::string(); }},
                     {"ANS:ANSATTNR", "Nr", "@n_4", 24, Align::Right},
                     {"ANS:ANSATTNAVN", "Navn", "@s40", 120},
                     {"ANS:INIT", "Init", "@s5", 24},
                     {"ANS:ANSTLF", "Telefon", "@s20", 60},
                     {"ANS:ANSMOB", "Mobiltlf.", "@s20", 60},
                     {"ANS:ANSEMAIL", "E-post", "@s60", 100},
                     {"ANS:ANSADR1", "Postadresse", "@s40", 100},
                     {"ANS:ANSADR3", "Postadresse2", "@s40", 100},
                     {"ANS:ANSPOSTNR", "Postnr", "@s10", 30},
                     {"ANS:ANSPOSTSTED", "Poststed", "@s35", 80},
                     {"ANS:ANSADR2", "Besøksadresse", "@s40", 100},
                     {"ANS:ANSKORTNVN", "Sort./Søk", "@s15", 50}};
        b.fixedColumns = 4;
        b.icons = {"kontakt.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = rv::Dec(OBJ.ID).isZero() ? 0 : 1; };
        // "Vis": a blank status shows under neither choice.
        b.where = "\"ANSAKTIV\" = ?";
        b.whereParams = [] { return std::vector<SqlValue>{shownStatus ? *shownStatus : std::string("A")}; };
        b.newTip = "Legger til en ny ansatt";
        b.openTip = "Vis/endre opplysninger om ansatt";
        b.deleteTip = "Sletter  markert ansatt";
        b.navigate = true;
        // A new employee has no number yet, also in the own-employee range.
        b.primeNew = [] { ANS.ANSATTNR = 0; };
        b.alsoOpens = {Tansatt};
        return b;
    }();
    return d;
}

namespace {

// The window's own controls and what they do.
struct EmployeeBrowse {
    std::string status = "A";
    rv::ui::Option* shows = nullptr;
    Button *object = nullptr, *newObject = nullptr, *conflict = nullptr, *mail = nullptr, *envelope = nullptr, *budget = nullptr,
           *hours = nullptr;

    void declare(Container& where) {
        Container& row = where.group("").sideBySide();
        object = &row.button("&Objekt");
        object->setTip("Gå til personens navnekort");
        newObject = &row.button("N&ytt objekt");
        newObject->setTip("Opprett personen som objekt/navnekort");
        conflict = &row.button("Konfl&ikt");
        conflict->setTip("Konflikt-/duplikatsøk");
        mail = &row.button("");
        mail->setIcon("email.ico").setTip("Send e-post");
        envelope = &row.button("");
        envelope->setIcon("konvolutt.ico").setTip("Skriv konvolutt");
        budget = &row.button("");
        budget->setIcon("budsjett.ico").setTip("Budsjett");
        hours = &row.button("");
        hours->setIcon("timer.ico").setTip("Disponible timer");
        shows = &addChoices(where.option("Vis", status), {{"Aktive", "A"}, {"Passive", "P"}});
    }

    void rowShown(int rows) {
        mail->enable(rows > 0 && !ANS.ANSEMAIL.blank());
        showObjectButtons(*object, *newObject, rows > 0 && ANS.ANSATTNR != 0, rv::Dec(OBJ.ID));
    }

    bool event(const Event& e) {
        if (e.accepted(*shows)) return true;
        if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
        const rv::ui::Control* c = e.control();
        if (c == object) return openObject();
        if (c == newObject) return makeObject();
        if (c == conflict) return searchConflicts();
        if (c == mail) return writeMail();
        if (c == envelope) return printEnvelope();
        if (c == budget) return openBudget();
        if (c == hours) return openHours();
        return false;
    }

    bool openObject() {
        if (!rereadRow()) return true;
        GlobalRequest = 2;
        rvint::callByName("UPDOBJEKT");
        return true;
    }

    // The new object's form, handed the employee as values its thread takes when it starts.
    bool makeObject() {
        if (rereadRow()) rvhandover::startNewObject("AN", ANS.ANSATTNR, kThreadStack);
        return true;
    }

    // A search that ran to its end writes its stamp alone over the employee as stored.
    bool searchConflicts() {
        if (!rereadRow()) return true;
        if (rvhandover::searchConflicts("AN")) rvhandover::storeConflictCheck("AN");
        return true;
    }

    bool writeMail() {
        if (!rereadRow()) return false;
        if (ANS.ANSEMAIL.blank()) {
            rv::ui::message("E-post adresse er ikke angitt. ", "MELDING", Icon::Information);
            return false;
        }
        rvhandover::NewMail m;
        m.recipient = rv::Dec(OBJ.ID);
        m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
        rvhandover::startNewMail(m);
        // Without the mail editor the hand-over written for it is not left behind.
        // direct write: the hand-over INI is the user's temporary file
        if (m.mailLibrary && !rv::findProcedure("EDITMAILWIN")) std::remove(GLO.UserTmpINI.clip().c_str());
        rereadRow();
        return m.mailLibrary;
    }

    bool printEnvelope() {
        if (!rereadRow()) return true;
        const long employee = ANS.ANSATTNR;
        rvint::startByName("RAPKONV1", [employee] { rvframe::GLO_Ansatt = employee; }, kThreadStack);
        return true;
    }

    // The budget lines of the employee; without the budget library the hand-over is cleared.
    bool openBudget() {
        GLO.TMP_ID_1 = 0;
        GLO.TMP_ID = ANS.ANSATTNR;
        if (ANS.ANSATTNR == 0) return false;
        rereadRow();
        if (!rvint::callByName("TBLBUDLIN")) GLO.TMP_ID = 0;
        return true;
    }

    bool openHours() {
        rereadRow();
        rvint::startByName("TBLDISTIM", {}, kThreadStack);
        return true;
    }
};

}  // namespace

void TBLANSATT() {
    EmployeeBrowse s;
    std::string* outer = shownStatus;
    shownStatus = &s.status;
    rv::ui::postEvent(GLO.MainThreadNo, kBrowseOpens);

    BrowseDecl b = employeeBrowse();
    // The card, after the start-up check of the highlighted employee's mail accounts (a new card
    // has no employee yet).
    b.form = [] {
        if (GlobalRequest != 1) {
            const int request = GlobalRequest;
            rvlookup::CHECKUSERSTARTUP(ANS.ANSATTNR);
            GlobalRequest = request;
        }
        UPDANSATT();
    };
    b.declare = [&s](Container& where) { s.declare(where); };
    b.rowShown = [&s](int rows) { s.rowShown(rows); };
    b.event = [&s](const Event& e) { return s.event(e); };
    runBrowse(b);
    shownStatus = outer;
    rv::ui::postEvent(GLO.MainThreadNo, kBrowseCloses);
}

}  // namespace rvemployees
