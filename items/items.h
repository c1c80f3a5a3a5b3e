#pragma once
// The items library (RVITEMS): items such as real property with their property record, the items
// register, and the item groups kept by the two-level group editor (data/forms/group_editor.h).

#include "data/forms/browse.h"
#include "data/forms/form.h"

#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvitems {

// The item form: GlobalRequest 1 insert (the type asked first), 2 change, 3 delete; the ITEMS
// buffer as the caller prepared it. A property item ("Eiendom") is saved with its ITEDOM record in
// one write transaction.
void UPDATEITEMS();

// The items register "Gjenstander": the items in four orders with the contracts of the highlighted
// one below.
void BROWSEITEMS();
const rvforms::BrowseDecl& itemList();
rvforms::BrowseDecl itemContracts();
const rvforms::FormDecl& itemForm();

// The item groups: the window and its two forms.
void BROWSEITEMSGROUP();
void UPDATEITHGRP();
void UPDATEITUGRP();

// The items of a contract: GlobalRequest 1 links an item (the contract's id in GLO:TMP_ID, its
// assignment in GLO:TMP_ID_1) chosen from every item, newest first; 3 deletes the link in the
// ITOPP buffer; a change is refused. The hand-over globals are 0 afterwards (but after a read-only
// refusal).
void UPDATEITOPP();
const rvforms::BrowseDecl& contractItems();

// The contract form: GlobalRequest 1 (the customer in GLO:TMP_ID, the assignment in GLO:TMP_ID_1)
// or 2 (the ITKON buffer). The id and, when asked for, the contract number are the highest + 1,
// drawn inside the save's write transaction.
void UPDATEITKON();
const rvforms::FormDecl& contractForm();

// The contracts register: all contracts, or those of one assignment (customer in GLO:TMP_ID,
// assignment in GLO:TMP_ID_1), with the items of the highlighted contract below.
void BROWSEITKON();
rvforms::BrowseDecl contractList(const rv::Dec& assignment);
rvforms::BrowseDecl contractLinks();

// The turnover journal: the report window, the queue of the links of numbered contracts, and the
// report over it. The queue and the chosen format belong to the report window running on this
// thread (turnoverState()).
struct TurnoverRow {
    rv::Dec item;
    long contract = 0;
    long number = 0;
    rv::Dec assignment;
};
struct TurnoverState {
    int format = 0;  // 0 none chosen, 1 "Omsetningsjournal"
    std::string name;
    std::vector<TurnoverRow> queue;
};
TurnoverState& turnoverState();
void RAPITKONWIN();
void CREATEITMRAPQ();
void RAPOMSJOURNAL();
// The cadastral text of the property in the ITEDOM buffer, with the municipality in the Kommune
// buffer: "Gnr. 12, bnr. 3 i Oslo kommune (0301)".
std::string cadastralText();

// The name of the object of that id (Objekt_Vis), blank for 0 or one not found.
std::string objectName(const rv::Dec& id);

// Registers the procedures above by name, and the declarations.
void registerProcedures();

}  // namespace rvitems
