#include "reports/rvrap/browses/browses.h"

#include <string>
#include <utility>
#include <vector>

#include "data/forms/shared.h"
#include "reports/rvrap/selection/selection.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"

namespace rvrap {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

// What every selection browse of the program shares: only Velg (in select mode), the pop-up menu's
// one entry, nothing chosen from an empty page, and the buffers a cancel leaves.
BrowseDecl selectionBrowse(rv::storage::TableRef table, const char* name, std::string title) {
    BrowseDecl b(table, name, std::move(title));
    b.selectOnly = true;
    b.popupText = [](bool hasRows, bool selectMode) { return std::string(hasRows && selectMode ? "&Velg" : "~&Velg"); };
    b.chooseNeedsRow = true;
    b.rowFieldsOnly = true;
    return b;
}

// The lists whose tip asks for a double click (each with the Part's spelling).
void doubleClickTip(BrowseDecl& b, const char* word) {
    b.listMessage = "Velg";
    b.listTip = std::string("\"") + word + "\" på ønsket valg";
}

// A tab with a typed locator and its search entry.
BrowseTab typedTab(std::string caption, std::string key, Stops stops, std::string prompt, std::string picture, std::string status) {
    BrowseTab t(std::move(caption), std::move(key), Locator::Incremental, stops);
    t.locatorPrompt = std::move(prompt);
    t.locatorPicture = std::move(picture);
    t.locatorTip = std::move(status);
    return t;
}

}  // namespace

const BrowseDecl& assignmentBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(OPPDRAG, "RAPOPDVALG", "Velg et oppdrag");
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}, false},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}, false}};
        b.tabs = {typedTab("Sort.pr nr", "OPP:OPPDRAG_KEY", Stops::Number, "Søk nr:", "@N_10.0", "Oppdragsnummer (ID)"),
                  typedTab("Sort pr kortnavn", "OPP:OPPKORT_KEY", Stops::Fixed, "Søk kortnavn :", "@s9", "Sort./Søk på oppdrag")};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 48, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 120},
                     {"OPP:OPPKORT", "Sort./søk", "@s9", 40},
                     {"ANS:ANSATTNAVN", "Ansvarlig", "@s30", 110},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s30", 110}};
        b.rowFields = {"KUN:KUNDENUMMER", "ANS:ANSATTNR"};
        b.openable = rvint::AccessOwner::Assignment;
        b.selectHidden = true;
        doubleClickTip(b, "Dobbeltklikk");
        return b;
    }();
    return d;
}

const BrowseDecl& customerBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(KUNKART, "RAPKUNVALG", "Velg en kunde");
        b.tabs = {typedTab("Sort.pr navn", "KUN:KUNSORT_KEY", Stops::Text, "Søk navn:", "@s10", "Sort./Søkkriterie"),
                  typedTab("Sort pr nummer", "KUN:KUNDENR_KEY", Stops::Fixed, "Søk nummer :", "@N_6.0", "Kundenummer")};
        // The place on a second line of the row is the list's own wrapping; here it is a column.
        b.columns = {{"KUN:KUNDENUMMER", "Nr", "@N_6.0", 32, Align::Right},
                     {"KUN:KUNDENAVN", "Navn", "@s30", 120},
                     {"KUN:KUNDESORT", "Sort/søknavn", "@s10", 50},
                     {"KUN:KUNTLF", "Telefon", "@s11", 50},
                     {"KUN:KUNPOSSTED", "P.sted.", "@s35", 110}};
        b.openable = rvint::AccessOwner::Customer;
        b.selectHidden = true;
        b.selectIsDefault = false;
        doubleClickTip(b, "Dobbelklikk");
        return b;
    }();
    return d;
}

namespace {
// RAPANSVALG's "Vis" (AKTIVVALG): 'K' active persons only, 'A' all; one per browse run.
thread_local std::string* shownPersons = nullptr;
}  // namespace

const BrowseDecl& personBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(ANSKART, "RAPANSVALG", "Velg en person");
        b.tabs = {typedTab("Sort pr navn", "ANS:KORTNVN_KEY", Stops::Text, "Søknavn :", "@s15", "Sort./søkenavn")};
        b.columns = {{"ANS:ANSATTNR", "Nr", "@N_4.0", 24, Align::Right},
                     {"ANS:ANSATTNAVN", "Navn", "@s30", 120},
                     {"ANS:ANSKORTNVN", "Sort./søknavn", "@s15", 64}};
        b.rowFields = {"ANS:ANSAKTIV"};
        // "Kun aktive" leaves out the passive persons ('P'); a blank or any other status is shown.
        b.where = "? = 'A' OR \"ANSAKTIV\" <> 'P'";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{shownPersons ? *shownPersons : std::string("K")}; };
        b.selectHidden = true;
        doubleClickTip(b, "Dobbelklikk");
        return b;
    }();
    return d;
}

const BrowseDecl& areaBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(BRUDDTXT, "RAPBRUVALG", "Velg aktivitetsområde");
        b.tabs = {{"", "BRU:BRUDD_KEY", Locator::FirstChar, Stops::Number}};
        b.columns = {{"BRU:BRNR", "Nr", "@n3", 20, Align::Right}, {"BRU:BRUTEKST", "Tekst", "@s30", 120}};
        b.selectIsDefault = false;
        doubleClickTip(b, "Dobbelklikk");
        return b;
    }();
    return d;
}

const BrowseDecl& districtBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(Distrikt, "RAPDISTRIKT", "Distrikter");
        b.tabs = {{"Etter navn", "DIS:NavnKey", Locator::FirstChar, Stops::Text}, {"Etter nr", "DIS:NrKey", Locator::FirstChar, Stops::Text}};
        b.columns = {{"DIS:NR", "Nr", "@s5", 28}, {"DIS:NAVN", "Navn", "@s40", 160}};
        b.listMessage = "Browsing Records";
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

const BrowseDecl& activityBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(ARTKART, "RAPAKTVALG", "Oversikt aktiviteter/utleggsarter");
        b.joins = {{BRUDDTXT, "BRU:BRUDD_KEY", {{0, "ART:ARTBRUDD"}}, false}};
        b.tabs = {typedTab("Sort.pr navn", "ART:ARTSNVN_KEY", Stops::Text, "Søk beskrivelse:", "@s30", "")};
        b.columns = {{"ART:ARTSNR", "Nr", "@N_4.0", 24, Align::Right},
                     {"ART:ARTSBESKRIV", "Beskrivelse", "@s30", 120},
                     {"BRU:BRNR", "Akt.områdenr", "@n3", 48, Align::Right},
                     {"BRU:BRUTEKST", "Akt.områdetekst", "@s30", 120}};
        b.listMessage = "Browsing Records";
        b.selectHidden = true;
        b.selectTip = "Velger markert aktivitet";
        return b;
    }();
    return d;
}

void RAPOPDVALG() {
    BrowseDecl b = assignmentBrowse();
    b.title = "Velg " + rv::shownTerm(RAP.BEOPPDRAG);
    b.columns[4].heading = rv::shownTerm(RAP.BEKUNDE) + "navn";
    runBrowse(b);
}

void RAPKUNVALG() {
    BrowseDecl b = customerBrowse();
    b.title = "Velg en " + rv::shownTerm(RAP.BEKUNDE);
    runBrowse(b);
}

void RAPANSVALG() {
    std::string shown = "K";
    std::string* outer = std::exchange(shownPersons, &shown);
    BrowseDecl b = personBrowse();
    rv::ui::Option* vis = nullptr;
    b.declare = [&](rv::ui::Container& where) { vis = &addChoices(where.option("Vis", shown), {{"Kun aktive", "K"}, {"Alle", "A"}}); };
    b.event = [&](const rv::ui::Event& e) { return vis && e.accepted(*vis); };
    runBrowse(b);
    shownPersons = outer;
}

void RAPBRUVALG() { runBrowse(areaBrowse()); }
void RAPDISTRIKT() { runBrowse(districtBrowse()); }
void RAPAKTVALG() { runBrowse(activityBrowse()); }

// The archive codes by description, case ignored: the description typed so far (30 characters,
// Space and Backspace too) finds the first row from it, while the list holds rows. Velg is the
// default button; on an empty page it does nothing.
const BrowseDecl& archiveCodeBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = selectionBrowse(Kategori, "RAPKATVALG", "Velg");
        b.tabs = {{"", "KAT:Key_Beskrivelse", Locator::Incremental, Stops::Fixed}};  // the thumb in the middle, at an end once met
        b.tabs[0].locatorPrompt = "";
        b.typeAheadNeedsRows = true;
        b.emptyChoiceStays = true;
        b.columns = {{"KAT:NUMMER", "Nr", "@s3", 20}, {"KAT:BESKRIVELSE", "Beskrivelse", "@s30", 120}};
        doubleClickTip(b, "Dobbelklikk");
        b.toolbar.help = true;
        return b;
    }();
    return d;
}

void RAPKATVALG() { runBrowse(archiveCodeBrowse()); }

}  // namespace rvrap
