#pragma once
// RV-TIME's time bank: the withdrawals of one employee's period and their form, the opening
// balances of a year and their form, the overview of the bank and its print, the fetch of a new
// year's balances, the settlement of paid-out withdrawals with its two reports, and the export of
// the invoice basis.
//
// TBLUTTAK ("Uttak timer"): the withdrawals of TIME.LogAns in TIME.Aar and TIME.Periode, with
//   their sums; UPDUTTAK its form ("Nytt uttak" / "Endre uttak").
// TBLSALDOUTTAK ("Åpningssaldo timer for uttak"): every employee's balances of a chosen year;
//   UPDSALDOUTTAK its form; HENTSALDIWIN the wizard that carries a year's remainders into the next.
// OVERSIKTUTTAKWIN: the bank of TIME.LogAns up to TIME.Periode of TIME.Aar; RAPOVERSIKTUTTAK
//   prints what the window shows (it is the window's "&Skriv").
// TBLOPPGJORUTTAK ("Oppgjør timeuttak"): fetches open payouts into a list of its own, prints it
//   and marks them paid. RAPTIMEUTTAKWIN ("Rapport timeuttak") prints the paid ones per period.
// OVERFGRUNNLAGWIN ("Overføring fakturagrunnlag"): the export of the invoice basis to
//   GLO:BinFil1Navn.

#include <string>

namespace rvtime {

void TBLUTTAK();
void UPDUTTAK();
void TBLSALDOUTTAK();
void UPDSALDOUTTAK();
void HENTSALDIWIN();
void OVERSIKTUTTAKWIN();
void TBLOPPGJORUTTAK();
void RAPTIMEUTTAKWIN();
void OVERFGRUNNLAGWIN();

// Whether withdrawals of a year and period are closed by the closing point of the start
// (TIME.GLO_TruAar, TIME.GLO_TruPeriode); with both 0 nothing is.
bool withdrawalsClosed(long year, long period);

inline constexpr const char* kPaidText = " Timer er utbetalt, og kan ikke endres.";

}  // namespace rvtime
