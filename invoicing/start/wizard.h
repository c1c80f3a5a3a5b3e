#pragma once
// VEIVISERWIN: the invoicing wizard, one invoice run in eight pages. Each page's button starts the
// step's work: the pick by the chosen kind, the drafts, the print window (on a thread of its own,
// not waited for), the journal, the transfer to accounting (the exchange program of the firm's
// accounting system, waited for, or the transfer window) and the reports. Once invoices have been
// posted (FAKT.FaktOppdatert) the pick and the print window cannot be started again.

#include <string>

namespace rvfakt {

void VEIVISERWIN();

// The exchange program that page 6 runs for the accounting system (the whole name, case counts),
// or "" for the transfer window.
std::string transferProgram(const std::string& system);

}  // namespace rvfakt
