#pragma once
// The to-do window's print-outs, each on the window's thread behind its own small window "Oversikt":
// the task overview (TASKOVERSIKTW asks for the deadline range, TASKOVERSIKT prints the user's
// tasks as the to-do window selects them) and the two document deadline reports (AKTDOKOVERSIKTW
// chooses between the notices the user sent, AKTDOKAVSENDER_RAPP, and the documents the user is
// responsible for that are active for someone, AKTANSVDOK_RAPP). Each report runs through the
// report run to the print preview; nothing is shown when it selects nothing or is stopped.

namespace rvtodolist {

// The task overview's deadline range: process-wide, the dates last entered (day numbers, 0 when
// empty). An empty date sets no limit on its side.
struct TaskOverviewDates {
    long from = 0;  // FRISTDATOFRA
    long to = 0;    // FRISTDATOTIL
};
inline TaskOverviewDates TASKOVERVIEWDATES;

void TASKOVERSIKTW();
// Reads TASKOVERVIEW, TODOCHOICES and TASKOVERVIEWDATES; GlobalResponse 1 when it ran to its end.
void TASKOVERSIKT();

void AKTDOKOVERSIKTW();
void AKTDOKAVSENDER_RAPP();
void AKTANSVDOK_RAPP();

}  // namespace rvtodolist
