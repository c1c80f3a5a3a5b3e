#include "journal/register.h"

#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

void registerProcedures() {
}

}  // namespace rvjournal
