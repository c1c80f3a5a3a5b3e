/*
 * Ties the names by which windows, fills and reports are called to the functions that run them.
 * Two registries are filled: one takes procedures without arguments, the other takes functions
 * that supply a window's declaration. A window may stand in both under the same name, as the code
 * tables do.
 */
#include "core/tasks/register.h"

#include <utility>

#include "core/tasks/code_tables.h"
#include "core/tasks/copies.h"
#include "core/tasks/deadlines.h"
#include "core/tasks/mass_change.h"
#include "core/tasks/methodology_reports.h"
#include "core/tasks/task_browse.h"
#include "core/tasks/task_reports.h"
#include "core/tasks/template_links.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvtasks {

// The compiler does not match these strings to their callers, so a renamed entry must be renamed
// at each by-name call too.
void registerProcedures() {
    // The entries have no parameters or result; what a procedure needs reaches it through shared
    // state. Each name here has its declaration registered below.
    const std::pair<const char*, void (*)()> procedures[] = {
        {"TBLTASKKAT", TBLTASKKAT},         {"UPDTASKKAT", UPDTASKKAT},         {"TBLTSTATUS", TBLTSTATUS},
        {"UPDTSTATUS", UPDTSTATUS},         {"TBLMETKAT", TBLMETKAT},           {"UPDMETKAT", UPDMETKAT},
        {"TBL_TASKTYP1", TBL_TASKTYP1},     {"TBL_TASKTYP2", TBL_TASKTYP2},     {"TBL_TASKTYP3", TBL_TASKTYP3},
        {"UPDATETASKTYP1", UPDATETASKTYP1}, {"UPDATETASKTYP2", UPDATETASKTYP2}, {"UPDATETASKTYP3", UPDATETASKTYP3},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);

    using rvforms::registerDeclaration;
    registerDeclaration("TBLTASKKAT", taskCategoryList);
    registerDeclaration("UPDTASKKAT", taskCategoryForm);
    registerDeclaration("TBLTSTATUS", taskStatusList);
    registerDeclaration("UPDTSTATUS", taskStatusForm);
    registerDeclaration("TBLMETKAT", methodologyCategoryList);
    registerDeclaration("UPDMETKAT", methodologyCategoryForm);
    registerDeclaration("TBL_TASKTYP1", taskType1List);
    registerDeclaration("TBL_TASKTYP2", taskType2List);
    registerDeclaration("TBL_TASKTYP3", taskType3List);
    registerDeclaration("UPDATETASKTYP1", taskType1Form);
    registerDeclaration("UPDATETASKTYP2", taskType2Form);
    registerDeclaration("UPDATETASKTYP3", taskType3Form);
    rv::registerProcedure("SJEKKFRIST", SJEKKFRIST);
    rv::registerProcedure("SJEKK_NYE", SJEKK_NYE);
    rv::registerProcedure("TBLTASK", TBLTASK);
    // TBLTASK runs a copy of this declaration with its buttons and events added. Without a running
    // list, the declaration's callbacks fall back to the view of all tasks.
    registerDeclaration("TBLTASK", taskBrowse);
    rv::registerProcedure("UPDATETASKMAL", UPDATETASKMAL);
    registerDeclaration("UPDATETASKMAL", taskTemplateForm);
    rv::registerProcedure("KOPIER_METWIN", KOPIER_METWIN);
    rv::registerProcedure("KOPIER_TNWIN", KOPIER_TNWIN);
    rv::registerProcedure("KOPIER_TASK", KOPIER_TASK);
    rv::registerProcedure("SELECTMET", SELECTMET);
    registerDeclaration("SELECTMET", methodologyPicker);
    rv::registerProcedure("ENDRE_TASWIN", ENDRE_TASWIN);
    rv::registerProcedure("TASKRAPP", TASKRAPP);
    // The task list's print button calls this name, after leaving its choices in TASKHANDOVER,
    // TMP_S1 and GLO.
    rv::registerProcedure("RAPTASWIN", RAPTASWIN);
    rv::registerProcedure("RAPTASPROC", RAPTASPROC);
    rv::registerProcedure("RAPTAS", RAPTAS);
    rv::registerProcedure("RAPTAS2", RAPTAS2);
    rv::registerProcedure("RAPTAS3", RAPTAS3);
    // These six share METRAPVALG, which is per thread: a fill or report started on another thread
    // would see the defaults, not the dialog's choices.
    rv::registerProcedure("RAPMETWIN", RAPMETWIN);
    rv::registerProcedure("RAPMETPROC", RAPMETPROC);
    rv::registerProcedure("RAPMETPROC2", RAPMETPROC2);
    rv::registerProcedure("RAPMET", RAPMET);
    rv::registerProcedure("RAPMET2", RAPMET2);
    rv::registerProcedure("RAPMET3", RAPMET3);
}

}  // namespace rvtasks
