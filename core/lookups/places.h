#pragma once
// The postal places and the municipalities: their lists and forms. The library's own postal-place
// list and form (BROWSEPOSTSTED, UPDATEPOSTSTED) and the customer register's (TPLPOSTSTED,
// UPDPOSTSTED) are one declaration with the options below.
//
// The lists take GlobalRequest (4: a choice, left in the POSTSTED or Kommune buffer with
// GlobalResponse 1) and call their forms with 1, 2 or 3 (data/forms).

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvlookup {

struct PostalPlaceOptions {
    const char* list;        // the list's procedure name
    const char* form;        // the form's
    bool inFrame;            // a child window of the frame, else a window of its own
    bool numberRequired;     // the form saves a place only with a postal number
    void (*formProcedure)(); // what the list's Ny, Åpne and Slett call
};
rvforms::BrowseDecl postalPlaceList(const PostalPlaceOptions& o);
rvforms::FormDecl postalPlaceForm(const PostalPlaceOptions& o);

// The library's own, inside the frame, a place with a blank number allowed.
const rvforms::BrowseDecl& postalPlaces();
const rvforms::FormDecl& postalPlace();
void BROWSEPOSTSTED();
void UPDATEPOSTSTED();

// The municipalities: in select mode the list opens at the first number not below KOM:NR. The
// library's (BROWSEKOMMUNE, UPDATEKOMMUNE) and the tax-return program's (TBL_KOMMUNE, UPD_KOMM)
// are one declaration with these options.
struct MunicipalityOptions {
    const char* list;
    const char* form;
    void (*formProcedure)();  // what the list's Ny, Åpne and Slett call
};
rvforms::BrowseDecl municipalityList(const MunicipalityOptions& o);
rvforms::FormDecl municipalityForm(const MunicipalityOptions& o);
const rvforms::BrowseDecl& municipalities();
const rvforms::FormDecl& municipality();
void BROWSEKOMMUNE();
void UPDATEKOMMUNE();

}  // namespace rvlookup
