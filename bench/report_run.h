#pragma once
// What the benchmarks of previewed reports share: a run driven from its progress window through
// its timer ticks to the print preview, which is then closed (or printed).

#include <algorithm>
#include <chrono>
#include <string>

#include "runtime/ui/headless.h"

namespace rvbench {

// False when the progress window or the preview does not come. `button` is the preview's button
// pressed ("Skriv ut" prints the report to the print service first); `first` is the window awaited
// first (a fill's, whose ticks come before the report's: `records` counts both).
inline bool runToPreviewAndClose(rv::ui::Robot& r, int records, int perTick = 25, const char* button = "Lukk",
                                 const char* first = "Genererer rapport") {
    if (!r.window(first, std::chrono::seconds(600)).ok()) return false;
    // The ticks the records need at most, given a few at a time until the preview is there: a run
    // that reads fewer records than the table has is not handed the ticks it does not use.
    constexpr int kTicksAtOnce = 20;
    const int ticks = records / perTick + 10;
    for (int given = 0; given < ticks; given += kTicksAtOnce) {
        r.advanceClock(std::min(kTicksAtOnce, ticks - given));
        const auto open = r.openWindows();
        if (std::find(open.begin(), open.end(), "Forhåndsvisning") != open.end()) break;
    }
    auto preview = r.window("Forhåndsvisning", std::chrono::seconds(600));
    if (!preview.ok()) return false;
    preview.press(button);
    r.settle();
    return true;
}

}  // namespace rvbench
