#pragma once
// RV-TIME's entry forms and the lists they are opened from. The forms take the request in
// GlobalRequest and the line in the TRAKART buffer, answer GlobalResponse, and save through the line
// store of the assignment register (core/assignments/rules): one transaction per save, the number
// drawn inside it, the long text and adjustment written with the line.
//
// TIMEREGISTRERING: one time line, "Ny post" / "Post blir endret", in the entry mode handed over in
//   TIME.GLO_Modus (1 via customer, 2 via assignment).
// UTLEGGSREGISTRERING: one expense line (category "K").
// TBLTIMERDAG: "Timer pr dag", one employee's time lines of TIME.GLO_DATO, with its totals and the
//   copy of the day to the next.
// TBLTIMERPERIODE, TBLUTLEGGPERIODE: "Timer pr periode" and "Utlegg pr periode", the employee's time
//   or expense lines of TIME.Aar and TIME.Periode.
// RAPTIMERDAG, RAPTIMERPERIODE, RAPUTLEGGPERIODE: the print-outs of the three lists, of the day or
//   period of the line in the TRAKART buffer.
//
// The calculator beside the hours is called by name ("TIMEKALKULATOR") with the hours as text in
// TIME.GLO_KalkTekst, and the text it leaves there becomes the new value.

namespace rvtime {

void TIMEREGISTRERING();
void UTLEGGSREGISTRERING();
void TBLTIMERDAG();
void TBLTIMERPERIODE();
void TBLUTLEGGPERIODE();
void RAPTIMERDAG();
void RAPTIMERPERIODE();
void RAPUTLEGGPERIODE();

}  // namespace rvtime
