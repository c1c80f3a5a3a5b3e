#pragma once
// What the benchmarks against raw SQLite share: a reporter that keeps the time per iteration of
// every run, by the benchmark's name ("walk/ours"), beside the console report as usual.

#include <benchmark/benchmark.h>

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
};

}  // namespace rvbench
