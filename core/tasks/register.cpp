#include "core/tasks/register.h"

#include "runtime/base/procedures.h"

namespace rvtasks {

void registerProcedures() {}

}  // namespace rvtasks
