#include "core/templates/register.h"

namespace rvtemplates {

// Nothing of its own registered yet: the clipboard name list is the name register's.
void registerProcedures() {}

}  // namespace rvtemplates
