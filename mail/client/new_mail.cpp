/*
 * Answers through the global request and response alone, opening no window.
 */
#include "mail/client/mail.h"

#include "rvdb/globals.h"

namespace rvmail {

void CREATENEWMAILINFOWIN() {
    rvdb::GlobalRequest = 0;
    rvdb::GlobalResponse = 2;
}

}  // namespace rvmail
