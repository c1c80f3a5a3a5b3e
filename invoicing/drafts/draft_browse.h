#pragma once
// TBL_FAKT, "Registrerte fakturakladder": the invoicing person's drafts, in the order of the tab
// chosen (sort name, one customer, customer number), with the draft form behind Ny, Åpne and
// Slett, proof prints of one draft or all ("KLADD", no number or counter changed) and the draft
// lines report started on a thread of its own.
//
// Lines left without heads are emptied when the browse opens, but only when the heads table
// opened and holds no row: a draft table that cannot be opened is told and nothing is emptied.

#include "data/forms/browse.h"

namespace rvfakt {

// The browse's declaration with the office's word for customer (GLO.Bekunde) in its texts.
rvforms::BrowseDecl draftBrowse();

void TBL_FAKT();

}  // namespace rvfakt
