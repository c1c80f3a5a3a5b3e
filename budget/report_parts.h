#pragma once
// What the library's reports share: the page footer ("Dato:", "Tid:", "Side") and the options of
// the progress window.

#include <string>

#include "runtime/report/run.h"

namespace rvbudget {

// The page footer across `width` at `y` of the page, in size 8.
void datedPageFooter(rv::report::Report& r, int x, int y, int width);
// "Genererer rapport", counting against `estimate` rows, `perTick` rows a tick.
rv::report::RunOptions runOptions(int estimate, int perTick, const std::string& cancel = "Avbryt", const std::string& cancelTip = {});

}  // namespace rvbudget
