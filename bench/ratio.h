#pragma once
// What the benchmarks against raw SQLite share: a reporter that keeps the time per iteration of
// every run, by the benchmark's name ("walk/ours"), beside the console report as usual; and, for
// the benchmarks that set ours beside raw at several sizes, their options and runs.
//
// Each benchmark of those runs several times (three unless initialize() is told otherwise), ours and
// raw interleaved in random order, so that a spell of load on a shared machine falls on both sides
// alike; the table gives the medians and their ratio, and the ratio of the fastest runs. Google
// Benchmark's own flags (--benchmark_repetitions=N, ...) come after these defaults and win. Options
// of our own:
//   --once        every benchmark runs exactly once (for callgrind, whose counts do not depend on
//                 the load of the machine: bench/run_callgrind.sh, bench/callgrind_timed.sh)
//   --rows=N      only the tables of N records are built and measured
//   --any-cpu     the threads of a benchmark with several run wherever the system puts them; without
//                 it they share one processor, so that a hand-over between them costs a switch of
//                 threads and not the wake-up of an idle processor (tens of microseconds on a shared
//                 virtual machine, and different from run to run)

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace rvbench {

struct Options {
    bool once = false;
    int rows = 0;  // 0: every size
    bool anyCpu = false;

    bool wants(int size) const { return rows == 0 || rows == size; }
    void apply(benchmark::internal::Benchmark* b) const {
        b->UseRealTime();  // what the runs last decides how often they run, not one thread's time
        if (once) b->Iterations(1)->Repetitions(1);
        b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    }
};

// Takes the options above out of the arguments and puts the defaults of the runs before the rest,
// then hands them to benchmark::Initialize.
inline Options initialize(int& argc, char**& argv, int runs = 3) {
    static std::vector<char*> args;
    static std::string repetitions;
    repetitions = "--benchmark_repetitions=" + std::to_string(runs);
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    Options o;
    args = {argv[0], repetitions.data(), interleaving, aggregates};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0) o.once = true;
        else if (std::strncmp(argv[i], "--rows=", 7) == 0) o.rows = std::atoi(argv[i] + 7);
        else if (std::strcmp(argv[i], "--any-cpu") == 0) o.anyCpu = true;
        else args.push_back(argv[i]);
    }
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    return o;
}

// Unless --any-cpu: the calling thread, and the threads it starts from now on, on the processor it
// runs on now.
inline void shareOneCpu(const Options& o) {
    if (o.anyCpu) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

// The console report as usual, and the time per iteration of every run by the name it was
// registered with ("walk/ours"): for a benchmark that runs several times the median in `seconds`
// and the fastest in `fastest`.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds, fastest;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const double t = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) seconds[name] = fastest[name] = t;
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") seconds[name] = t;
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") fastest[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Times {
        double median = 0, fastest = 0;
    };
    // Both sides' times; false when either did not run.
    bool pair(const std::string& ours, const std::string& raw, Times& o, Times& r) const {
        auto a = seconds.find(ours), b = seconds.find(raw);
        if (a == seconds.end() || b == seconds.end()) return false;
        o = {a->second, fastest.count(ours) ? fastest.at(ours) : a->second};
        r = {b->second, fastest.count(raw) ? fastest.at(raw) : b->second};
        return true;
    }

    // One line with the times of `ours` and `raw` and their ratio, when both ran.
    void printRatio(const char* label, const std::string& ours, const std::string& raw) const {
        auto o = seconds.find(ours), r = seconds.find(raw);
        if (o == seconds.end() || r == seconds.end()) return;
        std::printf("\n%-64s %9.3f ms %9.3f ms %9.2f (ours/raw)\n", label, o->second * 1e3, r->second * 1e3, o->second / r->second);
    }
};

// One line of the table: what, both medians, their ratio, the ratio of the fastest runs, and a mark
// when the median ratio is over the aim.
inline void printRatio(const std::string& what, const RatioReporter::Times& o, const RatioReporter::Times& r, double scale,
                       const char* unit, double aim) {
    const double ratio = o.median / r.median;
    std::printf("%-46s %9.3f %s %9.3f %s %8.2f %8.2f%s\n", what.c_str(), o.median * scale, unit, r.median * scale, unit, ratio,
                o.fastest / r.fastest, ratio > aim ? "  over the aim" : "");
}

inline void printHeader(const char* title) {
    std::printf("\n%-46s %12s %12s %8s %8s\n", title, "ours", "raw", "ours/raw", "fastest");
}

// How a run grows from a small size to a large one: it fails when its time grows more than
// kGrowthLimit times as fast as its records (x13 the time for x10 the records: 1.3), which a run
// linear in its records does not, nor one of N log N from 10,000 to 100,000 (x12.5; from 1,000 to
// 10,000 that is x13.3, just over). A benchmark program exits with the verdict of
// all its runs: main returns exitStatus() (exitStatus(false) when a check of its own failed).
constexpr double kGrowthLimit = 1.3;

// The time's growth over the records': 1 for a run that takes as much longer as it has records more.
inline double growthOverRecords(double smallTime, double largeTime, int smallRows, int largeRows) {
    return (largeTime / smallTime) / (static_cast<double>(largeRows) / smallRows);
}

// The runs of this program that grew too fast.
inline int& runsGrownTooFast() {
    static int n = 0;
    return n;
}

// Judges ours' growth of `task` (the median times at both sizes): a line saying how much it grew,
// and the run counted as failed, when over the limit. True when within it.
inline bool judgeGrowth(const std::string& task, double smallTime, double largeTime, int smallRows, int largeRows) {
    const double over = growthOverRecords(smallTime, largeTime, smallRows, largeRows);
    if (over <= kGrowthLimit) return true;
    ++runsGrownTooFast();
    std::printf("FAILED: %s grew x%.1f in time from %d to %d records (x%.1f the records): %.2f times as fast as they, over %.1f\n",
                task.c_str(), largeTime / smallTime, smallRows, largeRows, static_cast<double>(largeRows) / smallRows, over, kGrowthLimit);
    return false;
}

// What main returns: 1 when a run grew too fast or `ok` (the program's own checks) is false.
inline int exitStatus(bool ok = true) { return ok && runsGrownTooFast() == 0 ? 0 : 1; }

}  // namespace rvbench
