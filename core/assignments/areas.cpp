// The activity areas: the list and the form of one area.

#include <string>

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/backend.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

bool mayChangeFixed() { return rvframe::TILGFASTE != 0; }

const BrowseDecl& areaBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(BRUDDTXT, "TBLBRUDD", "Aktivitetsområder");
        b.tabs = {{"Sort. pr. nr.", "BRU:BRUDD_KEY", Locator::Entry, Stops::Number},
                  {"Sort. pr. beskrivelse", "BRU:BRTXT_KEY", Locator::Entry, Stops::Text}};
        b.columns = {{"BRU:BRNR", "Nr.", "@n_3", 0, Align::Right}, {"BRU:BRUTEKST", "Beskrivelse", "@s30"}};
        // Enter opens the area, also when the list was opened to choose one.
        b.openIsDefault = true;
        b.mayChange = mayChangeFixed;
        b.form = UPDBRUDD;
        return b;
    }();
    return d;
}

const FormDecl& areaForm() {
    static const FormDecl d = [] {
        FormDecl f(BRUDDTXT, "UPDBRUDD", "Nytt aktivitetsområde", "Endre aktivitetsområde");
        // The entry takes three digits; the number only up to 255, which the field holds.
        f.fields = {{"BRU:BRNR", "Nr:", "@n_3B", {}, true}, {"BRU:BRUTEKST", "Beskrivelse:", "@s30"}};
        f.lockKeyOnChange = true;
        f.keys = {{"BRU:BRUDD_KEY", "BRU:BRUDD_KEY"}};
        f.check = []() -> std::string {
            const char* blank = BRU.BRNR == 0 ? "BRU:BRNR" : BRU.BRUTEKST.blank() ? "BRU:BRUTEKST" : nullptr;
            if (!blank) return {};
            rv::ui::beep();
            rv::ui::message("Felt kan ikke være blankt !");
            return blank;
        };
        f.mayChange = mayChangeFixed;
        return f;
    }();
    return d;
}

void TBLBRUDD() { runBrowse(areaBrowse()); }
void UPDBRUDD() { runForm(areaForm()); }

}  // namespace rvassignments
