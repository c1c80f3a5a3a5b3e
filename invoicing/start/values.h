#pragma once
// RV-FAKT's program-wide values: one set, shared by every thread of the program (guarded, like every
// shared global, by the runtime lock). The person choice fixes the person invoiced for, the firm's
// words and the invoice form's settings once; the pick windows hand the pick file its selection.
// The work-table names are the dictionary's globals (GLO.HOD_Filename ...), the firm record copy
// GLOP.F.

#include <atomic>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvfakt {

struct ProgramValues {
    // The person invoiced for, fixed by the person choice.
    rv::String<20> FaktPersonTxt;   // the number as text, left-aligned
    rv::String<4> FaktPersonNr;     // its first four characters
    rv::Long AnsattNr;              // the number; the frame puts the logged-in user's there afterwards
    rv::String<40> FaktPersonNavn;  // the person's name
    rv::Byte BrukNavn;              // 1: invoices carry the person's title and name as sender
    rv::String<100> FIRMA;          // the sender name of invoices and reports
    rv::Byte BrukAutFord;           // automatic account distribution of draft lines
    rv::String<20> RegnSyst;        // the accounting system's name
    rv::Long CCN_ID;                // the person's company, 0 without company register
    // The invoice form's settings ([Invoice] of the system INI).
    rv::String<100> FLinje1, FLinje2, FLinje3;
    rv::Long PosLinje, PosKonto, PosKtr, PosKid, PosKr, PosOre;
    rv::Byte Gebyr;  // 0 no fee, 1 an amount, 2 a percentage
    rv::Decimal<11, 0> GebVare;
    rv::Decimal<11, 2> GebBelop;
    rv::Decimal<5, 2> GebProsent;
    rv::Byte GebUtl;
    // The factoring company's payee details (only when the firm uses factoring).
    rv::String<2> FactCompany;
    rv::String<20> FactClientID;
    rv::String<60> FactInvoiceName;
    rv::String<40> FactInvoiceAttention, FactInvoiceAddress1;
    rv::String<10> FactInvoiceAddress2, FactInvoicePCode;
    rv::String<35> FactInvoicePOffice;
    rv::String<20> FactInvoiceAccount;
    // The user logged in at this workstation (who started the program) and his INI.
    rv::Long LogAns;
    // The wizard's flags.
    rv::Byte FaktOppdatert;  // the print window has posted invoices
    rv::Byte FraVeiviser;    // the report window is opened from the wizard
    // The invoice print window (FAKTUTSKRIFTWIN) and its run: printed and not yet posted ("Ja",
    // "Nei"), the numbering sources found when it opened, and the first and last invoice number of
    // the latest posting run of the firm's or the company's series.
    rv::String<5> Utskrevet;
    rv::Byte BrukSysCountFakt, BrukSysCountJour;
    rv::String<20> SysCountFakt, SysCountJour;
    rv::Decimal<9, 0> FraFaktNr, TilFaktNr;
    // The print window's own fields, kept between its openings.
    rv::String<2> REGNSKPER;
    rv::String<4> REGNSKAAR;
    rv::String<1> KLIMID;
    rv::String<1> OPPANSV;
    // What the pick windows hand the pick file.
    rv::Byte PlukkModus;  // 2 by assignment, 4 by customer, 5 settlement of on-account invoices
    rv::String<1> FILTER_TYPE;  // "B" both, "T" hours, "U" disbursements, blank none
    rv::Long FraAar, TilAar;
    rv::Short FraPeriode, TilPeriode;
    rv::Decimal<15, 0> TomDato;  // last date of the settlement pick, cleared once read
    // The draft form's hand-overs to the line form and the transactions behind a line, set and read
    // on the one thread around the call.
    rv::Long OverfKunde;            // the draft's customer for a new line, cleared once taken
    rv::String<1> FaktType;         // "F" an invoice, "K" a credit note
    rv::Long TransLinje;            // the line whose transactions TBL_TRANS shows
    // What TBL_TRANS leaves: the line's totals as its window last showed them.
    rv::Decimal<11, 2> OVERBELOP;   // "Totalt :", the sum of the references' amounts
    rv::Decimal<9, 2> OVERTIMER;    // "Sum antall :", the transactions' hours
    rv::Decimal<9, 2> OVERUTJEVN;   // "Sum utjevn.timer", their adjustment hours
    // The year the adjustments register shows and gives its new rows (set as the list opens).
    rv::Long BehAar;
};

inline ProgramValues FAKT;

// The close guard: the frame is not closed while a count is above 0. Each account distribution
// window counts itself while it is open (several may be), each import or fill that works on the
// person's work files while it runs.
inline std::atomic<int> distributionsOpen{0};
inline std::atomic<int> workFilesInUse{0};
// The windows that show or change the person's drafts (the draft browse and form, the lines
// report, the split): a posting run is refused while one is open.
inline std::atomic<int> draftWindowsOpen{0};

// Counts one user of the guard for its lifetime.
class GuardCount {
public:
    explicit GuardCount(std::atomic<int>& count) : count_(count) { ++count_; }
    ~GuardCount() { --count_; }
    GuardCount(const GuardCount&) = delete;
    GuardCount& operator=(const GuardCount&) = delete;

private:
    std::atomic<int>& count_;
};

}  // namespace rvfakt
