#pragma once
// What the benchmarks of the registers' runs share: each run measured on a data folder of 10,000
// and one of 100,000 records (--rows=N: only that one), ours beside its floor in raw SQLite kept as
// our databases are kept here (WAL, synchronous NORMAL, our page cache), so that the table shows
// both the ratio and how each side grows from the small size to the large one. --rows=N measures a
// size of N alone, also one that is not of the two.
//
// A run whose time grows more than 1.3 times as fast as its records fails the program
// (bench/ratio.h, judgeGrowth): print() says which and by how much, and main returns
// rvbench::exitStatus(), nonzero then. The benchmarks are not tests: nothing runs them but a person.
//
//   rvbench::Sizes sizes(options, "auxiliaries-bench");
//   sizes.build([](Size& z) {...});             // in z's folder, which is the working folder then
//   sizes.pair("change", [](benchmark::State& s, Size& z) {...}, [](benchmark::State& s, Size& z) {...});
//   const RatioReporter& reporter = sizes.run("assignments against raw SQLite");  // or one's own
//   sizes.print(reporter, "change", "the mass change of N assignments", 3.0);
//   ...
//   return rvbench::exitStatus();
//
// Each benchmark of a pair enters its size's folder first (the storage layer finds its database in
// the working folder) and closes the calling thread's tables when it is done, so that the next one
// may be of another size.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/work_folder.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"

namespace rvbench {

struct Size {
    int rows = 0;
    WorkFolder folder;
    sqlite3* raw = nullptr;  // the floor's database in the same folder

    void enter() const { std::filesystem::current_path(folder.path()); }
    std::string label() const { return std::to_string(rows); }
};

class Sizes {
public:
    using Run = std::function<void(benchmark::State&, Size&)>;

    Sizes(const Options& options, const std::string& name, std::initializer_list<int> rows = {10000, 100000}) : options_(options) {
        // --rows=N measures that size alone, also one not in the list (a smaller one for callgrind).
        std::vector<int> wanted = options.rows ? std::vector<int>{options.rows} : std::vector<int>(rows);
        for (int n : wanted) {
            Size& z = sizes_.emplace_back();
            z.rows = n;
            z.folder.enter(name + "-" + std::to_string(n));
            z.raw = openFloor(z.folder.path() + "/raw.db");
        }
    }
    ~Sizes() {
        rv::storage::closeThreadStorage();
        // Each folder was entered from the one before: left in reverse, the last back to the start.
        for (auto z = sizes_.rbegin(); z != sizes_.rend(); ++z) {
            closeFloor(z->raw);
            z->folder.leave();
        }
    }
    Sizes(const Sizes&) = delete;
    Sizes& operator=(const Sizes&) = delete;

    // Builds each size's data with `fill`, in the size's folder; the calling thread's tables are
    // closed after each, so that the next size's are its own folder's.
    void build(const std::function<void(Size&)>& fill) {
        for (Size& z : sizes_) {
            z.enter();
            fill(z);
            rv::storage::closeThreadStorage();
        }
    }
    // Runs the benchmarks registered, the console report as usual; the times for print().
    const RatioReporter& run(const char* title) {
        benchmark::RunSpecifiedBenchmarks(&reporter_);
        printHeader(title);
        return reporter_;
    }

    auto begin() { return sizes_.begin(); }
    auto end() { return sizes_.end(); }

    // "<task>/<rows>/ours" and "<task>/<rows>/raw" for every size; `iterations` fixes how often each
    // runs a repetition (0: as Google Benchmark decides).
    void pair(const std::string& task, Run ours, Run raw, int iterations = 0) {
        for (Size& z : sizes_) {
            add(z, task, "ours", ours, iterations);
            add(z, task, "raw", raw, iterations);
        }
    }
    // One more side of a task beside its pair, "<task>/<rows>/<name>" for every size: a second floor
    // that print() sets ours beside when named.
    void side(const std::string& task, const std::string& name, Run run, int iterations = 0) {
        for (Size& z : sizes_) add(z, task, name, run, iterations);
    }

    // The table's lines of a task: each size's medians, their ratio and the fastest runs' ratio,
    // marked when over the aim; then how much longer the large size took than the small one on each
    // side (a run that grows linearly takes as much longer as it has records more), and ours judged
    // by its growth (judgeGrowth: a line and a failed program when it grew too fast).
    // `floor` names the side ours is set beside ("raw" unless another side() is named).
    void print(const RatioReporter& reporter, const std::string& task, const std::string& what, double aim,
               const std::string& floor = "raw") const {
        RatioReporter::Times first[2], last[2];
        int firstRows = 0, lastRows = 0;
        for (const Size& z : sizes_) {
            const std::string name = task + "/" + z.label();
            RatioReporter::Times o, r;
            if (!reporter.pair(name + "/ours", name + "/" + floor, o, r)) continue;
            printRatio(what + ", " + z.label(), o, r, 1e3, "ms", aim);
            if (firstRows == 0) first[0] = o, first[1] = r, firstRows = z.rows;
            last[0] = o, last[1] = r, lastRows = z.rows;
        }
        if (firstRows == 0 || lastRows == firstRows) return;
        std::printf("%-46s %12.1f %12.1f   (x%d the records)\n", ("  growth " + std::to_string(firstRows) + " to " + std::to_string(lastRows)).c_str(),
                    last[0].median / first[0].median, last[1].median / first[1].median, lastRows / firstRows);
        judgeGrowth(task, first[0].median, last[0].median, firstRows, lastRows);
    }

private:
    void add(Size& z, const std::string& task, const std::string& side, const Run& run, int iterations) {
        auto* b = benchmark::RegisterBenchmark((task + "/" + z.label() + "/" + side).c_str(), [run, &z](benchmark::State& s) {
            z.enter();
            run(s, z);
            rv::storage::closeThreadStorage();
        });
        b->Unit(benchmark::kMillisecond);
        options_.apply(b);
        if (iterations > 0 && !options_.once) b->Iterations(iterations);
    }

    const Options& options_;
    std::list<Size> sizes_;
    RatioReporter reporter_;  // stable addresses: the benchmarks keep theirs
};

}  // namespace rvbench
