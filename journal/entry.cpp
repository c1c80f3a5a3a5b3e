// The new-entry form "Ny journalføring": one journal entry, and with "Henvendelse" its inquiry,
// added in one write transaction.

#include <string>
#include <tuple>

#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "journal/journal.h"
#include "journal/lists.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/disk.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvjournal {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// Shown to the user and also used as a marker: check() compares the context with it to see that no
// tie was found.
const char* const kNoTies = "Tilknytning ikke valgt";

// State of one run of newEntry. The choices gather in ties and reach the Journal record only when
// check() has passed; the control pointers are set in declare().
struct NewEntryForm {
    std::string subject, note;
    Ties ties;
    // Stays zero unless readContext falls back on the employee's own object; followObject uses it
    // to tell that default from a choice.
    rv::Dec ownObject;
    std::string context;
    rv::Byte useInquiry{};
    rv::Byte received{};
    std::string fromName, response;
    long previousMain = 0;
    // Zero until the form leaves with a completed insert, so zero also means nothing was saved.
    rv::Dec saved;

    Field* contextBox = nullptr;
    Field* date = nullptr;
    Field* time = nullptr;
    Field* subjectEntry = nullptr;
    Control* inquiryCheck = nullptr;
    Container* inquiry = nullptr;
    DropList* categories = nullptr;
    DropList* receivers = nullptr;
    DropList* media = nullptr;
    DropList* mainGroups = nullptr;
    DropList* subGroups = nullptr;
    MenuItem* chooseObject = nullptr;
    MenuItem* chooseAssignment = nullptr;
    MenuItem* chooseDocument = nullptr;
    Button* calendar = nullptr;
    Button* fromObject = nullptr;
    Button* fromCustomer = nullptr;

    // The context text is derived from ties and has to be rebuilt after every change to them.
    void rebuild() { context = journalContext(ties); }

    // "Fra:" follows the object unless it holds another object than the own (a choice).
    void followObject() {
        const rv::Dec from(JIC.FROMOBJ_ID);
        // With own object 12 and "Fra:" at 12, choosing object 40 moves "Fra:" to 40. Choosing 50
        // next leaves it at 40, which is neither zero nor the own object.
        if (from.isZero() || from == ownObject) JIC.FROMOBJ_ID = ties.object;
        showFrom();
    }
    // Has to follow each change of FROMOBJ_ID, since the name shown is a separate string.
    void showFrom() { fromName = objectName(rv::Dec(JIC.FROMOBJ_ID)); }

    // Step 3 of the opening: the caller's context, first match wins, each global used cleared.
    void readContext() {
        if (!rv::Dec(GLO.TMP_ID).isZero()) {
            ties.object = rv::Dec(GLO.TMP_ID);
            // Cleared so that the next new entry does not pick up the same object.
            GLO.TMP_ID = 0;
        } else if (!rv::Dec(GLO.TMP_ID_1).isZero() && !rv::Dec(GLO.TMP_ID_2).isZero()) {
            // Customer and assignment come as a pair and both must be set. The object is looked up
            // from the customer and may turn out to be zero.
            ties.customer = static_cast<long>(rv::Dec(GLO.TMP_ID_1).toInt());
            ties.assignment = rv::Dec(GLO.TMP_ID_2);
            GLO.TMP_ID_1 = 0;
            GLO.TMP_ID_2 = 0;
            ties.object = customerObject(ties.customer);
        } else {
            // Without a context from the caller, the entry is tied to the object of the logged-on
            // employee, provided the employee is found and has one.
            rvint::TableUse use{Tansatt};
            TAN.ANSATTNR = GLO.LogAns;
            if (Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0 && !rv::Dec(TAN.OBJ_ID).isZero())
                ties.object = ownObject = rv::Dec(TAN.OBJ_ID);
        }
        // One tie is enough to build the text.
        if (!ties.object.isZero() || ties.customer || !ties.assignment.isZero()) rebuild();
        else context = kNoTies;
    }

    // Fills both records before the form is shown. The inquiry gets its defaults even if it is not
    // ticked, since ticking it later only shows the fields.
    void prime() {
        JOU.DATO = rv::today();
        JOU.TID = rv::clockNow();
        JOU.EMNE = rv::firstCharacters(subject, 50);
        Journal_Record::Notat = rv::firstCharacters(note, 3000);
        // Has to come before FROMOBJ_ID is set below, which copies the object found here.
        readContext();
        Jouinc.table().clearRecord();
        Jouinc_Record::ReTXT = "";
        // 20 is the choice "Ønske/forslag" in declare().
        JIC.CALLTYPE = 20;
        JIC.RECEIVEDBY = GLO.LogAns;
        JIC.FROMOBJ_ID = ties.object;
        // Provisional: addInquiry() replaces it with the entry's date, which the user may change.
        JIC.FROMDATE = rv::today();
        JIC.PRIORITY = 5;
        showFrom();
    }

    // Fits the window to useInquiry and the assignment, so it is called after either changes.
    // Without an inquiry the width is 255, with one 525.
    void layOut(FormWindow& fw) {
        Window& w = fw.window();
        inquiry->hide(useInquiry == 0);
        w.setSize(useInquiry ? 525 : 255, 236);
        // A document can be chosen only for an inquiry with an assignment, because pickDocument
        // hands that assignment on.
        chooseDocument->hide(useInquiry == 0 || ties.assignment.isZero());
    }

    void declare(FormWindow& fw) {
        Window& w = fw.window();
        Menu& bar = w.menuBar();
        chooseObject = &bar.item("Velg O&bjekt...");
        chooseAssignment = &bar.item("&Velg " + GLO.Beoppdrag.clip() + "...");
        chooseDocument = &bar.item("Velg &Dokument...");
        Container& row = w.group("").sideBySide();
        Container& entry = row.group("");
        entry.prompt("Gjelder:");
        contextBox = &entry.textBox(context);
        contextBox->setReadOnly();
        entry.prompt("Dato:");
        date = &fw.entry(entry, "JOU:DATO", "@d6.b");
        calendar = &entry.button("...");
        calendar->setTip("Kalender");
        entry.prompt("Tid:");
        time = &fw.entry(entry, "JOU:TID", "@t1b");
        entry.prompt("Emne:");
        subjectEntry = &fw.entry(entry, "JOU:EMNE", "@s50");
        fw.entry(entry, "JOU:Notat", "");
        entry.prompt("Kategori:");
        categories = &entry.dropList(JOU.JKA_ID);
        fw.own(entry.check("&Privat", JOU.PRIVAT).values("1", " "));
        inquiryCheck = &entry.check("Henvendelse", useInquiry);
        // Shown only when the setting reads "1"; a missing one reads "0". With the box hidden
        // nothing sets useInquiry, so the entry is saved alone.
        if (rv::getIni("Default", "UseInquiries", "0", GLO.SystemINI.clip()) != "1") inquiryCheck->hide();

        inquiry = &row.group("Henvendelse");
        Option& type = inquiry->option("Type:", JIC.CALLTYPE);
        type.choice("Feil/reklamasjon", "10");
        type.choice("Ønske/forslag", "20");
        type.choice("Prospekt", "30");
        type.choice("Service", "40");
        inquiry->prompt("Fra:");
        inquiry->entry(fromName, "@s40").setReadOnly();
        fromObject = &inquiry->button("...");
        fromCustomer = &inquiry->button("");
        fromCustomer->setIcon("kunde2.ico");
        fromCustomer->setTip(rv::shownTerm(GLO.Bekunde));
        inquiry->entry(JIC.FROMTXT, "@s40");
        inquiry->prompt("Av:");
        receivers = &inquiry->dropList(JIC.RECEIVEDBY);
        inquiry->prompt("Via:");
        media = &inquiry->dropList(JIC.ENTRYMEDIUM);
        // The same helper builds these fields in the form for changing an entry, so both show the
        // same details.
        std::tie(mainGroups, subGroups) = declareInquiryDetails(*inquiry, response);
    }

    void opened(FormWindow& fw) {
        layOut(fw);
        previousMain = JIC.JIH_NR;
        // Categories are listed by name here, while the change form uses the id key. The first
        // list that fails skips the rest and closes the form.
        const bool filled = fillCategories(*categories, JouKat_Fields::JKA_Navn_Key) && fillReceivers(*receivers) &&
                            fillMain(*mainGroups) && fillSub(*subGroups, JIC.JIH_NR);
        // Stands outside the test: the form opens whatever comes of the media list.
        fillMedia(*media);
        if (!filled) return fw.close();
        fw.refresh(true);
        fw.focus(*contextBox);
    }

    void pickObject(FormWindow& fw) {
        if (rvint::selectByName("SELECTOBJEKT2")) {
            // Only the object is replaced; customer, assignment and document stay as chosen.
            ties.object = rv::Dec(OBJ2.ID);
            rebuild();
            followObject();
        }
        // Runs whether or not something was picked, because a called procedure can leave the
        // request globals changed, as UPD_JKA does.
        fw.restoreRequest();
    }

    void pickAssignment(FormWindow& fw) {
        if (rvint::selectByName("VELGOPPDRAG3")) {
            // A document picked earlier belongs to the former assignment, so it is dropped with
            // it.
            ties.document = rv::Dec();
            ties.assignment = rv::Dec(OPP.OPPDRAGNR);
            ties.customer = OPP.OPPDRKND;
            const rv::Dec own = customerObject(ties.customer);
            if (!ties.object.isZero()) {
                // Asked only when the customer has an object and it differs from the present one.
                // Object 5 against the customer's 9 asks, and Yes gives 9; a customer without an
                // object, or with 5 itself, leaves 5 alone. The employee's own object, set as a
                // default, counts as present too.
                if (!own.isZero() && own != ties.object) {
                    beep();
                    const std::string text = " Objektet " + objectName(ties.object) + " er allerede valgt." +
                                             "|Ønsker du å bruke " + customerName(ties.customer) + " som objekt?";
                    if (message(text, " MELDING", Icon::Exclamation, button::Yes | button::No, button::No) == button::Yes)
                        ties.object = own;
                }
            } else {
                // May be zero when the customer has no object; the assignment alone still counts
                // as a tie.
                ties.object = own;
            }
            rebuild();
            followObject();
            // The menu item for documents depends on the assignment just set.
            layOut(fw);
        }
        fw.restoreRequest();
    }

    void pickDocument(FormWindow& fw) {
        const std::string ini = GLO.UserTmpINI.clip();
        // direct write: the user's own hand-over INI, written anew for the procedure it is handed to; no row goes with it
        rv::disk::remove(ini);
        // The employee, customer and assignment are handed over through the INI, and the answer
        // comes back in GLO.TMP_ID.
        rv::putIni("SelectDOK", "ActiveANS", std::to_string(GLO.LogAns), ini);
        rv::putIni("SelectDOK", "ActiveKUN", std::to_string(ties.customer), ini);
        rv::putIni("SelectDOK", "ActiveOPP", ties.assignment.toString(), ini);
        // Zeroed first, so that an old value is not taken for an answer. If the procedure sets
        // nothing, the entry ends up without a document.
        GLO.TMP_ID = 0;
        rvint::callByName("SELECTDOKWIN1");
        ties.document = rv::Dec(GLO.TMP_ID);
        // Cleared again, or readContext would take the document number for an object when the next
        // new entry opens.
        GLO.TMP_ID = 0;
        rebuild();
        fw.restoreRequest();
    }

    void toggleInquiry(FormWindow& fw) {
        // An inquiry needs an assignment, so the tick is taken back and the user told; the refresh
        // at the end of event() shows the box empty again.
        if (useInquiry && ties.assignment.isZero()) {
            useInquiry = 0;
            message(rv::shownTerm(GLO.Beoppdrag) + " må velges", "MELDING", Icon::Information);
        } else if (!useInquiry && !ties.document.isZero()) {
            // Unticking drops the document as well, since the menu item to choose or change it
            // disappears.
            ties.document = rv::Dec();
            rebuild();
        }
        layOut(fw);
    }

    // Every branch that handles something ends in the refresh below; other events return before
    // it.
    void event(FormWindow& fw, const Event& e) {
        if (e.accepted(*chooseObject)) pickObject(fw);
        else if (e.accepted(*chooseAssignment)) pickAssignment(fw);
        else if (e.accepted(*chooseDocument)) pickDocument(fw);
        else if (e.accepted(*inquiryCheck)) toggleInquiry(fw);
        else if (e.accepted(*calendar)) {
            // The calendar takes its start date and gives its answer through the same global; when
            // the call returns false the date stays as it was.
            GLO.RetVal = JOU.DATO;
            if (rvint::callByName("CALENDAR")) JOU.DATO = GLO.RetVal;
        } else if (e.accepted(*fromObject)) {
            // The selection gets the present object to start from, and FROMOBJ_ID changes only
            // when a row is chosen.
            OBJ2.ID = JIC.FROMOBJ_ID;
            if (rvint::selectByName("SELECTOBJEKT2")) JIC.FROMOBJ_ID = OBJ2.ID;
            fw.restoreRequest();
            showFrom();
        } else if (e.accepted(*fromCustomer)) {
            const rv::Dec own = customerObject(ties.customer);
            // Without a customer, or when the customer has no object, the present choice stays.
            if (ties.customer && !own.isZero()) JIC.FROMOBJ_ID = own;
            showFrom();
        } else if (e.accepted(*mainGroups)) {
            if (JIC.JIH_NR != previousMain) {
                previousMain = JIC.JIH_NR;
                JIC.JIU_NR = 0;
                fillSub(*subGroups, JIC.JIH_NR);
            }
        } else {
            return;
        }
        fw.refresh(true);
    }

    // The four checks of OK, in their order.
    std::string check(FormWindow& fw) {
        // The employee's own object set on opening counts as a tie, so an entry can be saved
        // without choosing anything more.
        const bool tied = !ties.object.isZero() || ties.customer || !ties.assignment.isZero() || !ties.document.isZero();
        auto refuse = [&](const char* text, Control& where) {
            message(text, "MELDING", Icon::Information);
            fw.focus(where);
            return std::string("refused");
        };
        if (!tied || context == kNoTies) return refuse(" Tilknytning er ikke angitt", *contextBox);
        if (JOU.DATO == 0) return refuse(" Dato er ikke angitt", *date);
        if (JOU.TID == 0) return refuse(" Tid er ikke angitt", *time);
        if (JOU.EMNE.clip().empty()) return refuse(" Emne er ikke angitt", *subjectEntry);
        // Copied only after the four checks, so a refused OK leaves these fields of the record
        // untouched.
        JOU.OBJ_ID = ties.object;
        JOU.KUNDENR = ties.customer;
        JOU.OPPDRAGNR = ties.assignment;
        JOU.DOKNR = ties.document;
        // The change form compares this with the logged-on employee to decide who may edit or
        // delete the entry. The registration time is kept apart from the entry's own date and
        // time, which the user may set.
        JOU.REGAV = GLO.LogAns;
        JOU.REGDATO = rv::today();
        JOU.REGTID = rv::clockNow();
        // The check box knows "1" and a blank; anything else is brought to the blank, so the
        // stored field holds one of the two.
        if (JOU.PRIVAT.clip() != "1") JOU.PRIVAT = " ";
        return {};
    }

    // The inquiry, added with the entry inside its transaction.
    int addInquiry() {
        // Zero counts as success, so an entry without an inquiry is saved alone.
        if (!useInquiry) return 0;
        // Set here and not in prime(), because the entry's id has to be settled first.
        // readInquiry() later finds the inquiry by this shared id.
        JIC.ID = JOU.ID;
        JIC.FROMDATE = JOU.DATO;
        Jouinc_Record::ReTXT = rv::firstCharacters(response, 3000);
        // A failure here or in add() is returned to the saving transaction, which covers both
        // tables.
        if (const int e = rv::faultAt("journal.inquiry.add")) return e;
        return Jouinc.table().add();
    }
};

}  // namespace

// Runs the form once and returns the id of the entry saved, or zero when the user left without
// saving. Subject and note are suggestions the user can edit.
rv::Dec newEntry(const std::string& kind, const std::string& subject, const std::string& note) {
    (void)kind;  // "SMS" and the others make the same form
    NewEntryForm state;
    state.subject = subject;
    state.note = note;
    FormDecl f(Journal, "FRMJOURNAL", "Ny journalføring");
    f.mdiChild = false;
    f.freshId = {"JOU:ID", "JOU:JOU_ID_Key", {}};
    f.alsoOpens = {DOKFIL, JIHGRP, JIUGRP, JouKat, Jouinc, KUNKART, OPPDRAG, Objekt,
                   Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt, DOK_Oppslag};
    f.ditto = DittoScope::None;
    f.prime = [&] { state.prime(); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    // The check hook gets no window, so the refresh hook keeps it. opened() refreshes the form
    // before the user can press OK, so the pointer is set by then.
    FormWindow* window = nullptr;
    f.refreshed = [&](FormWindow& fw) { window = &fw; };
    f.check = [&] { return window ? state.check(*window) : std::string(); };
    // Puts the inquiry's table into the transaction that adds the entry, which addInquiry() relies
    // on.
    f.saveTransaction.tables = {Jouinc};
    f.saveTransaction.alsoAdds = [&] { return state.addInquiry(); };
    f.leaving = [&](int request, bool completed) {
        // The id is kept only for a completed insert; a cancelled form leaves saved at zero.
        if (request == 1 && completed) state.saved = rv::Dec(JOU.ID);
    };
    rvint::TableUse use{Journal, Jouinc};
    // Emptied before the form starts, so nothing from the entry last read shows up in the new one;
    // prime() then sets the defaults.
    Journal.table().clearRecord();
    Journal_Record::Notat = "";
    // Request 1 makes runForm insert; it is reset afterwards so that a later procedure does not
    // find it still set.
    GlobalRequest = 1;
    runForm(f);
    GlobalRequest = 0;
    if (!state.saved.isZero()) {
        // The caller also gets the result through the globals, the id together with the mark
        // "JOUOK". Both are set only when an entry was saved.
        GLO.TMP_ID = state.saved;
        GLO.TMP_S5_1 = "JOUOK";
    }
    return state.saved;
}


}  // namespace rvjournal
