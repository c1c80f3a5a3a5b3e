// The items register "Gjenstander": the items in four orders, the contracts of the highlighted one
// below; and the item groups, the group editor's item use.

#include <string>

#include "data/forms/declarations.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/group_editor.h"
#include "data/forms/shared.h"
#include "items/items.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/base/strings.h"
#include "runtime/ui/window.h"

namespace rvitems {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

// Declares the item register and its contract list as data, runs the two in one window, and
// publishes the library's procedures and declarations by name. The lists are tied through shared
// record buffers: the highlighted item's ITM.ID limits the link rows, whose joins fill the ITK,
// OPP1 and TAN buffers that the columns show. Names of parties come from a separate lookup that
// overwrites the OBJ2 buffer on its way.
std::string objectName(const rv::Dec& id) {
    // Id 0 means no object, so it returns before OBJ2 is touched.
    if (id.isZero()) return {};
    // The key value has to be in the buffer before the get by IDKey reads it.
    OBJ2.ID = id;
    // A nonzero result, whether not found or another error, gives a blank name, so a list row
    // shows an empty cell.
    if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) return {};
    return OBJ2.NAVN.clip();
}

const BrowseDecl& itemList() {
    // Built on the first call and kept, so the returned reference stays valid for the life of the
    // program.
    static const BrowseDecl d = [] {
    BrowseDecl b(ITEMS, "BROWSEITEMS", "Gjenstander");
    // The searchIn values below are positions in this list, 1 being "Beskrivelse"; moving a tab
    // means changing those indexes too.
    b.tabs = {{"Sort", "ITM:SortKey", Locator::Incremental, Stops::Text},
              {"Beskrivelse", "ITM:NameKey", Locator::Incremental, Stops::Text},
              {"Nr/ref", "ITM:NrKey", Locator::Incremental, Stops::Text},
              {"Reg.dato", "ITM:RegDateKey", Locator::None, Stops::Fixed}};
    // "Søk:" looks for a description from any order, in the order of the descriptions.
    b.tabs[0].searchIn = b.tabs[2].searchIn = 1;
    // The Type column names no field and works its text out from ITM.TYPE: 2 shows "Eiendom", 0
    // shows blank.
    b.columns = {{"ITM:NR", "Nr/ref", "@s20", 80},
                 {"ITM:NAME", "Beskrivelse", "@s60", 160},
                 {"ITM:SORT", "Sort", "@s10", 44},
                 {"", "Type", "@s20", 40, Align::Left, [] { return std::string(ITM.TYPE == 1 ? "Annet" : ITM.TYPE == 2 ? "Eiendom" : ""); }},
                 {"ITM:REGDATE", "Reg.dato", "@d6.B", 40, Align::Right}};
    // ITM:TYPE has no column of its own, yet the Type column's function reads it for each row.
    b.rowFields = {"ITM:ID", "ITM:TYPE", "ITM:REGBY", "ITM:STATUS"};
    b.noSelect = true;
    b.newTip = "Insert a Record";
    b.openTip = "Change the Record";
    b.deleteTip = "Delete the Record";
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
    b.form = UPDATEITEMS;
    // Tables read by the contract list in the same window, Objekt_Vis being the one objectName
    // uses.
    b.alsoOpens = {ITKON, ITOPP, Objekt_Vis, Oppdrag_Vis, Tansatt};
    return b;
    }();
    return d;
}

// The links of the highlighted item, newest contract first, each with its contract's parties,
// assignment and responsible employee.
BrowseDecl itemContracts() {
    // Built anew at each call, unlike the item list, because two headings contain a term read from
    // GLO.
    BrowseDecl b(ITOPP);
    b.name = "ITOPP";
    b.showOnly();
    b.rows = 5;
    BrowseTab tab("", "ITO:ITM_IDKey", Locator::None, Stops::Fixed);
    tab.rangeField = "ITO:ITM_ID";
    // Reads ITM.ID when called, not when declared, so the range follows whatever item the ITEMS
    // buffer holds then.
    tab.rangeValue = [] { return rv::Dec(ITM.ID).toString(); };
    b.tabs = {tab};
    // The order matters: the link's ITK_ID finds the contract first, and only then do ITK:OPPNR
    // and ITK:ANSVNR hold the keys for the other two joins.
    b.joins = {{ITKON, "ITK:IDKey", {{0, "ITO:ITK_ID"}}, false},
               {Oppdrag_Vis, "OPP1:OPPDRAG_KEY", {{0, "ITK:OPPNR"}}, false},
               {Tansatt, "TAN:ANSATT_KEY", {{0, "ITK:ANSVNR"}}, false}};
    // With "Sak" as the term, the headings become "Sak" and "Nr Sak".
    const std::string term = rv::shownTerm(GLO.Beoppdrag);
    b.columns = {{"ITK:NR", "Nr", "@n_9B", 30, Align::Right},
                 {"ITK:STARTDATE", "Start dato", "@d6.B", 40, Align::Right},
                 {"ITK:KONDATE", "Kontr.dato", "@d6.B", 40, Align::Right},
                 {"", "Selger", "@s40", 80, Align::Left, [] { return objectName(rv::Dec(ITK.S_OBJ_ID)); }},
                 {"", "Kjøper", "@s40", 80, Align::Left, [] { return objectName(rv::Dec(ITK.B_OBJ_ID)); }},
                 {"OPP1:OPPDRAGTXT", term, "@s40", 80},
                 {"ITK:OPPNR", "Nr " + term, "@n_11", 40, Align::Right},
                 {"TAN:ANSATTNAVN", "Ansvarlig", "@s40", 80},
                 {"ITK:BELOP", "Avtalt beløp", "@n-15`2B", 50, Align::Right},
                 {"ITK:PDATE", "Oppgjørsdato", "@d6.B", 40, Align::Right}};
    // No join names this table; the seller and buyer columns reach it through objectName.
    b.alsoOpens = {Objekt_Vis};
    return b;
}

void BROWSEITEMS() {
    GlobalRequest = 0;
    GlobalResponse = 0;
        // Declared ahead of the window and both lists, so it is destroyed after them.
        const BrowseDecl contracts = itemContracts();
    rv::ui::Window w("Gjenstander");
    w.mdiChild();
    w.setSize(460, 300);
    BrowseList itemRows(itemList(), w, w.group(""));
    w.prompt("Kontrakter");
    BrowseList contractRows(contracts, w, w.group(""));
    runLists(w, {&itemRows, &contractRows});
    // Set last, replacing any response left by a form opened from the lists.
    GlobalResponse = 2;
}

// ---- the item groups ---------------------------------------------------------------------------

void BROWSEITEMSGROUP() { runGroupWindow(itemGroups()); }
// Both forms and the group window take the same itemGroups() declaration, so a change there
// reaches all three.
void UPDATEITHGRP() { runMainForm(itemGroups()); }
void UPDATEITUGRP() { runSubForm(itemGroups()); }

void registerProcedures() {
    rv::registerProcedure("UPDATEITEMS", UPDATEITEMS);
    rv::registerProcedure("BROWSEITEMS", BROWSEITEMS);
    rv::registerProcedure("BROWSEITEMSGROUP", BROWSEITEMSGROUP);
    rv::registerProcedure("UPDATEITHGRP", UPDATEITHGRP);
    rv::registerProcedure("UPDATEITUGRP", UPDATEITUGRP);
    rv::registerProcedure("UPDATEITOPP", UPDATEITOPP);
    rv::registerProcedure("UPDATEITKON", UPDATEITKON);
    rv::registerProcedure("BROWSEITKON", BROWSEITKON);
    rv::registerProcedure("RAPITKONWIN", RAPITKONWIN);
    rv::registerProcedure("CREATEITMRAPQ", CREATEITMRAPQ);
    rv::registerProcedure("RAPOMSJOURNAL", RAPOMSJOURNAL);
    registerDeclaration("BROWSEITEMS", itemList);
    registerDeclaration("UPDATEITEMS", itemForm);
    registerDeclaration("UPDATEITOPP", contractItems);
    registerDeclaration("UPDATEITKON", contractForm);
    // contractList returns by value while a registered function must return a reference, so the
    // static local keeps the object alive; the + turns the lambda into a plain function pointer.
    // Assignment 0 stands for all contracts.
    registerDeclaration("BROWSEITKON", +[]() -> const BrowseDecl& {
        static const BrowseDecl d = contractList(rv::Dec(0));
        return d;
    });
    registerDeclaration("BROWSEITKON items", +[]() -> const BrowseDecl& {
        static const BrowseDecl d = contractLinks();
        return d;
    });
}

}  // namespace rvitems
