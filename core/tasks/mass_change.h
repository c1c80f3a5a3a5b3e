#pragma once
// ENDRE_TASWIN: the wizard "Endring oppgaver" that changes or deletes, in one pass, the tasks under
// one node of a methodology tree (the methodology or a heading, with or without the levels below),
// within limits of phase, deadline, responsible and performer; a task marked done is never touched.
// The pass reads the selection first, then writes everything in one transaction through the task
// table's routines (RIDELETE_TASK takes a task's document and template links with it, RIUPDATE_TASK
// writes with the change check): a task that another station changed since it was read, or any
// write that fails, rolls the whole pass back and is told.

#include <functional>
#include <string>
#include <string_view>

#include "core/lookups/methodology_records.h"
#include "runtime/base/decimal.h"

namespace rvtasks {

// What the wizard has gathered: the node, the action, the limits and the new values (each left
// empty, 0 or 'U' when it is to stay as it is).
struct MassChange {
    NodePath node;
    bool general = false;  // a general methodology: days move TAS:STARTKL, no people, no new deadline
    char action = 'C';     // 'C' change, 'D' delete
    bool subLevels = true;
    bool phaseLimit = false;
    int phaseFrom = 1, phaseTo = 13;
    bool deadlineLimit = false;
    long deadlineFrom = 0, deadlineTo = 0;
    long responsibleLimit = 0, performerLimit = 0;  // 0: no limit
    std::string sort, type1, type2, type3;
    long category = 0, responsible = 0, performer = 0, doneBy = 0;
    int phase = 0;
    char keyTask = 'U', internal = 'U', priority = 'U';  // 'J', 'N'; 'H', 'M', 'L'
    rv::Dec quantity1, quantity2, amount1, amount2;
    char budget = 'C';  // 'C' replace, 'A' add, 'R' reduce (not below 0)
    long days = 0;      // excludes `deadline`
    long deadline = 0;
};

// Whether the task in the buffer TAS, as stored, is one the pass processes.
bool massSelected(const MassChange& c);
// Applies the new values to the task in the buffer TAS in their order, stamping it changed when
// anything applied; true then.
bool applyMassChange(const MassChange& c);

enum class MassResult { Done, NoNode, NotOwner, Changed, Failed };
// The pass. `selected` runs after the selection is read and before anything is written.
MassResult runMassChange(const MassChange& c, const std::function<void()>& selected = {});
// The fault point after each task written inside the pass's transaction.
inline constexpr std::string_view kMassWrittenFault = "tasks.masschange.written";

inline constexpr const char* kMassNothingDone = "Ingen oppgaver er endret eller slettet.";
std::string massChangedText(const std::string& task);

// The wizard's steps: the tab after and before `tab` for the action.
int massNextTab(int tab, char action);
int massPreviousTab(int tab, char action);

void ENDRE_TASWIN();

}  // namespace rvtasks
