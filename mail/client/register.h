#pragma once

namespace rvmail {

// Registers the mail library's procedures by name (the store's EMPTYALLMAILWIN among them).
void registerProcedures();

}  // namespace rvmail
