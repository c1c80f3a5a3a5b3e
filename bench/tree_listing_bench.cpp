// The tree listing of the document folders (DIR_FILES2 with the sort every user of it does) over a
// tree of 10,000 files in 100 folders, against a plain std::filesystem walk of the same tree that
// collects and sorts the same paths.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "core/lookups/files.h"
#include "rvdb/globals.h"

namespace {

namespace fs = std::filesystem;

fs::path tree;

void build() {
    tree = fs::temp_directory_path() / ("tree-listing-bench-" + std::to_string(::getpid()));
    for (int f = 0; f < 100; ++f) {
        const fs::path folder = tree / ("Mappe" + std::to_string(f)) / "Under";
        fs::create_directories(folder);
        for (int i = 0; i < 100; ++i) std::ofstream(folder / ("Fil" + std::to_string(i) + ".doc")) << "x";
    }
}

void ours(benchmark::State& s) {
    size_t files = 0;
    for (auto _ : s) {
        rvdb::GLO.DirList.clear();
        rvlookup::DIR_FILES2(tree.string());
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(rvdb::GLO.DirList.count()));
        for (int i = 1; rvdb::GLO.DirList.get(i); ++i) names.push_back(rvdb::GLO.DirList.entry.FULLNAME.clip());
        std::sort(names.begin(), names.end());
        files = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    s.counters["entries"] = static_cast<double>(files);
}

void raw(benchmark::State& s) {
    size_t files = 0;
    for (auto _ : s) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree)) {
            if (e.is_symlink()) continue;
            names.push_back(e.path().string());
        }
        std::sort(names.begin(), names.end());
        files = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    s.counters["entries"] = static_cast<double>(files);
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    build();
    options.apply(benchmark::RegisterBenchmark("tree/ours", ours)->Unit(benchmark::kMillisecond));
    options.apply(benchmark::RegisterBenchmark("tree/raw", raw)->Unit(benchmark::kMillisecond));
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("DIR_FILES2 and its sort over 10,000 files against std::filesystem", "tree/ours", "tree/raw");
    std::error_code ec;
    fs::remove_all(tree, ec);
    benchmark::Shutdown();
    return 0;
}
