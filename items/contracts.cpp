// The contracts: the contract form with its numbering, and the contracts register with the items
// of the highlighted contract. A contract is new until its first save, then saved without number,
// then numbered (its terms locked). Its id and its number are the highest + 1, both drawn inside the
// save's write transaction, so that two stations saving at once never get one number; a write that
// fails and is tried again draws them again. Nothing deletes a contract.

#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "items/items.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvitems {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// Tail of the questions check() asks before a number is given to a contract with an empty field.
// The field's name goes in front, so the leading space is needed: "Oppgjørsdato" gives
// "Oppgjørsdato er ikke angitt. Vil du likevel tildele kontraktsnr?".
constexpr const char* kNumberQuestion = " er ikke angitt. Vil du likevel tildele kontraktsnr?";

// The highest value of a key's first field + 1, at least 1, read through ITK_Vis (inside the
// save's transaction).
long nextOf(int key, const rv::Long& field) {
    rv::storage::Table& t = ITK_Vis.table();
    // Starts from the end of the key and steps back once, which reads the record with the highest
    // value. If either call returns something other than 0, as when there is no record to step
    // back to, the count starts at 1.
    if (t.set(key) != 0 || t.previous() != 0) return 1;
    // The parameter refers into the ITK1 buffer, which previous() has just filled, so it must be
    // read after that call and not before. The caller has to pass the field that leads the given
    // key: ITK1.ID with IDKey, ITK1.NR with NrKey.
    const long highest = field;
    // A highest value of 117 gives 118. A highest value of 0, as when no saved contract has a
    // number yet, gives 1, and so does a negative one.
    return highest < 1 ? 1 : highest + 1;
}

rv::Dec nextContractId() { return rv::Dec(nextOf(ITKON_Fields::IDKey, ITK1.ID)); }

// Another contract holding the number.
bool numberHeldByOther(long number) {
    rv::storage::Table& t = ITK_Vis.table();
    // The search value goes into ITK1 and the records found are read there too, so the contract
    // being saved, in ITK, is left alone.
    ITK1.NR = number;
    if (t.setFrom(ITKON_Fields::NrKey) != 0) return false;
    // Records with the same number lie together in this key, so the loop ends at the first
    // different number. The contract's own stored record may be among them and is passed over by
    // its id.
    while (t.next() == 0 && ITK1.NR == number)
        if (ITK1.ID != ITK.ID) return true;
    return false;
}

void plain(const std::string& text) { message(text, "MELDING", Icon::Information, button::Ok); }
bool asked(const std::string& text) {
    // No is the default button, and an answer other than Yes counts as no, so a question closed in
    // some other way changes nothing.
    return message(text, "MELDING", Icon::Exclamation, button::Yes | button::No, button::No) == button::Yes;
}

// Tells whether at least one item is linked to the contract, by reading the first link at or after
// its id and comparing the id. With links for contracts 4 and 9, asking for 7 reads a link of 9
// and gives false. An id of 0 gives false without a read.
bool hasLinks(long contract) {
    if (contract == 0) return false;
    rv::storage::Table& t = ITOPP.table();
    // The ITOPP buffer is shared with the rest of the program, so its content is kept here and put
    // back before the return. The clearing in between stops leftover field values from taking part
    // in the search.
    const RecordImage kept = RecordImage::of(t);
    t.clearRecord();
    ITO.ITK_ID = contract;
    const bool any = t.setFrom(ITOPP_Fields::ITK_IDKey) == 0 && t.next() == 0 && ITO.ITK_ID == contract;
    kept.restore(t);
    return any;
}

// What one run of the form needs besides the record, which itself stays in the global ITK buffer.
// UPDATEITKON makes one for each call and ties its methods to the form's hooks by reference, so it
// has to live until runForm returns.
struct ContractForm {
    rv::Dec customer, assignment;  // the caller's context of a new contract
    FormWindow* fw = nullptr;
    long setNr = 0;  // "Tildel kontraktsnr"
    // Separates a number drawn by a save that did not go through, which must be drawn again, from
    // one the contract already had when the form opened, which must never change.
    bool drawn = false;  // the number in the buffer was drawn by a save of this form
    std::string kunNavn, oppNavn, sNavn, bNavn;
    Button* assignmentButton = nullptr;
    // A party's row: its name, "...", the customer's own object and the removal.
    struct PartyButtons {
        Button *choose = nullptr, *fromCustomer = nullptr, *clear = nullptr;
    } seller, buyer;
    Button *startCalendar = nullptr, *contractCalendar = nullptr, *settlementCalendar = nullptr;
    Field *startDate = nullptr, *contractDate = nullptr, *settlementDate = nullptr;
    DropList* responsible = nullptr;

    void prime() {
        // The customer and the assignment come as decimals from the caller. Both are 0 when the
        // form was called without a context; the assignment must then be chosen before check()
        // lets the save through.
        ITK.KUNNR = static_cast<long>(customer.toInt());
        ITK.OPPNR = assignment;
        ITK.ANSVNR = GLO.LogAns;
        ITK.STARTDATE = rv::today();
        ITK.STATUS = 1;
    }

    // Fills the four names shown beside the ids. The first two are emptied beforehand, so a failed
    // lookup shows a blank and not the name of an earlier choice. The customer's name is only
    // looked up when there is an assignment.
    void readNames() {
        kunNavn.clear();
        oppNavn.clear();
        if (!rv::Dec(ITK.OPPNR).isZero()) {
            OPP1.OPPDRAGNR = ITK.OPPNR;
            if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) oppNavn = OPP1.OPPDRAGTXT.clip();
            KUN1.KUNDENUMMER = ITK.KUNNR;
            if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) kunNavn = KUN1.KUNDENAVN.clip();
        }
        sNavn = objectName(rv::Dec(ITK.S_OBJ_ID));
        bNavn = objectName(rv::Dec(ITK.B_OBJ_ID));
    }

    bool started(int) {
        readNames();
        return true;
    }

    void declare(FormWindow& f) {
        fw = &f;
        Window& w = f.window();
        w.setSize(300, 260);
        // Taken once, when the window is built: a number given by this form's own save does not
        // lock the controls already on the screen.
        const bool numbered = ITK.NR != 0;
        Container& top = w.group("");
        top.prompt(rv::shownTerm(GLO.Beoppdrag));
        f.own(top.entry(ITK.OPPNR, "@n_10").setReadOnly());
        assignmentButton = &top.button("...");
        // An assignment that is already set, by the caller or in the stored contract, cannot be
        // swapped here: the button that chooses one is only shown while there is none.
        if (!rv::Dec(ITK.OPPNR).isZero()) assignmentButton->hide();
        top.entry(kunNavn, "@s40").setReadOnly();
        top.entry(oppNavn, "@s40").setReadOnly();
        top.prompt("Ansvarlig:");
        responsible = &top.dropList(ITK.ANSVNR);
        responsible->setDropRows(15);
        f.own(*responsible);

        Container& parties = w.group("");
        // Builds the same row for both parties and hands back its three buttons through the
        // reference, so that partyEvent() can later tell the seller's buttons from the buyer's.
        auto partyRow = [&](const char* prompt, std::string& name, PartyButtons& b) {
            parties.prompt(prompt);
            parties.entry(name, "@s40").setReadOnly();
            b.choose = &parties.button("...");
            b.fromCustomer = &parties.button("");
            b.fromCustomer->setIcon("kunde1.ico").setTip("Hent fra kunde");
            b.clear = &parties.button("");
            b.clear->setIcon("cancel1.ico").setTip("Fjern kobling");
        };
        partyRow("Selger/utleier:", sNavn, seller);
        partyRow("Kjøper/leier:", bNavn, buyer);

        Container& terms = w.group("");
        terms.prompt("Startdato:");
        startDate = &f.entry(terms, "ITK:STARTDATE", "@d6.B");
        startCalendar = &terms.button("");
        startCalendar->setIcon("kalender.ico").setTip("Kalender");
        Option& status = terms.option("", ITK.STATUS);
        addChoices(status, {{"Aktiv", "1"}, {"Passiv", "2"}});
        f.own(status);
        if (!numbered) {
            // Only a contract without a number gets this box. For a numbered one setNr therefore
            // stays 0, which turns off the numbering checks in check() and the drawing in
            // numberInside().
            terms.check("Tildel kontraktsnr", setNr).values("1", "0");
        } else {
            terms.prompt("Kontraktsnr:");
            terms.entry(ITK.NR, "@n_10").setReadOnly();
        }
        terms.prompt("Kontraktsdato:");
        contractDate = &f.entry(terms, "ITK:KONDATE", "@d6.B");
        contractCalendar = &terms.button("");
        contractCalendar->setIcon("kalender.ico").setTip("Kalender");
        terms.prompt("Oppgjørsdato:");
        settlementDate = &f.entry(terms, "ITK:PDATE", "@d6.B");
        settlementCalendar = &terms.button("");
        settlementCalendar->setIcon("kalender.ico").setTip("Kalender");
        terms.prompt("Kjøpesum/leie:");
        Field& price = f.entry(terms, "ITK:BELOP", "@n-15`2");
        terms.prompt("Prov. debet:");
        Field& debit = f.entry(terms, "ITK:PROVD", "@n-13`2");
        terms.prompt("Prov. kredit:");
        Field& credit = f.entry(terms, "ITK:PROVK", "@n-13`2");
        terms.prompt("Notat:");
        f.entry(terms, "ITK:Notat", "");
        if (numbered) {
            // The terms are locked; the status and the note stay open.
            for (Control* c : std::vector<Control*>{responsible, startDate, contractDate, settlementDate, &price, &debit, &credit})
                c->disable();
            // The party and calendar buttons write to the record directly, past the disabled
            // entries, so they have to be hidden as well for the terms to stay locked.
            for (Control* c : std::vector<Control*>{seller.choose, seller.fromCustomer, seller.clear, buyer.choose, buyer.fromCustomer,
                                                    buyer.clear, startCalendar, contractCalendar, settlementCalendar})
                c->hide();
        }
    }

    // The active employees by short name; the responsible one chosen.
    void opened(FormWindow& f) {
        std::vector<Employee> staff;
        if (!readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, staff)) {
            f.close();
            return;
        }
        // The rows show the name, but the value stored in ITK.ANSVNR is the employee's number as
        // text. The list is emptied first so that it holds only what was just read.
        responsible->clearRows();
        for (const Employee& e : staff) responsible->row({e.name}, std::to_string(e.number));
        if (!assignmentButton->hidden()) f.focus(*assignmentButton);
        f.window().display();
    }

    void shown() {
        readNames();
        fw->window().display();
    }

    void chooseAssignment() {
        // The present assignment is placed in the buffer before the selection window is called by
        // name, and the choice is read back from the same buffer.
        OPP1.OPPDRAGNR = ITK.OPPNR;
        const bool chosen = rvint::selectByName("SELECTOPPWIN");
        fw->restoreRequest();
        if (chosen) {
            // Number and customer are taken from the same chosen record, so that the contract
            // never pairs an assignment with the customer of another one. Without a choice both
            // stay as they were.
            ITK.OPPNR = OPP1.OPPDRAGNR;
            ITK.KUNNR = OPP1.OPPDRKND;
        }
        shown();
    }

    void chooseParty(rv::Dec& id) {
        OBJ2.ID = id;
        const bool chosen = rvint::selectByName("SELECTOBJ2");
        fw->restoreRequest();
        // Only the copy held by withParty() changes here; the contract's own field is written
        // after this returns.
        if (chosen) id = rv::Dec(OBJ2.ID);
        shown();
    }

    void partyFromCustomer(rv::Dec& id) {
        // Nothing happens, and no message is given, when the contract has no customer, when the
        // customer is not found or when the customer has no object of its own. The party chosen
        // earlier then stays.
        if (ITK.KUNNR == 0) return;
        KUN1.KUNDENUMMER = ITK.KUNNR;
        if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) != 0 || rv::Dec(KUN1.OBJ_ID).isZero()) return;
        id = rv::Dec(KUN1.OBJ_ID);
        shown();
    }

    void clearParty(rv::Dec& id, const char* question) {
        if (!asked(question)) return;
        id = rv::Dec(0);
        shown();
    }

    // The calendar from the date (0 when empty): its choice replaces it; left without one, the date
    // stays as it was.
    void pickDate(rv::Long& date, Field& field) {
        // GLO.RetVal carries the date both ways: the calendar is called with the present one in
        // it, and its choice is read from the same place.
        GLO.RetVal = date;
        if (rvint::callByName("KALENDER")) date = GLO.RetVal;
        fw->window().display();
        fw->focus(field);
    }

    void event(FormWindow&, const Event& e) {
        // A click matches at most one branch. partyEvent() does its work while it is being tested
        // as a condition, so its order in the chain matters only in that a handled event stops
        // there.
        if (e.accepted(*assignmentButton)) chooseAssignment();
        else if (partyEvent(e, seller, ITK.S_OBJ_ID, " Vil du fjerne kobling til selger/utleier?")) return;
        else if (partyEvent(e, buyer, ITK.B_OBJ_ID, " Vil du fjerne kobling til kjøper/leier?")) return;
        else if (e.accepted(*startCalendar)) pickDate(ITK.STARTDATE, *startDate);
        else if (e.accepted(*contractCalendar)) pickDate(ITK.KONDATE, *contractDate);
        else if (e.accepted(*settlementCalendar)) pickDate(ITK.PDATE, *settlementDate);
    }

    // A party's three buttons: true when the event was one of them.
    template <class Field>
    bool partyEvent(const Event& e, const PartyButtons& b, Field& field, const char* removal) {
        if (e.accepted(*b.choose)) withParty(field, [&](rv::Dec& id) { chooseParty(id); });
        else if (e.accepted(*b.fromCustomer)) withParty(field, [&](rv::Dec& id) { partyFromCustomer(id); });
        else if (e.accepted(*b.clear)) withParty(field, [&](rv::Dec& id) { clearParty(id, removal); });
        else return false;
        return true;
    }

    template <class Field, class Work>
    void withParty(Field& field, Work&& work) {
        // The work is done on a decimal copy, so the same code serves both party fields whatever
        // their type. The field is written only if the value differs, and the names are then read
        // again, because the earlier display inside the work still saw the old id.
        rv::Dec id(field);
        work(id);
        if (id != rv::Dec(field)) {
            field = id;
            shown();
        }
    }

    // The checks of "&OK" in their order; "" when the save may go on.
    std::string check() {
        if (!rv::Dec(ITK.OPPNR).isZero()) {
            OPP1.OPPDRAGNR = ITK.OPPNR;
            // The assignment may no longer be found, so it is looked up again at each save. If it
            // is missing, another must be chosen at once; leaving the list without a choice stops
            // the save.
            if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) {
                const bool chosen = rvint::selectByName("SELECTOPPWIN");
                fw->restoreRequest();
                if (!chosen) return "ITK:OPPNR";
                ITK.OPPNR = OPP1.OPPDRAGNR;
                ITK.KUNNR = OPP1.OPPDRKND;
                shown();
            }
        }
        // Tested apart from the block above and not as its else, so that it also covers a choice
        // that came back with number 0.
        if (rv::Dec(ITK.OPPNR).isZero()) {
            plain(rv::shownTerm(GLO.Beoppdrag) + " ikke angitt");
            fw->focus(*assignmentButton);
            return "ITK:OPPNR";
        }
        if (ITK.STARTDATE == 0) {
            plain("Startdato ikke angitt");
            return "ITK:STARTDATE";
        }
        // These demands apply only when this save is to give the number. The drawn flag keeps them
        // in force on a new try, when ITK.NR still holds the number from the failed one. Without a
        // number asked for, a contract may be saved with these fields empty.
        if (setNr == 1 && (ITK.NR == 0 || drawn)) {
            // The links hang on the contract's id, so a contract must have been saved once, and
            // had items linked to it, before it can be numbered.
            if (!hasLinks(ITK.ID)) {
                plain("Ingen gjenstander er koblet til kontrakten.|Kontraktsnr kan ikke tildeles.");
                return "ITK:STATUS";
            }
            if (rv::Dec(ITK.S_OBJ_ID).isZero()) {
                plain("Selger ikke angitt");
                fw->focus(*seller.choose);
                return "ITK:STATUS";
            }
            if (rv::Dec(ITK.B_OBJ_ID).isZero()) {
                plain("Kjøper ikke angitt");
                fw->focus(*buyer.choose);
                return "ITK:STATUS";
            }
            if (ITK.KONDATE == 0) {
                plain("Kontraktsdato ikke angitt");
                return "ITK:KONDATE";
            }
            // From here on an empty field is only asked about. A yes goes on to the next question,
            // a no returns the field's name and stops the save.
            if (ITK.PDATE == 0 && !asked(std::string("Oppgjørsdato") + kNumberQuestion)) return "ITK:PDATE";
            if (rv::Dec(ITK.BELOP).isZero() && !asked(std::string("Kjøpesum/leie") + kNumberQuestion)) return "ITK:BELOP";
            if (rv::Dec(ITK.PROVD).isZero() && !asked(std::string("Provisjon Debet") + kNumberQuestion)) return "ITK:PROVD";
            if (rv::Dec(ITK.PROVK).isZero() && !asked(std::string("Provisjon Kredit") + kNumberQuestion)) return "ITK:PROVK";
        }
        if (fw->request() == 1) {
            // The date and the employee of registration are set for a new contract only; later
            // changes leave them as they are.
            ITK.REGDATE = rv::today();
            ITK.REGBY = GLO.LogAns;
        }
        return {};
    }

    // Inside the write transaction: the number, the highest + 1, which no other contract holds
    // (looked for all the same, a number being the contract's for good).
    WriteRefusal numberInside() {
        // The way out for a save with no number asked for, and for a contract whose number was
        // there before. Only an empty number or one drawn by this form goes on.
        if (setNr != 1 || (ITK.NR != 0 && !drawn)) return {};
        ITK.KONBY = GLO.LogAns;
        // Runs anew for each attempt. If a first try draws 118 and fails, and another station then
        // saves 118, the next try reads 118 as the highest and draws 119.
        ITK.NR = nextOf(ITKON_Fields::NrKey, ITK1.NR);
        drawn = true;
        if (numberHeldByOther(ITK.NR))
            return {"Kontraktsnr " + std::to_string(ITK.NR) + " er allerede tildelt.", "ITK:STATUS", nullptr, Icon::Exclamation};
        return {};
    }
};

}  // namespace

const FormDecl& contractForm() {
    // Built at the first call and then shared, so it holds only what is the same for every run.
    // UPDATEITKON takes a copy before adding hooks that refer to its own state.
    static const FormDecl d = [] {
        FormDecl f(ITKON, "UPDATEITKON", "Ny", "Endre");
        f.freshId = {"ITK:ID", "ITK:IDKey", nextContractId};
        f.keys = {{"ITK:IDKey", "ITK:IDKey"}, {"ITK:OPPNrDescKey", "ITK:OPPNrDescKey"}};
        f.alsoOpens = {ITK_Vis, ITOPP, Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt};
        f.okText = "&OK";
        f.cancelText = "&Avbryt";
        f.askCancel = true;
        f.dittoKey = key::CtrlH;
        f.saveTransaction.insert = true;
        return f;
    }();
    return d;
}

void UPDATEITKON() {
    ContractForm state;
    state.customer = rv::Dec(GLO.TMP_ID);
    state.assignment = rv::Dec(GLO.TMP_ID_1);
    // The two globals are used up here: cleared at once, they cannot pass an old customer or
    // assignment on to a later call that sets none.
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    FormDecl f = contractForm();
    f.prime = [&] { state.prime(); };
    f.started = [&](int request) { return state.started(request); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    // A number asked for is a change of its own.
    f.alsoChanged = [&] { return state.setNr == 1 && (ITK.NR == 0 || state.drawn); };
    f.saveTransaction.check = [&] { return state.numberInside(); };
    // Where a write fails after the number is drawn (the tests' fault point): it is all rolled back.
    f.saveTransaction.alsoWrites = [] { return rv::faultAt("items.contract.write"); };
    runForm(f);
}

// ---- the contracts register -------------------------------------------------------------------

BrowseDecl contractList(const rv::Dec& assignment) {
    BrowseDecl b(ITKON, "BROWSEITKON", "Kontrakter - Alle");
    // Without an assignment the list runs over all contracts by descending id. With one it is
    // bound to that assignment, whose number is captured by value because the declaration outlives
    // this call.
    if (assignment.isZero()) {
        BrowseTab tab("", "ITK:IDDescKey", Locator::FirstChar, Stops::Number);
        tab.locatorField = "ITK:ID";
        b.tabs = {tab};
    } else {
        BrowseTab tab("", "ITK:OPPNrDescKey", Locator::FirstChar, Stops::Number);
        tab.rangeField = "ITK:OPPNR";
        tab.rangeValue = [assignment] { return assignment.toString(); };
        tab.locatorField = "ITK:ID";
        b.tabs = {tab};
    }
    b.joins = {{Oppdrag_Vis, "OPP1:OPPDRAG_KEY", {{0, "ITK:OPPNR"}}, false},
               {Tansatt, "TAN:ANSATT_KEY", {{0, "ITK:ANSVNR"}}, false}};
    const std::string term = rv::shownTerm(GLO.Beoppdrag);
    b.columns = {{"ITK:NR", "Nr", "@n_10B", 30, Align::Right},
                 {"ITK:STARTDATE", "Startdato", "@d6.B", 40, Align::Right},
                 {"ITK:KONDATE", "Kontr.dato", "@d6.B", 40, Align::Right},
                 {"", "Selger/utleier", "@s40", 80, Align::Left, [] { return objectName(rv::Dec(ITK.S_OBJ_ID)); }},
                 {"", "Kjøper/leier", "@s40", 80, Align::Left, [] { return objectName(rv::Dec(ITK.B_OBJ_ID)); }},
                 {"OPP1:OPPDRAGTXT", term, "@s40", 80},
                 {"ITK:OPPNR", "Nr " + term, "@n_10", 40, Align::Right},
                 {"TAN:ANSATTNAVN", "Ansvarlig", "@s40", 80},
                 {"ITK:BELOP", "Kjøpesum/leie", "@n-15`2B", 50, Align::Right},
                 {"ITK:PDATE", "Oppgjørsdato", "@d6.B", 40, Align::Right}};
    // Fields the rows need beyond the visible columns: the party ids feed the two computed name
    // columns, and ITK:ANSVNR the join to the employee.
    b.rowFields = {"ITK:ID", "ITK:ANSVNR", "ITK:S_OBJ_ID", "ITK:B_OBJ_ID", "ITK:KONDATE"};
    b.noSelect = true;
    b.deleteHidden = true;
    b.newTip = "Insert a Record";
    b.openTip = "Change the Record";
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett|-|~&Select" : "&Ny|~Å&pne|~&Slett|-|~&Select"); };
    b.form = UPDATEITKON;
    b.alsoOpens = {ITOPP, ITM_Vis, Kun_oppslag, Objekt_Vis};
    return b;
}

BrowseDecl contractLinks() {
    BrowseDecl b(ITOPP);
    b.name = "BROWSEITKON items";
    b.rows = 5;
    BrowseTab tab("", "ITO:ITK_IDKey", Locator::None, Stops::Fixed);
    tab.rangeField = "ITO:ITK_ID";
    // Read from the ITK buffer each time it is asked for, not captured, so that the list follows
    // the contract highlighted above it.
    tab.rangeValue = [] { return std::to_string(ITK.ID); };
    b.tabs = {tab};
    b.joins = {{ITM_Vis, "ITM1:IDKey", {{0, "ITO:ITM_ID"}}, false}};
    b.columns = {{"ITM1:NR", "Nr/ref", "@s20", 80}, {"ITM1:NAME", "Beskrivelse", "@s60", 160}};
    b.noSelect = true;
    // A link is only added or removed here, never edited.
    b.change = false;
    b.newCaption = "N&y";
    b.deleteCaption = "Sle&tt";
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "N&y|Sle&tt" : "N&y|~Sle&tt"); };
    b.form = UPDATEITOPP;
    return b;
}

void BROWSEITKON() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    // Copied into locals before the globals are cleared, because each opening of the contract form
    // from this window needs them again.
    const rv::Dec customer(GLO.TMP_ID), assignment(GLO.TMP_ID_1);
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    rvint::TableUse use{ITKON, ITM_Vis, ITOPP, Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt};
    if (!use.ok()) return;
    std::string caption = "Kontrakter - Alle";
    if (!customer.isZero()) {
        KUN1.KUNDENUMMER = static_cast<long>(customer.toInt());
        readOrClear(Kun_oppslag, Kun_oppslag_Record::KUNDENR_KEY);
        caption = "Kontrakter - " + KUN1.KUNDENAVN.clip();
        if (!assignment.isZero()) {
            OPP1.OPPDRAGNR = assignment;
            readOrClear(Oppdrag_Vis, Oppdrag_Vis_Record::OPPDRAG_KEY);
            caption += " / " + OPP1.OPPDRAGTXT.clip();
        }
    }
    // The lower list's form needs the upper list, which is built only after the window. The
    // pointer is captured by reference and set once that list exists.
    BrowseList* contracts = nullptr;
    BrowseDecl upper = contractList(assignment);
    upper.form = [&] {
        if (GlobalRequest == 3) {  // the Delete key: no contract is deleted, the page is read again
            GlobalResponse = 2;
            return;
        }
        // UPDATEITKON clears these two globals when it starts, so they are set again before each
        // call.
        GLO.TMP_ID = customer;
        GLO.TMP_ID_1 = assignment;
        UPDATEITKON();
    };
    BrowseDecl lower = contractLinks();
    lower.form = [&] {
        // Kept in a local because current() runs in between; the request is put back just before
        // UPDATEITOPP is called.
        const int request = GlobalRequest;
        GlobalResponse = 2;
        // The contract as stored now, watched for the write that follows.
        if (!contracts || !contracts->current()) return;
        // Numbering demands a contract date, so this also keeps the items of a numbered contract
        // from being unlinked in this list.
        if (request == 3 && ITK.KONDATE != 0) {
            plain("Kan ikke slettes, da kontraktsdato er angitt");
            return;
        }
        if (request == 1) {
            // A new link gets its contract here. The two globals carry the contract's id and its
            // assignment to UPDATEITOPP, unlike the call above, where the first one holds the
            // customer.
            ITO.ITK_ID = ITK.ID;
            GLO.TMP_ID = ITK.ID;
            GLO.TMP_ID_1 = ITK.OPPNR;
        }
        GlobalRequest = request;
        UPDATEITOPP();
    };
    Window w(caption);
    w.mdiChild();
    w.setSize(520, 300);
    BrowseList contractRows(upper, w, w.group(""));
    contracts = &contractRows;
    Button& report = w.button("");
    report.setIcon("report1.ico").setTip("Rapporter");
    w.prompt("Gjenstander");
    BrowseList linkRows(lower, w, w.group(""));
    // Both lists run in one loop. The handler returns true only for the report button, the one
    // event it deals with itself.
    runLists(w, {&contractRows, &linkRows}, [&](const Event& e) {
        if (!e.accepted(report)) return false;
        RAPITKONWIN();
        return true;
    });
    GlobalResponse = 2;
}

}  // namespace rvitems
