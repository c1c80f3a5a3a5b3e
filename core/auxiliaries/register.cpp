#include "core/auxiliaries/register.h"

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvauxiliaries {

void registerProcedures() {
    rv::registerProcedure("SELECT_VARE", SELECT_VARE);
    rv::registerProcedure("TBLOPPTYPE", TBLOPPTYPE);
    rv::registerProcedure("TBLOPPKAT", TBLOPPKAT);
    rvforms::registerDeclaration("SELECT_VARE", textLineSelection);
    rvforms::registerDeclaration("TBLOPPTYPE", assignmentTypeList);
    rvforms::registerDeclaration("TBLOPPKAT", assignmentCategoryList);
}

}  // namespace rvauxiliaries
