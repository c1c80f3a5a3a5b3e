#pragma once
// TIMEREGWIN: RV-TIME's working window, "Time- og utleggsregistrering". The user chooses the year,
// period, date and employee here and starts the lists in which lines are entered; closing it ends
// the program. The calendar is called by name ("CALENDAR", over TIME.GLO_DATO), the lists too.

namespace rvtime {

void TIMEREGWIN();

}  // namespace rvtime
