#pragma once
// The listings of code registers, one line a record in the order of the register's key, each a
// report run (reports/rvrap/run/run.h) against the register's record count, and the two page
// dispatchers that choose among them. They write nothing.
//
//   RAPPERSONALKARTOTEK  ANSKART by number, "Utskriftpersonalkartotek" (print job "Ans")
//   RAPARKIVKODER        Kategori by code, titled with the office's term for archive
//   RAPDOKUMENTMALER     MALFIL by sequence and description, "Utskrift dokumentmaler"
//   RAPAKTIVITETER       ARTKART by number, "Oversikt arter/aktiviteter" (PASSIV_ART "K": active
//                        only; a passive activity's number struck through)
//   RAPAKTOMRAADER       BRUDDTXT by number, "Oversikt aktivitetsområder"
//   RAPMOTPARTER         the counterparties without a conflict search, with assignment and customer
//
// RAPDOKUMENTDIVERSE: DIVRAP_DOK "A" the archive codes, "M" the templates; RAPAKTIVITETDIVERSE:
// DIVRAP_ART "O" the activities, "A" the activity areas; any other choice prints nothing.

namespace rvrap {

void RAPPERSONALKARTOTEK();
void RAPARKIVKODER();
void RAPDOKUMENTMALER();
void RAPAKTIVITETER();
void RAPAKTOMRAADER();
void RAPMOTPARTER();
void RAPDOKUMENTDIVERSE();
void RAPAKTIVITETDIVERSE();

}  // namespace rvrap
