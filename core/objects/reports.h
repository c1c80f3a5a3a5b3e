#pragma once
// The name register's printed reports: the report dialog, the object list and the address labels
// over every object, the envelope and the card of the current object.

#include "runtime/base/strings.h"

namespace rvobjects {

// The report choice, one for the process, shared by the dialog and the two reports: RAPP_TYPE "L1"
// the list or "E1" the labels; RAPP_SORT "S" by the sort and search name or "N" by name.
extern rv::String<2> RAPP_TYPE;
extern rv::String<1> RAPP_SORT;

// "Objektrapporter": the type and the order (set to "L1" and "S" as it opens); "OK" runs the report
// chosen on this thread and closes.
void RAPOBJWIN();
// "OBJEKTLISTE", previewed: every object once per linked customer (once, the number blank, without
// one), by RAPP_SORT.
void RAPOBJ_L1();
// The address labels, previewed: three across and eight down, every object by RAPP_SORT.
void RAPOBJ_E1();
// The envelope of the object current in the Objekt buffer, straight to the current printer,
// landscape; the Att line when the user wants it, the country line for a country other than Norway.
void OBJKONV();
// The card of the object current in the Objekt buffer, previewed: the page header, and an empty
// strip for each of its links and linked customers.
void OBJKORT_RAPP();

}  // namespace rvobjects
