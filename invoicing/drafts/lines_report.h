#pragma once
// KLADDER_RAPP, "Oversikt registrerte kladder": every draft line with an amount, by draft, beside
// what has accrued on its assignment (also under the assignment's earlier number) and the
// assignment's two budgets; the sums per draft and of the list in exact decimals. Started on a
// thread of its own; the person's work tables are opened shared within the program, which holds
// the person's lease on them, so the report runs beside the open draft browse.

#include "runtime/report/page.h"

namespace rvfakt {

void KLADDER_RAPP();

// The report's pages without progress window or preview (empty when no line has an amount).
rv::report::Document draftLinesDocument();

}  // namespace rvfakt
