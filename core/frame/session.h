#pragma once
// What the login fixes for the whole run, shared by the procedures of the library on every thread
// (guarded, like every shared global, by the runtime lock).

#include <string>
#include <string_view>

#include "data/integrity/by_name.h"
#include "rvdb/globals.h"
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
// The methodology context a caller hands to the task and methodology window, form or report it
// calls or starts next; the one who takes it copies what it needs at once and clears its members.
struct TaskHandOver {
    rv::Decimal<11, 0> assignment;
    rv::Long customer;
    rv::Long employee;
    rv::Decimal<15, 0> document;
    rv::String<1> methodologyMark;  // the methodology type: "G", "S", "H" (a general one fetched in); blank none
    rv::Decimal<15, 0> methodology;
    rv::Decimal<15, 0> heading1, heading2, heading3;  // the selected node's heading path; 0 below its level
    rv::String<1> taskOrigin;  // the caller mark: "M", "U", "E"; blank none
};
inline TaskHandOver TASKHANDOVER;
// Starts the procedure of that name on a thread of its own (rvint::startByName) with a copy of
// TASKHANDOVER and the scratch values (GLO:TMP_ID to GLO:TMP_ID_3, GLO:TMP_S2, TMP_S1) as they stand
// now, put back in place on the new thread before the procedure runs, which takes them at once: a
// second start right after cannot overwrite what the first one's window takes.
inline void startWithHandOver(std::string_view name, int stackHint = 25000) {
    struct Values {
        TaskHandOver context = TASKHANDOVER;
        decltype(rvdb::GLO.TMP_ID) id = rvdb::GLO.TMP_ID;
        decltype(rvdb::GLO.TMP_ID_1) id1 = rvdb::GLO.TMP_ID_1;
        decltype(rvdb::GLO.TMP_ID_2) id2 = rvdb::GLO.TMP_ID_2;
        decltype(rvdb::GLO.TMP_ID_3) id3 = rvdb::GLO.TMP_ID_3;
        decltype(rvdb::GLO.TMP_S2) s2 = rvdb::GLO.TMP_S2;
        decltype(TMP_S1) s1 = TMP_S1;
    };
    rvint::startByName(
        name,
        [v = Values{}] {
            TASKHANDOVER = v.context;
            rvdb::GLO.TMP_ID = v.id;
            rvdb::GLO.TMP_ID_1 = v.id1;
            rvdb::GLO.TMP_ID_2 = v.id2;
            rvdb::GLO.TMP_ID_3 = v.id3;
            rvdb::GLO.TMP_S2 = v.s2;
            TMP_S1 = v.s1;
        },
        stackHint);
}

// The numeric value of LOGANS (0 for a blank or a text that is not a number).
long typedEmployee();

// The login window; returns after a successful login or when the window was closed, and ends the
// program on Cancel.
void LOGGWIN();
// The same window, checks and messages (clear passwords converted as there) for a program that keeps
// no session of its own (the administration): a successful login sets LOGANS, LOGNIVA, TILGFASTE,
// TILGSYST and GLAN.F, and writes no hand-over, INI or folder.
void loginWithoutSession();

}  // namespace rvframe
