#pragma once
// IMPORT_OPPDRAG: the import by assignment as the pick window's "&Start" runs it, in the progress
// window "Processing Records" (25 assignments per timer event, "Avbryt" keeps what was gathered).
// A failed write is told, and the person keeps the drafts he had.

#include <string>

#include "invoicing/basis/drafts.h"
#include "invoicing/journal/journal.h"
#include "runtime/report/run.h"

namespace rvfakt {

// What the pick window leaves for the run (its fields); [Invoice] FAdr is read when a run starts.
inline RunChoice basisChoice;
// What the last import by assignment or by customer left out, which the pick window tells after it.
inline LeftOut basisLeftOut;

void IMPORT_OPPDRAG();
// The import by customer (the pick by customer's "&Start"), "Utplukk poster", 25 rows per timer event.
void IMPORT_KUNDE();

// The walk of a run in the progress window: `line` as its text line; not `cancellable`: its
// "Avbryt" disabled.
Driver progressWalk(const std::string& line, bool cancellable = true);

}  // namespace rvfakt
