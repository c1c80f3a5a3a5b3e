#pragma once
// The runs behind the outputs of a saved selection (the windows are in templates.h): each reads the
// selection's lines in the order they were stored, each line with its customer and its object
// (blank when not found), in the batch run's progress window ("Processing Records"), and hands
// on what it gathered also after "Avbryt".
//
//   UTV_FLETT(selection, GLO.EXT_Filnavn.clip(), mergeCodePage());   // false: told

#include <functional>
#include <string>

#include "core/templates/merge_writers.h"
#include "runtime/report/run.h"

namespace rvtemplates {

// Runs `line` for each line of the selection, with UTL, KUN and OBJ1 (Objekt_relatert) filled.
rv::report::RunOutcome eachSelectionLine(long selection, const std::function<void()>& line);

// The merge file of the selection: the header and a line per customer or object, written whole
// over the file; false when it could not be written (told).
bool UTV_FLETT(long selection, const std::string& fileName, rv::storage::CodePage codePage);
// The address list of the selection, from the ticked items, onto the clipboard.
void UTVALG_CLIPBOARD(long selection, const SelectionTicks& ticks);

}  // namespace rvtemplates
