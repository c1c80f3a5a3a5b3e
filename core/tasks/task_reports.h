#pragma once
// The task reports: one task in full (TASKRAPP, from the to-do window) and the task list of one
// assignment (the dialog RAPTASWIN from the task browse, its fill RAPTASPROC and the three list
// reports RAPTAS, RAPTAS2 and RAPTAS3 over the fill's work table).

#include <string>

#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"

namespace rvtasks {

// What the dialog hands its fill: one set per run, on the run's thread.
struct TaskListChoice {
    std::string show = "A";  // "A" all tasks, "U" unfinished, "F" performed
    bool internal = true;    // internal tasks (TAS:BRUK "1") are listed too
    bool keyOnly = false;    // only key tasks (TAS:KRITISK "1")
    std::string type1, type2, type3;  // task-type codes; blank any
    std::string report = "O";         // "O" RAPTAS, "G" RAPTAS2, "A" RAPTAS3
    rv::Dec assignment;               // the assignment whose tasks are listed
    long responsible = 0, performer = 0;  // the employee the list is limited to; 0 all
};
// The choice the next RAPTASPROC on this thread runs with.
TaskListChoice& taskListChoice();

// Whether a task in the buffer TAS (its methodology's rule already passed) is listed by the choice.
bool listedBy(const TaskListChoice& choice);
// The work table's sort code of a task priority ("H" "1", "M" "2", "L" "3", else "4") and the text
// a report prints for a sort code.
std::string prioritySortCode(const std::string& priority);
std::string priorityText(const std::string& sortCode);

void TASKRAPP();
void RAPTASWIN();
void RAPTASPROC();
void RAPTAS();
void RAPTAS2();
void RAPTAS3();

}  // namespace rvtasks
