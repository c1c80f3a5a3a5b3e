#pragma once
// The code tables of the customer card: trades, customer types, postal places and countries,
// each a list and its form (data/forms). Trades, types and countries are fixed data: without the
// right to change it, Ny, Åpne and Slett warn and close the list, and the forms warn and end.
// The lists of postal places and countries choose with GlobalRequest 4 (the choice in the POSTSTED
// or LAND buffer, GlobalResponse 1); the postal list is a window of its own on its caller's thread.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvcustomers {

void TBLBRANSJE();
void UPDBRANSJE();
void TBLKUNTYPE();
void UPDKUNTYPE();
void TPLPOSTSTED();
void UPDPOSTSTED();
void TBLLAND();
void UPDLAND();

// Their declarations, each built once (TBLKUNTYPE titles a copy with the office's term).
const rvforms::BrowseDecl& tradeList();
const rvforms::FormDecl& tradeForm();
const rvforms::BrowseDecl& customerTypeList();
const rvforms::FormDecl& customerTypeForm();
const rvforms::BrowseDecl& postalPlaceList();
const rvforms::FormDecl& postalPlaceForm();
const rvforms::BrowseDecl& countryList();
const rvforms::FormDecl& countryForm();

}  // namespace rvcustomers
