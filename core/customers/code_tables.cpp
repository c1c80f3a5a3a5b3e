// The code tables of the customer card.

#include "core/customers/code_tables.h"

#include <string>

#include "core/frame/session.h"
#include "core/lookups/places.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

using rvframe::mayChangeFixedData;

// A list of a code table in the order of its primary key, which it neither locates nor sorts
// otherwise.
BrowseDecl codeList(rv::storage::TableRef table, const char* name, const char* title, const char* key, Stops stops,
                    std::vector<BrowseColumn> columns, void (*form)()) {
    BrowseDecl b(table, name, title);
    // The tab's caption is empty because there is only one order to show. The stops have to suit
    // the key's first field: Number for the numeric BRA:BRANSJENR and KTYP:TYPENR, Text for
    // LAN:LANDKODE.
    b.tabs = {{"", key, Locator::None, stops}};
    b.columns = std::move(columns);
    b.form = form;
    // The function is stored, not its answer. The declarations are built once and kept, so a
    // stored answer would hold the right as it stood at the first opening.
    b.mayChange = mayChangeFixedData;
    return b;
}

// Its form: the code and its text, the code's key named on a duplicate; no ditto, no question
// on leaving.
FormDecl codeForm(rv::storage::TableRef table, const char* name, const char* insertTitle, const char* changeTitle,
                  std::vector<FormField> fields, const char* key) {
    FormDecl f(table, name, insertTitle, changeTitle);
    f.fields = std::move(fields);
    // The same string fills both halves of the pair, so a duplicate is reported under the key's
    // own name, such as "BRA:Key_Bransje".
    f.keys = {{key, key}};
    f.ditto = DittoScope::None;
    f.mayChange = mayChangeFixedData;
    return f;
}

// Lets a field with a message be written inside a field list, since the message is set after the
// three values the initializer takes. Left out, as for KTYP:TYPEBESKRIVELSE, it is empty.
FormField field(const char* name, const char* prompt, const char* picture, const char* message = "") {
    FormField f{name, prompt, picture};
    f.message = message;
    return f;
}

// The list and the form are both built from this one set, so a change here reaches both.
const rvlookup::PostalPlaceOptions kPlaces{"TPLPOSTSTED", "UPDPOSTSTED", false, true, UPDPOSTSTED};

}  // namespace

// ---- trades -----------------------------------------------------------------------------------

const BrowseDecl& tradeList() {
    // The lambda runs on the first call only, and the returned reference stays valid until the
    // program ends. Nothing that varies with the user or the office belongs in here, as the first
    // value would stay.
    static const BrowseDecl d = [] {
        BrowseDecl b = codeList(BRANSJE, "TBLBRANSJE", "Bransjer", "BRA:Key_Bransje", Stops::Number,
                                {{"BRA:BRANSJENR", "Bransjekode", "@n_3", 0, Align::Right}, {"BRA:BRANSJENAVN", "Bransjenavn", "@s35"}},
                                UPDBRANSJE);
        // Trades are only maintained here; the customer browse picks one from a drop list it fills
        // itself. The country list leaves this unset because it also serves to choose a record.
        b.noSelect = true;
        b.newTip = "Legg til ny bransje";
        b.openTip = "Vis eller endre valgt bransje";
        b.deleteTip = "Slett valgt bransje";
        return b;
    }();
    return d;
}

const FormDecl& tradeForm() {
    static const FormDecl d = [] {
        FormDecl f = codeForm(BRANSJE, "UPDBRANSJE", "Ny", "Endre",
                              {field("BRA:BRANSJENR", "Bransjenr:", "@n_3b", "Bransjekode for kunde"),
                               field("BRA:BRANSJENAVN", "Bransjenavn:", "@s35", "Bransjenavn")},
                              "BRA:Key_Bransje");
        f.okTip = "Oppdaterer bransje";
        f.cancelTip = "Avbryter uten å oppdatere";
        return f;
    }();
    return d;
}

void TBLBRANSJE() { runBrowse(tradeList()); }
// The list reaches this through its declaration's form pointer, which takes no arguments, so
// whether to add or change must come through shared state such as GlobalRequest.
void UPDBRANSJE() { runForm(tradeForm()); }

// ---- customer types ---------------------------------------------------------------------------

const BrowseDecl& customerTypeList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = codeList(KUNTYP, "TBLKUNTYPE", "Typer", "KTYP:Key_Typenr", Stops::Number,
                                {{"KTYP:TYPENR", "Type", "@n-_6", 0, Align::Right}, {"KTYP:TYPEBESKRIVELSE", "Typebeskrivelse", "@s35"}},
                                UPDKUNTYPE);
        b.noSelect = true;
        return b;
    }();
    return d;
}

const FormDecl& customerTypeForm() {
    static const FormDecl d = [] {
        // The customer browse takes number 0 as no type chosen, so a type numbered 0 does not
        // narrow that list.
        FormDecl f = codeForm(KUNTYP, "UPDKUNTYPE", "Ny type...", "Endre type....",
                              {field("KTYP:TYPENR", "Typenr:", "@n-_6b", "Kundetype (mot eget kart)"),
                               field("KTYP:TYPEBESKRIVELSE", "Typebeskrivelse:", "@s35")},
                              "KTYP:Key_Typenr");
        f.okTip = "Oppdaterer typen";
        f.cancelTip = "Avbryter uten å oppdatere";
        return f;
    }();
    return d;
}

// Titled with the office's own term for its customers.
void TBLKUNTYPE() {
    // A copy, because the shared declaration is const and outlives this call, while the term is
    // read from GLO.Bekunde at each opening.
    BrowseDecl b = customerTypeList();
    b.title = "Typer " + rv::shownTerm(GLO.Bekunde);
    runBrowse(b);
}
void UPDKUNTYPE() { runForm(customerTypeForm()); }

// ---- postal places ----------------------------------------------------------------------------

const BrowseDecl& postalPlaceList() {
    // Built by the lookups and not by codeList, so mayChangeFixedData is not attached here; postal
    // places are not among the fixed data.
    static const BrowseDecl d = rvlookup::postalPlaceList(kPlaces);
    return d;
}

const FormDecl& postalPlaceForm() {
    static const FormDecl d = rvlookup::postalPlaceForm(kPlaces);
    return d;
}

void TPLPOSTSTED() { runBrowse(postalPlaceList()); }
void UPDPOSTSTED() { runForm(postalPlaceForm()); }

// ---- countries --------------------------------------------------------------------------------

const BrowseDecl& countryList() {
    // Needs no lambda, as nothing is set beyond what codeList fills in.
    static const BrowseDecl d = codeList(LAND, "TBLLAND", "Land", "LAN:Key_Landkode", Stops::Text,
                                         {{"LAN:LANDKODE", "Kode", "@s3"}, {"LAN:LANDBESKR", "Beskrivelse", "@s35"}}, UPDLAND);
    return d;
}

const FormDecl& countryForm() {
    static const FormDecl d = codeForm(LAND, "UPDLAND", "Ny", "Endre",
                                       {field("LAN:LANDKODE", "Landkode:", "@s3", "Landkode"), field("LAN:LANDBESKR", "Beskrivelse:", "@s35")},
                                       "LAN:Key_Landkode");
    return d;
}

void TBLLAND() { runBrowse(countryList()); }
void UPDLAND() { runForm(countryForm()); }

}  // namespace rvcustomers
