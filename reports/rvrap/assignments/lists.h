#pragma once
// The assignment lists of the assignment report window's page "Diverse": RAPOPPDRAGDIVERSE picks
// one by DIVRAP_OPPDRAG. Each is a report run (reports/rvrap/run/run.h) over OPPDRAG with its
// customer, read from the copy of the selection the run takes as it starts (at level 1 the user's
// own number in the responsible ranges), and writes nothing.
//
//   "K" RAPOPPDRAGPRKUNDE       per customer, in customer and assignment number order
//   "N" RAPOPPDRAGNUMMER        in assignment number order, each with its customer line
//   "A" RAPOPPDRAGALFABETISK    in short-name order, the customer heading at each change
//   "G" RAPOPPDRAGGRUPPE        per main group, with hours and invoiced / uninvoiced amounts
//   "O" RAPOPPDRAGUTSKRIFT      "Utskrift av oppdrag pr.kunde", one line each
//   "F" RAPOPPDRAGFRISTER       "-- Oversikt frister --": what is still due, by deadline
//   "X" RAPARKIVERTEARKIVNR     archived assignments by archive reference, with their archive objects
//   "W" RAPARKIVERTEALFABETISK  the same by responsible employee and short name
//
// Any other choice (blank too) prints nothing and tells nothing.

#include <string>
#include <string_view>

namespace rvrap {

struct Selection;

void RAPOPPDRAGDIVERSE();
void RAPOPPDRAGPRKUNDE();
void RAPOPPDRAGNUMMER();
void RAPOPPDRAGALFABETISK();
void RAPOPPDRAGGRUPPE();
void RAPOPPDRAGUTSKRIFT();
void RAPOPPDRAGFRISTER();
void RAPARKIVERTEARKIVNR();
void RAPARKIVERTEALFABETISK();

// The status choice STATUSOPPDRAG against an assignment's OPP:OPPSTATUS: "K" keeps "A", "P" keeps
// "P", "F" keeps "F"; "A" and any other choice keep every status, a blank one too.
bool statusKept(std::string_view choice, std::string_view status);

// The common code filter over the assignment and its customer in their buffers (the customer read
// first, cleared when missing): the customer range, the status choice (unless `byStatus` is false),
// the customer's and the assignment's responsible ranges, the start years, the main group
// (HGRPNR_DIVERSE, 0 all) and the district (DISTRIKT_NR, blank all).
bool commonFilter(const Selection& s, bool byStatus = true);

// The status text of an assignment status: "Aktiv", "Passiv", "Arkivert"; blank for any other.
std::string statusText(std::string_view status);

}  // namespace rvrap
