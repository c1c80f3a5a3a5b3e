// The contact form: one contact person of a customer, linked to an object of the name register or
// not, with the stamp of its last conflict search.

#include <string>

#include "core/customers/customer_card.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/window.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

class ContactForm {
public:
    void declare(FormWindow& fw) {
        Window& w = fw.window();
        // With the name register's data ("A") the contact's name and numbers come from its object.
        automatic_ = GLOP.F.OBJ_OPPDAT == "A";
        Field* own[] = {
            &static_cast<Field&>(fw.own(w.field("Navn:", KON.NAVN, "@s40").setMessage("Navn på dagelog leder"))),
            &static_cast<Field&>(fw.own(w.field("Telefon :", KON.TELEFON, "@s20").setMessage("Kundens telefonnummer"))),
            &static_cast<Field&>(fw.own(w.field("Fax:", KON.FAX, "@s20").setMessage("Kundens faxnr"))),
            &static_cast<Field&>(fw.own(w.field("Mobil:", KON.MOBIL, "@s20"))),
            &static_cast<Field&>(fw.own(w.field("E-post:", KON.EMAIL, "@s60"))),
        };
        conflict_ = &w.button("Konfl&ikt");
        conflict_->setTip("Konflikt-/duplikatsøk");
        stamp_ = &w.group("Siste konflikt-/duplikatsøk");
        stamp_->prompt("Tidspunkt:");
        Container& when = stamp_->group("").sideBySide();
        when.entry(KON.KONFLIKT_DATO, "@d6.B").setReadOnly();
        when.entry(KON.KONFLIKT_KL, "@t1").setReadOnly();
        stamp_->field("Utført av:", TAN.ANSATTNAVN, "@s30").setReadOnly();
        Container& object = w.group("").sideBySide();
        object.field("Objekt:", OBJ2.NAVN, "@s40").setReadOnly();
        object.entry(KON.OBJ_ID, "@n_15").hide().setMessage("Objekt ID");
        choose_ = &object.button("...");
        choose_->setTip("Velg objekt");
        fetch_ = &object.button("Hent informasjon fra objekt");
        fetch_->setTip("Hent informasjon fra objekt");
        if (automatic_) {
            fetch_->hide();
            for (Field* f : own) f->disable();
        }
    }

    // At every refresh: the fetch needs an object, the stamp a search that was run.
    void refreshed(FormWindow&) {
        fetch_->enable(!rv::Dec(KON.OBJ_ID).isZero());
        stamp_->hide(KON.KONFLIKT_AV == 0);
    }

    void event(FormWindow& fw, const Event& e) {
        if (e.accepted(*choose_)) chooseObject(fw);
        else if (e.accepted(*fetch_)) fetch(fw);
        else if (e.accepted(*conflict_)) searchConflicts(fw);
    }

private:
    bool automatic_ = false;
    Button *conflict_ = nullptr, *choose_ = nullptr, *fetch_ = nullptr;
    Container* stamp_ = nullptr;

    // The contact only points to an existing object; a cancelled choice keeps the link it had.
    void chooseObject(FormWindow& fw) {
        OBJ2.ID = KON.OBJ_ID;
        if (rvint::selectByName("SELECTOBJEKT2")) KON.OBJ_ID = OBJ2.ID;
        fw.restoreRequest();
        fw.refresh(true);
        if (automatic_ && !rv::Dec(KON.OBJ_ID).isZero()) fetch(fw);
    }

    // The object's name and numbers over the contact's, whatever the contact held.
    void fetch(FormWindow& fw) {
        KON.NAVN = OBJ2.NAVN;
        KON.TELEFON = OBJ2.TLF;
        KON.FAX = OBJ2.FAX;
        KON.MOBIL = OBJ2.MOBTLF;
        KON.EMAIL = OBJ2.EPOST;
        fw.window().display();
    }

    // The stamp is the record's: it is stored only when the contact is saved.
    void searchConflicts(FormWindow& fw) {
        if (rvhandover::searchConflicts("KO")) rvhandover::stampConflictCheck("KO");
        fw.restoreRequest();
        fw.refresh(true);
    }
};

}  // namespace

// No field is required. A new contact's id is drawn at each save, again while another contact has
// it; a link to an object that is gone stays, and shows blank.
const FormDecl& contactForm() {
    static const FormDecl d = [] {
        FormDecl f(Kontakt, "UPDKONTAKT", "Ny kontakt", "Vis/endre kontakt");
        f.freshId = {"KON:ID", "KON:Key_Id", {}};
        f.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "KON:OBJ_ID"}}}, {Tansatt, "TAN:ANSATT_KEY", {{0, "KON:KONFLIKT_AV"}}}};
        f.prime = [] { KON.KUNDENUMMER = NyKontaktKunde; };
        return f;
    }();
    return d;
}

void UPDKONTAKT() {
    ContactForm state;
    FormDecl f = contactForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.refreshed = [&](FormWindow& fw) { state.refreshed(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace rvcustomers
