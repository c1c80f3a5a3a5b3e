#include "core/todolist/register.h"

#include "core/todolist/task_form.h"
#include "core/todolist/todo_window.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvtodolist {

void registerProcedures() {
    rv::registerProcedure("UPDTAS", UPDTAS);
    rvforms::registerDeclaration("UPDTAS", taskForm);
    rvforms::registerDeclaration("UPDTAS documents", taskDocuments);
    rvforms::registerDeclaration("UPDTAS templates", taskTemplates);
    rv::registerProcedure("TBLGJOREMAAL", TBLGJOREMAAL);
    rvforms::registerDeclaration("TBLGJOREMAAL documents", todoDocuments);
    rvforms::registerDeclaration("TBLGJOREMAAL tasks", todoTasks);
    rvforms::registerDeclaration("TBLGJOREMAAL assignments", todoAssignments);
}

}  // namespace rvtodolist
