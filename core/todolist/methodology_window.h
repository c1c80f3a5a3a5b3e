#pragma once
// The methodology window (METODIKKWIN): the general methodologies of the office, or the special
// ones of one assignment, as a tree of methodologies and their three levels of headings, read level
// by level (rvforms::LazyTree); beside it the tasks of the selected node, its description and, for
// an assignment, its tasks counted by phase. Only a methodology's responsible changes what is under
// it; everybody may look at it, copy it and print it. The forms, the copies, the mass change and the
// report are called by name, with the window's context handed over (rvframe::TASKHANDOVER) first.

#include "data/forms/browse.h"

namespace rvtodolist {

void METODIKKWIN();

// The task list of a node (registered with the window, resolved against the dictionary).
const rvforms::BrowseDecl& methodologyTasks();

// The records the tree has read so far in this process (a test counts them).
long methodologyTreeReads();

inline constexpr const char* kGeneralMethodology = "Generell metodikk";
inline constexpr const char* kNothingToCopy = "Ingen oppgave å kopiere";
inline constexpr const char* kDeleteWhole =
    "Denne prosessen vil slette hele metodikken med underliggende nivåer og oppgaver.|Ønsker du å fortsette?";
// The frame's events as the window opens and closes.
inline constexpr int kMethodologyOpens = 1047, kMethodologyCloses = 1048;

}  // namespace rvtodolist
