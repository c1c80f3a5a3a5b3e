#pragma once
// The shared pickers of the lookup library. They run on the caller's thread and hand their choice
// back elsewhere than GlobalResponse, which they always leave 2:
// - SELECTDOKWIN: the documents the user collected, newest first, in GLO:DirList (FULLNAME the
//   description, FILENAME the file, SUBDIR the counter), filled only when the window is done;
//   empty after Avbryt or the close box.
// - SELECTDOKWIN1: the chosen document's counter in GLO:TMP_ID, left as it was without a choice.
// Both read [SelectDOK] ActiveANS, ActiveKUN and ActiveOPP of GLO:UserTmpINI and delete that file
// at once.

namespace rvforms {
struct BrowseDecl;
}

namespace rvlookup {

void SELECTDOKWIN();
void SELECTDOKWIN1();

// The document list of both, as registered (its tabs' ranges and captions are set per call).
const rvforms::BrowseDecl& documentPickList();

}  // namespace rvlookup
