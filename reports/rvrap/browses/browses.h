#pragma once
// RVRAP's selection browses: the small lists in which a family window picks an assignment, a
// customer, a person, an activity area, a district or an activity for a selection field. Each is
// one declaration of the browse list (data/forms/browse.h), run by name on the caller's thread with
// GlobalRequest 4 (rvint::selectByName; the names are in selection/stored.h). It answers
// GlobalResponse 1 with the chosen record read again whole into its table's buffer (the joined
// tables' buffers holding the row's joined fields), or 2: cancelled, and also a choice on an empty
// page, where there is nothing to choose. After a cancel the buffers hold the fields of the row
// highlighted last (a typed locator's key field its text); the callers copy only on 1.
//
// Help ids of the windows (the Part's): opdvalg, kunvalg, ansvalg, bruvalg, TBLDistrikt, aktvalg.

#include "data/forms/browse.h"

namespace rvrap {

// The declarations (the titles that take the office's words are set as each browse opens).
const rvforms::BrowseDecl& assignmentBrowse();  // RAPOPDVALG
const rvforms::BrowseDecl& customerBrowse();    // RAPKUNVALG
const rvforms::BrowseDecl& personBrowse();      // RAPANSVALG ("Vis" is the procedure's own)
const rvforms::BrowseDecl& areaBrowse();        // RAPBRUVALG
const rvforms::BrowseDecl& districtBrowse();    // RAPDISTRIKT
const rvforms::BrowseDecl& activityBrowse();    // RAPAKTVALG
const rvforms::BrowseDecl& archiveCodeBrowse(); // RAPKATVALG: the archive codes, by description

void RAPOPDVALG();
void RAPKUNVALG();
void RAPANSVALG();
void RAPBRUVALG();
void RAPDISTRIKT();
void RAPAKTVALG();
void RAPKATVALG();

}  // namespace rvrap
