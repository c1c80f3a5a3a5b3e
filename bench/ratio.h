#pragma once
// What the benchmarks against raw SQLite share: a reporter that keeps the time per iteration of
// every run, by the benchmark's name ("walk/ours"), beside the console report as usual.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace rvbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                seconds[r.run_name.function_name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    // One line with the times of `ours` and `raw` and their ratio, when both ran.
    void printRatio(const char* label, const std::string& ours, const std::string& raw) const {
        auto o = seconds.find(ours), r = seconds.find(raw);
        if (o == seconds.end() || r == seconds.end()) return;
        std::printf("\n%-64s %9.3f ms %9.3f ms %9.2f (ours/raw)\n", label, o->second * 1e3, r->second * 1e3, o->second / r->second);
    }
};

}  // namespace rvbench
