#pragma once
// "Rapport over overføringer DNB Factoring": the one line of a factoring file written — the date
// and time of the export, the sum of the invoices and of the credit notes, the journal range and the
// file name — shown in the print preview.

#include <string>

#include "runtime/report/page.h"

namespace rvfakt {

struct FactoringValues;

// The report's pages for the run's values, exported at `date` and `clock` (date and clock numbers).
rv::report::Document transferReport(const FactoringValues& run, const std::string& fileName, long date, long clock);
// The report of the run just made, in the preview.
void printTransferReport(const FactoringValues& run, const std::string& fileName);

}  // namespace rvfakt
