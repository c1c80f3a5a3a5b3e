#pragma once
// The task list "Oppgaver": the tasks with a deadline of the whole office, of one customer or of one
// assignment (as the hand-over it was started with says), by deadline, narrowed by state and by
// responsible and performer; "&Utført" marks the highlighted task done, the print button (for an
// assignment only) hands the list's choices to the task report, and Ny, Åpne and Slett call the
// task form by name.

#include "data/forms/browse.h"

namespace rvtasks {

// The procedure: takes the task hand-over (rvframe::TASKHANDOVER) and clears it; the window's mode
// follows from it for the window's whole life.
void TBLTASK();

// Its declaration (one tab, its mode a variant: all tasks by deadline, a customer's, an
// assignment's).
const rvforms::BrowseDecl& taskBrowse();

// The list's modes, chosen from the hand-over as the window opens.
enum class TaskListMode { All, Customer, Assignment };

}  // namespace rvtasks
