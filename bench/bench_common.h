#pragma once
// What the benchmarks that set the system beside raw SQLite share: their options, the runs, and the
// reporter that keeps each benchmark's times for the table of ratios printed after the run.
//
// Each benchmark runs several times (three unless said), ours and raw interleaved in random order,
// so that a spell of load on a shared machine falls on both sides alike; the table gives the medians and their ratio, and
// the ratio of the fastest runs. Google Benchmark's own flags (--benchmark_repetitions=N, ...) come
// after these defaults and win. Options of our own:
//   --once        every benchmark runs exactly once (for callgrind, whose counts do not depend on
//                 the load of the machine: valgrind --tool=callgrind --toggle-collect='*Ours*' ...)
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

namespace bench {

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

// The console report as usual, and per benchmark (by the name it was registered with) the median and
// the fastest time per iteration over its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double median = 0, fastest = 0;
    };
    std::map<std::string, Times> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const double t = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            Times& s = seconds[r.run_name.function_name];
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) s = {t, t};
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") s.median = t;
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") s.fastest = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Both sides' times; false when either did not run.
    bool pair(const std::string& ours, const std::string& raw, Times& o, Times& r) const {
        auto a = seconds.find(ours), b = seconds.find(raw);
        if (a == seconds.end() || b == seconds.end()) return false;
        o = a->second;
        r = b->second;
        return true;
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

}  // namespace bench
