#pragma once
// The shared pickers of the lookup library. They run on the caller's thread and hand their choice
// back elsewhere than GlobalResponse, which they always leave 2:
// - SELECTDOKWIN: the documents the user collected, newest first, in GLO:DirList (FULLNAME the
//   description, FILENAME the file, SUBDIR the counter), filled only when the window is done;
//   empty after Avbryt or the close box.
// - SELECTDOKWIN1: the chosen document's counter in GLO:TMP_ID, left as it was without a choice.
// - SELECTBIBLIOTEKWIN: the library as a tree read level by level; the chosen item's file (1-255)
//   and name (256-315) as one string of 315 characters, blank without a choice.
// The first two read [SelectDOK] ActiveANS, ActiveKUN and ActiveOPP of GLO:UserTmpINI and delete that file
// at once.

#include <string>
#include <string_view>

namespace rvforms {
struct BrowseDecl;
}

namespace rvlookup {

void SELECTDOKWIN();
void SELECTDOKWIN1();

std::string SELECTBIBLIOTEKWIN(std::string_view unused);
// The records the library trees of this process have read (tests hold the lazy loading to it).
long libraryTreeReads();

// "Velg <assignment>": a customer list (Kun_oppslag) driving an assignment list (Oppdrag_Vis) of
// active assignments, in four orders by the switches "&Bruk <customer>" and the two "Egne".
// GlobalRequest 4 selects, answering 1 with both buffers re-read whole (an empty list's cleared),
// else 2.
void SELECTOPPWIN();
const rvforms::BrowseDecl& customerPickList();
const rvforms::BrowseDecl& assignmentPickList();

// "Velg objekt" over Objekt_Vis: GlobalRequest 4 selects, answering 1 with the chosen object's
// record re-read into OBJ2 (cleared when the list is empty), else 2. It opens at the first object
// of the sort-name order; the incremental search of each tab follows the key's own order (Norwegian
// weight first, letter case only between equals).
void SELECTOBJ2();
// Its declaration; with `atCallersObject` the tabs locate through entries, so that a list run with
// the caller's object in the buffer opens at it (the name register's SELECTOBJEKT2).
rvforms::BrowseDecl objectPickList(bool atCallersObject);
const rvforms::BrowseDecl& objectPicker();

// The document list of the first two, as registered (its tabs' ranges and captions are set per call).
const rvforms::BrowseDecl& documentPickList();

}  // namespace rvlookup
