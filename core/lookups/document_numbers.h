#pragma once
// The document numbers of an assignment: a series per assignment, its last number kept in the
// assignment's OPP.OPPDOKTELL. A number is drawn inside the transaction of the caller that writes
// the numbered document, so that the counter and the document commit together: no other station
// draws between the read and the write, and a document that is not stored burns no number.
//
//   beginTransaction({&DOKFIL.table(), &OPPDRAG.table()});
//   int32_t number = 0;
//   int rc = rvlookup::drawDocumentNumber(DOK.OPPDRAG, number);
//   if (rc == 0) { DOK.DOKNR = number; rc = DOKFIL.table().add(); }
//   rc == 0 ? commitTransaction() : rollbackTransaction();

#include <cstdint>

#include "runtime/base/decimal.h"

namespace rvlookup {

// The assignment's next document number, its OPP.OPPDOKTELL raised by one and written (that field
// alone) within the calling thread's transaction, with OPPDRAG open on the thread; the OPPDRAG
// buffer then holds the assignment. 0 with `number` set; otherwise the error code (35 no such
// assignment, the write's 43 or 89, 48 outside a transaction), nothing written, for the caller to
// roll back and tell.
int drawDocumentNumber(const rv::Dec& assignment, int32_t& number);

}  // namespace rvlookup
