#pragma once
// SPLITTFAKTWIN, "Overfør til ny faktura": moves a VAT-free and a VAT-liable amount of a draft to a
// new draft for a chosen customer, each as a negative line on the old draft and a positive line on
// the new one, on the split items of the firm settings; everything in one transaction or nothing
// (splitDraft). The window runs on a thread of its own and takes the old draft's values when it
// opens; the old draft is read again before the split, and the new draft number is taken inside
// the transaction.

#include "runtime/base/decimal.h"

namespace rvfakt {

// The old draft (MOD_GMLKUNDE, MOD_GMLORDRE, MOD_GMLDATO, MOD_GMLFORFALL).
struct SplitValues {
    long MOD_GMLKUNDE = 0, MOD_GMLORDRE = 0;
    rv::Dec MOD_GMLDATO, MOD_GMLFORFALL;
};

void setSplitValues(const SplitValues& v);
// Starts SPLITTFAKTWIN on a thread of its own with these values.
void startSplit(const SplitValues& v);

// The window called by name: with the values set last.
void SPLITTFAKTWIN();
void runSplit(const SplitValues& old);

}  // namespace rvfakt
