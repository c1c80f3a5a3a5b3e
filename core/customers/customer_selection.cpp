// "Velg (kun aktive vises)...": the active customers, by sort name or by number, from which a form
// picks one; "&Nytt objekt" makes a new object of the name register and, from it, a new customer.

#include <string>

#include "core/customers/customer_card.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

// The new object's customer, as the list's form: answers 1 with that customer in the buffer when
// both the quick object form and the quick customer form saved, else 2. Each form is told apart
// from what an earlier call left: the object form says "OK" only when it saved in this call, and
// the customer is the one that carries the new object.
void newObjectAndCustomer() {
    GlobalRequest = 0;
    GlobalResponse = 2;
    GLO.TMP_S2.clear();
    if (!rvint::callByName("FRMOBJEKT1") || !(GLO.TMP_S2 == "OK")) {
        GlobalResponse = 2;
        return;
    }
    const rv::Dec object = rv::Dec(GLO.TMP_ID);
    GLO.TMP_S2 = "OB";
    const bool called = rvint::callByName("FRMKUNDE");
    GlobalRequest = 0;
    GlobalResponse = 2;
    if (!called || rv::Dec(GLO.TMP_ID) == object) return;
    KUNKART.table().clearRecord();
    KUN.KUNDENUMMER = static_cast<int32_t>(rv::Dec(GLO.TMP_ID).toInt());
    if (KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0 && rv::Dec(KUN.OBJ_ID) == object) GlobalResponse = 1;
}

}  // namespace

const BrowseDecl& customerSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(KUNKART, "SELECTKUNDE", "Velg (kun aktive vises)...");
        b.openable = rvint::AccessOwner::Customer;
        BrowseTab byName("Sort. pr. navn", "KUN:KUNSORT_KEY", Locator::Entry, Stops::Text);
        BrowseTab byNumber("Sort. pr. nr.", "KUN:KUNDENR_KEY", Locator::Entry, Stops::Number);
        b.tabs = {byName, byNumber};
        b.columns = {{"KUN:KUNDENUMMER", "Nr", "@N_6.0", 0, Align::Right}, {"KUN:KUNDENAVN", "Navn", "@s40"},
                     {"KUN:KUNDESORT", "Sort./Søk", "@s10"},           {"KUN:KUNADR1", "Postadresse", "@s40"},
                     {"KUN:KUNTLF", "Telefon", "@s20"},                {"KUN:KUNFAX", "Telefax", "@s20"}};
        b.where = "\"KUNKATEGORI\" = 'A'";
        // Its one button of its own stands where Ny stands; nothing is opened or deleted here.
        b.newCaption = "&Nytt objekt";
        b.change = false;
        b.remove = false;
        b.popupText = [](bool hasRows, bool selectMode) { return std::string(hasRows && selectMode ? "&Velg" : "~&Velg"); };
        b.form = newObjectAndCustomer;
        return b;
    }();
    return d;
}

void SELECTKUNDE() {
    BrowseDecl b = customerSelection();
    b.newTip = "Oppretter nytt objekt og ny " + rv::shownTerm(GLO.Bekunde);
    runBrowse(b);
}

}  // namespace rvcustomers
