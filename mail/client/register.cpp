#include "mail/client/register.h"

#include "mail/client/mail.h"
#include "mail/store/purge.h"
#include "runtime/base/procedures.h"

namespace rvmail {

void registerProcedures() {
    rv::registerProcedure("CREATENEWMAILINFOWIN", CREATENEWMAILINFOWIN);
    rv::registerProcedure("EMPTYALLMAILWIN", EMPTYALLMAILWIN);
}

}  // namespace rvmail
