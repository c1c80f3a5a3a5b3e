#pragma once
// RAPAVVIK_KUNDE, the customer window's "Avvik sats": per customer of KundenrFra..KundenrTil (those
// the user may open) its lines of the year Aar in PeriodeFra..PeriodeTil, read by TRA:KEY_L11 from
// the year and the customer, through the deviation rules (kit/deviation.h). A customer's line
// prints when it has hours or a rate, and with NEI_JA "J" only when it deviates ("N" all, any
// other value none); every counted line counts in the average rate of the total line.

namespace rvrap {

void RAPAVVIK_KUNDE();

}  // namespace rvrap
