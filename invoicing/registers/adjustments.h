#pragma once
// "Beholdning/Justeringer": the office's work in progress not taken from the transactions, per year
// and customer (and, as the firm decides, assignment): the balance at 1 January and the year's total
// adjustment (Justkart). TBL_BEH lists a chosen year's rows by customer; UPD_BEH adds, changes and
// deletes one, the customer following the assignment, the correction replacing an earlier one typed
// in the same form. Rows may repeat year, customer and assignment.

#include <vector>

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvfakt {

const rvforms::BrowseDecl& adjustmentBrowse();
const rvforms::FormDecl& adjustmentForm();

// The years "Velg år:" offers: 1997 up to the year after the current one.
std::vector<long> adjustmentYears();

void TBL_BEH();
void UPD_BEH();

}  // namespace rvfakt
