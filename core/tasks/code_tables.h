#pragma once
// The task code tables: the task categories, the task statuses, the methodology categories and the
// three lists of task types, each a register list and its form. The task-type lists are also the
// pickers of a task type (GlobalRequest 4, the chosen code in TTYn:NR).

#include "data/forms/browse.h"
#include "data/forms/form.h"

namespace rvtasks {

void TBLTASKKAT();
void UPDTASKKAT();
void TBLTSTATUS();
void UPDTSTATUS();
void TBLMETKAT();
void UPDMETKAT();
void TBL_TASKTYP1();
void TBL_TASKTYP2();
void TBL_TASKTYP3();
void UPDATETASKTYP1();
void UPDATETASKTYP2();
void UPDATETASKTYP3();

const rvforms::BrowseDecl& taskCategoryList();
const rvforms::FormDecl& taskCategoryForm();
const rvforms::BrowseDecl& taskStatusList();
const rvforms::FormDecl& taskStatusForm();
const rvforms::BrowseDecl& methodologyCategoryList();
const rvforms::FormDecl& methodologyCategoryForm();
const rvforms::BrowseDecl& taskType1List();
const rvforms::BrowseDecl& taskType2List();
const rvforms::BrowseDecl& taskType3List();
const rvforms::FormDecl& taskType1Form();
const rvforms::FormDecl& taskType2Form();
const rvforms::FormDecl& taskType3Form();

}  // namespace rvtasks
