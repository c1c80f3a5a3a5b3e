#pragma once
// The account distribution of one draft line: TBL_KONTLIN, "Konteringsfordeling", the line's
// KontLin rows with what is distributed, the line amount and the rest, which will not close while
// rows exist that do not add up to the line; and UPDKONTLIN, "Oppdaterer poster..", one row with
// its responsible employee, account (free or the item's fixed one) and department.
//
// Each window runs on a thread of its own and keeps the line, amount and fixed account it was
// started with for its whole life. While it is open the line is held: the draft form neither
// changes, rescales nor deletes it, nor opens a second window for it. Every open window counts in
// the frame's close guard (distributionsOpen).

#include "runtime/base/decimal.h"

namespace rvfakt {

// What a distribution window works on (KONTID, MOD_BELOP, MOD_FASTKONTO).
struct DistributionValues {
    long KONTID = 0;
    rv::Dec MOD_BELOP;
    long MOD_FASTKONTO = 0;  // 0: the account is free
};

// The values TBL_KONTLIN takes when it is called by name (not through startDistribution).
void setDistributionValues(const DistributionValues& v);

// Starts TBL_KONTLIN for the line on a thread of its own with these values; false (nothing
// started) while a window for that line is open.
bool startDistribution(const DistributionValues& v);

// A window for the line is open.
bool distributionOpenFor(long lineId);

void TBL_KONTLIN();
void UPDKONTLIN();

}  // namespace rvfakt
