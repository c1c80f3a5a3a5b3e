#pragma once
// A report of RVRAP run on its own thread, as a family window runs it, to its preview and printed
// there: the lines of its pages (none when no report came), whether one came, and the thread's
// GlobalResponse after the run.

#include <functional>
#include <string>
#include <vector>

#include "rvdb/globals.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"

namespace rvrap::testing {

inline std::vector<std::string> printedLines(rv::report::testing::Printed& p, const std::function<void()>& report, int& response,
                                             bool* shown = nullptr) {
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

}  // namespace rvrap::testing
