#pragma once
// What the login fixes for the whole run, shared by the procedures of the library on every thread
// (guarded, like every shared global, by the runtime lock).

#include <string>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvframe {

inline rv::String<4> LOGANS;    // the employee number as typed
inline rv::String<7> PASSORD;   // the password as typed; wiped as soon as it has been checked
inline rv::String<40> LOGGNVN;  // the name shown beside the number
inline rv::Long DAGENSDATO;     // today, taken when the login window opens
inline rv::Byte LOGNIVA;        // access level 1 or 2
inline rv::Byte TILGFASTE;      // may change fixed data
inline rv::Byte TILGSYST;       // may change system data
// The login's rights as the registers of fixed and of system data ask them (BrowseDecl/FormDecl::mayChange).
inline bool mayChangeFixedData() { return TILGFASTE != 0; }
inline bool mayChangeSystem() { return TILGSYST != 0; }
inline rv::Byte Profil;         // the document-handling profile in use
inline rv::String<10> BEKUNDE;  // the office's terms for customer, assignment and archive
inline rv::String<10> BEOPPDRAG;
inline rv::String<15> BEARKIV;

// The library-wide presets a register sets just before it starts another procedure, which reads
// them when it starts.
inline rv::Long GLO_Kunde;                // the customer handed between windows
inline rv::Decimal<11, 0> GLO_Oppdrag;    // the assignment handed between windows
inline rv::String<1> GLO_Valg;            // the caller's choice for the next window ("F": not invoiced only)
inline rv::Long GLO_DokKunde;             // the customer of the next new document
inline rv::Decimal<15, 0> GLO_DokTeller;  // the document sent as an internal notice (SENDMESBOX)
// The customer card's two flags for the assignment form (known elsewhere as the fifth character of
// GLO_Kaller and as GLO_FraKunde): "J" the new assignment belongs to
// GLO_Kunde, whose customer entry is then fixed (the assignment list sets "N"); "1" the form puts
// the customer's number back into the customer buffer as it closes.
inline rv::String<1> GLO_OppLaasKunde;    // "J": the next new assignment belongs to GLO_Kunde
inline rv::String<20> GLO_OppRetur;       // "1": the assignment form hands its customer back
inline rv::Long GLO_VelgKunde;            // the customer whose active assignments VELGOPPDRAG offers
inline rv::Long GLO_NyKunde;              // presets of a new keyword, object link or task
inline rv::Decimal<11, 0> GLO_NyOppdrag;
inline rv::Decimal<15, 0> GLO_NyDokTeller;
inline rv::Long GLO_Ansatt;  // the employee of the envelope print and of the employee card
// The assignment whose time and expense lines the assignment form's time button opens (beside
// GLO_Oppdrag and GLO_Kunde): its default activity, responsible, day last invoiced and status. The
// lines' window takes them once, as it opens.
inline rv::Long GLO_OppArtNr;
inline rv::Long GLO_OppAnsvar;
inline rv::Long GLO_OppFDato;
inline rv::String<1> GLO_OppStatus;
inline rv::String<1> TRA_TYPE;  // the kind of line worked on: "T" time, "K" expense
inline rv::String<1> TMP_S1;    // one character for a called window: the activity kind ("T", "M"), a "Vis" filter

// Switches and hand-over values that menu items set for the registers.
inline rv::String<1> INVOICENUMBERSWITCH;  // "1": invoiced transactions' invoice numbers may be changed; blank at start
// The tasks a caller pre-selects for the task register and the methodology window.
struct TaskHandOver {
    rv::Long customer;
    rv::Long further;
    rv::Decimal<11, 0> assignment;
    rv::Decimal<15, 0> document;
    rv::String<1> taskOrigin;       // the task form's origin mark
    rv::String<1> methodologyMark;  // the methodology window's mark
};
inline TaskHandOver TASKHANDOVER;

// The numeric value of LOGANS (0 for a blank or a text that is not a number).
long typedEmployee();

// The login window; returns after a successful login or when the window was closed, and ends the
// program on Cancel.
void LOGGWIN();

}  // namespace rvframe
