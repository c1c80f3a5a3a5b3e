#include "core/templates/register.h"

#include "core/templates/templates.h"
#include "runtime/base/procedures.h"

namespace rvtemplates {

void registerProcedures() { rv::registerProcedure("DANN_CLIPLISTEWIN", DANN_CLIPLISTEWIN); }

}  // namespace rvtemplates
