#pragma once
// The two-level group editor: main groups on the left, the sub groups of the selected main group on
// the right, each list with its own Ny, Åpne and Slett, and a small form for a group of each level.
// One declaration serves every pair of group tables whose layouts follow the same pattern (main
// `<M>:NR`, `<M>:NAME`, keys `<M>:NrKey`, `<M>:NameKey`; sub `<S>:ID`, `<S>:NR`, `<S>:<M>_NR`,
// `<S>:NAME`, keys `<S>:IDKey`, `<S>:<M>Key`, `<S>:<M>_NrKey`): the items' groups (ITHGRP, ITUGRP)
// and the journal's inquiry groups (JIHGRP, JIUGRP). The relations of each pair (which records carry
// a group's number, restricting its delete and following its renumbering) are rows of the relation
// table, which the routines of the two tables apply.

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "runtime/storage/tableref.h"

namespace rvforms {

struct GroupPair {
    rv::storage::TableRef main, sub;
    std::string mainPrefix, subPrefix;  // "ITH", "ITU"
    std::string window;                 // "BROWSEITEMSGROUP"
    std::string title;                  // "Grupper Gjenstander"
    std::string mainForm, subForm;      // "UPDATEITHGRP", "UPDATEITUGRP"
    std::string mainTextHeading = "Tekst";
    int mainTextWidth = 140;
};

// The two uses: the item groups, whose procedures the items library registers, and the journal's
// inquiry groups, whose procedures the journal library registers. The window calls its forms by
// their names.
const GroupPair& itemGroups();
const GroupPair& inquiryGroups();

// The declarations of one pair: its two lists and its two forms.
rvforms::BrowseDecl mainList(const GroupPair& p);
rvforms::BrowseDecl subList(const GroupPair& p);
rvforms::FormDecl mainForm(const GroupPair& p);
rvforms::FormDecl subForm(const GroupPair& p);

// The window (runs until the user closes it) and the two forms, as the procedures of a pair run them.
void runGroupWindow(const GroupPair& p);
void runMainForm(const GroupPair& p);
void runSubForm(const GroupPair& p);

}  // namespace rvforms
