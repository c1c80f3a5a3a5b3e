#pragma once
// RV-TIME's program-wide values: one set, shared by every thread of the program (guarded, like every
// shared global, by the runtime lock). The start sets the user, the rights and the firm's words once;
// the working window sets the year, period, date and employee of registration.

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvtime {

struct ProgramValues {
    // Set by the working window.
    rv::Short Aar;           // year of registration
    rv::Byte Periode;        // period of registration
    rv::Long GLO_DATO;       // date of registration
    rv::Long GLO_Ansatt;     // the employee whose lines are browsed and entered
    rv::Long LogAns;         // the same employee, for filters and INI sections
    rv::String<40> ANSNAVN;  // that employee's name
    rv::Byte GLO_Modus;      // entry mode handed to the time entry form: 1 via customer, 2 via assignment
    rv::String<1> GLO_Visning;  // "D" day list, "M" period list
    rv::Long GLO_Kunde;                 // the customer handed to a selection list
    rv::Decimal<11, 0> GLO_Oppdrag;     // the assignment handed to a selection list
    // Kept by the entry forms for the rest of the run: the date and short text last accepted (both
    // forms), and what the time entry form saved last (its copy button).
    rv::Long GLO_ForrigeDato;
    rv::String<15> GLO_ForrigeTekst;
    rv::String<1> GLO_ForrigeKat;
    rv::Long GLO_ForrigeKunde;
    rv::Decimal<11, 0> GLO_ForrigeOppdrag;
    rv::Long GLO_ForrigeArt;
    rv::Long GLO_StartTid;  // the stopwatch's start (a clock value), 0 while it does not run
    rv::String<20> GLO_KalkTekst;
    rv::Long GLO_SaldoAar;  // the year of new balances, handed from their list to the form and the wizard  // the hours handed to the calculator by name, and its answer
    // Set once at the start.
    rv::Long GLO_Bruker;           // the user who started the program
    rv::Long GLO_Niva;             // the level the user logged in with (1 or 2)
    rv::String<1> GLO_TimeRett;    // "1": the user registers only his own hours
    rv::Byte GLO_TruSaldo;         // 1: may keep opening balances of time withdrawals
    rv::Byte GLO_TruOppgjor;       // 1: may settle time withdrawals and print their report
    rv::Short GLO_TruAar;          // withdrawals are closed up to this year
    rv::Byte GLO_TruPeriode;       // and period
    rv::String<10> BEKUNDE;        // the office's words for customer and assignment
    rv::String<10> BEOPPDRAG;
    rv::Long GLO_FrameThread;  // the frame's thread, to which the working window posts its close
};

inline ProgramValues TIME;

}  // namespace rvtime
