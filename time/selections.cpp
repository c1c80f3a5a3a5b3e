/*
 * Declares the pick lists for assignments, customers and activities as data and hands them to
 * runBrowse, which shows them. Each declaration is built once, on the first call of its function,
 * and shared from then on as a constant. Whatever depends on the moment, such as the title in the
 * user's own terms or the chosen customer, is put into a copy when the window opens or read
 * through a function while it runs. Changing a shared declaration therefore affects each window
 * built on it.
 */
#include "time/selections.h"

#include <string>

#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

// The item has its plain text when there is a row to choose and the list was opened for choosing;
// in the other cases it gets the form marked with "~".
std::string popupVelg(bool hasRows, bool selectMode) { return hasRows && selectMode ? "&Velg" : "~&Velg"; }

// The activities of one type that are not passive, by description, number or area.
BrowseDecl activities(const char* name, const char* title, const char* type) {
    BrowseDecl b(ARTKART, name, title);
    // Brings in the area's text by the activity's area number, for the last column.
    b.joins = {{BRUDDTXT, "BRU:BRUDD_KEY", {{0, "ART:ARTBRUDD"}}, false}};
    BrowseTab byName("Sort. pr navn", "ART:ARTSNVN_KEY", Locator::Entry, Stops::Text);
    byName.locatorPrompt = "Søk akt.navn:";
    BrowseTab byNumber("Sort.pr nr", "ART:ARTNR_KEY", Locator::Entry, Stops::Number);
    byNumber.locatorPrompt = "Søk nr:";
    BrowseTab byArea("Sort. etter akt.område", "ART:ARTBR_KEY2", Locator::FirstChar, Stops::Number);
    b.tabs = {byName, byNumber, byArea};
    b.columns = {{"ART:ARTSNR", "Nr", "@N_4.0", 0, Align::Right},
                 {"ART:ARTSBESKRIV", "Beskrivelse", "@s30"},
                 {"ART:ARTBRUDD", "Akt.områdenr", "@N_6.0", 0, Align::Right},
                 {"BRU:BRUTEKST", "Akt.områdenavn", "@s30"}};
    // The type is set between the quotes as it stands, so it must be a plain code: "M" gives
    // "ARTSTYPE" = 'M' AND "ARTPASSIV" = 0.
    b.where = std::string("\"ARTSTYPE\" = '") + type + "' AND \"ARTPASSIV\" = 0";
    b.selectOnly = true;
    b.popupText = popupVelg;
    b.emptyChoiceStays = true;
    return b;
}

}  // namespace

const BrowseDecl& customerAssignments() {
    // The lambda runs on the first call and the result lives until the program ends, so callers
    // may keep the reference. Initialisation of a local static is guarded by the language, which
    // matters when lists open on several threads.
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "VELGKUNOPPDRAG", "Velg oppdrag");
        b.openable = rvint::AccessOwner::Assignment;
        BrowseTab byText("Etter &beskrivelse", "OPP:OPPDRAG_KEY3", Locator::Incremental, Stops::Fixed);
        byText.locatorField = "OPP:OPPDRAGTXT";
        byText.locatorTip = "Tekst til oppdrag";
        BrowseTab byNumber("Etter &nr", "OPP:OPPDRAG_KEY2", Locator::Incremental, Stops::Fixed);
        byNumber.locatorField = "OPP:OPPDRAGNR";
        byNumber.locatorTip = "Oppdragsnummer (ID)";
        // Both orders are limited to one customer. The loop goes through pointers and comes before
        // b.tabs is filled, because the list takes copies of the tabs. The customer's number is
        // not set here; VELGKUNOPPDRAG supplies it.
        for (BrowseTab* t : {&byText, &byNumber}) t->rangeField = "OPP:OPPDRKND";
        b.tabs = {byText, byNumber};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 0, Align::Right}, {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30"}};
        b.where = "\"OPPSTATUS\" = 'A'";
        b.selectOnly = true;
        b.popupText = popupVelg;
        b.emptyChoiceStays = true;
        return b;
    }();
    return d;
}

const BrowseDecl& activeCustomers() {
    static const BrowseDecl d = [] {
        BrowseDecl b(KUNKART, "VELGKUNDE", "Velg kunde (kun aktive vises)...");
        b.openable = rvint::AccessOwner::Customer;
        BrowseTab byName("Sort. alfabetisk", "KUN:KUNSORT_KEY", Locator::Entry, Stops::Text);
        byName.locatorPrompt = "Søk navn: ";
        byName.locatorTip = "Sort./Søkkriterie";
        BrowseTab byNumber("Sort. nummer", "KUN:KUNDENR_KEY", Locator::Entry, Stops::Fixed);
        byNumber.locatorPrompt = "Søk nummer:";
        byNumber.locatorTip = "Kundenummer";
        b.tabs = {byName, byNumber};
        b.columns = {{"KUN:KUNDENUMMER", "Nr", "@N_6.0", 0, Align::Right}, {"KUN:KUNDENAVN", "Navn", "@s30"},
                     {"KUN:KUNDESORT", "Sort./søk", "@s10"},             {"KUN:KUNADR1", "Adresse 1", "@s25"},
                     {"KUN:KUNTLF", "Telefon", "@s11"}};
        b.where = "\"KUNKATEGORI\" = 'A'";
        b.selectOnly = true;
        b.selectTip = "Velger den markerte post";
        b.popupText = popupVelg;
        b.emptyChoiceStays = true;
        return b;
    }();
    return d;
}

const BrowseDecl& expenseKinds() {
    static const BrowseDecl d = activities("VELGUTLART", "Oversikt utleggsarter.....", "M");
    return d;
}

const BrowseDecl& timeActivities() {
    static const BrowseDecl d = activities("VELGTIMEART", "Oversikt timeaktiviteter....", "T");
    return d;
}

const BrowseDecl& assignmentActivities() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPART, "VELGOPPART", "Velg aktivitet....");
        // A registered activity whose card is gone is listed with blanks, and counts as not passive.
        b.joins = {{ARTKART, "ART:ARTNR_KEY", {{0, "OAR:ART"}}, false}, {BRUDDTXT, "BRU:BRUDD_KEY", {{0, "ART:ARTBRUDD"}}, false}};
        BrowseTab tab("Gyldige aktiviteter ", "OAR:KEY_Begge", Locator::FirstChar, Stops::Number);
        tab.rangeField = "OAR:OPPDRAG";
        // A function, not a number, because the declaration is built once while the assignment
        // changes: the value is taken from TIME.GLO_Oppdrag each time it is asked for.
        tab.rangeValue = [] { return rv::Dec(TIME.GLO_Oppdrag).toString(); };
        b.tabs = {tab};
        b.columns = {{"OAR:ART", "Akt.", "@N_4.0", 0, Align::Right},
                     {"ART:ARTSBESKRIV", "Beskrivelse", "@s30"},
                     {"BRU:BRNR", "Akt.omr.", "@n3", 0, Align::Right},
                     {"BRU:BRUTEKST", "Akt.omr.beskr.", "@s30"}};
        // The passive flag belongs to the joined activity card, not to the OPPART row, so it is
        // tested in the buffer for each row and not in a where condition as in the other activity
        // lists.
        b.filter = [] { return ART.ARTPASSIV == 0; };
        b.selectOnly = true;
        b.popupText = popupVelg;
        b.emptyChoiceStays = true;
        return b;
    }();
    return d;
}

void VELGKUNOPPDRAG() {
    // Works on a copy, so the title and the customer of this window do not end up in the shared
    // declaration.
    BrowseDecl b = customerAssignments();
    b.title = "Velg " + rv::shownTerm(TIME.BEOPPDRAG);
    // The customer as the window opens, in both orders for as long as it is open.
    const std::string customer = std::to_string(static_cast<long>(TIME.GLO_Kunde));
    // The number is captured by value: if TIME.GLO_Kunde changes while the list is open, both tabs
    // stay on the customer it was opened for.
    for (BrowseTab& t : b.tabs) t.rangeValue = [customer] { return customer; };
    b.declare = [](rv::ui::Container& where) { where.prompt("Viser aktive for valgt " + rv::shownTerm(TIME.BEKUNDE)); };
    runBrowse(b);
}

void VELGKUNDE() {
    // Copied for the same reason as above; the title changes to the user's term for a customer,
    // the rest is used as declared.
    BrowseDecl b = activeCustomers();
    b.title = "Velg " + rv::shownTerm(TIME.BEKUNDE) + " (kun aktive vises)...";
    runBrowse(b);
}

// Nothing in these three depends on the user's terms, so they run the shared declaration without a
// copy.
void VELGUTLART() { runBrowse(expenseKinds()); }
void VELGTIMEART() { runBrowse(timeActivities()); }
void VELGOPPART() { runBrowse(assignmentActivities()); }

}  // namespace rvtime
