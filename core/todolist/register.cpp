/*
 * Binds the module's windows, forms and reports to the text names they are looked up by, in one
 * pass through registerProcedures(). Procedures and declarations go into separate registries, so
 * one name such as "UPDTAS" can stand in both: once for the code that runs, once for the
 * description of its form. A declaration is handed over as the function that yields it.
 */
#include "core/todolist/register.h"

#include "core/todolist/methodology_forms.h"
#include "core/todolist/methodology_window.h"
#include "core/todolist/overviews.h"
#include "core/todolist/task_form.h"
#include "core/todolist/todo_window.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvtodolist {

void registerProcedures() {
    rv::registerProcedure("UPDTAS", UPDTAS);
    // The names of the embedded lists repeat the name set inside their BrowseDecl, such as "UPDTAS
    // documents", so the two must be changed together.
    rvforms::registerDeclaration("UPDTAS", taskForm);
    rvforms::registerDeclaration("UPDTAS documents", taskDocuments);
    rvforms::registerDeclaration("UPDTAS templates", taskTemplates);
    rv::registerProcedure("TBLGJOREMAAL", TBLGJOREMAAL);
    rvforms::registerDeclaration("TBLGJOREMAAL documents", todoDocuments);
    rvforms::registerDeclaration("TBLGJOREMAAL tasks", todoTasks);
    rvforms::registerDeclaration("TBLGJOREMAAL assignments", todoAssignments);
    rv::registerProcedure("UPDMET", UPDMET);
    rv::registerProcedure("UPDTN1", UPDTN1);
    rv::registerProcedure("UPDTN2", UPDTN2);
    rv::registerProcedure("UPDTN3", UPDTN3);
    rvforms::registerDeclaration("UPDMET", methodologyForm);
    rvforms::registerDeclaration("UPDTN1", heading1Form);
    rvforms::registerDeclaration("UPDTN2", heading2Form);
    rvforms::registerDeclaration("UPDTN3", heading3Form);
    rv::registerProcedure("METODIKKWIN", METODIKKWIN);
    rvforms::registerDeclaration("METODIKKWIN tasks", methodologyTasks);
    rv::registerProcedure("TASKOVERSIKTW", TASKOVERSIKTW);
    rv::registerProcedure("TASKOVERSIKT", TASKOVERSIKT);
    rv::registerProcedure("AKTDOKOVERSIKTW", AKTDOKOVERSIKTW);
    rv::registerProcedure("AKTDOKAVSENDER_RAPP", AKTDOKAVSENDER_RAPP);
    rv::registerProcedure("AKTANSVDOK_RAPP", AKTANSVDOK_RAPP);
}

}  // namespace rvtodolist
