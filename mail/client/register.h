#pragma once

namespace rvmail {

// Registers the mail library's procedures by name.
void registerProcedures();

}  // namespace rvmail
