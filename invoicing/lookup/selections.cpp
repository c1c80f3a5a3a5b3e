#include "invoicing/lookup/selections.h"

#include <string>
#include <vector>

#include "core/lookups/places.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

std::string popupVelg(bool hasRows, bool selectMode) { return hasRows && selectMode ? "&Velg" : "~&Velg"; }

// What every list of the program shares: a window of its own with Velg (in select mode only), the
// pop-up menu's one entry, nothing chosen from an empty page, and the buffers a cancel leaves.
BrowseDecl selectionList(rv::storage::TableRef table, const char* name, std::string title) {
    BrowseDecl b(table, name, std::move(title));
    b.mdiChild = false;
    b.selectOnly = true;
    b.popupText = popupVelg;
    b.emptyChoiceStays = true;
    b.rowFieldsOnly = true;
    return b;
}

BrowseTab entryTab(std::string caption, std::string key, std::string prompt, Stops stops) {
    BrowseTab t(std::move(caption), std::move(key), Locator::Entry, stops);
    t.locatorPrompt = std::move(prompt);
    return t;
}

}  // namespace

const BrowseDecl& personChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionList(ANSKART, "ANSVALG", "Velg person....");
        // Employees of every status.
        b.tabs = {entryTab("", "ANS:KORTNVN_KEY", "Søk:", Stops::Text)};
        b.columns = {{"ANS:ANSATTNR", "Nr", "@N_4.0", 39, Align::Right},
                     {"ANS:ANSATTNAVN", "Navn", "@s30", 114},
                     {"ANS:ANSKORTNVN", "Sort/søk", "@s15", 79},
                     {"ANS:ANSTLF", "Telefon", "@s10", 40},
                     {"ANS:ANSMOB", "Mobil", "@s10", 40}};
        return b;
    }();
    return d;
}

const BrowseDecl& assignmentChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionList(OPPDRAG, "OPDVALG", "Oversikt oppdrag (kun aktive)");
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}, false},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}, false}};
        b.tabs = {entryTab("Sort.pr.navn", "OPP:OPPKORT_KEY", "Sort./Søk :", Stops::Text),
                  entryTab("Sort.pr. nummer", "OPP:OPPDRAG_KEY", "Nr :", Stops::Fixed)};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 56, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 128},
                     {"KUN:KUNDESORT", "Kundenavn", "@s10", 54},
                     {"OPP:OPPKORT", "Sort/søk", "@s9", 40},
                     {"ANS:ANSATTNAVN", "Ansvarlig", "@s30", 120}};
        b.rowFields = {"ANS:ANSATTNR", "KUN:KUNDENUMMER"};
        // Only active assignments, also when another number is searched for.
        b.where = "\"OPPSTATUS\" = ?";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{std::string("A")}; };
        return b;
    }();
    return d;
}

const BrowseDecl& onAccountTypeChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionList(AkntoTyp, "SELECTAKNTOTYP", "Velg akonto type....");
        // The step search: a digit typed moves on within the numbers that begin with it.
        b.tabs = {{"", "AKN:Key_TypeNr", Locator::FirstChar, Stops::Number}};
        b.columns = {{"AKN:TYPENR", "Akto.type", "@N_5.0", 40, Align::Right}, {"AKN:BESKRIVELSE", "Beskrivelse", "@s35", 80}};
        return b;
    }();
    return d;
}

const BrowseDecl& customerChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionList(KUNKART, "KUNVALG", "Velg en kunde");
        b.tabs = {entryTab("Sort.pr navn", "KUN:KUNSORT_KEY", "Søk navn:", Stops::Text),
                  entryTab("Sort pr nummer", "KUN:KUNDENR_KEY", "Søk nummer :", Stops::Fixed)};
        b.columns = {{"KUN:KUNDENUMMER", "Nr", "@N_6.0", 42, Align::Right},
                     {"KUN:KUNDENAVN", "Navn", "@s30", 135},
                     {"KUN:KUNDESORT", "Sort/søknavn", "@s10", 51},
                     {"KUN:KUNTLF", "Telefon", "@s11", 48}};
        return b;
    }();
    return d;
}

namespace {
// The program's postal places: a window of its own, a new place only with its number.
const rvlookup::PostalPlaceOptions kPlaces{"TPLPOSTSTED", "UPDPOSTSTED", false, true, UPDPOSTSTED};
}  // namespace

const BrowseDecl& postalPlaceChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b = rvlookup::postalPlaceList(kPlaces);
        b.tabs[0].caption = "Sort.pr sted";
        b.tabs[0].locatorPrompt = "Søk sted:";
        b.tabs[1].caption = "Sort.pr nr";
        b.tabs[1].locatorPrompt = "Søk nr:";
        b.columns = {{"POS:NUMMER", "Postnr", "@s10", 44}, {"POS:STED", "Poststed", "@s35", 80}};
        // Places are only added here: "&Ny" hidden, pressed by Insert and the pop-up menu, and the
        // form called again while it asks for another place or a move.
        b.change = false;
        b.remove = false;
        b.newHidden = true;
        b.navigate = true;
        b.popupText = [](bool hasRows, bool selectMode) {
            return std::string("&Ny|-|") + popupVelg(hasRows, selectMode);
        };
        b.rowFieldsOnly = true;
        b.emptyChoiceStays = true;
        return b;
    }();
    return d;
}

const FormDecl& postalPlaceEntry() {
    static const FormDecl d = rvlookup::postalPlaceForm(kPlaces);
    return d;
}

void ANSVALG() { runBrowse(personChoice()); }

void OPDVALG() {
    BrowseDecl b = assignmentChoice();
    b.title = "Velg " + rv::shownTerm(GLO.Beoppdrag) + " (kun aktive vises)...";
    b.columns[2].heading = rv::shownTerm(GLO.Bekunde) + "navn";
    b.columns[4].heading = "Ansvarlig " + rv::shownTerm(GLO.Beoppdrag);
    runBrowse(b);
}

void SELECTAKNTOTYP() { runBrowse(onAccountTypeChoice()); }

void KUNVALG() {
    BrowseDecl b = customerChoice();
    b.title = "Velg en " + rv::shownTerm(GLO.Bekunde);
    runBrowse(b);
}

void TPLPOSTSTED() { runBrowse(postalPlaceChoice()); }
void UPDPOSTSTED() { runForm(postalPlaceEntry()); }

}  // namespace rvfakt
