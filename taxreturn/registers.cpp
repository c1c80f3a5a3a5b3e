// The tax-return program's lists and forms: the municipalities, the choice of a postal place, the
// active customers, a customer's taxpayers and the taxpayer form with its two look-ups.

#include <string>

#include "core/lookups/places.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"
#include "taxreturn/declarations.h"
#include "taxreturn/taxreturn.h"

namespace rvselv {

using namespace rvdb;
using namespace rvforms;

// The sign is dropped and the digits are filled up to four: 150 gives "0150", while 12345 stays as
// it is. Zero gives "0000", not empty text, so a caller that wants a blank for "no number" has to
// test for zero first, as addressLine() does.
std::string postalCode(long number) {
    std::string s = std::to_string(number < 0 ? -number : number);
    if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
    return s;
}

namespace {

// A pop-up menu's item, enabled or not ('~').
std::string item(const char* caption, bool enabled) { return enabled ? std::string(caption) : std::string("~") + caption; }

// A person or organisation number that reads as the number zero: empty, or zeros ("0", "000",
// "0,0"); any other text, letters among it, is a number of its own.
bool readsAsZero(const std::string& text) {
    // Text of nothing but blanks ends here; after this line at least one other character exists,
    // so the trimming below has a valid start and end.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return true;
    const std::string s = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // The decimal comma becomes a point before parsing, so that "0,0" is read as 0.0 and counts as
    // zero.
    std::string dotted = s;
    for (char& c : dotted)
        if (c == ',') c = '.';
    // Text that does not parse gives no value and so answers false: "AB12" counts as a number of
    // its own.
    const auto n = rv::Dec::parse(dotted);
    return n && n->isZero();
}

// Shared by the municipality list and its form, so both are built from the same names and the same
// update procedure.
const rvlookup::MunicipalityOptions kMunicipalities{"TBL_KOMMUNE", "UPD_KOMM", UPD_KOMM};

}  // namespace

// Finds the control by the address of the variable it is bound to, so the caller must pass the
// very field the form was built on. Prompts are passed over because focus and read-only belong on
// the input itself. Returns null when nothing is bound to the address, which the callers test.
rv::ui::Control* formControl(FormWindow& f, const void* field) {
    for (rv::ui::Control* c : f.window().allControls())
        if (c->binding().address == field && c->kind() != rv::ui::ControlKind::Prompt) return c;
    return nullptr;
}

// Each pair is the same text twice, the caption and the value kept in SEA:TYPE. The order counts
// too: setKindMessages() pairs its texts with these entries by position. The year report compares
// the stored type with its own copy of these texts, so a changed spelling must be changed there as
// well.
const std::vector<std::pair<std::string, std::string>>& taxpayerKinds() {
    static const std::vector<std::pair<std::string, std::string>> kinds{{"Pers.nær", "Pers.nær"},
                                                                        {"Aksjeselsk", "Aksjeselsk"},
                                                                        {"ANS m.m.", "ANS m.m."},
                                                                        {"Flere komm", "Flere komm"},
                                                                        {"Lønnsmott", "Lønnsmott"}};
    return kinds;
}

// Text number i goes to the radio button whose caption is kind number i. With fewer texts than
// kinds, the remaining buttons keep the message they have.
void setKindMessages(FormWindow& f, const std::vector<const char*>& texts) {
    const auto& kinds = taxpayerKinds();
    for (rv::ui::Control* c : f.window().allControls())
        for (size_t i = 0; i < kinds.size() && i < texts.size(); ++i)
            if (c->kind() == rv::ui::ControlKind::Radio && c->text() == kinds[i].first) c->setMessage(texts[i]);
}

// Builds the two look-ups for whichever record the caller's PlaceFields point at. The lambdas hold
// their own copy of p, because they run long after this call has returned.
std::vector<FormLookup> placeLookups(const PlaceFields& p) {
    // An unknown or empty municipality opens the list; the focus then goes on to the kind.
    FormLookup inMunicipality{p.municipality, Kommune, "KOM:Key_Nr", "KOM:NR", [] { TBL_KOMMUNE(); }, {}};
    inMunicipality.required = true;
    // The focus moves on just when the look-up was started from its button; after a typed value it
    // is left alone.
    inMunicipality.after = [p](FormWindow& fw, bool fromButton) {
        if (!fromButton) return;
        if (rv::ui::Control* c = formControl(fw, p.afterMunicipality())) fw.focus(*c);
    };
    // The postal number is looked up as the register writes it, with its leading zeros; the
    // place is always the register's, and stays as it was when none was chosen.
    FormLookup inPostal{p.postal, POSTSTED, "POS:Key_Postnr", "POS:NUMMER", [] { TBLPOSTED(); }, {}};
    inPostal.required = true;
    // The form shows a number, the register holds text: 150 must become "0150" or the key finds
    // nothing.
    inPostal.code = [](const std::string& shown) { return postalCode(std::stol(shown)); };
    // The first half runs for a typed number as well as for the button, so both bring the place
    // along. The record is cleared before the key is set, so nothing of an earlier postal place is
    // left in it. Number 0 is not looked up, and get() answers 0 when the row was found. The
    // window is redrawn because the place was changed by code, not by typing.
    inPostal.after = [p](FormWindow& fw, bool fromButton) {
        POSTSTED.table().clearRecord();
        POS.NUMMER = postalCode(p.postalNumber());
        if (p.postalNumber() != 0 && POSTSTED.table().get(POSTSTED_Fields::Key_Postnr) == 0) {
            p.place() = POS.STED.clip();
            fw.window().display();
        }
        if (!fromButton) return;
        if (rv::ui::Control* c = formControl(fw, &p.place())) fw.focus(*c);
    };
    return {inMunicipality, inPostal};
}

// ---- municipalities and postal places --------------------------------------------------------------

const BrowseDecl& municipalityList() {
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid. The common municipality list is taken as the base and then changed.
    static const BrowseDecl d = [] {
        BrowseDecl b = rvlookup::municipalityList(kMunicipalities);
        // "&Ny" has no condition, so a first row can be added to an empty list. Without rows the
        // text is "~&Velg|&Ny|~Å&pne|~&Slett".
        b.popupText = [](bool hasRows, bool selectMode) {
            return item("&Velg", selectMode && hasRows) + "|&Ny|" + item("Å&pne", hasRows) + "|" + item("&Slett", hasRows);
        };
        b.chooseNeedsRow = true;
        return b;
    }();
    return d;
}

const FormDecl& municipalityForm() {
    static const FormDecl d = rvlookup::municipalityForm(kMunicipalities);
    return d;
}

const BrowseDecl& postalPlaceChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b(POSTSTED, "TBLPOSTED", "Velg poststed");
        b.mdiChild = false;
        BrowseTab byName("Sort pr navn", "POS:Key_Poststed", Locator::Entry, Stops::Text);
        byName.locatorPrompt = "Poststed:";
        // The numbers are text of four digits with leading zeros, so sorting them as text gives
        // the order of the numbers: "0150" comes before "1000".
        BrowseTab byNumber("Sort. pr. nummer", "POS:Key_Postnr", Locator::Entry, Stops::Text);
        byNumber.locatorPrompt = "Postnr:";
        b.tabs = {byName, byNumber};
        b.columns = {{"POS:NUMMER", "Postnr", "@s10"}, {"POS:STED", "Poststed", "@s35"}};
        b.selectOnly = true;
        b.chooseNeedsRow = true;
        b.selectFromStart = true;
        // Choosing is the one entry; it needs both a row and a list opened for selection.
        b.popupText = [](bool hasRows, bool selectMode) { return item("&Velg", selectMode && hasRows); };
        return b;
    }();
    return d;
}

// These take no arguments, so that they can be registered by name and also be called from a
// look-up or a list.
void TBL_KOMMUNE() { runBrowse(municipalityList()); }
void UPD_KOMM() { runForm(municipalityForm()); }
void TBLPOSTED() { runBrowse(postalPlaceChoice()); }

// ---- the active customers -------------------------------------------------------------------------

BrowseDecl customerListOf(CustomerWindow which) {
    // One builder serves both customer lists; they differ in title, columns, tip and the window a
    // row opens.
    const bool ofYear = which == CustomerWindow::OfYear;
    BrowseDecl b(KUNKART, "TBL_SA", ofYear ? "Kunder (kun aktive)" : "Kunder (kun aktive)....");
    b.openable = rvint::AccessOwner::Customer;
    // This is SQL on the table's own column, hence no "KUN:" in front as in the keys and columns
    // below.
    b.where = "\"KUNKATEGORI\" <> 'P'";
    BrowseTab byName("Sort pr navn", "KUN:KUNSORT_KEY", Locator::Entry, Stops::Text);
    byName.locatorPrompt = "Sort./søkenavn :";
    byName.locatorPicture = "@s10";
    BrowseTab byNumber("Sort pr nr", "KUN:KUNDENR_KEY", Locator::Entry, Stops::Number);
    byNumber.locatorPrompt = "Søk nummer :";
    b.tabs = {byName, byNumber};
    // The order matters: the year's list drops the responsible column by its position, index 3. A
    // column put in before it would make that line remove another one.
    b.columns = {{"KUN:KUNDENUMMER", "Nr", "@n_6", 0, rv::ui::Align::Right},
                 {"KUN:KUNDENAVN", "Navn", "@s30"},
                 {"KUN:KUNDESORT", "Sort./Søk", "@s10"},
                 {"KUN:KUNANSVAR", "Ansvar", "@n_4"},
                 {"KUN:KUNTLF", "Tlf", "@s11"},
                 {"KUN:KUNFAX", "Fax", "@s11"}};
    // A year's list: no responsible column, and its rows open the customer's rows of the year.
    if (ofYear) b.columns.erase(b.columns.begin() + 3);
    b.noSelect = true;
    // Customers are added in the customer register; the list's insert stays disabled.
    b.insert = false;
    b.newHidden = true;
    b.deleteHidden = true;
    b.newCaption = "&Insert";
    b.deleteCaption = "&Delete";
    b.openCaption = "Å&pne s/a";
    if (!ofYear) b.openTip = "Endrer selvangivelser for valgt kunde";
    // The insert entry carries its "~" in the text itself and is disabled with or without rows.
    // With rows the menu reads "~&Insert|Å&pne s/a|&Delete".
    b.popupText = [](bool hasRows, bool) { return "~&Insert|" + item("Å&pne s/a", hasRows) + "|" + item("&Delete", hasRows); };
    b.form = ofYear ? FRM_KUNDE_AAR : FRM_KUNDE;
    return b;
}

const BrowseDecl& activeCustomers() {
    static const BrowseDecl d = customerListOf(CustomerWindow::Fixed);
    return d;
}

void TBL_SA() { runBrowse(activeCustomers()); }

// ---- one customer's taxpayers ------------------------------------------------------------------------

const BrowseDecl& customerTaxpayers() {
    // The list embedded in the customer window; it follows the customer whose record is in KUN.
    static const BrowseDecl d = [] {
        BrowseDecl b(Seakart);
        b.name = "Seakart";
        BrowseTab tab("", "SEA:Key_Kunde", Locator::None, Stops::Fixed);
        tab.rangeField = "SEA:KUNDENR";
        // A function, not a value: the declaration is built once, but the customer number has to
        // be read anew for each customer opened.
        tab.rangeValue = [] { return std::to_string(static_cast<long>(KUN.KUNDENUMMER)); };
        b.tabs = {tab};
        b.columns = {{"SEA:NAVN", "Navn", "@s40"},
                     {"SEA:PNR", "Pers./Org.nr", "@s20"},
                     {"SEA:SKKOMM", "Kommune", "@n_5"},
                     {"SEA:ADRESSE", "Adresse", "@s40"},
                     {"SEA:TYPE", "Type", "@s10"},
                     {"SEA:POSTNR", "Postnr", "@n_5", 0, rv::ui::Align::Right},
                     {"SEA:POSTSTED", "Poststed", "@s35"}};
        b.noSelect = true;
        b.popupText = [](bool hasRows, bool) { return "&Ny|" + item("Å&pne", hasRows) + "|" + item("&Slett", hasRows); };
        b.form = UPDATESEAKART;
        return b;
    }();
    return d;
}

// Builds the customer window in its two forms: with the fixed taxpayers, or with the customer's
// rows of a year.
FormDecl customerWindowOf(CustomerWindow which) {
    const bool ofYear = which == CustomerWindow::OfYear;
    FormDecl f(KUNKART, ofYear ? "FRM_KUNDE_AAR" : "FRM_KUNDE", "Selvangivelser for kunden......", "Selvangivelser for kunden......");
    f.cancelButton = false;
    f.ditto = DittoScope::None;
    // The table opened besides the customers must be the one the embedded list reads: Seaarkart
    // for the year, Seakart otherwise.
    f.alsoOpens = {ofYear ? Seaarkart : Seakart};
    // ofYear is captured by value, since the declaration is kept after this function has returned.
    f.declare = [ofYear](FormWindow& fw) {
        // The year of the window, shown in its header.
        thread_local rv::Long year;
        // Set again for each window, because the thread's variable still holds the year of the one
        // before. The field stays bound to it after this function returns, so an ordinary local
        // variable would not live long enough.
        year = yearOfList();
        rv::ui::Window& w = fw.window();
        rv::ui::Container& head = w.group("").sideBySide();
        if (ofYear) head.field("År", year, "@n_4").setReadOnly();
        fw.entry(head, "KUN:KUNDENUMMER", "@n_6").setReadOnly();
        fw.entry(head, "KUN:KUNDENAVN", "@s50").setReadOnly();
        rv::ui::Sheet& sheet = w.sheet();
        if (ofYear)
            fw.embed(customerYearRows(), sheet.tab("Selvangivelser for valgt kunde"));
        else
            fw.embed(customerTaxpayers(), sheet.tab("Selvangivelser for kunde"));
    };
    // The window changes nothing of the customer: OK is not offered, the close box leaves it.
    f.opened = [](FormWindow& fw) {
        // The button may be missing, so the pointer is tested before it is hidden.
        if (rv::ui::Control* ok = fw.okButton()) ok->hide();
    };
    return f;
}

const FormDecl& customerWindow() {
    static const FormDecl d = customerWindowOf(CustomerWindow::Fixed);
    return d;
}

void FRM_KUNDE() { runForm(customerWindow()); }

// ---- the taxpayer form --------------------------------------------------------------------------------

const FormDecl& taxpayerForm() {
    static const FormDecl d = [] {
        FormDecl f(Seakart, "UPDATESEAKART", "Ajourhold selvangivelse", "Ajourhold selvangivelse");
        FormField customer{"SEA:KUNDENR", "Kundenr", "@n_6"};
        FormField municipality{"SEA:SKKOMM", "Skattekommune nr :", "@n_5"};
        municipality.message = "Skatte kommune for s/a";
        FormField kind{"SEA:TYPE", "Type"};
        kind.choices = taxpayerKinds();
        FormField number{"SEA:PNR", "Person/org.nr :", "@s20", {}, true};
        number.message = "Pers/org.nr";
        FormField name{"SEA:NAVN", "Navn:", "@s40"};
        name.message = "Skatteyters navn";
        FormField address{"SEA:ADRESSE", "Adresse:", "@s40"};
        address.message = "Skatteyters adresse";
        FormField postal{"SEA:POSTNR", "Postnr:", "@n_5"};
        postal.message = "Poststedsnummer";
        FormField place{"SEA:POSTSTED", "Poststed:", "@s35"};
        place.message = "Poststed";
        f.fields = {customer, municipality, kind, number, name, address, postal, place};
        f.lockKeyOnChange = true;  // the number is given once, when the row is added
        f.ditto = DittoScope::None;
        f.keys = {{"SEA:SEA_IDKey", "SEA:SEA_IDKey"}};
        f.freshId = {"SEA:ID", "SEA:SEA_IDKey", {}};

        // The SEA fields are given through functions, so they are reached when a look-up runs and
        // not when this declaration is built. The first function names the control that gets the
        // focus after the municipality: the kind.
        f.lookups = placeLookups({"SEA:SKKOMM", "SEA:POSTNR", [] { return static_cast<const void*>(&SEA.TYPE); },
                                  []() -> rv::Long& { return SEA.POSTNR; }, []() -> rv::String<35>& { return SEA.POSTSTED; }});

        // The starting value must be spelled as in taxpayerKinds(), or it matches none of the
        // choices.
        f.prime = [] { SEA.TYPE = "Pers.nær"; };
        f.opened = [](FormWindow& fw) {
            // The customer number is shown but cannot be changed here, so a taxpayer is not moved
            // to another customer by typing.
            if (rv::ui::Control* c = formControl(fw, &SEA.KUNDENR)) c->setReadOnly();
            // Five texts in the order of taxpayerKinds(); a new kind needs its text at the same
            // position.
            setKindMessages(fw, {"Forsk.pl/pers.nær.drivende", "Ettersk.pl/askjesleskaper", "Deltakerlignede selskap",
                                 "Forskk.pl og ettersk.pl flere kommuner", "Personlige lønnsmottakere"});
        };
        // Gives empty text when the number is accepted, otherwise the name of the field concerned,
        // after the message. Blank, "000" and "0,0" are refused; a number with letters passes.
        f.check = [] {
            if (!readsAsZero(SEA.PNR.clip())) return std::string();
            rv::ui::message(" Person/org.nr kan ikke være blankt (ID) ", "Advarsel", rv::ui::Icon::Exclamation);
            return std::string("SEA:PNR");
        };
        return f;
    }();
    return d;
}

void UPDATESEAKART() { runForm(taxpayerForm()); }

}  // namespace rvselv
