// RAPKATVALG: the archive codes to choose one from, a selection browse of the report program.

#include "data/forms/browse.h"
#include "reports/rvrap/registers/listings.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvforms;

namespace {

const BrowseDecl& archiveCodeChoice() {
    static const BrowseDecl d = [] {
        BrowseDecl b(rvdb::Kategori, "RAPKATVALG", "Velg");
        // By description, case ignored; the description typed so far (30 characters, Space and
        // Backspace too) finds the first row from it, while the list holds rows.
        b.tabs = {{"", "KAT:Key_Beskrivelse", Locator::Incremental, Stops::Text}};
        b.tabs[0].locatorPrompt = "";
        b.typeAheadNeedsRows = true;
        b.columns = {{"KAT:NUMMER", "Nr", "@s3", 20}, {"KAT:BESKRIVELSE", "Beskrivelse", "@s30", 120}};
        b.listTip = "\"Dobbelklikk\" på ønsket valg";
        // Velg alone, hidden without the select request; the pop-up menu "&Velg", disabled
        // ("~&Velg") on an empty page or outside select mode; Velg on an empty page does nothing.
        b.selectOnly = true;
        b.emptyChoiceStays = true;
        b.toolbar.insert = b.toolbar.change = b.toolbar.remove = false;
        b.toolbar.locate = false;
        b.toolbar.help = true;
        return b;
    }();
    return d;
}

}  // namespace

void RAPKATVALG() { runBrowse(archiveCodeChoice()); }

}  // namespace rvrap
