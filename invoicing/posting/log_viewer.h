#pragma once
// LOGGFAKTWIN, "Logg av fakturaoppdatering": the person's posting log (log.h), its runs oldest
// first, line by line, read in its reading window when the window opens and closed again at once (a
// viewer never stops a run), and printed without preview in a monospace font.

#include <string>
#include <vector>

namespace rv::report {
class Band;
class Report;
}

namespace rvfakt::posting {

void LOGGFAKTWIN();

// The printout of the lines (declared, not run): a detail line per log line.
rv::report::Band& declareLogReport(rv::report::Report& report, const std::vector<std::string>& lines, const size_t& at);

}  // namespace rvfakt::posting
