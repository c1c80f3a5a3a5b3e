#pragma once
// A report of the program run as the tests read it: on its own thread to the print preview and
// printed there (runtime/report/tests/printed.h).

#include <string>
#include <vector>

#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"
#include "rvdb/globals.h"

namespace rvrap {

// The lines of the pages printed (none when no report came; `shown` says whether one did), and the
// report thread's GlobalResponse after the run in `response`.
inline std::vector<std::string> printedRun(rv::report::testing::Printed& p, void (*report)(), int& response, bool* shown = nullptr) {
    rv::ui::Robot r;
    r.start([&response, report] {
        report();
        response = rvdb::GlobalResponse;
    });
    const bool printed = p.print(r);
    r.settle();
    if (shown) *shown = printed;
    return printed ? p.lines() : std::vector<std::string>{};
}

}  // namespace rvrap
