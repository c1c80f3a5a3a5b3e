#pragma once
// What the exchange programs' export benchmarks share: a Start of one program's exports on a
// procedure thread (its progress windows driven by the robot's clock, every message answered with
// `answer`), and the comparison of each size's two files.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "exchange/frame.h"
#include "runtime/ui/headless.h"

namespace rvbench {

inline void runExchangeExports(rvexchange::Program program, int answer) {
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    rvexchange::ExportsDone done;
    r.start([&] {
        done = rvexchange::runExports(rvexchange::programDecl(program));
        ended = true;
    });
    while (!ended) {
        if (r.messagePending()) r.nextMessage().answer(answer);
        r.advanceClock(100);
    }
    r.settle();
    check(done.outcome == rv::storage::ExportRun::Done, "the export");
}

// Each size's ours.txt and raw.txt in its folder `outOf`: true when every pair is the same.
template <class OutOf>
bool sameFiles(Sizes& sizes, OutOf outOf) {
    bool same = true;
    for (Size& z : sizes) {
        const bool equal = std::system(("cmp -s '" + outOf(z) + "/ours.txt' '" + outOf(z) + "/raw.txt'").c_str()) == 0;
        std::printf("%d: the files are %s\n", z.rows, equal ? "the same" : "DIFFERENT");
        same = same && equal;
    }
    return same;
}

}  // namespace rvbench
