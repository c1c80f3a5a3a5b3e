// The factoring companies: the browse TBLFACT and the form UPDFACTOR over Factor. The id is typed
// on insert and fixed once saved; a postal code accepted takes its place from POSTSTED (an unknown
// code leaves the place as typed) and "..." chooses a postal place.

#include "invoicing/factoring/companies.h"

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;

const BrowseDecl& companyBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Factor, "TBLFACT", "Ajourhold av factoringselskaper.....");
        b.tabs = {{"Factoringselskap", "FAC:Key_ID", Locator::FirstChar, Stops::Number}};
        b.columns = {{"FAC:ID", "Id", "@N_3.0", 20, rv::ui::Align::Right},
                     {"FAC:NAVN", "Navn", "@s30", 120},
                     {"FAC:ADRESSE1", "Adresse 1", "@s20", 80},
                     {"FAC:POSTNR", "Postnr", "@s10", 40},
                     {"FAC:POSTSTED", "Poststed.", "@s35", 120}};
        // Never a selection list: Velg is shown, disabled.
        b.showSelect = true;
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
        b.form = UPDFACTOR;
        return b;
    }();
    return d;
}

namespace {

// The form's own controls: the postal code with its "..." and place, the rest of the fields after
// them, and the check box.
struct CompanyForm {
    rv::ui::Field* postalCode = nullptr;
    rv::ui::Control* choosePlace = nullptr;
    rv::ui::Field* place = nullptr;
    std::string placeOf;  // the postal code the place was last taken for

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        w.prompt("Postnr:");
        postalCode = &fw.entry(w, "FAC:POSTNR", "@s10");
        postalCode->setMessage("Postnummer");
        choosePlace = &w.button("...");
        choosePlace->setTip("Oppslag i poststedkartoteket");
        w.prompt("Poststed:");
        place = &fw.entry(w, "FAC:POSTSTED", "@s35");
        place->setMessage("Poststed for kunden");
        placeOf = FAC.POSTNR.clip();
        struct Rest {
            const char *field, *prompt, *picture, *tip;
        };
        for (const Rest& r : {Rest{"FAC:BAKKONTO", "Bakkonto:", "@s15", ""},
                              Rest{"FAC:LENGDEKID", "Lengde KID (u\\kontr.siff.):", "@N_2.0", "Lengde på kid-felt (u/kontr.siffer)"},
                              Rest{"FAC:KLINR", "Firmaets klientnr", "@N_8.0", "Klientnummer hos fact.selskap"},
                              Rest{"FAC:BUNTNR", "Buntnr:", "@N_3.0", "Løpende buntnr for overfør.fact"},
                              Rest{"FAC:FILNAVN", "Path/filnavn:", "@s50", "Path/filnavn for fil til fact"},
                              Rest{"FAC:FRIFELT1", "Telefon:", "@s10", ""},
                              Rest{"FAC:FRIFELT2", "Faks:", "@s10", ""},
                              Rest{"FAC:FRIFELT3", "Frifelt 3:", "@s10", ""}}) {
            w.prompt(r.prompt);
            rv::ui::Field& e = fw.entry(w, r.field, r.picture);
            if (*r.tip) e.setTip(r.tip);
        }
        fw.own(w.check("Skal benyttes ", FAC.VISES).values("1", "0"));
    }

    // An accepted postal code other than the one the place was taken for takes its place from the
    // register; an unknown one leaves the place as typed. OK's round over the fields, meeting the
    // code unchanged, goes on. "..." takes the chosen postal place's code and place.
    void event(FormWindow& fw, const rv::ui::Event& e) {
        if (e.accepted(*postalCode)) {
            if (FAC.POSTNR.clip() == placeOf) return;
            placeOf = FAC.POSTNR.clip();
            POSTSTED.table().clearRecord();
            POS.NUMMER = FAC.POSTNR;
            if (POSTSTED.table().get(POSTSTED_Fields::Key_Postnr) == 0) FAC.POSTSTED = POS.STED;
            fw.refresh(true);
            fw.focus(*place);
        } else if (e.accepted(*choosePlace)) {
            if (rvint::selectByName("TPLPOSTSTED")) {
                FAC.POSTNR = POS.NUMMER;
                FAC.POSTSTED = POS.STED;
                placeOf = FAC.POSTNR.clip();
            }
            fw.restoreRequest();
            fw.refresh(true);
        }
    }
};

}  // namespace

const FormDecl& companyForm() {
    static const FormDecl d = [] {
        FormDecl f(Factor, "UPDFACTOR", "Legger til en Post", "Endrer en  Post");
        f.fields = {{"FAC:ID", "Id:", "@N_3.0", "", true},
                    {"FAC:NAVN", "Navn:", "@s30", "Navn på factoringselskap"},
                    {"FAC:ADRESSE1", "Adresse 1:", "@s20"},
                    {"FAC:ADRESSE2", "Adresse 2:", "@s20"}};
        f.keys = {{"FAC:Key_ID", "FAC:Key_ID"}};
        f.lockKeyOnChange = true;
        f.alsoOpens = {POSTSTED};
        return f;
    }();
    return d;
}

void TBLFACT() { runBrowse(companyBrowse()); }

void UPDFACTOR() {
    CompanyForm state;
    FormDecl f = companyForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.event = [&](FormWindow& fw, const rv::ui::Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace rvfakt
