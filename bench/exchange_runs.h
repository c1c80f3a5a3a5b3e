#pragma once
// What the exchange programs' export benchmarks share: a Start of one program's exports on a
// procedure thread (its progress windows driven by the robot's clock, every message answered with
// `answer`), and the comparison of each size's two files.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>

#include "bench/journal_rows.h"
#include "bench/ratio.h"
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

// The floor's close: `bytes` through a synced temporary file renamed into `path`, journal 1's
// lines marked "Ja" in the same transaction.
inline void rawWriteAndMark(sqlite3* raw, const std::string& path, const std::string& bytes) {
    writeSyncedTemp(path, bytes);
    exec(raw, "BEGIN IMMEDIATE; UPDATE h SET overfregn = 'Ja' WHERE journalnr = 1 AND overfregn = 'Nei'");
    std::rename((path + ".tmp").c_str(), path.c_str());
    exec(raw, "COMMIT");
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

// The main() of an export benchmark: the journal of each size (`lines` lines an invoice, in
// `outOf`'s folder), "<task>/<N>/ours" beside "<task>/<N>/raw" once each, the ratios under
// `header`, and the files compared (1 when they differ).
template <class OutOf>
int exchangeBenchMain(int argc, char** argv, const char* task, const char* header, const char* what, int lines, OutOf outOf,
                      Sizes::Run ours, Sizes::Run raw) {
    syncAsRaw();
    const Options options = initialize(argc, argv, 1);  // a run marks what it exports
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Sizes sizes(options, std::string(task) + "-bench");
    for (Size& z : sizes) {
        std::filesystem::create_directories(outOf(z));
        addJournalRows(z, 1, z.rows / lines, lines);
    }
    sizes.pair(task, ours, raw, 1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printHeader(header);
    sizes.print(reporter, task, what, 3.0);
    const bool same = sameFiles(sizes, outOf);
    benchmark::Shutdown();
    return exitStatus(same);
}

}  // namespace rvbench
