#include "mail/client/register.h"

#include "mail/client/mail.h"
#include "runtime/base/procedures.h"

namespace rvmail {

void registerProcedures() { rv::registerProcedure("CREATENEWMAILINFOWIN", CREATENEWMAILINFOWIN); }

}  // namespace rvmail
