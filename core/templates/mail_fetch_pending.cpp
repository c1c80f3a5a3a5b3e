// The mail step until the mail store's fetch is built: it fetches nothing.
#include "core/templates/mail_fetch.h"

namespace rvtemplates {

void HENT_FRA_OUTLOOK(const FetchChoice&) {}

}  // namespace rvtemplates
