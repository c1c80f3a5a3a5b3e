#pragma once
// The time and expense lines of one assignment (line_window.cpp), the entry form of one line
// (line_form.cpp), and the activities allowed on an assignment and its special rates
// (line_codes.cpp). What they work on is the context they were opened with, passed on as a value:
// another assignment form on another thread may set the shared hand-over values meanwhile.

#include <cstdint>
#include <string>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"

namespace rvassignments {

struct LineContext {
    rv::Dec assignment;           // OPP:OPPDRAGNR
    long customer = 0;            // OPP:OPPDRKND
    long defaultActivity = 0;     // OPP:OPPARTNR
    long responsible = 0;         // OPP:OPPANSVAR
    long second = 0;              // OPP:OPPSAKBEH
    long customerResponsible = 0; // KUN:KUNANSVAR
    long customerAccountant = 0;  // KUN:KUNREGNSKAPF
    int32_t lastInvoiced = 0;     // OPP:OPPFDATO, 0 never
    std::string status = "A";     // OPP:OPPSTATUS: "A" active, "P" passive, "F" archived
    char kind = 'T';              // the lines worked on: 'T' time, 'K' expenses
};

// The context as the assignment form's time button hands it over: GLO_Oppdrag, GLO_Kunde and the
// GLO_Opp values, TRA_TYPE, and of the assignment and customer buffers the second responsible,
// the customer's responsible and accountant.
LineContext handedOverContext();
// Sets the hand-over values from the assignment and customer buffers as the assignment form holds
// them (its unsaved changes included), for the assignment `number` of customer `customer`.
void handOverContext(const rv::Dec& number, long customer);

void lineWindow(const LineContext& c);     // TBLOPPDRAG_TIMER
void lineForm(const LineContext& c);       // FRMOPPTIM, with GlobalRequest and the line in the TRAKART buffer
void allowedActivityForm(const rv::Dec& assignment);  // UPDOPPART
// TBLOPPART: the allowed activities of the assignment of one kind ('T' or 'M'), active ones only,
// opening at the activity in OAR.ART; GlobalResponse 1 leaves the chosen row in the OPPART buffer,
// its activity in ARTKART and that activity's area in BRUDDTXT.
void allowedActivities(const rv::Dec& assignment, char kind);
void rateForm(const rv::Dec& assignment);  // UPDMATR

// The same by name, each with the context of the hand-over values (GLO_Oppdrag, ...):
// TBLOPPDRAG_TIMER and FRMOPPTIM as the time button hands them over, UPDOPPART and UPDMATR on the
// assignment GLO_Oppdrag, TBLOPPART with the kind in TMP_S1 (blank again afterwards).
void TBLOPPDRAG_TIMER();
void FRMOPPTIM();
void UPDOPPART();
void TBLOPPART();
void UPDMATR();

// "<term> er satt passiv." or "<term> er arkivert." for a passive or archived assignment
// ("Melding"), and false; true for an active one.
bool assignmentOpen(const std::string& status);

}  // namespace rvassignments
