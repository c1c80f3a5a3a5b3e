#include "core/todolist/register.h"

#include "core/todolist/task_form.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvtodolist {

void registerProcedures() {
    rv::registerProcedure("UPDTAS", UPDTAS);
    rvforms::registerDeclaration("UPDTAS", taskForm);
    rvforms::registerDeclaration("UPDTAS documents", taskDocuments);
    rvforms::registerDeclaration("UPDTAS templates", taskTemplates);
}

}  // namespace rvtodolist
