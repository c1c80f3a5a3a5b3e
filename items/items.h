#pragma once
// The items library (RVITEMS): items such as real property with their property record, the items
// register, and the item groups kept by the two-level group editor (data/forms/group_editor.h).

#include "data/forms/browse.h"
#include "data/forms/form.h"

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

// Registers the procedures above by name, and the declarations.
void registerProcedures();

}  // namespace rvitems
