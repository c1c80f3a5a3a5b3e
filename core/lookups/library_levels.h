#pragma once
// The office's library as a tree read level by level (data/forms/tree.h): the main groups
// (EGNHGRP) by name under the row "Bibliotek", the groups of a main group (EGNGRP) by name, the
// entries of a group (EGNE) by title. One reading for every window that shows the library (the
// picker SELECTBIBLIOTEKWIN, the library window BIBLIOTEKW): the same rows, colours and icons.
// The caller has the three tables open on its thread.

#include "data/forms/tree.h"

namespace rvlookup {

// A read that failed for another reason than the end of the records: the table it names (for
// message 35), after which the tree reads no further; nullptr while every read went well.
struct LibraryReading {
    const char* failed = nullptr;
};

// The levels of the library as a tree source, failures noted in `reading` (which must outlive the
// tree). Rows: the root 0, main groups 1, groups 2 in navy, entries 3 in maroon; the icon 1 (the
// list's first icon, a document) for entries, 2 (a folder) for the others; each node's id its
// record's id.
rvforms::TreeSource libraryLevels(LibraryReading& reading);

// The node's text and look read again from its record by its level and id (the row rebuilt when it
// is opened or closed); false when the record is gone (the node keeps what it showed).
bool rereadLibraryNode(rvforms::TreeNode& n);

// The records these levels read are counted by libraryTreeReads (pickers.h).

}  // namespace rvlookup
