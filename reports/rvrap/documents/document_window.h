#pragma once
// RAPDOKUMENTWIN, "Rapporter dokumenter": the documents' report window, declared on the
// family-window kit (kit/family.h) without stored definitions, with its two tabs: the documents
// created in a range of persons, customers, assignments, archive codes (compared as text) and
// dates, and the overviews of the archive codes and the templates.
//
// The window keeps its date pair and the first bounds of its ranges as its own (DocumentOwn): as
// it opens they become the last 366 days up to today and the shared first bounds with 1 turned
// into 0, and they are laid over the copy of the selection its report reads. Opening it changes
// no other window's selection. DOKKODE starts at "X" (all) at every opening.

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvrap {

struct Selection;

namespace kit {
struct FamilyDecl;
}

struct DocumentOwn {
    rv::Long DatoFra, DatoTil;
    rv::Long AnsattnrFra, KundenrFra;
    rv::Decimal<11, 0> OppdragnrFra;
    rv::String<3> ArkivkodeFra;
};
// The document window's own values (one set for the process, as the selection is).
inline DocumentOwn DOKRAP;
// Lays them over a report's copy of the selection.
void layDocumentOwn(Selection& s);

void RAPDOKUMENTWIN();
const kit::FamilyDecl& documentWindow();

void KJOR_OPPRETTEDEDOK();  // RAPOPPRETTEDEDOK

}  // namespace rvrap
