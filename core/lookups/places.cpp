// The postal places and the municipalities.

#include "core/lookups/places.h"

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/backend.h"

namespace rvlookup {

using namespace rvdb;
using namespace rvforms;

// ---- postal places ----------------------------------------------------------------------------

BrowseDecl postalPlaceList(const PostalPlaceOptions& o) {
    BrowseDecl b(POSTSTED, o.list, "Poststeder");
    b.mdiChild = o.inFrame;
    // Postal numbers are text, since foreign ones carry a country code such as DK-2001, so both
    // tabs here have text stops, where the municipality list gives its number tab number stops.
    b.tabs = {{"Sort.pr navn", "POS:Key_Poststed", Locator::Incremental, Stops::Text},
              {"Sort.pr nr", "POS:Key_Postnr", Locator::Entry, Stops::Text}};
    b.columns = {{"POS:NUMMER", "Nr", "@s10"}, {"POS:STED", "P.sted.", "@s35"}};
    b.newTip = "Legg til nytt poststed";
    b.openTip = "Endre poststedt";
    b.deleteTip = "Sletter poststed";
    b.form = o.formProcedure;
    return b;
}

// All variants share the fields and the key; the options change the procedure name, the window
// kind and whether a blank number is refused.
FormDecl postalPlaceForm(const PostalPlaceOptions& o) {
    FormDecl f(POSTSTED, o.form, "Ny", "Endre");
    f.mdiChild = o.inFrame;
    FormField number{"POS:NUMMER", "Postnr:", "@s10", "Utenlandske postnr legges inn med landkode først,\nf.eks. DK-2001"};
    number.message = "Postnummer";
    FormField place{"POS:STED", "Poststed:", "@s35"};
    place.message = "Poststed for kunden";
    f.fields = {number, place};
    f.keys = {{"POS:Key_Postnr", "POS:Key_Postnr"}};
    f.ditto = DittoScope::None;
    // Without this option no check is set and a place can be saved with a blank number. With it,
    // the check answers an empty text when the number is filled in, else it shows the message and
    // answers the number field's name.
    if (o.numberRequired)
        f.check = [] {
            if (!POS.NUMMER.blank()) return std::string();
            rv::ui::message("Postnummer er ikke angitt", "MELDING", rv::ui::Icon::Exclamation);
            return std::string("POS:NUMMER");
        };
    return f;
}

namespace {
// The last member closes a loop: the list calls UPDATEPOSTSTED, which runs the form built from
// these same options.
const PostalPlaceOptions kOwnPlaces{"BROWSEPOSTSTED", "UPDATEPOSTSTED", true, false, UPDATEPOSTSTED};
}  // namespace

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid and later calls give the same declaration.
const BrowseDecl& postalPlaces() {
    static const BrowseDecl d = postalPlaceList(kOwnPlaces);
    return d;
}

const FormDecl& postalPlace() {
    static const FormDecl d = postalPlaceForm(kOwnPlaces);
    return d;
}

void BROWSEPOSTSTED() { runBrowse(postalPlaces()); }
void UPDATEPOSTSTED() { runForm(postalPlace()); }

// ---- municipalities ---------------------------------------------------------------------------

BrowseDecl municipalityList(const MunicipalityOptions& o) {
    BrowseDecl b(Kommune, o.list, "Ajourhold kommuner");
    BrowseTab number("Sort.pr.nr", "KOM:Key_Nr", Locator::Entry, Stops::Number);
    number.locatorPrompt = "Søk nr :";
    BrowseTab name("Sort. pr navn", "KOM:Key_Navn", Locator::Entry, Stops::Text);
    name.locatorPrompt = "Søk navn:";
    b.tabs = {number, name};
    b.columns = {{"KOM:NR", "Nr", "@n_5", 0, rv::ui::Align::Right}, {"KOM:NAVN", "Navn", "@s35"}};
    b.form = o.formProcedure;
    return b;
}

// Sets no check of its own, whereas the postal-place form can demand a number.
FormDecl municipalityForm(const MunicipalityOptions& o) {
    FormDecl f(Kommune, o.form, "Post legges til....", "Post endres.....");
    f.fields = {{"KOM:NR", "Nr:", "@n_5"}, {"KOM:NAVN", "Navn:", "@s35"}};
    f.keys = {{"KOM:Key_Nr", "KOM:Key_Nr"}};
    f.ditto = DittoScope::None;
    return f;
}

namespace {
// There is no frame or number switch here, so programs using these options get the same windows
// and differ only in procedure names.
const MunicipalityOptions kOwnMunicipalities{"BROWSEKOMMUNE", "UPDATEKOMMUNE", UPDATEKOMMUNE};
}  // namespace

const BrowseDecl& municipalities() {
    static const BrowseDecl d = municipalityList(kOwnMunicipalities);
    return d;
}

const FormDecl& municipality() {
    static const FormDecl d = municipalityForm(kOwnMunicipalities);
    return d;
}

void BROWSEKOMMUNE() { runBrowse(municipalities()); }
void UPDATEKOMMUNE() { runForm(municipality()); }

}  // namespace rvlookup
