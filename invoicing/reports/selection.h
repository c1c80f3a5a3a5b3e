#pragma once
// The selection of RV-FAKT's report set: one record owned by the program, shown and changed by the
// report window FAKTRAPWIN (several of its tabs show the same value) and read by every report.
//
// A report never reads the program's record while it runs: it takes a copy as it starts
// (takeSelection), so that a change made in the window while it runs does not reach it. The window
// hands that copy to the report's thread before the report runs (handSelection, on the thread that
// runs it); a report started otherwise takes the program's values as they are when it starts.
//
// The values marked "kept" are not set when the window opens: they start as given here and then
// keep the user's last choice for the rest of the program's run.

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvfakt {

struct ReportSelection {
    rv::Decimal<7, 0> FraKunde, TilKunde;      // customer numbers
    rv::Long FraAnsatt;                        // person numbers (hour overview)
    rv::Decimal<7, 2> TilAnsatt;
    rv::Decimal<7, 2> Aar;                     // "År": the cut-off year, the journal overview's year
    rv::Short TilPeriode, FraPeriode;          // accounting periods ("Periode")
    rv::Decimal<7, 2> FraAar, TilAar;          // accounting years of the invoice inquiry
    rv::Decimal<11, 0> FraOppdrag, TilOppdrag;  // assignment numbers
    rv::Decimal<7, 2> FRAKANSV, TILKANSV;      // the customer's responsible person
    rv::Decimal<7, 2> FRAOANSV, TILOANSV;      // the assignment's responsible person
    rv::String<1> BEH_RAPPOPP;                 // "Type rapport": "B" amounts, "A" quantities
    rv::String<20> NIVA;                       // "Nivå": "S" per assignment, "K" per customer
    rv::String<1> KUNAKONTO;                   // "Kun akonto": "1" ticked (kept)
    rv::String<7> TestAktiv{"X"};              // "Status": "X" all, else the status letter (kept)
    rv::String<1> VIS_TIL_FAKTURERING;         // "Til fakturering": "A" all, "T" time, "U" expenses
    rv::Long FraFakt, TilFakt;                 // invoice numbers
    rv::String<1> FaktType{"B"};               // "Faktura Type": B all, A on-account, R settled, V settlement (kept)
    rv::String<13> VELGSP;                     // "Utskrift av": Nota, Spesifikasjon, Spes1, Spes2
    rv::Byte JA_NEI;                           // "Bruk benevnelse" (kept)
    rv::String<20> VELG_TYPE{"A"};             // breakdown lines: A all, T hours, M quantities (kept)
    rv::Byte ANSATT_MED{1}, VELG_TIMER{1}, VELG_BELOP{1}, EKSTRA_TEKST{1};  // the columns printed (kept)
    rv::Byte VELG_SATS, VELG_MERKNAD;
    rv::Long FRAHISDATO, TILHISDATO;           // invoice dates of invoiced hours
    rv::Long FRATRADATO, TILTRADATO;           // registration dates of hours not yet invoiced
    rv::Byte VELGRAP1;                         // journal overview: 1 not transferred, 2 transferred
};

// The program's selection, which the report window shows.
inline ReportSelection REPORT;

// The values the window gives the selection each time it opens (the kept ones stay): the ranges
// wide open, this year, and the invoice range of the last posting run when there was one.
void setOpeningValues(ReportSelection& s);

// On the thread that is to run a report: the copy it is to work with.
void handSelection(const ReportSelection& copy);
// The report's copy as it starts: the one handed to its thread (taken only once), else the
// program's values now.
ReportSelection takeSelection();

}  // namespace rvfakt
