/*
 * Declares the list over the stored definitions and the form for one of them, and runs both. List,
 * form and the jump to a family window share the thread's RapDef buffer, so each acts on the
 * record that is loaded there. TBLRAPDEF works on a copy of the list's declaration, adds the
 * controls of this run to it and publishes its "Vis" choice through a thread-local pointer that
 * the filter's parameters read. Both declarations are built once, on first use.
 */
#include "reports/rvrap/selection/definitions.h"

#include <string>
#include <utility>
#include <vector>

#include "data/forms/shared.h"
#include "reports/rvrap/selection/stored.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvrap {

using namespace rvforms;

namespace {

// "Vis": 'E' the user's own definitions, 'A' everybody's; one per list run.
thread_local std::string* shownOwners = nullptr;

int32_t user() {
    rv::RuntimeLock::Hold lock;
    return RAP.BRUKERNR;
}

}  // namespace

const BrowseDecl& definitionList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(rvdb::RapDef, "TBLRAPDEF", "Oversikt over egne rapportdefinisjoner ...");
        BrowseTab byName("Sortert pr. beskrivelse", "RAP:Key_Navn", Locator::Entry, Stops::Text);
        byName.locatorPrompt = "Søk navn:";
        b.tabs = {byName, {"Sortert pr type", "RAP:Key_Prosedyre", Locator::FirstChar, Stops::Number}};
        BrowseColumn type{"", "Type", "@s20", 70};
        type.value = [] { return familyName(rvdb::RAP.PROSEDYRE); };
        b.columns = {{"RAP:NAVN", "Beskrivelse", "@s40", 140},
                     type,
                     {"RAP:DATO_LAGET", "Dato laget", "@d6", 44, rv::ui::Align::Right},
                     {"RAP:DATO_ENDRET", "Dato sist endret", "@d6", 60, rv::ui::Align::Right}};
        // Only this program's definitions; with "Egne" only the user's own.
        b.where = "\"APP\" = ? AND (? = 'A' OR \"USER\" = ?)";
        // The values follow the order of the question marks. With "A" the middle test holds for
        // any row and the user number no longer matters; with "E" only rows whose USER equals it
        // remain. Built by a lambda because the declaration is static while the choice and the
        // user are not.
        b.whereParams = [] {
            return std::vector<rv::storage::SqlValue>{std::string("Rvrap"), shownOwners ? *shownOwners : std::string("E"),
                                                      static_cast<int64_t>(user())};
        };
        b.noSelect = true;
        b.insert = false;
        b.openCaption = "&Endre navn";
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&View" : "~&View"); };
        b.popupItem = [](const std::string&) {
            rvdb::GlobalRequest = 6;
            ENDRERAPDEFWIN();
        };
        b.form = ENDRERAPDEFWIN;
        return b;
    }();
    return d;
}

// The family is checked before the restore, so a record without a known family leaves the shared
// selection as it was. The restore must come before the start, because the window shows the
// restored values.
bool goToDefinition() {
    const int family = rvdb::RAP.PROSEDYRE;
    if (family == 0 || !familyWindow(family)) return false;
    const DefinitionStart start{rvdb::RAP.ID, rvdb::RAP.AKTTAB};
    {
        rv::RuntimeLock::Hold lock;
        restoreImage(rvdb::RAP.STRENG.clip(), RAP);
    }
    return startFamilyWindow(family, start);
}

// `shown` must live until runBrowse returns, since the filter reads it through shownOwners. The
// earlier pointer is put back afterwards, so a list already running on this thread keeps its own
// choice.
void TBLRAPDEF() {
    std::string shown = "E";
    std::string* outer = std::exchange(shownOwners, &shown);
    BrowseDecl b = definitionList();
    rv::ui::Option* vis = nullptr;
    rv::ui::Button* goTo = nullptr;
    b.declare = [&](rv::ui::Container& where) {
        vis = &addChoices(where.option("Vis", shown), {{"Egne", "E"}, {"Alle", "A"}});
        goTo = &where.button("&Gå til");
        goTo->setTip("Starter utvalgsbildet for den valgte rapportdefinisjon");
    };
    b.rowShown = [&](int rows) {
        if (goTo) goTo->enable(rows > 0);
    };
    // Only a changed "Vis" answers true, as it alone alters which rows belong in the list.
    b.event = [&](const rv::ui::Event& e) {
        if (goTo && e.accepted(*goTo)) {
            goToDefinition();
            return false;
        }
        return vis && e.accepted(*vis);
    };
    runBrowse(b);
    shownOwners = outer;
}

const FormDecl& definitionForm() {
    static const FormDecl d = [] {
        FormDecl f(rvdb::RapDef, "ENDRERAPDEFWIN", "Endre navn på egne rapporter ...", "Endre");
        f.viewTitle = "Vis";
        f.declare = [](FormWindow& fw) {
            rv::ui::Container& tab = fw.window().sheet().tab("Endre rapportnavn");
            tab.prompt("Beskrivelse");
            fw.entry(tab, "RAP:NAVN", "@s40");
        };
        f.askCancel = true;
        f.observesReadOnly = false;  // the program's own definitions, not the office's registers
        // Only the owner deletes his definition; a rename is anyone's.
        f.started = [](int request) {
            if (request != 3 || rvdb::RAP.USER == user()) return true;
            rv::ui::message(kNotOwnerDelete, " MERK !", rv::ui::Icon::Exclamation);
            return false;
        };
        return f;
    }();
    return d;
}

void ENDRERAPDEFWIN() { runForm(definitionForm()); }

}  // namespace rvrap
