#pragma once
// The procedures of the customer register, by name.

namespace rvcustomers {

// Registers the customer print-outs (RAPKONV, RAPKONV1, UTSUKOMPLETT, KUNDEKORT_RAPP), once at
// program start.
void registerProcedures();

}  // namespace rvcustomers
