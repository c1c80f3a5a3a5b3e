#pragma once
// The task form (UPDTAS): one task made, changed, viewed or deleted for the to-do window, the task
// browse and the methodology window, which hand it their context (rvframe::TASKHANDOVER) just
// before the call. Who may open a task, what a caller and the kind of methodology show and
// require, the stamps at saving, the linked documents with a new one made and linked at once, and
// the notice to the performer after a successful save.

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"

namespace rvtodolist {

void UPDTAS();

const rvforms::FormDecl& taskForm();
// The task's linked documents and its template links (the template tab is kept hidden).
const rvforms::BrowseDecl& taskDocuments();
const rvforms::BrowseDecl& taskTemplates();

inline constexpr const char* kNoAccess = "Du har ikke tilgang til oppgave her";
inline constexpr const char* kNoCategory = "Kategori må velges";
inline constexpr const char* kNoPerformer = " Utførende må velges ";
inline constexpr const char* kAssignmentDone = "Mrk: oppdraget har status \"Ferdig\" ";

}  // namespace rvtodolist
