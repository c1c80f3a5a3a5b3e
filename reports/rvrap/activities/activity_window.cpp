/*
 * Describes a two-tab report window as data and hands it to runFamily. The entries are bound to
 * fields of the shared selection RAP, so both tabs and the callbacks work on the same values. The
 * description is built once, while its callbacks capture nothing and look at RAP when they run.
 * Each print step calls its report by name.
 */
#include "reports/rvrap/activities/activity_window.h"

#include "data/integrity/by_name.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvrap {

using namespace rvdb;
using namespace kit;

namespace {

using Choices = std::vector<std::pair<std::string, std::string>>;

// Works from the value in RAP, so DIVRAP_ART must be set before the call: with O the choice shows,
// with A it is hidden.
void whichActivities(FamilyWindow& w) {
    if (auto* c = w.control("PASSIV_ART", 2)) c->hide(RAP.DIVRAP_ART.clip() != "O");
}

FamilyDecl declare() {
    Selection& s = RAP;
    FamilyDecl d;
    d.name = "RAPAKTIVITETWIN";
    d.title = "Rapporter aktivitet";
    d.family = 5;
    d.tables = {ANSKART, ARTKART, BRUDDTXT, KUNKART, OPPDRAG, RapDef};
    d.ownNumber = {rv::ui::bindTo(s.AnsattnrFra), rv::ui::bindTo(s.AnsattnrTil)};

    Tab one{"&Pr. aktivitet"};
    one.rows = {
        {"", {label("Aktivitet nr:"), checked("Artnr", s.Artnr, "@n_4", Register::Activity, s.ARTBESKRIVELSE), lookup(Register::Activity, "Artnr", "AarFra"),
              shows(s.ARTBESKRIVELSE, "@s30")}},
        headings(),
        {"", {label("År:"), entry("AarFra", s.AarFra, "@n_4"), entry("AarTil", s.AarTil, "@n_4")}},
        {"", {label("Periode:"), entry("PeriodeFra", s.PeriodeFra, "@n_3"), entry("PeriodeTil", s.PeriodeTil, "@n_3")}},
        pairRow("Person:", "", Register::Person, s.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "KundenrFra", true, true),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, s.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "KundenrTil", false, true),
    };
    one.print = [](FamilyWindow&) { KJOR_TRANS_PRART(); };

    Tab various{"Diverse"};
    various.rows = {{"", {option("DIVRAP_ART", "Velg type rapport", s.DIVRAP_ART, Choices{{"Oversikt aktiviteter", "O"}, {"Oversikt akt.områder", "A"}})}},
                    {"", {option("PASSIV_ART", "Hvilke aktiviteter", s.PASSIV_ART, Choices{{"Aktive", "K"}, {"Alle", "A"}})}}};
    various.print = [](FamilyWindow&) { rvint::callByName("RAPAKTIVITETDIVERSE"); };

    d.tabs = {one, various};
    // The defaults come before whichActivities, which reads DIVRAP_ART; a fresh open gives O and
    // so shows the choice of activities.
    d.opened = [](FamilyWindow& w, bool stored) {
        if (auto* c = w.control("BEKUNDE_PROMPT", 1)) c->setText(rv::shownTerm(RAP.BEKUNDE) + ":");
        if (!stored) {
            RAP.DIVRAP_ART = "O";
            RAP.PASSIV_ART = "K";
        }
        whichActivities(w);
    };
    // Returns false for events of other controls, and true once the change is handled and the
    // window redrawn.
    d.event = [](FamilyWindow& w, const rv::ui::Event& e) {
        rv::ui::Control* c = w.control("DIVRAP_ART", 2);
        if (!c || !e.accepted(*c)) return false;
        whichActivities(w);
        w.window().display();
        return true;
    };
    return d;
}

}  // namespace

const FamilyDecl& activityWindow() {
    // Built at the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const FamilyDecl d = declare();
    return d;
}

void RAPAKTIVITETWIN() { runFamily(activityWindow()); }

void KJOR_TRANS_PRART() { rvint::callByName("RAPPRAKTIVITET"); }

}  // namespace rvrap
