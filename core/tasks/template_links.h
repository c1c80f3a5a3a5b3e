#pragma once
// A task's link to a document template (TaskMal): the template chosen from the template register,
// which must carry an archive code, and whether a document is made from it automatically.

#include "data/forms/form.h"

namespace rvtasks {

void UPDATETASKMAL();
const rvforms::FormDecl& taskTemplateForm();

}  // namespace rvtasks
