#pragma once
// FAKTSTARTWIN: the person invoiced for, fixed once for the program's life with the firm record
// copy, the invoice form's settings, the work-table names, the company context and the factoring
// payee. The person's work tables are held under a lease (runtime/storage/lease.h) from the
// acceptance until the program ends, so that no other program invoices for the same person at the
// same time; the AKTUSER row stays the warning mark it has always been.

#include <string>

namespace rvfakt {

// Runs on the frame's thread before its window opens; returns with a person accepted, or ends the
// program.
void FAKTSTARTWIN();

// Looks up the person in FAKT.FaktPersonTxt: a billable person becomes the one looked up (number,
// name, BrukNavn); otherwise FaktPersonTxt is cleared. Then FIRMA follows (the person's title and
// name with BrukNavn, else the firm's name), unless the number was not found at all.
void lookUpPerson();

// Gives the person's lease back (at the program's end).
void givePersonBack();

// Our message when another program holds the person's lease.
inline constexpr const char* kPersonInUse =
    " Det pågår allerede fakturering for denne personen i et annet program.| Velg annen person, eller avslutt fakturering.";

}  // namespace rvfakt
