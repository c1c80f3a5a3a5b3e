#pragma once
// The deviation of invoiced from charged per assignment ("Avvik sats" of the assignment window):
// every year of each assignment's lines, by the shared deviation rules of kit/deviation.h.

namespace rvrap {

// The assignments OppdragnrFra..OppdragnrTil of the status choice STATUSOPPDRAG ("K" active, "P"
// passive, "F" archived, anything else all); at level 1 only those the user is responsible for.
void RAPAVVIKOPPDRAG();

}  // namespace rvrap
