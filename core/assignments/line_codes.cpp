// What an assignment keeps for its time and expense lines: the activities allowed on it (the form
// of one, and the choice of one of a kind for a line) and the special hourly rates of employees on
// it.

#include <string>

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/assignments/lines.h"
#include "core/assignments/rules/line_rules.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

// The "..." of the form's look-up gets its tip.
void lookupButton(FormWindow& fw, const char* field) {
    if (rv::ui::Control* b = fw.lookupButton(field)) b->setTip("Oppslag");
}

}  // namespace

// ---- the activities allowed on an assignment ------------------------------------------------------

const FormDecl& allowedActivityFormDecl() {
    static const FormDecl d = [] {
        FormDecl f(OPPART, "UPDOPPART", "Post legges til", "Post endres");
        f.fields = {{"OAR:ART", "Aktivitet:", "@n_4B"}};
        FormLookup activity{"OAR:ART", ARTKART, "ART:ARTNR_KEY", "ART:ARTSNR", SELECTARTKART, {{"ART:ARTSBESKRIV", "@s30"}}};
        // A passive activity stays, with a warning; a choice through "..." goes on to OK.
        activity.after = [](FormWindow& fw, bool fromButton) {
            if (fromButton) {
                if (rv::ui::Button* ok = fw.window().defaultButton()) fw.focus(*ok);
                return;
            }
            if (ART.ARTSNR != 0 && ART.ARTPASSIV != 0)
                rv::ui::message(rvtimelines::kPassiveText, "ADVARSEL", rv::ui::Icon::Exclamation);
        };
        f.lookups = {activity};
        // A new row's id is drawn again while another row holds it: message 24 names only an
        // activity the assignment lists already.
        f.keys = {{"OAR:KEY_Begge", "OAR:KEY_Begge"}};
        f.freshId = {"OAR:ID", "OAR:OAR_IDKey", {}};
        f.opened = [](FormWindow& fw) { lookupButton(fw, "OAR:ART"); };
        f.alsoOpens = {OPPDRAG};
        return f;
    }();
    return d;
}

void allowedActivityForm(const rv::Dec& assignment) {
    FormDecl f = allowedActivityFormDecl();
    f.prime = [assignment] { OAR.OPPDRAG = assignment; };
    runForm(f);
}

const BrowseDecl& allowedActivitySelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPART, "TBLOPPART", "Aktiviteter");
        // A row whose activity is gone is never offered.
        b.joins = {{ARTKART, "ART:ARTNR_KEY", {{0, "OAR:ART"}}, true}, {BRUDDTXT, "BRU:BRUDD_KEY", {{0, "ART:ARTBRUDD"}}, false}};
        BrowseTab tab{"Gyldige aktiviteter ", "OAR:KEY_Begge", Locator::FirstChar, Stops::Number};
        tab.rangeField = "OAR:OPPDRAG";
        b.tabs = {tab};
        b.columns = {{"OAR:ART", "Akt.", "@n_4", 0, Align::Right},
                     {"ART:ARTSBESKRIV", "Beskrivelse", "@s30"},
                     {"BRU:BRNR", "Akt.omr.", "@n_3", 0, Align::Right},
                     {"BRU:BRUTEKST", "Akt.omr.beskr.", "@s30"}};
        b.selectOnly = true;
        return b;
    }();
    return d;
}

void allowedActivities(const rv::Dec& assignment, char kind) {
    BrowseDecl b = allowedActivitySelection();
    const std::string number = assignment.toString(), type(1, kind);
    b.tabs[0].rangeValue = [number] { return number; };
    b.filter = [type] { return ART.ARTSTYPE.clip() == type && ART.ARTPASSIV == 0; };
    runBrowse(b);
}

// ---- the special rates of employees on an assignment ---------------------------------------------

const FormDecl& rateFormDecl() {
    static const FormDecl d = [] {
        FormDecl f(OAMATRIS, "UPDMATR", "Post blir lagt til", "Post blir endret");
        FormLookup person{"OAM:ANSATT", ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", [] { rvint::selectByName("VELGANS"); },
                          {{"ANS:ANSATTNAVN", "@s30"}}};
        f.lookups = {person};
        f.keys = {{"OAM:KEY_Begge", "OAM:KEY_Begge"}};
        f.freshId = {"OAM:ID", "OAM:OAM_IDKey", {}};
        return f;
    }();
    return d;
}

void rateForm(const rv::Dec& assignment) {
    FormDecl f = rateFormDecl();
    rv::ui::Field* rate = nullptr;
    f.declare = [&rate](FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        w.prompt("Person");
        fw.entry(w, "OAM:ANSATT", "@n_4");
        w.prompt("Sats");
        rate = &fw.entry(w, "OAM:SATS", "@n_10`2");
    };
    f.opened = [](FormWindow& fw) { lookupButton(fw, "OAM:ANSATT"); };
    // A choice through "..." goes on to the rate.
    f.lookups[0].after = [&rate](FormWindow& fw, bool fromButton) {
        if (fromButton && rate) fw.focus(*rate);
    };
    f.prime = [assignment] { OAM.OPPDRAG = assignment; };
    runForm(f);
}

// ---- by name ---------------------------------------------------------------------------------------

void UPDOPPART() { allowedActivityForm(rvframe::GLO_Oppdrag); }
void UPDMATR() { rateForm(rvframe::GLO_Oppdrag); }

// The kind comes in TMP_S1 ("T" or "M"), which is blank again once the choice is made.
void TBLOPPART() {
    const char kind = rvframe::TMP_S1.clip() == "M" ? 'M' : 'T';
    allowedActivities(rvframe::GLO_Oppdrag, kind);
    rvframe::TMP_S1 = "";
}

}  // namespace rvassignments
