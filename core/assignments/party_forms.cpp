// The forms of an assignment's parties (UPDTILKUNDE) and counterparties (UPDMOTPART), and the
// choice of a counterparty or its lawyer as a new document's recipient (MOTPART_MOTTAKWIN).

#include <climits>
#include <string>

#include "core/assignments/assignments.h"
#include "core/frame/session.h"
#include "core/handover/conflict_search.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

// A selection of another table's buffer for a look-up over an alias: the selection starts at the
// alias's value and leaves its choice there; the selection's own buffer is as it was (the calling
// form shows it).
template <class Copy>
void selectInto(rv::storage::TableRef own, const char* name, Copy copy) {
    // The image is taken before copy(true), which overwrites a field of the own buffer with the
    // alias's value. Taken later, it would keep that value and the calling form would show it
    // after the selection.
    const RecordImage kept = RecordImage::of(own.table());
    copy(true);
    // A false answer from selectByName counts as no choice: the response becomes 2, and the alias
    // keeps the value it had.
    if (!rvint::selectByName(name)) GlobalResponse = 2;
    const int answer = GlobalResponse;
    // The choice is copied out while the own buffer still holds it; the restore on the next line
    // overwrites that buffer.
    if (answer == 1) copy(false);
    kept.restore(own.table());
    // The response is set again last, since callers such as chooseCustomer read GlobalResponse
    // after the look-up to learn whether something was chosen.
    GlobalResponse = answer;
}

// Whether another row of the same parent is the main one, and how many rows the parent has, read
// through an alias in its parent order.
template <class Each>
void siblings(rv::storage::TableRef alias, int key, Each each) {
    // The caller puts the parent's number in the alias buffer before calling, as setFrom starts
    // the walk from what the buffer holds. Nothing here stops at the end of the parent: each()
    // must answer false on the first row of another parent, or the walk runs on to the end of the
    // table.
    rvint::TableUse use{alias};
    rv::storage::Table& t = alias.table();
    t.setFrom(key);
    while (t.next() == 0 && each()) {
    }
}

const char* kMainPartyTip = "Part som legges inn først  får status hovedpart ved opprettelse.\nDette kan endres.\nHovedpart har egne malfelt.";
const char* kMainCounterTip =
    "Motpart som legges inn først  får status hovedmotpart ved opprettelse.\nDette kan endres.\nHovedmotpart har egne malfelt.";

}  // namespace

// ---- UPDTILKUNDE ---------------------------------------------------------------------------------

bool assignmentFitsParty(const Dec& assignment) { return assignment <= Dec(static_cast<long long>(INT32_MAX)); }

// Built once and shared, so it holds only what is the same for each opening. UPDTILKUNDE takes a
// copy and adds the handlers that refer to its own local variables; put in the shared declaration,
// they would refer to variables that are gone after the first call.
const FormDecl& partyForm() {
    static const FormDecl d = [] {
        FormDecl f(TILKUNDE, "UPDTILKUNDE", "Ny", "Endre");
        f.lookups = {{"TIL:KUNDENUMMER", Kun_oppslag, "KUN1:KUNDENR_KEY", "KUN1:KUNDENUMMER",
                      [] {
                          // The flag tells the direction: true before the selection, from the
                          // alias to the selection's own buffer, and false after a choice, the
                          // other way.
                          selectInto(KUNKART, "SELECTKUNDE", [](bool in) {
                              if (in) KUN.KUNDENUMMER = KUN1.KUNDENUMMER;
                              else KUN1.KUNDENUMMER = KUN.KUNDENUMMER;
                          });
                      },
                      {{"KUN1:KUNDENAVN", "@s40"}}},
                     {"TIL:ANSVNR", Tansatt, "TAN:ANSATT_KEY", "TAN:ANSATTNR",
                      [] {
                          selectInto(ANSKART, "VELGANSATT1", [](bool in) {
                              if (in) ANS.ANSATTNR = TAN.ANSATTNR;
                              else TAN.ANSATTNR = ANS.ANSATTNR;
                          });
                      },
                      {{"TAN:ANSATTNAVN", "@s40"}}}};
        // The customer look-up must stay first in the list: the button here, and the select and
        // after of UPDTILKUNDE, reach it by index 0.
        f.lookups[0].button = true;
        f.keys = {{"TIL:Key_Tilkunde_unik", "TIL:Key_Tilkunde_unik"}};
        f.freshId = {"TIL:ID", "TIL:TIL_IDKey", {}};
        f.addFailFocus = "TIL:KUNDENUMMER";
        // TIL_Oppslag is the alias the start reads the assignment's other parties through; KUNKART
        // and ANSKART are the tables whose buffers the two selections borrow.
        f.alsoOpens = {TIL_Oppslag, KUNKART, ANSKART};
        return f;
    }();
    return d;
}

// The handlers work together through the local variables here: the start sets otherMain, the
// declaration fills the control pointers, and the opening and the events use both. They are
// captured by reference, so they must live until runForm returns.
void UPDTILKUNDE() {
    Control* main = nullptr;
    Control* customerEntry = nullptr;
    bool otherMain = false;
    // The customer selection opens when the customer entry is entered while its number names no
    // customer; not again when the focus comes back to the entry from that selection.
    bool selectionShown = false;
    FormDecl f = partyForm();
    // The test reads through the alias, so the KUNKART buffer is left alone. Number 0 names no
    // customer and is answered without a read.
    auto customerNamed = [] {
        if (TIL.KUNDENUMMER == 0) return false;
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = TIL.KUNDENUMMER;
        return Kun_oppslag.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
    };
    auto chooseCustomer = [&](FormWindow& fw) {
        // Set before the selection opens, so that the focus returning to the entry afterwards does
        // not open it a second time.
        selectionShown = true;
        // With the alias cleared, the selection starts without a customer instead of at the one
        // last looked up.
        Kun_oppslag.table().clearRecord();
        GlobalRequest = 4;
        f.lookups[0].select();
        // Without a choice TIL.KUNDENUMMER stays as it was. The request is shared between forms,
        // so this form's own is put back afterwards in either case.
        if (GlobalResponse == 1) TIL.KUNDENUMMER = KUN1.KUNDENUMMER;
        GlobalRequest = 0;
        fw.restoreRequest();
        fw.refresh();
    };
    // After a choice by the button the focus goes on to OK; a look-up that came from the typed
    // number leaves the focus where it is.
    f.lookups[0].after = [](FormWindow& fw, bool fromButton) {
        if (fromButton && fw.okButton()) fw.focus(*fw.okButton());
    };
    // A new party is of the assignment the calling form shows, when its number fits the party's.
    f.prime = [] {
        // The range is tested before the number is narrowed. 2147483647 is the highest that is
        // taken over; 2147483648 is left out here, and the start of the form then refuses the new
        // party with a message.
        if (assignmentFitsParty(Dec(OPP.OPPDRAGNR))) TIL.OPPDRAGNR = static_cast<long>(Dec(OPP.OPPDRAGNR).toInt());
    };
    f.started = [&](int request) {
        if (request == 1 && !assignmentFitsParty(Dec(OPP.OPPDRAGNR))) {
            rv::ui::message(" Oppdragsnr. " + Dec(OPP.OPPDRAGNR).toString() + " er for stort for registeret over parter.| Parten kan ikke legges til.",
                            "MELDING", Icon::Exclamation);
            return false;
        }
        // The count serves only to tell none from some, so the walk may stop at the first other
        // main party. For example, with customers 7 (main) and 9 on the assignment, opening 9
        // meets row 7, sets otherMain and stops.
        int count = 0;
        const long assignment = TIL.OPPDRAGNR, customer = TIL.KUNDENUMMER;
        TIL1.OPPDRAGNR = assignment;
        siblings(TIL_Oppslag, TILKUNDE_Fields::Key_Oppdrag, [&] {
            if (TIL1.OPPDRAGNR != assignment) return false;
            ++count;
            // The form's own row is known by its customer number, so a main party does not count
            // as another main one to itself.
            if (TIL1.HOVED == "1" && TIL1.KUNDENUMMER != customer) otherMain = true;
            return !otherMain;
        });
        // Only the first party of an assignment is made main without asking. When there are
        // parties but none is main, the box is left unticked and open to the user.
        if (request == 1 && count == 0) TIL.HOVED = "1";
        return true;
    };
    f.declare = [&](FormWindow& fw) {
        Container& w = fw.window();
        main = &fw.own(w.check("Hovedpart", TIL.HOVED).values("1", ""));
        main->setTip(kMainPartyTip);
        Container& party = w.group("").sideBySide();
        party.prompt("Part:");
        customerEntry = &fw.entry(party, "TIL:KUNDENUMMER", "@N_6.0");
        // The look-up button is tested, as the form may answer with none.
        if (Control* b = fw.lookupButton("TIL:KUNDENUMMER")) b->setTip("Oppslag");
        Container& resp = w.group("").sideBySide();
        resp.prompt("Ansvarlig:");
        fw.entry(resp, "TIL:ANSVNR", "@N_4.0");
        w.prompt("Deres ref.:");
        fw.entry(w, "TIL:DREF", "@s20").setMessage("Deres referanse (til bruk i dokument)");
    };
    f.opened = [&](FormWindow& fw) {
        fw.window().setTitle(fw.request() == 1 ? "Ny" : fw.request() == 2 ? "Endre" : "View Record");
        // The main mark is moved in two steps: it is first taken from the party that has it, and
        // after that the box is open in the forms of the others.
        if (otherMain) main->disable();
        // A party without a customer opens the customer selection at once.
        if (fw.request() == 1 && TIL.KUNDENUMMER == 0) chooseCustomer(fw);
    };
    f.event = [&](FormWindow& fw, const rv::ui::Event& e) {
        if (!e.is(rv::ui::EventKind::Selected)) return;
        // Entering any other control arms the selection again. A user who leaves the customer at
        // 0, goes to the responsible and comes back gets the selection once more.
        if (e.control() != customerEntry) {
            // Leaving the entry clears the flag, whether or not the number was filled in
            // meanwhile.
            selectionShown = false;
        } else if (!selectionShown && fw.request() != 3 && !customerNamed()) {
            chooseCustomer(fw);
        }
    };
    runForm(f);
}

// ---- UPDMOTPART ------------------------------------------------------------------------------------

namespace {

// Copies from the OBJ buffer, which readObjects must have filled first. Each target is
// overwritten, also by a blank value, while the counterparty's own reference (MOT.DREF) is left
// alone. The address lines cross over: ADR1 goes to ADRESSE1, shown as the postal address, and
// ADR2 to ADRESSE, shown as the visiting address.
void fromObject() {
    MOT.NAVN = OBJ.NAVN;
    MOT.SORT = OBJ.SORT;
    // The personal number goes first; the organisation number is used only when that is blank.
    MOT.ORGNR = OBJ.PERSNR.blank() ? OBJ.ORGNR.clip() : OBJ.PERSNR.clip();
    MOT.ADRESSE1 = OBJ.ADR1;
    MOT.ADRESSE = OBJ.ADR2;
    MOT.ADRESSE3 = OBJ.ADR3;
    MOT.POSTNRMOT = OBJ.POSTNR;
    MOT.POSTSTEDMOT = OBJ.POSTSTED;
    MOT.TELEFON = OBJ.TLF;
    MOT.TELEFAX = OBJ.FAX;
    MOT.MOBTLF = OBJ.MOBTLF;
    MOT.EMAIL = OBJ.EPOST;
}

// The same for the lawyer, from OBJ2: the object's name becomes the firm and its ATT the lawyer.
// MOT.DREFADV is left alone.
void fromLawyerObject() {
    MOT.ADVOKATFIRMA = OBJ2.NAVN;
    MOT.ADVOKAT = OBJ2.ATT;
    MOT.ADVADRESSE1 = OBJ2.ADR1;
    MOT.ADVADRESSE = OBJ2.ADR2;
    MOT.ADVADRESSE3 = OBJ2.ADR3;
    MOT.POSTNRADV = OBJ2.POSTNR;
    MOT.POSTSTEDADV = OBJ2.POSTSTED;
    MOT.ADVTELEFON = OBJ2.TLF;
    MOT.ADVTELEFAX = OBJ2.FAX;
    MOT.ADVMOBTLF = OBJ2.MOBTLF;
    MOT.ASVEMAIL = OBJ2.EPOST;
}

// The state of one opening of the counterparty form. UPDMOTPART makes a new one for each call and
// hands the form's steps to it: started finds the other main one, declare fills fw and the control
// pointers, and opened and event use them. The pointers are null until declare has run.
class CounterpartyForm {
public:
    bool otherMain = false;
    FormWindow* fw = nullptr;
    Control *main = nullptr, *objectButton = nullptr, *lawyerButton = nullptr, *fetchObject = nullptr, *fetchLawyer = nullptr,
            *conflict = nullptr, *postal = nullptr, *postalLookup = nullptr, *lawyerPostal = nullptr, *lawyerLookup = nullptr,
            *phone = nullptr, *lawyerPhone = nullptr, *nameEntry = nullptr;
    Container* stampGroup = nullptr;
    // Texts shown in read-only entries, not fields of the record. readObjects renews objectName
    // each time, but lawyerName is set only at the opening and when a lawyer object is chosen.
    std::string objectName, lawyerName, stampBy;
    std::vector<Control*> copied;  // locked while the office keeps them as the objects have them

    bool started(int request) {
        int count = 0;
        const Dec assignment = Dec(MOT.OPPDRAG), number = Dec(MOT.NUMMER);
        MOT1.OPPDRAG = assignment;
        siblings(MOT_Oppslag, MOTPART_Fields::Key_Oppdrag, [&] {
            if (Dec(MOT1.OPPDRAG) != assignment) return false;
            ++count;
            // The own row is known by its number (MOT.NUMMER), not by a customer as for the
            // parties.
            if (MOT1.HOVED == "1" && Dec(MOT1.NUMMER) != number) otherMain = true;
            return !otherMain;
        });
        if (request == 1 && count == 0) MOT.HOVED = "1";
        return true;
    }

    // One prompt and entry on a line of its own. copiedField false keeps the entry out of the
    // locked ones, as for the two references and the lawyer's "Attn.", which can be typed in any
    // office.
    Control& entry(Container& w, const char* prompt, const char* field, const char* picture, bool copiedField = true) {
        Container& line = w.group("").sideBySide();
        line.prompt(prompt);
        Control& c = fw->entry(line, field, picture);
        if (copiedField) copied.push_back(&c);
        return c;
    }

    void declare(FormWindow& f) {
        fw = &f;
        Container& w = f.window();
        main = &f.own(w.check("Hovedmotpart", MOT.HOVED).values("1", ""));
        main->setTip(kMainCounterTip);
        Container& party = w.group("Motpart");
        Container& object = party.group("").sideBySide();
        object.prompt("Objekt:");
        object.entry(objectName, "@s40").setReadOnly();
        objectButton = &object.button("...");
        rv::ui::Button& fo = object.button("");
        fo.setIcon("~hentobj.ico").setTip("Hent informasjon fra objekt");
        fetchObject = &fo;
        nameEntry = &entry(party, "Navn:", "MOT:NAVN", "@s40");
        entry(party, "Søkenavn:", "MOT:SORT", "@s10");
        entry(party, "Besøksadr.:", "MOT:ADRESSE", "@s40");
        entry(party, "Postadr.:", "MOT:ADRESSE1", "@s40");
        entry(party, "Postadr.2:", "MOT:ADRESSE3", "@s40");
        Container& place = party.group("").sideBySide();
        place.prompt("Postnr/-sted:");
        postal = &f.entry(place, "MOT:POSTNRMOT", "@s10");
        postalLookup = &place.button("...");
        postalLookup->setTip("Oppslag i poststedkartotek");
        Control& town = f.entry(place, "MOT:POSTSTEDMOT", "@s35");
        // The code, its look-up button and the place share one line and so do not go through
        // entry(); they are added by hand. The button is among them, since it would otherwise
        // change a locked code and place.
        copied.insert(copied.end(), {postal, postalLookup, &town});
        phone = &entry(party, "Telefon:", "MOT:TELEFON", "@s20");
        entry(party, "Telefax:", "MOT:TELEFAX", "@s20");
        entry(party, "Mobiltlf.:", "MOT:MOBTLF", "@s20");
        entry(party, "E-post:", "MOT:EMAIL", "@s60");
        entry(party, "Org./pers.nr:", "MOT:ORGNR", "@s15");
        entry(party, "Deres ref.:", "MOT:DREF", "@s20", false);

        Container& lawyer = w.group("Motparts advokat");
        Container& lobject = lawyer.group("").sideBySide();
        lobject.prompt("Objekt:");
        lobject.entry(lawyerName, "@s40").setReadOnly();
        lawyerButton = &lobject.button("...");
        rv::ui::Button& fl = lobject.button("");
        fl.setIcon("~hentobj.ico").setTip("Hent informasjon fra objekt");
        fetchLawyer = &fl;
        entry(lawyer, "Navn:", "MOT:ADVOKATFIRMA", "@s40");
        entry(lawyer, "Attn.:", "MOT:ADVOKAT", "@s40", false);
        entry(lawyer, "Besøksadr.:", "MOT:ADVADRESSE", "@s40");
        entry(lawyer, "Postadr.:", "MOT:ADVADRESSE1", "@s40");
        entry(lawyer, "Postadr.2:", "MOT:ADVADRESSE3", "@s40");
        Container& lplace = lawyer.group("").sideBySide();
        lplace.prompt("Postnr/-sted:");
        lawyerPostal = &f.entry(lplace, "MOT:POSTNRADV", "@s10");
        lawyerLookup = &lplace.button("...");
        lawyerLookup->setTip("Oppslag i poststedkartotek");
        Control& ltown = f.entry(lplace, "MOT:POSTSTEDADV", "@s35");
        copied.insert(copied.end(), {lawyerPostal, lawyerLookup, &ltown});
        lawyerPhone = &entry(lawyer, "Telefon:", "MOT:ADVTELEFON", "@s20");
        entry(lawyer, "Telefax:", "MOT:ADVTELEFAX", "@s20");
        entry(lawyer, "Mobiltlf.:", "MOT:ADVMOBTLF", "@s20");
        entry(lawyer, "E-post:", "MOT:ASVEMAIL", "@s60");
        entry(lawyer, "Deres ref.:", "MOT:DREFADV", "@s20", false);

        stampGroup = &w.group("Siste konflikt-/duplikatsøk");
        Container& when = stampGroup->group("").sideBySide();
        when.prompt("Tidspunkt:");
        when.entry(MOT.KONFLIKT_DATO, "@d6.").setReadOnly();
        when.entry(MOT.KONFLIKT_KL, "@T1").setReadOnly();
        stampGroup->field("Utført av:", stampBy, "@s30").setReadOnly();
        conflict = &w.button("Konfl&ikt");
        conflict->setTip("Konflikt-/duplikatsøk");
    }

    // With "A" the fields follow the objects: choosing an object copies it at once, the copied
    // entries are disabled and the fetch buttons hidden. With any other value a choice stores only
    // the object's id, and the user copies the data with the fetch button.
    bool locked() const { return OPL.OBJ_OPPDAT == "A"; }

    // The objects shown: the counterparty's in Objekt, the lawyer's in Objekt_Vis (a missing one
    // cleared, its stored id kept).
    void readObjects() {
        rvint::TableUse use{Objekt, Objekt_Vis};
        Objekt.table().clearRecord();
        OBJ.ID = MOT.OBJ_ID_MO;
        // An id of 0 is not looked up. After a read that fails the buffer is cleared again, as it
        // still holds the id that was searched for.
        if (Dec(MOT.OBJ_ID_MO).isZero() || Objekt.table().get(Objekt_Fields::IDKey) != 0) Objekt.table().clearRecord();
        Objekt_Vis.table().clearRecord();
        OBJ2.ID = MOT.OBJ_ID_MA;
        if (Dec(MOT.OBJ_ID_MA).isZero() || Objekt_Vis.table().get(Objekt_Fields::IDKey) != 0) Objekt_Vis.table().clearRecord();
        objectName = OBJ.NAVN.clip();
        fetchObject->enable(!Dec(MOT.OBJ_ID_MO).isZero());
        fetchLawyer->enable(!Dec(MOT.OBJ_ID_MA).isZero());
    }

    void showStamp() {
        stampGroup->hide(MOT.KONFLIKT_AV == 0);
        // Cleared first, so that an employee who is not found leaves the name empty and not that
        // of an earlier stamp.
        stampBy.clear();
        if (MOT.KONFLIKT_AV == 0) return;
        rvint::TableUse use{ANSKART};
        // The employee is read in the table's own buffer, so its contents are kept and put back
        // for whoever else uses ANS.
        const RecordImage kept = RecordImage::of(ANSKART.table());
        ANS.ANSATTNR = MOT.KONFLIKT_AV;
        if (ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0) stampBy = ANS.ANSATTNAVN.clip().substr(0, 30);
        kept.restore(ANSKART.table());
    }

    void opened() {
        fw->window().setTitle(fw->request() == 1 ? "Ny motpart" : fw->request() == 2 ? "Vis/endre motpart" : "View Record");
        if (otherMain) main->disable();
        // Must come before the lawyer's name is taken, as it fills OBJ2.
        readObjects();
        if (!Dec(MOT.OBJ_ID_MA).isZero()) lawyerName = OBJ2.NAVN.clip();
        showStamp();
        if (locked()) {
            fetchObject->hide();
            fetchLawyer->hide();
            for (Control* c : copied) c->disable();
        }
        fw->focus(*main);
    }

    void chooseObject(bool lawyer) {
        // A reference to the field of the record, so the assignment after a choice changes the
        // counterparty itself.
        rv::Decimal<15, 0>& id = lawyer ? MOT.OBJ_ID_MA : MOT.OBJ_ID_MO;
        // The selection starts at and answers in OBJ2 for both kinds, though OBJ2 otherwise holds
        // the lawyer's object. With 22 chosen for the counterparty, OBJ_ID_MO becomes 22, and
        // readObjects then reads 22 into OBJ and the lawyer's object back into OBJ2.
        OBJ2.ID = id;
        GlobalRequest = 4;
        const bool chosen = rvint::selectByName("SELECTOBJEKT2");
        fw->restoreRequest();
        if (chosen) {
            id = OBJ2.ID;
            if (lawyer) lawyerName = OBJ2.NAVN.clip();
        }
        readObjects();
        // Copies only after readObjects, when each object is in the buffer its copy reads from.
        if (chosen && locked()) lawyer ? fromLawyerObject() : fromObject();
        fw->refresh();
    }

    // The postal place of a code: found, the place and the focus on the telephone; an unknown code
    // that is a number other than 0 is told.
    void postalLeft(bool lawyer, bool inRound) {
        rv::String<10>& code = lawyer ? MOT.POSTNRADV : MOT.POSTNRMOT;
        // A blank code leaves the place as typed and is not told.
        if (code.blank()) return;
        rvint::TableUse use{POSTSTED};
        POSTSTED.table().clearRecord();
        POS.NUMMER = code;
        if (POSTSTED.table().get(POSTSTED_Fields::Key_Postnr) == 0) {
            (lawyer ? MOT.POSTSTEDADV : MOT.POSTSTEDMOT) = POS.STED;
            // In the round that accepts all the entries the place is still filled in, but the
            // focus is not moved, as that would disturb the round.
            if (!inRound) fw->focus(*(lawyer ? lawyerPhone : phone));
            return;
        }
        // "9999" without a row is told; "0000" is 0 and a code with letters is no number, so both
        // pass silently. The typed place is kept in each of these cases.
        const auto n = Dec::parse(code.clip());
        if (n && !n->isZero())
            rv::ui::message("Postnummer finnes ikke i poststedskartotektet", "A D V A R S E L !", Icon::Exclamation);
    }

    void choosePostal(bool lawyer) {
        {
            // The present code is put in the POSTSTED buffer for the selection to start at; this
            // use of the table ends before the selection opens.
            rvint::TableUse use{POSTSTED};
            POSTSTED.table().clearRecord();
            POS.NUMMER = lawyer ? MOT.POSTNRADV : MOT.POSTNRMOT;
        }
        GlobalRequest = 4;
        if (rvint::selectByName("TPLPOSTSTED")) {
            (lawyer ? MOT.POSTNRADV : MOT.POSTNRMOT) = POS.NUMMER;
            (lawyer ? MOT.POSTSTEDADV : MOT.POSTSTEDMOT) = POS.STED;
        }
        fw->restoreRequest();
        // The focus goes to the telephone with or without a choice; without one the code and place
        // are unchanged.
        fw->focus(*(lawyer ? lawyerPhone : phone));
        fw->refresh();
    }

    void conflictSearch() {
        const bool searched = rvhandover::searchConflicts("MO");
        fw->restoreRequest();
        // Puts this record's objects back in OBJ and OBJ2, whatever the search left there.
        // showStamp comes after the stamping, so that a new stamp is seen at once.
        readObjects();
        // Only a search that ran to its end stamps; saved with the record on OK only.
        if (searched) rvhandover::stampConflictCheck("MO");
        showStamp();
        fw->refresh();
    }

    void event(const Event& e) {
        // The object buffers are shared with other windows, so they are read again when this one
        // gets the focus back. The fields of the counterparty are not changed by it.
        if (e.kind() == rv::ui::EventKind::GainFocus) {
            readObjects();
            return;
        }
        if (e.kind() != rv::ui::EventKind::Accepted || !e.control()) return;
        const Control* c = e.control();
        // Tested before the accept-all return below, because a postal code is to be looked up in
        // that round too.
        if (c == postal || c == lawyerPostal) {
            postalLeft(c == lawyerPostal, e.fromAcceptAll());
            return;
        }
        // The buttons act only when pressed; without this the accept-all round would open the
        // selections and copy the objects over typed fields.
        if (e.fromAcceptAll()) return;
        if (c == objectButton || c == lawyerButton) chooseObject(c == lawyerButton);
        else if (c == fetchObject) {
            // Read again first, so that the copy takes the object as it is stored now.
            readObjects();
            fromObject();
            fw->refresh();
        } else if (c == fetchLawyer) {
            readObjects();
            fromLawyerObject();
            fw->refresh();
        } else if (c == postalLookup || c == lawyerLookup) choosePostal(c == lawyerLookup);
        else if (c == conflict) conflictSearch();
    }
};

}  // namespace

// Shared like partyForm: the parts that need a CounterpartyForm are added to a copy by UPDMOTPART.
const FormDecl& counterpartyForm() {
    static const FormDecl d = [] {
        FormDecl f(MOTPART, "UPDMOTPART", "Ny motpart", "Vis/endre motpart");
        f.freshId = {"MOT:NUMMER", "MOT:Key_Nr", {}};
        // The alias is for the search for another main one, ANSKART for the name in the stamp, the
        // two object tables for readObjects and POSTSTED for the postal codes.
        f.alsoOpens = {MOT_Oppslag, ANSKART, Objekt, Objekt_Vis, POSTSTED};
        // A new counterparty is of the assignment and customer the caller handed over.
        f.prime = [] {
            MOT.OPPDRAG = rvframe::GLO_NyOppdrag;
            MOT.KUNDE = rvframe::GLO_NyKunde;
        };
        return f;
    }();
    return d;
}

void UPDMOTPART() {
    // Declared before the form's declaration, whose handlers refer to it, so it is destroyed after
    // them.
    CounterpartyForm form;
    FormDecl f = counterpartyForm();
    f.started = [&](int request) { return form.started(request); };
    f.declare = [&](FormWindow& fw) { form.declare(fw); };
    f.opened = [&](FormWindow&) { form.opened(); };
    f.event = [&](FormWindow&, const Event& e) { form.event(e); };
    // A counterparty has a name: without one the focus goes there, and nothing is told.
    f.check = [&] { return MOT.NAVN.blank() ? std::string("MOT:NAVN") : std::string(); };
    runForm(f);
}

// ---- MOTPART_MOTTAKWIN -------------------------------------------------------------------------------

void MOTPART_MOTTAKWIN() {
    // Anything but "MA" starts as "MO", so the caller gets one of these two back even if
    // GLO.TMP_S2 held something else.
    std::string choice = GLO.TMP_S2.clip() == "MA" ? "MA" : "MO";
    const rv::Dec id = Dec(GLO.TMP_ID);
    // Writes the answer on every way out, also when the window is closed without OK. The choice is
    // held by reference and so is the one last shown; the id is a copy from the start, so
    // GLO.TMP_ID comes back unchanged. It must stand after choice, which its destructor still
    // reads.
    struct Back {
        std::string& choice;
        rv::Dec id;
        ~Back() {
            GLO.TMP_S2 = choice;
            GLO.TMP_ID = id;
        }
    } back{choice, id};
    rv::ui::Window w("Velg mottaker");
    rv::ui::Option& option = addChoices(w.option("Mottaker", choice), {{"Motpart", "MO"}, {"Motparts advokat", "MA"}});
    (void)option;
    rv::ui::Control& ok = w.button("OK").isDefault();
    w.open();
    // Ends at OK or when the window gives no more events; both leave the current choice as the
    // answer.
    for (const Event& e : w.events())
        if (e.accepted(ok)) break;
}

}  // namespace rvassignments
