#pragma once
// What the benchmarks of previewed reports share: a run driven from its progress window through
// every timer tick to the print preview, which is then closed (or printed).

#include <chrono>

#include "runtime/ui/headless.h"

namespace rvbench {

// False when the progress window or the preview does not come. `button` is the preview's button
// pressed ("Skriv ut" prints the report to the print service first).
inline bool runToPreviewAndClose(rv::ui::Robot& r, int records, int perTick = 25, const char* button = "Lukk") {
    if (!r.window("Genererer rapport", std::chrono::seconds(600)).ok()) return false;
    r.advanceClock(records / perTick + 10);
    auto preview = r.window("Forhåndsvisning", std::chrono::seconds(600));
    if (!preview.ok()) return false;
    preview.press(button);
    r.settle();
    return true;
}

}  // namespace rvbench
